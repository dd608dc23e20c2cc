#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/application.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_limits.h"
#include "foundation/download_limits.h"
#include "foundation/singleton.h"

namespace quorvel {

class UnitedJson;
struct DirServerInfo;

/// The build record. The launcher keeps `updateres_version` at the installed resource version.
struct CurrentBundleVersion {
  static inline const std::string version, versionId;
  static inline const std::string baseversion = "1.5.394637";
  static inline std::string updateres_version = "394637";
  static inline std::string dirserver_url;
  static inline std::string dirserver_purpose = "juvo_tw_live";
  static inline bool is_ios_auth_state = false;
  static inline const std::string VLTX_KEY, AppID_ZX, AppID_TALVIK, PACKAGE_NAME, ANDROID_LAUNCHNAME;
};

/// The launcher's settings file (docs/launcher.md). A missing block reads like a missing key.
class LauncherSetting : public Object {
 public:
  using Text = std::optional<std::string>;

  static constexpr std::string_view FileName = "launcher_setting.json";
  static constexpr std::string_view PathInZip = "assets/productdata/launcher_setting.json";

  explicit LauncherSetting(Ref<UnitedJson> data);

  Text GetDirserverUrlBase() const { return Find("manifest_server", "main"); }
  std::string GetDirserverUrl(const Text& openid) const;
  Text GetProductPurpose() const { return Find("product_info", "product_purpose"); }
  Text GetProductName() const { return Find("product_info", "product_name"); }
  Text GetChannelType() const { return Find("product_info", "channel"); }
  Text GetProductVersion() const { return Find("product_info", "product_version"); }
  Text GetProductBranch() const { return Find("product_info", "product_branch"); }
  /// Branch, channel and purpose: the folder of this product's patches on a content server.
  std::string GetPactchPath() const;
  /// A missing key is logged as an error and stands for its own text.
  std::string GetI18n(std::string_view key) const;

  Text Find(std::string_view block, std::string_view key) const;
  /// Every value of the key in the block, in order.
  std::vector<std::string> FindAll(std::string_view block, std::string_view key) const;

  /// Where the publisher's public keys lie, each under its own pair.
  static constexpr std::string_view PublisherBlock = "publisher";
  static constexpr std::string_view PublicKeyName = "public_key";

 private:
  Ref<UnitedJson> _data;
};

struct ProductInfo {
  std::optional<std::string> ProductName = "Quendrasil";
  std::optional<std::string> ChannelType = "notset";
  std::optional<std::string> ProductPurpose = "inner";
  std::optional<std::string> ProductVersion = "p1";
};

/// What the product data folder and the directory server say about this product.
class ProductConfig : public Singleton<ProductConfig> {
 public:
  ProductConfig();

  /// Reads the home's launcher settings and earlier update information. A file that is missing or unreadable leaves
  /// its fields as they were.
  void Reload();
  /// Reads launcher settings, every block of them: the directory server's address, the product and the services come
  /// from the file. What only the package may set is never read from here (`PublicKeys`, `Limits`, `GetScriptLimits`).
  void LoadLauncherSeting(std::string_view path);
  /// The launcher settings in the file `path`, or none where it is no file of them that can be read.
  static Ref<quorvel::LauncherSetting> ReadSettingsFile(std::string_view path);
  /// Takes the product's name, channel, purpose and version from the launcher settings; throws before they are read.
  void SetProductInfo();
  /// Keeps the earlier update information that `path` holds, in `HotInfo`; a file that does not read changes nothing.
  void LoadOldHotInfo(std::string_view path);
  /// A reply that does not parse leaves none.
  void LoadDirServerInfo(std::string_view path);

  /// The directory server's address with the five values in its placeholders, in this order.
  std::string GetDirserverUrlByParams(std::string_view purpose, std::string_view version, std::string_view openid,
                                      std::string_view os, std::string_view source) const;
  /// Runs a new launcher for the latest and the minimum version in `data`, which `SdkHooks::makeLauncher` makes;
  /// without that hook the run stays where it is.
  void ChangeApplication(const MainState::ApplicationData& data);

  /// A value of the block "services" of the settings read last, or an empty text. These are secrets: never log one.
  std::string ServiceSetting(std::string_view key) const;
  /// Takes the installed package's own launcher settings, the copy that the home's settings are made from. The blocks
  /// that only the package may set (the publisher's keys and the limits of downloads and scripts) are read from these
  /// alone: whatever runs as the player, a script included, can write the home. Settings that do not parse leave none
  /// read.
  void LoadPackageSettings(std::string_view json);
  /// Whether `LoadPackageSettings` has read the package's settings.
  bool HasPackageSettings() const { return _package != nullptr; }
  /// The publisher's public keys in the package's settings (block "publisher", each "public_key"); with none, updates
  /// are not checked for their signatures. Throws before the package's settings are read, so that keys never read
  /// never pass for none.
  std::vector<std::string> PublicKeys() const;
  /// The block "download_limits" of the package's settings; a missing or unreadable value keeps its default.
  DownloadLimits Limits() const;
  /// The block "script_limits" of the package's settings, for the game's Lua; a missing or unreadable value keeps its
  /// default.
  ScriptLimits GetScriptLimits() const;

  /// None until a settings file has been read.
  Ref<quorvel::LauncherSetting> LauncherSetting;
  Ref<DirServerInfo> dirserverInfo;
  Ref<UnitedJson> HotInfo;
  quorvel::ProductInfo ProductInfo;
  std::string downLoadUrl;
  std::string downLoadUrlWithOpenid;

 private:
  /// The value of a block's key in the package's settings.
  std::optional<std::string> PackageOnly(std::string_view block, std::string_view key) const;

  Ref<UnitedJson> _package;
};

void DescribeProductConfig(reflect::Registry& types);

}  // namespace quorvel
