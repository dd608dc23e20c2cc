#pragma once

#include <map>
#include <string>

#include "engine/base/files.h"
#include "support/core_test.h"

namespace quorvel {

using Tree = std::map<std::string, Bytes>;

/// Every file under `root`, by its path below it.
inline Tree ReadTree(const std::string& root) {
  Tree tree;
  for (const std::string& path : files::ListFiles(root, files::Depth::All)) {
    tree[path.substr(root.size() + 1)] = files::Read(path);
  }
  return tree;
}

/// A source tree of a hundred scripts, a hidden script folder, a data file, a prefab that references an asset which
/// references part of a binary file, an empty priority list and a version.
class PackerTest : public test::CoreTest {
 protected:
  PackerTest() {
    for (int i = 0; i < 100; ++i) folder.Write(fmt::format("source/scripts/ui/{}.lua", i), std::string(i * 9, '-'));
    folder.Write("source/scripts/.hidden/Init.lua", "");
    folder.Write("source/data/Init.json", "{}");
    folder.Write("source/assets/Props/Lamp.prefab", R"({"look": {"$asset": "Looks/Lamp.asset"}})");
    folder.Write("source/assets/Looks/Lamp.asset", R"({"map": {"$asset": "maps/glow.bin#part"}})");
    folder.Write("source/assets/maps/glow.bin", "glow");
    folder.Write("source/files/asset_priority.txt", "");
    folder.Write("source/product/cur_version", "1.0");
  }
};

}  // namespace quorvel
