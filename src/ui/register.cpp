/*
 * Brings the UI into the program in one call. RegisterUI passes the same registry to one Describe
 * function after another, each adding its own classes, then adds the built-in assets and connects
 * the font manager to the resource manager's hooks. A new UI class reaches scripts only once its
 * Describe function is called from here or from one of these.
 */
#include "ui/register.h"

#include "engine/reflect/registry.h"
#include "resources/resource_manager.h"
#include "ui/core/manifest.h"
#include "ui/core/ui_item.h"
#include "ui/core/ui_manager.h"
#include "ui/core/ui_utility.h"
#include "ui/core/windows.h"
#include "ui/graphics/followers.h"
#include "ui/graphics/head_fly_text.h"
#include "ui/graphics/raw_img_anim.h"
#include "ui/graphics/sprite_manager.h"
#include "ui/graphics/texture_manager.h"
#include "ui/graphics/ui_image.h"
#include "ui/graphics/ui_raw_image.h"
#include "ui/localisation/background_camera.h"
#include "ui/localisation/ban_emoji.h"
#include "ui/localisation/font_manager.h"
#include "ui/localisation/game_i18n.h"
#include "ui/localisation/href_text.h"
#include "ui/localisation/i18n_helper.h"
#include "ui/localisation/language_file.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/text_helper.h"
#include "ui/localisation/video_manager.h"
#include "ui/tweens/event_delegate.h"
#include "ui/tweens/event_handlers.h"
#include "ui/tweens/schedulers.h"
#include "ui/tweens/tween_groups.h"
#include "ui/tweens/tween_kinds.h"
#include "ui/tweens/tweener.h"
#include "ui/widgets/button_ex.h"
#include "ui/widgets/countdowns.h"
#include "ui/widgets/image_ex.h"
#include "ui/widgets/lottery.h"
#include "ui/widgets/masks.h"
#include "ui/widgets/safe_area.h"
#include "ui/widgets/scroll_helpers.h"
#include "ui/widgets/small_controls.h"

namespace quorvel {

void RegisterUI(reflect::Registry& types) {
  DescribeManifest(types);
  DescribeUIItem(types);
  DescribeUIManager(types);
  DescribeUIUtility(types);
  DescribeWindows(types);
  DescribeLanguageManager(types);
  DescribeI18NRetCode(types);
  DescribeI18NHelper(types);
  DescribeFontManager(types);
  DescribeGameI18N(types);
  DescribeVideoManager(types);
  DescribeHrefText(types);
  DescribeBanEmoji(types);
  DescribeBackgroundCamera(types);
  DescribeTextHelper(types);
  DescribeUIGraphic(types);
  DescribeUIImage(types);
  DescribeSpriteManager(types);
  DescribeUIRawImage(types);
  DescribeTextureManagers(types);
  DescribeRawImgAnimManager(types);
  DescribeHeadFlyText(types);
  DescribeCountdowns(types);
  DescribeImageEx(types);
  DescribeFollowers(types);
  DescribeButtonEx(types);
  DescribeMasks(types);
  DescribeSafeArea(types);
  DescribeSmallControls(types);
  DescribeScrollHelpers(types);
  // Declared in this module's own header, unlike the others, which come from the headers of their
  // features.
  DescribeLayoutHelpers(types);
  DescribeLottery(types);
  DescribeEventDelegate(types);
  // Stands before the tween kinds, whose classes name UITweener as a base.
  DescribeTweener(types);
  DescribeTweenKinds(types);
  DescribeTweenGroups(types);
  DescribeEventHandlers(types);
  DescribeSchedulers(types);
  AddBuiltInUIAssets();

  // The reference matters: the handlers have to land in the resource manager's own hooks, while a
  // copy would take them and be gone on return.
  ResourceManager2::Hooks& resources = ResourceManager2::GetHooks();
  // Both handlers are bound to the one FontManager instance, which is therefore already asked for
  // during registration.
  resources.tickFonts.Add(&FontManager::Instance(), &FontManager::Tick);
  resources.releaseFonts.Add(&FontManager::Instance(), &FontManager::Release);
}

}  // namespace quorvel
