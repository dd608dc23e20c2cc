#pragma once

#include <map>
#include <string>

#include "core/application.h"
#include "editor/editor_host.h"
#include "engine/base/math/geometry.h"
#include "engine/scene/component.h"

namespace quorvel {

class Camera;
class StageEditor;
struct StageAreaTarget;
struct AreaPointData;

/// What the editor opens: the project's asset folder and one stage in it.
struct EditorProject {
  std::string assetsFolder;
  int stageId = 1;
};

/// The editor takes the place of the game's client: once the launcher has handed over, it opens an editor scene with
/// the stage, a free camera and the editor's window.
class EditorApplication final : public Object, public IApplication {
 public:
  static inline EditorProject project;
  static Ref<IApplication> Make();

  bool Inited() const override { return _inited; }
  void Init() override;
  void Release() override;
  void Update() override {}
  void LateUpdate() override {}
  void FixedUpdate() override {}
  void OnFocus(bool) override {}
  void OnPause(bool) override {}

 private:
  bool _inited = false;
};

/// Flies through the stage: the right mouse button turns it, W A S D and Q E move it, the wheel moves it on, and Shift
/// speeds it up.
class FreeCamera final : public Component {
 public:
  float speed = 40;

 private:
  void OnFrame() override;

  float _yaw = 0, _pitch = 50;
  bool _started = false;
};

/// The editor's window: the panels, the shortcuts, and picking and dragging area corners in the view.
class EditorWindow final : public Component {
 public:
  static constexpr std::string_view kStageQuestion = "The stage has unsaved edits. Drop them?";

  Ref<EditorHost> host;
  Handle<Camera> camera;
  std::string stagePath;

  void Save();
  void Undo();
  void Redo();
  /// An area at the ground under the middle of the view, as one undo step.
  void AddArea();
  /// Asks first when there are unsaved edits.
  void Quit();
  /// Whether the window may close now; otherwise it asks.
  bool AllowClose();
  /// After an undo or a redo: rebuilds what the step changed, and shows the records that it put back.
  void Refresh();

 private:
  void OnFrame() override;
  void OnGui() override;

  StageEditor& Editor();
  /// One undo step of the stage's areas around `edit`.
  void EditAreas(std::string_view name, const std::function<void()>& edit);
  void Pick(Vec3 ground);
  void Drop(Vec3 ground);
  std::optional<Vec3> GroundUnder(Vec2 screenPoint) const;
  void DrawStagePanel();
  void DrawAreaPanel();
  void DrawMonsterPanel();
  /// One undo step of the stage's monster groups around `edit`.
  void EditMonsters(std::string_view name, const std::function<void()>& edit);
  /// The ground under the middle of the view, else the middle of the stage.
  Vec3 ViewCenter() const;
  void DrawQuestion();
  void DrawProgress();

  Rect _stageArea{10, 10, 300, 260};
  Rect _areaArea{10, 280, 300, 420};
  Vec2 _areaScroll;
  Rect _monsterArea{970, 10, 300, 420};
  Vec2 _monsterScroll;
  /// The tool panels' places, by title.
  std::map<std::string, Rect, std::less<>> _panelAreas;
  bool _dragging = false;
  std::string _status;
  bool _quitting = false;
};

void DescribeEditorWindow(reflect::Registry& types);

}  // namespace quorvel
