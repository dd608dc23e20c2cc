#include "editor/panels/item_filter_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/panels/editor_panels.h"
#include "editor/stage/stage_editor.h"
#include "editor/tools/collision_test_helper.h"
#include "engine/panels/gui.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "scene/items/template_obj.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

struct FilterState {
  float regionSize = 40;
  /// A running collision test: the helper, the copies of the items that it tests, and where the view was.
  Handle<CollisionTestHelper> test;
  Handle<SceneObject> tested;
  Vec3 viewPosition;
  Quat viewRotation;
  std::string status;
};

FilterState& State() {
  static FilterState state;
  return state;
}

bool InRegion(const StageEditor& editor, Vec3 at) {
  if (!editor.FilterRect || editor.FilterRect->size() != 4) return false;
  const auto [xs, zs] = [&] {
    std::vector<float> x, z;
    for (const Vec3& corner : *editor.FilterRect) x.push_back(corner.x), z.push_back(corner.z);
    return std::pair(std::ranges::minmax(x), std::ranges::minmax(z));
  }();
  return at.x >= xs.min && at.x <= xs.max && at.z >= zs.min && at.z <= zs.max;
}

/// The stage items whose instances have loaded, inside the region.
std::vector<Handle<TemplateObj>> ItemsInRegion(const StageEditor& editor) {
  std::vector<Handle<TemplateObj>> items;
  for (const Handle<TemplateObj>& item : Scene::FindAll<TemplateObj>()) {
    if (item && item->TemplateData() && InRegion(editor, item->Pos())) items.push_back(item);
  }
  return items;
}

void SetRegion(StageEditor& editor) {
  const Vec3 at = EditorPanels::InView(editor);
  const float half = State().regionSize / 2;
  const SceneData& data = *editor.GetSceneData();
  std::vector<Vec3> corners;
  for (const Vec2& corner : {Vec2(-half, -half), Vec2(half, -half), Vec2(half, half), Vec2(-half, half)}) {
    const float x = at.x + corner.x, z = at.z + corner.y;
    corners.emplace_back(x, data.GetTerrainHeight(x, z), z);
  }
  editor.SaveFilterRectToItemFilter(corners);
  editor.SetItemFilterRectGizmosActive(true);
  State().status = fmt::format("A region of {0} by {0} units", State().regionSize);
}

void Collect(StageEditor& editor) {
  editor.CreateFilterRoot();
  const std::vector<Handle<TemplateObj>> items = ItemsInRegion(editor);
  for (const Handle<TemplateObj>& item : items) editor.SaveTemplateObjToItemFilter(item);
  editor.SetItemFilterResultGizmosActive(true);
  State().status = fmt::format("{} items in the filter", editor.FilterInstanceCache.size());
}

/// The test sets out probes beside copies of the region's items, which stand under a root of their own, one item a
/// frame; it moves the main camera away meanwhile, so the view comes back once it has ended.
void BeginTest(StageEditor& editor) {
  FilterState& state = State();
  // The results are the test's own.
  editor.ClearItemFilterResultGizmos();
  state.tested = SceneObject::Create("*CollisionTestItems");
  for (const Handle<TemplateObj>& item : ItemsInRegion(editor)) {
    if (!item->ResObj()) continue;
    const Handle<SceneObject> copy = Instantiate(*item->ResObj());
    copy->GetTransform()->SetParent(state.tested->GetTransform());
    copy->GetTransform()->SetPosition(item->Pos());
    copy->SetName(item->TemplateData()->item_res_name);
  }
  if (const Handle<Camera> view = Camera::Main()) {
    state.viewPosition = view->GetTransform()->Position();
    state.viewRotation = view->GetTransform()->Rotation();
  }
  state.test = state.tested->AddComponent<CollisionTestHelper>();
  state.test->Init(Handle<StageEditor>(&editor), state.tested);
  state.test->BeginTest();
  state.status = "Testing the items";
}

void FinishTest(StageEditor& editor) {
  FilterState& state = State();
  if (const Handle<Camera> view = Camera::Main()) {
    view->GetTransform()->SetPosition(state.viewPosition);
    view->GetTransform()->SetRotation(state.viewRotation);
  }
  DestroyNow(std::exchange(state.tested, nullptr));
  state.test = nullptr;
  editor.SetItemFilterResultGizmosActive(true);
  state.status = fmt::format("{} items come close to another without touching", editor.FilterInstanceCache.size());
}

/// The region, the collection and the test's buttons, and what the last of them did.
void DrawFilterControls(StageEditor& editor) {
  FilterState& state = State();
  Gui::Row([&] {
    Gui::Label("Region size", GuiPlace::Sized(100));
    if (Gui::Number(state.regionSize, GuiPlace::Sized(80)))
      state.regionSize = std::clamp(state.regionSize, 2.0f, 1000.0f);
  });
  Gui::Row([&] {
    if (Gui::Button("Region at the camera", GuiPlace::Sized(170))) SetRegion(editor);
    if (editor.FilterRect && Gui::Button("Clear region", GuiPlace::Sized(110))) editor.ClearItemFilterRect();
  });
  if (editor.FilterRect && editor.FilterRect->size() == 4) {
    Gui::Row([&] {
      if (Gui::Button("Collect the items", GuiPlace::Sized(150))) Collect(editor);
      if (Gui::Button("Test collisions", GuiPlace::Sized(130))) BeginTest(editor);
    });
  } else {
    EditorPanels::Explain(
        "Set a region first: the items in it can be collected, or tested for neighbours that come "
        "within half a unit without touching.");
  }
  if (!editor.FilterInstanceCache.empty() && Gui::Button("Clear the results", GuiPlace::Sized(150))) {
    editor.ClearItemFilterResultGizmos();
    state.status.clear();
  }
  if (!state.status.empty()) EditorPanels::Say(state.status);
}

}  // namespace

void DrawItemFilter(StageEditor& editor) {
  FilterState& state = State();
  if (state.test && state.test->EndTest()) FinishTest(editor);
  if (state.test) {
    EditorPanels::Say(fmt::format("Testing item {} of {}", state.test->TestTargetIndex(), state.test->stageItemNum));
    if (Gui::Button("Stop the test", GuiPlace::Sized(130))) state.test->EndCollisionTest(0);
  }
  // While the test runs the section's controls stay, still: a panel that grew shorter would lose its scroll.
  Gui::Disabled(static_cast<bool>(state.test), [&] { DrawFilterControls(editor); });
}

}  // namespace quorvel
