/*
 * Sets up a small playable world for the action tests and drives it by hand. The constructor
 * registers types, builds two effect templates, puts the action files in place, loads them and
 * then loads two models, each step relying on the ones before it. A test starts an action or a
 * flight, lets Advance move time on, and reads the outcome through Shown and the caster manager.
 * The managers are singletons that outlive a test, so the destructor empties them.
 */
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "actions/action_database.h"
#include "actions/action_files.h"
#include "actions/attacks/att_caster_manager.h"
#include "actions/attacks/att_sub_caster.h"
#include "actions/effects/gfx_components.h"
#include "actions/gfx.h"
#include "actions/register.h"
#include "app/actions_wiring.h"
#include "engine/particles/particle_emitter.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/render/scene/mesh_renderer.h"
#include "world/models/model_fixture.h"

namespace quorvel::test {

inline constexpr std::string_view kSpark = "fx/spark.prefab", kBurst = "fx/burst.prefab";

// "twin" borrows the hero's table through a redirect, while "ping" and "pong" redirect to each
// other, so following redirects has to end even on a cycle.
inline constexpr std::string_view kList = R"({"GFXActionPathList": [
  {"ModelName": "prefab/role/hero.prefab", "Actions": [{"Name": "cast", "Path": "gfxaction/cast.json"}]},
  {"ModelName": "twin", "RedirectModelName": "prefab/role/hero.prefab"},
  {"ModelName": "ping", "RedirectModelName": "pong"}, {"ModelName": "pong", "RedirectModelName": "ping"}]})";

// The leading null checks that empty entries are passed over. The effect would last 5 seconds
// against the action's 1, so finding it gone just after the action shows that the action ended it.
inline constexpr std::string_view kCast = R"({"Name": "cast", "EffectiveTime": 1, "StrikedAction": false,
  "GFXKeyFrames": [null, {"GFXPath": "fx/spark.prefab", "GFXAttachBone": "Bip001 Spine", "EffectiveTime": 5,
                          "GFXUseType": 1, "Pos": {"x": 0, "y": 0, "z": 2}}],
  "MessageKeyFrames": [{"StartTime": 0.1, "Type": 1, "RevertType": 2}, {"StartTime": 0.1, "Type": 1}]})";

// Built from the same two texts as the JSON form, so both forms hold the same action and can be
// compared.
inline Bytes BinaryForm() {
  const auto database = action_files::ReadList(kList);
  database->FindTable(kHero)->DataMap.Set("cast", action_files::ReadAction(kCast));
  return action_files::WriteBinary(*database);
}

/// The hero and a victim ten units ahead of it, the effects "fx/spark.prefab" and "fx/burst.prefab", and the action
/// "cast" in both the binary and the JSON form of the action files.
class ActionTest : public ModelFixture {
 public:
  ActionTest() {
    RegisterActions(reflect::Types());
    ConnectActions();
    for (const std::string_view path : {kSpark, kBurst}) {
      const auto effect = SceneObject::CreateDormant("effect");
      effect->AddComponent<ParticleEmitter>();
      SceneObject::Create("line", effect->GetTransform())->AddComponent<LineRenderer>();
      effect->AddComponent<MeshRenderer>();
      effect->AddComponent<GfxSectorMeshCreator>();
      NodeManifest::Build(effect);
      NodeManifest::CollectComponents<GFXComponent>(effect, true);
      // The manifest and the component list must be complete before AddTemplate receives the
      // object, which is destroyed right after.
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
  // Casters go first because they still use effects and model nodes; the pool goes last, after the
  // managers whose effects come from it.
  ~ActionTest() override {
    casters.DestroyAllCaster();
    GFXManager::Instance().Release();
    ModelManager::Instance().Release();
    GFXPoolManager::Instance().Release();
  }

  // Steps in whole frames, so the time passed is rounded up to the next frame.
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
    // Runs after the defaults, so a test can override any of them before the caster is made.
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

}  // namespace quorvel::test
