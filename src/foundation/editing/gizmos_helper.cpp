/*
 * Builds the editor's overlay shapes from the lines and meshes of `Gizmos`. The drawing methods
 * set a colour through a scoped `GizmosColor`, so they can switch to a fainter one for the solid
 * part and still leave the caller's colour in place. Circles and cylinders share `RimPoint`, which
 * keeps their spokes, rims and sides on the same points. Skinned meshes are first baked into world
 * space on the CPU, while other meshes are placed by a scoped matrix.
 */
#include "foundation/editing/gizmos_helper.h"

#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

constexpr float kFaceOpacity = 0.33f;
constexpr float kCylinderOpacity = 0.75f;

// Scales the alpha instead of setting it, so a colour that is already see-through gets fainter
// still: 0.5 at an opacity of 0.33 gives 0.165.
Color Faded(Color color, float opacity) { return color.WithAlpha(color.a * opacity); }

Vec3 RimPoint(Vec3 center, float radius, int sector) {
  // Sector 0 lies on the positive x side. With 10 sectors each step is 36 degrees, so sector 5 at
  // radius 2 lies at x - 2.
  const float angle = static_cast<float>(sector) * 6.2831855f / static_cast<float>(GizmosHelper::SECTOR_COUNT);
  return {center.x + std::cos(angle) * radius, center.y, center.z + std::sin(angle) * radius};
}

void DrawBox(Vec3 center, Vec3 size, Quat rotation, Color faceColor, Color lineColor) {
  // Lives to the end of the function, so its destructor also undoes the change to `faceColor`
  // below.
  const GizmosColor restore(lineColor);
  Gizmos::WireMesh(GizmosHelper::MeshCube(), center, rotation, size);
  Gizmos::SetCurrentColor(faceColor);
  Gizmos::SolidMesh(GizmosHelper::MeshCube(), center, rotation, size);
}

}  // namespace

Ref<Mesh> GizmosHelper::MeshCube() { return PrimitiveMesh(Primitive::Cube); }

Ref<Mesh> GizmosHelper::MeshCylinder() { return PrimitiveMesh(Primitive::Cylinder); }

Ref<Mesh> GizmosHelper::MeshSphere() { return PrimitiveMesh(Primitive::Sphere); }

void GizmosHelper::DrawLine(Vec3 from, Vec3 to, Color color) {
  const GizmosColor restore(color);
  Gizmos::Line(from, to);
}

void GizmosHelper::DrawRoundRange(Vec3 center, float range, Color color) {
  const GizmosColor restore(color);
  for (int i = 0; i < SECTOR_COUNT; ++i) {
    Gizmos::Line(center, RimPoint(center, range, i));
    // The first point has no predecessor to join. With 10 sectors the loop draws 9 sides, and the
    // line after it closes the ring.
    if (i > 0) Gizmos::Line(RimPoint(center, range, i - 1), RimPoint(center, range, i));
  }
  Gizmos::Line(RimPoint(center, range, 0), RimPoint(center, range, SECTOR_COUNT - 1));
}

void GizmosHelper::DrawCube(Vec3 center, Vec3 cubeSize, Color color) { DrawCube(center, cubeSize, kNoRotation, color); }

void GizmosHelper::DrawCube(Vec3 center, Vec3 cubeSize, Quat rot, Color color) {
  DrawBox(center, cubeSize, rot, Faded(color, kFaceOpacity), color);
}

void GizmosHelper::DrawCube(Vec3 center, Vec3 cubeSize, Color faceColor, Color lineColor) {
  DrawBox(center, cubeSize, kNoRotation, faceColor, lineColor);
}

void GizmosHelper::DrawSphere(Vec3 center, float radius, Color color) {
  const GizmosColor restore(color);
  Gizmos::WireSphere(center, radius);
  Gizmos::SetCurrentColor(Faded(color, kFaceOpacity));
  Gizmos::SolidMesh(MeshSphere(), center, kNoRotation, Vec3(radius));
}

void GizmosHelper::DrawCylinder(Vec3 center, float radius, float height, Color color) {
  const GizmosColor restore(color);
  const Vec3 half(0, height * 0.5f, 0);
  // Each call puts back the colour it found, which is `color` here, so the side lines below still
  // draw in it.
  DrawRoundRange(center + half, radius, color);
  DrawRoundRange(center - half, radius, color);
  for (int i = 0; i < SECTOR_COUNT; ++i) {
    Gizmos::Line(RimPoint(center + half, radius, i), RimPoint(center - half, radius, i));
  }
  Gizmos::SetCurrentColor(Faded(color, kCylinderOpacity));
  // The scale takes the diameter across but half the height along y, which fits a mesh one unit
  // wide and two units high.
  Gizmos::SolidMesh(MeshCylinder(), center, kNoRotation, {2 * radius, half.y, 2 * radius});
}

void GizmosHelper::DrawRectange(Vec3 center, Vec3 size, Color color, bool drawX) {
  const GizmosColor restore(color);
  const Vec3 a = center - size;
  // Leaves y alone, so both corners lie in the bottom plane. A center of 0 and a size of (1, 2, 3)
  // give `a` = (-1, -2, -3) and `c` = (1, -2, 3).
  const Vec3 c = a + Vec3(2 * size.x, 0, 2 * size.z);
  // Listed around the rim: neighbours in the array share an edge, and entries two apart are
  // opposite corners. Both loops below depend on this order.
  const Vec3 corners[] = {a, {c.x, a.y, a.z}, c, {a.x, a.y, c.z}};
  for (int i = 0; i < 4; ++i) Gizmos::Line(corners[i], corners[(i + 1) % 4]);
  for (int i = 0; drawX && i < 2; ++i) Gizmos::Line(corners[i], corners[i + 2]);
}

void GizmosHelper::DrawWireInstance(const Handle<SceneObject>& gameObj, Color col, const Mat4& mat4x4) {
  if (!gameObj) return;
  const GizmosColor restore(col);
  for (const Handle<SkinnedRenderer>& skin : gameObj->GetComponentsInChildren<SkinnedRenderer>()) {
    // The posed vertices are in world space already, so no object matrix is set here.
    if (const Ref<Mesh> posed = ConvertSkinnedMeshRenderer(*skin)) Gizmos::WireMesh(posed);
  }
  for (const Handle<MeshRenderer>& holder : gameObj->GetComponentsInChildren<MeshRenderer>()) {
    if (!holder->SharedMesh()) continue;
    // Scoped to one pass of the loop, so each mesh starts again from the caller's matrix. It has
    // to outlive the draw call below.
    const GizmosMatrix4x4 placed(holder->GetTransform()->LocalToWorld() * mat4x4);
    Gizmos::WireMesh(holder->SharedMesh());
  }
}

Ref<Mesh> GizmosHelper::ConvertSkinnedMeshRenderer(const SkinnedRenderer& skin) {
  const Ref<Mesh>& mesh = skin.SharedMesh();
  // Every bone needs a bind pose, as the loop below indexes them by bone; surplus bind poses are
  // ignored.
  if (!mesh || mesh->BindPoses().size() < skin.bones.size() || mesh->Weights().empty()) return nullptr;
  std::vector<Mat4> bones;
  for (const Handle<Transform>& bone : skin.bones) {
    // `bones.size()` is still the index of the current bone, because the argument is worked out
    // before the push. The bind pose acts first, taking the vertex into the bone's space, and the
    // bone then takes it to the world.
    bones.push_back(bone->LocalToWorld() * mesh->BindPoses()[bones.size()]);
  }

  std::vector<Vec3> positions = mesh->Positions(), normals = mesh->Normals();
  for (size_t v = 0; v < positions.size(); ++v) {
    const BoneWeights& weights = mesh->Weights()[v];
    Mat4 blend(0);
    // Sums matrices from zero, so the weights should add up to 1 to keep the scale. With weights
    // 0.75 and 0.25 on bones that shift by 0 and 4 along x, the vertex moves by 1. All four
    // entries are looked up, even those of weight 0.
    for (int i = 0; i < 4; ++i) blend += At(bones, weights.bones[i]) * weights.weights[i];
    positions[v] = MultiplyPoint(blend, positions[v]);
    if (!normals.empty()) normals[v] = MultiplyVector(blend, normals[v]);
  }

  // The pose goes into a new mesh, built from the copies above, so the shared mesh stays as it
  // was. The vertex order is unchanged, which is why its triangles can be reused.
  const Ref<Mesh> posed = MakeRef<Mesh>();
  posed->SetPositions(positions);
  posed->SetNormals(normals);
  posed->SetIndices(std::span<const uint32_t>(mesh->Triangles()));
  return posed;
}

}  // namespace quorvel
