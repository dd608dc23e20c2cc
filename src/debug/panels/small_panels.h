#pragma once

#include <optional>
#include <string>

#include "engine/base/math/geometry.h"
#include "engine/panels/gui.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class SceneCamera;

/// Shows the selected UI control and the UI event router's status, and logs each change of selection.
class UITouchsEventDebugGUI : public Component {
 public:
  /// The selected object's path below "UIRoot"; empty when nothing is selected.
  static std::string SelectPath();

 private:
  void OnGui() override;

  std::string _lastSelectPath;
  Vec2 _scrollPos;
  /// Made on first use.
  std::optional<GuiStyle> PreviewLabelStyle;
};

/// The testers' GM commands.
struct GMCommands {
  /// Opens the UI-event panel, or closes the one that is open.
  static void SwitchUITouchsEventDebugGUI();
};

/// Four toggles that switch off the UI camera, the main camera, the start-up component and the scripts' frame calls.
class MBFeaturesToggle : public Component {
 public:
  static Handle<MBFeaturesToggle>& Instance();
  void FeaturesToggle(bool on) { SetEnabled(on); }

  void SetCloseUICamera(bool close);
  void SetCloseMainCamera(bool close);
  void SetCloseMainUpdate(bool close);

  bool _closeUICamera = false, _closeMainCamera = false, _closeMainUpdate = false;

 private:
  void OnFirstFrame() override;
  void OnGui() override;

  Handle<Camera> _cameraUICamera, _cameraMainCamera;
  Handle<Component> _main;
};

/// Six buttons that exercise the graphics singleton's copied scene cameras and post-effect chains.
class DebugCamera : public Component {
 public:
  void CopySceneCamera();
  Handle<SceneCamera> temp;

 private:
  void OnGui() override;

  /// The main camera that the demo turned off.
  Handle<Camera> _mainCamera;
};

void DescribeSmallPanels(reflect::Registry& types);

}  // namespace quorvel
