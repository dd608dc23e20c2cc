#pragma once

#include "engine/platform/folders.h"
#include "packer/packer.h"
#include "support/temp_folder.h"

namespace quorvel::test {

/// Packs the "source" folder of an engine test into the content of its running engine. Link `quorvel_packer`.
///
///     folder.Write("source/scripts/Init.lua", "Main = {}");
///     InstallGame(folder);
inline void InstallGame(const TempFolder& folder, PackOptions options = {}) {
  options.source = folder.Path("source");
  options.output = Folders::Content();
  PackGame(options);
  Folders::Configure(options.output, std::string(Folders::PersistentData()));
}

}  // namespace quorvel::test
