/*
 * Runs posted jobs on threads that share one locked queue and one count of unfinished jobs. `Post`
 * raises the count, `Work` lowers it once a job has run, and `WaitIdle` sleeps until it is zero.
 * `ForEach` builds on `Post`: its helpers and the caller draw indices from one batch, so the
 * caller gets on even when the pool's threads are busy.
 */
#include "engine/base/thread_pool.h"

#include <algorithm>
#include <memory>

#include "engine/base/lifetime/global.h"

namespace quorvel {
namespace {

/// One `ForEach`. A job that starts after the call has returned finds no index left, and so never touches `work`.
class Batch {
 public:
  Batch(size_t count, const std::function<void(size_t)>& work) : _work(&work), _count(count) {}

  void Drain() {
    std::unique_lock lock(_mutex);
    // A failure stops the handing out of indices; calls already running still finish, and only the
    // first failure is kept.
    while (_next < _count && !_failure) {
      const size_t index = _next++;
      ++_running;
      lock.unlock();
      const std::exception_ptr failure = Run(index);
      lock.lock();
      if (!_failure) _failure = failure;
      --_running;
    }
    if (_running == 0) _finished.notify_all();
  }

  void Finish() {
    Drain();
    std::unique_lock lock(_mutex);
    // `Drain` came back because no index is left to take, so only calls on other threads remain to
    // wait for.
    _finished.wait(lock, [&] { return _running == 0; });
    if (_failure) std::rethrow_exception(_failure);
  }

 private:
  std::exception_ptr Run(size_t index) const {
    try {
      (*_work)(index);
      return nullptr;
    } catch (...) {
      return std::current_exception();
    }
  }

  const std::function<void(size_t)>* _work;
  const size_t _count;
  std::mutex _mutex;
  std::condition_variable _finished;
  size_t _next = 0, _running = 0;
  std::exception_ptr _failure;
};

}  // namespace

ThreadPool::ThreadPool(int threadLimit)
    : _threadLimit(threadLimit > 0 ? threadLimit : std::max(4u, std::thread::hardware_concurrency())) {}

ThreadPool::~ThreadPool() {
  WaitIdle();
  {
    const std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _posted.notify_all();
  for (std::thread& thread : _threads) thread.join();
}

ThreadPool& ThreadPool::Shared() { return Global<ThreadPool>(); }

void ThreadPool::Post(std::function<void()> job) {
  const std::lock_guard lock(_mutex);
  _jobs.PushBack(std::move(job));
  // Running jobs count too: a second job posted while the first runs makes 2 unfinished over 1
  // thread, so a second thread starts.
  if (++_unfinished > _threads.size() && _threads.size() < _threadLimit) _threads.emplace_back(&ThreadPool::Work, this);
  _posted.notify_one();
}

void ThreadPool::WaitIdle() {
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [&] { return _unfinished == 0; });
}

void ThreadPool::ForEach(size_t count, const std::function<void(size_t)>& work) {
  const auto batch = std::make_shared<Batch>(count, work);
  // Starts at 1 since the caller works too: 3 indices under a limit of 8 post 2 helpers.
  for (size_t i = 1; i < std::min(count, _threadLimit); ++i) Post([batch] { batch->Drain(); });
  batch->Finish();
}

void ThreadPool::Work() {
  std::unique_lock lock(_mutex);
  while (true) {
    _posted.wait(lock, [&] { return _stopping || !_jobs.empty(); });
    // Stopping alone ends no thread while jobs are queued.
    if (_jobs.empty()) return;
    std::function<void()> job = _jobs.PopFront();
    lock.unlock();
    Guarded(job);
    // Frees what the job captured outside the lock, and before `WaitIdle` can see it as finished.
    job = nullptr;
    lock.lock();
    if (--_unfinished == 0) _idle.notify_all();
  }
}

}  // namespace quorvel
