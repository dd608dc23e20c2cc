#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "foundation/singleton_component.h"

namespace quorvel {

/// A piece of background work. Make it on the main thread.
class Job : public Object {
 public:
  static constexpr int BASE_ORDER = 1000;

  int ID() const { return _id; }
  /// Whether the work has ended, well or not.
  bool Executed() const { return _executed; }
  /// A smaller order runs first.
  virtual int Order() const { return BASE_ORDER; }
  /// Held while the job executes: lock it to wait for that.
  std::recursive_mutex& Mutex() { return _mutex; }

  /// Both log a failure.
  void Execute();
  void JobDone();

 protected:
  /// On the worker thread.
  virtual void DoExecute() {}
  /// On the main thread, when the job is handed back.
  virtual void OnJobDone(Job& /*job*/) {}

 private:
  static inline int NEXT_ID = 0;

  const int _id = ++NEXT_ID;
  std::atomic<bool> _executed = false;
  std::recursive_mutex _mutex;
};

/// Runs jobs one at a time off the main thread, and hands a few finished ones back in each frame.
class JobManager : public SingletonComponent<JobManager> {
 public:
  enum class EAsyncType {
    OtherThread,
    Routine,     ///< one job at the end of each frame
    MainThread,  ///< two jobs in each frame
  };

  /// How many finished jobs are handed back in a frame; negative for all.
  static inline int JOB_FRAME_DONE = 1;

  ~JobManager() override { StopRunning(); }

  /// Behind the waiting jobs of equal or smaller order. Any thread may add.
  void AddJob(Ref<Job> job);
  /// Takes out a job that waits, or that waits to be handed back; none for any other, a running one included.
  Ref<Job> CancelJob(int id);

  /// The mode that suits the engine's state; not always the one in force.
  static EAsyncType AsyncType();
  /// Changes the mode in force, which starts as `OtherThread`.
  void RunAs(EAsyncType type);
  void ExecuteOneJob();
  void JobMainThread();
  /// As of the last frame; counted in the editor only.
  int WaitingCount() const { return _waitingCount; }

 protected:
  void OnSingletonInit() override { RunAs(EAsyncType::OtherThread); }
  /// Waits for the job that is running.
  void OnSingletonRelease() override;
  void OnDestroy() override;

 private:
  struct Queue {
    Ref<Job> TakeFirst();
    Ref<Job> Take(int id);
    void Clear();

    std::mutex locker;
    std::deque<Ref<Job>> jobs;
  };

  void OnFrame() override;
  void WorkOnThread();
  Routine WorkInRoutine();
  void StopRunning();

  EAsyncType _asyncType = EAsyncType::OtherThread;
  Queue _waitingJobs;
  Queue _doneJobs;
  int _waitingCount = 0;
  std::thread _jobThread;
  Routine _routine;
  std::atomic<bool> _stopThread = false;
};

}  // namespace quorvel
