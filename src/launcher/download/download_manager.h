#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/scene/routine.h"
#include "foundation/singleton.h"
#include "launcher/download/downloaders.h"

namespace quorvel {

/// One resumable download and its thread, which the destructor stops and waits for.
class DownloadTask {
 public:
  DownloadTask(std::string url, std::string savePath, std::optional<int64_t> expectedSize = {},
               const DownloadLimits& limits = {})
      : _downloader(std::move(url), std::move(savePath), expectedSize, limits) {}
  ~DownloadTask() { Dispose(); }

  void Download();
  /// Takes over the result of a transfer that has ended.
  void Update();
  /// Fails a running task without waiting for its thread; the partial file stays.
  void Dispose();

  bool IsPending() const { return _state == DownloadState::Pending; }
  bool IsDownloading() const { return _state == DownloadState::Downloading; }
  bool IsDone() const { return _state == DownloadState::Success; }
  bool IsFailure() const { return _state == DownloadState::Failure; }
  /// Whether destroying it would wait for the network.
  bool IsBusy() const { return _thread.joinable() && !_downloader.IsDone() && !_downloader.IsFailure(); }
  const std::string& URL() const { return _downloader.URL(); }
  const std::string& SavePath() const { return _downloader.SavePath(); }
  float Progress() const { return IsDownloading() ? _downloader.Progress() : IsDone(); }
  /// The status of the server's reply, 0 while none has come.
  int Status() const { return _downloader.Status(); }

 private:
  DownloadState _state = DownloadState::Pending;
  HTTP_HTTPSDownloader _downloader;
  std::jthread _thread;
};

/// Runs downloads, a few at a time. Main thread only.
class DownloadManager : public Singleton<DownloadManager> {
 public:
  /// Takes the address and the save path.
  using TaskCallback = Event<const std::string&, const std::string&>;

  /// A byte count as the download window shows it: "1.5M", "1,024K" or "512.00" (`UIDownload::Format`, which the
  /// window below this floor needs too).
  static std::string Format(int64_t bytes);
  /// Always in megabytes: "0.50M".
  static std::string FormatM(int64_t bytes);

  /// Allows four downloads at once.
  void Init();
  /// Stops and forgets every task, as `Clear` does.
  void Release();
  /// Stops and forgets every task.
  void Clear();
  /// False for an empty address, and for one that has had a task since the last `Clear`. A file whose size is not
  /// given may grow up to the ceiling of the launcher settings.
  bool CreateTask(const std::string& url, const std::string& path, std::optional<int64_t> expectedSize = {});
  /// Once a frame: tells each task that ended to `OnTaskSuccess` or `OnTaskFailure`, then starts pending ones up to
  /// `MaxTaskCount`. A listener may clear the manager.
  void Update();

  /// Every task has succeeded.
  bool IsDone() const { return RemainingCount() == 0; }
  /// Every task has ended.
  bool IsFinished() const { return pendingTasks.empty() && downloadingTasks.empty(); }
  int TotalCount() const { return std::ssize(tasks); }
  int RemainingCount() const { return pendingTasks.size() + downloadingTasks.size() + failureTasks.size(); }
  int FinishedCount() const { return TotalCount() - RemainingCount(); }
  /// From 0 to 1: by tasks that have succeeded, and by the bytes of each.
  float Progress() const { return tasks.empty() ? 1 : static_cast<float>(FinishedCount()) / TotalCount(); }
  float DownloadSizeProgress() const;
  /// The status of the reply of the task that ended last since `Clear`: 0 when none has ended or no reply came, so
  /// that a reply that says the file is missing can be told from a network that failed.
  int LastStatus() const { return _lastStatus; }

  /// Downloads at once; 0, so none starts, before `Init`.
  int MaxTaskCount = 0;
  /// Main thread only, like the rest of the manager: no listener subscribes from a worker, so they hold no lock.
  TaskCallback OnTaskSuccess, OnTaskFailure;

 private:
  using Task = std::shared_ptr<DownloadTask>;

  std::map<std::string, Task> tasks;
  std::deque<Task> pendingTasks, downloadingTasks, failureTasks;
  /// Kept until their threads have noticed.
  std::vector<Task> _stopped;
  int _lastStatus = 0;
};

/// One file through the download manager, whose other tasks it stops. It runs once and has no reset: a routine is
/// not started over, so another download takes a new one.
class HttpEnumerator {
 public:
  HttpEnumerator(std::string url, std::string targetPath, std::optional<int64_t> expectedSize = {});

  /// Pumps the manager once a frame until the download has ended.
  Routine Run();

  bool Success() const { return _success; }
  const std::string& GetError() const { return _error; }
  /// From 0 to 1.
  float GetSizeProcess();

 private:
  std::string _url;
  std::string _error;
  float _progress = 0;
  bool _hasTask = false;
  bool _success = false;
  bool _end = false;
};

}  // namespace quorvel
