/*
 * Plays actions on loaded models and checks the effects, attacks, messages, sounds, cutscenes and
 * post effects that come of them, beside plain tests of the action records and path rules. The
 * fixture builds effect templates and action files, loads a hero with a target 10 units in front,
 * and advances models, effects and casters frame by frame. Much of the state lives in singletons,
 * so the fixture releases managers after a test, and tests that install hooks with references to
 * locals clear them again.
 */
#include "actions/action_files.h"
#include "actions/att_on_cast_info.h"
#include "actions/attacks/att_caster_manager.h"
#include "actions/effects/gfx_loader.h"
#include "actions/effects/line_helpers.h"
#include "actions/effects/line_renderer_controller.h"
#include "actions/effects/particle_control.h"
#include "actions/gfx.h"
#include "actions/gfx_action.h"
#include "actions/register.h"
#include "app/actions_wiring.h"
#include "audio/audio_engine.h"
#include "camera/camera_manager.h"
#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/script/script_state.h"
#include "engine/sound/sound_events.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/game_graphics.h"
#include "graphics/post/gfx_post_effect.h"
#include "graphics/post/post_effect_queue.h"
#include "support/corruption.h"
#include "world/actors/actor.h"
#include "world/models/model_fixture.h"
#include "world/nodes/movable_object.h"
#include "world/skins/skeleton.h"
#include "world/world.h"
#include "world/world_hooks.h"

namespace quorvel::test {
namespace {

constexpr std::string_view kSpark = "fx/spark.prefab", kBurst = "fx/burst.prefab";

// The hero has the one action, "twin" borrows it by redirect, and "ping" and "pong" lead to each
// other for the test of cycles.
constexpr std::string_view kList = R"({"GFXActionPathList": [
  {"ModelName": "prefab/role/hero.prefab", "Actions": [{"Name": "cast", "Path": "gfxaction/cast.json"}]},
  {"ModelName": "twin", "RedirectModelName": "prefab/role/hero.prefab"},
  {"ModelName": "ping", "RedirectModelName": "pong"}, {"ModelName": "pong", "RedirectModelName": "ping"}]})";

// The effect asks for 5 seconds in an action that lasts 1, so it vanishes in time only if the
// action's end takes it along. The null entry must be skipped, and the two messages fall due
// together, one with a revert type and one without.
constexpr std::string_view kCast = R"({"Name": "cast", "EffectiveTime": 1, "StrikedAction": false,
  "GFXKeyFrames": [null, {"GFXPath": "fx/spark.prefab", "GFXAttachBone": "Bip001 Spine", "EffectiveTime": 5,
                          "GFXUseType": 1, "Pos": {"x": 0, "y": 0, "z": 2}}],
  "MessageKeyFrames": [{"StartTime": 0.1, "Type": 1, "RevertType": 2}, {"StartTime": 0.1, "Type": 1}]})";

// The list holds just paths, so the parsed record is put beside its path before writing.
Bytes BinaryForm() {
  const auto database = action_files::ReadList(kList);
  database->FindTable(kHero)->DataMap.Set("cast", action_files::ReadAction(kCast));
  return action_files::WriteBinary(*database);
}

class ActionTest : public ModelFixture {
 public:
  ActionTest() {
    RegisterActions(reflect::Types());
    ConnectActions();
    for (const std::string_view path : {kSpark, kBurst}) {
      // Built dormant, so its components do not come to life before the template is taken. The
      // object itself is destroyed afterwards, and the tests see copies.
      const auto effect = SceneObject::CreateDormant("effect");
      effect->AddComponent<ParticleEmitter>();
      SceneObject::Create("line", effect->GetTransform())->AddComponent<LineRenderer>();
      effect->AddComponent<MeshRenderer>();
      effect->AddComponent<GfxSectorMeshCreator>();
      // Comes after the last component has been added, so that the manifest can list them all.
      NodeManifest::Build(effect);
      NodeManifest::CollectComponents<GFXComponent>(effect, true);
      AddTemplate(std::string(path), *effect);
      DestroyNow(effect);
    }
    // The files have to be in place before the resources start, and the database can load only
    // after that.
    AddRawFile("gfxaction/gfxaction.bytes", AsText(BinaryForm()));
    AddRawFile("gfxaction/gfx_action_path_list.json", kList);
    AddRawFile("gfxaction/cast.json", kCast);
    StartResources();
    GFXActionDataManager::Instance().Load();
    hero = Loaded(kHero);
    victim = Loaded(kHero);
    victim->GetNode()->SetPosition({0, 0, 10});
  }
  // Flights end before the effects they hold, and the pool goes last because effects that were let
  // go may return to it.
  ~ActionTest() override {
    casters.DestroyAllCaster();
    GFXManager::Instance().Release();
    ModelManager::Instance().Release();
    GFXPoolManager::Instance().Release();
  }

  // Runs whole frames, so a span that is no multiple of a frame is overrun by a part of one. Tests
  // therefore leave a margin around the times at which things fall due. Within a frame the effects
  // tick before the casters, so an effect that a caster starts has its first tick in the next
  // frame.
  void Advance(float seconds) {
    for (float time = 0; time < seconds; time += kFrameSeconds) {
      Run();
      GFXManager::Instance().Tick(kFrameSeconds);
      casters.Tick(kFrameSeconds);
    }
  }
  /// At 10 units a second, with a curve 2 high and a hit effect that lasts.
  Ref<ATTSubCaster> Launch(AttFlyTrailType trail, const std::function<void(ATTKeyFrame&)>& adjust = {}) {
    const auto key = std::make_shared<ATTKeyFrame>();
    key->FlyGFXPath = kSpark;
    key->FlyGFXAttachBone = "Bip001";
    key->TrailType = trail;
    key->FlySpeed = 10;
    key->FlyArgA = 0;
    key->FlyArgB = 2;
    // The null entry in front must be passed over without spoiling the hit effect behind it.
    key->AttHitEffects = {nullptr, std::make_shared<AttHitEffect>()};
    key->AttHitEffects[1]->HitGFXPath = kBurst;
    key->AttHitEffects[1]->HitPointType = static_cast<AttHitPointType>(9);
    key->AttHitEffects[1]->HitGFXTime = -1;
    // Runs after the defaults and before the caster is made, so a test can override any of the
    // values above.
    if (adjust) adjust(*key);
    const auto caster = casters.CreateSubCaster(key, hero->GetNode(), victim->GetNode(), false);
    caster->CastATT(1);
    return caster;
  }
  // The effect templates have one emitter each, so the number of emitters is the number of effects
  // in view. Effects that have ended no longer count.
  static std::vector<Handle<ParticleEmitter>> Shown() {
    return Node::GetNodeRoot()->GetSceneObject()->GetComponentsInChildren<ParticleEmitter>();
  }

  ATTCasterManager& casters = ATTCasterManager::Instance();
  Ref<Model> hero, victim;
};

TEST(ActionFiles, BinaryLayoutIsFixedAndDamageIsRefused) {
  const Bytes file{1, 1, 0, 1, 'm', 1, 1, 0xE4, 0, 2, 0, 1, 'a', 1, 'x', 1, 'a', 1, 'y', 0, 0};
  const auto database = action_files::ReadBinary(file);
  EXPECT_EQ(database->FindTable("m")->RedirectModelName, "?");
  EXPECT_EQ(database->FindTable("m")->ActionMap.At("a"), "y");
  // Reading and writing again must give the very same bytes, order included.
  EXPECT_EQ(action_files::WriteBinary(*action_files::ReadBinary(BinaryForm())), BinaryForm());
  ExpectSurvivesCorruption(BinaryForm(), [](ByteView bytes) {
    // Skips input whose first byte is zero, while empty input is still read.
    if (bytes.empty() || bytes[0] != 0) action_files::ReadBinary(bytes);
  });
}

TEST_F(ActionTest, RedirectsAreFollowedAndACycleEnds) {
  auto& actions = GFXActionDataManager::Instance();
  EXPECT_TRUE(actions.HasAction("twin", "cast"));
  EXPECT_TRUE(actions.GetGFXActionData("twin", "cast"));
  // The two entries redirect to each other, so the lookup must give up rather than loop.
  EXPECT_FALSE(actions.HasAction("ping", "cast"));
}

TEST(ActionRecords, SortingPutsEachKindInFiringOrder) {
  const auto data = action_files::ReadAction(R"({
    "GFXKeyFrames": [{"StartTime": 1, "EffectiveTime": 2}, null, {"StartTime": 1, "EffectiveTime": 1,
                     "DisapperTime": 3}, {"StartTime": 1, "EffectiveTime": 1, "DisapperTime": 2}, {"StartTime": 0}],
    "CameraShakeKeyFrames": [{"StartTime": 1, "isDamageShake": true}, {"StartTime": 1}],
    "CinemaKeyFrames": [{"AutoPlay": false}, {"AutoDestroy": false}, {}],
    "PostEffectKeyFrames": [{"data": {"gfxMaterialKeyFrames": [{"StartTime": 2}, {"StartTime": 1}]}}]})");
  // NaN compares false with every number, so a plain comparison by start time would give the sort
  // no consistent order. This key must end up behind the numbered ones and before the null.
  data->GFXKeyFrames[0]->StartTime = std::nanf("");
  data->SortKeyFrames();
  std::vector<std::pair<float, float>> effects;
  for (const auto& key : data->GFXKeyFrames) {
    if (key) effects.emplace_back(key->EffectiveTime, key->DisapperTime);
  }
  // Start time decides first, then effective time, then disappearing time: the key that starts at
  // 0 leads, and of the two with 1 and 1 the one with 2 precedes the one with 3.
  EXPECT_EQ(effects, (std::vector<std::pair<float, float>>{{0, 0}, {1, 2}, {1, 3}, {2, 0}}));
  EXPECT_TRUE(std::isnan(data->GFXKeyFrames[3]->StartTime));
  EXPECT_FALSE(data->GFXKeyFrames.back());
  // Both shakes start at 1, so the tie is broken in favour of the one that is no damage shake,
  // though it was listed second.
  EXPECT_FALSE(data->CameraShakeKeyFrames[0]->isDamageShake);
  const auto& cinemas = data->CinemaKeyFrames;
  // With equal start times, those that play by themselves come first, and among them those that
  // also destroy themselves. The empty entry shows that both flags are true by default.
  EXPECT_TRUE(cinemas[0]->AutoPlay && cinemas[0]->AutoDestroy);
  EXPECT_TRUE(cinemas[1]->AutoPlay && !cinemas[1]->AutoDestroy);
  EXPECT_FALSE(cinemas[2]->AutoPlay);
  // Sorting reaches into the post effect's own key frames, which were listed as 2 and 1.
  EXPECT_EQ(data->PostEffectKeyFrames[0]->data->gfxMaterialKeyFrames[0]->StartTime, 1);
}

TEST(ActionRecords, AnActionWrittenAsJsonReadsBackTheSame) {
  const auto data = action_files::ReadAction(R"({"Name": "cast", "ActionName": "attack", "Loop": true, "LayerIndex": 2,
    "GFXKeyFrames": [null, {"GFXPath": "fx/a.prefab", "StartTime": 0.3, "Scale": 2,
                            "Pos": {"x": 1, "y": 2, "z": 3}, "Rotate": {"x": 0, "y": 0.6, "z": 0, "w": 0.8}}],
    "SFXKeyFrames": [{"EventName": "hit", "EnableSwitches": true, "Switches": [{"key": 3, "group": "g", "name": "n"}]}],
    "ATTKeyFrames": [{"TrailType": 3, "PreviewHitEffectType": -1, "Direction": {"x": 1, "y": 0, "z": 0},
                      "AttHitEffects": [{}]}],
    "MFXKeyFrames": [{"MaterialPath": "m", "MatType": 2, "PropEffect": {"PropName": "p", "Value": 0.5}}],
    "CameraShakeKeyFrames": [{"Count": 4, "Amplitude": 0.25}], "LFXKeyFrames": [{"SegmentCount": 7}],
    "CinemaKeyFrames": [{"TemplateId": 9, "AutoPlay": false}],
    "PostEffectKeyFrames": [{"postEffectType": "blur", "data": {"gfxMaterialKeyFrames": [{"StartTime": 2}]}}],
    "LayerNames": ["upbody"], "LayerWeights": [0.5], "LeftArmIK": true})");
  const std::string written = action_files::WriteAction(*data);
  // Writing leaves the record as it was.
  EXPECT_FALSE(data->GFXKeyFrames[1]->Pos || data->GFXKeyFrames[1]->Rotate);
  // Both searches give the same place, so no key frame in front of the attacks is written with a
  // "Position".
  EXPECT_EQ(written.find("\"Position\""), written.find("\"Position\"", written.find("ATTKeyFrames")));
  const auto again = action_files::ReadAction(written);
  ASSERT_TRUE(again);
  // Equal text also vouches for the fields that are not checked one by one here.
  EXPECT_EQ(action_files::WriteAction(*again), written);
  ASSERT_EQ(again->GFXKeyFrames.size(), 2u);
  // A null key frame is kept as null, because dropping it would shift the index of those behind
  // it.
  EXPECT_FALSE(again->GFXKeyFrames[0]);
  const GFXKeyFrame& effect = *again->GFXKeyFrames[1];
  EXPECT_TRUE(effect.SameTo(*data->GFXKeyFrames[1]));
  EXPECT_EQ(effect.Position, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(effect.Rotation.y, 0.6f);
  // The short forms are moved into Position and Rotation on reading, and do not come back from the
  // written text.
  EXPECT_FALSE(effect.Pos || effect.Rotate);
  EXPECT_EQ(again->SFXKeyFrames[0]->FindFirstSwitch(3)->name, "n");
  EXPECT_EQ(again->ATTKeyFrames[0]->TrailType, AttFlyTrailType::Arc);
  EXPECT_EQ(again->ATTKeyFrames[0]->PreviewHitEffectType, AttHitType::None);
  EXPECT_EQ(again->MFXKeyFrames[0]->PropEffect->Value, 0.5f);
  EXPECT_EQ(again->PostEffectKeyFrames[0]->data->gfxMaterialKeyFrames[0]->StartTime, 2);
  // StrikedAction is absent from the input and must therefore default to true.
  EXPECT_TRUE(again->Loop && again->LeftArmIK && again->StrikedAction);
  EXPECT_EQ(again->LayerNames, std::vector<std::string>{"upbody"});
}

TEST(ActionRecords, ComparingAndCloningKeepWhatMatters) {
  SFXKeyFrame sound, switched;
  switched.EnableSwitches = true;
  switched.Switches = {std::make_shared<SFXSwitch>()};
  // The lists differ, but switches do not matter while this sound has them off. Once both have
  // them on, an empty list no longer equals a list of one.
  EXPECT_TRUE(sound.SameTo(switched));
  sound.EnableSwitches = true;
  EXPECT_FALSE(sound.SameTo(switched));

  GFXKeyFrame effect, other;
  other.NoSetBoneParent = true;
  // NoSetBoneParent does not count in the comparison, while a changed position does.
  EXPECT_TRUE(effect.SameTo(other));
  other.Position.x = 1;
  EXPECT_FALSE(effect.SameTo(other));

  ATTKeyFrame attack;
  attack.Selected = true;
  attack.FlySpeed = 4;
  attack.AttHitEffects = {std::make_shared<AttHitEffect>(), nullptr};
  const auto copy = attack.Clone();
  // The selection mark stays behind with the original, while the values are carried over.
  EXPECT_FALSE(copy->Selected);
  EXPECT_EQ(copy->FlySpeed, 4);
  ASSERT_EQ(copy->AttHitEffects.size(), 2u);
  // The hit effects are copied rather than shared, so changing the copy leaves the original alone,
  // and the null entry keeps its place.
  EXPECT_NE(copy->AttHitEffects[0], attack.AttHitEffects[0]);
  EXPECT_FALSE(copy->AttHitEffects[1]);
}

TEST(ActionDatabase, PathsLeadFromAModelToTheFolderOfItsActionsAndBack) {
  const std::pair<std::string_view, std::string_view> models[] = {
      {"prefab/A/B.prefab", "gfxaction/A/B"},
      {"prefab/A/B.asset", ""},
      {"res/A/B.prefab", ""},
      {"prefab.prefab", ""},
      {"", ""},
  };
  // The leading "prefab/" becomes "gfxaction/" and the ending is cut off. "prefab.prefab" has no
  // slash after the first word, so it gives an empty path like the other misfits.
  for (const auto& [model, folder] : models) EXPECT_EQ(GFXActionDataManager::ModelPath2GFXActionPath(model), folder);
  const std::pair<std::string_view, std::string_view> actions[] = {
      {"gfxaction/A/B/attack.json", "prefab/A/B.prefab"},
      {"gfxaction/A\\B\\attack.json", "prefab/A/B.prefab"},
      {"gfxaction/x.json", "prefab/.prefab"},
      {"gfxaction/A/B/attack.bytes", ""},
      {"other/A/attack.json", ""},
  };
  // The last part names the action and is dropped. An action right under "gfxaction" has no folder
  // left, which gives "prefab/.prefab".
  for (const auto& [action, model] : actions) EXPECT_EQ(GFXActionDataManager::GFXActionPath2ModelPath(action), model);
}

TEST_F(ActionTest, TheParticleControllerPlaysItsOwnSystemsAndSkipsThoseThatAreGone) {
  const Handle<ParticleEmitter> listed = SceneObject::Create("listed")->AddComponent<ParticleEmitter>();
  const Handle<ParticleEmitter> child =
      SceneObject::Create("child", listed->GetTransform())->AddComponent<ParticleEmitter>();
  const Handle<ParticleEmitter> gone = SceneObject::Create("gone")->AddComponent<ParticleEmitter>();
  // All start from a standstill, so a playing system later on can only have been started by the
  // controller.
  for (const auto& emitter : {listed, child, gone}) emitter->Stop(false);
  const auto drawer = listed->GetSceneObject()->AddComponent<ParticleDrawer>();
  DestroyNow(gone->GetSceneObject());

  ParticalSystemController controller({gone, listed});
  // The destroyed system stands first, so the listed one is reached only if the controller steps
  // over it.
  controller.Play(2);
  EXPECT_TRUE(listed->IsPlaying());
  EXPECT_EQ(listed->simulationSpeed, 2);
  // The child sits beneath a listed system but is not listed itself, so it must stay still.
  EXPECT_FALSE(child->IsPlaying());
  controller.SetActive(false);
  // Deactivating hides the particles by their drawer, and the system goes on playing.
  EXPECT_FALSE(drawer->Enabled());
  EXPECT_TRUE(listed->IsPlaying());
  controller.Stop();
  // Emitting by hand works on a stopped system too. No frame has run since Play, so the count is
  // exactly the 3 asked for.
  controller.Emit({}, 3);
  EXPECT_EQ(listed->ParticleCount(), 3);
}

TEST_F(ActionTest, TheToolsPruneMissingFilesReadEverythingAndWriteTheListBack) {
  const auto database = action_files::ReadList(kList);
  database->SetActionMap(kHero, "gone", "gfxaction/gone.json");
  // With a missing file and an empty redirect this model has nothing worth keeping, and pruning
  // must remove it altogether.
  database->SetActionMap("prefab/role/lonely.prefab", "gone", "gfxaction/gone.json");
  database->SetActionRedirect("prefab/role/lonely.prefab", "");
  database->SetAnimationModel("prefab/role/mount.prefab", kHero);
  database->ClearIfDataNotExist();
  // Pruning keeps the order of the entries, and keeps those that have just a redirect.
  EXPECT_EQ(database->GFXActionPathMap.Keys(), (std::vector<std::string>{kHero, "twin", "ping", "pong"}));
  EXPECT_EQ(database->FindTable(kHero)->ActionMap.Keys(), std::vector<std::string>{"cast"});

  database->LoadAllData();
  const Ref<GFXActionData> cast = database->FindTable(kHero)->DataMap.GetOr("cast");
  ASSERT_TRUE(cast);
  EXPECT_EQ(cast->Name, "cast");

  // Gives one model both a redirect and an animation model, to see that neither replaces the other
  // in the written list.
  database->SetAnimationModel("twin", "prefab/role/other.prefab");
  const auto again = action_files::ReadList(action_files::WriteList(*database));
  EXPECT_EQ(again->GFXActionPathMap.Keys(), database->GFXActionPathMap.Keys());
  EXPECT_EQ(again->FindTable(kHero)->ActionMap.GetOr("cast"), "gfxaction/cast.json");
  EXPECT_EQ(again->FindTable("twin")->RedirectModelName, kHero);
  EXPECT_EQ(again->GetAnimationModel("twin"), "prefab/role/other.prefab");
  // The redirect is followed at lookup, so the hero's action does not appear in the twin's own
  // table.
  EXPECT_TRUE(again->FindTable("twin")->ActionMap.empty());
}

TEST_F(ActionTest, BothFormsPlayAlikeAndAReplayReusesTheEffect) {
  std::vector<Handle<ParticleEmitter>> used;
  for (const int level : {1, 0}) {
    // The level is set before the load so that the database is loaded anew under it, and the rest
    // of the round must then go the same way for both levels.
    WorldHooks::Instance().qualityProfileLevel = [level] { return level; };
    GFXActionDataManager::Instance().Load();
    std::vector<int> messages;
    hero->OnMessage = [&](Model::Message message) { messages.push_back(static_cast<int>(message.Type)); };
    ASSERT_TRUE(hero->PlayAction("cast"));
    Advance(0.5f);
    // The action has StrikedAction set to false, and the lock holds for as long as it runs.
    EXPECT_TRUE(hero->StrikedActionLocked());
    ASSERT_EQ(Shown().size(), 1u);
    used.push_back(Shown()[0]);
    // The spine is 1 unit above the hero's origin, and the key frame adds 2 along z.
    EXPECT_TRUE(Approximately(used.back()->GetSceneObject()->GetTransform()->Position(), Vec3(0, 1, 2)));
    Advance(0.7f);
    // Two messages of type 1 arrive at 0.1 seconds. When the action ends after 1 second they are
    // reverted: the first as 2, its revert type, and the second as 0, since it names none.
    EXPECT_EQ(messages, (std::vector{1, 1, 2, 0}));
    EXPECT_FALSE(hero->StrikedActionLocked());
    EXPECT_TRUE(Shown().empty());
    // The callback refers to a list that ends with this round, so it is taken off before that.
    hero->OnMessage = nullptr;
    hero->RemoveAction("cast");
  }
  // Both rounds showed the very same emitter, so the second one took the effect of the first from
  // the pool.
  EXPECT_TRUE(used[0] == used[1]);
}

TEST_F(ActionTest, AMessageCallbackMayDestroyTheAttacker) {
  int told = 0;
  hero->OnMessage = [&](Model::Message) {
    // Destroys the hero in the middle of its own action, while a second message is due at the same
    // time. The fixture's reference keeps the object itself, so it can still be asked afterwards.
    if (told++ == 0) Model::DestroyModel(hero);
  };
  ASSERT_TRUE(hero->PlayAction("cast"));
  Advance(0.5f);
  EXPECT_GT(told, 0);
  EXPECT_FALSE(hero->StrikedActionLocked());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ActionTest, TrailsHaveTheirShapes) {
  using enum AttFlyTrailType;
  // After 0.25 seconds at 10 units a second the attack has covered 2.5 of 10 units, a quarter of
  // the way. A parabola 2 high is then at 4 * 2 * 0.25 * 0.75 = 1.5. An arc asked to be 9 high is
  // held to a half circle of radius 5, which gives the root of 25 - 6.25, about 4.3301.
  const std::tuple<AttFlyTrailType, float, Vec3> cases[] = {{Line, 2, {0, 0, 2.5f}},
                                                            {Parabola, 2, {0, 1.5f, 2.5f}},
                                                            {Arc, 9, {0, 4.3301f, 2.5f}},
                                                            {Arc, 0, {0, 0, 2.5f}},
                                                            {Sin, 2, {0, 2, 2.5f}},
                                                            {Cos, 2, {0, -2, 2.5f}},
                                                            {ArchimedesSpiral, 2, {-0.625f, 0, 0}},
                                                            {None, 2, kZero}};
  for (const auto& [trail, height, expected] : cases) {
    const auto caster = Launch(trail, [height = height](ATTKeyFrame& key) { key.FlyArgB = height; });
    // Ticks the caster directly with one exact step, since whole frames need not add up to 0.25
    // seconds.
    caster->Tick(0.25f);
    EXPECT_LT(Distance(caster->GetPosition(), expected), 1e-3f) << static_cast<int>(trail);
  }
}

TEST_F(ActionTest, AChainWithoutAFirstCasterHitsAMovingTargetAndLeavesNoCaster) {
  Launch(AttFlyTrailType::Parabola, [](ATTKeyFrame& key) { key.ChainRelayATT = true; });
  Advance(0.5f);
  // The flight takes about 1 second, so the target steps aside halfway, and the attack has to
  // follow it to the new place.
  victim->GetNode()->SetPosition({3, 0, 10});
  Advance(1.2f);
  EXPECT_EQ(casters.Count(), 0);
  // The flying effect is gone, and the one left is the hit effect, which lasts. It must stand
  // where the target is now.
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Approximately(Shown()[0]->GetSceneObject()->GetTransform()->Position(), Vec3(3, 0, 10)));
}

TEST_F(ActionTest, DisposingTheManagerEndsEveryFlightAndFreesItsEffect) {
  const auto flight = Launch(AttFlyTrailType::Line);
  Advance(0.1f);
  ASSERT_EQ(casters.Count(), 1);
  const Mat4 drawing = Gizmos::CurrentMatrix();
  casters.OnDrawGizmos();
  // Drawing the gizmos must leave the current matrix as it found it.
  EXPECT_EQ(Gizmos::CurrentMatrix(), drawing);
  casters.Dispose();
  EXPECT_EQ(casters.Count(), 0);
  // The test's own reference keeps the caster, so it can be asked after the manager has dropped
  // it.
  EXPECT_FALSE(flight->IsNotDisposed());
  EXPECT_FALSE(flight->GetGFX());
}

TEST_F(ActionTest, ATargetDestroyedInFlightIsNotHit) {
  Launch(AttFlyTrailType::Line);
  Advance(0.5f);
  Model::DestroyModel(victim);
  // Only 0.8 of the 1 second of flight has passed in all, so the caster ends because its target is
  // gone and not because it arrived. A hit effect would last, so an empty view proves that there
  // was no hit.
  Advance(0.3f);
  EXPECT_EQ(casters.Count(), 0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ActionTest, ALineJoinsBothModelsWithABoundedNumberOfPoints) {
  // The points are the segments and 2 more: 3 gives 5. A negative number counts as 0 and gives 2,
  // and a huge one is held to 65535 and gives 65537.
  for (const auto& [segments, points] : {std::pair{3, 5}, {-7, 2}, {INT_MAX, 65537}}) {
    const auto key = std::make_shared<LFXKeyFrame>();
    key->LineFXPath = kSpark;
    key->LineAttachBone = "Bip001 Spine";
    key->HitPointType = static_cast<AttHitPointType>(9);
    // A negative time keeps the line up until it is stopped, so it cannot end by itself while the
    // points are checked.
    key->EffectiveTime = -1;
    key->SegmentCount = segments;
    const auto caster = casters.CreateLineCaster(key, hero->GetNode(), victim->GetNode());
    caster->CastATT();
    Advance(0.4f);
    const auto& line = caster->GetGFX()->GetLineRendererController()->Render()->points;
    ASSERT_EQ(std::ssize(line), points);
    // The line starts at the spine, 1 unit above the hero's origin, and ends at the target's
    // position.
    EXPECT_TRUE(Approximately(line.front(), kUp));
    EXPECT_TRUE(Approximately(line.back(), Vec3(0, 0, 10)));
    caster->StopATT();
    Advance(0.1f);
    EXPECT_EQ(casters.Count(), 0);
  }
}

TEST_F(ActionTest, AFlightIsCastOnceWhileALineIsCastAgainAsItFades) {
  using State = AttSubFSMStateType;
  const auto flight = Launch(AttFlyTrailType::Line, [](ATTKeyFrame& key) {
    // Ends the flight after 0.1 seconds, long before it could arrive, and leaves half a second of
    // fading to test in.
    key.MaxFlyGFXTime = 0.1f;
    key.FlyGFXTimeToDisapper = 0.5f;
  });
  EXPECT_EQ(flight->GetFSMState(), State::CastATT);
  // A flight that has been cast refuses to be cast again.
  EXPECT_FALSE(flight->InputFSMEvent(MakeRef<FrameworkEvent>(AttSubEventType::CastATT)));
  Advance(0.2f);
  EXPECT_TRUE(flight->IsDead());
  // Casting while it fades does not bring a flight back, and it is disposed of when the 0.5
  // seconds are over.
  flight->CastATT(1);
  EXPECT_TRUE(flight->IsDead());
  Advance(0.6f);
  EXPECT_EQ(casters.Count(), 0);
  EXPECT_FALSE(flight->IsNotDisposed());

  const auto key = std::make_shared<LFXKeyFrame>();
  key->LineFXPath = kSpark;
  key->LineAttachBone = "Bip001";
  key->EffectiveTime = 0.3f;
  key->DisapperTime = 1;
  const auto line = casters.CreateLineCaster(key, hero->GetNode(), victim->GetNode());
  EXPECT_EQ(line->GetFSMState(), State::Born);
  line->StopATT();
  EXPECT_TRUE(line->IsDead());
  // Unlike a flight, a line can be cast after it has died, here even after a stop that came before
  // its first cast.
  line->CastATT();
  Advance(0.2f);
  // A second cast starts its time afresh.
  line->CastATT();
  Advance(0.2f);
  // 0.4 seconds have passed since the first cast, more than the 0.3 that the line lasts, but just
  // 0.2 since the second.
  EXPECT_EQ(line->GetFSMState(), State::CastATT);
  Advance(0.2f);
  EXPECT_TRUE(line->IsDead());
  line->CastATT();
  EXPECT_EQ(line->GetFSMState(), State::CastATT);
  line->StopATT();
  // The fading takes 1 second, and then the manager lets go of the line.
  Advance(1.1f);
  EXPECT_EQ(casters.Count(), 0);
}

TEST_F(ActionTest, EachActionKeepsItsCustomHitEffectWhenAnotherIsDestroyed) {
  hero->GetSkeleton()->Bones.Set(Model::CUSTOM_HIT_BONE, hero->GetBoneTransform("Bip001"));
  for (const char* name : {"first", "second"}) {
    const auto data = action_files::ReadAction(kCast);
    data->Name = name;
    // Both actions put their effect on the custom hit bone, which the test has set to an ordinary
    // bone of the hero.
    data->GFXKeyFrames[1]->GFXAttachBone = Model::CUSTOM_HIT_BONE;
    hero->AddAction(MakeRef<GFXAction>(data, *hero));
  }
  // The first action is played again at the end, so its effect is the one in view when the second
  // action is removed.
  for (const char* name : {"first", "second", "first"}) {
    ASSERT_TRUE(hero->PlayAction(name));
    Advance(0.4f);
  }
  hero->RemoveAction("second");
  Advance(0.1f);
  // Finds the copy of the bone by name: it must still be there with the first action's effect on
  // it.
  EXPECT_EQ(SceneObject::Find("CopyOf zk_custom_hit")->GetComponentsInChildren<ParticleEmitter>().size(), 1u);
}

TEST_F(ActionTest, AReleasedLoaderLeavesItsFormerEffectAlone) {
  const auto first = SceneObject::Create()->AddComponent<GFXLoader>();
  const auto second = SceneObject::Create()->AddComponent<GFXLoader>();
  first->SetPath(kSpark);
  second->SetPath(kSpark);
  first->PlayGFX();
  Advance(0.4f);
  const int32_t id = first->InstanceID;
  ASSERT_NE(id, 0);
  first->ReleaseGFX(false);
  // Takes over the effect that the first loader has just released, as the equal ids below confirm.
  second->PlayGFX();
  // The first loader no longer has a claim, so its late stop and release must not end the effect
  // that the second one is showing.
  first->StopGFX();
  first->ReleaseGFX(false);
  Advance(0.1f);
  EXPECT_EQ(first->InstanceID, 0);
  EXPECT_EQ(second->InstanceID, id);
  second->StopGFX();
  Advance(0.1f);
  EXPECT_EQ(second->InstanceID, 0);
}

TEST_F(ActionTest, ScriptsSetALoadersPathButDoNotSeeItsEffectState) {
  const auto loader = SceneObject::Create("window")->AddComponent<GFXLoader>();
  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  scripts->Globals().Set("loader", loader);
  scripts->Globals().Set("path", std::string(kSpark));
  // Reading an unknown member may raise an error or give nil, so the protected call treats both as
  // not seen. The names found are joined into one string, and an empty one means that none is
  // visible.
  scripts->DoString(R"(
    loader:SetPath(path)
    seen = {}
    for _, name in ipairs({"InstanceID", "isPlaying", "needRelease"}) do
      local ok, value = pcall(function() return loader[name] end)
      if ok and value ~= nil then seen[#seen + 1] = name end
    end
    seen = table.concat(seen, ","))");
  EXPECT_EQ(loader->path, kSpark);
  EXPECT_EQ(scripts->Globals().Get<std::string>("seen"), "");
  scripts->Close();
}

TEST_F(ActionTest, AnAutoShowLoaderShowsWhileEnabledAndDestroyingItFreesItsEffectNextTick) {
  const auto object = SceneObject::CreateDormant("window");
  const auto loader = object->AddComponent<GFXLoader>();
  loader->path = kSpark;
  loader->SetAutoShowWithEnable(true);
  // Has no effect once the loader shows by itself: the path stays the one set before.
  loader->SetPath(kBurst);
  EXPECT_EQ(loader->path, kSpark);
  object->Wake();
  // Waking merely asks for the effect, and the loader gets its id in a later frame.
  EXPECT_EQ(loader->InstanceID, 0);
  Advance(0.2f);
  const int32_t id = loader->InstanceID;
  ASSERT_NE(id, 0);
  EXPECT_TRUE(loader->isPlaying && loader->needRelease);
  // A reference of the test's own, to follow the effect after the loader has given it up.
  const Ref<GFX> first = GFXManager::gfxLoaderDic.at(id).Lock();
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_TRUE(first->GetNode()->ProtectedTransform()->IsChildOf(*object->GetTransform()));
  object->SetActive(false);
  EXPECT_FALSE(loader->isPlaying);
  Advance(0.1f);
  EXPECT_EQ(loader->InstanceID, 0);
  // On its release the effect leaves the window's object, so it does not depend on that object any
  // longer.
  EXPECT_FALSE(first->GetNode()->ProtectedTransform()->IsChildOf(*object->GetTransform()));

  object->SetActive(true);
  Advance(0.1f);
  ASSERT_NE(loader->InstanceID, 0);
  const Ref<GFX> shown = GFXManager::gfxLoaderDic.at(loader->InstanceID).Lock();
  // Here the object is destroyed while its effect is still shown, unlike above, where it was first
  // switched off.
  DestroyNow(object);
  EXPECT_FALSE(GFXManager::gfxLoaderDic.contains(id));
  EXPECT_TRUE(shown->IsDisapper());
  // Its object went with the loader's; the manager lets go of it on its next tick.
  Advance(0.1f);
  EXPECT_FALSE(shown->GetNode() && shown->GetNode()->ProtectedInstance());
}

TEST_F(ActionTest, AnEffectTakesItsLevelsFromItsParentWhileItHasOne) {
  const Ref<GFX> gfx = GFXManager::CreateGFX(kSpark);
  gfx->SetRenderLod(2);
  gfx->SetTickLod(4);
  hero->SetRenderLod(5);
  hero->SetTickLod(6);
  EXPECT_FALSE(gfx->DisableCalcLod());
  EXPECT_EQ(gfx->GetLodTransform(), gfx->GetNode()->ProtectedTransform());
  gfx->SetLodParent(Ref<IFullLodObject>(hero.Get()));
  EXPECT_TRUE(gfx->DisableCalcLod());
  // The value is kept but does not show while the parent decides: the level reads 5, and 1 comes
  // to light once the parent is taken away.
  gfx->SetRenderLod(1);
  EXPECT_EQ(gfx->RenderLod(), 5);
  EXPECT_EQ(gfx->TickLod(), 6);
  EXPECT_EQ(gfx->GetLodTransform(), hero->GetLodTransform());
  gfx->SetLodParent(nullptr);
  EXPECT_FALSE(gfx->DisableCalcLod());
  EXPECT_EQ(gfx->RenderLod(), 1);
  EXPECT_EQ(gfx->TickLod(), 4);
  GFXManager::DestroyGFX(gfx);
}

TEST_F(ActionTest, HelpersShapeAFreshAndAPooledEffect) {
  // The second round is given other numbers, so anything left over in a reused effect would show
  // up as a wrong point or radius.
  for (const int x : {1, 7}) {
    const Ref<GFX> gfx = LineRendererDrawOutLine::Init(kSpark, 1, 1, {x, 2, 3, 4, 5});
    GFXManager::Instance().Manage(gfx);
    gfx->SetRuntimeData("radius", x);
    gfx->SetRuntimeData("angle", 60.0f);
    gfx->Play();
    Advance(0.4f);
    const Handle<LineRenderer> line = gfx->GetLineRendererController()->Render();
    // The numbers are taken in pairs as x and z: (x, 2) and (3, 4). The fifth has no partner and
    // makes no point.
    EXPECT_TRUE(line->points == (std::vector<Vec3>{{x, 0, 2}, {3, 0, 4}}));
    // Half of the 60 degrees lies on either side, and the tangent of 30 degrees is 0.57735, so
    // this corner is at 0.57735 times the radius.
    EXPECT_NEAR(Shown().at(0)->GetComponent<MeshRenderer>()->SharedMesh()->Positions()[2].x, 0.57735 * x, 1e-3);

    LineRendererDrawArc::Init(line, kZero, {10, 0, 0}, 4, 4);
    LineRendererDrawArc::DrawHeavyWeaponLine();
    // The last point lies at three quarters of the way, not at the end (10, 0, 0).
    EXPECT_TRUE(Approximately(line->points.back(), Vec3(7.5f, 1.5f, 0)));
    GFXManager::DestroyGFX(gfx);
  }
}

TEST_F(ActionTest, ACasterThatCannotBeMadeIsLoggedAndNotKept) {
  EXPECT_FALSE(casters.CreateSubCaster(nullptr, hero->GetNode(), victim->GetNode(), false));
  EXPECT_FALSE(casters.CreateLineCaster(nullptr, hero->GetNode(), victim->GetNode()));
  EXPECT_EQ(casters.Count(), 0);
  // Both calls were given no key frame, and each of them logs one error.
  EXPECT_EQ(log.TakeErrors(), 2);
}

TEST_F(ActionTest, ScriptsReachTheLineHelpersThroughTheirClassesAndInstances) {
  const Handle<LineRenderer> line = SceneObject::Create("arc")->AddComponent<LineRenderer>();
  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  scripts->Globals().Set("line", line);
  // Calls the functions with a dot, as members of the class, and separately checks that each class
  // offers an instance.
  scripts->DoString(R"(
    singletons = LineRendererDrawArc.Instance ~= nil and LineRendererDrawCam.Instance ~= nil
      and LineRendererDrawOutLine.Instance ~= nil
    LineRendererDrawArc.Init(line, Vec3(0, 0, 0), Vec3(10, 0, 0), 4, 4)
    LineRendererDrawArc.DrawHeavyWeaponLine())");
  EXPECT_TRUE(scripts->Globals().Get<bool>("singletons"));
  EXPECT_TRUE(Approximately(line->points.at(1), Vec3(2.5f, 1.5f, 0)));
  scripts->Close();
}

TEST_F(ActionTest, ScriptsMayFlagAnEffectAsPlayingWithoutPlayingIt) {
  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  scripts->Globals().Set("path", std::string(kBurst));
  // The script sets the flag by itself and reads it back, with no call that would play the effect.
  scripts->DoString(R"(
    local gfx = GFXManager.CreateGFX(path)
    gfx.IsPlaying = true
    playing = gfx.IsPlaying
    GFXManager.DestroyGFX(gfx))");
  EXPECT_TRUE(scripts->Globals().Get<bool>("playing"));
  scripts->Close();
}

TEST_F(ActionTest, APostEffectIsBegunOnceOnTheMainCameraAndEndsWithTheAction) {
  const Handle<SceneObject> eye = SceneObject::Create("main camera");
  eye->SetTag(kMainCameraTag);
  eye->AddComponent<Camera>();
  const Ref<PostEffectQueue2> chain = MakeRef<PostEffectQueue2>();
  // The queue is put in place by the test, so it can look up there what the action has begun.
  GameGraphics::Instance().MainCamCtrl()->ScreenEffectQueue = chain;
  // The flash asks for 4 seconds in an action of 1. Null entries and an effect type that does not
  // exist stand beside it and must not stop it.
  hero->AddAction(MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "flash", "EffectiveTime": 1,
    "PostEffectKeyFrames": [null, {"StartTime": 0.1, "postEffectType": "GFXPostEffect", "postEffectName": "flash",
                                   "data": {"effectiveTime": 4, "gfxMaterialKeyFrames": [null, {"effectiveTime": 1}]}},
                                  {"StartTime": 0.2, "postEffectType": "no such effect", "postEffectName": "none"}]})"),
                                     *hero));
  ASSERT_TRUE(hero->PlayAction("flash"));
  Advance(0.3f);
  const Ref<GFXPostEffect> flash = chain->GetEffect("flash").As<GFXPostEffect>();
  ASSERT_TRUE(flash);
  // Two entries were given, and the null one is left out.
  EXPECT_EQ(flash->materialKeyFrames.size(), 1u);
  ASSERT_TRUE(hero->PlayAction("flash"));
  Advance(0.3f);
  // Playing again while the effect is on must neither make a second one nor count it twice, or one
  // stop would not end it.
  EXPECT_EQ(chain->GetEffect("flash"), flash);
  EXPECT_EQ(flash->refCount, 1);
  Advance(0.8f);
  // 1.1 seconds after the second start the action is over, and the effect ends with it in spite of
  // its own 4 seconds.
  EXPECT_FALSE(chain->GetEffect("flash"));
  GameGraphics::Instance().ReleaseMainCamera();
}

TEST_F(ActionTest, ACutsceneIsBegunOncePerRunAndEndedByEveryStop) {
  // A cutscene that runs until it is destroyed and then tells its owner through the callback, as
  // one that ends by itself would.
  struct Show final : GFXCinemaLoader {
    explicit Show(DestroyCallback destroyCallback) : GFXCinemaLoader(std::move(destroyCallback)) {}
    bool IsRunning() const override { return running; }
    void Destroy() override {
      running = false;
      _OnDestroyed();
    }
    std::string Name() const override { return "shore"; }
    bool running = true;
  };
  // Log lines must be written at once, because the checks below look for them right after the step
  // that causes them.
  Console::SetFlags(ConsoleFlags::FlushOnWrite);
  std::vector<Ref<Show>> begun;
  ActionHooks::Instance().beginCutscene = [&](const CinemaKeyFrame& key, Node&, GFXCinemaLoader::DestroyCallback told) {
    EXPECT_EQ(key.TemplateId, 7);
    return Ref<GFXCinemaLoader>(begun.emplace_back(MakeRef<Show>(std::move(told))));
  };
  const auto action = MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "scene", "EffectiveTime": 1,
    "CinemaKeyFrames": [{"StartTime": 0.1, "TemplateId": 7}]})"),
                                         *hero);
  hero->AddAction(action);
  ASSERT_TRUE(hero->PlayAction("scene"));
  Advance(0.3f);
  // Started again without a stop.
  action->Play(StopScope::SameLayer, 1, 0, 0, false, true, 0, 0);
  Advance(0.3f);
  // The cutscene of the first run is still going, so the restart leaves it alone and begins no
  // other.
  EXPECT_EQ(begun.size(), 1u);
  EXPECT_TRUE(log.Contains("[GFXAction]_PlayCinema:scene,shore"));
  // Brings the second run past its 1 second, and the stop that follows ends the cutscene.
  Advance(0.8f);
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_FALSE(begun[0]->running);
  // The stop forgot it before destroying it.
  EXPECT_FALSE(log.Contains("_OnCinemaDestroyed"));
  ASSERT_TRUE(hero->PlayAction("scene"));
  Advance(0.3f);
  ASSERT_EQ(begun.size(), 2u);
  // One that ends by itself is forgotten at once.
  begun[1]->Destroy();
  EXPECT_TRUE(log.Contains("[GFXAction]_OnCinemaDestroyed:scene shore"));
  hero->RemoveAction("scene");
  // The count of 0 shows that the cutscene which ended by itself was already off the action's
  // list.
  EXPECT_TRUE(log.Contains("[GFXAction]_StopAllCinema:0"));
  // The hook refers to the local list of cutscenes and must not outlive it.
  ActionHooks::Instance().beginCutscene = nullptr;
  Console::SetFlags(ConsoleFlags::None);
}

TEST_F(ActionTest, AFailingKeyFrameIsLoggedAndTheKeyFramesDueWithItStillFire) {
  const Handle<SceneObject> eye = SceneObject::Create("main camera");
  eye->SetTag(kMainCameraTag);
  eye->AddComponent<Camera>();
  const Ref<PostEffectQueue2> chain = MakeRef<PostEffectQueue2>();
  GameGraphics::Instance().MainCamCtrl()->ScreenEffectQueue = chain;
  int tries = 0;
  ActionHooks::Instance().beginCutscene = [&](const CinemaKeyFrame&, Node&,
                                              GFXCinemaLoader::DestroyCallback) -> Ref<GFXCinemaLoader> {
    ++tries;
    // Throws out of the hook, in the middle of the action's handling of its key frames.
    Fail<NullFailure>("no such cutscene");
  };
  const auto action = MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "glow", "EffectiveTime": 1,
    "CinemaKeyFrames": [{"StartTime": 0.1, "TemplateId": 7}],
    "PostEffectKeyFrames": [{"StartTime": 0.1, "postEffectType": "GFXPostEffect", "postEffectName": "glow"}]})"),
                                         *hero);
  hero->AddAction(action);
  ASSERT_TRUE(hero->PlayAction("glow"));
  // One long step straight to the action makes both key frames, due at 0.1, fall into the same
  // tick.
  action->Tick(0.2f);
  // The failed key frame is not tried again within the tick, and its error is logged once.
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(log.TakeErrors(), 1);
  // Begun in the same tick as the failure.
  EXPECT_TRUE(chain->GetEffect("glow").As<GFXPostEffect>());
  ActionHooks::Instance().beginCutscene = nullptr;
  hero->RemoveAction("glow");
  GameGraphics::Instance().ReleaseMainCamera();
}

TEST_F(ActionTest, ASoundKeyPlaysOnTheCasterWithItsSwitchAndALoopIsStoppedWithTheAction) {
  AudioEngine::Init();
  SoundEvents::SetLogging(true);
  hero->AddAction(MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "swing", "EffectiveTime": 0.5,
    "SFXKeyFrames": [{"StartTime": 0.1, "EventName": "swish", "IsLooping": true, "StopEventName": "swish_stop",
                      "EnableSwitches": true, "Switches": [null, {"key": 3, "group": "Weapon", "name": "Axe"},
                                                           {"key": 0, "group": "Weapon", "name": "Sword"}]}]})"),
                                     *hero));
  const Handle<SceneObject> emitter = hero->GetNode()->ProtectedInstance();
  // With the last argument false the action runs without posting its sound.
  ASSERT_TRUE(hero->PlayAction("swing", 1, 0, 0, false));
  Advance(0.3f);
  EXPECT_FALSE(log.Contains("'swish'"));
  ASSERT_TRUE(hero->PlayAction("swing"));
  Advance(0.2f);
  EXPECT_TRUE(log.Contains("no loaded bank has 'swish'"));  // it was posted; the test has no bank to play it
  EXPECT_EQ(SoundEvents::Switch("Weapon", emitter), "Sword");
  EXPECT_FALSE(log.Contains("'swish_stop'"));
  Advance(0.6f);
  // The action lasts 0.5 seconds and 0.8 have passed, so its end has posted the event that stops
  // the loop.
  EXPECT_TRUE(log.Contains("'swish_stop'"));
  // The missing bank is expected here, so its errors are taken out of the log.
  log.TakeErrors();
  SoundEvents::SetLogging(false);
  hero->RemoveAction("swing");
}

TEST_F(ActionTest, AScriptPlaysASkillThatFliesAfterAMovingTargetDrawsALineShakesAndReportsItsHits) {
  const auto world = MakeRef<World>();
  const auto target = world->CreateEntity(World::ACTOR, 1).Cast<Actor>();
  target->GetMovableObject()->SetPosition({0, 0, 10});
  hero->GetAttOnCastInfo().AddActor(*target);
  hero->AddAction(MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "skill", "ActionName": "wave",
    "EffectiveTime": 2,
    "GFXKeyFrames": [{"GFXPath": "fx/burst.prefab", "IsDamageEffect": true, "EffectiveTime": -1},
                     {"GFXPath": "fx/spark.prefab", "GFXAttachBone": "Bip001", "EffectiveTime": 0.3,
                      "GFXUseType": 1}],
    "DamageKeyFrames": [{"StartTime": 0.2}],
    "CameraShakeKeyFrames": [{"StartTime": 0.1, "EffectiveTime": 0.4, "Direction": {"x": 1, "y": 0, "z": 0},
                              "Count": 2, "Amplitude": 1}],
    "LFXKeyFrames": [{"LineFXPath": "fx/spark.prefab", "LineAttachBone": "Bip001", "EffectiveTime": -1}],
    "ATTKeyFrames": [{"FlyGFXAttachBone": "Bip001", "TrailType": 1, "FlySpeed": 10,
                      "AttHitEffects": [{"HitCharacterType": 1, "HitGFXPath": "fx/burst.prefab", "HitGFXTime": -1}]}]})"),
                                     *hero));
  WorldHooks::Instance().qualityProfileLevel = [] { return 2; };

  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  scripts->Globals().Set("hero", hero);
  scripts->Globals().Set("target", target);
  const Vec3 eye = CameraManager::Instance().GetCameraPosition();
  // The delegate counts the hits and returns the target for all but the second, where it returns
  // nothing, so both kinds of answer are tried.
  scripts->DoString(R"(
    hits = 0
    hero.AttOnCastInfo.OnHitDelegate = function() hits = hits + 1; if hits ~= 2 then return {target} end end
    assert(hero.AttOnCastInfo.OnHitDelegate ~= nil)
    hero:PlayAction('skill', 1, 0, 0, true, 0, true, 0, 0, 1)
  )");
  Advance(0.3f);
  EXPECT_TRUE(hero->IsPlayingAnimation("wave"));
  // Climbs from each emitter to the root, since the bone may be several levels above the effect
  // that is attached to it.
  EXPECT_TRUE(std::ranges::any_of(Shown(), [&](const Handle<ParticleEmitter>& emitter) {
    for (auto place = emitter->GetTransform(); place; place = place->Parent()) {
      if (place->GetSceneObject()->Name() == "Bip001") return true;
    }
    return false;
  }));
  const Vec3 shaken = CameraManager::Instance().GetCameraPosition();
  // The shake points along x, so the camera must have moved on that axis while y and z stay as
  // they were.
  EXPECT_GT(std::abs(shaken.x - eye.x), 0.1f);
  EXPECT_EQ(Vec3(0, shaken.y, shaken.z), Vec3(0, eye.y, eye.z));

  // The target walks aside while the attack flies after it.
  for (int step = 1; step <= 6; ++step) {
    // Six steps of 0.5 bring the target to x = 3 while the attack is still on its way.
    target->GetMovableObject()->SetPosition({0.5f * static_cast<float>(step), 0, 10});
    Advance(0.05f);
  }
  // The line and the flight: both have been cast, and neither has ended yet.
  EXPECT_EQ(casters.Count(), 2);
  Advance(2);
  EXPECT_EQ(casters.Count(), 0);
  EXPECT_EQ(scripts->Globals().Get<int>("hits"), 3);
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  // The target ended at x = 3, so one of the remaining effects must be beyond 2.5. At the target's
  // first place it would be at 0.
  EXPECT_TRUE(std::ranges::any_of(
      shown, [](const Handle<ParticleEmitter>& emitter) { return emitter->GetTransform()->Position().x > 2.5f; }));
  // Covers members of effects that scripts use: a time of -1 must give an endless timer, and 0.5
  // must show up as the total of the other timer.
  scripts->DoString(R"(
    local fx = GFXManager.CreateGFX("fx/spark.prefab")
    fx.EffectiveTime = -1
    endless, layer = fx.EffectiveTimer.IsInfinite, GFX.DEFAULT_GFX_LAYER
    fx.DisappearTime = 0.5
    fading = fx.DisappearTimer.Total
    GFXManager.Instance:OnGFXAfterLoaded(fx)
    GFXManager.OnGFXBeforeRecyclel(fx)
    GFXManager.DestroyGFX(fx))");
  EXPECT_TRUE(scripts->Globals().Get<bool>("endless"));
  EXPECT_EQ(scripts->Globals().Get<int>("layer"), LayerUtil::LAYER_GFX);
  EXPECT_EQ(scripts->Globals().Get<float>("fading"), 0.5f);
  // Drops the script's function before the state that it belongs to is closed.
  hero->GetAttOnCastInfo().Clear();
  scripts->Close();
  world->Release();
}

}  // namespace
}  // namespace quorvel::test
