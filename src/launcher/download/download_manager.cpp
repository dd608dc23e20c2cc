#include "launcher/download/download_manager.h"

#include "engine/base/text/text.h"
#include "foundation/console.h"
#include "sdk/config/local_server.h"
#include "sdk/config/product_config.h"
#include "ui/core/windows.h"

namespace quorvel {
namespace {

constexpr int kMaxTaskCount = 4;
constexpr int64_t kMegabyte = 1024 * 1024;

}  // namespace

void DownloadTask::Download() {
  if (!IsPending()) return;
  _state = DownloadState::Downloading;
  _thread = std::jthread([this] { _downloader.SafeDownload(); });
}

void DownloadTask::Update() {
  if (!IsDownloading() || IsBusy()) return;
  _thread.join();
  _state = _downloader.IsDone() ? DownloadState::Success : DownloadState::Failure;
}

void DownloadTask::Dispose() {
  if (!IsDownloading()) return;
  _state = DownloadState::Failure;
  _downloader.Cancel();
}

std::string DownloadManager::Format(int64_t bytes) { return UIDownload::Format(bytes); }

std::string DownloadManager::FormatM(int64_t bytes) {
  return text::Format("{0:0.00}M", static_cast<float>(bytes) / kMegabyte);
}

void DownloadManager::Init() {
  Console::WriteLine("DownloadManager.Init()");
  MaxTaskCount = kMaxTaskCount;
}

void DownloadManager::Release() {
  Clear();
  Console::WriteLine("DownloadManager.Release()");
}

void DownloadManager::Clear() {
  for (const Task& task : downloadingTasks) {
    task->Dispose();
    _stopped.push_back(task);
  }
  std::erase_if(_stopped, [](const Task& task) { return !task->IsBusy(); });
  pendingTasks.clear();
  downloadingTasks.clear();
  failureTasks.clear();
  tasks.clear();
  _lastStatus = 0;
}

bool DownloadManager::CreateTask(const std::string& url, const std::string& path, std::optional<int64_t> expectedSize) {
  if (url.empty() || tasks.contains(url)) return false;
  const DownloadLimits limits = ProductConfig::Instance().Limits();
  pendingTasks.push_back(tasks[url] = std::make_shared<DownloadTask>(url, path, expectedSize, limits));
  return true;
}

void DownloadManager::Update() {
  // A copy, since a listener may clear the manager.
  for (const Task& task : std::deque(downloadingTasks)) {
    task->Update();
    if (task->IsDownloading() || std::erase(downloadingTasks, task) == 0) continue;
    _lastStatus = task->Status();
    if (task->IsFailure()) failureTasks.push_back(task);
    (task->IsDone() ? OnTaskSuccess : OnTaskFailure).Raise(task->URL(), task->SavePath());
  }
  while (!pendingTasks.empty() && std::ssize(downloadingTasks) < MaxTaskCount) {
    downloadingTasks.push_back(pendingTasks.front());
    pendingTasks.pop_front();
    downloadingTasks.back()->Download();
  }
}

float DownloadManager::DownloadSizeProgress() const {
  float sum = 0;
  for (const auto& [url, task] : tasks) sum += task->Progress();
  return tasks.empty() ? 1 : sum / TotalCount();
}

HttpEnumerator::HttpEnumerator(std::string url, std::string targetPath, std::optional<int64_t> expectedSize)
    : _url(ResolveLocalUrl(url)) {
  DownloadManager::Instance().Clear();
  Console::WriteLine("HttpEnumerator({0} -> {1})", _url, targetPath);
  _hasTask = DownloadManager::Instance().CreateTask(_url, targetPath, expectedSize);
}

Routine HttpEnumerator::Run() {
  DownloadManager& manager = DownloadManager::Instance();
  do {
    manager.Update();
    co_await NextFrame{};
  } while (!manager.IsFinished());
  GetSizeProcess();
  _end = true;
  // An address that made no task has brought nothing, so the waiting state must not take it for a download.
  _success = _hasTask && manager.IsDone();
  if (_success) co_return;
  _error = "download url error:" + _url;
  Console::Error::WriteLine("Download Error:{0}", _url);
}

float HttpEnumerator::GetSizeProcess() {
  if (!_end) _progress = DownloadManager::Instance().DownloadSizeProgress();
  return _progress;
}

}  // namespace quorvel
