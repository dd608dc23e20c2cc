/*
 * Times frames of a large animated crowd together with a walker, a falling ball, a particle
 * fountain and a ray cast, then ray casts alone. One scene serves all the figures, so their order
 * matters: the scene is warmed up first, and pose culling is switched off only after the culled
 * figures are taken.
 */
#include "engine/animation/state_animator.h"
#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "support/figures.h"

namespace quorvel {
namespace {

constexpr int kActors = 2000, kBones = 20, kRow = 50;

Ref<StateGraph> SwayGraph() {
  const Ref clip = MakeRef<MotionClip>("sway", ClipWrap::Loop);
  std::string path = "bone";
  // The path grows by one level a bone, "bone", then "bone/bone", and must match the chain of
  // equally named objects that MakeCrowd builds.
  for (int bone = 0; bone < kBones; ++bone, path += "/bone") {
    std::vector<TimedValue<Quat>> keys;
    // The 31 keys span one second and one whole sine wave of 10 degrees, so the last pose meets
    // the first and the loop does not jump.
    for (int key = 0; key <= 30; ++key) keys.push_back({key / 30.0f, FromEuler(std::sin(key * kPi / 15) * 10, 0, 0)});
    clip->Turn(path, keys);
  }
  const Ref graph = MakeRef<StateGraph>();
  graph->AddLayer({"base", {{"sway", {{clip}}}}});
  return graph;
}

std::vector<Handle<StateAnimator>> MakeCrowd() {
  const Ref<StateGraph> graph = SwayGraph();
  std::vector<Handle<StateAnimator>> crowd;
  for (int i = 0; i < kActors; ++i) {
    const Handle<SceneObject> actor = CreatePrimitive(Primitive::Cube);
    Handle<Transform> bone = actor->GetTransform();
    // Rows of 50, three units apart: actor 123 stands at x = 69, z = 6.
    bone->SetPosition({i % kRow * 3, 1, i / kRow * 3});
    for (int n = 0; n < kBones; ++n) bone = SceneObject::Create("bone", bone)->GetTransform();
    actor->AddComponent<CapsuleVolume>();
    crowd.push_back(actor->AddComponent<StateAnimator>());
    // All actors share one graph, so the clip's keys exist once.
    crowd.back()->SetGraph(graph);
  }
  return crowd;
}

void Run() {
  const RunningEngine engine(bench::ScratchEngine());
  const std::vector<Handle<StateAnimator>> crowd = MakeCrowd();
  const auto camera = SceneObject::Create()->AddComponent<Camera>();
  camera->GetTransform()->SetPosition({75, 2, -5});
  // The crowd reaches z = 117, so a far plane at 40 leaves most of its rows out of view, and
  // culling has something to save.
  camera->farClip = 40;
  const auto floor = SceneObject::Create()->AddComponent<BoxVolume>();
  floor->SetSize({1000, 0, 1000});
  const auto walker = SceneObject::Create()->AddComponent<CharacterMover>();
  const Handle<SceneObject> ball = SceneObject::Create();
  ball->GetTransform()->SetPosition({-20, 1, 0});
  ball->AddComponent<SphereVolume>();
  ball->AddComponent<PhysicsBody>();
  const Handle<SceneObject> fountain = SceneObject::Create();
  fountain->GetTransform()->SetPosition({75, 0, 5});
  fountain->AddComponent<ParticleEmitter>()->emissionRate = 500;
  fountain->AddComponent<ParticleDrawer>();

  int frames = 0;
  const auto frame = [&] {
    // Twenty steps one way and twenty back in every 40 frames, so the crowd stays around its place
    // however many frames are run.
    const Vec3 stride = kRight * (++frames % 40 < 20 ? 0.05f : -0.05f);
    for (const Handle<StateAnimator>& actor : crowd) actor->GetTransform()->Translate(stride);
    // The downward part presses the walker against the floor in each frame.
    walker->Move(stride - kUp);
    // The ray starts beside the second row, at z = 3, and runs along it. DoNotOptimize keeps the
    // unused result from being optimised away.
    benchmark::DoNotOptimize(PhysicsWorld::Raycast({{-5, 1, 3}, kRight}));
    Engine::RunFrame();
  };
  const auto run = [&](int count) {
    for (int i = 0; i < count; ++i) frame();
  };
  run(100);
  // The total of 40 frames, one whole cycle of the stride, not a count per frame.
  bench::Figure("crowd_frame_allocations", bench::CountAllocations([&] { run(40); }));
  // Ten frames a run, so seconds times 1000 / 10: a run of 0.02 s is 2 ms a frame. The two-frame
  // run below takes 500 for the same reason.
  bench::Figure("crowd_frame_ms", bench::BestSeconds([&] { run(10); }) * 100);
  for (const Handle<StateAnimator>& actor : crowd) actor->culling = PoseCulling::Never;
  bench::Figure("crowd_unculled_frame_ms", bench::BestSeconds([&] { run(2); }) * 500);

  const double rays = bench::BestSeconds([] {
    // One ray straight down over each place of the grid, from a height of 9; the sum is divided by
    // their number below.
    for (int i = 0; i < kActors; ++i)
      benchmark::DoNotOptimize(PhysicsWorld::Raycast({{i % kRow * 3, 9, i / kRow * 3}, -kUp}));
  });
  bench::Figure("raycast_us", rays / kActors * 1e6);
}

}  // namespace
}  // namespace quorvel

int main() { quorvel::Run(); }
