// The printing of a search's blocks behind the search. The search records
// each state (what its block needs, copied out of it) and goes on; worker
// threads turn batches of records into text, and the blocks reach the output
// in the order they were recorded. The text is the same whoever prints it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "DPLLSolver/Printout.h"
#include "DPLLSolver/StandardStreams.h"

namespace tolvane {

class BlockWriter {
 public:
  /// With no workers every block is printed and handed over as it is added.
  BlockWriter(Output& out, unsigned workers);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  /// Stops the workers; blocks not yet written are dropped.
  ~BlockWriter();

  /// Adds the block of `state` (followed by its empty line), to be written
  /// after every block added before.
  void add(const SolverState& state);
  /// Writes every block added, in order. When printing a block failed, its
  /// failure is thrown here (or from a later add), once the blocks before it
  /// are written; after that nothing more is written.
  void flush();

  /// The number of workers worth starting on this machine.
  static unsigned defaultWorkers();

 private:
  // A text that can be emptied and filled again, keeping its memory.
  class JobText : public TextBuffer {
   public:
    using TextBuffer::clear;
  };
  struct Job {
    BlockBatch batch;
    JobText text;
    std::vector<std::size_t> ends;  // where each block's text ends
    std::exception_ptr failure;
    std::size_t weight = 0;  // the estimated size of its text
    bool claimed = false;
    bool done = false;
  };
  void submit();
  void writeDoneJobs(std::size_t keepWeight, std::size_t keepJobs);
  void write(Job& job);
  void work();
  static void print(Job& job);

  Output& out_;
  const unsigned workers_;
  std::unique_ptr<Job> filling_;
  std::vector<std::unique_ptr<Job>> spare_;
  bool failed_ = false;

  std::mutex mutex_;
  std::condition_variable jobAdded_;
  std::condition_variable jobDone_;
  std::deque<std::unique_ptr<Job>> queue_;  // in order; guarded by mutex_, as are the flags of its jobs
  std::size_t queuedWeight_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tolvane
