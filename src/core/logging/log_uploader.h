#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class FileStream;

/// The names are sent to the log server.
enum class IssueType { None, Crash, Manual, Exception };

/// Sends this run's or the previous run's log to the log server, and keeps the mark that tells a crash from a quit.
class LogUploader {
 public:
  using Text = std::optional<std::string>;

  /// What the user is asked about.
  struct Context {
    int64_t logSize = 0;
    /// The previous run's log.
    bool last = false;
    IssueType issue = IssueType::None;
    Text userid;
    Text rolename;
    Text bugDescribe;
  };

  /// False cancels the upload. A handler that shows a box answers false, and uploads again once the user has agreed.
  using OnShowUploadMsgBox = Callback<bool(const Context&)>;
  /// Takes whether the upload succeeded, and the name that the server stores it under or else the reason.
  using OnShowUploadDoneMsgBox = Callback<void(bool, const std::string&)>;
  using LogFileFilter = std::function<Bytes(FileStream&)>;

  /// Bytes above which an inland upload off the local network asks first, and above which one that asks is refused.
  static constexpr int64_t WARNING_LOG_SIZE = 204800;
  static constexpr int64_t MAX_LOG_SIZE = 20971520;
  static constexpr std::string_view NORMAL_QUIT_KEY = "NORMAL_QUIT";

  /// The addresses are tried in their order.
  static void Init(std::vector<std::string> uploadUrls, bool inland, std::string catalog_prefix,
                   std::string productionVersion);

  /// Checks the size and asks for consent where that is needed, then uploads.
  static void UploadLog(bool last, IssueType issue, Text userid, Text rolename, Text bugDescribe, bool userAgreed,
                        bool showNotify);
  /// Uploads at once, unless an upload is running. `logFileFilter` may be none.
  static void UploadLog(bool last, IssueType issueType, std::string productVersion, std::string catalog, Text userId,
                        Text roleName, Text bugDescribe, LogFileFilter logFileFilter, OnShowUploadDoneMsgBox onFinish);
  static bool IsUploading();

  /// Any thread may add and remove handlers. Of several consent handlers the last one decides.
  static void AddHandler(const OnShowUploadMsgBox& handler);
  static void RemoveHandler(const OnShowUploadMsgBox& handler);
  static void AddHandler(const OnShowUploadDoneMsgBox& handler);
  static void RemoveHandler(const OnShowUploadDoneMsgBox& handler);

  /// Reads how the previous run ended, and marks this one as running.
  static void OnAwake();
  static bool IsLastNormalQuit();
  /// A paused application may be ended without notice, which is no crash.
  static void MarkPaused();
  static void MarkFocused();
  static void MarkQuit();
  // No reader of the system's last crash report: the platforms built here keep none, and no upload would send it.
};

void DescribeLogUploadContext(reflect::Registry& types);

}  // namespace quorvel
