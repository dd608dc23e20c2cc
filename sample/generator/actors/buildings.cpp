// Three buildings for the village. Each is one small mesh on a shared material, so that equal ones batch.

#include "actors/blocks.h"
#include "engine/physics/collider.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/mesh_renderer.h"
#include "foundation/helpers/layer_util.h"
#include "steps.h"

namespace quorvel::sample {
namespace {

using enum Paint;

constexpr Vec2 kGable{0, 1};
constexpr Vec2 kSpire{0, 0};

// Footings reach below the ground, for a building on a slope. Doors face +z.

Blocks Cottage() {
  return Blocks{
      {Stone, {0, -0.3f, 0}, {4.2f, 1.4f, 3.8f}},
      {Cream, {0, 1.5f, 0}, {4, 2.2f, 3.6f}},
      {Cream, {0, 3.35f, 0}, {4, 1.5f, 3.6f}, "", kGable},
      {Wood, {0, 2.6f, 0}, {4.1f, 0.16f, 3.7f}},
      {Teal, {0, 1.2f, 1.82f}, {0.95f, 1.9f, 0.12f}},
      {Gold, {0.3f, 1.15f, 1.9f}, {0.1f, 0.1f, 0.08f}},
      {Glass, {0, 3.2f, 1.8f}, {0.45f, 0.45f, 0.1f}, "", {1, 1}, {0, 0, 45}},
      {Stone, {1.1f, 3.9f, -0.7f}, {0.55f, 1.5f, 0.55f}},
  }
      .Pairs({
          {Red, {1.17f, 3.36f, 0}, {3.05f, 0.2f, 4.3f}, "", {1, 1}, {0, 0, -36.9f}},
          {Wood, {1.96f, 1.5f, 1.76f}, {0.2f, 2.2f, 0.2f}},
          {Wood, {1.96f, 1.5f, -1.76f}, {0.2f, 2.2f, 0.2f}},
          {Wood, {1.2f, 1.65f, 0}, {0.82f, 0.87f, 3.66f}},
          {Glass, {1.2f, 1.65f, 0}, {0.62f, 0.67f, 3.7f}},
          {Leaf, {1.2f, 1.17f, 1.92f}, {0.9f, 0.22f, 0.24f}},
      });
}

// The shaft narrows from 3.2 to 2.56, so the slit, higher up, is set further in than the door. The
// two glass blocks cross inside the room and stick out 0.05 beyond its walls, which makes four
// windows from two blocks.
Blocks Tower() {
  return Blocks{
      {Stone, {0, 2, 0}, {3.2f, 6, 3.2f}, "", {0.8f, 0.8f}},
      {Wood, {0, 5.1f, 0}, {3.3f, 0.24f, 3.3f}},
      {Cream, {0, 5.9f, 0}, {2.8f, 1.4f, 2.8f}},
      {Glass, {0, 5.9f, 0}, {0.8f, 0.8f, 2.9f}},
      {Glass, {0, 5.9f, 0}, {2.9f, 0.8f, 0.8f}},
      {Teal, {0, 7.7f, 0}, {3.7f, 2.2f, 3.7f}, "", kSpire},
      {Wood, {0, 9.1f, 0}, {0.08f, 1.1f, 0.08f}},
      {Red, {0.44f, 9.4f, 0}, {0.8f, 0.45f, 0.04f}},
      {Wood, {0, 0.95f, 1.45f}, {1, 1.9f, 0.3f}},
      {Ink, {0, 3.4f, 1.33f}, {0.3f, 0.8f, 0.2f}},
  };
}

// The roof closes in z, so its ridge runs along x, across that of kGable. The bucket's top is
// wider than its foot, at 1.25. The water ends at 0.77, just above the stone's 0.75, so that the
// two surfaces do not flicker.
Blocks Well() {
  return Blocks{
      {Stone, {0, 0.1f, 0}, {1.5f, 1.3f, 1.5f}},
      {Glass, {0, 0.75f, 0}, {1.1f, 0.04f, 1.1f}},
      {Red, {0, 2.3f, 0}, {1.9f, 0.65f, 1.8f}, "", {1, 0}},
      {Wood, {0, 1.65f, 0}, {1.6f, 0.1f, 0.1f}},
      {Leather, {0, 1.3f, 0}, {0.24f, 0.28f, 0.24f}, "", {1.25f, 1.25f}},
  }
      .Pairs({{Wood, {0.66f, 1.35f, 0}, {0.14f, 1.3f, 0.14f}}});
}

// `name` serves for the object, the mesh and the prefab's file, so it must differ between
// buildings.
void WriteBuilding(Content& content, std::string_view name, const Blocks& blocks, Vec3 solidSize,
                   const Ref<Material>& material) {
  const Handle<SceneObject> root = SceneObject::CreateDormant(name);
  root->SetLayer(LayerUtil::LAYER_ENTITY_COLLIDER);
  root->SetTag(LayerUtil::TAG_BLOCK_CAMERA);
  const Handle<MeshRenderer> renderer = root->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(BuildMesh(blocks, name));
  renderer->SetSharedMaterial(material);
  const Handle<BoxVolume> walls = root->AddComponent<BoxVolume>();
  walls->SetSize(solidSize);
  // The box starts at ground level, leaving out the footings: a height of 4 puts its centre at 2.
  walls->SetCenter(kUp * solidSize.y / 2.0f);
  // The root is gone after this, and the handles above with it.
  SaveModel(content, root, fmt::format("prefab/building/{}.prefab", name));
}

/// An islet of its own, with a sun and a camera, on which to show the village without a stage.
void WriteGreen(Content& content, const Ref<Material>& material) {
  // Tops rise in steps: water at -1.1, sand at -0.7, lawn at 0 and path at 0.01, which is enough
  // to keep path and lawn from sharing a plane. The lawn must stay third, because the collider
  // below takes its box from there.
  Blocks ground{
      {Glass, {0, -1.6f, 0}, {600, 1, 600}},
      {Cream, {0, -1.1f, 3}, {36, 0.8f, 30}, "", {0.94f, 0.94f}},
      {Leaf, {0, -0.4f, 3}, {31, 0.8f, 25}},
      {Stone, {0, -0.09f, 4.2f}, {22, 0.2f, 1.6f}},
  };
  for (const Vec3& place : {Vec3{-12, 0, 2}, {-9.5f, 0, 13}, {4, 0, 13.5f}, {12.5f, 0, 3}, {13, 0, 11}}) {
    // The parts of a tree overlap, so no gap shows: the trunk ends at 1.4, the crown spans 1.2 to
    // 3 and its tip starts at 2.7.
    ground.push_back({Wood, place + kUp * 0.7f, {0.4f, 1.4f, 0.4f}});
    ground.push_back({Leaf, place + kUp * 2.1f, {2.6f, 1.8f, 2.6f}, "", {0.45f, 0.45f}});
    ground.push_back({Leaf, place + kUp * 3.7f, {1.9f, 2, 1.9f}, "", kSpire, {0, 45, 0}});
  }

  const Handle<SceneObject> root = SceneObject::CreateDormant("Green");
  root->SetLayer(LayerUtil::LAYER_SCENE);
  const Handle<MeshRenderer> renderer = root->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(BuildMesh(ground, "green"));
  renderer->SetSharedMaterial(material);
  const Handle<BoxVolume> lawn = root->AddComponent<BoxVolume>();
  // Trees were appended after the four ground blocks, so index 2 is still the lawn. Water, sand
  // and trees get no collider.
  lawn->SetCenter(ground[2].center);
  lawn->SetSize(ground[2].size);

  // AddBone is used here just to make a placed child; neither the camera nor the sun moves a mesh.
  const auto eye = AddBone(root->GetTransform(), "Camera", {0, 3.4f, -10.5f});
  eye->SetEulerAngles({4.5f, 0, 0});
  const Handle<Camera> camera = eye->GetSceneObject()->AddComponent<Camera>();
  camera->fieldOfView = 44;
  camera->depth = 50;
  camera->clearMode = ClearMode::Color;
  camera->backgroundColor = {0.7f, 0.85f, 0.96f, 1};

  const auto sky = AddBone(root->GetTransform(), "Sun", kZero);
  // A directional light shines the same everywhere, so its angles matter and its place does not.
  sky->SetEulerAngles({44, 28, 0});
  const Handle<Light> sun = sky->GetSceneObject()->AddComponent<Light>();
  sun->kind = LightKind::Directional;
  sun->color = {0.72f, 0.66f, 0.54f, 1};
  sun->shadows = LightShadows::Soft;
  // Saved directly, not through SaveModel, so this prefab gets no manifest.
  content.SaveTemplate(root, "prefab/green.prefab");
}

}  // namespace

void WriteBuildings(Content& content) {
  // First, since Palette below loads the file that this writes.
  WritePalette(content);
  const Ref<Material> material = Material::WithShader("Quorvel/Lit");
  material->SetMainTexture(Palette(content));
  // Saved before the prefabs that use it. All four share this one material.
  content.Save(*material, "materials/building/blocks.mat");

  // The solid sizes are chosen by hand, apart from the blocks: the cottage's covers its footing of
  // 4.2 by 3.8, while the tower's stops at 7 though the spire goes on to 8.8. Changing a shape
  // means looking at its size here too.
  WriteBuilding(content, "cottage", Cottage(), {4.2f, 4, 3.8f}, material);
  WriteBuilding(content, "tower", Tower(), {3.1f, 7, 3.1f}, material);
  WriteBuilding(content, "well", Well(), {1.5f, 2.4f, 1.5f}, material);
  WriteGreen(content, material);
}

}  // namespace quorvel::sample
