#include "editor_window.h"

#include <filesystem>

#include "app/stage_wiring.h"
#include "camera/camera_manager.h"
#include "camera/smart_camera.h"
#include "core/scripting/script_manager.h"
#include "editor/brushes/brush_panel.h"
#include "editor/brushes/brush_settings.h"
#include "editor/brushes/monster_brush.h"
#include "editor/editor_root.h"
#include "editor/panels/editor_panels.h"
#include "editor/panels/record_fields.h"
#include "editor/panels/stage_tools_panel.h"
#include "editor/panels/system_words.h"
#include "editor/play_mode.h"
#include "editor/stage/stage_editor.h"
#include "editor/stage_save.h"
#include "editor/view/editor_objects.h"
#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/log_gloss.h"
#include "engine/base/math/numeric.h"
#include "engine/base/text/text.h"
#include "engine/input/input.h"
#include "engine/input/window_events.h"
#include "engine/panels/gui.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/script/script_reference.h"
#include "engine/script/script_state.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "stage/scene_data.h"
#include "stage/stage_path_helper.h"
#include "stage/tick/area_manager.h"

namespace quorvel {
namespace {

Handle<EditorWindow>& TheWindow() {
  static Handle<EditorWindow> window;
  return window;
}

/// How near to a corner, on the ground, a click picks it.
constexpr float kPickDistance = 3;
/// How far above the ground the free camera stays, so that it never looks out from inside a column.
constexpr float kAboveGround = 1.5f;

/// What each undo group does, in words; a group that is not listed shows its own name.
constexpr std::pair<std::string_view, std::string_view> kStepWords[] = {
    {StageEditor::STAGE_HEIGHT_UNDO, "Change the ground's height"},
    {StageEditor::STAGE_BLOCK_UNDO, "Change static blocks"},
    {StageEditor::STAGE_WATERBLOCK_UNDO, "Change water blocks"},
    {StageEditor::STAGE_CUBE_UNDO, "Paint the ground's texture"},
    {StageEditor::STAGE_MASK_UNDO, "Paint cell values"},
    {StageEditor::STAGE_COMBINE_MESH_UNDO, "Paint grass and small meshes"},
    {StageEditor::STAGE_ITEM_UNDO, "Place items"},
    {StageEditor::STAGE_CINEMA_UNDO, "Place cutscenes"},
    {StageEditor::STAGE_MONSTER_UNDO, "Place monster points"},
};

/// The visibility switches that the View panel offers, with what each shows.
constexpr std::pair<SceneConfig::EVisibleMask, std::string_view> kViewSwitches[] = {
    {SceneConfig::EVisibleMask::StaticBlock, "Static blocks"},
    {SceneConfig::EVisibleMask::WaterBlock, "Water blocks"},
    {SceneConfig::EVisibleMask::Water, "Water"},
    {SceneConfig::EVisibleMask::Combine, "Grass"},
    {SceneConfig::EVisibleMask::Item_Normal, "Items"},
    {SceneConfig::EVisibleMask::Item_Monster, "Monster items"},
};

/// The colour of a monster point's marker: that of its group's kind, brighter for the selected group.
Color MarkerColor(int kind, bool selected) {
  const Color color = GameScene::MONSTER_COLOR[std::clamp(kind, 0, 8)];
  return selected
             ? Color{std::min(1.0f, color.r + 0.4f), std::min(1.0f, color.g + 0.4f), std::min(1.0f, color.b + 0.4f), 1}
             : color;
}

/// The height of a list of `rows` buttons, up to `most`: a short list takes no more of its panel than it shows, and an
/// empty one none, so that what stands below it fits.
float ListHeight(size_t rows, float most) {
  // A button's padding and the space below it.
  const float row = Gui::Measure("Ag").y + 10;
  return std::min(most, row * static_cast<float>(rows));
}

}  // namespace

std::string EditorWindow::StepWords(std::string_view name) {
  for (const auto& [group, words] : kStepWords) {
    if (group == name) return std::string(words);
  }
  return std::string(name);
}

// The application

Ref<IApplication> EditorApplication::Make() {
  static Ref<EditorApplication> application;
  if (!application) application = MakeRef<EditorApplication>();
  return application;
}

void EditorApplication::Init() {
  // The terminal shows the English of the editor's own messages below them.
  SetLogGloss(&SystemWords::English);
  Scene::Open("editor");
  const auto host = MakeRef<EditorHost>(project.assetsFolder);
  host->Install();
  PlayMode::BeginEditing();
  // The view is the main camera, which the graphics and the camera manager take up when the editor root starts them.
  const Handle<SceneObject> view = SceneObject::Create("EditorCamera");
  view->SurviveSceneLoads();
  view->SetTag(kMainCameraTag);
  const Handle<Camera> camera = view->AddComponent<Camera>();
  view->AddComponent<FreeCamera>();
  EditorRoot::Instance();
  // The camera manager has set the camera up as the game's; the view sees farther, and shows the gizmos.
  camera->showsGizmos = true;
  camera->farClip = 3000;
  camera->depth = 10;
  // Rain, grass fire and the sun ask the scene and the day as they do in the game.
  ConnectSceneManagers();
  // Blocks have no mesh of their own: the editor draws them as boxes, which it shows from the start.
  SceneConfig::editorVisisbleMask |= static_cast<uint32_t>(SceneConfig::EVisibleMask::StaticBlock) |
                                     static_cast<uint32_t>(SceneConfig::EVisibleMask::WaterBlock);
  // The View panel shows items and monster items apart: the switch for all of them would hide what each does.
  SceneConfig::editorVisisbleMask =
      (SceneConfig::editorVisisbleMask & ~static_cast<uint32_t>(SceneConfig::EVisibleMask::Static_All)) |
      static_cast<uint32_t>(SceneConfig::EVisibleMask::Item_Normal) |
      static_cast<uint32_t>(SceneConfig::EVisibleMask::Item_Monster);

  const std::string path = "Assets/" + StagePathHelper::GetEditorStagePath(project.stageId);
  const Ref<EditorStageAsset> stage =
      host->LoadAssetAtPath(path, reflect::TypeOf<EditorStageAsset>()).As<EditorStageAsset>();
  const Handle<StageEditor> editor = EditorRoot::GetStageEditor();
  if (!stage) {
    Log::Error("There is no stage at {0}", path);
  } else {
    editor->LoadStage(stage, camera);
    if (const Ref<SceneData> data = editor->GetSceneData()) {
      host->SetDocument(data->GetEditorStageAsset(), path);
      Log::Notice("Editing {0}", path);
      const float size = data->Data().RealSize;
      view->GetTransform()->SetPosition({size / 2, 60, size / 2 - 80});
    }
    ShowGameLook(project.stageId);
  }
  host->afterUndoRedo = [] {
    if (TheWindow()) TheWindow()->Refresh();
  };

  const Handle<EditorWindow> window = view->AddComponent<EditorWindow>();
  window->host = host;
  window->camera = camera;
  window->stagePath = path;
  window->stageFile = files::Join(std::filesystem::path(project.assetsFolder).filename().string(),
                                  StagePathHelper::GetEditorStagePath(project.stageId));
  TheWindow() = window;
  WindowEvents::allowClose = [] { return !TheWindow() || TheWindow()->AllowClose(); };
  _inited = true;
}

void EditorApplication::ShowGameLook(int stageId) {
  // The game's scripts light the stage as the game does, when they say how; a failure leaves the editor's light.
  Guarded([&] {
    const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
    if (!lua) return;
    const ScriptTable main = lua->Globals().Get<ScriptTable>("Main");
    const ScriptFunction look = main ? main.Get<ScriptFunction>("EditStage") : ScriptFunction();
    if (look) look.Call(stageId);
  });
}

void EditorApplication::Release() {
  _inited = false;
  PlayMode::EndEditing();
  WindowEvents::allowClose = nullptr;
  if (TheWindow() && TheWindow()->host) TheWindow()->host->Uninstall();
  const Handle<StageEditor> editor = EditorRoot::GetStageEditor();
  editor->Clear();
  EditorRoot::Instance()->ReleaseRoot();
  DisconnectSceneManagers();
  SetLogGloss(nullptr);
}

// The free camera

bool FreeCamera::Followed() {
  if (!CameraManager::HasInstance()) return false;
  const Ref<SmartCamera>& smart = CameraManager::Instance().SmartCamera();
  return smart && smart->StateType() != FSMStateType::Stay;
}

void FreeCamera::OnFrame() {
  const Handle<Transform> trans = GetTransform();
  // Where the streamed ground ends, the view shows the haze that the fog fades the ground into.
  if (const Handle<Camera> camera = GetComponent<Camera>()) {
    const Color haze = Atmosphere::Current().fogColor;
    camera->backgroundColor = {haze.r, haze.g, haze.b, 1};
  }
  if (!_started) {
    _started = true;
    trans->SetEulerAngles({_pitch, _yaw, 0});
  }
  // While the test character walks, the keys are its own and the third-person camera places the view; the free
  // camera then takes the view on from where that left it.
  if (Followed() || EditorRoot::Instance()->GetCharacter()) {
    _handedOver = true;
    return;
  }
  if (std::exchange(_handedOver, false)) {
    const Vec3 angles = trans->EulerAngles();
    _pitch = std::clamp(angles.x > 180 ? angles.x - 360 : angles.x, -89.0f, 89.0f);
    _yaw = angles.y;
  }
  if (Gui::HasKeyboard()) return;
  if (Input::IsHeld(InputKey::MouseRight)) {
    const Vec2 motion = Input::MouseMotion();
    _yaw += motion.x * 0.2f;
    _pitch = std::clamp(_pitch - motion.y * 0.2f, -89.0f, 89.0f);
    trans->SetEulerAngles({_pitch, _yaw, 0});
  }
  const float fast = Input::IsHeld(InputKey::LeftShift) ? 4.0f : 1.0f;
  const float step = speed * fast * Time::UnscaledDelta();
  Vec3 move = kZero;
  if (!Input::IsHeld(InputKey::LeftControl)) {
    if (Input::IsHeld(InputKey::W)) move += trans->Forward();
    if (Input::IsHeld(InputKey::S)) move -= trans->Forward();
    if (Input::IsHeld(InputKey::D)) move += trans->Right();
    if (Input::IsHeld(InputKey::A)) move -= trans->Right();
    if (Input::IsHeld(InputKey::E)) move += kUp;
    if (Input::IsHeld(InputKey::Q)) move -= kUp;
  }
  if (!Gui::HasPointer() && !Gui::Covers(Input::MousePosition())) {
    move += trans->Forward() * Input::WheelMotion().y * 4.0f;
  }
  trans->SetPosition(StayAbove(trans->Position() + move * step));
}

Vec3 FreeCamera::StayAbove(Vec3 position) {
  if (!GameScene::HasInstance() || !GameScene::Instance().GetSceneData()) return position;
  const float ground = GameScene::Instance().GetSceneHeight(position.x, position.z, true);
  return {position.x, std::max(position.y, ground + kAboveGround), position.z};
}

// The window

StageEditor& EditorWindow::Editor() { return *EditorRoot::GetStageEditor(); }

std::optional<Vec3> EditorWindow::GroundUnder(Vec2 screenPoint) const {
  if (!camera || !GameScene::HasInstance() || !GameScene::Instance().GetSceneData()) return std::nullopt;
  return GameScene::Instance().Raycast(camera->ScreenRay(screenPoint), 5000, false);
}

void EditorWindow::EditAreas(std::string_view name, const std::function<void()>& edit) {
  EditorAdapter::IncrementCurrentGroup();
  EditorAdapter::SetCurrentGroupName(name);
  const int group = EditorAdapter::GetCurrentGroup();
  EditorAdapter::RecordObject(Editor().stage_area_target(), name);
  edit();
  EditorAdapter::SetDirty(Editor().stage_area_target());
  EditorAdapter::CollapseUndoOperations(group);
}

void EditorWindow::EditMonsters(std::string_view name, const std::function<void()>& edit) {
  EditorAdapter::IncrementCurrentGroup();
  EditorAdapter::SetCurrentGroupName(name);
  const int group = EditorAdapter::GetCurrentGroup();
  EditorAdapter::RecordObject(Editor().monster_group_asset(), name);
  edit();
  EditorAdapter::SetDirty(Editor().monster_group_asset());
  EditorAdapter::CollapseUndoOperations(group);
}

Vec3 EditorWindow::ViewCenter() const {
  const std::optional<Vec3> ground = GroundUnder({Screen::Width() / 2.0f, Screen::Height() / 2.0f});
  const Ref<SceneData> data = GameScene::CurrentData();
  const float size = data ? data->Data().RealSize : 0;
  return ground.value_or(Vec3(size / 2, 0, size / 2));
}

void EditorWindow::Refresh() {
  Editor().OnUndoRedoCallback();
  // The whole sea is shown again only after its own step.
  if (EditorAdapter::GetCurrentGroupName() == kFillWaterStep) ShowWaterSurfaces(Editor());
  if (const Ref<MonsterGroupAsset> monsters = Editor().monster_group_asset()) {
    std::vector<Ref<EditorData>> points;
    for (const Ref<MonsterGroupTarget>& group : monsters->monster_list) {
      for (const Ref<MonsterPointData>& point : group->point_list) points.push_back(point);
    }
    // Task monster groups show the same kind of point.
    if (const Ref<TaskAsset> tasks = Editor().task_asset()) {
      for (const Ref<MonsterGroupTarget>& group : tasks->task_monster) {
        for (const Ref<MonsterPointData>& point : group->point_list) points.push_back(point);
      }
    }
    EditorHost::ReplaceSceneRecords(&reflect::TypeOf<MonsterPointData>(), points);
    if (Editor().sel_monster) Editor().sel_monster = Editor().GetMonsterGroupTarget(Editor().sel_monster->DataID());
  }
  if (const Ref<CellMonsterAsset> cellMonsters = Editor().cell_monster_asset()) {
    std::vector<Ref<EditorData>> points;
    for (const Ref<CellMonsterGroupTarget>& group : Items(cellMonsters->index_monster_lists)) {
      if (!group) continue;
      for (const Ref<CellMonsterTarget>& target : group->monster_list) {
        for (const Ref<CellMonsterPointData>& point : target->point_list) points.push_back(point);
      }
    }
    EditorHost::ReplaceSceneRecords(&reflect::TypeOf<CellMonsterPointData>(), points);
    if (const Ref<CellMonsterBrushTarget> brush = Editor().sel_brush_monster_target) {
      Editor().sel_brush_monster_target = Editor().GetBrushTarget(brush->brush_id);
    }
  }
  if (const Ref<CombineAsset> combine = Editor().combine_asset()) {
    std::vector<Ref<EditorData>> groups;
    for (const Ref<CombineData>& group : combine->datas) {
      if (group && !group->posDatas.empty()) groups.push_back(group);
    }
    EditorHost::ReplaceSceneRecords(&reflect::TypeOf<CombineData>(), groups);
  }
  // Undo put copies of the records in place of those that the scene shows.
  if (const Ref<StageAreaTargetAsset> areas = Editor().stage_area_target()) {
    std::vector<Ref<EditorData>> corners;
    for (const Ref<StageAreaTarget>& area : areas->area_list) {
      for (const Ref<AreaPointData>& point : Items(area->points)) corners.push_back(point);
    }
    EditorHost::ReplaceSceneRecords(&reflect::TypeOf<AreaPointData>(), corners);
    if (Editor().SelArea) Editor().SelArea = Editor().GetArea(Editor().SelArea->DataID());
  }
  if (const Ref<StagePathTargetAsset> paths = Editor().stage_path_asset()) {
    std::vector<Ref<EditorData>> points;
    Ref<StagePathTarget> selected;
    Ref<PathPointData> selectedPoint;
    for (const Ref<StagePathTarget>& path : paths->path_list) {
      if (Editor().sel_stage_path && path->DataID() == Editor().sel_stage_path->DataID()) selected = path;
      for (const Ref<PathPointData>& point : Items(path->points)) {
        points.push_back(point);
        if (Editor().sel_stage_path_point && point->GUID() == Editor().sel_stage_path_point->GUID()) {
          selectedPoint = point;
        }
      }
    }
    EditorHost::ReplaceSceneRecords(&reflect::TypeOf<PathPointData>(), points);
    Editor().sel_stage_path = selected;
    Editor().sel_stage_path_point = selectedPoint;
  }
}

void EditorWindow::Save() {
  if (_saveStep != SaveStep::None) return;
  if (!host->HasUnsavedEdits()) {
    Say("Nothing to save");
    return;
  }
  // Each step runs in a frame of its own, after the frame that shows it in the box: a large stage takes seconds.
  _saveStep = SaveStep::Checking;
  _saveShown = false;
  _saveWaited = 0;
}

void EditorWindow::CheckSave() {
  // Done unless the checks pass; a failure of theirs has been logged. A question's Yes runs them again, and they let
  // through what it agreed to.
  _saveStep = SaveStep::None;
  _saveShown = false;
  _saveWaited = 0;
  Say("Not saved: the checks failed");
  host->RunAsking([&] {
    const StageSave::Result checked = StageSave::Check(Editor(), *host, stagePath);
    _error = SystemWords::Beside(text::Join(checked.problems, "\n"));
    if (checked.outcome != StageSave::Outcome::Saved) {
      Say("Not saved: a check found problems");
      return;
    }
    _saveStep = SaveStep::Writing;
    Say("Writing " + stageFile);
  });
}

void EditorWindow::WriteSave() {
  _saveStep = SaveStep::None;
  if (GuardedOr(StageSave::Outcome::Failed, [&] { return StageSave::Write(*host); }) == StageSave::Outcome::Saved) {
    Say("Saved " + stageFile);
    return;
  }
  Say("Saving failed; the files are as they were");
  _error = text::Join(host->SaveFailures(), "\n");
}

void EditorWindow::DrawSaving() {
  if (_saveStep == SaveStep::None) return;
  Rect area{Screen::Width() / Gui::Scale() / 2 - 200, 360, 400, 100};
  Gui::Window("Saving", area, [&] {
    const bool checking = _saveStep == SaveStep::Checking;
    Gui::Label(checking ? "Checking the records" : "Writing " + stageFile, GuiPlace::Sized(-1));
    Gui::Progress(checking ? 0.1f : 0.6f, GuiPlace::Sized(-1, 20));
  });
  // The step holds the picture still for as long as it takes, so it waits for the panels to show whole the lines
  // that it gave them, such as the Stage panel's line of what it writes; a layout that never settles delays it a few
  // passes only.
  _saveShown = _layout.Settled() || ++_saveWaited >= kSaveWaits;
}

void EditorWindow::EndStroke() {
  if (BrushStroke::Stroking()) Guarded([&] { BrushStroke::End(Editor()); });
}

void EditorWindow::Undo() {
  EndStroke();
  const std::string name = StepWords(host->UndoName());
  Say(host->Undo() ? "Undid " + name : "Nothing to undo");
}

void EditorWindow::Redo() {
  EndStroke();
  const std::string name = StepWords(host->RedoName());
  Say(host->Redo() ? "Redid " + name : "Nothing to redo");
}

void EditorWindow::AddArea() {
  if (!Editor().GetSceneData()) return;
  const Vec3 at = ViewCenter();
  EditAreas("Add area", [&] {
    Editor().SelArea = Editor().CreateArea(at, StageEditor::Default);
    Editor().PointIndex = 0;
    Editor().DrawArea = true;
  });
  Say("Added " + Editor().SelArea->name);
}

bool EditorWindow::AllowClose() {
  if (!host || !host->HasUnsavedEdits() || _quitting) return true;
  Quit();
  return false;
}

void EditorWindow::Quit() {
  // Closing while the stage plays comes back to the edits first, where the question can be seen.
  Stop();
  host->RunAsking([&] {
    if (host->HasUnsavedEdits() && !EditorAdapter::Dialog(kStageQuestion)) return;
    _quitting = true;
    Engine::Quit();
  });
}

void EditorWindow::Pick(Vec3 ground, bool selectedOnly) {
  const Ref<StageAreaTargetAsset> areas = Editor().stage_area_target();
  if (!areas) return;
  float best = kPickDistance;
  for (const Ref<StageAreaTarget>& area : areas->area_list) {
    if (selectedOnly && (area != Editor().SelArea || !Editor().DrawArea)) continue;
    const std::span<const Ref<AreaPointData>> points = Items(area->points);
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
      const Vec3 corner = points[i]->pos();
      const float distance = Length(Vec2(corner.x - ground.x, corner.z - ground.z));
      if (distance < best) {
        best = distance;
        Editor().SelArea = area;
        Editor().PointIndex = i;
        Editor().DrawArea = true;
        _dragging = true;
      }
    }
  }
  if (_dragging) {
    Editor().AreaDraging = true;
    Editor().AreaDragPos = ground;
  }
}

void EditorWindow::Drop(Vec3 ground) {
  _dragging = false;
  StageEditor& editor = Editor();
  editor.AreaDraging = false;
  const Ref<StageAreaTarget> area = editor.SelArea;
  if (!area || editor.PointIndex >= area->PointCount()) return;
  if (StageAreaUtil::CheckCross(area.Get(), editor.PointIndex, ground)) {
    Say("The outline would cross itself");
    return;
  }
  const Ref<AreaPointData> point = (*area->points)[editor.PointIndex];
  EditAreas("Move corner", [&] { point->SetPos({ground.x, point->pos().y, ground.z}); });
  if (const Handle<SceneObj> shown = GameScene::Instance().GetObjByEditData(point)) shown->NeedRebuild();
  Say(fmt::format("Moved corner {} of {}", editor.PointIndex, area->name));
}

void EditorWindow::Play() {
  if (PlayMode::Playing() || !Editor().GetSceneData() || _saveStep != SaveStep::None) return;
  EndStroke();
  if (_dragging) Drop(Editor().AreaDragPos);
  PlayMode::Play(ViewCenter(), GetTransform());
  Say("Playing");
}

void EditorWindow::Stop() {
  if (!PlayMode::Playing()) return;
  PlayMode::Stop();
  Say("Stopped playing");
}

bool EditorWindow::PlayKeys() {
  if (Input::WasPressed(InputKey::F5)) PlayMode::Playing() ? Stop() : Play();
  if (!PlayMode::Playing()) return false;
  if (Input::WasPressed(InputKey::Escape)) Stop();
  return true;
}

void EditorWindow::DrawPlayBar() {
  // Tall enough for its title, its line and the whole of its button.
  Rect area{Screen::Width() / Gui::Scale() / 2 - 170, 8, 340, 104};
  Gui::Window("Playing", area, [&] {
    Gui::Label("W A S D walk; right drag turns, the wheel zooms");
    if (Gui::Button("Stop (F5)", GuiPlace::Sized(120))) Stop();
  });
}

void EditorWindow::OnFrame() {
  if (_saveShown && _saveStep == SaveStep::Checking)
    CheckSave();
  else if (_saveShown && _saveStep == SaveStep::Writing)
    WriteSave();
  // A question waits for its answer, and while the stage plays only the play keys act.
  if (Asking() || PlayKeys()) return;
  // Each key press of the frame in turn, with Control as it was at that press: a tap shorter than a frame has let go
  // of both keys before the frame begins, and two taps in one frame are two shortcuts. A held key is one press: its
  // auto-repeat would otherwise run on through the undo steps, or save and ask again and again.
  for (const Keystroke& stroke : Input::Keystrokes()) {
    if (stroke.repeat) continue;
    if (stroke.control && stroke.key == InputKey::S) Save();
    // A field that takes the typing undoes its own typing with these, and Escape gives the typing up.
    if (Gui::HasKeyboard()) continue;
    if (stroke.control && stroke.key == InputKey::Z) Undo();
    if (stroke.control && stroke.key == InputKey::Y) Redo();
    if (stroke.key == InputKey::Escape) Quit();
  }
}

bool EditorWindow::Asking() const { return host && host->PendingQuestion().has_value(); }

void EditorWindow::OnLateFrame() {
  if (PlayMode::Playing()) return;
  if (Asking()) return EndStroke();
  const Vec2 mouse = Input::MousePosition();
  // A pointer that came onto a panel within this frame clicks the panel, not the ground behind it; one that came off
  // a panel into the view within it presses the ground, unless the panels hold the pointer.
  const bool press = Input::WasPressed(InputKey::MouseLeft) && !Gui::HoldsPointer() && !Gui::Covers(mouse);
  // A drag that starts on a corner moves the corner, also while brushing, which then takes only the selected area's.
  if (press && !_dragging && !BrushStroke::Stroking()) {
    if (const std::optional<Vec3> ground = GroundUnder(mouse)) Pick(*ground, Editor().BrushEnable());
  }
  if (!_dragging && Stroke(mouse, press)) return;
  if (_dragging) {
    const std::optional<Vec3> ground = GroundUnder(mouse);
    if (ground) Editor().AreaDragPos = *ground;
    if (Input::WasReleased(InputKey::MouseLeft) || !Input::IsHeld(InputKey::MouseLeft)) {
      Drop(Editor().AreaDragPos);
    }
  }
}

bool EditorWindow::Stroke(Vec2 mouse, bool press) {
  try {
    // Over a panel the brush is not drawn, and no stroke starts there.
    const bool overPanel = Gui::Covers(mouse) && !BrushStroke::Stroking();
    return BrushStroke::Drive(Editor(), overPanel ? std::nullopt : GroundUnder(mouse), press,
                              Input::IsHeld(InputKey::MouseLeft));
  } catch (const std::exception& failure) {
    // The stroke ends where it failed; what it changed until then stays one undo step.
    LogFailure(failure);
    if (BrushStroke::Stroking()) Guarded([&] { BrushStroke::Drive(Editor(), std::nullopt, false, false); });
    Say("The stroke failed");
    _error = SystemWords::Beside(failure.what());
    return true;
  }
}

void EditorWindow::DrawStagePanel() {
  DrawPanel("Stage", [&] {
    // Messages wrap to the panel's width, and what was last done comes before the undo steps, so that neither is cut.
    GuiStyle wrapping;
    wrapping.wraps = true;
    Gui::Label(stageFile, GuiPlace::Sized(-1), wrapping);
    Gui::Label(host->HasUnsavedEdits() ? "Unsaved edits" : "Saved");
    // One row for the three, so that the column's four panels leave room for the messages below.
    Gui::Row([&] {
      if (Gui::Button("Save (Ctrl+S)", GuiPlace::Sized(120))) Save();
      if (Gui::Button("Play (F5)", GuiPlace::Sized(90))) Play();
      if (Gui::Button("Quit", GuiPlace::Sized(50))) Quit();
    });
    Gui::Row([&] {
      if (Gui::Button("Undo (Ctrl+Z)", GuiPlace::Sized(130))) Undo();
      if (Gui::Button("Redo (Ctrl+Y)", GuiPlace::Sized(130))) Redo();
    });
    // Its line is kept from the start, so that the panels below do not move down when something is first done.
    Gui::Label(_status.empty() ? " " : _status, GuiPlace::Sized(-1), wrapping);
    if (!_error.empty()) {
      GuiStyle failure = wrapping;
      failure.textColor = {1, 0.45f, 0.4f, 1};
      Gui::Label(_error, GuiPlace::Sized(-1), failure);
    }
    Gui::Label(host->CanUndo() ? "Undo: " + StepWords(host->UndoName()) : "Nothing to undo", GuiPlace::Sized(-1),
               wrapping);
    Gui::Label(host->CanRedo() ? "Redo: " + StepWords(host->RedoName()) : "Nothing to redo", GuiPlace::Sized(-1),
               wrapping);
    EditorPanels::Explain("Right drag turns, W A S D Q E fly, the wheel moves on, Shift is faster");
    // The state of the edits and what the keys do show whole whatever the other panels hold.
    Gui::MarkFirstLines();
  });
}

void EditorWindow::DrawAreaPanel() {
  StageEditor& editor = Editor();
  const Ref<StageAreaTargetAsset> areas = editor.stage_area_target();
  DrawPanel("Areas", [&] {
    if (!areas) return EditorPanels::Explain("The stage's areas, once a stage is open.");
    Gui::Row([&] {
      if (Gui::Button("Add area", GuiPlace::Sized(90))) AddArea();
      if (editor.SelArea && Gui::Button("Clone", GuiPlace::Sized(70))) {
        EditAreas("Clone area", [&] { editor.SelArea = editor.CloneArea(editor.SelArea); });
      }
      if (editor.SelArea && Gui::Button("Remove", GuiPlace::Sized(80))) {
        EditAreas("Remove area", [&] { editor.RemoveArea(std::exchange(editor.SelArea, nullptr)); });
      }
    });
    if (areas->area_list.empty()) {
      EditorPanels::Explain(
          "No areas yet. An area is a named outline on the ground; a monster group can scatter its points inside one.");
    }
    if (!areas->area_list.empty())
      Gui::ScrollView(GuiPlace::Sized(-1, ListHeight(areas->area_list.size(), 110)), _areaScroll, [&] {
        for (const Ref<StageAreaTarget>& area : areas->area_list) {
          const bool selected = area == editor.SelArea;
          if (Gui::Button((selected ? "> " : "") + area->name, GuiPlace::Sized(-1))) {
            editor.SelArea = area;
            editor.PointIndex = 0;
            editor.DrawArea = true;
          }
        }
      });
    const Ref<StageAreaTarget> area = editor.SelArea;
    // With no area yet, the explanation above says what to do.
    if (!area) {
      if (!areas->area_list.empty()) EditorPanels::Say("Click a corner on the ground");
      return Gui::MarkFirstLines();
    }
    EditorPanels::Say(fmt::format("{} corners, corner {} selected", area->PointCount(), editor.PointIndex));
    Gui::Row([&] {
      if (Gui::Button("Add corner", GuiPlace::Sized(100))) {
        EditAreas("Add corner", [&] { editor.PointIndex = std::max(0, editor.AddPoint(area, editor.PointIndex)); });
      }
      if (area->PointCount() > 3 && Gui::Button("Remove corner", GuiPlace::Sized(120))) {
        EditAreas("Remove corner", [&] {
          editor.RemoveAreaPoint(area, editor.PointIndex);
          editor.PointIndex = 0;
        });
      }
    });
    DrawRecordFields(*area, [&](const std::function<void()>& store) { EditAreas("Edit area", store); });
    Gui::MarkFirstLines();
  });
}

void EditorWindow::DrawMonsterPanel() {
  StageEditor& editor = Editor();
  const Ref<MonsterGroupAsset> monsters = editor.monster_group_asset();
  DrawPanel("Monsters", [&] {
    if (!monsters) return EditorPanels::Explain("The stage's monster groups, once a stage is open.");
    const Ref<MonsterGroupTarget> selected = editor.sel_monster;
    Gui::Row([&] {
      if (Gui::Button("Add group", GuiPlace::Sized(100))) {
        EditMonsters("Add monster group",
                     [&] { editor.CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster)->npc_tid = 1001; });
        if (editor.sel_monster) Say("Added " + editor.sel_monster->name);
      }
      if (selected && Gui::Button("Remove", GuiPlace::Sized(80))) {
        EditMonsters("Remove monster group", [&] {
          const Ref<MonsterGroupTarget> group = std::exchange(editor.sel_monster, nullptr);
          while (!group->point_list.empty()) editor.RemoveMonsterPoint(group, group->point_list.back());
          editor.RemoveMonster(group);
        });
      }
      if (selected && Gui::Button("Copy", GuiPlace::Sized(70))) {
        EditMonsters("Copy monster group", [&] { editor.CopyMonsterGroupTarget(selected); });
      }
    });
    if (monsters->monster_list.empty()) {
      EditorPanels::Explain(
          "No monster groups yet. A group names a monster and the points where it spawns on the stage.");
    }
    if (!monsters->monster_list.empty())
      Gui::ScrollView(GuiPlace::Sized(-1, ListHeight(monsters->monster_list.size(), 90)), _monsterScroll, [&] {
        for (const Ref<MonsterGroupTarget>& group : monsters->monster_list) {
          const std::string label = fmt::format("{}{} ({} points)", group == editor.sel_monster ? "> " : "",
                                                group->name, group->point_list.size());
          if (Gui::Button(label, GuiPlace::Sized(-1))) editor.sel_monster = group;
        }
      });
    const Ref<MonsterGroupTarget> group = editor.sel_monster;
    if (!group) {
      if (!monsters->monster_list.empty()) EditorPanels::Say("Pick a group for its points");
      return Gui::MarkFirstLines();
    }
    Gui::Row([&] {
      if (Gui::Button("Add point", GuiPlace::Sized(100))) {
        EditMonsters(StageEditor::STAGE_MONSTER_UNDO, [&] {
          if (!editor.AddMonsterPoint(ViewCenter(), kOne, 0, group)) Say("The group takes no more points");
          MonsterBrush::FollowAddedPoints(*group);
        });
      }
      if (Gui::Button("Random scales", GuiPlace::Sized(130))) {
        EditMonsters(StageEditor::STAGE_MONSTER_UNDO, [&] { StageEditor::RandomAllSacle(group); });
      }
    });
    // The group's many fields scroll.
    Gui::MarkFirstLines();
    if (editor.SelArea && Gui::Button("Scatter in area", GuiPlace::Sized(130))) {
      EditMonsters(StageEditor::STAGE_MONSTER_UNDO, [&] {
        StageEditor::AddAreaToList(group, editor.SelArea->DataID(), true);
        group->random = true;
        editor.UpdateRandomMonster(group, true);
      });
    }
    DrawRecordFields(*group, [&](const std::function<void()>& store) { EditMonsters("Edit monster group", store); });
  });
}

void EditorWindow::DrawViewPanel() {
  DrawPanel("View", [&] {
    const Ref<SceneData> data = GameScene::CurrentData();
    if (!camera || !data) return EditorPanels::Explain("Where the camera is, once a stage is open.");
    const Vec3 at = camera->GetTransform()->Position();
    const Vec3 cellSize = data->Data().CellSize;
    Gui::Label(fmt::format("Camera at ({:.0f}, {:.0f}, {:.0f}), cell ({}, {})", at.x, at.y, at.z,
                           FloorToInt(at.x / cellSize.x), FloorToInt(at.z / cellSize.z)));
    if (_jump.x < 0) _jump = {at.x, at.z};
    Gui::Row([&] {
      Gui::Label("X", GuiPlace::Sized(16));
      Gui::Number(_jump.x, GuiPlace::Sized(70));
      Gui::Label("Z", GuiPlace::Sized(16));
      Gui::Number(_jump.y, GuiPlace::Sized(70));
      if (Gui::Button("Go there", GuiPlace::Sized(90))) JumpTo(_jump);
    });
    // The switches scroll where the panels above hold much.
    Gui::MarkFirstLines();
    // Two switches a row, so that all of them fit a short panel.
    const auto toggle = [&](SceneConfig::EVisibleMask mask, std::string_view words) {
      bool on = SceneConfig::IsVisible(mask);
      if (!Gui::Toggle(words, on, GuiPlace::Sized(140))) return;
      const auto bit = static_cast<uint32_t>(mask);
      SceneConfig::editorVisisbleMask =
          on ? SceneConfig::editorVisisbleMask | bit : SceneConfig::editorVisisbleMask & ~bit;
      if (mask == SceneConfig::EVisibleMask::Combine) GameScene::Instance().MarkSceneObjDirty(nullptr);
    };
    for (size_t i = 0; i < std::size(kViewSwitches); i += 2) {
      Gui::Row([&] {
        toggle(kViewSwitches[i].first, kViewSwitches[i].second);
        if (i + 1 < std::size(kViewSwitches)) toggle(kViewSwitches[i + 1].first, kViewSwitches[i + 1].second);
      });
    }
    Gui::Toggle("Monster points", _showMonsterPoints);
    // The scene draws one where an item's model is not shown: one that is loading, or that it loads only once the
    // view has moved near enough to it for its level of detail.
    EditorPanels::Explain("A small red cube: an item not loaded yet");
  });
}

void EditorWindow::JumpTo(Vec2 place) {
  const Ref<SceneData> data = GameScene::CurrentData();
  if (!camera || !data) return;
  const float size = data->Data().RealSize;
  const float x = std::clamp(place.x, 0.0f, size), z = std::clamp(place.y, 0.0f, size);
  // Above the ground there, looking down on it as the view does at the start.
  const Handle<Transform> trans = camera->GetTransform();
  const Vec3 back = trans->Forward() * -40.0f;
  const float ground = GameScene::Instance().GetSceneHeight(x, z, true);
  trans->SetPosition(FreeCamera::StayAbove({x + back.x, ground + 40, z + back.z}));
  Say(fmt::format("Jumped to ({:.0f}, {:.0f})", x, z));
}

void EditorWindow::OnDrawGizmos() {
  if (!_showMonsterPoints) return;
  StageEditor& editor = Editor();
  const Ref<SceneData> data = editor.GetSceneData();
  if (!data) return;
  // A monster's model may be small or still loading; a column in its kind's colour shows each point from afar.
  const auto draw = [&](const auto& groups, int kind) {
    for (const auto& group : groups) {
      if (!group) continue;
      const bool selected = group == editor.sel_monster;
      for (const auto& point : group->point_list) {
        if (!point) continue;
        const Vec3 at = point->pos();
        const float ground = GameScene::Instance().GetSceneHeight(at.x, at.z);
        GizmosHelper::DrawCylinder({at.x, ground + 2, at.z}, selected ? 0.8f : 0.5f, 4, MarkerColor(kind, selected));
      }
    }
  };
  if (const Ref<MonsterGroupAsset> monsters = editor.monster_group_asset()) {
    for (const Ref<MonsterGroupTarget>& group : monsters->monster_list) {
      if (group) draw(std::span(&group, 1), static_cast<int>(group->editor_type));
    }
    draw(monsters->rare_monster_list, 1);
  }
  if (const Ref<TaskAsset> tasks = editor.task_asset()) draw(tasks->task_monster, 6);
}

void EditorWindow::DrawQuestion() {
  const std::optional<EditorHost::Question>& question = host->PendingQuestion();
  if (!question) return;
  // Tall enough for a question and its English, each on two lines.
  Rect area{Screen::Width() / Gui::Scale() / 2 - 220, 200, 440, 190};
  Gui::Window("Question", area, [&] {
    GuiStyle wrapping;
    wrapping.wraps = true;
    Gui::Label(SystemWords::Beside(question->message), GuiPlace::Sized(-1, 110), wrapping);
    Gui::Row([&] {
      if (Gui::Button("Yes", GuiPlace::Sized(120))) host->Answer(true);
      if (Gui::Button("No", GuiPlace::Sized(120))) host->Answer(false);
    });
  });
}

void EditorWindow::DrawProgress() {
  const std::optional<EditorHost::ProgressBar>& bar = host->Progress();
  if (!bar) return;
  const std::string words = SystemWords::English(bar->title);
  Rect area{Screen::Width() / Gui::Scale() / 2 - 200, 360, 400, words.empty() ? 110.0f : 136.0f};
  Gui::Window(bar->title, area, [&] {
    if (!words.empty()) Gui::Label("(" + words + ")");
    Gui::Label(bar->info);
    Gui::Progress(bar->progress, GuiPlace::Sized(-1, 20));
    if (Gui::Button("Cancel", GuiPlace::Sized(100))) host->CancelProgress();
  });
}

void EditorWindow::LayOut() {
  for (const std::string_view title : {"Stage", "Areas", "Monsters", "View"}) {
    _layout.Add(PanelLayout::Side::Left, title);
  }
  for (const EditorPanels::Panel& panel : EditorPanels::All()) _layout.Add(PanelLayout::Side::Right, panel.title);
  if (!std::exchange(_layoutRead, true)) {
    const std::string file = files::Join(Folders::PersistentData(), kLayoutFile);
    if (const std::optional<Bytes> kept = files::TryRead(file)) {
      _layout.FromText(std::string_view(reinterpret_cast<const char*>(kept->data()), kept->size()));
    }
  }
  _layout.Place(Vec2(Screen::Width(), Screen::Height()) / Gui::Scale());
}

void EditorWindow::KeepBrushSettings() {
  const std::string file = files::Join(Folders::PersistentData(), kBrushFile);
  if (_brushSettings.empty()) {
    if (const std::optional<Bytes> kept = files::TryRead(file)) {
      BrushSettings::FromText(Editor(), std::string_view(reinterpret_cast<const char*>(kept->data()), kept->size()));
    }
    _brushSettings = BrushSettings::ToText(Editor());
    return;
  }
  // As the layout: once a drag has ended, and a failure to keep them is no reason to stop editing.
  if (Input::IsHeld(InputKey::MouseLeft)) return;
  std::string now = BrushSettings::ToText(Editor());
  if (now == _brushSettings) return;
  _brushSettings = std::move(now);
  Guarded([&] { files::WriteText(file, _brushSettings); });
}

void EditorWindow::DrawPanel(std::string_view title, const std::function<void()>& body) {
  const Gui::PanelHeights heights = Gui::Panel(title, _layout.Area(title), _layout.Open(title), body);
  if (_layout.Open(title)) _layout.SetNeed(title, heights.whole, heights.first);
  if (_layout.Follow(title)) _layoutChanged = true;
}

void EditorWindow::Say(std::string status) {
  _status = std::move(status);
  _statusStep = EditorAdapter::GetCurrentGroup();
}

void EditorWindow::OnGui() {
  if (!host) return;
  // A step that said nothing of itself, a stroke or a panel's edit, makes what was said before it stale.
  if (EditorAdapter::GetCurrentGroup() != _statusStep) Say("");
  if (PlayMode::Playing()) return DrawPlayBar();
  LayOut();
  // A question waits for its answer, and a save for its end: the panels behind take no input until then.
  Gui::Disabled(Asking() || _saveStep != SaveStep::None, [&] {
    DrawStagePanel();
    DrawAreaPanel();
    DrawMonsterPanel();
    DrawViewPanel();
    for (const EditorPanels::Panel& panel : EditorPanels::All()) {
      DrawPanel(panel.title, [&] { panel.draw(Editor()); });
      if (!_layout.Open(panel.title) && panel.folded) panel.folded(Editor());
    }
  });
  DrawQuestion();
  DrawProgress();
  DrawSaving();
  // Written once a drag has ended; a layout that cannot be kept is no reason to stop editing.
  if (_layoutChanged && !Input::IsHeld(InputKey::MouseLeft)) {
    _layoutChanged = false;
    Guarded([&] { files::WriteText(files::Join(Folders::PersistentData(), kLayoutFile), _layout.ToText()); });
  }
  KeepBrushSettings();
}

void DescribeEditorWindow(reflect::Registry& types) {
  types.Class<FreeCamera, Component>("FreeCamera");
  types.Class<EditorWindow, Component>("EditorWindow");
}

}  // namespace quorvel
