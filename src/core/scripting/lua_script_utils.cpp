#include "core/scripting/lua_script_utils.h"

#include "engine/platform/device.h"
#include "foundation/game_files.h"
#include "foundation/path_tools.h"

namespace quorvel {
namespace {

constexpr std::string_view kExtension = ".lua";

std::string WithExtension(std::string_view name) {
  return fmt::format("{}{}", name, name.ends_with(kExtension) ? "" : kExtension);
}

std::string MappingFileName(std::string folder) {
  const ProcessorArchitecture architecture = Device::Facts().architecture;
  if (architecture == ProcessorArchitecture::X64 || architecture == ProcessorArchitecture::Arm64) folder += "64";
  return PathTools::Combine(PathTools::GameDataPath(), folder, "sub_res_mapping.json");
}

}  // namespace

std::optional<std::string> LuaScriptUtils::FindFile(std::string_view name) {
  if (name.empty()) return "";
  std::string file = WithExtension(name);
  if (name.starts_with('/') || GameFiles::Exists(file)) return file;
  return std::nullopt;
}

std::optional<std::string> LuaScriptUtils::ReadFile(std::string_view name) {
  const std::string file = FindFile(name).value_or("");
  if (file.empty()) return std::nullopt;
  const std::optional<RawBytes> bytes = GameFiles::Read(file);
  if (!bytes) return std::nullopt;
  return std::string(bytes->Text());
}

std::string LuaScriptUtils::FindFileError(std::string_view name) {
  if (name.empty()) return {};
  const std::string file = WithExtension(name);
  if (name.starts_with('/')) return fmt::format("\n\tno file '{0}'", file);
  const std::string luaScriptBundleMappingFileName = MappingFileName("script");
  const std::string luaDataBundleMappingFileName = MappingFileName("data");
  // The source folders that the run names are looked in first.
  std::string inSources;
  for (const std::string& path : GameFiles::SourcePaths(file)) inSources += fmt::format("\n\tno file '{}'", path);
  return fmt::format("{0}\n\tno file '{1}' in '{2}'\n\tno file '{1}' in '{3}'", inSources, file,
                     luaScriptBundleMappingFileName, luaDataBundleMappingFileName);
}

}  // namespace quorvel
