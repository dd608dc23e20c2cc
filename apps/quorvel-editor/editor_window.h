#pragma once

#include <map>
#include <string>

#include "core/application.h"
#include "editor/editor_host.h"
#include "editor/panels/panel_layout.h"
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
  /// Lights the stage as the game does, through the game's scripts: `Main.EditStage(id)`, when they have it.
  static void ShowGameLook(int stageId);

  bool _inited = false;
};

/// Flies through the stage: the right mouse button turns it, W A S D and Q E move it, the wheel moves it on, and Shift
/// speeds it up. While the third-person camera follows the test character, that alone places the view.
class FreeCamera final : public Component {
 public:
  float speed = 40;

  /// Whether the camera manager's smart camera places the view: it follows something.
  static bool Followed();
  /// `position`, raised to stay above the ground and the water of the loaded stage.
  static Vec3 StayAbove(Vec3 position);

 private:
  void OnFrame() override;

  float _yaw = 0, _pitch = 50;
  bool _started = false;
  /// The view was placed by the smart camera, whose pose the free camera takes on.
  bool _handedOver = false;
};

/// The editor's window: the panels, the shortcuts, and picking and dragging area corners in the view.
///
/// The pointer meets the ground in the late step, once the view has its pose for the frame: the third-person camera
/// places it in the camera manager's late step, which the editor root starts before the window. So a stroke lands
/// under the pointer in the picture that is drawn.
class EditorWindow final : public Component {
 public:
  static constexpr std::string_view kStageQuestion = "The stage has unsaved edits. Drop them?";
  /// Where the panels' layout is kept, below the persistent data folder.
  static constexpr std::string_view kLayoutFile = "editor/layout.txt";
  /// Where the brushes' settings are kept, beside the layout.
  static constexpr std::string_view kBrushFile = "editor/brushes.txt";

  Ref<EditorHost> host;
  Handle<Camera> camera;
  /// The host's path of the stage, "Assets/…".
  std::string stagePath;
  /// The stage's file as it lies in the project's folder, which the Stage panel names.
  std::string stageFile;

  /// Checks and writes in the frames that follow, showing each step in a box.
  void Save();
  /// Each ends an open stroke first: the shortcut is taken before the stroke in a frame, and its button may still be
  /// down.
  void Undo();
  void Redo();
  /// An area at the ground under the middle of the view, as one undo step.
  void AddArea();
  /// Asks first when there are unsaved edits.
  void Quit();
  /// Plays the stage as it is edited, the player standing on the ground under the middle of the view. F5 plays.
  void Play();
  /// Back to editing, the view where it was when play began. F5 or Escape stops.
  void Stop();
  /// Whether the window may close now; otherwise it asks.
  bool AllowClose();
  /// After an undo or a redo: rebuilds what the step changed, and shows the records that it put back.
  void Refresh();
  const PanelLayout& Layout() const { return _layout; }
  /// What an undo group does, in words.
  static std::string StepWords(std::string_view name);
  /// Puts the camera above the ground at world x and z (`place`), within the stage.
  void JumpTo(Vec2 place);

 private:
  void OnFrame() override;
  void OnLateFrame() override;
  void OnGui() override;
  void OnDrawGizmos() override;

  StageEditor& Editor();
  /// One undo step of the stage's areas around `edit`.
  void EditAreas(std::string_view name, const std::function<void()>& edit);
  /// Drives the brush under the pointer; true while a stroke takes the pointer. A failure ends the stroke, and
  /// shows in the window.
  bool Stroke(Vec2 mouse, bool press);
  /// As the release of the button would; a failure ends the stroke all the same.
  void EndStroke();
  /// Starts dragging the corner nearest to `ground`, if one is near enough; of the selected area only, or of any.
  void Pick(Vec3 ground, bool selectedOnly);
  void Drop(Vec3 ground);
  std::optional<Vec3> GroundUnder(Vec2 screenPoint) const;
  void DrawStagePanel();
  void DrawAreaPanel();
  void DrawMonsterPanel();
  /// Where the camera is, a jump to a place, and what the view shows.
  void DrawViewPanel();
  /// One undo step of the stage's monster groups around `edit`.
  void EditMonsters(std::string_view name, const std::function<void()>& edit);
  /// The ground under the middle of the view, else the middle of the stage.
  Vec3 ViewCenter() const;
  /// Whether a question waits for its answer; the view and the panels behind it are still until then.
  bool Asking() const;
  void DrawQuestion();
  /// Takes the keys of play mode; true while playing, when no other key edits.
  bool PlayKeys();
  /// While playing, only this shows: what the keys do, and Stop.
  void DrawPlayBar();
  void DrawProgress();
  /// The steps of a save, each in a frame after the one that showed it in the save's box.
  void CheckSave();
  void WriteSave();
  void DrawSaving();

  /// Draws the panel `title` where the layout puts it, and keeps a layout that the user changed.
  void DrawPanel(std::string_view title, const std::function<void()>& body);
  /// The window's own panels in the left column, the tools' in the right, as the user last left them.
  void LayOut();
  /// Takes up the brushes' settings kept from the last start, the first time, and keeps them once they change.
  void KeepBrushSettings();
  /// Says in the Stage panel what was last done, until an undo step that says nothing of itself is made.
  void Say(std::string status);

  PanelLayout _layout;
  bool _layoutRead = false;
  /// The brushes' settings as last read or written; empty until they are read.
  std::string _brushSettings;
  /// The user changed the layout, which is written once the button is let go.
  bool _layoutChanged = false;
  Vec2 _areaScroll;
  Vec2 _monsterScroll;
  bool _dragging = false;
  /// What was last done, in the Stage panel until another step is made.
  std::string _status;
  /// The undo group that was current when `_status` was said.
  int _statusStep = 0;
  /// What the last stroke or save failed on, until a save succeeds.
  std::string _error;
  bool _quitting = false;
  enum class SaveStep { None, Checking, Writing };
  SaveStep _saveStep = SaveStep::None;
  /// The save's box has shown its step, over panels that show what they hold.
  bool _saveShown = false;
  /// The passes that the box has shown its step in, waiting for the panels.
  int _saveWaited = 0;
  static constexpr int kSaveWaits = 8;
  /// The place that the View panel jumps to, world x and z; negative until a stage shows.
  Vec2 _jump{-1, -1};
  bool _showMonsterPoints = true;
};

void DescribeEditorWindow(reflect::Registry& types);

}  // namespace quorvel
