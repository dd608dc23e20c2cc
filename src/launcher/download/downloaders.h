#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/base/files.h"
#include "engine/platform/home_files.h"
#include "engine/platform/http.h"
#include "foundation/download_limits.h"

namespace quorvel {

enum class DownloadState : uint8_t { Pending, Downloading, Success, Failure };

/// One transfer. Any thread may read its state and progress.
class Downloader {
 public:
  /// The most that one read of a reply's body takes.
  static constexpr size_t MaxBufferSize = 8192;
  static constexpr std::string_view _defaultUserAgent =
      "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/45.0.2454.101 Safari/537.36";

  /// `HomeFiles::WithoutLinks`.
  static std::string WithoutLinks(std::string_view path);
  /// What a path of the launcher's below the home is meant to be.
  using Kind = HomeFiles::Way;
  /// `HomeFiles::MakeWay`: the one way-making of every path that the start makes in the home.
  static std::string MakeWay(std::string_view path, Kind kind);

  /// The file may not grow beyond `expectedSize`, or else beyond the limits' ceiling.
  Downloader(std::string url, std::string savePath, std::optional<int64_t> expectedSize = {},
             const DownloadLimits& limits = {})
      : _url(std::move(url)),
        _savePath(std::move(savePath)),
        _limits(limits),
        _maxBytes(expectedSize.value_or(limits.maxUnsizedBytes)) {}
  virtual ~Downloader() = default;

  /// Runs the whole transfer on the calling thread.
  virtual void Download() = 0;
  /// Like `Download`, but a failure is logged and becomes the state.
  void SafeDownload();
  /// Any thread. Once this returns, the transfer touches no file again, so a successor may resume it.
  void Cancel();

  const std::string& URL() const { return _url; }
  const std::string& SavePath() const { return _savePath; }
  /// From 0 to 1.
  float Progress() const { return _progress; }
  bool IsDone() const { return _state == DownloadState::Success; }
  bool IsFailure() const { return _state == DownloadState::Failure; }
  /// The status of the last reply, 0 while none has come.
  int Status() const { return _status; }

 protected:
  HttpRequest CreateRequest() const;
  std::string TemporaryPath() const { return _savePath + ".download"; }
  /// Writes the reply into the temporary file, after the bytes before the request's range if the server honours it.
  HttpResponse Receive(const HttpRequest& request);
  bool MoveIntoPlace();
  /// Opens the file for writing at `offset` without cutting it, making its folders first when it does not exist.
  static files::File CreateFileWriteStream(const std::string& path, int64_t offset);
  void DiscardTemporary();
  /// Fails the transfer, whose file has passed its limit.
  [[noreturn]] void TooLong();

  const std::string _url;
  const std::string _savePath;
  const DownloadLimits _limits;
  const int64_t _maxBytes;
  /// The reply was longer than `_maxBytes`, so what it left is of no use.
  bool _tooLong = false;
  std::atomic<float> _progress = 0;
  std::atomic<DownloadState> _state = DownloadState::Pending;
  std::atomic<bool> _cancelled = false;
  std::atomic<int> _status = 0;
  /// Of the finished file, -1 when the reply does not say; and of the temporary file so far.
  int64_t totalContentLength = -1;
  int64_t currentContentLength = 0;

 private:
  /// Holds `Cancel` off; throws when it has already come.
  std::unique_lock<std::mutex> LockFiles();

  std::mutex _filesMutex;
};

/// Saves a file, resuming from what an earlier attempt has left.
class HTTP_HTTPSDownloader final : public Downloader {
 public:
  using Downloader::Downloader;
  void Download() override;
  static int64_t GetDownloadedLenth(std::string_view tempPath);
};

/// Saves a file, always from its start.
class HTTPDownloader final : public Downloader {
 public:
  using Downloader::Downloader;
  void Download() override;
};

/// Fetches a small text: `BeginDownload`, poll `CanStartDownload`, then `SafeDownload`. For one thread.
class HTTP_HTTPSStreamDownloader final : public Downloader {
 public:
  explicit HTTP_HTTPSStreamDownloader(std::string url, const DownloadLimits& limits = {})
      : Downloader(std::move(url), {}, {}, limits) {}

  void BeginDownload();
  /// True once the request has ended, well or not.
  bool CanStartDownload() const { return _transfer && _transfer->IsDone(); }
  void Download() override;
  const std::string& Content() const { return _content; }

 private:
  Ref<HttpTransfer> _transfer;
  std::string _content;
};

}  // namespace quorvel
