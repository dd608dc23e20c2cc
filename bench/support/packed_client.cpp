/*
 * Builds a small game in the scratch folder and brings the client up on it. The order is fixed:
 * types are registered, the source is written and packed, and only then does Main start. Frames
 * are run here, so the caller must have an engine running.
 */
#include "support/packed_client.h"

#include <filesystem>
#include <string>

#include "app/client.h"
#include "app/main.h"
#include "app/register.h"
#include "engine/base/files.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "packer/packer.h"
#include "support/figures.h"

namespace quorvel::bench {

void StartPackedClient(const std::function<void(sample::Content&)>& write) {
  RegisterGame(reflect::Types());
  const std::string source = ScratchFolder() + "/source";
  files::CreateFolder(source + "/assets");
  std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, source + "/assets/shaders", std::filesystem::copy_options::recursive);
  sample::Content content(source);
  write(content);
  content.Write("scripts/Init.lua", "Main = {}");

  const std::string game(Folders::Content());
  PackGame({.source = source, .output = game});
  // Both paths stay as they were; Configure is called again once the first holds the pack.
  Folders::Configure(game, std::string(Folders::PersistentData()));
  Main::Start();
  while (!Client::Instance().Inited()) Engine::RunFrame();
}

}  // namespace quorvel::bench
