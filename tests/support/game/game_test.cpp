#include "support/game/game_test.h"

#include "app/client.h"
#include "app/main.h"
#include "app/register.h"
#include "core/scripting/script_manager.h"
#include "engine/base/files.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_state.h"
#include "support/installed_game.h"

namespace quorvel::test {

GameTest::GameTest(const ScreenOptions& screen) : CoreTest(screen) { RegisterGame(reflect::Types()); }

void GameTest::Install(const Files& files) {
  for (const auto& [name, text] : files) folder.Write("source/" + name, text);
  if (!files::IsFile(folder.Path("source/scripts/Init.lua"))) folder.Write("source/scripts/Init.lua", "Main = {}");
  InstallGame(folder, {.packageFiles = packageFiles});
}

void GameTest::StartClient() {
  Main::Start();
  if (!StepUntil([] { return Client::Instance().Inited(); })) Fail("The client did not start");
}

reflect::Value GameTest::RunLua(std::string_view source) { return ScriptManager::Instance().Lua()->DoString(source); }

}  // namespace quorvel::test
