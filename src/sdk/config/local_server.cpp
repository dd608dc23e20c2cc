#include "sdk/config/local_server.h"

#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/platform/folders.h"
#include "engine/platform/loopback_server.h"

namespace quorvel {
namespace {

constexpr std::string_view kLocalRoot = "local://deploy";

struct DeployServer {
  LoopbackServer server{LoopbackServer::Files(files::Join(Folders::Content(), "deploy"))};
};

}  // namespace

std::string ResolveLocalUrl(std::string_view url) {
  if (!url.starts_with(kLocalRoot) || !url.substr(kLocalRoot.size()).starts_with('/')) return std::string(url);
  return Global<DeployServer>().server.Url(url.substr(kLocalRoot.size()));
}

}  // namespace quorvel
