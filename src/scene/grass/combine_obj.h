#pragma once

#include "engine/reflect/forward.h"
#include "scene/scene_obj.h"

namespace quorvel {

class Material;
class Mesh;
class MeshRenderer;
struct CombineData;
struct CombineExportData;
struct CombineMeshData;

/// What a node at the finest lod shows of one group of small placed meshes, mostly grass: a few merged meshes of about
/// 4000 vertices, as many placements as the combined-mesh quality allows. Grass that burns shows its node's burn mask.
class CombineObj final : public SceneObj {
 public:
  static constexpr std::string_view COMBINE_MESH = "CombineMesh", MESH_ROOT = "MeshRoot";
  static inline bool SHADOW_CAST_ENABLE = false, SHADOW_RECEIVE_ENABLE = true;
  static constexpr int LOW_QUALITY = 3, MIDDLE_QUALITY = 4;
  static inline int FRAME_LOAD = 1;

  /// One merged mesh.
  struct MeshObj {
    Handle<Transform> trans;
    Ref<Mesh> mesh;
    Handle<MeshRenderer> renderer;
  };

  static Handle<SceneObj> AddObjComponent(SceneObject& host);
  /// Grass burns and shows burn masks only above the low quality.
  static bool CanGrassShow();
  /// Read by the objects too, so that one that a node makes or shows after the switch went off stays hidden.
  static bool show() { return _show; }
  static void SetShow(bool value);
  /// The merge of a group's exported placements at a quality; empty when none qualifies.
  static std::vector<std::pair<Ref<CombineMeshData>, const CombineExportData*>> Placements(const CombineData& group,
                                                                                           int quality);

  void Init(SceneNode& node, Ref<EditorData> data) override;
  void Final() override;
  void UpdateObj() override;
  void NeedRebuild() override { _meshDirty = true; }
  /// A node never waits for its grass in play; in edit mode, until it has a mesh.
  bool IsLoaded() const override;
  /// In edit mode the meshes come from the editor's placements.
  bool UserExport() const;

  const Ref<CombineData>& GetCombineData() const { return _combineData; }
  bool MeshDirty() const { return _meshDirty; }
  void SetMeshDirty(bool dirty) { _meshDirty = dirty; }
  const std::vector<MeshObj>& MeshObjs() const { return _meshObjs; }

 protected:
  void OnActiveChanged(bool active) override;
  /// Outlines the meshes that are too small, or all of them when the node has too many vertices.
  void DrawGizmos() override;

 private:
  using Group = std::vector<std::pair<Ref<CombineMeshData>, const CombineExportData*>>;

  void BuildMesh();
  void CreateMesh(const Group& group, int vertexCount, int triangleCount);
  void BuildEditorMeshes();
  MeshObj& NewMeshObj();
  static void Fill(MeshObj& made, std::span<const Vec3> positions, std::span<const Vec3> normals,
                   std::span<const Vec3> uvs, std::span<const int32_t> indices);
  void ClearMeshObjs();
  void SetRenderersEnabled(bool enable);
  void ApplyGrassBurnMaterial(Material& material) const;

  static inline bool _show = true;

  Ref<CombineData> _combineData;
  Handle<Transform> _meshRoot;
  std::vector<MeshObj> _meshObjs;
  bool brunGrassAdd = false;
  bool _meshDirty = false;
};

void DescribeCombineObj(reflect::Registry& types);

}  // namespace quorvel
