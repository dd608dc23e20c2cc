/*
 * Gives the pack tests a common base: three names that collide by hash, for checking that a lookup
 * also compares names, and paths into the game data folder and the built-in one it overrides.
 */
#pragma once

#include "foundation/path_tools.h"
#include "support/game/game_test.h"

namespace quorvel::test {

class PacksTest : public GameTest {
 public:
  using GameTest::GameTest;

  /// Three names with one hash.
  static inline const std::string kClashA = "clash/a_a_b.lua";
  static inline const std::string kClashB = "clash/b_B_b.lua";
  static inline const std::string kClashC = "clash/b_C_C.lua";

  static std::string GameData(std::string_view name) { return files::Join(PathTools::GameDataPath(), name); }
  static std::string BuiltIn(std::string_view name) { return files::Join(PathTools::BuildinGameDataPath(), name); }
};

}  // namespace quorvel::test
