/*
 * Reads the launcher's settings, earlier update information and the directory server's reply into
 * one shared object, and registers it for scripts. Two sets of settings are kept apart:
 * `LauncherSetting`, replaced by each settings file that parses, supplies addresses, product and
 * services, while `_package`, set only by `LoadPackageSettings`, supplies the publisher's keys and
 * the limits. Constructing the object already runs `Reload`, so its first use reads files. Until
 * the package's settings are in, the limits answer with their defaults, but `PublicKeys` throws.
 */
#include "sdk/config/product_config.h"

#include <filesystem>
#include <limits>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "foundation/cdn.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "sdk/config/dir_server_info.h"
#include "sdk/config/local_server.h"
#include "sdk/config/united_json.h"
#include "sdk/sdk_hooks.h"
#include "sdk/sdk_lua_tools.h"

namespace quorvel {
namespace {

/// None for a missing file, and for one that cannot be read or is too long, with an error line. One in a folder that
/// the player may not search counts as missing: the launcher names that folder itself.
Ref<UnitedJson> ReadBlocks(std::string_view path) {
  std::error_code unseen;
  // The overload with an error code answers false when the query itself fails, where the other
  // would throw. That is how a folder that may not be searched comes to read as missing.
  if (!std::filesystem::exists(std::filesystem::path(path), unseen)) return nullptr;
  const std::optional<std::string> json = ReadLimitedText(path);
  return json ? UnitedJson::Parse(*json, path) : nullptr;
}

// The const members go in as constants and the four mutable ones as static fields, bound by
// address.
void DescribeBuildRecord(reflect::Registry& types) {
  using B = CurrentBundleVersion;
  types.StaticClass("CurrentBundleVersion")
      .Constant("version", B::version)
      .Constant("versionId", B::versionId)
      .Constant("baseversion", B::baseversion)
      .StaticField("updateres_version", &B::updateres_version)
      .StaticField("dirserver_url", &B::dirserver_url)
      .StaticField("dirserver_purpose", &B::dirserver_purpose)
      .StaticField("is_ios_auth_state", &B::is_ios_auth_state)
      .Constant("VLTX_KEY", B::VLTX_KEY)
      .Constant("AppID_ZX", B::AppID_ZX)
      .Constant("AppID_TALVIK", B::AppID_TALVIK)
      .Constant("PACKAGE_NAME", B::PACKAGE_NAME)
      .Constant("ANDROID_LAUNCHNAME", B::ANDROID_LAUNCHNAME);
}

}  // namespace

// `data` must not be null, since the lookups use it without a test. The callers in this file check
// their blocks first.
LauncherSetting::LauncherSetting(Ref<UnitedJson> data) : _data(std::move(data)) {}

// A missing block and a missing key both give none, but a key that is present with an empty value
// gives an empty text. Callers that use `value_or` therefore replace only the first kind.
LauncherSetting::Text LauncherSetting::Find(std::string_view block, std::string_view key) const {
  const Ref<UnitedJson::Info> info = _data->GetInfo(block);
  return info ? info->GetStringValue(key) : std::nullopt;
}

std::vector<std::string> LauncherSetting::FindAll(std::string_view block, std::string_view key) const {
  const Ref<UnitedJson::Info> info = _data->GetInfo(block);
  return info ? info->GetStringValues(key) : std::vector<std::string>{};
}

std::string LauncherSetting::GetDirserverUrl(const Text& openid) const {
  // With the values the build record starts with, this gives "1.5.394637.394637". It changes as
  // soon as `updateres_version` does.
  const std::string version = CurrentBundleVersion::baseversion + "." + CurrentBundleVersion::updateres_version;
  const std::string url = text::Format(GetDirserverUrlBase().value_or(""), GetProductPurpose(), version, openid, "1",
                                       SdkLuaTools::ChannelId());
  Console::WriteLine("=========================GetDirserverUrl__serverUrl____:{0}", url);
  return url;
}

std::string LauncherSetting::GetPactchPath() const {
  return PathTools::Combine(GetProductBranch().value_or(""), GetChannelType().value_or(""),
                            GetProductPurpose().value_or(""));
}

std::string LauncherSetting::GetI18n(std::string_view key) const {
  const Text found = Find("launcher_i18n", key);
  // Straight into the engine's log: the first texts are asked for before the console starts.
  if (!found) Log::Error("GetI18n Error：{0}", key);
  return found.value_or(std::string(key));
}

ProductConfig::ProductConfig() { Reload(); }

void ProductConfig::Reload() {
  LoadLauncherSeting(files::Join(PathTools::ProductDataPath(), quorvel::LauncherSetting::FileName));
  // This tests the member, not whether the load just above succeeded. If no file was ever read,
  // `ProductInfo` keeps its defaults; if only this read failed, it is filled again from the
  // earlier settings.
  if (LauncherSetting) SetProductInfo();
  LoadOldHotInfo(files::Join(PathTools::ProductDataPath(), "hotinfo.json"));
}

void ProductConfig::LoadLauncherSeting(std::string_view path) {
  const Ref<UnitedJson> blocks = ReadBlocks(path);
  // Leaving before anything is assigned keeps the earlier settings, `downLoadUrl` and content
  // address together.
  if (!blocks) return;
  // Must come before the lines below, because `ServiceSetting` reads through this member and would
  // otherwise take the content root from the previous file. A file without a main address empties
  // `downLoadUrl`, whereas one without a content root leaves the current address in place.
  LauncherSetting = MakeRef<quorvel::LauncherSetting>(blocks);
  downLoadUrl = LauncherSetting->GetDirserverUrlBase().value_or("");
  if (const std::string root = ServiceSetting("content_root"); !root.empty()) PathTools::cdn()->SetUrl(root);
}

Ref<quorvel::LauncherSetting> ProductConfig::ReadSettingsFile(std::string_view path) {
  // `ReadBlocks` tests only for existence, which a folder would pass too, so the kind is checked
  // first. Nothing in the shared object changes, so a file can be examined without becoming the
  // current settings.
  const Ref<UnitedJson> blocks = files::IsFile(path) ? ReadBlocks(path) : nullptr;
  return blocks ? MakeRef<quorvel::LauncherSetting>(blocks) : nullptr;
}

std::optional<std::string> ProductConfig::PackageOnly(std::string_view block, std::string_view key) const {
  if (!_package) return std::nullopt;
  const Ref<UnitedJson::Info> info = _package->GetInfo(block);
  return info ? info->GetStringValue(key) : std::nullopt;
}

// The list is positional and must follow the field order of the struct. A key missing from the
// file overwrites the default with none: a file without "channel" leaves `ChannelType` empty, not
// "notset".
void ProductConfig::SetProductInfo() {
  ProductInfo = {LauncherSetting->GetProductName(), LauncherSetting->GetChannelType(),
                 LauncherSetting->GetProductPurpose(), LauncherSetting->GetProductVersion()};
}

void ProductConfig::LoadOldHotInfo(std::string_view path) {
  if (const Ref<UnitedJson> blocks = ReadBlocks(path)) HotInfo = blocks;
}

void ProductConfig::LoadDirServerInfo(std::string_view path) {
  // The reply is held to the package's own size limit, so a home settings file has no say in it.
  const std::optional<std::string> json = ReadLimitedText(path, Limits().maxUnsizedBytes);
  // Unlike the loaders above, a failed read clears what was there, so an old reply does not
  // outlive it.
  dirserverInfo = json ? JsonUtil::FromJson<DirServerInfo>(*json, path) : nullptr;
}

std::string ProductConfig::GetDirserverUrlByParams(std::string_view purpose, std::string_view version,
                                                   std::string_view openid, std::string_view os,
                                                   std::string_view source) const {
  // The placeholders are filled first, so the local test sees the finished address. A local one
  // may start the loopback server, which binds this call to the main thread as well.
  return ResolveLocalUrl(text::Format(downLoadUrl, purpose, version, openid, os, source));
}

void ProductConfig::ChangeApplication(const MainState::ApplicationData& data) {
  const Callback<Ref<IApplication>(const MainState::ApplicationData&)>& make = SdkHooks::Instance().makeLauncher;
  if (make) MainState::ChangeApplication(make(data));
}

std::string ProductConfig::ServiceSetting(std::string_view key) const {
  return LauncherSetting ? LauncherSetting->Find("services", key).value_or("") : "";
}

void ProductConfig::LoadPackageSettings(std::string_view json) {
  // A text that does not parse also discards package settings read earlier: `PublicKeys` then
  // throws again and the limits return to their defaults.
  _package = UnitedJson::Parse(json, quorvel::LauncherSetting::PathInZip);
}

std::vector<std::string> ProductConfig::PublicKeys() const {
  if (!_package) Fail("The publisher's keys are asked for before the package's settings are read");
  // The temporary wrapper lends `_package` the lookup of `FindAll`. The class needs its qualified
  // name here because the member of the same name hides it; in front of `::` only types and
  // namespaces are considered, so the short name works there.
  return quorvel::LauncherSetting(_package).FindAll(LauncherSetting::PublisherBlock, LauncherSetting::PublicKeyName);
}

DownloadLimits ProductConfig::Limits() const {
  DownloadLimits limits;
  // Only values above zero are taken: "0" and "-5" fall back just as a missing key does. The
  // fallback handed in is the field's own initial value, so the defaults are stated in the struct
  // alone.
  const auto read = [&](std::string_view key, int64_t fallback) {
    const std::optional<int64_t> value = text::TryParse<int64_t>(PackageOnly("download_limits", key).value_or(""));
    return value && *value > 0 ? *value : fallback;
  };
  limits.maxUnsizedBytes = read("max_unsized_bytes", limits.maxUnsizedBytes);
  limits.lowSpeedBytesPerSecond = read("low_speed_bytes_per_second", limits.lowSpeedBytesPerSecond);
  limits.lowSpeedWindow = std::chrono::seconds(read("low_speed_window_seconds", limits.lowSpeedWindow.count()));
  return limits;
}

ScriptLimits ProductConfig::GetScriptLimits() const {
  ScriptLimits limits;
  // Zero is accepted here, unlike in `Limits`. Values above half the type's range keep the
  // default, which for the 64-bit heap figure means anything over 4611686018427387903.
  const auto read = [&]<class T>(std::string_view key, T fallback) {
    const std::optional<T> value = text::TryParse<T>(PackageOnly("script_limits", key).value_or(""));
    return value && *value >= 0 && *value <= std::numeric_limits<T>::max() / 2 ? *value : fallback;
  };
  limits.maxCallSeconds = read("max_call_seconds", limits.maxCallSeconds);
  constexpr int shift = 20;
  // The setting counts mebibytes but the field counts bytes, so the default is shifted down to
  // serve as fallback and back up below. A default of 67108864 bytes passes through as 64; one
  // that is no whole number of mebibytes would be rounded down.
  const int64_t mebibytes = read("max_heap_mib", static_cast<int64_t>(limits.maxHeapBytes >> shift));
  // The bound is 2^43 = 8796093022208 mebibytes, the first count whose shift by 20 would reach
  // 2^63. From there on the result is 0 instead of a shifted value; 64 becomes 67108864.
  limits.maxHeapBytes = mebibytes < (int64_t{1} << (63 - shift)) ? static_cast<size_t>(mebibytes) << shift : 0;
  return limits;
}

// What is registered here is what scripts can call. `ServiceSetting`, `PublicKeys`,
// `LoadPackageSettings`, both limit getters and the general `Find` and `FindAll` are left out, so
// consider what a value reveals before adding one.
void DescribeProductConfig(reflect::Registry& types) {
  DescribeBuildRecord(types);
  types.Class<LauncherSetting>("LauncherSetting")
      .Method("GetDirserverUrlBase", &LauncherSetting::GetDirserverUrlBase)
      .Method("GetDirserverUrl", &LauncherSetting::GetDirserverUrl)
      .Method("GetProductBranch", &LauncherSetting::GetProductBranch)
      .Method("GetPactchPath", &LauncherSetting::GetPactchPath)
      .Method("GetI18n", &LauncherSetting::GetI18n);
  types.Struct<ProductInfo>("ProductInfo")
      .Field("ProductName", &ProductInfo::ProductName)
      .Field("ChannelType", &ProductInfo::ChannelType)
      .Field("ProductPurpose", &ProductInfo::ProductPurpose)
      .Field("ProductVersion", &ProductInfo::ProductVersion);
  types.Class<ProductConfig>("ProductConfig")
      .StaticProperty("Instance", &ProductConfig::Instance)
      .Field("LauncherSetting", &ProductConfig::LauncherSetting)
      .Field("dirserverInfo", &ProductConfig::dirserverInfo)
      .Field("HotInfo", &ProductConfig::HotInfo)
      .Field("ProductInfo", &ProductConfig::ProductInfo)
      .Field("downLoadUrl", &ProductConfig::downLoadUrl)
      .Field("downLoadUrlWithOpenid", &ProductConfig::downLoadUrlWithOpenid)
      .Method("Reload", &ProductConfig::Reload)
      // A script reads only the game's own files: a refused path reads as a missing file.
      .Method("LoadLauncherSeting",
              [](ProductConfig& self, std::string_view path) {
                if (const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Read)) {
                  self.LoadLauncherSeting(*owned);
                }
              })
      .Method("SetProductInfo", &ProductConfig::SetProductInfo)
      .Method("LoadOldHotInfo",
              [](ProductConfig& self, std::string_view path) {
                if (const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Read)) {
                  self.LoadOldHotInfo(*owned);
                }
              })
      .Method("LoadDirServerInfo",
              [](ProductConfig& self, std::string_view path) {
                const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Read);
                // Skipping a refused path silently, as the two loaders above do, would leave the
                // earlier reply in `dirserverInfo` looking like the new one.
                if (!owned) Fail<IoFailure>("Cannot read a file outside the game's folders");
                self.LoadDirServerInfo(*owned);
              })
      .Method("GetDirserverUrlByParams", &ProductConfig::GetDirserverUrlByParams)
      .Method("ChangeApplication", &ProductConfig::ChangeApplication);
}

}  // namespace quorvel
