#include "support/engine_test.h"

#include <filesystem>

#include "engine/scene/engine.h"

namespace quorvel::test {

EngineTest::EngineTest(const ScreenOptions& screen) {
  std::filesystem::create_directory(folder.Path("content"));
  _options = EngineOptions{folder.Path("content"), folder.Path("home"), screen, kFrameSeconds};
  _engine.emplace(_options);
}

void EngineTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) Engine::RunFrame();
}

void EngineTest::StepSeconds(float seconds) { Step(CeilToInt(seconds / kFrameSeconds)); }

bool EngineTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

}  // namespace quorvel::test
