#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/render/gl/name.h"

namespace quorvel {

enum class Topology { Triangles, Lines, LineStrip, Points };

/// The four bones that move a vertex. The weights sum to 1.
struct BoneWeights {
  std::array<uint16_t, 4> bones{};
  Vec4 weights;
};

/// One vertex of a streamed mesh, as the device reads it.
struct StreamedVertex {
  Vec3 position;
  Color32 color;
  Vec2 uv;
};

/// Writes the vertices of a streamed mesh when it is drawn.
class VertexWriter {
 public:
  /// `into` may be the device's own memory: write each vertex whole and in order, and read nothing back.
  virtual void WriteVertices(std::span<StreamedVertex> into) = 0;

 protected:
  ~VertexWriter() = default;
};

/// Vertices, and the parts (sub-meshes) that index them. Front faces are clockwise.
///
/// Setters copy, and reuse their storage. Set the positions first: any other stream must be empty or as long, and
/// indices must be below that length, or the setter throws.
class Mesh : public Asset {
 public:
  static constexpr int kUvChannels = 4;

  /// Drops vertices and parts; keeps the bind poses.
  void Clear();
  /// Makes this a copy of `other`, but for the name.
  void CopyFrom(const Mesh& other);
  void CopyUnstored(const Asset& original) override { CopyFrom(static_cast<const Mesh&>(original)); }

  int VertexCount() const { return _writer ? _streamedCount : static_cast<int>(_data.positions.size()); }
  const std::vector<Vec3>& Positions() const { return _data.positions; }
  /// Cuts or pads the other streams to the new length.
  void SetPositions(std::span<const Vec3> positions);
  const std::vector<Vec3>& Normals() const { return _data.normals; }
  void SetNormals(std::span<const Vec3> normals);
  const std::vector<Vec4>& Tangents() const { return _data.tangents; }
  void SetTangents(std::span<const Vec4> tangents);
  /// A mesh without colours draws as white.
  const std::vector<Color32>& Colors() const { return _data.colors; }
  void SetColors(std::span<const Color32> colors);
  void SetColors(std::span<const Color> colors);

  /// How many floats a vertex has in this channel: 2, 3 or 4, or 0 for none.
  int UvWidth(int channel) const;
  /// A copy, cut or padded with zeros to `N` floats.
  template <int N = 2>
  std::vector<Vector<N>> Uvs(int channel) const;
  void SetUvs(int channel, std::span<const Vec2> uvs);
  void SetUvs(int channel, std::span<const Vec3> uvs);
  void SetUvs(int channel, std::span<const Vec4> uvs);
  /// `width` floats for each vertex.
  void SetUvFloats(int channel, std::span<const float> values, int width);

  const std::vector<BoneWeights>& Weights() const { return _data.weights; }
  void SetWeights(std::span<const BoneWeights> weights);
  /// For each bone, from the mesh's space to the bone's.
  const std::vector<Mat4>& BindPoses() const { return _data.bindPoses; }
  void SetBindPoses(std::span<const Mat4> poses);

  int PartCount() const { return _data.partCount; }
  void SetPartCount(int count);
  const std::vector<uint32_t>& Indices(int part = 0) const;
  Topology TopologyOf(int part = 0) const;
  /// `part` may be one past the last, which adds it.
  void SetIndices(std::span<const uint32_t> indices, int part = 0, Topology topology = Topology::Triangles);
  void SetIndices(std::span<const int32_t> indices, int part = 0, Topology topology = Topology::Triangles);
  /// The indices of all triangle parts, joined.
  std::vector<uint32_t> Triangles() const;

  /// Until positions are set again: `count` vertices (position, colour and UV channel 0) that `writer` puts straight
  /// into the device's buffer the first time a part is drawn after this call, in place of the streams kept here, which
  /// are emptied. Parts index them as any. The writer must stay until the mesh is drawn or streams anew; a copy of the
  /// mesh has the stored streams only.
  void StreamVertices(int count, VertexWriter& writer);
  bool IsStreamed() const { return _writer != nullptr; }
  /// For tools and tests: what the writer writes now.
  std::vector<StreamedVertex> StreamedVertices() const;

  /// Follows the positions, unless it was set after them.
  const Bounds& LocalBounds() const;
  void SetLocalBounds(const Bounds& bounds);
  void RecomputeBounds();
  /// Smooth normals, weighted by area.
  void RecomputeNormals();
  /// From the normals and UV channel 0.
  void RecomputeTangents();

  /// A mark that tools honour; the data stays in memory either way.
  bool IsReadable() const { return _isReadable; }
  void SetReadable(bool readable) { _isReadable = readable; }
  /// Changes with every edit, and differs between edited meshes.
  uint64_t Version() const { return _version; }

  /// For the device: draws a part with the bound program. A part that indexes past the vertices is skipped.
  void Submit(int part);

 private:
  struct UvChannel {
    std::vector<float> values;
    int width = 0;
  };
  struct Part {
    std::vector<uint32_t> indices;
    Topology topology = Topology::Triangles;
    uint32_t verticesNeeded = 0;
    size_t bufferOffset = 0;
  };
  struct Data {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;
    std::vector<Color32> colors;
    std::array<UvChannel, kUvChannels> uvs;
    std::vector<BoneWeights> weights;
    std::vector<Mat4> bindPoses;
    /// Those beyond `partCount` only keep their storage.
    std::vector<Part> parts;
    int partCount = 0;
  };

  template <class T>
  void SetStream(std::vector<T>& stream, std::span<const T> values);
  void CheckStreamLength(size_t length) const;
  const Part& PartAt(int part) const;
  void Touch(bool& staleFlag);
  void UploadVertices();
  void WriteStreamedVertices();
  void UploadIndices();

  Data _data;
  VertexWriter* _writer = nullptr;
  int _streamedCount = 0;
  mutable Bounds _bounds;
  mutable bool _areBoundsStale = false;
  bool _areVerticesStale = true;
  bool _areIndicesStale = true;
  bool _isReadable = true;
  uint64_t _version = 0;
  gl::Name _layout{gl::Name::Kind::VertexArray};
  gl::Name _vertexBuffer{gl::Name::Kind::Buffer};
  gl::Name _indexBuffer{gl::Name::Kind::Buffer};
};

void DescribeMesh(reflect::Registry& types);

}  // namespace quorvel
