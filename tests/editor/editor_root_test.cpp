/*
 * Checks the editor's root: when it starts, how it finds or makes its stage editor, how it resets
 * components, and what the script helper and the monster objects read from the data tables. In the
 * game's own scene the root stays idle, while in the editor scene it starts up. Small Lua scripts
 * stand in for the data tables, and expected errors are taken from the log by their text. Some
 * tests change static switches, hooks or masks, and put them back at their end.
 */
#include <algorithm>

#include "editor/view/editor_objects.h"
#include "editor_test.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/assets/material.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/instance_creator.h"
#include "scene/scene_obj.h"
#include "stage/daytime/day_time_components.h"

namespace quorvel {
namespace {

using test::EditorTest;

TEST_F(EditorTest, InTheGamesOwnSceneTheRootStaysIdle) {
  Boot();
  // Asking for the instance works in the game's scene too, but it neither starts the root nor
  // registers the editor's factories.
  EXPECT_FALSE(EditorRoot::Instance()->RootInited());
  EXPECT_FALSE(SceneObjFactory::allFactorys().Contains(&reflect::TypeOf<AreaPointData>()));
}

TEST_F(EditorTest, TheRootHandsOutOneStageEditor) {
  BootEditor();
  const Handle<EditorRoot> root = EditorRoot::Instance();
  EXPECT_EQ(root->GetSceneObject()->Name(), EditorRoot::ROOT_NAME);
  EXPECT_TRUE(root->RootInited());
  const Handle<StageEditor> editor = EditorRoot::GetStageEditor();
  EXPECT_EQ(EditorRoot::GetStageEditor(), editor);
  EXPECT_EQ(editor->GetSceneObject()->Name(), StageEditor::STAGE_EDITOR);
  EXPECT_EQ(editor->GetTransform()->Parent(), root->GetTransform());
  // Two requests for the stage editor have left one child, so the second found the first one's
  // object.
  EXPECT_EQ(root->GetTransform()->ChildCount(), 1);
}

TEST_F(EditorTest, AChildWithoutTheComponentGetsOne) {
  BootEditor();
  // Plain objects that carry the two expected names but no editor components. The lookup goes by
  // name, so it must add the component to this child instead of making a second one.
  const Handle<SceneObject> object = InstanceCreator::New(EditorRoot::ROOT_NAME);
  const Handle<SceneObject> child = InstanceCreator::New(StageEditor::STAGE_EDITOR);
  child->GetTransform()->SetParent(object->GetTransform());
  const Handle<StageEditor> editor = EditorRoot::GetStageEditor();
  EXPECT_EQ(editor->GetSceneObject(), child);
  EXPECT_EQ(object->GetTransform()->ChildCount(), 1);
}

TEST_F(EditorTest, TheHostsResetFillsAComponentFromItsOwnObject) {
  BootEditor();
  const Handle<SceneObject> sky = InstanceCreator::New("sky");
  const Handle<MeshRenderer> disc = sky->AddComponent<MeshRenderer>();
  disc->SetSharedMaterial(Material::WithShader("Quorvel/Unlit"));
  const Handle<DayTimeSun> sun = sky->AddComponent<DayTimeSun>();
  const Handle<SceneObject> rain = InstanceCreator::New("rain");
  rain->AddComponent<ParticleEmitter>();
  // An emitter on the rain and another on its child: the reset has to collect both in _particles,
  // and take the one on its own object as particle.
  InstanceCreator::New("drops")->GetTransform()->SetParent(rain->GetTransform());
  rain->GetTransform()->GetChild(0)->GetSceneObject()->AddComponent<ParticleEmitter>();
  const Handle<WeatherRain> drops = rain->AddComponent<WeatherRain>();

  EditorRoot::ResetComponent(sun);
  EXPECT_FALSE(sun->sunMat) << "only inside a host editor";
  // The switch is static, so it is turned off again right after the resets, before the results are
  // checked.
  Engine::SetEditor(true);
  EditorRoot::ResetComponent(sun);
  EditorRoot::ResetComponent(drops);
  // A null component is accepted and changes nothing.
  EditorRoot::ResetComponent(nullptr);
  Engine::SetEditor(false);
  EXPECT_EQ(sun->sunMat, disc->SharedMaterial());
  EXPECT_EQ(drops->_particles.size(), 2u);
  EXPECT_EQ(drops->particle, rain->GetComponent<ParticleEmitter>());
  InstanceCreator::Destroy(sky);
  InstanceCreator::Destroy(rain);
}

TEST_F(EditorTest, TheHelperAnswersFromTheDataTables) {
  Files files = kNoCutscenes;
  // Answers with two values for id 7 and with none for other ids. GetData returns all of a call's
  // results, so 7 gives two entries, and 8 gives an empty list and one logged error.
  files["scripts/EditorUse/EditorDataHelper.lua"] =
      "EditorHelper = { GetData = function(t, id, key) if id == '7' then return 'llama', 2 end end }";
  Install(files);
  StartClient();
  Scene::Open("editor");
  EditorRoot::Instance();
  const std::vector<reflect::Value> found = EditorScriptHelper::GetData("npc_template", "7", "model");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].As<std::string>(), "llama");
  EXPECT_TRUE(EditorScriptHelper::GetData("npc_template", "8", "model").empty());
  EXPECT_EQ(log.TakeErrors("data is nil please check data npc_template,8,model"), 1);
  // The script's table holds only GetData, so the route query finds no answer and ends the same
  // way, with an empty list and an error.
  EXPECT_TRUE(EditorScriptHelper::GetDataRouteIDByMobID("1").empty());
  EXPECT_EQ(log.TakeErrors("data is nil please check data 1"), 1);
}

TEST_F(EditorTest, AFailedStartStillMarksTheRootStarted) {
  Boot(kNoCutscenes);  // the game has no helper script
  Scene::Open("editor");
  const Handle<EditorRoot> root = EditorRoot::Instance();
  EXPECT_EQ(log.TakeErrors("EditorRoot::InitRoot hit Exception"), 1);
  log.TakeErrors("mainCam is null");  // the editor scene has no camera of the game's
  log.TakeErrors("EditorDataHelper");
  // The root counts as started although its start threw.
  EXPECT_TRUE(root->RootInited());
  // The queries try the helper again, and answer nothing when it still cannot run.
  std::vector<reflect::Value> found{reflect::Value(1)};
  // The list begins with one value, so finding it empty proves that the query returned and its
  // empty answer was assigned.
  EXPECT_NO_THROW(found = EditorScriptHelper::GetData("npc_template", "7", "model"));
  EXPECT_TRUE(found.empty());
  // The line goes straight to the engine's log, as it stands: the editor never starts the game's logger.
  const std::vector<LogEntry> entries = log.Entries();
  EXPECT_TRUE(std::ranges::any_of(
      entries, [](const LogEntry& entry) { return entry.message == "lua init error please play editor"; }));
  EXPECT_EQ(log.TakeErrors("lua init error please play editor"), 1);
  EXPECT_EQ(log.TakeErrors("data is nil please check data npc_template,7,model"), 1);
  log.TakeErrors("EditorDataHelper");
  // Releasing the root must undo its start: the flag is cleared and the factories are gone from
  // the shared table.
  root->ReleaseRoot();
  Step();
  log.TakeErrors("mainCam is null");  // the game's client makes its graphics again, without a camera here
  EXPECT_FALSE(root->RootInited());
  EXPECT_FALSE(SceneObjFactory::allFactorys().Contains(&reflect::TypeOf<MonsterPointData>()));
  // Stopped within the test so that a camera line logged on the way out can still be taken.
  StopEngine();
  log.TakeErrors("mainCam is null");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

using test::EditorTest;

TEST_F(EditorTest, MonsterModelsComeFromTheDataTables) {
  // Two small tables: npc 1001 has a model, mob 7 leads to npc 1001, and mob 8 has an empty row.
  BootEditor({{"scripts/EditorUse/EditorDataHelper.lua", R"(
    local rows = { npc_template = { ["1001"] = { model = "prefab/llama.prefab" } },
                   mob_template = { ["7"] = { main_npc_id = 1001 }, ["8"] = {} } }
    EditorHelper = { GetData = function(t, id, key) local row = rows[t][id]; return row and row[key] end })"}});
  EditorRoot::Instance();
  auto group = MonsterGroupTarget::CreateTarget();
  group->npc_tid = 1001;
  EXPECT_EQ(MonsterObj::GetMonsterRes(*group), "prefab/llama.prefab");
  // A mob takes two lookups: mob 7 gives main_npc_id 1001, and npc 1001 gives the model, the same
  // one as the direct lookup above.
  group->editor_type = MonsterGroupTarget::EditorType::Mob;
  group->mob_id = 7;
  EXPECT_EQ(MonsterObj::GetMonsterRes(*group), "prefab/llama.prefab");
  group->mob_id = 8;  // a mob without its main monster
  EXPECT_EQ(MonsterObj::GetMonsterRes(*group), "");
  EXPECT_EQ(log.TakeErrors("data is nil please check data mob_template,8,main_npc_id"), 1);

  group->mob_id = 7;
  // The hook receives the name found in the tables and may replace it; when it returns an empty
  // string, the table's name stands.
  MonsterObj::onGetMonsterInfo = [](const std::string& name) { return "models/" + name; };
  EXPECT_EQ(MonsterObj::GetMonsterRes(*group), "models/prefab/llama.prefab");
  MonsterObj::onGetMonsterInfo = [](const std::string&) { return std::string(); };
  EXPECT_EQ(MonsterObj::GetMonsterRes(*group), "prefab/llama.prefab");
  // The hook is static and would otherwise change the models of later tests.
  MonsterObj::onGetMonsterInfo = nullptr;
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

using test::EditorTest;

TEST_F(EditorTest, MonsterKindsShowByTheEditorsMask) {
  BootEditor();
  using M = SceneConfig::EVisibleMask;
  using T = MonsterObj::MonsterType;
  const auto bits = [](std::initializer_list<M> masks) {
    uint32_t value = 0;
    for (const M mask : masks) value |= static_cast<uint32_t>(mask);
    return value;
  };
  struct Case {
    T type;
    uint32_t mask;
    bool shown;
  };
  // A kind shows by its own bit or by Monster_All, while another kind's bit does nothing for it.
  // Monster_None outweighs the rest: the mob stays hidden although both Monster_All and its own
  // bit are set.
  const Case cases[] = {
      {T::Area, bits({M::Monster_Area}), true},
      {T::Area, bits({M::Monster_Point}), false},
      {T::Mob, bits({M::Monster_All}), true},
      {T::Mob, bits({M::Monster_All, M::Monster_Mob, M::Monster_None}), false},
      {T::Resurrect, bits({M::Monster_All}), true},
      {T::Resurrect, bits({M::Monster_Area}), false},
      {T::Task, bits({M::Monster_Task}), true},
  };
  const Handle<MonsterObj> monster = SceneObject::Create("monster")->AddComponent<MonsterObj>();
  // The mask is shared by the whole editor, so its usual value is kept here and restored after the
  // loop. The checks inside do not end the test when they fail, so the restore is still reached.
  const uint32_t usual = SceneConfig::editorVisisbleMask;
  for (const Case& c : cases) {
    monster->_curMonsterType = c.type;
    SceneConfig::editorVisisbleMask = c.mask;
    EXPECT_EQ(monster->KindVisible(), c.shown) << static_cast<int>(c.type) << " " << c.mask;
  }
  SceneConfig::editorVisisbleMask = usual;
}

}  // namespace
}  // namespace quorvel
