/*
 * Keeps a mesh's vertices and indices in main memory and sends them to OpenGL when a part is
 * drawn. Setters check their input, store it and call `Touch`, which gives a new version and
 * raises a stale flag; `Submit` uploads what is stale and draws. Vertices come from the stored
 * streams or from a `VertexWriter`, never from both. A stream other than the bind poses is either
 * empty or as long as the positions, so positions must be set first, then the other streams and
 * the indices.
 */
#include "engine/render/assets/mesh.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

/// The attribute locations of shaders/common.glsl.
enum Attribute : GLuint { kPosition, kNormal, kTangent, kColor, kFirstUv, kBones = 8, kWeights };

constexpr int kMaxParts = 4096;
/// The device reads streamed vertices packed, as the attribute pointers below lay them out.
static_assert(sizeof(StreamedVertex) == 24);

// An empty stream means that the mesh lacks this attribute, and it has to stay empty; resizing it
// would invent values.
template <class T>
void ResizeIfPresent(std::vector<T>& stream, size_t length) {
  if (!stream.empty()) stream.resize(length);
}

// Sees the vectors as a row of floats without copying: three `Vec2` become six floats. It relies
// on `Vector<N>` being exactly N floats.
template <int N>
std::span<const float> FloatsOf(std::span<const Vector<N>> vectors) {
  return {reinterpret_cast<const float*>(vectors.data()), vectors.size() * N};
}

/// Calls `visit(a, b, c)` for each triangle whose vertices exist.
template <class Visit>
void ForEachTriangle(const Mesh& mesh, Visit visit) {
  for (int part = 0; part < mesh.PartCount(); ++part) {
    if (mesh.TopologyOf(part) != Topology::Triangles) continue;
    const std::vector<uint32_t>& indices = mesh.Indices(part);
    // Reading three at a time stays in range because `SetIndices` refuses triangle lists whose
    // length is not a multiple of 3.
    for (size_t i = 0; i < indices.size(); i += 3) {
      const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
      // The positions may have been shortened after the indices were set. A streamed mesh stores
      // no positions, so none of its triangles are visited.
      if (std::max({a, b, c}) < mesh.Positions().size()) visit(a, b, c);
    }
  }
}

// A vector of length zero has no direction, and dividing by its length would give NaN.
Vec3 UnitOr(Vec3 vector, Vec3 fallback) { return SqrLength(vector) > 0 ? vector / Length(vector) : fallback; }

}  // namespace

// The counter is shared by all meshes, so two of them never get the same version. Relaxed order is
// enough, since the numbers need only be distinct. The flag may be any of the stale flags.
void Mesh::Touch(bool& staleFlag) {
  static std::atomic<uint64_t> lastVersion = 0;
  _version = lastVersion.fetch_add(1, std::memory_order_relaxed) + 1;
  staleFlag = true;
}

void Mesh::Clear() {
  SetPositions({});
  SetPartCount(0);
}

void Mesh::CopyFrom(const Mesh& other) {
  _data = other._data;
  // A writer is not taken over: the copy of a streamed mesh has no vertices until it is given
  // some.
  _writer = nullptr;
  _streamedCount = 0;
  // The bounds are copied, not worked out from the positions, since they may have been set by
  // hand.
  SetLocalBounds(other.LocalBounds());
  Touch(_areVerticesStale);
  // The copied parts still hold the other mesh's buffer offsets, which `UploadIndices` must
  // replace before a draw.
  Touch(_areIndicesStale);
}

void Mesh::SetPositions(std::span<const Vec3> positions) {
  _writer = nullptr;
  _streamedCount = 0;
  // The span may look into this mesh's own positions, and a vector cannot be assigned from itself.
  // In that case the resize below cuts the vector to the span's length.
  if (positions.data() != _data.positions.data()) _data.positions.assign(positions.begin(), positions.end());
  const size_t length = positions.size();
  _data.positions.resize(length);
  ResizeIfPresent(_data.normals, length);
  ResizeIfPresent(_data.tangents, length);
  ResizeIfPresent(_data.colors, length);
  ResizeIfPresent(_data.weights, length);
  // UVs are kept as plain floats, so 4 vertices with 3 floats each need 12.
  for (UvChannel& channel : _data.uvs) ResizeIfPresent(channel.values, length * channel.width);
  _areBoundsStale = true;
  Touch(_areVerticesStale);
}

void Mesh::StreamVertices(int count, VertexWriter& writer) {
  if (count < 0) Fail<RangeFailure>("A mesh cannot have {} vertices", count);
  // Emptying the positions empties every other stream.
  if (!_writer) SetPositions({});
  // Set after `SetPositions`, which clears it. Only the address is kept, so the writer must live
  // as long as the mesh may draw or read from it. While it is set there are no stored positions,
  // and `CheckStreamLength` lets no other stream be filled.
  _writer = &writer;
  _streamedCount = count;
  _areBoundsStale = true;
  Touch(_areVerticesStale);
}

// Asks the writer again and reads nothing back from the device. Without a writer the answer is
// empty.
std::vector<StreamedVertex> Mesh::StreamedVertices() const {
  std::vector<StreamedVertex> vertices(_writer ? _streamedCount : 0);
  if (_writer) _writer->WriteVertices(vertices);
  return vertices;
}

void Mesh::CheckStreamLength(size_t length) const {
  // Length 0 always passes, which is how a stream is removed.
  if (length != 0 && length != _data.positions.size()) {
    Fail<RangeFailure>("Mesh \"{}\" has {} vertices, not {}", Name(), VertexCount(), length);
  }
}

template <class T>
void Mesh::SetStream(std::vector<T>& stream, std::span<const T> values) {
  CheckStreamLength(values.size());
  if (values.data() != stream.data()) stream.assign(values.begin(), values.end());
  Touch(_areVerticesStale);
}

void Mesh::SetNormals(std::span<const Vec3> normals) { SetStream(_data.normals, normals); }
void Mesh::SetTangents(std::span<const Vec4> tangents) { SetStream(_data.tangents, tangents); }
void Mesh::SetColors(std::span<const Color32> colors) { SetStream(_data.colors, colors); }
void Mesh::SetWeights(std::span<const BoneWeights> weights) { SetStream(_data.weights, weights); }
void Mesh::SetBindPoses(std::span<const Mat4> poses) { _data.bindPoses = {poses.begin(), poses.end()}; }

void Mesh::SetColors(std::span<const Color> colors) {
  CheckStreamLength(colors.size());
  _data.colors.resize(colors.size());
  std::ranges::transform(colors, _data.colors.begin(), Color32::From);
  Touch(_areVerticesStale);
}

int Mesh::UvWidth(int channel) const {
  const UvChannel& uvs = At(_data.uvs, channel);
  // An emptied channel keeps its last `width`, so the values decide whether there are UVs.
  return uvs.values.empty() ? 0 : uvs.width;
}

template <int N>
std::vector<Vector<N>> Mesh::Uvs(int channel) const {
  const int width = UvWidth(channel);
  std::vector<Vector<N>> uvs(width == 0 ? 0 : _data.positions.size());
  for (size_t i = 0; i < uvs.size(); ++i) {
    // Copies as many floats as both sides have. From a channel 2 wide, a `Vec4` gets x and y and
    // keeps its defaults for the rest; from one 4 wide, a `Vec2` takes the first two.
    std::memcpy(&uvs[i].x, &_data.uvs[channel].values[i * width], sizeof(float) * std::min(N, width));
  }
  return uvs;
}
// The template's body is in this source file, so the sizes that others use must be instantiated
// here.
template std::vector<Vec2> Mesh::Uvs<2>(int) const;
template std::vector<Vec3> Mesh::Uvs<3>(int) const;
template std::vector<Vec4> Mesh::Uvs<4>(int) const;

void Mesh::SetUvFloats(int channel, std::span<const float> values, int width) {
  // The width is tested first, so the remainder is never taken by zero.
  if (width < 2 || width > 4 || values.size() % width != 0) Fail<RangeFailure>("UVs cannot be {} floats wide", width);
  CheckStreamLength(values.size() / width);
  UvChannel& uvs = At(_data.uvs, channel);
  uvs.values.assign(values.begin(), values.end());
  uvs.width = width;
  Touch(_areVerticesStale);
}

void Mesh::SetUvs(int channel, std::span<const Vec2> uvs) { SetUvFloats(channel, FloatsOf(uvs), 2); }
void Mesh::SetUvs(int channel, std::span<const Vec3> uvs) { SetUvFloats(channel, FloatsOf(uvs), 3); }
void Mesh::SetUvs(int channel, std::span<const Vec4> uvs) { SetUvFloats(channel, FloatsOf(uvs), 4); }

void Mesh::SetPartCount(int count) {
  if (count < 0 || count > kMaxParts) Fail<RangeFailure>("A mesh cannot have {} parts", count);
  // The list of parts only grows. Parts beyond the count are emptied but keep their memory, so
  // going from 3 parts to 1 and back to 2 finds part 1 empty. Code that reads the list must
  // therefore stop at `partCount`, not at its size.
  if (count > std::ssize(_data.parts)) _data.parts.resize(count);
  for (int part = count; part < _data.partCount; ++part) {
    _data.parts[part].indices.clear();
    _data.parts[part].topology = Topology::Triangles;
  }
  _data.partCount = count;
  Touch(_areIndicesStale);
}

const Mesh::Part& Mesh::PartAt(int part) const {
  static const Part kEmpty;
  // Part 0 of a mesh without parts reads as an empty triangle list, so asking for the default part
  // does not fail. Other indices must be below the count.
  return part == 0 && _data.partCount == 0 ? kEmpty : At(std::span(_data.parts).first(_data.partCount), part);
}

const std::vector<uint32_t>& Mesh::Indices(int part) const { return PartAt(part).indices; }
Topology Mesh::TopologyOf(int part) const { return PartAt(part).topology; }

void Mesh::SetIndices(std::span<const uint32_t> indices, int part, Topology topology) {
  // One more than the highest index: {0, 2, 5} needs 6 vertices. In 64 bits the highest 32-bit
  // index plus one does not wrap to 0 and slip through the check.
  const uint64_t needed = indices.empty() ? 0 : uint64_t{std::ranges::max(indices)} + 1;
  if (needed > static_cast<uint64_t>(VertexCount())) {
    Fail<RangeFailure>("Mesh \"{}\" has {} vertices, so no index {}", Name(), VertexCount(), needed - 1);
  }
  if (topology == Topology::Triangles && indices.size() % 3 != 0) {
    Fail<RangeFailure>("{} indices do not make whole triangles", indices.size());
  }
  // An index equal to the count adds a part; a higher one is out of range for the next line. This
  // comes after the checks, so indices that are refused do not add a part.
  if (part == _data.partCount) SetPartCount(part + 1);
  Part& changed = At(std::span(_data.parts).first(_data.partCount), part);
  if (indices.data() != changed.indices.data()) changed.indices.assign(indices.begin(), indices.end());
  changed.indices.resize(indices.size());
  changed.topology = topology;
  // Kept so that `Submit` can compare one number and need not search the indices. It fits, being
  // no larger than the vertex count.
  changed.verticesNeeded = static_cast<uint32_t>(needed);
  Touch(_areIndicesStale);
}

void Mesh::SetIndices(std::span<const int32_t> indices, int part, Topology topology) {
  // A negative index turns into a huge one, -1 into 4294967295, and fails the check against the
  // vertex count.
  SetIndices(std::span(reinterpret_cast<const uint32_t*>(indices.data()), indices.size()), part, topology);
}

std::vector<uint32_t> Mesh::Triangles() const {
  std::vector<uint32_t> joined;
  ForEachTriangle(*this, [&](uint32_t a, uint32_t b, uint32_t c) { joined.insert(joined.end(), {a, b, c}); });
  return joined;
}

const Bounds& Mesh::LocalBounds() const {
  // Worked out on the first read after a change, and lowering the flag keeps later reads cheap.
  // `StreamVertices` raises it too and leaves no positions to measure, so a streamed mesh needs
  // `SetLocalBounds` after each such call.
  if (std::exchange(_areBoundsStale, false)) _bounds = Bounds::Around(_data.positions);
  return _bounds;
}

void Mesh::SetLocalBounds(const Bounds& bounds) {
  _bounds = bounds;
  Touch(_areBoundsStale);
  // `Touch` is wanted here for the new version, but it also raises the flag. Left up, it would
  // make the next read replace the given bounds.
  _areBoundsStale = false;
}

void Mesh::RecomputeBounds() { Touch(_areBoundsStale); }

void Mesh::RecomputeNormals() {
  const std::vector<Vec3>& positions = _data.positions;
  _data.normals.assign(positions.size(), kZero);
  ForEachTriangle(*this, [&](uint32_t a, uint32_t b, uint32_t c) {
    // The cross product is as long as twice the triangle's area, so large triangles count for more
    // where several share a vertex. For (0, 0, 0), (1, 0, 0) and (0, 1, 0) it is (0, 0, 1).
    const Vec3 area = Cross(positions[b] - positions[a], positions[c] - positions[a]);
    for (const uint32_t corner : {a, b, c}) _data.normals[corner] += area;
  });
  // A vertex without a triangle, or with flat ones only, still has a sum of zero and points up.
  for (Vec3& normal : _data.normals) normal = UnitOr(normal, kUp);
  Touch(_areVerticesStale);
}

void Mesh::RecomputeTangents() {
  const std::vector<Vec3>& positions = _data.positions;
  const std::vector<Vec2> uvs = Uvs(0);
  // Tangents are made perpendicular to the normals below, so normals must exist first.
  if (_data.normals.empty()) RecomputeNormals();
  std::vector<Vec3> alongU(positions.size()), alongV(positions.size());
  ForEachTriangle(*this, [&](uint32_t a, uint32_t b, uint32_t c) {
    // Without UVs the sums stay zero, and every tangent takes the fallback.
    if (uvs.empty()) return;
    const Vec3 ab = positions[b] - positions[a], ac = positions[c] - positions[a];
    const Vec2 uvAb = uvs[b] - uvs[a], uvAc = uvs[c] - uvs[a];
    // Solving for the direction in which U grows would divide by this determinant. Its sign is
    // enough, as lengths are dropped later. With edges (1, 0, 0) and (0, 1, 0) and UV edges (1, 0)
    // and (0, 1) it is 1, so U runs along the first edge and V along the second.
    const float side = Sign(uvAb.x * uvAc.y - uvAc.x * uvAb.y);
    for (const uint32_t corner : {a, b, c}) {
      alongU[corner] += (ab * uvAc.y - ac * uvAb.y) * side;
      alongV[corner] += (ac * uvAb.x - ab * uvAc.x) * side;
    }
  });
  _data.tangents.resize(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    const Vec3 normal = _data.normals[i];
    // Takes away the part that runs along the normal, which leaves the tangent in the surface.
    const Vec3 tangent = UnitOr(alongU[i] - normal * Dot(normal, alongU[i]), kRight);
    // The fourth number tells which way V runs. For normal (0, 0, 1) and tangent (1, 0, 0) the
    // cross product is (0, 1, 0): if V grows that way it is 1, and with mirrored UVs it is -1.
    _data.tangents[i] = {tangent, Sign(Dot(Cross(normal, tangent), alongV[i]))};
  }
  Touch(_areVerticesStale);
}

void Mesh::UploadVertices() {
  const auto size = [](const auto& stream) { return std::span(stream).size_bytes(); };
  size_t total =
      size(_data.positions) + size(_data.normals) + size(_data.tangents) + size(_data.colors) + size(_data.weights);
  for (const UvChannel& channel : _data.uvs) total += size(channel.values);
  // A buffer that is filled a second time belongs to a mesh that changes, so the hint goes from
  // static to dynamic.
  const GLenum usage = _vertexBuffer ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer.Get());
  glBufferData(GL_ARRAY_BUFFER, total, nullptr, usage);

  // The streams lie one behind the other. With 4 vertices, positions take bytes 0 to 47, normals
  // start at 48 and colours at 96, 112 bytes in all.
  size_t offset = 0;
  const auto point = [](GLuint attribute, int width, GLenum type, size_t at, GLsizei stride) {
    glEnableVertexAttribArray(attribute);
    // Bytes are normalised, so a colour's 255 reaches the shader as 1.0. Bone numbers are 16 bits
    // wide and arrive as whole numbers.
    glVertexAttribPointer(attribute, width, type, type == GL_UNSIGNED_BYTE, stride, reinterpret_cast<const void*>(at));
  };
  const auto send = [&](GLuint attribute, const auto& stream, int width, GLenum type = GL_FLOAT, GLsizei stride = 0) {
    // An earlier upload may have left the attribute on, and it would read from a place that now
    // holds something else.
    if (stream.empty()) return glDisableVertexAttribArray(attribute);
    glBufferSubData(GL_ARRAY_BUFFER, offset, size(stream), stream.data());
    point(attribute, width, type, offset, stride);
    offset += size(stream);
  };
  send(kPosition, _data.positions, 3);
  send(kNormal, _data.normals, 3);
  send(kTangent, _data.tangents, 4);
  send(kColor, _data.colors, 4, GL_UNSIGNED_BYTE);
  for (GLuint i = 0; i < kUvChannels; ++i) send(kFirstUv + i, _data.uvs[i].values, _data.uvs[i].width);
  if (_data.weights.empty()) {
    glDisableVertexAttribArray(kWeights);
  } else {
    // Bones and weights share one struct, so both attributes read the same block at different
    // offsets. This must precede the `send` below, which moves `offset` past the block.
    point(kWeights, 4, GL_FLOAT, offset + offsetof(BoneWeights, weights), sizeof(BoneWeights));
  }
  send(kBones, _data.weights, 4, GL_UNSIGNED_SHORT, sizeof(BoneWeights));
}

void Mesh::WriteStreamedVertices() {
  const auto bytes = static_cast<GLsizeiptr>(_streamedCount * sizeof(StreamedVertex));
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer.Get());
  // Fresh storage each time, so that a draw still reading the last vertices need not finish first.
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  if (bytes > 0) {
    void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (mapped) {
      // The writer fills the mapped buffer directly. The storage starts with undefined content, so
      // it has to write every vertex.
      _writer->WriteVertices({static_cast<StreamedVertex*>(mapped), static_cast<size_t>(_streamedCount)});
      glUnmapBuffer(GL_ARRAY_BUFFER);
    }
  }
  const auto point = [](GLuint attribute, int width, GLenum type, size_t at) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, width, type, type == GL_UNSIGNED_BYTE, sizeof(StreamedVertex),
                          reinterpret_cast<const void*>(at));
  };
  point(kPosition, 3, GL_FLOAT, offsetof(StreamedVertex, position));
  point(kColor, 4, GL_UNSIGNED_BYTE, offsetof(StreamedVertex, color));
  point(kFirstUv, 2, GL_FLOAT, offsetof(StreamedVertex, uv));
  // A mesh that was drawn from stored streams before still has these attributes on, pointing at
  // the old layout.
  for (const GLuint unused :
       std::array<GLuint, 7>{kNormal, kTangent, kFirstUv + 1, kFirstUv + 2, kFirstUv + 3, kBones, kWeights}) {
    glDisableVertexAttribArray(unused);
  }
}

void Mesh::UploadIndices() {
  const std::span parts = std::span(_data.parts).first(_data.partCount);
  size_t total = 0;
  // `exchange` hands each part the running total as its start and then adds its size: parts of 6
  // and 3 indices start at bytes 0 and 24, and the total is 36.
  for (Part& part : parts) part.bufferOffset = std::exchange(total, total + part.indices.size() * sizeof(uint32_t));
  const GLenum usage = _indexBuffer ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer.Get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, total, nullptr, usage);
  for (const Part& part : parts) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, part.bufferOffset, part.indices.size() * sizeof(uint32_t),
                    part.indices.data());
  }
}

void Mesh::Submit(int part) {
  // Indexed by the value of `Topology`, so the order must match that enum.
  static constexpr GLenum kModes[] = {GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS};
  const Part& drawn = PartAt(part);
  // The mesh may have lost vertices since the indices were set. Indices up to 5 need 6 vertices,
  // so with 4 the part is skipped and the device does not read past the buffer.
  if (drawn.indices.empty() || drawn.verticesNeeded > static_cast<uint32_t>(VertexCount())) return;
  // Without a vertex array nothing has been set up for drawing yet, so both uploads must run
  // whatever the flags say.
  if (!_layout) _areVerticesStale = _areIndicesStale = true;
  // Bound before the uploads, because the vertex array records both the attribute pointers and the
  // index buffer bound during them.
  glBindVertexArray(_layout.Get());
  if (std::exchange(_areVerticesStale, false)) {
    if (_writer) {
      WriteStreamedVertices();
    } else {
      UploadVertices();
    }
  }
  if (std::exchange(_areIndicesStale, false)) UploadIndices();
  // With an index buffer bound, the last argument is a byte offset into it and not an address.
  glDrawElements(At(kModes, static_cast<int>(drawn.topology)), static_cast<GLsizei>(drawn.indices.size()),
                 GL_UNSIGNED_INT, reinterpret_cast<const void*>(drawn.bufferOffset));
}

namespace {

constexpr reflect::Marks kOnlyStored = reflect::kStored | reflect::kHidden;

struct StoredPart {
  Topology topology = Topology::Triangles;
  std::vector<uint32_t> indices;
};

std::vector<StoredPart> PartsOf(Mesh& mesh) {
  std::vector<StoredPart> parts;
  for (int part = 0; part < mesh.PartCount(); ++part) parts.push_back({mesh.TopologyOf(part), mesh.Indices(part)});
  return parts;
}

void SetParts(Mesh& mesh, const std::vector<StoredPart>& parts) {
  // From zero parts on, each `SetIndices` names the current count as its part and so adds one. The
  // vertices must be there already, or the indices are refused.
  mesh.SetPartCount(0);
  for (const StoredPart& part : parts) mesh.SetIndices(part.indices, mesh.PartCount(), part.topology);
}

/// Each channel as its floats; their number tells the width.
std::vector<std::vector<float>> UvChannelsOf(Mesh& mesh) {
  std::vector<std::vector<float>> channels(Mesh::kUvChannels);
  for (int channel = 0; channel < Mesh::kUvChannels; ++channel) {
    for (const Vec4& uv : mesh.Uvs<4>(channel)) {
      // Channels are read as `Vec4` whatever their width, and the floats beyond that width are
      // left out.
      for (int i = 0; i < mesh.UvWidth(channel); ++i) channels[channel].push_back(uv[i]);
    }
  }
  return channels;
}

void SetUvChannels(Mesh& mesh, const std::vector<std::vector<float>>& channels) {
  for (int channel = 0; channel < std::ssize(channels); ++channel) {
    const std::vector<float>& floats = channels[channel];
    // The width follows from the lengths: 12 floats for 6 vertices are 2 wide. An empty channel is
    // skipped.
    if (!floats.empty()) mesh.SetUvFloats(channel, floats, Divide<int>(floats.size(), mesh.VertexCount()));
  }
}

/// Scripts get copies: a mesh must hear of every change.
template <class T, const std::vector<T>& (Mesh::*kGet)() const, void (Mesh::*kSet)(std::span<const T>)>
void DescribeStream(reflect::ClassBuilder<Mesh> type, const char* name) {
  // The getter's deduced return type drops the reference, which is what makes the copy.
  type.Property(
      name, [](Mesh& self) { return (self.*kGet)(); },
      [](Mesh& self, const std::vector<T>& values) { (self.*kSet)(values); }, reflect::kStored);
}

}  // namespace

void DescribeMesh(reflect::Registry& types) {
  using reflect::kStored;
  types.Enum<Topology::Triangles, Topology::Lines, Topology::LineStrip, Topology::Points>("Topology");
  types.Struct<BoneWeights>("BoneWeights").Field("bones", &BoneWeights::bones).Field("weights", &BoneWeights::weights);
  types.Struct<StoredPart>("MeshPart").Field("topology", &StoredPart::topology).Field("indices", &StoredPart::indices);

  // The positions are stored first, since everything else is checked against them.
  auto mesh = types.Class<Mesh, Asset>("Mesh");
  DescribeStream<Vec3, &Mesh::Positions, &Mesh::SetPositions>(mesh, "Positions");
  DescribeStream<Vec3, &Mesh::Normals, &Mesh::SetNormals>(mesh, "Normals");
  DescribeStream<Vec4, &Mesh::Tangents, &Mesh::SetTangents>(mesh, "Tangents");
  DescribeStream<Color32, &Mesh::Colors, &Mesh::SetColors>(mesh, "Colors");
  DescribeStream<BoneWeights, &Mesh::Weights, &Mesh::SetWeights>(mesh, "Weights");
  DescribeStream<Mat4, &Mesh::BindPoses, &Mesh::SetBindPoses>(mesh, "BindPoses");
  // UV channels and parts come after the positions too: the first need the vertex count to find
  // their width, the second to check their indices.
  mesh.Constructor<>()
      .Property("UvChannels", &UvChannelsOf, &SetUvChannels, kOnlyStored)
      .Property("Parts", &PartsOf, &SetParts, kOnlyStored)
      .Property("IsReadable", &Mesh::IsReadable, &Mesh::SetReadable, kStored)
      .Property("LocalBounds", &Mesh::LocalBounds, &Mesh::SetLocalBounds)
      .Property("VertexCount", &Mesh::VertexCount)
      .Property("PartCount", &Mesh::PartCount, &Mesh::SetPartCount)
      .Method("Uvs", &Mesh::Uvs<2>, Defaults(0))
      .Method("SetUvs", Overload<int, std::span<const Vec2>>(&Mesh::SetUvs))
      .Method("Indices", &Mesh::Indices, Defaults(0))
      .Method("SetIndices", Overload<std::span<const int32_t>, int, Topology>(&Mesh::SetIndices),
              Defaults(0, Topology::Triangles))
      .Method("Clear", &Mesh::Clear)
      .Method("RecomputeBounds", &Mesh::RecomputeBounds)
      .Method("RecomputeNormals", &Mesh::RecomputeNormals)
      .Method("RecomputeTangents", &Mesh::RecomputeTangents);
}

}  // namespace quorvel
