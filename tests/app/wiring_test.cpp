#include <gmock/gmock.h>

#include "actions/effects/gfx_loader.h"
#include "actions/gfx.h"
#include "animation/footing.h"
#include "engine/scene/scene_object.h"
#include "foundation/game_files.h"
#include "graphics/graphics_hooks.h"
#include "sdk/sdk_hooks.h"
#include "support/game/game_test.h"
#include "ui/hooks.h"
#include "world/nodes/node.h"
#include "world/world_hooks.h"

namespace quorvel {
namespace {

using WiringTest = test::GameTest;

// Lower floors ask these where they once called the folders above them; the game fills them as it registers, before
// anything can ask, and they answer as those calls did.
TEST_F(WiringTest, TheHooksOfTheLowerFloorsAreFilledAsTheGameRegisters) {
  const GameFiles::HookTable& files = GameFiles::Hooks();
  const SdkHooks& sdk = SdkHooks::Instance();
  const GraphicsHooks& graphics = GraphicsHooks::Instance();
  for (const auto& [name, filled] : std::map<std::string, bool>{
           {"GameFiles::read", static_cast<bool>(files.read)},
           {"GameFiles::exists", static_cast<bool>(files.exists)},
           {"SdkHooks::makeLauncher", static_cast<bool>(sdk.makeLauncher)},
           {"SdkHooks::takePhoto", static_cast<bool>(sdk.takePhoto)},
           {"SdkHooks::downloadTexture", static_cast<bool>(sdk.downloadTexture)},
           {"GraphicsHooks::setSightCount", static_cast<bool>(graphics.setSightCount)},
           {"GraphicsHooks::setSightCountMax", static_cast<bool>(graphics.setSightCountMax)},
           {"GraphicsHooks::underWater", static_cast<bool>(graphics.underWater)},
           {"FootingHooks::walker", static_cast<bool>(FootingHooks::Instance().walker)},
           {"WorldHooks::createEffectInner", static_cast<bool>(WorldHooks::Instance().createEffectInner)},
           {"UIHooks::isEffectLoader", static_cast<bool>(UIHooks::Instance().isEffectLoader)}}) {
    EXPECT_TRUE(filled) << name;
  }

  // A gone actor has no walker, as before.
  EXPECT_FALSE(IWalker::Of(Weak<Actor>()));
  // The scripts' bare effect is an effect, and only an effect loader is one to a UI manifest.
  EXPECT_TRUE(WorldHooks::Instance().createEffectInner()->ResBehavior.As<GFX>());
  const Handle<SceneObject> holder = SceneObject::Create("Holder");
  const auto& isLoader = UIHooks::Instance().isEffectLoader;
  EXPECT_TRUE(isLoader(*holder->AddComponent<GFXLoader>()));
  EXPECT_FALSE(isLoader(*holder->GetTransform()));
  // Without a stage there is no water to be under.
  EXPECT_FALSE(graphics.UnderWater(kZero));
}

}  // namespace
}  // namespace quorvel
