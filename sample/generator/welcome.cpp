// The first thing that the sample shows: a stack of crates on a floor, with a camera and a sun of its own.

#include "engine/render/assets/material.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "steps.h"

namespace quorvel::sample {
namespace {

constexpr int kCrateSide = 128;
// The camera's background and the floor shader's _HorizonColor both take this value, so a change
// here keeps the two equal.
constexpr Color kHorizon{0.62f, 0.76f, 0.88f, 1};

/// Planks inside a frame with one diagonal brace.
Color CratePixel(int x, int y) {
  constexpr int kBeam = 14;
  constexpr int kPlank = 25;
  // Negative within the 14-pixel frame and 0 on the first pixel inside it: a pixel 5 from the
  // nearest edge gives -9.
  const int fromFrame = std::min({x, y, kCrateSide - 1 - x, kCrateSide - 1 - y}) - kBeam;
  // The brace's half-width is 14 * 2 / 3 = 9 in integers, so it covers the pixels where x and y
  // differ by 8 or less.
  const int fromBeam = std::min(fromFrame, std::abs(x - y) - kBeam * 2 / 3);
  // A two-pixel dark outline follows the frame and the brace, and rows 39, 64 and 89 part the
  // planks; for y = 39, (39 - 14) % 25 is 0.
  const bool isGap = fromBeam >= 0 && (fromBeam < 2 || (y - kBeam) % kPlank == 0);
  const float grain = 0.04f * std::sin(y * 1.7f + 2 * std::sin(x * 0.06f + y / kPlank));
  // The grain adds at most 0.04, so the shade peaks at 1.04 and red at 0.85 * 1.04 = 0.884, with
  // no clamp needed.
  const float shade = (isGap ? 0.45f : fromBeam < 0 ? 1.0f : 0.82f) + grain;
  return {0.85f * shade, 0.60f * shade, 0.33f * shade, 1};
}

Handle<Transform> AddChild(Handle<Transform> parent, std::string_view name, Vec3 position = kZero,
                           Vec3 angles = kZero) {
  const Handle<Transform> child = SceneObject::Create(name, parent)->GetTransform();
  child->SetLocalPose(position, FromEuler(angles));
  return child;
}

void AddShape(Handle<Transform> place, Primitive shape, Ref<Material> material) {
  const Handle<MeshRenderer> renderer = place->GetSceneObject()->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(PrimitiveMesh(shape));
  renderer->SetSharedMaterial(std::move(material));
}

void AddView(Handle<Transform> root) {
  const auto camera = AddChild(root, "Camera", {0, 2.6f, -5.5f}, {16, 0, 0})->GetSceneObject()->AddComponent<Camera>();
  camera->fieldOfView = 45;
  camera->depth = 50;
  camera->clearMode = ClearMode::Color;
  camera->backgroundColor = kHorizon;

  const auto sun = AddChild(root, "Sun", kZero, {48, -35, 0})->GetSceneObject()->AddComponent<Light>();
  sun->kind = LightKind::Directional;
  sun->color = {1, 0.96f, 0.88f, 1};
  sun->shadows = LightShadows::Soft;
}

void AddFloor(Content& content, Handle<Transform> root) {
  const auto material = MakeRef<Material>(content.Load<Shader>("shaders/welcome_floor.shader"));
  material->SetColor("_HorizonColor", kHorizon);
  content.Save(*material, "materials/welcome/floor.mat");
  const Handle<Transform> floor = AddChild(root, "Floor");
  floor->SetLocalScale({6, 1, 6});
  AddShape(floor, Primitive::Plane, material);
}

void AddCrates(Content& content, Handle<Transform> root) {
  const Ref<Material> material = Material::WithShader("Quorvel/Lit");
  material->SetMainTexture(content.Paint("textures/welcome/crate.png", kCrateSide, kCrateSide, &CratePixel));
  content.Save(*material, "materials/welcome/crate.mat");

  // For cubes of side 1, heights of 0.5 and 1.5 rest the lower two on the floor and the third on
  // top of them. Turned by 8 and -6 degrees, the lower ones reach about 0.56 and 0.55 sideways,
  // which fits in the 1.2 between their centres.
  constexpr std::pair<Vec3, float> kPlaces[] = {{{-0.6f, 0.5f, 0}, 8}, {{0.6f, 0.5f, 0.1f}, -6}, {{0, 1.5f, 0}, 30}};
  const Handle<Transform> crates = AddChild(root, "Crates");
  for (const auto& [position, yaw] : kPlaces) {
    AddShape(AddChild(crates, "Crate", position, {0, yaw, 0}), Primitive::Cube, material);
  }
}

}  // namespace

void WriteWelcome(Content& content) {
  const Handle<SceneObject> root = SceneObject::CreateDormant("Welcome");
  AddView(root->GetTransform());
  AddFloor(content, root->GetTransform());
  AddCrates(content, root->GetTransform());
  // Comes last, so that the template holds everything added under the root.
  content.SaveTemplate(root, "prefab/welcome.prefab");
}

}  // namespace quorvel::sample
