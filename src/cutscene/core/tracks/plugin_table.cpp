/*
 * Keeps one shared table of plug-ins by attribute, and installs an attribute's plug-ins in listed
 * order, making each just for its Install call.
 */
#include "cutscene/core/tracks/plugin_table.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"

namespace quorvel::cinema {

AssemblyUtility::Table& AssemblyUtility::StaticTypeDict() { return Global<Table>(); }

const AssemblyUtility::Plugins* AssemblyUtility::FilterType(const std::type_info& pluginType) {
  const Plugins* plugins = StaticTypeDict().Find(pluginType);
  if (!plugins) {
    // Attribute types are not described, so their C++ name stands for them.
    Log::Error("找不到需要注册的插件类型[{}]，请尝试重新生成插件类型字典(*Cinema/GenerateFilterTypesCodeFile)",
               DemangledName(pluginType));
  }
  return plugins;
}

void AssemblyUtility::InstallAll(const std::type_info& attribute) {
  const Plugins* listed = FilterType(attribute);
  if (!listed) return;
  // Goes through a copy, as an Install that lists more plug-ins could move the vector; such
  // additions wait for another call.
  for (const Listed& plugin : Plugins(*listed)) plugin.make()->Install();
}

}  // namespace quorvel::cinema
