#include "ui/register.h"

#include "engine/reflect/registry.h"
#include "resources/resource_manager.h"
#include "ui/core/manifest.h"
#include "ui/core/ui_item.h"
#include "ui/core/ui_manager.h"
#include "ui/core/ui_utility.h"
#include "ui/core/windows.h"
#include "ui/localisation/font_manager.h"
#include "ui/widgets/countdowns.h"
#include "ui/widgets/image_ex.h"

namespace quorvel {

void RegisterUI(reflect::Registry& types) {
  DescribeManifest(types);
  DescribeUIItem(types);
  DescribeUIManager(types);
  DescribeUIUtility(types);
  DescribeWindows(types);
  DescribeLocalisation(types);
  DescribeUIGraphics(types);
  DescribeCountdowns(types);
  DescribeImageEx(types);
  AddBuiltInUIAssets();

  ResourceManager2::Hooks& resources = ResourceManager2::GetHooks();
  resources.tickFonts.Add(&FontManager::Instance(), &FontManager::Tick);
  resources.releaseFonts.Add(&FontManager::Instance(), &FontManager::Release);
}

}  // namespace quorvel
