// What the third-person camera's tick costs while the player walks through a wood: the whole head kept in sight,
// against the camera that looks only from the head's middle. Both judge the followed model against the camera.

#include "camera/camera_hooks.h"
#include "camera/camera_manager.h"
#include "camera/smart_camera.h"
#include "core/game_hooks.h"
#include "engine/physics/collider.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/helpers/physics.h"
#include "support/figures.h"

namespace quorvel {
namespace {

/// Ticks timed in a turn.
constexpr int kTicks = 2000;
constexpr float kWoodSize = 200, kTreeStep = 4;

/// A stage of colliders alone, as the game's stage answers for them.
struct Wood final : ICameraGround {
  float HeightAboveWater(Vec3 /*point*/) const override { return kMaxFloat; }
  std::optional<Vec3> Raycast(const Ray& ray, float length, int layerMask) const override {
    return Physics::RaycastCameraBlocker(ray, length, layerMask);
  }
};

void PlantTrees() {
  for (float x = -kWoodSize / 2; x < kWoodSize / 2; x += kTreeStep) {
    for (float z = -kWoodSize / 2; z < kWoodSize / 2; z += kTreeStep) {
      const Handle<SceneObject> tree = SceneObject::Create("tree");
      tree->SetLayer(LayerUtil::LAYER_SCENE);
      tree->SetTag(LayerUtil::TAG_BLOCK_CAMERA);
      // Rows that stagger, so that a walk meets trunks at every side.
      tree->GetTransform()->SetPosition({x + std::fmod(z, 3.0f), 0, z});
      tree->AddComponent<BoxVolume>()->SetSize({0.5f, 8, 0.5f});
    }
  }
}

/// The sample's hero in outline: a body and a head under a skeleton of some fifty bones.
Handle<Transform> MakeHero() {
  const Handle<Transform> hero = SceneObject::Create("hero")->GetTransform();
  Handle<Transform> bone = hero;
  for (int i = 0; i < 50; ++i) bone = SceneObject::Create("bone", i % 10 == 0 ? hero : bone)->GetTransform();
  const auto part = [&](Vec3 min, Vec3 max) {
    const auto mesh = MakeRef<Mesh>();
    const Vec3 corners[] = {min, max};
    mesh->SetPositions(corners);
    SceneObject::Create("part", hero)->AddComponent<MeshRenderer>()->SetSharedMesh(mesh);
  };
  part({-0.4f, 0, -0.3f}, {0.4f, 1.1f, 0.3f});
  part({-0.33f, 1.03f, -0.29f}, {0.33f, 1.61f, 0.29f});
  return hero;
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  const Wood wood;
  CameraHooks::Instance().ground = [&wood]() -> const ICameraGround* { return &wood; };
  GameFunction::Instance().funGetTerrainHeight = [](float, float) { return 0.0f; };
  PlantTrees();
  const Handle<Transform> hero = MakeHero();
  const Ref<SmartCamera> camera = CameraManager::Instance().SmartCamera();
  TPSController& tps = *camera->TPSController();
  tps.SetDistance(7, 2, 15);
  tps.SetRotation(18, -10, 75, 0, -180, 180, true);
  tps.SetPositionOffset({0, 1.32f, 0});
  tps.SetPositionOffsetFar({0, 1.32f, 0});
  camera->TPSFollow(hero);
  Engine::RunFrame();

  // A walk along a line through the wood, turning the camera as it goes: the same path for both sides.
  const auto walk = [&] {
    for (int tick = 0; tick < kTicks; ++tick) {
      const float along = static_cast<float>(tick) / kTicks;
      hero->SetPosition({-80 + 160 * along, 0, 1.3f + 7 * std::sin(along * 40)});
      tps.SetYaw(std::fmod(along * 3600, 360.0f) - 180);
      camera->Tick(1.0f / 30);
    }
  };
  const auto headOf = [&](float width, float height) {
    return [&tps, width, height] { tps.SetHeadSize(width, height); };
  };
  const bench::Bests bests = bench::InTurns({walk, headOf(0.72f, 0.66f)}, {walk, headOf(0, 0)}, 9);
  bench::Figure("tps_tick_us", bests.ours / kTicks * 1e6);
  bench::Figure("tps_middle_tick_us", bests.reference / kTicks * 1e6);
  bench::Figure("tps_whole_head_ratio", bests.Ratio());
}
