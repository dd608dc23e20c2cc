/*
 * Answers questions about a parsed directory server reply and registers its parts for scripts. The
 * lookups walk the reply's lists in place and return pointers into them, so such a pointer holds
 * only while the reply lives and the list it came from is not changed. Both version getters go
 * through one helper that falls back to a fixed version, whereas the package lookup reports a miss
 * as null.
 */
#include "sdk/config/dir_server_info.h"

#include "engine/reflect/registry.h"
#include "foundation/console.h"

namespace quorvel {

// Looked up afresh on every call rather than kept from the first: every caller asks for "stable", and a script that
// edits the reply sees its edit.
const DirServerInfo::Version* DirServerInfo::GetVersion(std::string_view id) const {
  const auto found = std::ranges::find(body.release, id, &Release::id);
  return found == body.release.end() ? nullptr : &found->version;
}

std::string DirServerInfo::StableVersion(std::string Version::*which) const {
  const Version* stable = GetVersion("stable");
  return stable && !(stable->*which).empty() ? stable->*which : std::string(DEFAULT_VERSION);
}

// Built afresh on every call for the same reason; the launcher asks once per pass and keeps its copy.
std::vector<std::string> DirServerInfo::GetCDNList() const {
  std::vector<std::string> roots = body.cdns.cdns;
  roots.insert(roots.begin(), body.cdns.cdn_root);
  return roots;
}

const DirServerInfo::PackageDownload* DirServerInfo::GetPackageDownload(std::string_view version,
                                                                        std::string_view source) const {
  Console::WriteLine("GetPackageDownload(): version={0} source:{1}", version, source);
  const PackageDownload* official = nullptr;
  for (const PackageDownload& package : body.package_download) {
    if (package.version != version) continue;
    if (package.source == "default_download") {
      // Only remembered, because the channel's own package may still follow. A caller who passes
      // "default_download" as `source` also ends up here, not in the branch below, and so gets the
      // last match instead of the first.
      official = &package;
    } else if (package.source == source) {
      Console::WriteLine("找到非官方渠道包");
      return &package;
    }
  }
  Console::WriteLine(official ? "找到官方包" : "找不到此版本的包");
  return official;
}

void DescribeDirServerInfo(reflect::Registry& types) {
  using D = DirServerInfo;
  types.Class<D>("DirServerInfo")
      .Field("head", &D::head)
      .Field("body", &D::body)
      .Method("GetLatestVersion", &D::GetLatestVersion)
      .Method("GetMinVersion", &D::GetMinVersion)
      .Method("GetCDNList", &D::GetCDNList)
      .Method("GetCDNRoot", &D::GetCDNRoot);
  types.Struct<D::Head>("DirServerInfo.Head").Field("result", &D::Head::result).Field("retmsg", &D::Head::retmsg);
  types.Struct<D::Cdn>("DirServerInfo.Cdn").Field("cdn_root", &D::Cdn::cdn_root).Field("cdns", &D::Cdn::cdns);
  types.Struct<D::CliCtrl>("DirServerInfo.CliCtrl")
      .Field("restart_after_update", &D::CliCtrl::restart_after_update)
      .Field("is_commands", &D::CliCtrl::is_commands)
      .Field("is_ios_auth", &D::CliCtrl::is_ios_auth)
      .Field("test_str", &D::CliCtrl::test_str);
  types.Struct<D::Version>("DirServerInfo.Version")
      .Field("max_version", &D::Version::max_version)
      .Field("min_version", &D::Version::min_version);
  types.Struct<D::Release>("DirServerInfo.Release")
      .Field("id", &D::Release::id)
      .Field("servers", &D::Release::servers)
      .Field("version", &D::Release::version);
  types.Struct<D::PackageDownload>("DirServerInfo.PackageDownload")
      .Field("version", &D::PackageDownload::version)
      .Field("url", &D::PackageDownload::url)
      .Field("md5", &D::PackageDownload::md5)
      .Field("source", &D::PackageDownload::source);
  types.Struct<D::Body>("DirServerInfo.Body")
      .Field("cdns", &D::Body::cdns)
      .Field("app_url", &D::Body::app_url)
      .Field("cli_ctrl", &D::Body::cli_ctrl)
      .Field("release", &D::Body::release)
      .Field("package_download", &D::Body::package_download);
}

}  // namespace quorvel
