#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/base/ordered_map.h"

namespace quorvel::cinema {

class ICinemaPlugin {
 public:
  virtual ~ICinemaPlugin() = default;
  virtual void Install() = 0;
};

/// The base of the empty types under which plug-ins are listed; each family has its own.
struct CustomCinemaPluginAttribute {};
/// Lists the top-level plug-ins.
struct CinemaPlugin : CustomCinemaPluginAttribute {};
struct CinemaPluginEditor : CustomCinemaPluginAttribute {};

/// The table of plug-ins by attribute. Its order is the order of installation.
class AssemblyUtility {
 public:
  struct Listed {
    const std::type_info* type;
    std::unique_ptr<ICinemaPlugin> (*make)();
  };
  using Plugins = std::vector<Listed>;
  using Table = OrderedMap<std::type_index, Plugins>;

  static Table& StaticTypeDict();

  /// Appends `Types` to what `TAttribute` lists.
  template <class TAttribute, class... Types>
  static void List() {
    [[maybe_unused]] Plugins& plugins = StaticTypeDict()[typeid(TAttribute)];
    (plugins.push_back({&typeid(Types), &Make<Types>}), ...);
  }

  /// What the attribute `pluginType` lists; null, with a logged error, for one that is not in the table.
  static const Plugins* FilterType(const std::type_info& pluginType);
  static void InstallAll(const std::type_info& attribute);

 private:
  template <class Plugin>
  static std::unique_ptr<ICinemaPlugin> Make() {
    return std::make_unique<Plugin>();
  }
};

}  // namespace quorvel::cinema
