#pragma once

#include "engine/reflect/forward.h"
#include "engine/render/assets/property_set.h"
#include "scene/scene_obj.h"

namespace quorvel {

class ImageTexture;
class Material;
class Mesh;
class MeshData;
class MeshRenderer;
class Transform;

/// The block terrain of one node: a mesh of walls, and one of tops that an index map textures cell by cell.
///
/// Both meshes keep their triangles by quadrant, so that a new child mask needs no new vertices.
class TerrainObj final : public SceneObj {
 public:
  using SubTriangles = std::array<std::vector<int>, 4>;

  static constexpr int RENDER_QUEUE_SIDE = 2400, RENDER_QUEUE_TOP = 2401;
  static constexpr std::string_view INDEX_MAP_SHADER_NAME = "Game/Terrain/TerrainIndexMap",
                                    INDEX_MAP_SHADER_NAME_LOW = "Game/Terrain/TerrainIndexMapLow",
                                    INDEX_MAP_SIDE_SHADER_NAME = "Game/Terrain/TerrainIndexMapSide",
                                    INDEX_MAP_SIDE_SHADER_NAME_LOW = "Game/Terrain/TerrainIndexMapSideLow";
  static constexpr std::string_view SHADER_INDEX_TEX = "_IndexTex", SHADER_NODE_RECT = "_NodeRect",
                                    SHADER_CELL_SIZE = "_CellSize";
  /// Looked up again at every `Init`.
  static inline PropertyId SHADER_INDEX_TEX_ID, SHADER_NODE_RECT_ID, SHADER_CELL_SIZE_ID;
  /// Allows the optimised mode of an engine build that has one.
  static inline bool USE_OPTIMAL = true;
  /// The state of the debug panel's switch.
  static inline bool show = true;

  static Handle<SceneObj> AddObjComponent(SceneObject& host);

  void Init(SceneNode& node, Ref<EditorData> data) override;
  void Final() override;
  void UpdateObj() override;
  void NeedRebuild() override;
  void SetMeshDirty() { _meshDirty = true; }
  void SetMaterialDirty() { _materialDirty = true; }
  bool MeshDirty() const { return _meshDirty; }
  void MeshDirty(bool dirty) { _meshDirty = dirty; }
  bool MaterialDirty() const { return _materialDirty; }
  void MaterialDirty(bool dirty) { _materialDirty = dirty; }
  bool VertexDirty() const { return _vertexDirty; }
  void VertexDirty(bool dirty) { _vertexDirty = dirty; }
  bool RendererActive() const;
  /// The child "IndexMap" that draws the tops, made on first use.
  Handle<Transform> TopMeshTrans();
  /// None until it has been built.
  Handle<MeshRenderer> TopRenderer() const { return _topMeshRenderer; }
  Handle<MeshRenderer> SideRenderer() const { return _sideMeshRenderer; }
  /// The triangles of each quadrant.
  const SubTriangles& TopTriangles() const { return _topTriangles; }
  const SubTriangles& SideTriangles() const { return _sideTriangles; }
  /// Whether builds keep the vertices of the exported terrain and rebuild only its triangles.
  bool IsOptimalMode() const;

 protected:
  void OnActiveChanged(bool active) override;

 private:
  void DrawGizmos() override;
  /// 0 for the finest terrain.
  int Level() const;
  void ApplyRendererEnable();
  void InitTopMesh(bool need_new);
  void InitSideMesh(bool need_new);
  void ApplyShadows();
  void FinalMesh();
  void BuildMesh();
  /// From the exported records, into new vertices.
  void RuntimeBuildMesh(const struct TerrrainMeshData& terrain);
  void ApplyTerrainMesh(MeshData* topMeshData, MeshData* sideMeshData);
  void ApplyOneMesh(const Ref<Mesh>& mesh, MeshData* meshData, int childMask, SubTriangles& subTriangles);
  static void ApplyTriangle(const Ref<Mesh>& mesh, int childMask, const SubTriangles& subTriangles);
  void OptimalApplyTerrainTriangle();
  void UpdateTopMeshpTex();
  bool BuildMaterial();
  void BuildTopMaterial(std::string_view shaderName);

  Ref<Mesh> _sideMesh;
  Handle<MeshRenderer> _sideMeshRenderer;
  SubTriangles _sideTriangles;
  Ref<Mesh> _topMesh;
  Handle<MeshRenderer> _topMeshRenderer;
  Ref<ImageTexture> _topMeshTex;
  Handle<Transform> _topMeshTrans;
  SubTriangles _topTriangles;
  Ref<Material> _topMaterial;
  bool _meshDirty = false, _materialDirty = false, _vertexDirty = false;
  int _childMask = 0;
};

void DescribeTerrainObj(reflect::Registry& types);

}  // namespace quorvel
