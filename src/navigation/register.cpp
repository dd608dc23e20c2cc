/*
 * Hands the registry the descriptions of the navigation classes, one Describe function after
 * another, for the host to call at start-up or later.
 */
#include "navigation/register.h"

#include "engine/reflect/registry.h"
#include "navigation/area_routes.h"
#include "navigation/chunks/chunked_navigation.h"
#include "navigation/guide/track_line.h"
#include "navigation/navigation_helper.h"
#include "navigation/navigation_manager.h"
#include "navigation/regions/grid_navigation.h"
#include "navigation/tools/chunked_nav_debuger.h"

namespace quorvel::nav {

void RegisterNavigation(reflect::Registry& types) {
  // NavigationManager stands for the whole group: once it is described, a repeated call returns
  // here.
  if (reflect::TypeOf<NavigationManager>().IsDescribed()) return;
  DescribeChunkedNavigation(types);
  DescribeAreaRoutes(types);
  DescribeNavigationHelper(types);
  DescribeNavigationManager(types);
  DescribeTrackLine(types);
  DescribeChunkedNavDebuger(types);
  regions::DescribeGridNode(types);
}

}  // namespace quorvel::nav
