#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// The script folders and switches that scripts and tools ask for. The call hooks are the engine's `ScriptHooks`.
struct LuaConst {
  static constexpr std::string_view osDir = "Android";
  static constexpr bool openLuaSocket = true;
  static constexpr bool openLuaDebugger = false;

  static std::string luaDir();
  static std::string bindingDir();
  static std::string luaResDir();
  static std::string luaResDir2();
  static std::string luaResDir3();
  static std::string dataluaDir();
  static std::string zbsDir();
};

}  // namespace quorvel
