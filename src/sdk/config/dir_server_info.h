#pragma once

#include <string>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// The directory server's reply. What it leaves out reads as empty or false.
struct DirServerInfo : Object {
  static constexpr std::string_view DEFAULT_VERSION = "0.0.0.0";

  struct Head {
    int32_t result = 0;
    std::string retmsg;
  };
  struct Cdn {
    std::string cdn_root;
    std::vector<std::string> cdns;
  };
  struct CliCtrl {
    bool restart_after_update = false;
    bool is_commands = false;
    bool is_ios_auth = false;
    std::string test_str;
  };
  struct Version {
    std::string max_version;
    std::string min_version;
  };
  struct Release {
    std::string id;
    std::vector<std::string> servers;
    Version version;
  };
  struct PackageDownload {
    std::string version, url, md5, source;
  };
  struct Body {
    Cdn cdns;
    std::string app_url;
    CliCtrl cli_ctrl;
    std::vector<Release> release;
    std::vector<PackageDownload> package_download;
  };

  /// Of the first release of this name, or null.
  const Version* GetVersion(std::string_view id) const;
  std::string GetLatestVersion() const { return StableVersion(&Version::max_version); }
  std::string GetMinVersion() const { return StableVersion(&Version::min_version); }
  /// The main root, then the further ones.
  std::vector<std::string> GetCDNList() const;
  std::string GetCDNRoot() const { return body.cdns.cdn_root.empty() ? "https://" : body.cdns.cdn_root; }
  /// The channel's own package of that version, else the last official one, else null.
  const PackageDownload* GetPackageDownload(std::string_view version, std::string_view source) const;

  Head head;
  Body body;

 private:
  std::string StableVersion(std::string Version::*which) const;
};

void DescribeDirServerInfo(reflect::Registry& types);

}  // namespace quorvel
