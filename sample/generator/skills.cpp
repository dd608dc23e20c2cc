// The hero's skill: a spark in the hand, a bolt thrown in an arc, a burst where it lands, and a shake of the camera.

#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/scene/scene_object.h"
#include "steps.h"
#include "world/nodes/node_manifest.h"

namespace quorvel::sample {
namespace {

// The look of one effect. `burst` chooses its kind: zero makes a steady, looping stream, anything
// above makes one puff that does not loop.
struct Sparks {
  std::string_view path;
  Color color;
  float size;
  float lifetime;
  float speed;
  /// Particles a second, or with `burst` once at the start.
  float rate;
  int burst = 0;
  ParticleSpace space = ParticleSpace::Local;
};

// The paths are repeated in `kBolt`, so a renamed effect must be renamed there too. The bolt uses
// world space so that its particles stay behind as a trail while it flies; the other two keep
// theirs with the effect.
constexpr Sparks kEffects[] = {
    {"fx/skill/charge.prefab", {1, 0.8f, 0.3f, 1}, 0.3f, 0.4f, 1, 60},
    {"fx/skill/bolt.prefab", {0.35f, 0.85f, 1, 1}, 0.7f, 0.4f, 0.3f, 120, 0, ParticleSpace::World},
    {"fx/skill/burst.prefab", {1, 0.55f, 0.2f, 1}, 0.4f, 0.6f, 4, 0, 60},
};

// Builds the effect as a dormant object, fills in its emitter and saves it as a template. The
// manifest is built after both components are added, so that it sees the finished object.
void WriteEffect(Content& content, const Sparks& sparks) {
  const Handle<SceneObject> root = SceneObject::CreateDormant("effect");
  const Handle<ParticleEmitter> emitter = root->AddComponent<ParticleEmitter>();
  emitter->duration = 1;
  // The burst effect has a rate of 0, so its 60 particles at time 0 are all it emits.
  emitter->loops = sparks.burst == 0;
  emitter->space = sparks.space;
  emitter->emissionRate = sparks.rate;
  if (sparks.burst > 0) emitter->bursts = {{0, sparks.burst}};
  emitter->shape = {.kind = EmitShape::Kind::Sphere, .radius = 0.1f};
  // Lifetime, speed and size vary below the given value, which is the upper limit. The burst's
  // sparks live 0.36 to 0.6 s and start at a speed of 2 to 4.
  emitter->startLifetime = Varied::Between(sparks.lifetime * 0.6f, sparks.lifetime);
  emitter->startSpeed = Varied::Between(sparks.speed * 0.5f, sparks.speed);
  emitter->startSize = Varied::Between(sparks.size * 0.6f, sparks.size);
  emitter->startColor = sparks.color;
  // Sparks shrink to a fifth of their starting size.
  emitter->sizeOverLife = Curve::Line(0, 1, 1, 0.2f);
  // White at both ends leaves the hue to `startColor`; just the opacity falls, from full to none.
  emitter->colorOverLife = Gradient::Between(kWhite, kWhite.WithAlpha(0));
  root->AddComponent<ParticleDrawer>();
  NodeManifest::Build(root);
  content.SaveTemplate(root, sparks.path);
}

// The stage editor's dummy walks and stands with the hero's clips.
constexpr std::string_view kActionList = R"({"GFXActionPathList": [
  {"ModelName": "prefab/character/hero.prefab", "Actions": [{"Name": "bolt", "Path": "gfxaction/hero/bolt.json"}]},
  {"ModelName": "prefab/character/dummy/dummy.prefab", "AnimationModelPath": "prefab/character/hero.prefab",
   "Actions": [{"Name": "idle", "Path": "gfxaction/dummy/idle.json"},
               {"Name": "move_front", "Path": "gfxaction/dummy/move_front.json"}]}
]})";

// `Name` repeats the name in the action list, while `ActionName` names the clip to play; for the
// walk below they differ, "move_front" and "walk".
constexpr std::string_view kDummyIdle = R"({"Name": "idle", "ActionName": "idle", "EffectiveTime": 4, "Loop": true,
  "FadeTime": 0.2, "LayerIndex": 0})";
constexpr std::string_view kDummyWalk = R"({"Name": "move_front", "ActionName": "walk", "EffectiveTime": 0.8,
  "Loop": true, "FadeTime": 0.2, "LayerIndex": 0})";

/// The clip's cut comes at 0.38 s; the bolt leaves the hand then, and the hit is counted when it is due to land.
constexpr std::string_view kBolt = R"({"Name": "bolt", "ActionName": "attack", "EffectiveTime": 0.7,
  "StrikedAction": false, "FadeTime": 0.1, "LayerIndex": 1,
  "GFXKeyFrames": [{"GFXPath": "fx/skill/charge.prefab", "GFXAttachBone": "Bip001 R Hand", "EffectiveTime": 0.4,
                    "DisapperTime": 0.4, "GFXUseType": 1}],
  "ATTKeyFrames": [{"StartTime": 0.38, "FlyGFXPath": "fx/skill/bolt.prefab", "FlyGFXAttachBone": "Bip001 R Hand",
                    "FlyGFXTimeToDisapper": 0.3, "MaxFlyGFXTime": 3, "TrailType": 3, "FlySpeed": 8, "FlyArgB": 1.5,
                    "AttHitEffects": [{"HitGFXPath": "fx/skill/burst.prefab", "HitPointType": 1, "HitGFXTime": 0.2,
                                       "HitGFXTimeToDisapper": 0.6}]}],
  "DamageKeyFrames": [{"StartTime": 0.6}],
  "CameraShakeKeyFrames": [{"StartTime": 0.38, "EffectiveTime": 0.25, "Direction": {"x": 1, "y": 0.3, "z": 0},
                            "Count": 4, "Amplitude": 0.05, "Factor": 3}]})";

}  // namespace

// The action list gives its paths relative to `data/`: "gfxaction/hero/bolt.json" there is
// "data/gfxaction/hero/bolt.json" here. Moving a file means changing both.
void WriteSkills(Content& content) {
  for (const Sparks& sparks : kEffects) WriteEffect(content, sparks);
  content.Write("data/gfxaction/gfx_action_path_list.json", kActionList);
  content.Write("data/gfxaction/hero/bolt.json", kBolt);
  content.Write("data/gfxaction/dummy/idle.json", kDummyIdle);
  content.Write("data/gfxaction/dummy/move_front.json", kDummyWalk);
}

}  // namespace quorvel::sample
