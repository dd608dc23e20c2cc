#include "launcher/download/downloaders.h"

#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/platform/home_files.h"
#include "foundation/console.h"
#include "foundation/file_util.h"

namespace quorvel {
namespace {

constexpr int kPartialContent = 206;
constexpr int kRangeNotSatisfiable = 416;

}  // namespace

std::string Downloader::WithoutLinks(std::string_view path) { return HomeFiles::WithoutLinks(path); }

std::string Downloader::MakeWay(std::string_view path, Kind kind) { return HomeFiles::MakeWay(path, kind); }

void Downloader::SafeDownload() {
  try {
    Download();
  } catch (const std::exception& failure) {
    if (!_cancelled) Console::Error::WriteLine(failure.what());
    _state = DownloadState::Failure;
  }
}

void Downloader::Cancel() {
  const std::scoped_lock lock(_filesMutex);
  _cancelled = true;
}

std::unique_lock<std::mutex> Downloader::LockFiles() {
  std::unique_lock lock(_filesMutex);
  if (_cancelled) Fail<IoFailure>("The download was cancelled");
  return lock;
}

HttpRequest Downloader::CreateRequest() const {
  Console::WriteLine("Start Download Request: {0}", _url);
  return {.url = _url,
          .userAgent = std::string(_defaultUserAgent),
          .lowSpeedBytesPerSecond = _limits.lowSpeedBytesPerSecond,
          .lowSpeedWindow = _limits.lowSpeedWindow,
          .useHttp10 = text::StartsWithIgnoreCase(_url, "https"),
          .receiveBufferBytes = MaxBufferSize};
}

HttpResponse Downloader::Receive(const HttpRequest& request) {
  files::File file;
  const auto onReply = [&](const HttpResponse& reply) {
    const auto lock = LockFiles();
    currentContentLength = reply.status == kPartialContent ? request.rangeStart.value_or(0) : 0;
    totalContentLength = reply.contentLength ? currentContentLength + *reply.contentLength : -1;
    if (totalContentLength > _maxBytes) TooLong();
    file = CreateFileWriteStream(MakeWay(TemporaryPath(), Kind::File), currentContentLength);
    // A reply from the start replaces what an earlier attempt has left.
    file.Resize(currentContentLength);
  };
  const auto onBytes = [&](ByteView bytes) {
    const auto lock = LockFiles();
    if (currentContentLength + std::ssize(bytes) > _maxBytes) TooLong();
    file.Write(bytes);
    currentContentLength += std::ssize(bytes);
    const int64_t expected = totalContentLength > 0 ? totalContentLength : _maxBytes;
    _progress = std::min(1.0f, static_cast<float>(currentContentLength) / std::max<int64_t>(1, expected));
  };
  HttpResponse response = http::Fetch(request, {onReply, onBytes}, &_cancelled);
  _status = response.status;
  if (_cancelled) Fail<IoFailure>("The download was cancelled");
  return response;
}

void Downloader::TooLong() {
  _tooLong = true;
  Fail<IoFailure>("The file is longer than {} bytes", _maxBytes);
}

files::File Downloader::CreateFileWriteStream(const std::string& path, int64_t offset) {
  if (!files::IsFile(path)) files::CreateFolder(files::Parent(files::Absolute(path)));
  files::File file(path, files::File::Mode::Update);
  file.Seek(offset);
  return file;
}

bool Downloader::MoveIntoPlace() {
  const auto lock = LockFiles();
  const std::string from = WithoutLinks(TemporaryPath()), to = MakeWay(_savePath, Kind::File);
  if (files::IsFile(to) && !FileUtil::SafeDelete(to)) Console::Error::WriteLine("Delete file error:{0}", to);
  if (!FileUtil::SafeMove(from, to)) return false;
  Console::WriteLine("Finished Download: {0}", _url);
  return true;
}

void Downloader::DiscardTemporary() {
  const auto lock = LockFiles();
  FileUtil::SafeDelete(MakeWay(TemporaryPath(), Kind::File));
}

int64_t HTTP_HTTPSDownloader::GetDownloadedLenth(std::string_view tempPath) {
  return files::IsFile(tempPath) ? files::Size(tempPath) : 0;
}

void HTTP_HTTPSDownloader::Download() {
  _state = DownloadState::Downloading;
  HttpRequest request = CreateRequest();
  int64_t offset = GetDownloadedLenth(MakeWay(TemporaryPath(), Kind::File));
  // What an earlier reply left beyond the limit cannot belong to the file.
  if (offset > _maxBytes) DiscardTemporary(), offset = 0;
  if (offset > 0) request.rangeStart = offset;
  const HttpResponse response = Receive(request);
  // A reply of unknown length that the server ended properly is whole; the caller's digest decides.
  if (response.Succeeded() && totalContentLength < 0) totalContentLength = currentContentLength;
  bool saved = false;
  if (!response.Succeeded() && !response.truncated) {
    Console::Error::WriteLine("Downloader, write file error: {0}", response.error);
    if (response.status == kRangeNotSatisfiable || _tooLong) DiscardTemporary();
  } else if (totalContentLength != currentContentLength) {
    Console::Warning::WriteLine("Download Error: 文件下载不完整: {0}", _url);
  } else {
    saved = MoveIntoPlace();
  }
  _state = saved ? DownloadState::Success : DownloadState::Failure;
}

void HTTPDownloader::Download() {
  _state = DownloadState::Downloading;
  DiscardTemporary();
  Console::WriteLine("Start Download Request: {0}", _url);
  const HttpResponse response = Receive({.url = _url, .receiveBufferBytes = MaxBufferSize});
  const bool failedInBody = !response.Succeeded() && files::IsFile(TemporaryPath());
  if (failedInBody) {
    Console::Error::WriteLine(" HTTPDownloader, write file error: {0}", response.error);
  } else if (!response.Succeeded()) {
    Console::Warning::WriteLine("Download: {0}\n{1}", _url, response.error);
  }
  const bool saved = response.Succeeded() && MoveIntoPlace();
  if (!saved) DiscardTemporary();
  _state = saved ? DownloadState::Success : DownloadState::Failure;
}

void HTTP_HTTPSStreamDownloader::BeginDownload() {
  if (_transfer) return Console::Error::WriteLine("Downloader, duplicate request!");
  HttpRequest request = CreateRequest();
  request.rangeStart = 0;
  request.maxBytes = _maxBytes;
  _progress = 0;
  _transfer = MakeRef<HttpTransfer>(std::move(request));
}

void HTTP_HTTPSStreamDownloader::Download() {
  const Ref<HttpTransfer> transfer = std::exchange(_transfer, nullptr);
  const HttpResponse& response = transfer->Response();
  // Only an empty file has no range that starts at 0.
  const bool isEmpty = response.status == kRangeNotSatisfiable;
  if (!response.Succeeded() && !isEmpty) {
    Console::Error::WriteLine("Downloader, write stream error: {0}", response.error);
    _state = DownloadState::Failure;
    return;
  }
  _content = isEmpty ? "" : text::Decode(AsBytes(response.body));
  _progress = 1;
  _state = DownloadState::Success;
}

}  // namespace quorvel
