/*
 * Starts the packed sample in an engine of its own and lets a benchmark drive its frames. A log
 * listener gathers problems under a mutex from before the launcher starts until the engine has
 * ended, and Finish turns what was gathered into the exit code.
 */
#include "sample_game.h"

#include <chrono>

#include "app/client.h"
#include "app/main.h"
#include "core/scripting/script_manager.h"
#include "engine/base/files.h"
#include "engine/scene/engine.h"
#include "engine/script/script_state.h"
#include "support/figures.h"

namespace quorvel::bench {
namespace {

EngineOptions SampleEngine(const ScreenOptions& screen) {
  EngineOptions options = ScratchEngine(screen);
  options.content = QUORVEL_SAMPLE_GAME;
  return options;
}

}  // namespace

SampleGame::SampleGame(const ScreenOptions& screen) : _engine(std::in_place, SampleEngine(screen)) {
  // Thousands of frames of the game's chatter would drown the figures; the errors are gathered instead.
  Log::SetEcho(Log::Echo::None);
  _listener = [this](const LogEntry& entry) {
    if (!entry.IsProblem()) return;
    const std::scoped_lock lock(_errorsMutex);
    _errors.push_back(entry.message);
  };
  // Added before the launcher starts, so that errors of the start count too.
  Log::AddListener(_listener, Log::Threads::Any);
  Main::Start();
}

SampleGame::~SampleGame() {
  // The engine ends while the listener and the members it writes to still exist. After Finish the
  // optional is already empty and this does nothing.
  _engine.reset();
  Log::RemoveListener(_listener);
}

int SampleGame::Finish(std::string_view program) {
  // Must come before the lock: an error logged during the shutdown goes to the listener, which
  // takes the same non-recursive mutex.
  _engine.reset();
  const std::scoped_lock lock(_errorsMutex);
  for (const std::string& error : _errors) fmt::print(stderr, "{}: error: {}\n", program, error);
  return _errors.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

void SampleGame::WaitForClient() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (!Client::Instance().Inited()) {
    if (std::chrono::steady_clock::now() > deadline) Fail("the client has not started in three minutes");
    Engine::RunFrame();
  }
}

ScriptFunction SampleGame::LoadScript(std::string_view file) const {
  const std::string path = files::Join(QUORVEL_BENCH_SCRIPTS, file);
  return ScriptManager::Instance().Lua()->DoString(files::ReadText(path), file).As<ScriptFunction>();
}

void SampleGame::CollectScriptGarbage() const {
  // The reference taken in the condition holds the state until the collection is over.
  if (const Ref<ScriptState> lua = ScriptManager::Instance().Lua()) lua->Collect();
}

}  // namespace quorvel::bench
