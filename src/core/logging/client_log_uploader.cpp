/*
 * Supplies the server roots and catalog prefix for log uploads, and puts a script-friendly face on
 * LogUploader. Crash and manual uploads differ in the flags they pass on: whether consent is taken
 * as given, and whether the done handlers are told. Message box handlers are traded for handles,
 * so that a caller can remove one later without keeping the handler itself.
 */
#include "core/logging/client_log_uploader.h"

#include <cstdlib>

#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "foundation/ipv6_converter.h"
#include "foundation/path_tools.h"

namespace quorvel {
namespace {

template <class Handler>
Ref<Object> Add(const Handler& handler) {
  // The handler's target object serves as the handle; Remove builds a handler from it again.
  LogUploader::AddHandler(handler);
  return handler.GetTarget();
}

template <class Handler>
void Remove(const Ref<Object>& handle) {
  // A handle whose object is of another type fails the cast and changes nothing. Otherwise the
  // rebuilt handler must compare equal to the stored one, since LogUploader searches by equality.
  if (const auto target = handle.As<typename Handler::Target>()) LogUploader::RemoveHandler(Handler(target));
}

}  // namespace

ClientLogUploader::ClientLogUploader() {
  // An unset variable gives null, which must not reach the string; `logServer` then stays empty
  // and GetUploadUrlRoot returns no roots.
  if (const char* address = std::getenv("QUORVEL_LOG_SERVER")) logServer = address;
}

std::vector<std::string> ClientLogUploader::GetUploadUrlRoot() const {
  std::vector<std::string> roots;
  if (logServer.empty()) return roots;
  std::vector<std::string> hosts = {logServer};
  // Through NAT64 first, for IPv6-only networks; a host that is not global must not leave the machine that way.
  if (IPV6Converter::IsGlobalIpv4Host(logServer)) {
    // The brackets keep the colons of the IPv6 address apart from the one before the port. The
    // front place matters because an upload tries the roots in order and stops at the first
    // success.
    hosts.insert(hosts.begin(), '[' + IPV6Converter::ConvertIpv4HostToIpv6(logServer) + ']');
  }
  for (const std::string& host : hosts) {
    // The server speaks only plain HTTP, on this port.
    roots.push_back(fmt::format("http://{}:29006/upload", host));
    Console::WriteLine("upload url:{0}", roots.back());
  }
  return roots;
}

std::string ClientLogUploader::GetCatalogPrefix() const {
  return fmt::format("{0}_{1}_{2}", product.name, PathTools::Platform(), product.channelType);
}

void ClientLogUploader::UploadLastLogCrash() {
  if (LogUploader::IsLastNormalQuit()) return;
  // Consent is not taken as given, so LogUploader may refuse or ask first; the last flag keeps the
  // done handlers quiet.
  LogUploader::UploadLog(true, IssueType::Crash, "no-userid", "no-rolename", std::nullopt, false, false);
}

void ClientLogUploader::UploadLastLogManually(Text userid, Text rolename, Text bugDescribe) {
  // The user started this one, so it skips the consent step, and with it the size limit checked
  // there, and the done handlers hear the result.
  LogUploader::UploadLog(true, IssueType::Manual, userid, rolename, bugDescribe, true, true);
}

void ClientLogUploader::UploadLogManually(Text userid, Text rolename, Text bugDescribe) {
  // Differs from UploadLastLogManually in the first argument alone: false picks the log of the
  // current run.
  LogUploader::UploadLog(false, IssueType::Manual, userid, rolename, bugDescribe, true, true);
}

Ref<Object> ClientLogUploader::AddOnShowUploadMsgBox(LogUploader::OnShowUploadMsgBox func) { return Add(func); }

void ClientLogUploader::RemoveOnShowUploadMsgBox(const Ref<Object>& handle) {
  Remove<LogUploader::OnShowUploadMsgBox>(handle);
}

Ref<Object> ClientLogUploader::AddOnShowUploadDoneMsgBox(LogUploader::OnShowUploadDoneMsgBox action) {
  return Add(action);
}

void ClientLogUploader::RemoveOnShowUploadDoneMsgBox(const Ref<Object>& handle) {
  Remove<LogUploader::OnShowUploadDoneMsgBox>(handle);
}

void DescribeClientLogUploader(reflect::Registry& types) {
  using Client = ClientLogUploader;
  // Scripts find the members by these strings, so renaming one breaks the scripts that use it.
  types.Class<Client>("ClientLogUploader")
      .StaticProperty("Instance", &Client::Instance)
      .Field("IsWaitingAgree", &Client::IsWaitingAgree)
      .Property("SavePath", &Client::SavePath)
      .Property("IsLoading", &Client::IsLoading)
      .Method("GetUploadUrlRoot", &Client::GetUploadUrlRoot)
      .Method("IsInland", &Client::IsInland)
      .Method("GetCatalogPrefix", &Client::GetCatalogPrefix)
      .Method("GetProductionVersion", &Client::GetProductionVersion)
      .Method("UploadLastLogCrash", &Client::UploadLastLogCrash)
      .Method("UploadLastLogManually", &Client::UploadLastLogManually)
      .Method("UploadLogManually", &Client::UploadLogManually)
      .Method("AddOnShowUploadMsgBox", &Client::AddOnShowUploadMsgBox)
      .Method("RemoveOnShowUploadMsgBox", &Client::RemoveOnShowUploadMsgBox)
      .Method("AddOnShowUploadDoneMsgBox", &Client::AddOnShowUploadDoneMsgBox)
      .Method("RemoveOnShowUploadDoneMsgBox", &Client::RemoveOnShowUploadDoneMsgBox);
}

}  // namespace quorvel
