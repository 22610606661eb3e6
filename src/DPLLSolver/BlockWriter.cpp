#include "DPLLSolver/BlockWriter.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace tolvane {

namespace {

// A batch is handed to a worker once its text is expected to reach this
// size: large enough that handing it over costs little beside printing it.
constexpr std::size_t kBatchWeight = 128 * 1024;
// The search waits for the writing once this much text is expected ahead of
// it, which bounds the memory of the blocks in flight.
constexpr std::size_t kMaxQueuedWeight = 4 * 1024 * 1024;
// Beyond a few workers the search itself, on one thread, is the bound.
constexpr unsigned kMostWorkers = 4;

// A block's expected text: its lines, the model's pairs, the clauses'
// literals and three rankings of its candidates, two per variable, which
// are no more than the literals nor the family's variables.
std::size_t weightOf(std::size_t modelPairs, std::size_t codes, std::size_t variables) {
  return 128 + 16 * modelPairs + 8 * codes + 3 * 2 * 22 * std::min(codes, variables);
}

}  // namespace

BlockWriter::BlockWriter(Output& out, unsigned workers)
    : out_(out), workers_(std::min(workers, kMostWorkers)), filling_(std::make_unique<Job>()) {}

BlockWriter::~BlockWriter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  jobAdded_.notify_all();
  for (std::thread& t : threads_) t.join();
}

unsigned BlockWriter::defaultWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores <= 1 ? 0 : std::min(cores - 1, kMostWorkers);
}

void BlockWriter::add(const SolverState& state) {
  Job& job = *filling_;
  const std::size_t codes = job.batch.codes.size();
  recordBlock(job.batch, state);
  if (workers_ == 0) {
    printBlock(out_, job.batch, 0);
    out_.append('\n');
    job.batch.clear();
    out_.endBlock();
    return;
  }
  job.weight += weightOf(state.model.size(), job.batch.codes.size() - codes, job.batch.variableCount);
  if (job.weight >= kBatchWeight) {
    submit();
    writeDoneJobs(kMaxQueuedWeight, 2 * std::size_t{workers_} + 2);
  }
}

void BlockWriter::flush() {
  if (failed_) return;
  if (!filling_->batch.blocks.empty()) {
    if (threads_.empty()) {  // a short run: not worth a thread
      print(*filling_);
      write(*filling_);
    } else {
      submit();
    }
  }
  writeDoneJobs(0, 0);
}

void BlockWriter::submit() {
  std::unique_ptr<Job> job = std::move(filling_);
  if (spare_.empty()) {
    filling_ = std::make_unique<Job>();
  } else {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queuedWeight_ += job->weight;
    queue_.push_back(std::move(job));
  }
  jobAdded_.notify_one();
  if (!threads_.empty()) return;
  try {
    for (unsigned i = 0; i < workers_; ++i) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // Fewer workers, or none: then writeDoneJobs prints the jobs itself.
  }
}

// Writes the jobs at the head of the queue that are done, and waits for
// the next one while more than keepWeight or keepJobs are queued.
void BlockWriter::writeDoneJobs(std::size_t keepWeight, std::size_t keepJobs) {
  while (true) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      if (!queue_.front()->done) {
        if (queuedWeight_ <= keepWeight && queue_.size() <= keepJobs) return;
        if (threads_.empty()) {  // no worker could be started
          queue_.front()->claimed = true;
          print(*queue_.front());
          queue_.front()->done = true;
        }
        jobDone_.wait(lock, [this] { return queue_.front()->done; });
      }
      job = std::move(queue_.front());
      queue_.pop_front();
      queuedWeight_ -= job->weight;
    }
    write(*job);
    spare_.push_back(std::move(job));
  }
}

void BlockWriter::write(Job& job) {
  try {
    const std::string_view text = job.text.pending();
    if (out_.isWatched()) {
      std::size_t start = 0;
      for (const std::size_t end : job.ends) {
        out_.append(text.substr(start, end - start));
        out_.endBlock();
        start = end;
      }
    } else {
      out_.appendBlocks(text.substr(0, job.ends.empty() ? 0 : job.ends.back()));
    }
    if (job.failure) std::rethrow_exception(job.failure);
  } catch (...) {
    failed_ = true;
    throw;
  }
  job.batch.clear();
  job.text.clear();
  job.ends.clear();
  job.weight = 0;
  job.claimed = job.done = false;
}

void BlockWriter::print(Job& job) {
  try {
    for (std::size_t i = 0; i < job.batch.blocks.size(); ++i) {
      printBlock(job.text, job.batch, i);
      job.text.append('\n');
      job.ends.push_back(job.text.pending().size());
    }
  } catch (...) {
    job.failure = std::current_exception();
  }
}

void BlockWriter::work() {
  while (true) {
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto unclaimed = [this] {
        return std::find_if(queue_.begin(), queue_.end(), [](const auto& j) { return !j->claimed; });
      };
      jobAdded_.wait(lock, [&] { return stopping_ || unclaimed() != queue_.end(); });
      if (stopping_) return;
      job = unclaimed()->get();
      job->claimed = true;
    }
    print(*job);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      job->done = true;
    }
    jobDone_.notify_one();
  }
}

}  // namespace tolvane
