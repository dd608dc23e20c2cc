/*
 * Answers which build switches are on from two fixed lists, and hands the result to a text dump
 * and to the Lua scripts. A switch that is in the header's lists but not in these counts as off.
 */
#include "core/defines.h"

#include <algorithm>

#include "core/scripting/script_manager.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_state.h"

namespace quorvel {
namespace {

using enum QuorvelDefines;
using enum EngineDefines;

constexpr QuorvelDefines quorvelDefines[] = {
    QUORVEL_DISTRIBUTED,       QUORVEL_JSON_TO_LUA, QUORVEL_GAME_CONSOLE_DISABLE,
    QUORVEL_LUA_DEBUG_DISABLE, QUORVEL_JUVO,        QUORVEL_GOOGLE,
    ENGINE_NEWER_RELEASE,      QUORVEL_USEOBB,      QUORVEL_GOOGLE_FETCH_OBB};
constexpr EngineDefines engineDefines[] = {ENGINE_ANDROID, ENGINE_OPTIMAL};

struct Switch {
  std::string_view name;
  bool isOn;
};

std::vector<Switch> AllSwitches() {
// Each name becomes a pair of its text and its state: ENGINE_IOS gives {"ENGINE_IOS", false}. The
// bare names resolve through the `using enum` lines above.
#define QUORVEL_SWITCH(name) {#name, Defines::IsOn(name)},
  return {QUORVEL_FOR_EACH_PROJECT_DEFINE(QUORVEL_SWITCH) QUORVEL_FOR_EACH_ENGINE_DEFINE(QUORVEL_SWITCH)};
#undef QUORVEL_SWITCH
}

}  // namespace

bool Defines::IsOn(QuorvelDefines define) { return std::ranges::count(quorvelDefines, define) != 0; }
bool Defines::IsOn(EngineDefines define) { return std::ranges::count(engineDefines, define) != 0; }

std::string Defines::Dump() {
  std::string text = "Current Defines:\n";
  for (const auto& [name, isOn] : AllSwitches()) text += fmt::format("{}, {:d}\n", name, isOn);
  return text;
}

void Defines::ExportToLua() {
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  // Without a script state there is nothing to fill, whereas a missing table is an error.
  if (!lua) return;
  const ScriptTable table = lua->Globals().Table("QuorvelDefines");
  if (!table) Fail<KeyFailure>("Lua table QuorvelDefines does not exist");
  for (const auto& [name, isOn] : AllSwitches()) {
    // Switches that are off are not written, so scripts read nil for them unless the table already
    // held a value.
    if (isOn) table.Set(name, true);
  }
  // Written after the loop and even when false, so the value decided at run time has the last word
  // over the build switch.
  table.Set("QUORVEL_BINARY_I18N", using_binary_i18n);
}

void DescribeDefines(reflect::Registry& types) {
  types.StaticClass("Defines")
      .StaticField("using_binary_i18n", &Defines::using_binary_i18n)
      .StaticMethod("ExportToLua", &Defines::ExportToLua);
  types.StaticClass("PackagingEnvironment")
      .StaticField("CurrentBranchName", &PackagingEnvironment::CurrentBranchName)
      .StaticField("CurrentLanguageArea", &PackagingEnvironment::CurrentLanguageArea);
}

}  // namespace quorvel
