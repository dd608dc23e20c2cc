#pragma once

#include "engine/reflect/forward.h"
#include "scene/scene_obj.h"

namespace quorvel {

class Mesh;
class MeshRenderer;
struct LodMesh;
struct LodMeshExportData;
struct MeshMatrixs;

/// What a node shows of its far items: one merged mesh over an atlas of 4 by 4 tiles, whose vertices carry the position
/// of their instance, so that the shader hides the instances near the host player.
class LodMeshObj final : public SceneObj {
 public:
  static inline int FRAME_LOAD = 1;
  static constexpr std::string_view LOD_MESH_OBJ = "LodMeshObj", LOD_MESH = "LodMesh", LOGIC_CULL = "_LogicCull",
                                    PLAYER_POS = "_PlayerPos", CULL_CAM_DIS = "_CullCamDis";
  static constexpr int MERGE_X = 4, MERGE_Z = 4;

  static Handle<SceneObj> AddObjComponent(SceneObject& host);
  static bool show() { return _show; }
  static void SetShow(bool value);
  /// For the export tools: the placements of a group's instances, relative to `nodePos`.
  static std::vector<LodMeshExportData> ExportLodMesh(const LodMesh& record, Vec3 nodePos,
                                                      std::vector<Ref<Mesh>>& meshes);
  static int AddLodMesh(const Ref<Mesh>& mesh, std::vector<Ref<Mesh>>& meshes);

  bool ActiveDirty() const override;
  void Init(SceneNode& node, Ref<EditorData> data) override;
  void Final() override;
  void UpdateObj() override;
  void NeedRebuild() override { _meshDirty = true; }

  const Ref<LodMesh>& GetLodMesh() const { return _lodMesh; }
  bool MeshDirty() const { return _meshDirty; }
  void SetMeshDirty(bool dirty) { _meshDirty = dirty; }
  Handle<MeshRenderer> Renderer() const { return _renderer; }

 protected:
  void OnActiveChanged(bool active) override;

 private:
  void ApplyRendererEnable(bool on);
  void BuildMesh();
  void RunitmeCreateLodMesh(Vec3 base, const LodMesh& record, Mesh& mesh) const;
  void EditorModeCreateLodMesh(const LodMesh& record, Vec3 base, Mesh& mesh) const;

  static inline bool _show = true;

  Ref<LodMesh> _lodMesh;
  Handle<MeshRenderer> _renderer;
  Ref<Mesh> _mesh;
  Handle<SceneObject> _meshObj;
  bool _meshDirty = false;
};

void DescribeLodMeshObj(reflect::Registry& types);

}  // namespace quorvel
