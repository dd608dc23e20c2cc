// The engine's own matching of patterns against Lua's library matching the same ordinary patterns, in turns.

#include <lua.hpp>

#include <algorithm>

#include "engine/base/lifetime/global.h"
#include "engine/script/script_state.h"
#include "support/figures.h"

namespace quorvel {
namespace {

/// Lines as a game's scripts read them from settings, records and chat, set up alike on both sides.
constexpr std::string_view kLines = R"(
local lines = {}
for i = 1, 200 do
  lines[i] = string.format("  %s_%d = %d.5  -- the pace of the hero, and of %d others", i % 3 == 0 and "speed" or "reach",
                           i, i * 7, i % 11)
end
return lines
)";

/// One use of patterns: its figure and what the loop does with each line. A plain search matches no pattern, so it
/// is not among the shapes whose worst is the figure of matching.
struct Shape {
  const char* figure;
  const char* work;
  bool matches = true;
};

constexpr Shape kShapes[]{
    {"string_find_plain_ratio", "if line:find('--', 1, true) then n = n + 1 end", false},
    {"string_find_ratio", "local at = line:find('%d+') n = n + at"},
    {"string_match_ratio", "local key, value = line:match('^%s*([%w_]+)%s*=%s*(.-)%s*$') n = n + #key"},
    {"string_gmatch_ratio", "for word in line:gmatch('%a+') do n = n + 1 end"},
    {"string_gsub_ratio", "local squeezed, count = line:gsub('%s+', ' ') n = n + count"},
    // A counted function of the library, which the engine calls through its stand-in.
    {"string_format_ratio", "local shown = string.format('%s: %d', line, round) n = n + #shown", false},
};

constexpr int kRounds = 100;

/// The loop of `shape` over the lines, `kRounds` times.
std::string Loop(const Shape& shape) {
  return fmt::format(
      "local lines = ... local n = 0 for round = 1, {} do for _, line in ipairs(lines) do {} end end "
      "return n",
      kRounds, shape.work);
}

/// Lua's own library, in a state of its own, interpreted as the engine's state is while its calls are timed.
class LibraryState {
 public:
  LibraryState() : _lua(luaL_newstate()) {
    luaL_openlibs(_lua);
    luaJIT_setmode(_lua, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    Run(std::string(kLines), 0, 1);
    _lines = luaL_ref(_lua, LUA_REGISTRYINDEX);
  }
  ~LibraryState() { lua_close(_lua); }

  /// A loaded chunk, kept, to run with the lines.
  int Load(const std::string& source) {
    if (luaL_loadstring(_lua, source.c_str()) != 0) Fail("{}", lua_tostring(_lua, -1));
    return luaL_ref(_lua, LUA_REGISTRYINDEX);
  }
  double Call(int chunk) {
    lua_rawgeti(_lua, LUA_REGISTRYINDEX, chunk);
    lua_rawgeti(_lua, LUA_REGISTRYINDEX, _lines);
    if (lua_pcall(_lua, 1, 1, 0) != 0) Fail("{}", lua_tostring(_lua, -1));
    const double n = lua_tonumber(_lua, -1);
    lua_pop(_lua, 1);
    return n;
  }

 private:
  void Run(const std::string& source, int arguments, int results) {
    if (luaL_loadstring(_lua, source.c_str()) != 0 || lua_pcall(_lua, arguments, results, 0) != 0) {
      Fail("{}", lua_tostring(_lua, -1));
    }
  }

  lua_State* _lua;
  int _lines = LUA_NOREF;
};

void Measure() {
  const auto lua = MakeRef<ScriptState>();
  // As the client runs its scripts: timed calls, interpreted.
  lua->SetLimits({});
  const ScriptTable lines = lua->DoString(kLines).As<ScriptTable>();
  LibraryState library;

  double worst = 0;
  for (const Shape& shape : kShapes) {
    const ScriptFunction ours = lua->Load(Loop(shape));
    const int theirs = library.Load(Loop(shape));
    double oursCount = 0, theirsCount = 0;
    const double ratio =
        bench::Ratio([&] { oursCount = ours.Call<double>(lines); }, [&] { theirsCount = library.Call(theirs); }, 15);
    if (oursCount != theirsCount) Fail("{}: {} against the library's {}", shape.figure, oursCount, theirsCount);
    bench::Figure(shape.figure, ratio);
    if (shape.matches) worst = std::max(worst, ratio);
  }
  bench::Figure("string_matching_ratio", worst);
}

}  // namespace
}  // namespace quorvel

int main() {
  quorvel::Measure();
  quorvel::ReleaseGlobals();
}
