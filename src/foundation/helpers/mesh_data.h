#pragma once

#include <array>
#include <memory>
#include <variant>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/base/math/math.h"
#include "foundation/containers/list_cache.h"

namespace quorvel {

class Mesh;

/// A mesh's data outside the engine, in lists that are on loan from `ListCache` until it ends.
class MeshData {
 public:
  /// The last four are for the quadrants of a node.
  enum EMeshData {
    Vertices,
    Normals,
    Colors,
    Tangents,
    UV0,
    UV1,
    Triangles,
    LodTriangles0,
    LodTriangles1,
    LodTriangles2,
    LodTriangles3,
    Count,
  };

  /// Gives every list back and leaves the slots empty; a null buffer is ignored.
  static void DestoryMeshData(MeshData* meshData) {
    if (meshData) meshData->Clear();
  }

  MeshData() = default;
  MeshData(const MeshData&) = delete;
  ~MeshData() { Clear(); }

  static std::unique_ptr<MeshData> CreateMeshData() { return std::make_unique<MeshData>(); }
  /// Gives its lists back and leaves it empty.
  static void DestoryMeshData(MeshData& meshData) { meshData.Clear(); }

  /// Null when the slot is empty or holds another type.
  template <class T>
  std::vector<T>* GetData(EMeshData slot) const {
    const auto* list = std::get_if<PooledList<T>>(&At(datas, slot));
    return list ? list->get() : nullptr;
  }
  /// The slot's list, borrowed first when there is none of that type.
  template <class T>
  std::vector<T>& GetDataSafeNew(EMeshData slot, int capacity) {
    if (!GetData<T>(slot)) SetData(slot, ListCache::CreateList<T>(capacity));
    return *GetData<T>(slot);
  }
  /// Like that, but a list of another type throws.
  template <class T>
  std::vector<T>& GetDataSafe(EMeshData slot) {
    if (!GetData<T>(slot) && At(datas, slot).index() != 0) Fail<CastFailure>("the slot holds another type");
    return GetDataSafeNew<T>(slot, 0);
  }
  /// Gives back the list that the slot held.
  template <class T>
  void SetData(EMeshData slot, PooledList<T> list) {
    GiveBack(At(datas, slot));
    SetBit(slot, bool(list));
    if (list) datas[slot] = std::move(list);
  }
  /// The slot's bit is set and its list holds something.
  bool HasData(EMeshData slot) const { return Length(slot) > 0 && (_dataMask & Bit(slot)) != 0; }
  /// The slots that were last given a list, bit 1 << slot; giving the lists back leaves it as it was.
  uint32_t DataMask() const { return _dataMask; }
  // The counts are the lengths of the lists held, so a list filled after it was set never leaves them stale, and a
  // count never tells of a list that has gone back.
  int VertexCount() const { return Length(Vertices); }
  /// The number of indices.
  int TriangleCount() const { return Length(Triangles); }

  /// Reads the positions, and the slots whose bit (1 << slot) is in `mask`.
  void FromMesh(const Ref<Mesh>& mesh, uint32_t mask);
  /// Replaces the vertices of `mesh`, and leaves it without triangles.
  void WriteVertices(Mesh& mesh) const;
  void Clear();

 private:
  using Slot = std::variant<std::monostate, PooledList<int>, PooledList<Color32>, PooledList<Vec3>, PooledList<Vec4>>;

  static void GiveBack(Slot& slot);
  int Length(EMeshData slot) const;
  /// Only for a slot already held against the slots' range.
  static uint32_t Bit(EMeshData slot) { return 1u << static_cast<uint32_t>(slot); }
  void SetBit(EMeshData slot, bool isSet) { _dataMask = isSet ? _dataMask | Bit(slot) : _dataMask & ~Bit(slot); }

  uint32_t _dataMask = 0;
  std::array<Slot, Count> datas;
};

}  // namespace quorvel
