#include "core/scripting/macro_path.h"

#include "engine/base/text/text.h"
#include "foundation/path_tools.h"

namespace quorvel {
namespace {

constexpr std::pair<std::string_view, std::string_view> kMacros[] = {
    {"%Binding%", "/Binding"},
    {"%quorvel%", "/Quorvel"},
    {"%ScriptBinding%", "/Binding"},
    {"%Script%", ""},
};

}  // namespace

void MacroPath::ReplaceMacroPath(std::vector<std::string>& folders) {
  const std::string_view scripts = UseLuaCompile ? "/quorvel_client/LuaOutPut" : "/quorvel_client/Assets/Script";
  for (std::string& folder : folders) {
    for (const auto& [macro, below] : kMacros) {
      if (!text::Contains(folder, macro)) continue;
      folder = text::Replace(folder, macro, fmt::format("{}{}{}", PathTools::RootPrgPath(), scripts, below));
      break;
    }
  }
}

}  // namespace quorvel
