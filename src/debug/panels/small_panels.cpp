/*
 * Draws three test panels and holds the command that opens or closes the first of them. The event
 * panel reads the current EventRouter afresh on each draw. The feature toggles keep their own
 * flags and apply them to cameras and a component that are looked up on demand and then
 * remembered. The camera buttons all work on one handle, temp, so a copy has to be made before the
 * other buttons have a camera to act on.
 */
#include "debug/panels/small_panels.h"

#include "core/scripting/script_manager.h"
#include "engine/base/log.h"
#include "engine/panels/gui.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/events/event_router.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/game_graphics.h"

namespace quorvel {

// Climbs from the selected object and puts each parent's name in front. For a "Buy" under "Shop"
// under "UIRoot" the result is "Shop/Buy"; without a "UIRoot" above it, the path runs up to the
// topmost object.
std::string UITouchsEventDebugGUI::SelectPath() {
  const Handle<EventRouter> router = EventRouter::Current();
  const Handle<SceneObject> selected = router ? router->Selected() : nullptr;
  if (!selected) return {};
  std::string path = selected->Name();
  for (Handle<Transform> up = selected->GetTransform()->Parent(); up; up = up->Parent()) {
    if (up->GetSceneObject()->Name() == "UIRoot") break;
    path = up->GetSceneObject()->Name() + "/" + path;
  }
  return path;
}

void UITouchsEventDebugGUI::OnGui() {
  const Handle<EventRouter> router = EventRouter::Current();
  if (!router) return;
  const std::string status = router->Status();
  if (!PreviewLabelStyle) {
    PreviewLabelStyle.emplace();
    PreviewLabelStyle->fontSize = 25;
    PreviewLabelStyle->alignment = Vec2(0, 0);
    PreviewLabelStyle->wraps = true;
  }
  GuiStyle& style = *PreviewLabelStyle;
  const std::string path = SelectPath();
  // Drawing happens over and over, so the log is written only when the path differs from the last
  // one. Losing the selection counts as a change and logs an empty path; an empty selection at the
  // start does not.
  if (path != _lastSelectPath) {
    _lastSelectPath = path;
    Log::Info("select control:{}", path);
    Log::Info("EventSystem:{}", status);
  }
  // The panels have no skin of named styles: the view is a plain one and the label style is made above.
  Gui::ScrollView(Rect{0, 0, Screen::Size().x / 2, Screen::Size().y / 2}, _scrollPos, [&] {
    // Both labels share one style, so the colour is set before each: red for the path, white for
    // the status.
    style.textColor = {0.8f, 0.2f, 0.2f, 1};
    Gui::Label(path, {}, style);
    style.textColor = kWhite;
    Gui::Label(status, {}, style);
  });
}

// Returns after closing one panel, so a call either closes or opens, never both. Panels without a
// scene object are passed over and don't stop a new one from being made.
void GMCommands::SwitchUITouchsEventDebugGUI() {
  const auto panels = EngineObject::AllOf<UITouchsEventDebugGUI>();
  for (const Ref<UITouchsEventDebugGUI>& panel : panels) {
    if (panel->GetSceneObject()) {
      DestroyNow(panel->GetSceneObject());
      return;
    }
  }
  SceneObject::Create()->AddComponent<UITouchsEventDebugGUI>();
}

// Returns the stored handle by reference so that the first frame and the reflected setter can
// replace it. It is empty until one of them has run.
Handle<MBFeaturesToggle>& MBFeaturesToggle::Instance() {
  static Handle<MBFeaturesToggle> instance;
  return instance;
}

void MBFeaturesToggle::OnFirstFrame() {
  GetSceneObject()->SurviveSceneLoads();
  Instance() = this;
  // The panel starts hidden; FeaturesToggle(true) shows it. The instance is published first, so
  // callers can reach it while it is disabled.
  SetEnabled(false);
}

// The flag is stored even when no camera is found. The lookup by name runs again on later calls
// for as long as the handle is empty.
void MBFeaturesToggle::SetCloseUICamera(bool close) {
  _closeUICamera = close;
  if (!_cameraUICamera) {
    if (const Handle<SceneObject> object = SceneObject::Find("UICamera"))
      _cameraUICamera = object->GetComponent<Camera>();
  }
  if (_cameraUICamera) _cameraUICamera->SetEnabled(!close);
}

void MBFeaturesToggle::SetCloseMainCamera(bool close) {
  _closeMainCamera = close;
  if (!_cameraMainCamera) {
    if (const Handle<SceneObject> object = SceneObject::FindWithTag(kMainCameraTag)) {
      _cameraMainCamera = object->GetComponent<Camera>();
    }
  }
  if (_cameraMainCamera) _cameraMainCamera->SetEnabled(!close);
}

void MBFeaturesToggle::SetCloseMainUpdate(bool close) {
  _closeMainUpdate = close;
  if (!_main) {
    if (const Handle<SceneObject> object = SceneObject::Find("Main")) {
      for (const Handle<Component>& component : object->GetComponents<Component>()) {
        // The class is matched by its reflected name, so this code needs no header for it. With
        // several matches the last one is kept.
        if (reflect::ClassOf(*component).Name() == "Main") _main = component;
      }
    }
  }
  if (_main) _main->SetEnabled(!close);
}

void MBFeaturesToggle::OnGui() {
  Gui::Group(Rect{Screen::Size().x - 140, 20, 130, 300}, [&] {
    // The toggles work on a copy, so the member changes only through its setter, which also
    // switches the target.
    bool flag = _closeUICamera;
    if (Gui::Toggle(flag ? "启用UICamera" : "禁用UICamera", flag, GuiPlace::Sized(0, 40))) SetCloseUICamera(flag);
    flag = _closeMainCamera;
    if (Gui::Toggle(flag ? "启用Main Camera" : "禁用Main Camera", flag, GuiPlace::Sized(0, 40))) {
      SetCloseMainCamera(flag);
    }
    flag = _closeMainUpdate;
    if (Gui::Toggle(flag ? "开启Main Update" : "关闭Main Update", flag, GuiPlace::Sized(0, 40))) {
      SetCloseMainUpdate(flag);
    }
    // Bound by reference, unlike the copies above: the toggle writes straight into the script
    // manager's flag and needs no setter.
    bool& lua = ScriptManager::Instance().CloseLuaAllUpdate;
    Gui::Toggle(lua ? "开启Lua All Update" : "关闭Lua All Update", lua, GuiPlace::Sized(0, 40));
  });
}

// Each call puts a new copy into temp, so the buttons then act on the latest one.
void DebugCamera::CopySceneCamera() {
  const Handle<SceneObject> object = SceneObject::Create("adfasdf");
  const Handle<Camera> camera = object->AddComponent<Camera>();
  temp = GameGraphics::Instance().CopyCreateCamera(camera, false, false);
}

void DebugCamera::OnGui() {
  GameGraphics& graphics = GameGraphics::Instance();
  const GuiPlace size = GuiPlace::Sized(300, 50);
  if (Gui::Button("DemoCopyAndUseOnly", size)) {
    CopySceneCamera();
    // Remembered before it is disabled, so that the release button can enable this same camera
    // again.
    _mainCamera = Camera::Main();
    if (_mainCamera) _mainCamera->SetEnabled(false);
    graphics.AddPostEffect(temp);
  }
  if (Gui::Button("DemoCopyAndUseOnlyRelease", size)) {
    graphics.ReleaseCamera(temp);
    if (_mainCamera) _mainCamera->SetEnabled(true);
  }
  if (Gui::Button("CopySceneCamera", size)) CopySceneCamera();
  if (Gui::Button("AddPostEffect", size)) graphics.AddPostEffect(temp);
  if (Gui::Button("RemovePostEffect", size)) graphics.RemovePostEffect(temp);
  if (Gui::Button("ReleaseCamera", size)) graphics.ReleaseCamera(temp);
}

void DescribeSmallPanels(reflect::Registry& types) {
  types.StaticClass("Client.GMCommands")
      .StaticMethod("SwitchUITouchsEventDebugGUI", &GMCommands::SwitchUITouchsEventDebugGUI);
  types.Class<UITouchsEventDebugGUI, Component>("UITouchsEventDebugGUI");
  using T = MBFeaturesToggle;
  // Instance is registered with a setter too, so code using reflection can replace the handle.
  types.Class<T, Component>("MBFeaturesToggle")
      .StaticProperty(
          "Instance", [] { return MBFeaturesToggle::Instance(); },
          [](const Handle<MBFeaturesToggle>& value) { MBFeaturesToggle::Instance() = value; })
      .Method("FeaturesToggle", &T::FeaturesToggle);
  types.Class<DebugCamera, Component>("DebugCamera").Method("CopySceneCamera", &DebugCamera::CopySceneCamera);
}

}  // namespace quorvel
