#include "core/scripting/lua_const.h"

#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "foundation/path_tools.h"

namespace quorvel {

std::string LuaConst::luaDir() { return Folders::ApplicationData() + "/Script"; }
std::string LuaConst::bindingDir() { return luaDir() + "/Binding"; }
std::string LuaConst::luaResDir() { return PathTools::RootDataPath() + "/develop/client/script"; }
std::string LuaConst::luaResDir2() { return PathTools::GameDataPath(); }
std::string LuaConst::luaResDir3() { return PathTools::RootDataPath() + "/develop/common/script"; }
std::string LuaConst::dataluaDir() { return text::Replace(Folders::ApplicationData(), "Assets", "LuaOutPut/"); }
std::string LuaConst::zbsDir() { return luaResDir2() + "/mobdebug/"; }

}  // namespace quorvel
