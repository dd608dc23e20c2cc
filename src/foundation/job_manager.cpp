/*
 * Runs queued jobs by order on a worker thread, in a routine or on the main thread, and hands the
 * finished ones back from OnFrame. AddJob sorts a job into the waiting queue, ExecuteOneJob runs
 * the first one and moves it to the done queue, and OnFrame takes it from there and calls JobDone.
 * Each queue has its own lock, which is not held while a job works.
 */
#include "foundation/job_manager.h"

#include <algorithm>

#include "engine/scene/engine.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

template <class Work>
void LogFailureOf(const Job& job, Work work) {
  try {
    work();
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("{}{}", DemangledName(typeid(job)), failure.what());
  }
}

}  // namespace

void Job::Execute() {
  LogFailureOf(*this, [&] { DoExecute(); });
  // Reached after a failure too, because the exception is logged and swallowed above.
  _executed = true;
}

void Job::JobDone() {
  LogFailureOf(*this, [&] { OnJobDone(*this); });
}

Ref<Job> JobManager::Queue::TakeFirst() {
  const std::lock_guard lock(locker);
  if (jobs.empty()) return nullptr;
  Ref<Job> first = std::move(jobs.front());
  jobs.pop_front();
  return first;
}

Ref<Job> JobManager::Queue::Take(int id) {
  const std::lock_guard lock(locker);
  const auto found = std::ranges::find_if(jobs, [&](const Ref<Job>& job) { return job->ID() == id; });
  if (found == jobs.end()) return nullptr;
  Ref<Job> taken = std::move(*found);
  jobs.erase(found);
  return taken;
}

void JobManager::Queue::Clear() {
  // One by one, so that no job is freed under the lock.
  while (TakeFirst()) {
  }
}

void JobManager::AddJob(Ref<Job> job) {
  // Read before the insertion, which moves the job away.
  const int order = job->Order();
  const std::lock_guard lock(_waitingJobs.locker);
  auto& jobs = _waitingJobs.jobs;
  // Equal orders keep their sequence: among 500, 1000 and 1000, a new 1000 goes last and a 700
  // goes second. The search needs a sorted list, so a job's order must not change while it waits.
  jobs.insert(std::ranges::upper_bound(jobs, order, {}, [](const Ref<Job>& other) { return other->Order(); }),
              std::move(job));
}

Ref<Job> JobManager::CancelJob(int id) {
  const Ref<Job> waiting = _waitingJobs.Take(id);
  // The queues are searched in the direction in which jobs move, so a job that finishes between
  // the two lookups is still found.
  return waiting ? waiting : _doneJobs.Take(id);
}

JobManager::EAsyncType JobManager::AsyncType() {
  return Engine::IsPlaying() ? EAsyncType::OtherThread : EAsyncType::MainThread;
}

void JobManager::RunAs(EAsyncType type) {
  // The old runner has to be gone before the flag is cleared, or it could miss the request and run
  // on beside the new one.
  StopRunning();
  _stopThread = false;
  _asyncType = type;
  if (type == EAsyncType::OtherThread) _jobThread = std::thread(&JobManager::WorkOnThread, this);
  if (type == EAsyncType::Routine) _routine = StartRoutine(WorkInRoutine());
}

void JobManager::ExecuteOneJob() {
  Ref<Job> job = _waitingJobs.TakeFirst();
  if (!job) return;
  {
    // The scope ends before the job is queued as done, because the main thread may free the job,
    // and this mutex with it, soon after.
    const std::lock_guard executing(job->Mutex());
    job->Execute();
  }
  // Moved, so that the worker is never the one to free a job.
  const std::lock_guard lock(_doneJobs.locker);
  _doneJobs.jobs.push_back(std::move(job));
}

void JobManager::JobMainThread() {
  ExecuteOneJob();
  ExecuteOneJob();
}

void JobManager::OnSingletonRelease() {
  // The order matters: emptying the waiting queue leaves the worker nothing new to start, stopping
  // waits for the job in hand, and that job may still land in the done queue, which is therefore
  // cleared last.
  _waitingJobs.Clear();
  StopRunning();
  _doneJobs.Clear();
}

void JobManager::OnDestroy() {
  OnSingletonRelease();
  SingletonComponent::OnDestroy();
}

void JobManager::OnFrame() {
  if (_asyncType == EAsyncType::MainThread) JobMainThread();
  for (int handedBack = 0; JOB_FRAME_DONE < 0 || handedBack < JOB_FRAME_DONE; ++handedBack) {
    const Ref<Job> job = _doneJobs.TakeFirst();
    if (!job) break;
    // No queue lock is held here, so the callback may add or cancel jobs.
    job->JobDone();
  }
  if (!Engine::IsEditor()) return;
  const std::lock_guard lock(_waitingJobs.locker);
  _waitingCount = static_cast<int>(_waitingJobs.jobs.size());
}

void JobManager::WorkOnThread() {
  try {
    // The flag is looked at between jobs, so stopping can take as long as the current job and the
    // sleep after it.
    while (!_stopThread) {
      ExecuteOneJob();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  } catch (const std::exception& failure) {
    Console::Error::WriteLine(failure.what());
  }
}

Routine JobManager::WorkInRoutine() {
  while (!_stopThread) {
    ExecuteOneJob();
    co_await EndOfFrame{};
  }
}

// May be called repeatedly: a routine already stopped is null, and a joined thread is no longer
// joinable.
void JobManager::StopRunning() {
  _stopThread = true;
  if (_routine) std::exchange(_routine, nullptr).Stop();
  // Joined, unlike a worker left to end alone, so that it never outlives the manager whose lists it reads.
  if (_jobThread.joinable()) _jobThread.join();
}

}  // namespace quorvel
