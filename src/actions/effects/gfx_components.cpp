/*
 * Implements the scripts that sit on an effect's template: one replays a tween, one builds a
 * sector mesh, and a manifest expands folders into prefab paths. Both playing scripts read their
 * numbers from `runTimeData` at each `Play`, so a changed value takes effect at the next replay,
 * and a missing number makes `Play` do nothing. Their `ResetParticle` leads to `Play` as well,
 * which restarts them when the effect loads or is reused.
 */
#include "actions/effects/gfx_components.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/console.h"
#include "ui/tweens/tweener.h"

namespace quorvel {

std::optional<float> GFXComponent::Number(std::string_view key) const {
  const reflect::Value* value = runTimeData ? runTimeData->Find(key) : nullptr;
  return value ? std::optional(value->As<float>()) : std::nullopt;
}

void GfxTween::Play() {
  const auto duration = Number(DURATION);
  if (!duration) return;
  if (!uiTweener) uiTweener = GetComponent<UITweener>();
  uiTweener->duration = *duration;
  uiTweener->ResetToBeginning();
  uiTweener->PlayForward();
}

void GfxSectorMeshCreator::Play() {
  const auto radius = Number(RADIUS), angle = Number(ANGLE);
  if (radius && angle) CreateMesh(*radius, *angle);
}

void GfxSectorMeshCreator::CreateMesh(float radius, float angle) {
  // Written as a negation so that NaN is refused too.
  if (!(angle <= 180)) {
    Console::Error::WriteLine(" CreateSectorMesh failed angle>180, name={0}, angle={1}", GetSceneObject()->Name(),
                              angle);
    return SetEnabled(false);
  }
  // Up to 90 degrees the edges meet the square's far side: at 60 and radius 2, `reach` is about
  // 1.15. Beyond that the far side is full width.
  const float slope = std::tan(angle * 0.5f * kDegToRad), reach = angle <= 90 ? slope * radius : radius;
  std::vector<Vec3> points{kZero, {-reach, 0, radius}, {reach, 0, radius}};
  std::vector<uint32_t> triangles{0, 1, 2};
  // Wider sectors add one triangle per side, ending where the edge crosses x = ±radius: at 120 and
  // radius 2, z is about 1.15.
  if (angle > 90) {
    points.insert(points.end(), {Vec3(-radius, 0, radius / slope), Vec3(radius, 0, radius / slope)});
    triangles.insert(triangles.end(), {0, 3, 1, 0, 2, 4});
  }
  std::vector<Vec2> uvs;
  // Maps -radius..radius to 0..1, so the apex gets (0.5, 0.5) whatever the angle.
  for (const Vec3& point : points) uvs.push_back((Vec2(point.x, point.z) + radius) * 0.5f / radius);

  const auto mesh = MakeRef<Mesh>();
  mesh->SetPositions(points);
  mesh->SetIndices(triangles);
  mesh->SetUvs(0, uvs);
  if (!meshFilter) meshFilter = GetComponent<MeshRenderer>();
  meshFilter->SetSharedMesh(mesh);
  if (!lineLeft || !lineRight) return;
  lineLeft->SetLocalEulerAngles({0, -angle / 2, 0});
  lineRight->SetLocalEulerAngles({0, angle / 2, 0});
}

std::vector<std::string> GFXManifest::GetGFXList() const {
  std::vector<std::string> paths;
  for (int folder = 0; folder < std::ssize(gfxDirList); ++folder) {
    // Folder `a` with names `x` and `y` gives `a/x.prefab` and `a/y.prefab`.
    for (const std::string& name : At(gfxNames, folder)) paths.push_back(gfxDirList[folder] + "/" + name + ".prefab");
  }
  return paths;
}

void DescribeGFXComponents(reflect::Registry& types) {
  types.Class<GFXComponent, Component>("GFXComponent");
  types.Class<GfxTween, GFXComponent>("GfxTween").Field("uiTweener", &GfxTween::uiTweener);
  types.Class<GfxSectorMeshCreator, GFXComponent>("GfxSectorMeshCreator")
      .Field("meshFilter", &GfxSectorMeshCreator::meshFilter)
      .Field("lineLeft", &GfxSectorMeshCreator::lineLeft)
      .Field("lineRight", &GfxSectorMeshCreator::lineRight);
  types.Class<GFXManifest, Component>("GFXManifest")
      .Field("gfxNames", &GFXManifest::gfxNames)
      .Field("gfxDirList", &GFXManifest::gfxDirList)
      .Method("GetGFXList", &GFXManifest::GetGFXList);
  types.Class<UIGfxNode, Component>("UIGfxNode");
}

}  // namespace quorvel
