// Runs the built program as a child process with chosen standard streams and
// collects what it writes, for the end-to-end tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::testing {

/// How a child ended and what it wrote.
struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // -1 when the child did not exit by itself
  int signal = 0;   // the signal that ended it, if one did
};

struct Pipe {
  int read = -1;
  int write = -1;
};

inline Pipe makePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  return {fds[0], fds[1]};
}

inline int openFile(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  return fd;
}

inline void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

/// What the child is started as.
struct Child {
  std::string program;            // the file to execute, also argv[0]
  std::vector<std::string> args;  // after argv[0]
  std::string directory;          // its working directory
  std::string locale = "";        // the child's LC_ALL; empty: no locale variable at all
  bool ignoreSigpipe = false;     // started with SIGPIPE ignored, as some shells do
};

/// Starts the child with the given descriptors as its standard input, output
/// and error; -1 leaves that stream closed in the child. No variable of the
/// caller's reaches the child except the sanitizers' own, so that a sanitized
/// build still reports through the options it was run with. From the first
/// call on, the calling process ignores SIGPIPE: a child that ends before
/// taking all its input must not end the test.
inline pid_t startChild(const Child& child, int in, int out, int err) {
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args{child.program};
  args.insert(args.end(), child.args.begin(), child.args.end());
  std::vector<std::string> env;
  if (!child.locale.empty()) env.push_back("LC_ALL=" + child.locale);
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    if (chdir(child.directory.c_str()) != 0) _exit(126);
    const int targets[] = {in, out, err};
    for (int stream = 0; stream < 3; ++stream) {
      const int fd = targets[stream];
      if (fd >= 0 ? dup2(fd, stream) < 0 : close(stream) != 0) _exit(126);
    }
    struct sigaction action {};
    action.sa_handler = child.ignoreSigpipe ? SIG_IGN : SIG_DFL;
    sigaction(SIGPIPE, &action, nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

/// Feeds `input` to `in` and collects `out` and `err` until both end, then
/// reaps the child; stops reading `out` after `outLimit` bytes when a limit
/// is given. Any descriptor may be -1; all are closed on return.
inline Outcome collect(pid_t pid, int in, std::string_view input, int out, int err, std::size_t outLimit = 0) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kTimeout = std::chrono::seconds(60);
  Outcome result;
  const Clock::time_point deadline = Clock::now() + kTimeout;
  std::size_t written = 0;
  if (input.empty()) closeFd(in);
  while (out >= 0 || err >= 0) {
    std::vector<pollfd> fds;
    for (int fd : {out, err, in}) {
      if (fd >= 0) fds.push_back({fd, static_cast<short>(fd == in ? POLLOUT : POLLIN), 0});
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready == 0) {
      ADD_FAILURE() << "the program did not end in time";
      kill(pid, SIGKILL);
      break;
    }
    for (const pollfd& p : fds) {
      if (ready < 0 || p.revents == 0) continue;
      if (p.fd == in) {
        const ssize_t n = write(in, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if ((n < 0 && errno != EINTR) || written == input.size()) closeFd(in);
        continue;
      }
      int& fd = p.fd == out ? out : err;
      std::string& text = p.fd == out ? result.out : result.err;
      char buffer[65536];
      std::size_t room = sizeof buffer;
      if (p.fd == out && outLimit != 0) room = std::min(room, outLimit - text.size());
      const ssize_t n = read(fd, buffer, room);
      if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR) || (p.fd == out && outLimit != 0 && text.size() == outLimit)) {
        closeFd(fd);
      }
    }
  }
  closeFd(in);
  closeFd(out);
  closeFd(err);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace tolvane::testing
