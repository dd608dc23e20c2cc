#pragma once

#include "engine/reflect/forward.h"
#include "scene/scene_obj.h"

namespace quorvel {

class Mesh;
class MeshRenderer;
struct OceanMesh;
struct OceanMeshData;

/// What a node near the camera shows of one water surface: the quadrants that its children do not draw themselves.
class WaterObj final : public SceneObj {
 public:
  static inline int FRAME_LOAD = 2;

  static Handle<SceneObj> AddObjComponent(SceneObject& host);
  static bool show() { return _show; }
  static void SetShow(bool value) { _show = value; }

  void Init(SceneNode& node, Ref<EditorData> data) override;
  void Final() override;
  void UpdateObj() override;
  void NeedRebuild() override;
  /// Only on a node whose lod has water.
  bool Active() const override;

  bool MeshDirty() const { return _meshDirty; }
  void SetMeshDirty(bool dirty) { _meshDirty = dirty; }
  bool VertexDirty() const { return _vertexDirty; }
  void SetVertexDirty(bool dirty) { _vertexDirty = dirty; }
  const Ref<OceanMesh>& WaterMesh() const { return _waterMesh; }
  Handle<MeshRenderer> Renderer() const { return _meshRenderer; }
  int TriangleCount() const { return _triangleCount; }

 protected:
  void OnActiveChanged(bool active) override;

 private:
  void BuildMesh2();
  Ref<OceanMeshData> GetMeshData() const;
  Ref<OceanMeshData> BuildMeshData() const;
  void SetRendererEnable(bool enable);

  static inline bool _show = true;

  Ref<Mesh> _mesh;
  Handle<MeshRenderer> _meshRenderer;
  bool _meshDirty = false, _vertexDirty = false;
  int _triangleCount = 0;
  int _childMask = 0;
  Ref<OceanMesh> _waterMesh;
  std::array<std::vector<int>, 4> _subTriangles;
};

}  // namespace quorvel

namespace quorvel {

struct OceanSeedData;
struct WaterAsset;

/// The stage editor's edits of the ocean seeds and surfaces of a water asset. An asset without surfaces has none.
/// A host editor calls these; the game and this program's editor do not.
class WaterAssetUtil {
 public:
  static Ref<OceanSeedData> GetSeed(const Ref<WaterAsset>& asset, int id);
  /// Its id is one more than the largest.
  static Ref<OceanSeedData> CreateSeed(const Ref<WaterAsset>& asset);
  /// Also drops the seed's surfaces.
  static bool DeleteSeed(const Ref<WaterAsset>& asset, int id);
  /// Answers how many surfaces of the seed were dropped.
  static int RemoveMeshData(const Ref<WaterAsset>& asset, int seedID);
  static void AddMeshDatas(const Ref<WaterAsset>& asset, const std::vector<Ref<OceanMesh>>& meshes);
};

void DescribeWaterObj(reflect::Registry& types);

}  // namespace quorvel
