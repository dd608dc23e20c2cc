#pragma once

#include <map>
#include <string>

#include "engine/reflect/value.h"
#include "support/core_test.h"

namespace quorvel::test {

/// Runs the real `Main` and `Client` over a small game that the test packs. Link `quorvel_game_test_support`.
///
///     SaveAsset(*material, AssetFolder(), "materials/wall.mat");
///     Boot({{"scripts/Init.lua", "Main = { Update = function() frames = (frames or 0) + 1 end }"}});
///     Step(3);
///     EXPECT_EQ(Lua<int>("return frames"), 3);
class GameTest : public CoreTest {
 public:
  /// Texts by their path in the source folder: "scripts/...", "data/...", "assets/..." (docs/packing.md).
  using Files = std::map<std::string, std::string>;

  /// Every class of the game is described from here on.
  explicit GameTest(const ScreenOptions& screen = {});

  /// Where to save assets before `Install` or `Boot`.
  std::string AssetFolder() const { return folder.Path("source/assets"); }

  /// Adds `files` to the source folder and packs it as the installed game. Without an "Init.lua", an idle one is added.
  void Install(const Files& files = {});
  /// Starts `Main` and runs frames until the client is initialised, which must happen; no "Update" has run by then.
  void StartClient();
  void Boot(const Files& files = {}) {
    Install(files);
    StartClient();
  }

  /// Runs `source` in the client's Lua state and answers its first result; a Lua error throws.
  template <class T = reflect::Value>
  T Lua(std::string_view source) {
    if constexpr (std::is_same_v<T, reflect::Value>) {
      return RunLua(source);
    } else {
      return RunLua(source).As<T>();
    }
  }

  /// Whether `Install` makes the game read scripts and data from package files.
  bool packageFiles = false;

 private:
  static reflect::Value RunLua(std::string_view source);
};

}  // namespace quorvel::test
