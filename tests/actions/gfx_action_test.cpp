/*
 * Plays whole actions on a model and checks the messages, effects, casters and camera moves that
 * come out of them. The cases run from a simple cast, through a callback that destroys the model
 * and two actions sharing a bone, to a skill started by a script. Effects are pooled and actions
 * stay on the model between plays, so several checks are about what a replay or a removal leaves
 * behind.
 */
#include "actions/gfx_action.h"
#include "actions/action_test.h"
#include "camera/camera_manager.h"
#include "engine/script/script_state.h"
#include "world/actors/actor.h"
#include "world/models/att_on_cast_info.h"
#include "world/nodes/movable_object.h"
#include "world/skins/skeleton.h"
#include "world/world.h"
#include "world/world_hooks.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, BothFormsPlayAlikeAndAReplayReusesTheEffect) {
  std::vector<Handle<ParticleEmitter>> used;
  // The passes differ in this level alone, and the action data is loaded again after it is set.
  // Both must give the same messages, position and effect.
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
    // The spine bone is 1 unit up, and the key frame adds 2 along z.
    EXPECT_TRUE(Approximately(used.back()->GetSceneObject()->GetTransform()->Position(), Vec3(0, 1, 2)));
    Advance(0.7f);
    // Both messages of type 1 come at 0.1 seconds. When the action ends they are reverted in
    // order: the first to its RevertType 2, the second, which names none, to 0.
    EXPECT_EQ(messages, (std::vector{1, 1, 2, 0}));
    EXPECT_FALSE(hero->StrikedActionLocked());
    EXPECT_TRUE(Shown().empty());
    // The callback refers to this pass's message list, which is about to go out of scope.
    hero->OnMessage = nullptr;
    hero->RemoveAction("cast");
  }
  // The same emitter served both passes, so the effect went back to the pool and came out again.
  EXPECT_TRUE(used[0] == used[1]);
}

TEST_F(ActionTest, AMessageCallbackMayDestroyTheAttacker) {
  int told = 0;
  hero->OnMessage = [&](Model::Message) {
    // Destroys the model while its action is still sending messages. The fixture's reference keeps
    // the object readable for the checks that follow.
    if (told++ == 0) Model::DestroyModel(hero);
  };
  ASSERT_TRUE(hero->PlayAction("cast"));
  Advance(0.5f);
  EXPECT_GT(told, 0);
  EXPECT_FALSE(hero->StrikedActionLocked());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ActionTest, EachActionKeepsItsCustomHitEffectWhenAnotherIsDestroyed) {
  hero->GetSkeleton()->Bones->Set(Model::CUSTOM_HIT_BONE, hero->GetBoneTransform("Bip001"));
  for (const char* name : {"first", "second"}) {
    // Read afresh for each name, so that renaming one action's data doesn't change the other's.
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
  // The first action was replayed 0.5 seconds ago and lasts 1, so its effect must still hang on
  // the bone's copy after the second action is removed.
  EXPECT_EQ(SceneObject::Find("CopyOf zk_custom_hit")->GetComponentsInChildren<ParticleEmitter>().size(), 1u);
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
  // Taken before the skill starts, as the shake moves the camera from 0.1 seconds on.
  const Vec3 eye = CameraManager::Instance().GetCameraPosition();
  scripts->DoString(R"(
    hits = 0
    hero.AttOnCastInfo.OnHitDelegate = function() hits = hits + 1; if hits ~= 2 then return {target} end end
    assert(hero.AttOnCastInfo.OnHitDelegate ~= nil)
    hero:PlayAction('skill', 1, 0, 0, true, 0, true, 0, 0, 1)
  )");
  Advance(0.3f);
  EXPECT_TRUE(hero->IsPlayingAnimation("wave"));
  EXPECT_TRUE(std::ranges::any_of(Shown(), [&](const Handle<ParticleEmitter>& emitter) {
    // Climbs the parents, since the emitter need not sit directly under the bone.
    for (auto place = emitter->GetTransform(); place; place = place->Parent()) {
      if (place->GetSceneObject()->Name() == "Bip001") return true;
    }
    return false;
  }));
  const Vec3 shaken = CameraManager::Instance().GetCameraPosition();
  EXPECT_GT(std::abs(shaken.x - eye.x), 0.1f);
  // The shake's direction is along x, so y and z must not change at all.
  EXPECT_EQ(Vec3(0, shaken.y, shaken.z), Vec3(0, eye.y, eye.z));

  // The target walks aside while the attack flies after it.
  for (int step = 1; step <= 6; ++step) {
    target->GetMovableObject()->SetPosition({0.5f * static_cast<float>(step), 0, 10});
    Advance(0.05f);
  }
  // The line and the flight are both still alive.
  EXPECT_EQ(casters.Count(), 2);
  Advance(2);
  // The line has no time limit of its own; it went when the action's 2 seconds were over.
  EXPECT_EQ(casters.Count(), 0);
  EXPECT_EQ(scripts->Globals().Get<int>("hits"), 3);
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  // The target ended its walk at x = 6 * 0.5 = 3, so an effect beyond 2.5 shows that the hit
  // followed it.
  EXPECT_TRUE(std::ranges::any_of(
      shown, [](const Handle<ParticleEmitter>& emitter) { return emitter->GetTransform()->Position().x > 2.5f; }));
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
  // The cast info refers to the actor and the script's function, so it is cleared before the
  // scripts and the world are closed.
  hero->GetAttOnCastInfo().Clear();
  scripts->Close();
  world->Release();
}

}  // namespace
}  // namespace quorvel::test
