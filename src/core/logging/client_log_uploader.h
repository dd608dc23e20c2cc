#pragma once

#include <string>
#include <vector>

#include "core/logging/log_uploader.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

/// The game's side of the log upload: its settings, and the triggers and hooks that scripts and the launcher use.
class ClientLogUploader : public Singleton<ClientLogUploader> {
 public:
  using Text = LogUploader::Text;

  /// What the server is told about the product.
  struct Product {
    std::string name = "Quendrasil";
    std::string channelType = "notset";
    std::string version = "p1";
  };

  /// The channel type of the edition that is not sold inland.
  static constexpr std::string_view kOverseasChannel = "oversea";

  ClientLogUploader();

  /// Empty when there is no `logServer`. A global IPv4 server comes first through NAT64, then as it is.
  std::vector<std::string> GetUploadUrlRoot() const;
  bool IsInland() const { return product.channelType != kOverseasChannel; }
  std::string GetCatalogPrefix() const;
  std::string GetProductionVersion() const { return product.version; }
  std::string SavePath() const { return "/logs"; }

  /// Offers the previous run's log as a crash report, if that run did not end normally.
  void UploadLastLogCrash();
  void UploadLastLogManually(Text userid, Text rolename, Text bugDescribe);
  void UploadLogManually(Text userid, Text rolename, Text bugDescribe);
  bool IsLoading() const { return IsWaitingAgree || LogUploader::IsUploading(); }

  /// Each gives the handle that removes the handler again; any other handle is ignored.
  Ref<Object> AddOnShowUploadMsgBox(LogUploader::OnShowUploadMsgBox func);
  void RemoveOnShowUploadMsgBox(const Ref<Object>& handle);
  Ref<Object> AddOnShowUploadDoneMsgBox(LogUploader::OnShowUploadDoneMsgBox action);
  void RemoveOnShowUploadDoneMsgBox(const Ref<Object>& handle);

  /// The log server's IPv4 address, from the environment variable QUORVEL_LOG_SERVER; none by default.
  std::string logServer;
  /// The application fills it from the product configuration before the core services start.
  Product product;
  /// True while a consent box is open.
  bool IsWaitingAgree = false;
};

void DescribeClientLogUploader(reflect::Registry& types);

}  // namespace quorvel
