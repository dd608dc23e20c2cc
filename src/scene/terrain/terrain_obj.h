#pragma once

#include "scene/scene_obj.h"

namespace quorvel {

class ImageTexture;
class Material;
class Mesh;
class MeshData;
class MeshRenderer;

/// The block terrain of one node: a mesh of walls, and one of tops that an index map textures cell by cell.
class TerrainObj final : public SceneObj {
 public:
  static constexpr int RENDER_QUEUE_SIDE = 2400, RENDER_QUEUE_TOP = 2401;
  static constexpr std::string_view INDEX_MAP_SHADER_NAME = "Game/Terrain/TerrainIndexMap",
                                    INDEX_MAP_SHADER_NAME_LOW = "Game/Terrain/TerrainIndexMapLow",
                                    INDEX_MAP_SIDE_SHADER_NAME = "Game/Terrain/TerrainIndexMapSide",
                                    INDEX_MAP_SIDE_SHADER_NAME_LOW = "Game/Terrain/TerrainIndexMapSideLow";
  static constexpr std::string_view SHADER_INDEX_TEX = "_IndexTex", SHADER_NODE_RECT = "_NodeRect",
                                    SHADER_CELL_SIZE = "_CellSize";
  /// The state of the debug panel's switch.
  static inline bool show = true;

  static Handle<SceneObj> AddObjComponent(SceneObject& host);

  void Init(SceneNode& node, Ref<EditorData> data) override;
  void Final() override;
  void UpdateObj() override;
  void NeedRebuild() override { _meshDirty = _vertexDirty = true; }
  void SetMeshDirty() { _meshDirty = true; }
  void SetMaterialDirty() { _materialDirty = true; }
  /// After the stage's materials were replaced; the old ones may have been destroyed.
  void TakeNewMaterials();
  bool RendererActive() const;
  /// None until it has been built.
  Handle<MeshRenderer> TopRenderer() const { return _top.renderer; }
  Handle<MeshRenderer> SideRenderer() const { return _side.renderer; }

 private:
  /// One of the two meshes. Its triangles are kept by quadrant, so that a new child mask needs no new vertices.
  struct Surface {
    void Prepare(SceneObject& host, std::string_view meshName);
    void TakeVertices(MeshData& data);
    void ApplyTriangle(int childMask) const;
    void Clear();

    Handle<MeshRenderer> renderer;
    std::array<std::vector<int>, 4> triangles;
  };

  void DrawGizmos() override;
  /// 0 for the finest terrain.
  int Level() const;
  int WantedMask() const;
  void BuildMesh();
  void BuildVertices();
  void PrepareSurfaces();
  void UpdateTopMeshpTex();
  bool BuildMaterial();
  void BuildTopMaterial(std::string_view shaderName);

  Surface _top, _side;
  Ref<ImageTexture> _topMeshTex;
  Ref<Material> _topMaterial;
  bool _meshDirty = false, _materialDirty = false, _vertexDirty = false;
  int _childMask = 0;
};

}  // namespace quorvel
