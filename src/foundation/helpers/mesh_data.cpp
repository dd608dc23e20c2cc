/*
 * Carries vertex data between meshes and slots that each hold one typed list or nothing. FromMesh
 * fills the slots, WriteVertices puts the vertex streams into a mesh, and Clear hands the lists
 * back to ListCache.
 */
#include "foundation/helpers/mesh_data.h"

#include "engine/base/log.h"
#include "engine/render/assets/mesh.h"

namespace quorvel {
namespace {

// An empty slot has no `size()`, so `use` is not called for it.
template <class Use>
void WithList(auto& slot, Use use) {
  std::visit(
      [&](auto& list) {
        if constexpr (requires { list->size(); }) use(list);
      },
      slot);
}

}  // namespace

void MeshData::GiveBack(Slot& slot) {
  WithList(slot, [](auto& list) { ListCache::DestoryList(list); });
  // Emptying the slot keeps a second call from giving the same list back twice.
  slot = std::monostate();
}

void MeshData::Clear() {
  // The quadrant slots go back too: their owners copy them out first, and dropping them would only lose pooled lists.
  for (Slot& slot : datas) GiveBack(slot);
}

int MeshData::Length(EMeshData slot) const {
  size_t length = 0;
  WithList(At(datas, slot), [&](const auto& list) { length = list->size(); });
  return static_cast<int>(length);
}

void MeshData::FromMesh(const Ref<Mesh>& mesh, uint32_t mask) {
  if (!mesh || !mesh->IsReadable()) Log::Warning("MeshData::MeshData mesh Error");
  if (!mesh) return;
  const auto read = [&]<class T>(EMeshData slot, const std::vector<T>& values) {
    // Positions are read whatever the mask says; any other slot needs the bit at its own number.
    if (slot == Vertices || mask & 1 << slot) GetDataSafeNew<T>(slot, values.size()) = values;
  };
  read(Vertices, mesh->Positions());
  read(Normals, mesh->Normals());
  read(Colors, mesh->Colors());
  read(Tangents, mesh->Tangents());
  read(UV0, mesh->Uvs<4>(0));
  read(UV1, mesh->Uvs<4>(1));
  if (mesh->PartCount() > 0) read(Triangles, std::vector<int>(mesh->Indices().begin(), mesh->Indices().end()));
}

void MeshData::WriteVertices(Mesh& mesh) const {
  // Clearing first keeps streams without data here from surviving. Triangles are not written, so
  // the caller must set them afterwards.
  mesh.Clear();
  if (HasData(Vertices)) mesh.SetPositions(Require(GetData<Vec3>(Vertices)));
  if (HasData(Normals)) mesh.SetNormals(Require(GetData<Vec3>(Normals)));
  if (HasData(Colors)) mesh.SetColors(Require(GetData<Color32>(Colors)));
  if (HasData(Tangents)) mesh.SetTangents(Require(GetData<Vec4>(Tangents)));
  if (HasData(UV0)) mesh.SetUvs(0, Require(GetData<Vec4>(UV0)));
  if (HasData(UV1)) mesh.SetUvs(1, Require(GetData<Vec4>(UV1)));
}

}  // namespace quorvel
