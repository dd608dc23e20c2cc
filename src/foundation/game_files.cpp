/*
 * Forwards three file queries to the callbacks in one shared hook table. While a callback is
 * unset, its query gives no bytes, false or an empty list instead of calling it.
 */
#include "foundation/game_files.h"

#include "engine/base/lifetime/global.h"

namespace quorvel {

GameFiles::HookTable& GameFiles::Hooks() { return Global<HookTable>(); }

std::optional<RawBytes> GameFiles::Read(std::string_view name) {
  const auto& read = Hooks().read;
  return read ? read(name) : std::nullopt;
}

bool GameFiles::Exists(std::string_view name) {
  const auto& exists = Hooks().exists;
  return exists && exists(name);
}

std::vector<std::string> GameFiles::SourcePaths(std::string_view name) {
  const auto& sourcePaths = Hooks().sourcePaths;
  return sourcePaths ? sourcePaths(name) : std::vector<std::string>();
}

}  // namespace quorvel
