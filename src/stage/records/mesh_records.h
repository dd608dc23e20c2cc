// Small meshes that a node draws merged: grass and its like ("combine"), and the stand-ins of far items ("lod").
#pragma once

#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "stage/records/byte_table.h"

namespace quorvel {

class Mesh;

/// A compact mesh: positions in hundredths, texture coordinates and normals in bytes.
struct ExportMeshData {
  std::vector<int16_t> vertices;
  std::vector<uint8_t> uvs;
  std::vector<uint8_t> normals;
  std::vector<uint16_t> triangles;
};

/// A decoded or merged mesh.
template <class Uv>
struct PlainMeshData : Object {
  std::vector<Vec3> vertices;
  std::vector<Uv> uvs;
  std::vector<Vec3> normals;
  std::vector<int> triangles;
  int vertice_num = 0;
  /// The number of indices.
  int triangle_num = 0;
};
struct CombineMeshData : PlainMeshData<Vec2> {};
struct LodMeshData : PlainMeshData<Vec4> {};

/// One placement, in the editor's form.
struct CombinePosData {
  Vec3 pos;
  Quat rot{0, 0, 0, 0};
  Vec3 scale;
  Ref<Mesh> mesh;
  /// The lowest quality at which it shows.
  int qualityLevel = 5;
};

/// One placement as exported, relative to its node.
struct CombineExportData {
  uint8_t meshIndex = kNoTableEntry;
  /// The yaw, in 255ths of a turn.
  uint8_t export_rot = 0;
  float export_scale = 1;
  Vec3 export_pos;
};

/// The placements of one material in one node.
struct CombineData : StageRecord<CombineData> {
  void Assign(const CombineData& from);
  void Export() { posDatas.clear(); }

  Ref<Material> material;
  uint8_t materialIndex = kNoTableEntry;
  std::vector<CombinePosData> posDatas;
  /// Not stored.
  OptionalList<CombineExportData> exportDatas;
  /// The last placements of at most quality 3 and 4, once they are sorted.
  uint16_t quality3Index = 0, quality4Index = 0;
  bool canBurn = true;
  /// For burning and cutting.
  std::vector<uint32_t> grassMask;
  std::vector<uint8_t> combineTypeIndex;
  std::vector<uint32_t> combineTypes;
};

struct ExportCutMeshInfo {
  std::string materialName;
  std::string meshName;
  int combineTypeIndex = 0;
  Rect texRect;
};

struct CombineAssetBase : EditorAssetBase {
  Ref<Material> GetCombineMaterial(uint8_t index) const { return GetFromTable(combineMaterial, index); }
  uint8_t AddCombineMaterial(const Ref<Material>& material) { return AddToTable(combineMaterial, material); }

  Ref<DataAsset> burnGrassParticle;
  MaterialTable combineMaterial;
};

struct CombineAsset : CombineAssetBase {
  static constexpr std::string_view NAME = "combine";

  void ExportData() override;

  /// A copy drops the groups without placements.
  std::vector<Ref<CombineData>> datas;

 private:
  void Take(const EditorAssetBase& source, Copying how) override;
};

/// The run-time form; it refuses all editing.
struct ExportCombineAsset : CombineAssetBase {
  /// Null past the end.
  const ExportMeshData* GetCombineMesh(uint8_t index) const {
    return index < combineMesh.size() ? &combineMesh[index] : nullptr;
  }
  /// Copy and clone from none are dropped before an asset sees them, as for every asset; a real source is refused.
  void SaveData(const Ref<EditorAssetBase>&) override { Refuse(); }
  void ExportData() override { Refuse(); }
  bool CheckData() override { Refuse(); }

  std::vector<ExportMeshData> combineMesh;
  std::vector<ExportCutMeshInfo> combineCutInfo;

 private:
  [[noreturn]] static void Refuse() { Fail("ExportCombineAsset: the operation is not implemented"); }
  void Take(const EditorAssetBase&, Copying) override { Refuse(); }
};

/// The instances of one base mesh.
struct MeshMatrixs {
  static constexpr Rect DEFAULT_UV_RECT{0, 0, 1, 1};

  /// Its cell in the group's atlas of 4 by 4.
  Rect uvRect = DEFAULT_UV_RECT;
  Ref<Mesh> baseMesh;
  std::vector<Vec3> poss, rots, scales;
};

struct LodMeshExportData : CombineExportData {
  /// The atlas cell: the column in bits 0 and 1, the row in bits 2 and 3.
  uint8_t export_uv = 0;
};

/// The far instances of one material in one node.
struct LodMesh : StageRecord<LodMesh> {
  void Assign(const LodMesh& from) { AssignExcept(from, &LodMesh::meshData, &LodMesh::exportDatas); }
  void Export() { meshMatrixs.clear(); }

  Ref<Material> material;
  uint8_t materialIndex = 0;
  std::vector<MeshMatrixs> meshMatrixs;
  /// These two are not stored.
  Ref<LodMeshData> meshData;
  OptionalList<LodMeshExportData> exportDatas;
};

struct LodMeshAssetBase : EditorAssetBase {
  Ref<Material> GetLodMeshMaterial(uint8_t index) const { return GetFromTable(lodMeshMaterial, index); }
  uint8_t AddLodMeshMaterial(const Ref<Material>& material) { return AddToTable(lodMeshMaterial, material); }

  MaterialTable lodMeshMaterial;
};

struct LodMeshAsset : LodMeshAssetBase {
  void ExportData() override;

  std::vector<Ref<LodMesh>> datas;

 private:
  void Take(const EditorAssetBase& source, Copying how) override;
};

struct ExportLodMeshAsset : LodMeshAssetBase {
  /// Null past the end.
  const ExportMeshData* GetLodMesh(uint8_t index) const { return index < lodMesh.size() ? &lodMesh[index] : nullptr; }
  bool CheckData() override { return true; }

  std::vector<ExportMeshData> lodMesh;

 private:
  void Take(const EditorAssetBase&, Copying) override {}
};

void DescribeMeshRecords(reflect::Registry& types);

}  // namespace quorvel
