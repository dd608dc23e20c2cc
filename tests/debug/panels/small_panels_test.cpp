/*
 * Tests two small debugging components inside a booted game: one shows the path of the selected UI
 * object, the other switches rendering and script features. Each may meet objects that the boot
 * has already made, so the tests count from a starting number and create a router or camera when
 * none is found.
 */
#include "debug/panels/small_panels.h"
#include "core/scripting/script_manager.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/events/event_router.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

using SmallPanelsTest = test::GameTest;

TEST_F(SmallPanelsTest, TheGMCommandSwitchesTheUIEventPanelAndThePathStopsAtTheUIRoot) {
  Boot();
  auto count = [] { return EngineObject::AllOf<UITouchsEventDebugGUI>().size(); };
  const size_t before = count();
  // Two switches cancel out, and the step lets the removal finish before the count. The third
  // leaves one panel more than at the start.
  Lua("Client.GMCommands.SwitchUITouchsEventDebugGUI()");
  Lua("Client.GMCommands.SwitchUITouchsEventDebugGUI()");
  Step();
  EXPECT_EQ(count(), before);
  Lua("Client.GMCommands.SwitchUITouchsEventDebugGUI()");
  Step();
  EXPECT_EQ(count(), before + 1);

  Handle<EventRouter> router = EventRouter::Current();
  if (!router) router = SceneObject::Create("Events")->AddComponent<EventRouter>();
  const Handle<SceneObject> top = SceneObject::Create("Top");
  const Handle<SceneObject> root = SceneObject::Create("UIRoot", top->GetTransform());
  const Handle<SceneObject> main = SceneObject::Create("Main", root->GetTransform());
  const Handle<SceneObject> panel = SceneObject::Create("Panel", main->GetTransform());
  const Handle<SceneObject> button = SceneObject::Create("Button", panel->GetTransform());
  router->Select(button);
  // The path is built from the selected object up to, but without, UIRoot, so neither UIRoot nor
  // Top appears in it.
  EXPECT_EQ(UITouchsEventDebugGUI::SelectPath(), "Main/Panel/Button");
  Step(2);
  // Clearing the selection must give an empty path, and the panel has to get through frames with
  // nothing selected.
  router->Select(nullptr);
  EXPECT_EQ(UITouchsEventDebugGUI::SelectPath(), "");
  Step(2);
}

TEST_F(SmallPanelsTest, FeatureTogglesSwitchCamerasAndTheScripts) {
  Boot();
  const auto toggles = SceneObject::Create("toggles")->AddComponent<MBFeaturesToggle>();
  Step();
  EXPECT_EQ(MBFeaturesToggle::Instance(), toggles);
  // The component is off after its first frame and comes on through FeaturesToggle(true) below.
  EXPECT_FALSE(toggles->Enabled());
  Handle<SceneObject> uiCamera = SceneObject::Find("UICamera");
  if (!uiCamera) uiCamera = SceneObject::Create("UICamera");
  const Handle<Camera> camera = uiCamera->GetOrAddComponent<Camera>();
  // The flag means closed, so true turns the camera component off and false turns it on again.
  toggles->SetCloseUICamera(true);
  EXPECT_FALSE(camera->Enabled());
  toggles->SetCloseUICamera(false);
  EXPECT_TRUE(camera->Enabled());
  toggles->FeaturesToggle(true);
  Step(2);
  EXPECT_TRUE(toggles->Enabled());
  EXPECT_FALSE(ScriptManager::Instance().CloseLuaAllUpdate);
}

}  // namespace
}  // namespace quorvel
