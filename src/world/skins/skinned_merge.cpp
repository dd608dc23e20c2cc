/*
 * Joins the meshes of several skinned renderers into one mesh and one bone list. Vertex streams,
 * triangle indices and bone weights are joined in separate passes that walk the renderers in the
 * same order, so a vertex number means the same vertex in all of them. Indices are shifted past
 * the vertices of the earlier meshes, and bone numbers past the bones of the earlier parts.
 */
#include "world/skins/skinned_merge.h"

#include <algorithm>

#include "engine/render/assets/mesh.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

using Meshes = std::span<const Mesh* const>;

/// One stream of all the meshes, with `filler` for those that lack it; empty when all do.
template <class T, class Read>
std::vector<T> Join(Meshes meshes, T filler, Read read) {
  std::vector<T> joined;
  bool isPresent = false;
  for (const Mesh* mesh : meshes) {
    const std::vector<T>& stream = std::invoke(read, *mesh);
    const size_t end = joined.size() + mesh->VertexCount();
    isPresent |= !stream.empty();
    joined.insert(joined.end(), stream.begin(), stream.end());
    // Brings this mesh's share to exactly its vertex count, or the next mesh's values would land
    // on the wrong vertices. A mesh of 4 vertices without the stream adds 4 fillers.
    joined.resize(end, filler);
  }
  return isPresent ? joined : std::vector<T>();
}

void JoinVertices(Meshes meshes, Mesh& merged) {
  merged.SetPositions(Join(meshes, kZero, &Mesh::Positions));
  merged.SetNormals(Join(meshes, kUp, &Mesh::Normals));
  merged.SetTangents(Join(meshes, Vec4(kRight, 1), &Mesh::Tangents));
  merged.SetColors(Join(meshes, Color32::From(kWhite), &Mesh::Colors));
  for (int channel = 0; channel < Mesh::kUvChannels; ++channel) {
    const auto isWide = [&](const Mesh* mesh) { return mesh->UvWidth(channel) > 2; };
    // A channel has one width for the whole merged mesh, so a single wide mesh makes all of them
    // be read as four components.
    if (std::ranges::any_of(meshes, isWide)) {
      merged.SetUvs(channel, Join(meshes, Vec4(), [&](const Mesh& mesh) { return mesh.Uvs<4>(channel); }));
    } else {
      merged.SetUvs(channel, Join(meshes, Vec2(), [&](const Mesh& mesh) { return mesh.Uvs<2>(channel); }));
    }
  }
}

void JoinTriangles(Meshes meshes, Mesh& merged) {
  std::vector<uint32_t> indices;
  uint32_t firstVertex = 0;
  for (const Mesh* mesh : meshes) {
    // Indices count from the mesh's own first vertex: after a mesh of 4 vertices, index 2 of the
    // next one becomes 6.
    for (const uint32_t index : mesh->Triangles()) indices.push_back(firstVertex + index);
    firstVertex += mesh->VertexCount();
  }
  merged.SetIndices(indices);
}

void JoinBones(std::span<const Handle<SkinnedRenderer>> renderers, SkinnedMerge& merge) {
  std::vector<BoneWeights> weights;
  std::vector<Mat4> bindPoses;
  for (const Handle<SkinnedRenderer>& renderer : renderers) {
    const Mesh& mesh = *renderer->SharedMesh();
    const auto firstBone = static_cast<uint16_t>(bindPoses.size());
    if (mesh.Weights().empty() || mesh.BindPoses().empty()) {
      // A rigid part gets its own object as its one bone.
      weights.resize(weights.size() + mesh.VertexCount(), {{firstBone}, {1, 0, 0, 0}});
      bindPoses.emplace_back(1);
      merge.bones.push_back(renderer->GetTransform());
      continue;
    }
    for (BoneWeights vertex : mesh.Weights()) {
      for (uint16_t& bone : vertex.bones) bone += firstBone;
      weights.push_back(vertex);
    }
    bindPoses.insert(bindPoses.end(), mesh.BindPoses().begin(), mesh.BindPoses().end());
    merge.bones.insert(merge.bones.end(), renderer->bones.begin(), renderer->bones.end());
    // Bones are numbered by bind pose, so both lists must stay equally long for the next part. A
    // renderer with 2 bones for 3 bind poses gets an empty third handle, and surplus bones are
    // dropped.
    merge.bones.resize(bindPoses.size());
  }
  merge.mesh->SetWeights(weights);
  merge.mesh->SetBindPoses(bindPoses);
}

}  // namespace

SkinnedMerge MergeSkinnedMeshes(std::span<const Handle<SkinnedRenderer>> renderers) {
  std::vector<const Mesh*> meshes;
  for (const Handle<SkinnedRenderer>& renderer : renderers) meshes.push_back(&*renderer->SharedMesh());
  SkinnedMerge merge{MakeRef<Mesh>(), {}};
  JoinVertices(meshes, *merge.mesh);
  JoinTriangles(meshes, *merge.mesh);
  JoinBones(renderers, merge);
  return merge;
}

}  // namespace quorvel
