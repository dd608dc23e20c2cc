#pragma once

#include "foundation/console.h"
#include "support/engine_test.h"

namespace quorvel::test {

/// An `EngineTest` whose `Console` is on, so that the game's own errors fail the test too.
class CoreTest : public EngineTest {
 public:
  explicit CoreTest(const ScreenOptions& screen = {}) : EngineTest(screen) { Console::Init(); }
};

}  // namespace quorvel::test
