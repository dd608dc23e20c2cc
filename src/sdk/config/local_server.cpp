/*
 * Turns addresses below a local root into loopback server addresses or into file paths in the
 * deploy folder. Both ways ask `LocalPath` first, so they agree on which addresses are local, and
 * only resolving a local address brings the server into being.
 */
#include "sdk/config/local_server.h"

#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/platform/loopback_server.h"

namespace quorvel {
namespace {

constexpr std::string_view kLocalRoot = "local://deploy";

struct DeployServer {
  LoopbackServer server{LoopbackServer::Files(LocalDeployFolder())};
};

/// What `url` names below the deploy folder, with its leading slash; none for an address elsewhere.
std::optional<std::string_view> LocalPath(std::string_view url) {
  if (!url.starts_with(kLocalRoot) || !url.substr(kLocalRoot.size()).starts_with('/')) return std::nullopt;
  return url.substr(kLocalRoot.size());
}

}  // namespace

std::string ResolveLocalUrl(std::string_view url) {
  const std::optional<std::string_view> path = LocalPath(url);
  return path ? Global<DeployServer>().server.Url(*path) : std::string(url);
}

std::string LocalDeployFolder() { return files::Join(Folders::Content(), "deploy"); }

std::optional<std::string> LocalDeployFile(std::string_view url) { return LocalDeployFile(url, LocalDeployFolder()); }

std::optional<std::string> LocalDeployFile(std::string_view url, std::string_view deploy) {
  const std::optional<std::string_view> path = LocalPath(url);
  if (!path) return std::nullopt;
  // A query or fragment is no part of the file's name: "/a.json?v=2" becomes "/a.json". With
  // neither, the search result is capped to the whole length.
  const std::string_view file = path->substr(0, std::min(path->find_first_of("?#"), path->size()));
  return files::TrySafeJoin(deploy, text::TrimStart(file, "/"));
}

}  // namespace quorvel
