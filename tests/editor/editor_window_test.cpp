#include "editor_window.h"

#include <filesystem>
#include <map>

#include "app/main.h"
#include "camera/camera_manager.h"
#include "camera/smart_camera.h"
#include "content.h"
#include "core/game_hooks.h"
#include "editor/brushes/brush_base.h"
#include "editor/brushes/brush_panel.h"
#include "editor/brushes/cube_brush.h"
#include "editor/brushes/height_brush.h"
#include "editor/editor_character.h"
#include "editor/view/editor_objects.h"
#include "editor_test.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/input/input_injector.h"
#include "engine/input/window_events.h"
#include "engine/panels/gui.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/folders.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/helpers/layer_util.h"
#include "island_builder.h"
#include "scene/game_scene.h"
#include "scene/items/template_obj.h"
#include "scene/scene_config.h"
#include "stage/stage_manager.h"
#include "stage/stage_path_helper.h"
#include "steps.h"
#include "world/actors/character.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

/// The frames in which the panels take their places: the first lays them out evenly, the next by what they hold, and
/// one more follows a panel whose scroll bar came or went and whose wrapped lines took another width.
constexpr int kSettled = 5;

/// The editor's own application, as its program runs it.
class EditorProgramTest : public test::EditorTest {
 public:
  /// As the editor program starts: the launcher hands over to the editor in place of the game's client, so the
  /// editor's view is the only camera.
  void StartEditor() {
    Files files = {{"scripts/EditorUse/EditorDataHelper.lua", "EditorHelper = { GetData = function() end }"}};
    files.insert(kNoCutscenes.begin(), kNoCutscenes.end());
    Install(files);
    EditorApplication::project = {AssetFolder(), 1};
    Main::Start();
    GameQuery::Instance().funGetGameClient = &EditorApplication::Make;
    ASSERT_TRUE(StepUntil([] { return EditorApplication::Make()->Inited(); }));
    Step(kSettled);
  }
};

/// The editor's own application over a project whose stage is blank.
class EditorWindowTest : public EditorProgramTest {
 public:
  EditorWindowTest() {
    sample::Content content(folder.Path("source"));
    content.Save(*Blank(), StagePathHelper::GetEditorStagePath(1));
  }

  /// The test character walking forward, once its camera follows it.
  void Walk() {
    ASSERT_TRUE(Click("Walk the stage"));
    ASSERT_TRUE(FreeCamera::Followed());
    InputInjector::Press(InputKey::W);
    Step(10);
  }

  static Handle<Camera> View() { return Camera::Main(); }

  /// Clicks `button` and waits for the save that it starts or lets through to end: the save's box shows each step.
  bool ClickAndSave(std::string_view button) {
    return Click(button) && StepUntil([] { return !Gui::Find("Checking the records") && !Gui::Find("Writing "); });
  }

  /// Takes the height brush, painting in every frame that the button is held, and puts the view over the middle of
  /// the stage, looking down on it.
  void PaintEveryFrameOverTheMiddle() {
    StageEditor& stage = *EditorRoot::GetStageEditor();
    ASSERT_TRUE(Click("Brushing (left drag paints)"));
    const Ref<HeightBrush> brush = stage.CurBrush().As<HeightBrush>();
    ASSERT_TRUE(brush);
    brush->SetEditOnce(false);
    const float size = stage.GetSceneData()->Data().RealSize;
    View()->GetTransform()->SetPosition({size / 2, 40, size / 2 - 30});
  }

  /// Every cell's height, row by row.
  static std::vector<int> Heights() {
    const SceneData& data = *EditorRoot::GetStageEditor()->GetSceneData();
    std::vector<int> all;
    for (int z = 0; z < data.Data().zCount; ++z) {
      for (int x = 0; x < data.Data().xCount; ++x) all.push_back(data.GetCellHeight(x, z));
    }
    return all;
  }
};

TEST_F(EditorWindowTest, WhileTheCharacterWalksTheBrushIsUnderThePointerInTheViewThatIsDrawn) {
  StartEditor();
  ASSERT_EQ(CameraManager::Instance().MainCamera(), View());
  Walk();
  StageEditor& stage = *EditorRoot::GetStageEditor();
  ASSERT_TRUE(Click("Brushing (left drag paints)"));
  ASSERT_TRUE(stage.CurBrush());
  const Vec2 pointer(Screen::Width() / 2.0f, Screen::Height() * 0.35f);
  InputInjector::MoveMouse(pointer);
  const float cellHeight = stage.GetSceneData()->Data().CellHeight;
  for (int frame = 0; frame < 5; ++frame) {
    const Vec3 before = View()->GetTransform()->Position();
    Step(1);
    // Nothing moves the view after the frame's late step, so its pose now is the one that the frame was drawn with.
    ASSERT_GT(Length(View()->GetTransform()->Position() - before), 0.05f) << "the view should follow the walk";
    const std::optional<Vec3> ground = GameScene::Instance().Raycast(View()->ScreenRay(pointer), 5000, false);
    ASSERT_TRUE(ground);
    const Vec3 brush = stage.CurBrush()->BrushPos();
    EXPECT_NEAR(brush.x, ground->x, 1e-3f) << "frame " << frame;
    EXPECT_NEAR(brush.z, ground->z, 1e-3f) << "frame " << frame;
    EXPECT_NEAR(brush.y * cellHeight, ground->y, 1e-3f) << "frame " << frame;
  }
  InputInjector::Release(InputKey::W);
}

TEST_F(EditorWindowTest, TheBrushIsNotDrawnWhileThePointerIsOverAPanel) {
  StartEditor();
  ASSERT_NO_FATAL_FAILURE(PaintEveryFrameOverTheMiddle());
  const auto shapes = [&](Vec2 pointer) {
    InputInjector::MoveMouse(pointer);
    Step(3);
    Gizmos::Clear();
    Gizmos::Collect();
    return Gizmos::Recorded().size();
  };
  const size_t overGround = shapes({Screen::Width() / 2.0f, Screen::Height() / 2.0f});
  const std::optional<Rect> panel = Gui::Find("Go there");
  ASSERT_TRUE(panel);
  EXPECT_LT(shapes(panel->Center()), overGround);
  EXPECT_EQ(shapes({Screen::Width() / 2.0f, Screen::Height() / 2.0f}), overGround);
}

TEST_F(EditorWindowTest, TheBrushSettingsKeptAtTheLastStartAreTakenUpAndAChangeIsKept) {
  const std::string file = files::Join(Folders::PersistentData(), EditorWindow::kBrushFile);
  const std::vector<Ref<BrushBase>>& all = BrushBase::AllBrush();
  ASSERT_GT(all.size(), 2u);
  const Ref<HeightBrush> height = BrushBase::GetBrush<HeightBrush>();
  const auto index = [&](const Ref<BrushBase>& brush) { return std::ranges::find(all, brush) - all.begin(); };
  // What no brush has, or no number, is passed over.
  files::WriteText(file, fmt::format("current {0}\n{0}.size_x 9\n{0}.shape 1\n{0}.strength 6\n{0}.chance 3\n"
                                     "99.size_x 4\n{0}.once x\nnonsense\n",
                                     index(height)));
  StartEditor();
  StageEditor& stage = *EditorRoot::GetStageEditor();
  EXPECT_EQ(stage.CurBrush(), height);
  EXPECT_EQ(height->SizeX(), 9);
  EXPECT_EQ(height->BrushShape(), EBrushShape::Round);
  EXPECT_EQ(height->Strength(), 6);
  EXPECT_FALSE(stage.BrushEnable());
  height->SetSizeX(4);
  Step(2);
  const std::string kept = files::ReadText(file);
  EXPECT_TRUE(text::Contains(kept, fmt::format("current {}\n", index(height)))) << kept;
  EXPECT_TRUE(text::Contains(kept, fmt::format("{}.size_x 4\n", index(height)))) << kept;
  EXPECT_TRUE(text::Contains(kept, fmt::format("{}.strength 6\n", index(height)))) << kept;
  EXPECT_FALSE(text::Contains(kept, fmt::format("{}.chance", index(height)))) << kept;
}

TEST_F(EditorWindowTest, AfterTheWalkTheFreeCameraTurnsOnFromTheViewTheCharactersCameraLeft) {
  StartEditor();
  Walk();
  InputInjector::Release(InputKey::W);
  // The third-person camera looks at the character from its own angles, not the free camera's.
  const Quat followed = View()->GetTransform()->Rotation();
  ASSERT_TRUE(Click("Stop walking"));
  EXPECT_FALSE(EditorRoot::Instance()->GetCharacter());
  Step(2);
  EXPECT_FALSE(FreeCamera::Followed());
  const Vec3 left = View()->GetTransform()->Position();
  EXPECT_LT(Angle(View()->GetTransform()->Rotation(), followed), 0.5f);
  // A small turn with the right button, and a short flight, go on from there.
  InputInjector::MoveMouse({600, 300});
  Step(1);
  InputInjector::Press(InputKey::MouseRight);
  Step(1);
  InputInjector::MoveMouse({605, 300});
  Step(1);
  InputInjector::Release(InputKey::MouseRight);
  Step(1);
  EXPECT_LT(Angle(View()->GetTransform()->Rotation(), followed), 3.0f);
  EXPECT_LT(Length(View()->GetTransform()->Position() - left), 0.5f);
}

TEST_F(EditorWindowTest, TheViewKeepsItsOwnReachAndShowsTheFogsHazeWhereTheGroundEnds) {
  StartEditor();
  // The camera manager sets the main camera up as the game's, with a black background and the game's far plane.
  ASSERT_EQ(CameraManager::Instance().MainCamera(), View());
  EXPECT_FLOAT_EQ(View()->farClip, 3000);
  Atmosphere::Current().fogColor = Color(0.6f, 0.7f, 0.8f);
  Step(1);
  EXPECT_EQ(View()->backgroundColor, Color(0.6f, 0.7f, 0.8f, 1));
}

TEST_F(EditorWindowTest, TheViewSaysWhereTheCameraIsJumpsToAPlaceAndStaysAboveTheGround) {
  StartEditor();
  // The blank stage is 64 units a side, of cells 2 units wide; its ground is at 0.
  const Handle<Transform> view = View()->GetTransform();
  view->SetPosition({10, 30, 20});
  Step(2);
  EXPECT_TRUE(Gui::Find("Camera at (10, 30, 20), cell (5, 10)"));
  // Flying down into the ground stops above it.
  InputInjector::Press(InputKey::Q);
  Step(40);
  InputInjector::Release(InputKey::Q);
  EXPECT_GT(view->Position().y, 1.0f);
  // The place to jump to starts where the camera started, (32, -48), and a jump stays on the stage.
  ASSERT_TRUE(Click("Go there"));
  EXPECT_TRUE(Gui::Find("Jumped to (32, 0)"));
  EXPECT_GE(view->Position().y, 40.0f);
  // Below its switches it says what the small red cubes in the view are.
  EXPECT_TRUE(Gui::Find("A small red cube: an item not loaded yet"));
  // The static blocks that the editor draws as boxes show from the start.
  EXPECT_TRUE(SceneConfig::IsVisible(SceneConfig::EVisibleMask::StaticBlock));
  EXPECT_EQ(EditorWindow::StepWords(StageEditor::STAGE_HEIGHT_UNDO), "Change the ground's height");
  EXPECT_EQ(EditorWindow::StepWords("Add area"), "Add area");
}

TEST_F(EditorWindowTest, MonsterPointsAreMarkedInTheirGroupsColour) {
  StartEditor();
  ASSERT_TRUE(Click("Add group"));
  ASSERT_TRUE(Click("Add point"));
  StageEditor& stage = *EditorRoot::GetStageEditor();
  ASSERT_EQ(stage.sel_monster->point_list.size(), 1u);
  const Vec3 point = stage.sel_monster->point_list.front()->pos();
  log.TakeErrors("data is nil");  // the test's data tables name no model for the monster
  Gizmos::Clear();
  Gizmos::Collect();
  const auto marked = [&] {
    return std::ranges::any_of(Gizmos::Recorded(), [&](const GizmoShape& shape) {
      return std::abs(shape.position.x - point.x) < 0.01f && std::abs(shape.position.z - point.z) < 0.01f &&
             shape.position.y > point.y + 1;
    });
  };
  EXPECT_TRUE(marked());
  ASSERT_TRUE(Click("Monster points"));
  Gizmos::Clear();
  Gizmos::Collect();
  EXPECT_FALSE(marked());
}

TEST_F(EditorWindowTest, ShortcutsTappedWithinOneFrameAreEachHandled) {
  StartEditor();
  StageEditor& stage = *EditorRoot::GetStageEditor();
  for (int group = 0; group < 4; ++group) ASSERT_TRUE(Click("Add group"));
  ASSERT_EQ(stage.monster_group_asset()->monster_list.size(), 4u);
  // Control+Z tapped and let go before the frame begins undoes a step; so does the next tap, in the frame after.
  for (int tap = 0; tap < 2; ++tap) {
    for (const InputKey key : {InputKey::LeftControl, InputKey::Z}) InputInjector::Press(key);
    for (const InputKey key : {InputKey::Z, InputKey::LeftControl}) InputInjector::Release(key);
  }
  // Z alone is no shortcut.
  InputInjector::Tap(InputKey::Z);
  Step(1);
  EXPECT_EQ(stage.monster_group_asset()->monster_list.size(), 3u);
  Step(3);
  EXPECT_EQ(stage.monster_group_asset()->monster_list.size(), 2u);
  // Control+Z held down is one undo, however often its key repeats.
  for (const InputKey key : {InputKey::LeftControl, InputKey::Z}) InputInjector::Press(key);
  Step(1);
  for (int repeat = 0; repeat < 3; ++repeat) {
    InputInjector::Repeat(InputKey::Z);
    Step(1);
  }
  for (const InputKey key : {InputKey::Z, InputKey::LeftControl}) InputInjector::Release(key);
  Step(1);
  EXPECT_EQ(stage.monster_group_asset()->monster_list.size(), 1u) << "the key's repeats undid more steps";
}

// On a slow frame the pointer comes onto a panel and clicks it before the panels have seen it there.
TEST_F(EditorWindowTest, AClickOnAPanelThatThePointerReachedWithinTheFrameLeavesTheGroundBehindIt) {
  StartEditor();
  // It raises the ground in every frame that the button is held.
  ASSERT_NO_FATAL_FAILURE(PaintEveryFrameOverTheMiddle());
  const std::vector<int> flat = Heights();
  InputInjector::MoveMouse({Screen::Width() / 2.0f, Screen::Height() / 2.0f});
  Step(3);
  ASSERT_FALSE(Gui::HasPointer());
  // Low in the View panel, over ground near the camera.
  const std::optional<Rect> label = Gui::Find("Go there");
  ASSERT_TRUE(label);
  ASSERT_TRUE(GameScene::Instance().Raycast(View()->ScreenRay(label->Center()), 5000, false))
      << "the panel stands over no ground";
  InputInjector::MoveMouse(label->Center());
  InputInjector::Press(InputKey::MouseLeft);
  Step(3);
  EXPECT_FALSE(BrushStroke::Stroking());
  InputInjector::Release(InputKey::MouseLeft);
  Step(2);
  EXPECT_EQ(Heights(), flat) << "the click painted the ground behind the panel";
}

// The reverse: a press that comes with the pointer's move off a panel into the view, within one frame, starts the
// stroke there, as any press over the ground does.
TEST_F(EditorWindowTest, APressAsThePointerComesOffAPanelIntoTheViewPaints) {
  StartEditor();
  ASSERT_NO_FATAL_FAILURE(PaintEveryFrameOverTheMiddle());
  const std::vector<int> flat = Heights();
  const std::optional<Rect> label = Gui::Find("Go there");
  ASSERT_TRUE(label);
  InputInjector::MoveMouse(label->Center());
  Step(3);
  ASSERT_TRUE(Gui::HasPointer());
  InputInjector::MoveMouse({Screen::Width() / 2.0f, Screen::Height() / 2.0f});
  InputInjector::Press(InputKey::MouseLeft);
  Step(3);
  EXPECT_TRUE(BrushStroke::Stroking()) << "the press started no stroke";
  InputInjector::Release(InputKey::MouseLeft);
  Step(2);
  EXPECT_NE(Heights(), flat) << "the drag painted nothing";
}

// Escape in a field that takes the typing gives the typing up, and Control+Z there is the field's.
TEST_F(EditorWindowTest, EscapeAndControlZInAFieldBeingTypedAreTheFieldsAndNotTheEditors) {
  StartEditor();
  ASSERT_TRUE(Click("Add group"));
  // The View panel's Z stands just before its Go there.
  const std::optional<Rect> go = Gui::Find("Go there");
  ASSERT_TRUE(go);
  InputInjector::MoveMouse({go->x - 43, go->Center().y});
  InputInjector::Tap(InputKey::MouseLeft);
  InputInjector::Tap(InputKey::MouseLeft);
  Step(4);
  ASSERT_TRUE(Gui::HasKeyboard());
  InputInjector::Press(InputKey::LeftControl);
  InputInjector::Tap(InputKey::Z);
  InputInjector::Release(InputKey::LeftControl);
  Step(2);
  InputInjector::Tap(InputKey::Escape);
  Step(3);
  EXPECT_EQ(EditorRoot::GetStageEditor()->monster_group_asset()->monster_list.size(), 1u) << "the stage was undone";
  EXPECT_FALSE(Gui::Find(EditorWindow::kStageQuestion)) << "Escape asked to quit";
  EXPECT_FALSE(Engine::QuitRequested());
  EXPECT_FALSE(Gui::HasKeyboard());
}

TEST_F(EditorWindowTest, TheUnsavedEditsQuestionKeepsThePanelsAndShortcutsBehindItStill) {
  StartEditor();
  StageEditor& stage = *EditorRoot::GetStageEditor();
  ASSERT_TRUE(Click("Add group"));
  ASSERT_TRUE(Click("Quit"));
  ASSERT_TRUE(Gui::Find(EditorWindow::kStageQuestion));
  ASSERT_TRUE(Click("Add group"));
  InputInjector::Press(InputKey::LeftControl);
  InputInjector::Tap(InputKey::Z);
  InputInjector::Release(InputKey::LeftControl);
  InputInjector::Tap(InputKey::F5);
  Step(2);
  EXPECT_EQ(stage.monster_group_asset()->monster_list.size(), 1u) << "a panel or a shortcut behind the question ran";
  EXPECT_FALSE(Engine::IsPlaying()) << "F5 played behind the question";
  // No stands beside Yes.
  const std::optional<Rect> yes = Gui::Find("Yes");
  ASSERT_TRUE(yes);
  InputInjector::MoveMouse(yes->Center() + Vec2(yes->width + 8, 0));
  InputInjector::Tap(InputKey::MouseLeft);
  Step(3);
  EXPECT_FALSE(Gui::Find(EditorWindow::kStageQuestion));
  ASSERT_TRUE(Click("Add group"));
  EXPECT_EQ(stage.monster_group_asset()->monster_list.size(), 2u);
}

TEST_F(EditorWindowTest, ClosingTheWindowWhilePlayingComesBackToTheEditsAndAsks) {
  StartEditor();
  ASSERT_TRUE(Click("Add group"));
  ASSERT_TRUE(Click("Play (F5)"));
  ASSERT_TRUE(Engine::IsPlaying());
  ASSERT_TRUE(WindowEvents::allowClose);
  EXPECT_FALSE(WindowEvents::allowClose()) << "the unsaved edits were dropped unasked";
  Step(2);
  EXPECT_FALSE(Engine::IsPlaying());
  EXPECT_TRUE(Gui::Find(EditorWindow::kStageQuestion)) << "the question is hidden behind play mode";
}

TEST_F(EditorWindowTest, TheEditorOpensTheProjectsStageAndItsPanelsEditItInUndoSteps) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  ASSERT_TRUE(application->Inited());
  Step(3);
  StageEditor& stage = *EditorRoot::GetStageEditor();
  ASSERT_TRUE(stage.GetSceneData());
  EXPECT_TRUE(Gui::Find("Nothing to undo"));
  // The host's tool panels are drawn beside the window's own.
  EXPECT_TRUE(Gui::Find("Walk the stage"));
  EXPECT_TRUE(Gui::Find("New loop"));
  // Empty panels say what they are for.
  for (const char* hint : {"No areas yet", "No monster groups yet", "No paths yet"}) {
    EXPECT_TRUE(Gui::Find(hint)) << hint;
  }
  // The window's own panels stand in the left column, the tools' in the right; the middle is the stage's.
  const float width = static_cast<float>(Screen::Width());
  for (const char* control : {"Save (Ctrl+S)", "Add area", "Add group"}) {
    ASSERT_TRUE(Gui::Find(control)) << control;
    EXPECT_LT(Gui::Find(control)->XMax(), width / 4) << control;
  }
  for (const char* control : {"Walk the stage", "New loop", "Brushing"}) {
    ASSERT_TRUE(Gui::Find(control)) << control;
    EXPECT_GT(Gui::Find(control)->x, width * 3 / 4) << control;
  }

  ASSERT_TRUE(Click("Add area"));
  ASSERT_EQ(stage.stage_area_target()->area_list.size(), 1u);
  EXPECT_TRUE(Gui::Find("Undo: Add area"));
  ASSERT_TRUE(Click("Add group"));
  EXPECT_EQ(stage.monster_group_asset()->monster_list.size(), 1u);
  ASSERT_TRUE(Click("Undo (Ctrl+Z)"));
  EXPECT_TRUE(stage.monster_group_asset()->monster_list.empty());
  EXPECT_TRUE(Gui::Find("Undid Add monster group"));
  EXPECT_TRUE(Gui::Find("Unsaved edits"));

  ASSERT_TRUE(ClickAndSave("Save (Ctrl+S)"));
  // Only when every file was written; the stage's file is named as it lies in the project's folder.
  EXPECT_TRUE(Gui::Find("Saved assets/" + StagePathHelper::GetEditorStagePath(1)));
  EXPECT_TRUE(Gui::Find("assets/prefab/"));
  EXPECT_TRUE(Gui::Find("Saved"));
  application->Release();
}

TEST_F(EditorWindowTest, WithBrushingOnADragThatStartsOnACornerOfTheSelectedAreaMovesTheCornerAndPaintsNothing) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  ASSERT_NO_FATAL_FAILURE(PaintEveryFrameOverTheMiddle());
  Step(1);
  ASSERT_TRUE(Click("Add area"));
  StageEditor& stage = *EditorRoot::GetStageEditor();
  const Ref<StageAreaTarget> area = stage.SelArea;
  ASSERT_TRUE(area && stage.DrawArea);
  const std::vector<int> flat = Heights();
  const Vec3 corner = (*area->points)[1]->pos();
  const auto screenOf = [&](Vec3 world) {
    const Vec3 screen = View()->WorldToScreen(world);
    return Vec2(screen.x, screen.y);
  };
  const Vec3 target = corner + Vec3(4, 0, 3);
  InputInjector::MoveMouse(screenOf(corner));
  Step(3);
  InputInjector::Press(InputKey::MouseLeft);
  Step(2);
  InputInjector::MoveMouse(screenOf(target));
  Step(2);
  InputInjector::Release(InputKey::MouseLeft);
  Step(3);
  const Vec3 moved = (*area->points)[1]->pos();
  EXPECT_NEAR(moved.x, target.x, 0.5f);
  EXPECT_NEAR(moved.z, target.z, 0.5f);
  EXPECT_EQ(Heights(), flat) << "the drag painted";

  // Away from the corners the drag paints.
  Vec3 middle = kZero;
  for (const Ref<AreaPointData>& point : Items(area->points)) middle += point->pos() / 4.0f;
  InputInjector::MoveMouse(screenOf(middle));
  Step(3);
  InputInjector::Press(InputKey::MouseLeft);
  Step(3);
  InputInjector::Release(InputKey::MouseLeft);
  Step(2);
  EXPECT_NE(Heights(), flat);
  application->Release();
}

TEST_F(EditorWindowTest, SwitchingBrushingOnMovesNoneOfTheBrushesPanelsControlsAndEditOnceSaysWhatItDoes) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  const char* controls[] = {"Edit once per stroke", "Size"};
  std::vector<Rect> off;
  for (const char* control : controls) {
    ASSERT_TRUE(Gui::Find(control)) << control;
    off.push_back(*Gui::Find(control));
  }
  ASSERT_TRUE(Click("Brushing (left drag paints)"));
  ASSERT_TRUE(EditorRoot::GetStageEditor()->BrushEnable());
  for (size_t i = 0; i < std::size(controls); ++i) {
    ASSERT_TRUE(Gui::Find(controls[i]));
    EXPECT_EQ(Gui::Find(controls[i])->y, off[i].y) << controls[i];
  }
  // Beside the switch, in its row, what a stroke does with it on and off.
  const Rect once = *Gui::Find("Edit once per stroke");
  ASSERT_TRUE(Gui::Find("at the press only"));
  EXPECT_NEAR(Gui::Find("at the press only")->Center().y, once.Center().y, 2);
  EXPECT_GT(Gui::Find("at the press only")->x, once.x);
  ASSERT_TRUE(Click("Edit once per stroke"));
  EXPECT_FALSE(EditorRoot::GetStageEditor()->CurBrush()->EditOnce());
  EXPECT_TRUE(Gui::Find("in every frame held"));
  application->Release();
}

TEST_F(EditorWindowTest, CtrlZDuringAStrokeEndsItAndUndoesAllOfItAndCtrlYGivesItAllBack) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  // It raises the ground in every frame of the drag, and lowers it while Control is held.
  ASSERT_NO_FATAL_FAILURE(PaintEveryFrameOverTheMiddle());
  const std::vector<int> flat = Heights();
  const Vec2 pointer(Screen::Width() / 2.0f, Screen::Height() / 2.0f);
  InputInjector::MoveMouse(pointer);
  // The panels let go of the pointer in the frames after it has left them.
  Step(3);
  ASSERT_TRUE(GameScene::Instance().Raycast(View()->ScreenRay(pointer), 5000, false));
  InputInjector::Press(InputKey::MouseLeft);
  Step(3);
  const std::vector<int> painted = Heights();
  ASSERT_NE(painted, flat);

  // The button stays down through Ctrl+Z, and goes up in the frame of it the second time.
  for (const bool upWithTheShortcut : {false, true}) {
    SCOPED_TRACE(upWithTheShortcut ? "released with Ctrl+Z" : "held through Ctrl+Z");
    if (upWithTheShortcut) {
      InputInjector::Press(InputKey::MouseLeft);
      Step(3);
      ASSERT_EQ(Heights(), painted);
      InputInjector::Release(InputKey::MouseLeft);
    }
    InputInjector::Press(InputKey::LeftControl);
    InputInjector::Press(InputKey::Z);
    Step(2);
    EXPECT_EQ(Heights(), flat);
    EXPECT_FALSE(BrushStroke::Stroking());
    InputInjector::Release(InputKey::Z);
    InputInjector::Release(InputKey::LeftControl);
    Step(2);
    EXPECT_EQ(Heights(), flat) << "the drag painted on after the undo";
    InputInjector::Release(InputKey::MouseLeft);
    Step(1);
    InputInjector::Press(InputKey::LeftControl);
    InputInjector::Press(InputKey::Y);
    Step(1);
    EXPECT_EQ(Heights(), painted) << "the redo did not give the stroke back";
    InputInjector::Release(InputKey::Y);
    InputInjector::Release(InputKey::LeftControl);
    Step(1);
    // The next pass paints the same stroke again over the flat ground.
    InputInjector::Press(InputKey::LeftControl);
    InputInjector::Press(InputKey::Z);
    Step(1);
    InputInjector::Release(InputKey::Z);
    InputInjector::Release(InputKey::LeftControl);
    Step(1);
    ASSERT_EQ(Heights(), flat);
  }
  application->Release();
}

TEST_F(EditorWindowTest, ASaveThatFailsSaysWhyInTheWindowAndKeepsTheEdits) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  ASSERT_TRUE(Click("Add area"));
  // A folder where the stage's file should go cannot be replaced.
  const std::string stage = AssetFolder() + "/" + StagePathHelper::GetEditorStagePath(1);
  files::Remove(stage);
  files::CreateFolder(stage);
  ASSERT_TRUE(ClickAndSave("Save (Ctrl+S)"));
  EXPECT_TRUE(Gui::Find("Saving failed"));
  EXPECT_TRUE(Gui::Find(StagePathHelper::GetEditorStagePath(1) + ": "));
  EXPECT_TRUE(Gui::Find("Unsaved edits"));
  EXPECT_EQ(log.TakeErrors("Saving prefab/stage/stage_1/stage_1.asset failed"), 1);
  application->Release();
}

TEST_F(EditorWindowTest, ASaveWhoseChecksFailShowsTheirMessagesAndAsksBeforeWriting) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  StageEditor& stage = *EditorRoot::GetStageEditor();
  stage.AddStageItem(StageEditor::CreateStageItemTarget({-5, 0, 5}, kZero, kOne, "prefab/rock.prefab"));
  EditorAdapter::SetDirty(stage.stageDataItemAsset());
  const std::string file = AssetFolder() + "/" + StagePathHelper::GetEditorStagePath(1);
  const std::string before = files::ReadText(file);
  ASSERT_TRUE(ClickAndSave("Save (Ctrl+S)"));
  EXPECT_TRUE(Gui::Find("Not saved: a check found problems"));
  // The check's line and the question, each with its English below.
  EXPECT_TRUE(Gui::Find("静物位置错误: (-5, 0, 5)\n(An item lies outside the stage: (-5, 0, 5))"));
  EXPECT_TRUE(Gui::Find("保存静物数据错误请检查日志 是否继续保存\n(Checking the stage items found problems"));
  EXPECT_EQ(files::ReadText(file), before);
  ASSERT_TRUE(ClickAndSave("Yes"));
  EXPECT_TRUE(Gui::Find("Saved assets/"));
  EXPECT_NE(files::ReadText(file), before);
  log.TakeErrors("静物位置错误");
  application->Release();
}

// At 1280 by 720 the left column's panels show all their lines, each above the next panel's first button: the
// Stage panel a check's line with its English and its hint, the Areas panel the line of the selected area's corners.
TEST_F(EditorWindowTest, TheLeftPanelsShowAllTheirLinesWithNoScroll) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  ASSERT_EQ(Screen::Width(), 1280);
  ASSERT_EQ(Screen::Height(), 720);
  StageEditor& stage = *EditorRoot::GetStageEditor();
  stage.AddStageItem(StageEditor::CreateStageItemTarget({-5, 0, 5}, kZero, kOne, "prefab/rock.prefab"));
  EditorAdapter::SetDirty(stage.stageDataItemAsset());
  const auto above = [](std::string_view line, std::string_view next) -> testing::AssertionResult {
    const std::optional<Rect> a = Gui::Find(line), b = Gui::Find(next);
    if (!a || !b) return testing::AssertionFailure() << (a ? next : line) << " is not shown";
    // Up from the foot of the screen.
    if (a->y < b->YMax()) return testing::AssertionFailure() << line << " ends at " << a->y << ", below " << b->YMax();
    return testing::AssertionSuccess();
  };
  // The question whether to save all the same stands over the panels, which are laid out as they stay.
  ASSERT_TRUE(ClickAndSave("Save (Ctrl+S)"));
  Step(3);
  EXPECT_TRUE(Gui::Find("Not saved: a check found problems"));
  EXPECT_TRUE(above("(An item lies outside the stage", "Add area"));
  EXPECT_TRUE(above("Right drag turns", "Add area"));
  EXPECT_TRUE(above("No areas yet", "Add group"));
  ASSERT_TRUE(ClickAndSave("Yes"));
  // The saved stage's panel drops the check's lines, and the panels below move up.
  Step(kSettled);
  ASSERT_TRUE(Click("Add area"));
  Step(kSettled);
  EXPECT_TRUE(above("corners, corner 0 selected", "Add group"));
  log.TakeErrors("静物位置错误");
  application->Release();
}

/// Whether the last pass showed the line `text` whole inside the panel `title`: within its area, below its title bar.
testing::AssertionResult ShownIn(const EditorWindow& window, std::string_view title, std::string_view text) {
  const std::optional<Rect> line = Gui::Find(text);
  if (!line) return testing::AssertionFailure() << text << " is not shown";
  const Rect& panel = window.Layout().Area(title);
  // Down from the top of the screen, as the layout counts.
  const float top = static_cast<float>(Screen::Height()) - line->YMax(), bottom = top + line->height;
  if (top < panel.y + PanelLayout::kTitleHeight || bottom > panel.YMax()) {
    return testing::AssertionFailure() << text << " spans " << top << " to " << bottom << ", out of the " << title
                                       << " panel's " << panel.y + PanelLayout::kTitleHeight << " to " << panel.YMax();
  }
  return testing::AssertionSuccess();
}

// A save writes while the picture stands still, so the panels first show whole what its steps say: the Stage panel's
// line of what it writes takes two lines, and its hint below them stays whole. What the Stage panel says is of the
// last step made: an added group, not the area added before it.
TEST_F(EditorWindowTest, TheStagePanelShowsWhatASaveWritesWholeAndSaysWhatWasLastDone) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  const Handle<EditorWindow> window = Camera::Main()->GetSceneObject()->GetComponent<EditorWindow>();
  ASSERT_TRUE(window);
  ASSERT_TRUE(Click("Add area"));
  EXPECT_TRUE(Gui::Find("Added Area_1"));
  ASSERT_TRUE(Click("Add group"));
  EXPECT_FALSE(Gui::Find("Added Area_1"));
  const Ref<MonsterGroupTarget> group = EditorRoot::GetStageEditor()->sel_monster;
  ASSERT_TRUE(group);
  EXPECT_TRUE(Gui::Find("Added " + group->name));
  // A group with no points fails the save's checks.
  ASSERT_TRUE(Click("Undo (Ctrl+Z)"));
  Step(kSettled);
  constexpr std::string_view kHint = "Right drag turns";
  ASSERT_TRUE(ShownIn(*window, "Stage", kHint));

  const std::optional<Rect> save = Gui::Find("Save (Ctrl+S)");
  ASSERT_TRUE(save);
  InputInjector::MoveMouse(save->Center());
  InputInjector::Tap(InputKey::MouseLeft);
  // The pass before the one in which the files are written is the picture that shows while they are.
  bool sawWriting = false;
  testing::AssertionResult before = testing::AssertionSuccess();
  for (int frame = 0; frame < 30 && window->host->HasUnsavedEdits(); ++frame) {
    before = ShownIn(*window, "Stage", kHint);
    sawWriting |= Gui::Find("Writing assets/").has_value();
    Step(1);
  }
  ASSERT_FALSE(window->host->HasUnsavedEdits()) << "the save did not end";
  EXPECT_TRUE(sawWriting);
  EXPECT_TRUE(before) << "while the files were written";
  application->Release();
}

// With the texture brush, whose settings are long with the seven textures of a stage like the sample's, the right
// column's other panels still show their first lines: the test character's button, and the buttons that add a path.
TEST_F(EditorWindowTest, WithTheTextureBrushTheToolsAndPathsPanelsShowTheirFirstButtons) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  const Handle<EditorWindow> window = Camera::Main()->GetSceneObject()->GetComponent<EditorWindow>();
  ASSERT_TRUE(window);
  StageEditor& stage = *EditorRoot::GetStageEditor();
  const Ref<EditorStageAsset> asset = stage.GetSceneData()->GetEditorStageAsset();
  ASSERT_TRUE(asset->textureRelationAsset);
  asset->textureRelationAsset->texture_relation_list.clear();
  for (int index = 0; const char* name : {"grass", "sand", "rock", "road", "sea", "snow", "forest"}) {
    const auto relation = TextureRelationTarget::CreateTarget(0, index);
    relation->key = name;
    relation->top_index = index++;
    asset->textureRelationAsset->texture_relation_list.push_back(relation);
  }
  stage.SetCurBrush(BrushBase::GetBrush<CubeBrush>());
  Step(kSettled);
  EXPECT_TRUE(ShownIn(*window, "Brushes", "forest (6)")) << "the texture list is not whole";
  EXPECT_TRUE(ShownIn(*window, "Tools", "Walk the stage"));
  EXPECT_TRUE(ShownIn(*window, "Paths", "New loop"));
  application->Release();
}

// A monster group and a path made the obvious way with the panels' buttons pass the save's checks: the group's
// monster count follows its points, and a new path has a group.
TEST_F(EditorWindowTest, AGroupAndAPathMadeWithThePanelsButtonsSaveWithNoQuestion) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  StageEditor& stage = *EditorRoot::GetStageEditor();
  // The path first: while no group is selected, the Monsters panel shows no Add point of its own.
  ASSERT_TRUE(Click("New loop"));
  for (int point = 0; point < 4; ++point) ASSERT_TRUE(Click("Add point"));
  const Ref<StagePathTarget> path = stage.sel_stage_path;
  ASSERT_TRUE(path);
  ASSERT_EQ(Items(path->points).size(), 4u);
  EXPECT_NE(path->group_id, -1);
  ASSERT_TRUE(Click("Add group"));
  for (int point = 0; point < 2; ++point) ASSERT_TRUE(Click("Add point"));
  const Ref<MonsterGroupTarget> group = stage.sel_monster;
  ASSERT_EQ(group->point_list.size(), 2u);
  EXPECT_EQ(group->npc_count, 2);
  EXPECT_EQ(group->PosNum(), 2);
  log.TakeErrors("data is nil");  // the empty data tables name no model for the points
  const std::string file = AssetFolder() + "/" + StagePathHelper::GetEditorStagePath(1);
  const std::string before = files::ReadText(file);
  // The save's box shows each step, a frame before it runs, with the bar further on for the later one.
  const std::optional<Rect> save = Gui::Find("Save (Ctrl+S)");
  ASSERT_TRUE(save);
  InputInjector::MoveMouse(save->Center());
  InputInjector::Tap(InputKey::MouseLeft);
  std::vector<std::string> steps;
  for (int frame = 0; frame < 20 && !Gui::Find("Saved assets/"); ++frame) {
    Step(1);
    for (const char* step : {"Checking the records", "Writing assets/"}) {
      if (Gui::Find(step) && (steps.empty() || steps.back() != step)) steps.emplace_back(step);
    }
  }
  EXPECT_THAT(steps, testing::ElementsAre("Checking the records", "Writing assets/"));
  EXPECT_FALSE(Gui::Find("Not saved"));
  EXPECT_TRUE(Gui::Find("Saved assets/"));
  EXPECT_NE(files::ReadText(file), before);
  application->Release();
}

TEST_F(EditorWindowTest, AMonsterGroupIsCopiedAndItsPointsTakeRandomScalesAsUndoSteps) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  StageEditor& stage = *EditorRoot::GetStageEditor();
  ASSERT_TRUE(Click("Add group"));
  ASSERT_TRUE(Click("Add point"));
  const Ref<MonsterGroupTarget> group = stage.sel_monster;
  ASSERT_TRUE(group && group->point_list.size() == 1);
  group->min_scale = 2;
  group->max_scale = 3;
  ASSERT_TRUE(Click("Random scales"));
  const Vec3 scale = stage.sel_monster->point_list[0]->scale();
  EXPECT_TRUE(scale.x >= 2 && scale.x <= 3 && scale.y == scale.x && scale.z == scale.x) << ToString(scale);
  ASSERT_TRUE(Click("Copy"));
  ASSERT_EQ(stage.monster_group_asset()->monster_list.size(), 2u);
  EXPECT_EQ(stage.sel_monster, stage.monster_group_asset()->monster_list.back());
  EXPECT_TRUE(Gui::Find("Undo: Copy monster group"));
  ASSERT_TRUE(Click("Undo (Ctrl+Z)"));
  EXPECT_EQ(stage.monster_group_asset()->monster_list.size(), 1u);
  log.TakeErrors("data is nil");  // the empty data tables name no model for the point
  application->Release();
}

TEST_F(EditorWindowTest, PlayWalksTheEditedStageFromTheViewAndStopComesBackToTheEditsAsTheyWere) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  EXPECT_FALSE(Engine::IsPlaying()) << "editing is not playing";
  // The stage's items follow the editor while it edits, and the host says which of them are monsters.
  EXPECT_TRUE(TemplateObj::editMode);
  EXPECT_TRUE(TemplateObj::onTemplateSelected);
  // The View panel's switches show and hide the items and the monster items each.
  for (const auto& [words, kind] : {std::pair{"Items", SceneConfig::EVisibleMask::Item_Normal},
                                    std::pair{"Monster items", SceneConfig::EVisibleMask::Item_Monster}}) {
    EXPECT_TRUE(SceneConfig::IsVisible(kind));
    ASSERT_TRUE(Click(words));
    EXPECT_FALSE(SceneConfig::IsVisible(kind) || SceneConfig::IsVisible(SceneConfig::EVisibleMask::Static_All))
        << words;
    ASSERT_TRUE(Click(words));
    EXPECT_TRUE(SceneConfig::IsVisible(kind)) << words;
  }
  ASSERT_TRUE(Click("Add area"));
  StageEditor& stage = *EditorRoot::GetStageEditor();
  const float size = stage.GetSceneData()->Data().RealSize;
  View()->GetTransform()->SetPosition({size / 2, 30, size / 2 - 20});
  Step(1);
  const Vec3 viewAt = View()->GetTransform()->Position();
  const Quat viewTurn = View()->GetTransform()->Rotation();
  const std::optional<Vec3> ground =
      GameScene::Instance().Raycast(View()->ScreenRay({Screen::Width() / 2.0f, Screen::Height() / 2.0f}), 5000, false);
  ASSERT_TRUE(ground);

  // A lens of the view's own, which the game's camera does not use.
  const float lens = 47;
  View()->fieldOfView = lens;
  InputInjector::Tap(InputKey::F5);
  Step(3);
  ASSERT_TRUE(Engine::IsPlaying());
  EXPECT_FALSE(TemplateObj::editMode) << "play shows the items as the game does";
  EXPECT_TRUE(EditorAdapter::IsPlayingOrWillChangePlaymode());
  EXPECT_FALSE(View()->showsGizmos) << "the game's picture shows the editor's drawings";
  // The game's third-person camera zooms by the view's field of view.
  View()->fieldOfView = lens + 15;
  const Handle<EditorCharacter> walker = EditorRoot::Instance()->GetCharacter();
  ASSERT_TRUE(walker && walker->character());
  EXPECT_EQ(StageManager::Instance().HostPlayer(), walker->character());
  const Vec3 start = walker->character()->GetMovableObject()->GetPosition();
  EXPECT_NEAR(start.x, ground->x, 0.01f);
  EXPECT_NEAR(start.z, ground->z, 0.01f);
  // Only the bar of play mode shows, and the editing keys are the game's.
  EXPECT_FALSE(Gui::Find("Save (Ctrl+S)"));
  const std::optional<Rect> stop = Gui::Find("Stop (F5)");
  ASSERT_TRUE(stop);
  EXPECT_TRUE(Gui::Covers({stop->Center().x, stop->y - 4})) << "the bar cuts its Stop button off";
  InputInjector::Press(InputKey::LeftControl);
  InputInjector::Tap(InputKey::Z);
  InputInjector::Release(InputKey::LeftControl);
  InputInjector::Press(InputKey::W);
  Step(10);
  InputInjector::Release(InputKey::W);
  EXPECT_GT(Length(walker->character()->GetMovableObject()->GetPosition() - start), 0.1f) << "W walks";

  // Escape stops playing, and quits only when editing.
  InputInjector::Tap(InputKey::Escape);
  Step(3);
  EXPECT_FALSE(Engine::IsPlaying());
  EXPECT_TRUE(TemplateObj::editMode);
  EXPECT_FALSE(Engine::QuitRequested());
  EXPECT_FALSE(EditorRoot::Instance()->GetCharacter());
  EXPECT_LT(Length(View()->GetTransform()->Position() - viewAt), 1e-3f);
  EXPECT_LT(Angle(View()->GetTransform()->Rotation(), viewTurn), 0.01f);
  EXPECT_EQ(View()->fieldOfView, lens) << "the view keeps the game camera's zoom";
  EXPECT_TRUE(View()->showsGizmos);
  EXPECT_EQ(stage.stage_area_target()->area_list.size(), 1u);
  EXPECT_TRUE(Gui::Find("Undo: Add area"));
  EXPECT_TRUE(Gui::Find("Unsaved edits"));

  // The buttons do as the key does.
  ASSERT_TRUE(Click("Play (F5)"));
  EXPECT_TRUE(Engine::IsPlaying());
  ASSERT_TRUE(Click("Stop (F5)"));
  EXPECT_FALSE(Engine::IsPlaying());
  application->Release();
  EXPECT_TRUE(Engine::IsPlaying()) << "what runs after the editor plays";
  EXPECT_FALSE(TemplateObj::editMode || TemplateObj::onTemplateSelected) << "the game's items are in no edit mode";
}

/// Every object of the scene, inactive ones too, counted by name.
std::map<std::string, int> SceneObjects() {
  std::map<std::string, int> count;
  const std::function<void(const Transform&)> walk = [&](const Transform& transform) {
    ++count[std::string(transform.GetSceneObject()->Name())];
    for (const Transform* child : transform.Children()) walk(*child);
  };
  for (const Handle<SceneObject>& root : Scene::Roots()) walk(*root->GetTransform());
  return count;
}

/// How many of the objects that stand for the records are drawn: the selected area's corner posts, the selected path's
/// point boxes.
int ShownRecordObjects() {
  int shown = 0;
  for (const Handle<EditorViewObj>& obj : Scene::FindAll<EditorViewObj>()) {
    shown += obj->ResObj() && obj->ResObj()->ActiveInHierarchy();
  }
  return shown;
}

TEST_F(EditorWindowTest, PlayDrawsNoneOfTheRecordsObjectsAndEachStopLeavesTheSceneAsItWas) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  for (const char* button : {"Add area", "New loop", "Add point", "Add point"}) ASSERT_TRUE(Click(button)) << button;
  // The four corners of the selected area and the two points of the selected path.
  ASSERT_TRUE(StepUntil([] { return ShownRecordObjects() == 6; })) << ShownRecordObjects();
  const auto toggle = [&](bool playing) {
    InputInjector::Tap(InputKey::F5);
    return StepUntil([&] { return Engine::IsPlaying() == playing; });
  };
  // The first play fills the pools that the game keeps for its player (its skins, the colliders of its slopes); from
  // then on each play and stop leaves the same objects as before it.
  std::map<std::string, int> before;
  for (int cycle = 0; cycle < 3; ++cycle) {
    if (cycle > 0) before = SceneObjects();
    ASSERT_TRUE(toggle(true)) << cycle;
    Step(10);
    EXPECT_EQ(ShownRecordObjects(), 0) << "the game's picture shows the records' objects";
    EXPECT_TRUE(EditorRoot::Instance()->GetCharacter());
    ASSERT_TRUE(toggle(false)) << cycle;
    EXPECT_TRUE(StepUntil([] { return ShownRecordObjects() == 6; })) << "the edit view lost the records' objects";
    Step(10);
    if (cycle > 0) {
      EXPECT_EQ(SceneObjects(), before) << "stop " << cycle << " left the scene otherwise";
    }
  }
  application->Release();
}

/// What the edit view shows of the stage's items: the small red cubes that stand for items whose models are not loaded,
/// and the models that show.
struct ItemsShown {
  int markers = 0, models = 0;
  bool operator==(const ItemsShown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ItemsShown& shown) {
  return out << shown.markers << " red cubes and " << shown.models << " models";
}

ItemsShown ShownItems() {
  ItemsShown shown;
  Gizmos::Clear();
  Gizmos::Collect();
  for (const GizmoShape& shape : Gizmos::Recorded()) {
    shown.markers += shape.kind == GizmoShape::Kind::Cube && shape.color == Color(1, 0, 0) && shape.extent == kOne;
  }
  Gizmos::Clear();
  for (const Handle<TemplateObj>& item : Scene::FindAll<TemplateObj>()) {
    shown.models += item->ResObj() && item->ResObj()->ActiveInHierarchy();
  }
  return shown;
}

/// The sample's island, trees and rocks standing on it, in the editor's project.
class EditorIslandTest : public EditorProgramTest {
 public:
  EditorIslandTest() {
    files::CreateFolder(AssetFolder());
    std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
    sample::Content content(folder.Path("source"));
    sample::WriteBuildings(content);
    // The hero and the editor's test character, which has its figure.
    sample::WriteHero(content);
    const Ref<EditorStageAsset> island = sample::BuildIsland(1, 256);
    sample::AddIslandContent(content, island);
    content.Save(*island, StagePathHelper::GetEditorStagePath(1));
  }

  /// Steps until the streaming has settled, which loads a few items in each frame: none is loading, and what shows
  /// has stayed the same for a while.
  bool Settle(ItemsShown& shown) {
    int still = 0;
    return StepUntil(
        [&] {
          const ItemsShown now = ShownItems();
          const bool loading = std::ranges::any_of(Scene::FindAll<TemplateObj>(),
                                                   [](const Handle<TemplateObj>& item) { return item->IsLoading(); });
          still = now == std::exchange(shown, now) && !loading ? still + 1 : 0;
          return still >= 20;
        },
        3000);
  }
};

TEST_F(EditorIslandTest, AfterEachStopTheItemsShowAsBeforePlay) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(kSettled);
  // Down a road in the middle of the island, where the trees that stand on the edges of the stage's nodes are near.
  const float size = EditorRoot::GetStageEditor()->GetSceneData()->Data().RealSize;
  const Handle<Transform> view = Camera::Main()->GetTransform();
  view->SetPosition({size / 2, 30, size / 2 - 40});
  view->SetEulerAngles({20, 0, 0});
  ItemsShown before;
  ASSERT_TRUE(Settle(before));
  EXPECT_GT(before.models, 20) << "the view shows too few trees to judge by";
  for (int cycle = 0; cycle < 2; ++cycle) {
    InputInjector::Tap(InputKey::F5);
    ASSERT_TRUE(StepUntil([] { return Engine::IsPlaying(); })) << cycle;
    ItemsShown played;
    ASSERT_TRUE(Settle(played)) << cycle;
    InputInjector::Tap(InputKey::F5);
    ASSERT_TRUE(StepUntil([] { return !Engine::IsPlaying(); })) << cycle;
    ItemsShown after;
    ASSERT_TRUE(Settle(after)) << cycle;
    EXPECT_EQ(after, before) << "stop " << cycle << " left the view otherwise";
  }
  application->Release();
}

// Play beside a trunk of the island's wood, the camera turned all about the character and zoomed in and out: wherever
// the trunk leaves the camera, even at the character's back, no part of the character is drawn around the camera.
TEST_F(EditorIslandTest, PlayBesideATrunkNeverDrawsTheCharacterAroundTheCamera) {
  // As the editor program starts, so that the third-person camera drives the view.
  StartEditor();
  if (HasFatalFailure()) return;
  const float size = EditorRoot::GetStageEditor()->GetSceneData()->Data().RealSize;
  const Handle<Transform> view = Camera::Main()->GetTransform();
  view->SetPosition({size / 2, 30, size / 2 - 40});
  view->SetEulerAngles({20, 0, 0});
  InputInjector::Tap(InputKey::F5);
  ASSERT_TRUE(StepUntil([] { return Engine::IsPlaying(); }));
  ItemsShown shown;
  ASSERT_TRUE(Settle(shown));
  const std::vector<Handle<EditorCharacter>> players = Scene::FindAll<EditorCharacter>();
  ASSERT_EQ(players.size(), 1u);
  const Ref<Character> character = players.front()->character();
  ASSERT_TRUE(character);
  const Handle<Transform> body = character->ProtectedTransform();
  ASSERT_TRUE(body);

  // The trunk nearest the character at the height of its chest.
  const Vec3 chest = body->Position() + kUp;
  std::optional<RayHit> trunk;
  for (int heading = 0; heading < 360; heading += 10) {
    const std::optional<RayHit> hit =
        PhysicsWorld::Raycast({chest, FromEuler(0, heading, 0) * kForward}, 30, 1 << LayerUtil::LAYER_SCENE);
    if (hit && hit->collider->GetSceneObject()->Tag() == LayerUtil::TAG_BLOCK_CAMERA &&
        (!trunk || hit->distance < trunk->distance)) {
      trunk = hit;
    }
  }
  ASSERT_TRUE(trunk) << "no trunk stands near where the character plays";
  const Vec3 toTrunk = Normalized(Vec3(trunk->point.x - chest.x, 0, trunk->point.z - chest.z));
  const Vec3 spot = trunk->point - toTrunk * 0.3f;
  character->SetPosition(spot.x, GameScene::Instance().GetSceneHeight(spot.x, spot.z) + 0.5f, spot.z);
  character->PhysicsMove({0, -0.01f, 0});
  Step(10);

  // Whether a drawn part of the character, as it is posed now, holds the camera.
  const auto drawnAround = [&](Vec3 eye) -> std::string {
    const Ref<Mesh> pose = MakeRef<Mesh>();
    for (const Handle<Renderer>& part : body->GetSceneObject()->GetComponentsInChildren<Renderer>()) {
      if (!part->IsLive() || part->shadowCasting == ShadowCasting::ShadowsOnly) continue;
      Bounds box = part->WorldBounds();
      if (const Handle<SkinnedRenderer> bent = part.As<SkinnedRenderer>()) {
        bent->Bake(*pose);
        box = Bounds::Around(pose->Positions()).Transformed(bent->GetTransform()->LocalToWorld());
      }
      if (box.Contains(eye)) return part->Name();
    }
    return {};
  };
  const Ref<SmartCamera> camera = CameraManager::Instance().SmartCamera();
  const float across = std::atan2(-toTrunk.x, -toTrunk.z) / kDegToRad;
  int pressed = 0;
  for (const float distance : {6.0f, 10.0f, 18.0f}) {
    for (int turn = -90; turn <= 90; turn += 15) {
      camera->TPSController()->SetDistance(distance, 6, 18);
      camera->TPSController()->SetYaw(across + static_cast<float>(turn));
      Step(3);
      const Vec3 eye = camera->GetCameraTrans()->Position();
      pressed += Length(eye - (body->Position() + kUp * 1.32f)) < 1;
      EXPECT_EQ(drawnAround(eye), "") << "the camera at " << eye.x << ", " << eye.y << ", " << eye.z << " from "
                                      << distance << ", turned by " << turn << " from across the trunk";
    }
  }
  EXPECT_GT(pressed, 0) << "the trunk never pressed the camera against the character, so the looks show little";
  InputInjector::Tap(InputKey::F5);
  ASSERT_TRUE(StepUntil([] { return !Engine::IsPlaying(); }));
}

}  // namespace
}  // namespace quorvel
