#pragma once

#include <array>
#include <cstdint>

namespace quorvel::nav {

inline constexpr uint32_t INVALID_ID = 0xFFFFFFFF;
/// Cells along a chunk's side.
inline constexpr uint32_t CHUNK_SIZE = 16;
inline constexpr uint32_t kChunkCells = CHUNK_SIZE * CHUNK_SIZE;

enum class EDir { NONE = -1, X_NEG, X, Z_NEG, Z, COUNT };

inline constexpr std::array kStraightDirs{EDir::X_NEG, EDir::X, EDir::Z_NEG, EDir::Z};

struct Offset2 {
  int x, z;
};
struct DirPair {
  EDir alongX, alongZ;
};

/// A cell's neighbours in the order of its pass bits; the first four are those of `EDir`.
inline constexpr Offset2 NEIGHBOR_OFFSET_8[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
inline constexpr DirPair NEIGHBOR_DIR_8[] = {
    {EDir::X_NEG, EDir::NONE},  {EDir::X, EDir::NONE},  {EDir::NONE, EDir::Z_NEG}, {EDir::NONE, EDir::Z},
    {EDir::X_NEG, EDir::Z_NEG}, {EDir::X_NEG, EDir::Z}, {EDir::X, EDir::Z_NEG},    {EDir::X, EDir::Z}};

constexpr bool IsStraight(EDir dir) { return dir >= EDir::X_NEG && dir <= EDir::Z; }
constexpr bool IsAlongX(EDir dir) { return dir == EDir::X_NEG || dir == EDir::X; }
/// The offsets of the four straight directions, by `EDir`.
inline constexpr Offset2 NEIGHBOR_OFFSET_4[] = {NEIGHBOR_OFFSET_8[0], NEIGHBOR_OFFSET_8[1], NEIGHBOR_OFFSET_8[2],
                                                NEIGHBOR_OFFSET_8[3]};

constexpr Offset2 OffsetOf(EDir dir) { return NEIGHBOR_OFFSET_4[static_cast<int>(dir)]; }

constexpr EDir GetOppositeDir(EDir dir) {
  return IsStraight(dir) ? static_cast<EDir>(static_cast<int>(dir) ^ 1) : EDir::NONE;
}

/// The pass bit of one direction or of a diagonal pair, in either order; -1 when there is none.
constexpr int GetDir8Index(EDir a, EDir b) {
  if (a == EDir::NONE) a = b;
  if (b == EDir::NONE) b = a;
  if (!IsStraight(a) || !IsStraight(b)) return -1;
  if (a == b) return static_cast<int>(a);
  if (IsAlongX(a) == IsAlongX(b)) return -1;
  return IsAlongX(a) ? 2 + 2 * static_cast<int>(a) + static_cast<int>(b) : GetDir8Index(b, a);
}

/// The local index of the cell at `position` along one of a chunk's edges.
constexpr uint32_t EdgeCellIndex(EDir edge, uint32_t position) {
  const uint32_t side = edge == EDir::X || edge == EDir::Z ? CHUNK_SIZE - 1 : 0;
  return IsAlongX(edge) ? side + CHUNK_SIZE * position : position + CHUNK_SIZE * side;
}

// A layer's id has a byte each for its chunk's x and z and for its index in the chunk.
inline constexpr uint32_t ID_BIT_OFFSET = 8;
inline constexpr uint32_t BIT_MASK_8 = (1 << ID_BIT_OFFSET) - 1;

constexpr uint32_t ToLayerID(uint32_t chunkX, uint32_t chunkZ, uint32_t index) {
  return index | chunkZ << ID_BIT_OFFSET | chunkX << 2 * ID_BIT_OFFSET;
}
constexpr uint32_t LayerIDToChunkX(uint32_t id) { return id >> 2 * ID_BIT_OFFSET & BIT_MASK_8; }
constexpr uint32_t LayerIDToChunkZ(uint32_t id) { return id >> ID_BIT_OFFSET & BIT_MASK_8; }
constexpr uint32_t LayerIDToLayerIndex(uint32_t id) { return id & BIT_MASK_8; }

}  // namespace quorvel::nav
