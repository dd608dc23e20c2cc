/*
 * Uploads this run's log or the previous one to the first server root that accepts it. The shorter
 * UploadLog settles consent and names the catalog, then calls the longer one, which gathers the
 * arguments and starts RunUpload as a routine; its outcome comes back through `onFinish`. Roots,
 * names and handlers lie in one global Settings, so Init has to come before an upload that should
 * reach a server. Separately, a stored mark tells whether the previous run ended normally: OnAwake
 * reads it, and the Mark methods keep it up to date.
 */
#include "core/logging/log_uploader.h"

#include <fmt/chrono.h>

#include <array>
#include <mutex>

#include "core/core_main.h"
#include "core/logging/log_file.h"
#include "core/routine_manager.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "engine/platform/preferences.h"
#include "engine/reflect/registry.h"
#include "foundation/file_util.h"

namespace quorvel {
namespace {

/// Handlers that any thread may add and remove.
template <class Handler>
class HandlerList {
 public:
  void Add(const Handler& handler) {
    const std::scoped_lock lock(_mutex);
    if (handler) _handlers.push_back(handler);
  }
  void Remove(const Handler& handler) {
    const std::scoped_lock lock(_mutex);
    // Searches from the back, so of equal handlers the one added last goes: removing A from A, B,
    // A leaves A, B. A reverse iterator's base lies one past its element, hence the `std::next`.
    const auto last = std::find(_handlers.rbegin(), _handlers.rend(), handler);
    if (last != _handlers.rend()) _handlers.erase(std::next(last).base());
  }
  // Drops the handlers that have become empty and returns a copy. The caller runs the copy without
  // the lock, so a handler may add or remove handlers without a deadlock.
  std::vector<Handler> Alive() {
    const std::scoped_lock lock(_mutex);
    std::erase_if(_handlers, [](const Handler& handler) { return !handler; });
    return _handlers;
  }

 private:
  std::mutex _mutex;
  std::vector<Handler> _handlers;
};

struct Settings {
  std::vector<std::string> uploadUrls;
  bool inland = true;
  std::string catalogPrefix = "projectName_platform_channel";
  std::string version = "1";
  HandlerList<LogUploader::OnShowUploadMsgBox> onShowUploadMsgBox;
  HandlerList<LogUploader::OnShowUploadDoneMsgBox> onShowUploadDoneMsgBox;
};

bool isUploading = false;
// Holds the previous run's result once OnAwake has read it; until then the run counts as normal.
bool isLastNormalQuit = true;

std::string NameOf(IssueType issue) {
  // Indexed by the enum's value, so the order must follow IssueType.
  constexpr std::array kNames = {"None", "Crash", "Manual", "Exception"};
  return At(kNames, static_cast<int>(issue));
}

std::string LogPath(bool last) { return last ? LogFile::LAST_LOG_PATH() : LogFile::LOG_PATH(); }

/// The server's form escaping, which unlike the usual one leaves "(", ")" and "*" alone.
std::string Escape(std::string_view value) {
  constexpr std::string_view kReserved = "@&;:<=>?\"'/\\!#%+$,{}|^[]`";
  std::string escaped;
  for (const char character : value) {
    // Unsigned, since a plain char may be negative above 127. Each byte of a UTF-8 character is
    // escaped by itself: "a b/é" becomes "a+b%2f%c3%a9".
    const auto byte = static_cast<uint8_t>(character);
    if (byte < 32 || byte > 126 || kReserved.find(character) != kReserved.npos) {
      escaped += fmt::format("%{:02x}", byte);
    } else {
      escaped += character == ' ' ? '+' : character;
    }
  }
  return escaped;
}

struct UploadArgs {
  std::string islast, timestamp, model, userid, issue, rolename, version, dir;

  // The views point into this object's strings, so the result must not outlive it. Query and Lines
  // both take their names and order from here.
  std::array<std::pair<std::string_view, std::string_view>, 8> Named() const {
    return {{{"islast", islast},
             {"timestamp", timestamp},
             {"model", model},
             {"userid", userid},
             {"issue", issue},
             {"rolename", rolename},
             {"version", version},
             {"dir", dir}}};
  }
  std::string Query() const {
    std::string query;
    for (const auto& [name, value] : Named())
      query += fmt::format("{}{}={}", query.empty() ? '?' : '&', name, Escape(value));
    return query;
  }
  std::string Lines() const {
    std::string lines;
    for (const auto& [name, value] : Named()) lines += fmt::format("{}={}\n", name, value);
    return lines;
  }
  /// The name that the server stores the log under.
  /// Its pieces come from the user and the device, so none may add a folder to it or climb out of `dir`: a separator
  /// or a NUL becomes "_", and so does the second dot of "..".
  std::string FileName() const {
    std::vector<std::string> pieces = {timestamp, userid, model, issue, rolename, version, islast};
    for (std::string& piece : pieces) {
      // Undoes the escaping that UploadLog gave the time and the model. It has to come before the
      // replacements, or an escaped separator would slip past them: "%2f" turns into "/" here and
      // into "_" below.
      piece = text::UrlUnescape(piece);
      for (char& character : piece) {
        if (character == '/' || character == '\\' || character == '\0') character = '_';
      }
      // Searching on from the same place also catches longer runs: "...." becomes "._.." and then
      // "._._".
      for (size_t dots = piece.find(".."); dots != piece.npos; dots = piece.find("..", dots)) piece[dots + 1] = '_';
    }
    const std::string name = text::Join(pieces, "_");
    return fmt::format("{}/{}.txt", dir, name);
  }
};

struct Upload {
  UploadArgs args;
  std::string logPath;
  std::string description;
  LogUploader::LogFileFilter filter;
  LogUploader::OnShowUploadDoneMsgBox onFinish;
};

/// Reads a copy, since this run's log is still being written.
std::string ReadLog(const Upload& upload) {
  const std::string copyPath = upload.logPath + ".tmp";
  // Declared outside the try block, so it deletes the copy after `copy` has left its scope,
  // whether reading succeeded or threw.
  const ScopeExit removeCopy([&] { FileUtil::SafeDelete(copyPath); });
  try {
    FileUtil::SafeCopy(upload.logPath, copyPath);
    const auto copy = MakeRef<FileStream>(copyPath);
    return std::string(AsText(upload.filter ? upload.filter(*copy) : copy->ReadAll()));
  } catch (const std::exception& failure) {
    Log::Info("read log error.{0}", failure.what());
    return {};
  }
}

/// None when there is nothing to send.
Ref<HttpTransfer> Send(const Upload& upload, const std::string& root) {
  HttpRequest request;
  request.url = root + upload.args.Query();
  Log::Info("args:{}", upload.args.Lines());
  Log::Info("www:{}", request.url);
  std::string body = ReadLog(upload) + upload.description;
  // A log that could not be read is empty, so a description alone is still sent.
  if (body.empty()) return nullptr;
  request.form.push_back({"fileUpload", std::move(body), "log.txt", "text/plain"});
  return MakeRef<HttpTransfer>(std::move(request));
}

// Both parameters are taken by value because the routine goes on after its caller has returned;
// references could dangle.
Routine RunUpload(Upload upload, std::vector<std::string> roots) {
  bool succeeded = false;
  {
    // The flag's block closes before `onFinish` is called, so a done handler already finds the
    // uploader idle and may start another upload.
    isUploading = true;
    // Also runs when the routine is stopped with its executor.
    const ScopeExit becomeIdle([] { isUploading = false; });
    for (size_t i = 0; i < roots.size() && !succeeded; ++i) {
      const Ref<HttpTransfer> transfer = Send(upload, roots[i]);
      if (!transfer) continue;
      // The transfer runs on a thread of its own and may end before it is first asked. Waiting for a frame first
      // makes an upload that has begun one that is running until the next frame, however busy the machine.
      do {
        co_await NextFrame{};
      } while (!transfer->IsDone());
      succeeded = transfer->Response().Succeeded();
      if (!succeeded) Log::Info("{}", transfer->Response().error);
    }
  }
  // On failure the second argument is a message in place of a file name. An empty list of roots
  // ends here too, as a failure.
  const std::string outcome = succeeded ? upload.args.FileName() : "no vaild www url!";
  if (succeeded) Log::Info("Finished Uploading Log. File Name is\n{}", outcome);
  if (upload.onFinish) upload.onFinish(succeeded, outcome);
}

int64_t SizeOrZero(const std::string& path) {
  try {
    return files::Size(path);
  } catch (const IoFailure&) {
    // A missing log counts as empty and so passes the size checks.
    return 0;
  }
}

// Decides in three steps: a log above the maximum is refused unasked; an inland one that is small
// or on a local network goes unasked; for the rest the handlers are asked.
bool MayUpload(const LogUploader::Context& context) {
  if (context.logSize > LogUploader::MAX_LOG_SIZE) {
    Log::Info("log size is too large.size = {0}.", context.logSize);
    return false;
  }
  Settings& settings = Global<Settings>();
  const bool cheap =
      context.logSize <= LogUploader::WARNING_LOG_SIZE || Device::Facts().reachability == Reachability::LocalNetwork;
  if (settings.inland && cheap) return true;

  bool agreed = false;
  // Each handler is asked and the last answer counts: yes followed by no means no. Without
  // handlers the answer stays no.
  for (const auto& ask : settings.onShowUploadMsgBox.Alive()) agreed = GuardedOr(false, [&] { return ask(context); });
  return agreed;
}

}  // namespace

void LogUploader::Init(std::vector<std::string> uploadUrls, bool inland, std::string catalog_prefix,
                       std::string productionVersion) {
  Settings& settings = Global<Settings>();
  settings.uploadUrls = std::move(uploadUrls);
  settings.inland = inland;
  settings.catalogPrefix = std::move(catalog_prefix);
  settings.version = std::move(productionVersion);
}

void LogUploader::UploadLog(bool last, IssueType issue, Text userid, Text rolename, Text bugDescribe, bool userAgreed,
                            bool showNotify) {
  // With consent given, the size is not read and no handler is asked.
  if (!userAgreed && !MayUpload({SizeOrZero(LogPath(last)), last, issue, userid, rolename, bugDescribe})) return;

  const Settings& settings = Global<Settings>();
  // With the prefix "Game_PC_x", a crash without a description gives "game_pc_x_crash", and a
  // manual report with one gives "game_pc_x_manual_bugreport".
  const std::string catalog = text::ToLower(fmt::format("{}_{}{}", settings.catalogPrefix, NameOf(issue),
                                                        bugDescribe.value_or("").empty() ? "" : "_BugReport"));
  // Captures copies alone, because it runs after this method has returned.
  const auto onFinish = [issue, showNotify](bool succeed, const std::string& fileName) {
    if (showNotify) {
      for (const auto& tell : Global<Settings>().onShowUploadDoneMsgBox.Alive())
        Guarded([&] { tell(succeed, fileName); });
    }
    Log::Info("upload {0} log = {1}, fileName = {2}", NameOf(issue), text::ToString(succeed), fileName);
  };
  UploadLog(last, issue, settings.version, catalog, userid, rolename, bugDescribe, nullptr, onFinish);
}

void LogUploader::UploadLog(bool last, IssueType issueType, std::string productVersion, std::string catalog,
                            Text userId, Text roleName, Text bugDescribe, LogFileFilter logFileFilter,
                            OnShowUploadDoneMsgBox onFinish) {
  // A refused upload is not queued, and its `onFinish` is not called.
  if (isUploading) return Log::Info("Log is Uploading,please try later.");

  // The time and the model are escaped here and again in the query; the server expects that.
  UploadArgs args{.islast = last ? "last" : "current",
                  .timestamp = Escape(fmt::format("{:%Y-%m-%d-%H-%M-%S}", fmt::localtime(std::time(nullptr)))),
                  .model = Escape(Device::Facts().identifier),
                  .userid = userId.value_or("no_userid"),
                  .issue = NameOf(issueType),
                  .rolename = roleName.value_or("no_rolename"),
                  .version = std::move(productVersion),
                  .dir = std::move(catalog)};
  Upload upload{std::move(args), LogPath(last), bugDescribe.value_or(""), std::move(logFileFilter),
                std::move(onFinish)};
  // The routine gets its own copy of the roots, so a later Init does not disturb an upload under
  // way.
  Guarded([&] { CoreMain::Executor()->StartRoutine(RunUpload(std::move(upload), Global<Settings>().uploadUrls)); });
}

bool LogUploader::IsUploading() { return isUploading; }

void LogUploader::AddHandler(const OnShowUploadMsgBox& handler) { Global<Settings>().onShowUploadMsgBox.Add(handler); }
void LogUploader::RemoveHandler(const OnShowUploadMsgBox& handler) {
  Global<Settings>().onShowUploadMsgBox.Remove(handler);
}
void LogUploader::AddHandler(const OnShowUploadDoneMsgBox& handler) {
  Global<Settings>().onShowUploadDoneMsgBox.Add(handler);
}
void LogUploader::RemoveHandler(const OnShowUploadDoneMsgBox& handler) {
  Global<Settings>().onShowUploadDoneMsgBox.Remove(handler);
}

void LogUploader::OnAwake() {
  // Reading must come before the write below, which marks this run as unfinished. A run that dies
  // in the foreground leaves the 0, and the next start sees it; with no stored value, as on a
  // first start, the default 1 counts as normal.
  isLastNormalQuit = Preferences::ReadInt(NORMAL_QUIT_KEY, 1) == 1;
  Preferences::WriteInt(NORMAL_QUIT_KEY, 0);
}

bool LogUploader::IsLastNormalQuit() { return isLastNormalQuit; }
// A paused run counts as ended normally, since the system may end it in the background without a
// quit. MarkFocused takes that back.
void LogUploader::MarkPaused() { Preferences::WriteInt(NORMAL_QUIT_KEY, 1); }
void LogUploader::MarkFocused() { Preferences::WriteInt(NORMAL_QUIT_KEY, 0); }
void LogUploader::MarkQuit() { Preferences::WriteInt(NORMAL_QUIT_KEY, 1); }

void DescribeLogUploadContext(reflect::Registry& types) {
  using Context = LogUploader::Context;
  types.Enum<IssueType::None, IssueType::Crash, IssueType::Manual, IssueType::Exception>("IssueType");
  types.Struct<Context>("LogUploader.Context")
      .Field("logSize", &Context::logSize)
      .Field("last", &Context::last)
      .Field("issue", &Context::issue)
      .Field("userid", &Context::userid)
      .Field("rolename", &Context::rolename)
      .Field("bugDescribe", &Context::bugDescribe);
}

}  // namespace quorvel
