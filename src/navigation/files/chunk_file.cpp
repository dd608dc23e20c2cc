/*
 * Converts chunks between memory and FlatBuffers, either as a keyed file with one buffer per chunk
 * or as a single buffer for the whole navigation. Reading verifies the buffer before it touches a
 * field, then copies everything into a new Chunk, so nothing points into the bytes afterwards.
 * Both writers go through WriteEachChunk and WriteChunk and differ only in where the finished
 * tables go. Helpers throw on bad data, and the guards in the entry points turn that into null,
 * false or none.
 */
#include "navigation/files/chunk_file.h"

#include <bit>
#include <cstring>

#include "engine/base/log.h"
#include "navigation/chunks/chunked_navigation.h"
#include "navigation/files/navigation_tables_generated.h"

namespace quorvel::nav {
namespace {

using namespace FlatBuffersClass;
using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

// The reference points into `bytes`, which must outlive it.
template <class Table>
const Table& VerifiedRoot(ByteView bytes) {
  constexpr flatbuffers::uoffset_t kDeepestNesting = 8;
  // The last argument limits the number of tables. A table takes at least four bytes, so a buffer
  // that shares none stays below its own byte count, while the library's default of a million
  // could refuse a large navigation, where each cell is a table.
  flatbuffers::Verifier verifier(bytes.data(), bytes.size(), kDeepestNesting, static_cast<uint32_t>(bytes.size()));
  if (!verifier.VerifyBuffer<Table>(nullptr)) Fail<FormatFailure>("the navigation data is damaged");
  return *flatbuffers::GetRoot<Table>(bytes.data());
}

// The tables as the format's own tools read them: roots that are verified first, and vectors that read as empty when
// they are absent.

const ChunkedNavChunk& GetRootAsChunkedNavChunk(ByteView bytes) { return VerifiedRoot<ChunkedNavChunk>(bytes); }
const ChunkedNav& GetRootAsChunkedNav(ByteView bytes) { return VerifiedRoot<ChunkedNav>(bytes); }

// FlatBuffers gives a null pointer for an absent vector. The zero keeps the loops below from ever
// calling Get on it.
template <class Vector>
uint32_t LengthOf(const Vector* vector) {
  return vector ? vector->size() : 0;
}
uint32_t ChunksLength(const ChunkedNav& table) { return LengthOf(table.Chunks()); }
uint32_t LayersLength(const ChunkedNavChunk& table) { return LengthOf(table.Layers()); }
uint32_t MaskLength(const ChunkedNavChunk& table) { return LengthOf(table.Mask()); }
uint32_t CellsLength(const ChunkedNavChunk& table) { return LengthOf(table.Cells()); }
uint32_t LayerMaskLength(const ChunkedNavLayer& table) { return LengthOf(table.LayerMask()); }

/// The stored bytes of a vector of numbers, little-endian.
template <class Vector>
ByteView RawBytesOf(const Vector* vector) {
  // The size is in bytes: three 32-bit words give a view of 12. It points into the buffer and
  // copies nothing.
  return vector ? ByteView(vector->Data(), vector->size() * sizeof(*vector->data())) : ByteView();
}
ByteView GetMaskBytes(const ChunkedNavChunk& table) { return RawBytesOf(table.Mask()); }
ByteView GetLayerMaskBytes(const ChunkedNavLayer& table) { return RawBytesOf(table.LayerMask()); }

Ref<Chunk> ReadChunk(const ChunkedNavChunk& table) {
  std::vector<Ref<ChunkLayer>> layers;
  for (uint32_t j = 0; j < LayersLength(table); ++j) {
    const ChunkedNavLayer& layer = *table.Layers()->Get(j);
    // Without this test the absent mask would count as zero words and pass for an empty one. An
    // absent chunk mask, by contrast, is accepted and reads as empty.
    if (!layer.LayerMask()) Fail<FormatFailure>("layer {} has no mask", layer.Id());
    layers.push_back(MakeRef<ChunkLayer>(
        layer.Id(), BitMask(ChunkLoader::ToUintBuffer(LayerMaskLength(layer), GetLayerMaskBytes(layer)))));
  }
  const ByteView flags = GetMaskBytes(table);
  std::vector<bool> mask(MaskLength(table));
  // Any byte other than zero counts as set.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = flags[i] != 0;
  std::vector<Cell> cells;
  cells.reserve(std::max(kChunkCells, CellsLength(table)));
  for (uint32_t j = 0; j < CellsLength(table); ++j) {
    const ChunkedNavCell& cell = *table.Cells()->Get(j);
    cells.push_back({cell.CellID(), cell.Cost(), cell.PassMask()});
  }
  return MakeRef<Chunk>(table.ChunkX(), table.ChunkZ(), std::move(cells), std::move(layers), std::move(mask));
}

// FlatBuffers cannot nest the building of tables, so the layers and cells are finished first and
// the chunk's own table comes last.
Offset<ChunkedNavChunk> WriteChunk(FlatBufferBuilder& builder, const Chunk& chunk) {
  std::vector<Offset<ChunkedNavLayer>> layers;
  // The pieces that blockers cut are left out: read back, they would stand beside the layers they came from.
  for (const Ref<ChunkLayer>& layer : chunk.BaseLayers()) {
    layers.push_back(CreateChunkedNavLayer(builder, layer->ID(), builder.CreateVector(layer->LayerMask().Words())));
  }
  std::vector<Offset<ChunkedNavCell>> cells;
  for (const Cell& cell : chunk.Cells())
    cells.push_back(CreateChunkedNavCell(builder, cell.cellID, cell.cost, cell.passMask));
  // The flags are widened to a byte each for the buffer. An empty mask is written as absent, which
  // ReadChunk turns back into an empty one.
  const std::vector<uint8_t> mask(chunk.Mask().begin(), chunk.Mask().end());
  return CreateChunkedNavChunkDirect(builder, chunk.ChunkX(), chunk.ChunkZ(), &layers, mask.empty() ? nullptr : &mask,
                                     &cells);
}

/// Calls `write` for every chunk there is, and answers whether it never failed.
template <class Write>
bool WriteEachChunk(ChunkedNavigation& navigation, const Write& write) {
  bool isWhole = true;
  for (uint32_t index = 0; index < navigation.ChunkCount(); ++index) {
    // `&=` does not short-circuit, so one failed chunk leaves the later ones still to be written.
    if (const Chunk* chunk = navigation.GetChunk(index)) isWhole &= Guarded([&] { write(index, *chunk); });
  }
  return isWhole;
}

// A view into the builder's memory, valid until the builder is cleared, changed or destroyed.
ByteView Finished(const FlatBufferBuilder& builder) { return {builder.GetBufferPointer(), builder.GetSize()}; }

}  // namespace

std::vector<uint32_t> ChunkLoader::ToUintBuffer(uint32_t count, ByteView bytes) {
  static_assert(std::endian::native == std::endian::little, "the words are stored little-endian");
  // Dividing the size keeps the test free of overflow. Ten bytes hold two whole words, so a count
  // of 3 throws; surplus bytes are ignored.
  if (bytes.size() / sizeof(uint32_t) < count) Fail<FormatFailure>("{} bytes hold no {} words", bytes.size(), count);
  std::vector<uint32_t> words(count);
  std::memcpy(words.data(), bytes.data(), count * sizeof(uint32_t));
  return words;
}

bool ChunkLoader::Init(std::string_view path) {
  // `emplace` destroys an earlier reader first, so after a failed Init the loader has no file at
  // all and LoadChunk answers null.
  if (_reader.emplace().Open(path)) return true;
  Log::Warning("ChunkLoader Open Reader faild {}", path);
  Release();
  return false;
}

void ChunkLoader::Release() { _reader.reset(); }

Ref<Chunk> ChunkLoader::LoadChunk(uint32_t chunkIndex) {
  if (!_reader) return nullptr;
  return GuardedOr(nullptr, [&] {
    // The blob lies in `_cacheBytes` and is overwritten by the next load, which is harmless
    // because ReadChunk copies what it needs.
    const std::optional<ByteView> blob = _reader->ReadData(static_cast<int32_t>(chunkIndex), _cacheBytes);
    if (!blob) Fail<KeyFailure>("the navigation file has no chunk {}", chunkIndex);
    return ReadChunk(GetRootAsChunkedNavChunk(*blob));
  });
}

bool ChunkSaver::SaveAllChunks(ChunkedNavigation& navigation, std::string_view path) {
  CombiendBinary::CombiendBinaryWriter writer;
  FlatBufferBuilder builder;
  const bool isWhole = WriteEachChunk(navigation, [&](uint32_t index, const Chunk& chunk) {
    // One builder serves all chunks. Clearing it is possible because AddData has copied the
    // previous blob.
    builder.Clear();
    builder.Finish(WriteChunk(builder, chunk));
    writer.AddData(static_cast<int32_t>(index), Finished(builder));
  });
  // A file that lacks a chunk is no success: the packer refuses to ship it.
  return writer.Write(path) && isWhole;
}

std::optional<Bytes> ToFlatBuffers(ChunkedNavigation& navigation) {
  return GuardedOr(std::nullopt, [&]() -> std::optional<Bytes> {
    FlatBufferBuilder builder;
    std::vector<Offset<ChunkedNavChunk>> chunks;
    // All chunks share this builder, since their offsets mean something only within the buffer
    // that holds them.
    WriteEachChunk(navigation, [&](uint32_t, const Chunk& chunk) { chunks.push_back(WriteChunk(builder, chunk)); });
    builder.Finish(CreateChunkedNavDirect(builder, &chunks));
    // The copy is needed because the builder's memory goes when the lambda returns.
    return Bytes(Finished(builder).begin(), Finished(builder).end());
  });
}

void FromFlatBuffers(ChunkedNavigation& navigation, ByteView bytes) {
  Guarded([&] {
    const ChunkedNav& table = GetRootAsChunkedNav(bytes);
    // Verification covers the whole buffer before the first chunk is set. A layer without a mask
    // shows up only here, and the chunks set before it stay.
    for (uint32_t j = 0; j < ChunksLength(table); ++j) navigation.SetChunk(ReadChunk(*table.Chunks()->Get(j)));
  });
}

}  // namespace quorvel::nav
