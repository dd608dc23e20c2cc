#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/ring_buffer.h"

namespace quorvel {

/// Runs jobs on other threads, started in the order they were posted. Threads are made as the jobs need them.
class ThreadPool {
 public:
  /// At most `threadLimit` threads; 0 means one for each core, and at least four.
  explicit ThreadPool(int threadLimit = 0);
  /// Finishes every job that was posted.
  ~ThreadPool();

  /// The pool that the engine and the game share; freed at shut-down. The first use must be on the main thread.
  static ThreadPool& Shared();

  /// Any thread may post. A job's failure is logged.
  void Post(std::function<void()> job);
  /// Waits until no job is queued or running. Not to be called from a job.
  void WaitIdle();
  /// Calls `work` for each index below `count`, here and on the pool, and waits. The first failure is thrown here.
  void ForEach(size_t count, const std::function<void(size_t)>& work);

 private:
  void Work();

  const size_t _threadLimit;
  std::mutex _mutex;
  std::condition_variable _posted;
  std::condition_variable _idle;
  RingBuffer<std::function<void()>> _jobs;
  std::vector<std::thread> _threads;
  size_t _unfinished = 0;
  bool _stopping = false;
};

}  // namespace quorvel
