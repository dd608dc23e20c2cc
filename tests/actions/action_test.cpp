#include "actions/action_files.h"
#include "actions/att_caster_manager.h"
#include "actions/att_on_cast_info.h"
#include "actions/gfx.h"
#include "actions/gfx_action.h"
#include "actions/gfx_loader.h"
#include "actions/line_helpers.h"
#include "actions/line_renderer_controller.h"
#include "actions/register.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/scene/camera.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/script/script_state.h"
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

constexpr std::string_view kList = R"({"GFXActionPathList": [
  {"ModelName": "prefab/role/hero.prefab", "Actions": [{"Name": "cast", "Path": "gfxaction/cast.json"}]},
  {"ModelName": "twin", "RedirectModelName": "prefab/role/hero.prefab"},
  {"ModelName": "ping", "RedirectModelName": "pong"}, {"ModelName": "pong", "RedirectModelName": "ping"}]})";

constexpr std::string_view kCast = R"({"Name": "cast", "EffectiveTime": 1, "StrikedAction": false,
  "GFXKeyFrames": [null, {"GFXPath": "fx/spark.prefab", "GFXAttachBone": "Bip001 Spine", "EffectiveTime": 5,
                          "GFXUseType": 1, "Pos": {"x": 0, "y": 0, "z": 2}}],
  "MessageKeyFrames": [{"StartTime": 0.1, "Type": 1, "RevertType": 2}, {"StartTime": 0.1, "Type": 1}]})";

Bytes BinaryForm() {
  const auto database = action_files::ReadList(kList);
  database->FindTable(kHero)->DataMap.Set("cast", action_files::ReadAction(kCast));
  return action_files::WriteBinary(*database);
}

class ActionTest : public ModelFixture {
 public:
  ActionTest() {
    RegisterActions(reflect::Types());
    for (const std::string_view path : {kSpark, kBurst}) {
      const auto effect = SceneObject::CreateDormant("effect");
      effect->AddComponent<ParticleEmitter>();
      SceneObject::Create("line", effect->GetTransform())->AddComponent<LineRenderer>();
      effect->AddComponent<MeshRenderer>();
      effect->AddComponent<GfxSectorMeshCreator>();
      NodeManifest::Build(effect);
      NodeManifest::CollectComponents<GFXComponent>(effect, true);
      AddTemplate(std::string(path), *effect);
      DestroyNow(effect);
    }
    AddRawFile("gfxaction/gfxaction.bytes", AsText(BinaryForm()));
    AddRawFile("gfxaction/gfx_action_path_list.json", kList);
    AddRawFile("gfxaction/cast.json", kCast);
    StartResources();
    GFXActionDataManager::Instance().Load();
    hero = Loaded(kHero);
    victim = Loaded(kHero);
    victim->GetNode()->SetPosition({0, 0, 10});
  }
  ~ActionTest() override {
    casters.DestroyAllCaster();
    GFXManager::Instance().Release();
    ModelManager::Instance().Release();
    GFXPoolManager::Instance().Release();
  }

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
    key->AttHitEffects = {nullptr, std::make_shared<AttHitEffect>()};
    key->AttHitEffects[1]->HitGFXPath = kBurst;
    key->AttHitEffects[1]->HitPointType = static_cast<AttHitPointType>(9);
    key->AttHitEffects[1]->HitGFXTime = -1;
    if (adjust) adjust(*key);
    const auto caster = casters.CreateSubCaster(key, hero->GetNode(), victim->GetNode(), false);
    caster->CastATT(1);
    return caster;
  }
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
  EXPECT_EQ(action_files::WriteBinary(*action_files::ReadBinary(BinaryForm())), BinaryForm());
  ExpectSurvivesCorruption(BinaryForm(), [](ByteView bytes) {
    if (bytes.empty() || bytes[0] != 0) action_files::ReadBinary(bytes);
  });
}

TEST_F(ActionTest, RedirectsAreFollowedAndACycleEnds) {
  auto& actions = GFXActionDataManager::Instance();
  EXPECT_TRUE(actions.HasAction("twin", "cast"));
  EXPECT_TRUE(actions.GetGFXActionData("twin", "cast"));
  EXPECT_FALSE(actions.HasAction("ping", "cast"));
}

TEST_F(ActionTest, BothFormsPlayAlikeAndAReplayReusesTheEffect) {
  std::vector<Handle<ParticleEmitter>> used;
  for (const int level : {1, 0}) {
    WorldHooks::Instance().qualityProfileLevel = [level] { return level; };
    GFXActionDataManager::Instance().Load();
    std::vector<int> messages;
    hero->OnMessage = [&](Model::Message message) { messages.push_back(static_cast<int>(message.Type)); };
    ASSERT_TRUE(hero->PlayAction("cast"));
    Advance(0.5f);
    EXPECT_TRUE(hero->StrikedActionLocked());
    ASSERT_EQ(Shown().size(), 1u);
    used.push_back(Shown()[0]);
    EXPECT_TRUE(Approximately(used.back()->GetSceneObject()->GetTransform()->Position(), Vec3(0, 1, 2)));
    Advance(0.7f);
    EXPECT_EQ(messages, (std::vector{1, 1, 2, 0}));
    EXPECT_FALSE(hero->StrikedActionLocked());
    EXPECT_TRUE(Shown().empty());
    hero->OnMessage = nullptr;
    hero->RemoveAction("cast");
  }
  EXPECT_TRUE(used[0] == used[1]);
}

TEST_F(ActionTest, AMessageCallbackMayDestroyTheAttacker) {
  int told = 0;
  hero->OnMessage = [&](Model::Message) {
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
    caster->Tick(0.25f);
    EXPECT_LT(Distance(caster->GetPosition(), expected), 1e-3f) << static_cast<int>(trail);
  }
}

TEST_F(ActionTest, AChainWithoutAFirstCasterHitsAMovingTargetAndLeavesNoCaster) {
  Launch(AttFlyTrailType::Parabola, [](ATTKeyFrame& key) { key.ChainRelayATT = true; });
  Advance(0.5f);
  victim->GetNode()->SetPosition({3, 0, 10});
  Advance(1.2f);
  EXPECT_EQ(casters.Count(), 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Approximately(Shown()[0]->GetSceneObject()->GetTransform()->Position(), Vec3(3, 0, 10)));
}

TEST_F(ActionTest, ATargetDestroyedInFlightIsNotHit) {
  Launch(AttFlyTrailType::Line);
  Advance(0.5f);
  Model::DestroyModel(victim);
  Advance(0.3f);
  EXPECT_EQ(casters.Count(), 0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ActionTest, ALineJoinsBothModelsWithABoundedNumberOfPoints) {
  for (const auto& [segments, points] : {std::pair{3, 5}, {-7, 2}, {INT_MAX, 65537}}) {
    const auto key = std::make_shared<LFXKeyFrame>();
    key->LineFXPath = kSpark;
    key->LineAttachBone = "Bip001 Spine";
    key->HitPointType = static_cast<AttHitPointType>(9);
    key->EffectiveTime = -1;
    key->SegmentCount = segments;
    const auto caster = casters.CreateLineCaster(key, hero->GetNode(), victim->GetNode());
    caster->CastATT();
    Advance(0.4f);
    const auto& line = caster->GetGFX()->GetLineRendererController()->Render()->points;
    ASSERT_EQ(std::ssize(line), points);
    EXPECT_TRUE(Approximately(line.front(), kUp));
    EXPECT_TRUE(Approximately(line.back(), Vec3(0, 0, 10)));
    caster->StopATT();
    Advance(0.1f);
    EXPECT_EQ(casters.Count(), 0);
  }
}

TEST_F(ActionTest, EachActionKeepsItsCustomHitEffectWhenAnotherIsDestroyed) {
  hero->GetSkeleton()->Bones.Set(Model::CUSTOM_HIT_BONE, hero->GetBoneTransform("Bip001"));
  for (const char* name : {"first", "second"}) {
    const auto data = action_files::ReadAction(kCast);
    data->Name = name;
    data->GFXKeyFrames[1]->GFXAttachBone = Model::CUSTOM_HIT_BONE;
    hero->AddAction(MakeRef<GFXAction>(data, *hero));
  }
  for (const char* name : {"first", "second", "first"}) {
    ASSERT_TRUE(hero->PlayAction(name));
    Advance(0.4f);
  }
  hero->RemoveAction("second");
  Advance(0.1f);
  EXPECT_EQ(SceneObject::Find("CopyOf zk_custom_hit")->GetComponentsInChildren<ParticleEmitter>().size(), 1u);
}

TEST_F(ActionTest, AReleasedLoaderLeavesItsFormerEffectAlone) {
  const auto first = SceneObject::Create()->AddComponent<GFXLoader>();
  const auto second = SceneObject::Create()->AddComponent<GFXLoader>();
  first->SetPath(kSpark);
  second->SetPath(kSpark);
  first->PlayGFX();
  Advance(0.4f);
  const int32_t id = first->InstanceID();
  ASSERT_NE(id, 0);
  first->ReleaseGFX(false);
  second->PlayGFX();
  first->StopGFX();
  first->ReleaseGFX(false);
  Advance(0.1f);
  EXPECT_EQ(first->InstanceID(), 0);
  EXPECT_EQ(second->InstanceID(), id);
  second->StopGFX();
  Advance(0.1f);
  EXPECT_EQ(second->InstanceID(), 0);
}

TEST_F(ActionTest, HelpersShapeAFreshAndAPooledEffect) {
  for (const int x : {1, 7}) {
    const Ref<GFX> gfx = LineRendererDrawOutLine::Init(kSpark, 1, 1, {x, 2, 3, 4, 5});
    GFXManager::Instance().Manage(gfx);
    gfx->SetRuntimeData("radius", x);
    gfx->SetRuntimeData("angle", 60.0f);
    gfx->Play();
    Advance(0.4f);
    const Handle<LineRenderer> line = gfx->GetLineRendererController()->Render();
    EXPECT_TRUE(line->points == (std::vector<Vec3>{{x, 0, 2}, {3, 0, 4}}));
    EXPECT_NEAR(Shown().at(0)->GetComponent<MeshRenderer>()->SharedMesh()->Positions()[2].x, 0.57735 * x, 1e-3);

    LineRendererDrawArc::Init(line, kZero, {10, 0, 0}, 4, 4);
    LineRendererDrawArc::DrawHeavyWeaponLine();
    EXPECT_TRUE(Approximately(line->points.back(), Vec3(7.5f, 1.5f, 0)));
    GFXManager::DestroyGFX(gfx);
  }
}

TEST_F(ActionTest, APostEffectIsBegunOnceOnTheMainCameraAndEndsWithTheAction) {
  const Handle<SceneObject> eye = SceneObject::Create("main camera");
  eye->SetTag(kMainCameraTag);
  eye->AddComponent<Camera>();
  const Ref<PostEffectQueue2> chain = MakeRef<PostEffectQueue2>();
  GameGraphics::Instance().MainCamCtrl()->ScreenEffectQueue = chain;
  hero->AddAction(MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "flash", "EffectiveTime": 1,
    "PostEffectKeyFrames": [null, {"StartTime": 0.1, "postEffectType": "GFXPostEffect", "postEffectName": "flash",
                                   "data": {"effectiveTime": 4, "gfxMaterialKeyFrames": [null, {"effectiveTime": 1}]}},
                                  {"StartTime": 0.2, "postEffectType": "no such effect", "postEffectName": "none"}]})"),
                                     *hero));
  ASSERT_TRUE(hero->PlayAction("flash"));
  Advance(0.3f);
  const Ref<GFXPostEffect> flash = chain->GetEffect("flash").As<GFXPostEffect>();
  ASSERT_TRUE(flash);
  EXPECT_EQ(flash->materialKeyFrames.size(), 1u);
  ASSERT_TRUE(hero->PlayAction("flash"));
  Advance(0.3f);
  EXPECT_EQ(chain->GetEffect("flash"), flash);
  EXPECT_EQ(flash->refCount, 1);
  Advance(0.8f);
  EXPECT_FALSE(chain->GetEffect("flash"));
  GameGraphics::Instance().ReleaseMainCamera();
}

TEST_F(ActionTest, AScriptPlaysASkillThatFliesDrawsALineAndReportsItsHits) {
  const auto world = MakeRef<World>();
  const auto target = world->CreateEntity(World::ACTOR, 1).Cast<Actor>();
  target->GetMovableObject()->SetPosition({0, 0, 10});
  hero->GetAttOnCastInfo().AddActor(*target);
  hero->AddAction(MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "skill", "EffectiveTime": 2,
    "GFXKeyFrames": [{"GFXPath": "fx/burst.prefab", "IsDamageEffect": true, "EffectiveTime": -1}],
    "DamageKeyFrames": [{"StartTime": 0.2}],
    "LFXKeyFrames": [{"LineFXPath": "fx/spark.prefab", "LineAttachBone": "Bip001", "EffectiveTime": -1}],
    "ATTKeyFrames": [{"FlyGFXAttachBone": "Bip001", "TrailType": 1, "FlySpeed": 10,
                      "AttHitEffects": [{"HitCharacterType": 1, "HitGFXPath": "fx/burst.prefab", "HitGFXTime": -1}]}]})"),
                                     *hero));
  WorldHooks::Instance().qualityProfileLevel = [] { return 2; };

  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  scripts->Globals().Set("hero", hero);
  scripts->Globals().Set("target", target);
  hero->GetAttOnCastInfo().OnHitDelegate = scripts->Load("hits = hits + 1; if hits ~= 2 then return {target} end");
  scripts->DoString("hits = 0; hero:PlayAction('skill', 1, 0, 0, true, 0, true, 0, 0, -1)");
  Advance(0.5f);
  EXPECT_EQ(casters.Count(), 2);
  Advance(2);
  EXPECT_EQ(casters.Count(), 0);
  EXPECT_EQ(scripts->Globals().Get<int>("hits"), 3);
  EXPECT_EQ(Shown().size(), 2u);
  hero->GetAttOnCastInfo().Clear();
  scripts->Close();
  world->Release();
}

}  // namespace
}  // namespace quorvel::test
