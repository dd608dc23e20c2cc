/*
 * Works out what a camera draws for a mesh bent by bones, and the bounds it is culled by.
 * `WorldBounds`, `GeometryFor` and `Bake` share one palette of matrices, an entry per bind pose,
 * and refill it from the bones when they need it. A mesh within the device's bone limit goes out
 * with the palette; a larger one is bent here into a mesh that the renderer keeps. Without bones,
 * weights or bind poses the mesh is drawn rigidly at the object's pose.
 */
#include "engine/render/scene/skinned_renderer.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"

namespace quorvel {
namespace {

/// The room, as a share of the bind pose's longest half side, that limbs get to move in.
constexpr float kPoseMargin = 0.5f;

}  // namespace

bool SkinnedRenderer::IsSkinned() const {
  return _mesh && !bones.empty() && !_mesh->Weights().empty() && !_mesh->BindPoses().empty();
}

Bounds SkinnedRenderer::LocalBounds() const {
  if (fixedBounds || !_mesh) return fixedBounds.value_or(Bounds());
  Bounds bounds = _mesh->LocalBounds();
  if (!IsSkinned()) return bounds;
  // The longest half side sets the margin for all three axes, so a flat mesh gets room too: half
  // sides 1, 2 and 0.5 grow by 1 to 2, 3 and 1.5.
  bounds.extents += kPoseMargin * std::max({bounds.extents.x, bounds.extents.y, bounds.extents.z});
  if (!rootBone) return bounds;
  const size_t root = std::ranges::find(bones, rootBone) - bones.begin();
  // A root that is not among the bones, or has no bind pose, is related to the mesh by where the
  // two stand now.
  const bool isBound = root < std::min(bones.size(), _mesh->BindPoses().size());
  return bounds.Transformed(isBound ? _mesh->BindPoses()[root] : rootBone->WorldToLocal() * Pose().LocalToWorld());
}

void SkinnedRenderer::UpdatePalette() {
  const std::vector<Mat4>& poses = _mesh->BindPoses();
  _palette.resize(poses.size());
  for (size_t i = 0; i < poses.size(); ++i) {
    // The palette follows the bind poses, so a shorter bone list leaves the remaining entries at
    // the object's pose.
    const Transform* bone = i < bones.size() ? bones[i].Get() : nullptr;
    _palette[i] = bone ? bone->LocalToWorld() * poses[i] : Pose().LocalToWorld();
  }
}

Bounds SkinnedRenderer::WorldBounds() {
  if (!boundsFollowBones || !IsSkinned()) {
    // This must match the space that `LocalBounds` answers in: a rigid mesh without fixed bounds
    // stays in the object's space even if a root bone is set.
    const bool usesRoot = rootBone && (fixedBounds || IsSkinned());
    return LocalBounds().Transformed((usesRoot ? *rootBone : Pose()).LocalToWorld());
  }
  // Every vertex is a blend of the places where its bones would put it, so it lies within these boxes.
  UpdatePalette();
  // Starting from the first box keeps the world's origin out of the result; `IsSkinned` has made
  // sure there is one.
  Bounds bounds = _mesh->LocalBounds().Transformed(_palette.front());
  for (const Mat4& bone : _palette) bounds.Encapsulate(_mesh->LocalBounds().Transformed(bone));
  return bounds;
}

void SkinnedRenderer::Bake(Mesh& into) {
  into.CopyFrom(*_mesh);
  if (!IsSkinned()) return;
  UpdatePalette();
  const Mat4 toLocal = Pose().WorldToLocal();
  std::vector<Vec3> positions = into.Positions(), normals = into.Normals();
  std::vector<Vec4> tangents = into.Tangents();
  for (size_t i = 0; i < positions.size(); ++i) {
    const BoneWeights& skin = into.Weights()[i];
    Mat4 blend(0);
    for (int k = 0; k < 4; ++k)
      blend += _palette[std::min<size_t>(skin.bones[k], _palette.size() - 1)] * skin.weights[k];
    // The palette leads to the world, so the object's own pose is taken out again.
    blend = toLocal * blend;
    positions[i] = MultiplyPoint(blend, positions[i]);
    if (!normals.empty()) normals[i] = Normalized(MultiplyVector(blend, normals[i]));
    if (!tangents.empty()) tangents[i] = {Normalized(MultiplyVector(blend, tangents[i])), tangents[i].w};
  }
  into.SetPositions(positions);
  into.SetNormals(normals);
  into.SetTangents(tangents);
  // The vertices are already bent; weights left in place would let them be bent twice.
  into.SetWeights({});
}

RenderGeometry SkinnedRenderer::GeometryFor(const Camera&) {
  if (!IsSkinned()) return {_mesh.Get(), Pose().LocalToWorld()};
  if (_mesh->BindPoses().size() > kMaxDeviceBones) {
    if (!_baked) _baked = MakeRef<Mesh>();
    Bake(*_baked);
    return {_baked.Get(), Pose().LocalToWorld()};
  }
  UpdatePalette();
  // The span points into `_palette`, so it holds only until the palette is next refilled.
  return {_mesh.Get(), Pose().LocalToWorld(), _palette};
}

void DescribeSkinnedRenderer(reflect::Registry& types) {
  types.Class<SkinnedRenderer, Renderer>("SkinnedRenderer")
      .Property("SharedMesh", &SkinnedRenderer::SharedMesh, &SkinnedRenderer::SetSharedMesh, reflect::kStored)
      .Property("LocalBounds", &SkinnedRenderer::LocalBounds, &SkinnedRenderer::SetLocalBounds)
      .Field("fixedBounds", &SkinnedRenderer::fixedBounds)
      .Field("bones", &SkinnedRenderer::bones)
      .Field("rootBone", &SkinnedRenderer::rootBone)
      .Field("boundsFollowBones", &SkinnedRenderer::boundsFollowBones)
      .Method("Bake", &SkinnedRenderer::Bake);
}

}  // namespace quorvel
