#include "navigation/files/chunk_file.h"

#include "engine/base/log.h"
#include "navigation/chunks/chunked_navigation.h"
#include "navigation/files/navigation_tables_generated.h"

namespace quorvel::nav {
namespace {

using namespace FlatBuffersClass;
using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

template <class Table>
const Table& VerifiedRoot(ByteView bytes) {
  constexpr flatbuffers::uoffset_t kDeepestNesting = 8;
  flatbuffers::Verifier verifier(bytes.data(), bytes.size(), kDeepestNesting, static_cast<uint32_t>(bytes.size()));
  if (!verifier.VerifyBuffer<Table>(nullptr)) Fail<FormatFailure>("the navigation data is damaged");
  return *flatbuffers::GetRoot<Table>(bytes.data());
}

/// An absent vector reads as an empty one.
template <class Vector, class Visit>
void ForEach(const Vector* vector, const Visit& visit) {
  if (vector) std::for_each(vector->begin(), vector->end(), visit);
}

Ref<Chunk> ReadChunk(const ChunkedNavChunk& table) {
  std::vector<Ref<ChunkLayer>> layers;
  ForEach(table.Layers(), [&](const ChunkedNavLayer* layer) {
    if (!layer->LayerMask()) Fail<FormatFailure>("layer {} has no mask", layer->Id());
    layers.push_back(MakeRef<ChunkLayer>(layer->Id(), BitMask(layer->LayerMask()->begin(), layer->LayerMask()->end())));
  });
  std::vector<bool> mask;
  ForEach(table.Mask(), [&](uint8_t flag) { mask.push_back(flag != 0); });
  std::vector<Cell> cells;
  cells.reserve(kChunkCells);
  ForEach(table.Cells(), [&](const ChunkedNavCell* cell) {
    cells.push_back({cell->CellID(), cell->Cost(), cell->PassMask()});
  });
  return MakeRef<Chunk>(table.ChunkX(), table.ChunkZ(), std::move(cells), std::move(layers), std::move(mask));
}

Offset<ChunkedNavChunk> WriteChunk(FlatBufferBuilder& builder, const Chunk& chunk) {
  std::vector<Offset<ChunkedNavLayer>> layers;
  for (const Ref<ChunkLayer>& layer : chunk.BaseLayers()) {
    layers.push_back(CreateChunkedNavLayer(builder, layer->ID(), builder.CreateVector(layer->LayerMask().Words())));
  }
  std::vector<Offset<ChunkedNavCell>> cells;
  for (const Cell& cell : chunk.Cells())
    cells.push_back(CreateChunkedNavCell(builder, cell.cellID, cell.cost, cell.passMask));
  const std::vector<uint8_t> mask(chunk.Mask().begin(), chunk.Mask().end());
  return CreateChunkedNavChunkDirect(builder, chunk.ChunkX(), chunk.ChunkZ(), &layers, mask.empty() ? nullptr : &mask,
                                     &cells);
}

/// Calls `write` for every chunk there is, and answers whether it never failed.
template <class Write>
bool WriteEachChunk(ChunkedNavigation& navigation, const Write& write) {
  bool isWhole = true;
  for (uint32_t index = 0; index < navigation.ChunkCount(); ++index) {
    if (const Chunk* chunk = navigation.GetChunk(index)) isWhole &= Guarded([&] { write(index, *chunk); });
  }
  return isWhole;
}

ByteView Finished(const FlatBufferBuilder& builder) { return {builder.GetBufferPointer(), builder.GetSize()}; }

}  // namespace

bool ChunkLoader::Init(std::string_view path) {
  if (_reader.emplace().Open(path)) return true;
  Log::Warning("ChunkLoader Open Reader faild {}", path);
  Release();
  return false;
}

void ChunkLoader::Release() { _reader.reset(); }

Ref<Chunk> ChunkLoader::LoadChunk(uint32_t chunkIndex) {
  if (!_reader) return nullptr;
  return GuardedOr(nullptr, [&] {
    const std::optional<ByteView> blob = _reader->ReadData(static_cast<int32_t>(chunkIndex), _cacheBytes);
    if (!blob) Fail<KeyFailure>("the navigation file has no chunk {}", chunkIndex);
    return ReadChunk(VerifiedRoot<ChunkedNavChunk>(*blob));
  });
}

bool ChunkSaver::SaveAllChunks(ChunkedNavigation& navigation, std::string_view path) {
  CombiendBinaryWriter writer;
  FlatBufferBuilder builder;
  const bool isWhole = WriteEachChunk(navigation, [&](uint32_t index, const Chunk& chunk) {
    builder.Clear();
    builder.Finish(WriteChunk(builder, chunk));
    writer.AddData(static_cast<int32_t>(index), Finished(builder));
  });
  return writer.Write(path) && isWhole;
}

std::optional<Bytes> ToFlatBuffers(ChunkedNavigation& navigation) {
  return GuardedOr(std::nullopt, [&]() -> std::optional<Bytes> {
    FlatBufferBuilder builder;
    std::vector<Offset<ChunkedNavChunk>> chunks;
    WriteEachChunk(navigation, [&](uint32_t, const Chunk& chunk) { chunks.push_back(WriteChunk(builder, chunk)); });
    builder.Finish(CreateChunkedNavDirect(builder, &chunks));
    return Bytes(Finished(builder).begin(), Finished(builder).end());
  });
}

void FromFlatBuffers(ChunkedNavigation& navigation, ByteView bytes) {
  Guarded([&] {
    ForEach(VerifiedRoot<ChunkedNav>(bytes).Chunks(),
            [&](const ChunkedNavChunk* chunk) { navigation.SetChunk(ReadChunk(*chunk)); });
  });
}

}  // namespace quorvel::nav
