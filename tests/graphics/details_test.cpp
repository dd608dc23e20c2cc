/*
 * Runs small graphics behaviours in a live scene and checks what they leave on renderers, emitters
 * and game hooks. Values are set first, and a step then lets the components act on them, so each
 * expectation follows a Step or StepSeconds, except where ApplyChange is called directly.
 * Components are reached in three ways: by their C++ type, by name through the reflection
 * registry, and from Lua. The published actions and the grass hook are shared state, which the
 * first test puts back itself.
 */
#include "graphics/behaviours/details.h"
#include "core/game_hooks.h"
#include "engine/particles/particle_emitter.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/mesh_renderer.h"
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, TemplateDetailsFollowPublishedValuesFiresReachTheGrassAndParticlesLeaveFromEachPoint) {
  Start();
  // A published value drives a renderer's own property, and another whether it shows.
  float glow = 0.25f;
  DetailsContorl::actionDic()["TEST_GLOW"] = [&] { return glow; };
  const Handle<MeshRenderer> lamp = CreatePrimitive(Primitive::Cube)->GetComponent<MeshRenderer>();
  const Handle<DetailsContorl> details = lamp->GetSceneObject()->AddComponent<DetailsContorl>();
  details->details.resize(3);
  details->details[0].ActionName = details->details[1].ActionName = "TEST_GLOW";
  details->details[0].PropertyName = "_Glow";
  // Maps 0 to 1 onto 0 to 4, so a published 0.25 sets 1 and 0.75 sets 3.
  details->details[0].curve1 = Curve::Line(0, 0, 1, 4);
  details->details[1].targetType = DetailsContorlData::TargetType::RendererEnable;
  // A curve's result also works as a switch: 0.25 hides the renderer and 0.75 shows it. The flat
  // 0.5 further down hides it too, so showing takes more than one half.
  details->details[1].curve1 = Curve::Line(0, 0, 1, 1);
  // Nothing is published under this name, so the detail is skipped, and _Other stays at 0 instead
  // of taking the curve's 7.
  details->details[2].ActionName = "NOT_PUBLISHED";
  details->details[2].PropertyName = "_Other";
  details->details[2].curve1 = Curve::Flat(7);
  Step();
  EXPECT_FLOAT_EQ(lamp->Properties().GetFloat("_Glow"), 1);
  EXPECT_FALSE(lamp->Enabled());
  EXPECT_FLOAT_EQ(lamp->Properties().GetFloat("_Other"), 0);
  glow = 0.75f;
  // The function is asked again on a later step, so the new value arrives without touching the
  // component.
  Step();
  EXPECT_FLOAT_EQ(lamp->Properties().GetFloat("_Glow"), 3);
  EXPECT_TRUE(lamp->Enabled());
  // The published function refers to the local glow, so its entry must be gone before this test
  // returns.
  DetailsContorl::actionDic().Remove("TEST_GLOW");
  // A detail applied through a caller's block leaves the renderer's values in it.
  DetailsContorlData level;
  level.PropertyName = "_Level";
  level.propertyType = DetailsContorlData::PropertyType::Int;
  level.curve1 = Curve::Flat(2.7f);
  const auto block = MakeRef<PropertyBlock>();
  // The block arrives empty and comes back with _Glow at 3: the renderer's values are in it beside
  // _Level, so applying it loses none of them. An Int property cuts 2.7 to 2 and does not round it
  // to 3.
  level.ApplyChange(0, lamp.Get(), block.Get());
  EXPECT_FLOAT_EQ(lamp->Properties().GetFloat("_Level"), 2);
  EXPECT_FLOAT_EQ(block->GetFloat("_Glow"), 3);
  level.targetType = DetailsContorlData::TargetType::RendererEnable;
  level.curve1 = Curve::Flat(0.5f);
  level.ApplyChange(0, lamp.Get(), nullptr);
  EXPECT_FALSE(lamp->Enabled());
  lamp->SetEnabled(true);

  // Makes a component from its registered name and hands back its type as well, through which the
  // fields are then set by name. The name must be registered, as the result of the lookup is
  // dereferenced at once.
  const auto add = [](std::string_view kind, const Handle<SceneObject>& object) {
    const reflect::TypeInfo& type = *reflect::Types().Find(kind);
    const Ref<Component> made = type.Create().As<Component>();
    object->Attach(made);
    return std::pair<const reflect::TypeInfo&, Ref<Component>>(type, made);
  };
  // A fire asks the game once, after its delay, to burn the grass around it.
  auto& burn = GameAdapter::Instance().funBurnGrassFire;
  // The replacement hook writes to the local list, so the kept one has to go back before that list
  // is gone.
  const auto kept = burn;
  std::vector<std::tuple<Vec3, float, float, int>> fires;
  burn = [&](Vec3 at, float height, float radius, int type) { fires.emplace_back(at, height, radius, type); };
  const Handle<SceneObject> torch = SceneObject::Create("Torch");
  torch->GetTransform()->SetPosition({4, 1, 6});
  const auto [fireType, fire] = add("BurnGrassFire", torch);
  fireType.Find("_delay")->Set(reflect::View(*fire), 0.5f);
  fireType.Find("_radius")->Set(reflect::View(*fire), 3.0f);
  fireType.Find("_fireType")->Set(reflect::View(*fire), 2);
  StepSeconds(0.3f);
  EXPECT_TRUE(fires.empty());
  // This makes 0.8 s in all, past the delay of 0.5 s that the first 0.3 s fell short of. A single
  // entry in the list also shows that the fire does not ask again in the time left over.
  StepSeconds(0.5f);
  EXPECT_THAT(fires, testing::ElementsAre(std::tuple<Vec3, float, float, int>{{4, 1, 6}, 1.5f, 3, 2}));
  burn = kept;

  // One system's particles leave from each of its points at its full rate.
  const Handle<SceneObject> sparks = SceneObject::Create("Sparks");
  const Handle<ParticleEmitter> emitter = sparks->AddComponent<ParticleEmitter>();
  // The emitter's own emission is off, so only the two points count: 20 a second from each makes
  // 40 in one second, where a shared rate would make 20. The long lifetime keeps any from dying
  // meanwhile, and the tolerance of 2 allows for uneven frames.
  emitter->emissionEnabled = false;
  emitter->space = ParticleSpace::World;
  emitter->emissionRate = 20;
  emitter->startLifetime.value = 100;
  const Handle<SceneObject> left = SceneObject::Create("Left"), right = SceneObject::Create("Right");
  left->GetTransform()->SetPosition({-5, 0, 0});
  right->GetTransform()->SetPosition({5, 0, 0});
  const auto [multiType, multi] = add("MutilParcitle", sparks);
  multiType.Find("ps")->Set(reflect::View(*multi), emitter);
  multiType.Find("_transforms")
      ->Set(reflect::View(*multi), std::vector<Handle<Transform>>{left->GetTransform(), right->GetTransform()});
  StepSeconds(1);
  EXPECT_NEAR(emitter->ParticleCount(), 40, 2);
}

TEST_F(GraphicsTest, ParticlesThinOutWithDistanceFromTheCamera) {
  Start();
  // With the camera at the origin, an emitter's distance is simply the length of its position.
  Main().Cam()->GetTransform()->SetPosition(kZero);
  const Handle<ParticleEmitter> emitter = SceneObject::Create("Thinned")->AddComponent<ParticleEmitter>();
  // The component is kept in a Lua global, so that the later chunks can change and read it.
  Lua<int>(R"(thinner = SceneObject.Find("Thinned"):AddComponent(DistanceParticle)
              thinner.minParticle, thinner.maxParticle, thinner.minDis, thinner.maxDis = 10, 50, 10, 50
              return 0)");
  // The cap runs between the two particle bounds as the distance runs between its own: at 30,
  // halfway from 10 to 50, it is 10 + 0.5 * 40 = 30. Nearer than 10 or farther than 50 it stays at
  // the bound.
  for (const auto& [distance, cap] : {std::pair{5.0f, 10}, {30.0f, 30}, {80.0f, 50}}) {
    emitter->GetTransform()->SetPosition({0, 0, distance});
    Step();
    EXPECT_EQ(emitter->maxParticles, cap) << distance;
  }
  // The particle bounds may also run downwards. Height counts as distance, so at 50 the cap
  // reaches 0, and that switches emission off as well.
  Lua<int>("thinner.minParticle, thinner.maxParticle = 20, 0 return 0");
  emitter->GetTransform()->SetPosition({0, 50, 0});
  Step();
  EXPECT_EQ(emitter->maxParticles, 0);
  EXPECT_FALSE(emitter->emissionEnabled);
  // Both distances are now 10, a span of zero, by which no fraction could be worked out.
  EXPECT_EQ(Lua<int>("thinner.maxDis = 10 return 0"), 0);
  Step();
  EXPECT_EQ(Lua<float>("return thinner.curDis + thinner.curParticle"), -2) << "equal bounds leave it idle";
}

}  // namespace
}  // namespace quorvel
