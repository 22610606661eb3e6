// Runs a function on a thread with a small stack, so that recursion whose
// depth follows the input shows up as a crash in tests.
#pragma once

#include <pthread.h>

#include <functional>
#include <stdexcept>

namespace tolvane::testing {

inline void runWithStack(std::size_t bytes, const std::function<void()>& body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  auto trampoline = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  if (pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&body)) != 0)
    throw std::runtime_error("pthread_create failed");
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace tolvane::testing
