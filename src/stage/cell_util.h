// The small words that each cell of a stage carries. The values of the mask enumerations are bit numbers.
#pragma once

#include <array>
#include <cstdint>

#include "engine/base/failure.h"

namespace quorvel {

enum class CellMask {
  UnWalkable,
  Flyable,
  Swimable,
  Ocean,
  reserve4,
  reserve5,
  reserve6,
  reserve7,
  Room,
  Guard,
  Fortification,
  reserve11,
  reserve12,
  reserve13,
  reserve14,
  reserve15,
  Max,
};

/// The bits of a cell mask that exported data keeps.
enum class ExportCellMask { UnWalkable, Room, Guard, Fortification, Swimable, Ocean, Max };

enum class EditorCellMask {
  Monster,
  UnMonster,
  Grass,
  Dirt,
  Forest,
  Marsh,
  Snow,
  Crystal,
  Scorch,
  Reserve2,
  Reserve3,
  Reserve4,
  Monster11,
  Monster12,
  Monster13,
  Monster14,
  Monster15,
  Monster16,
  Monster17,
  Monster18,
  Monster19,
  Monster20,
  Monster21,
  Monster22,
  Monster23,
  Monster24,
  Monster25,
  Monster26,
  Monster27,
  LodMonster,
  TemplateMonster,
};

enum class PassType : uint8_t { Pass, UnPass, Road, RoughPass };

template <class Flag>
constexpr int BitOf(Flag flag) {
  return 1 << static_cast<int>(flag);
}

/// Which heights a query adds up; they combine as bits.
enum class CellHeightType { All = -1, Terrain = 1, StaticBlock = 2, DynamicBlock = 4 };
inline constexpr auto kFixedHeights = static_cast<CellHeightType>(3);

struct Constants {
  /// The slack of distances between levels of detail.
  static constexpr float LOD_FLEXIBLE_DISTANCE = 0.5f;
  static constexpr float LOD_FLEXIBLE_DISTANCE_SQR = LOD_FLEXIBLE_DISTANCE * LOD_FLEXIBLE_DISTANCE;
  static constexpr uint8_t HEIGHTS_MAX = 255;
  /// The height of a step, for code that has no stage to ask.
  static constexpr float CELL_HEIGHT = 1;
  static constexpr int HEIGHT_STEP_BIT = 0;
  static constexpr int HEIGHT_STEP = 1 << HEIGHT_STEP_BIT;
  /// The cell types between these two are water.
  static constexpr int UN_CELLTYPE_NONE = 0;
  static constexpr int UN_WATERCELLTYPE = 192;
  /// Height steps from one floor of dynamic blocks to the next.
  static constexpr int FLOOR_HEIGHT = 5;
  /// From the exported byte to the cell mask.
  static constexpr std::array<uint16_t, 64> MASK_CHANGE = [] {
    std::array<uint16_t, 64> masks{};
    for (int p = 0; p < 64; ++p) masks[p] = (p & 1) | (p >> 1 & 7) << 8 | (p >> 4 & 3) << 2;
    return masks;
  }();
};

/// Reads and writes cube masks (hole, rotation, texture) and cell masks. The setters also answer the new word.
struct CellUtil {
  static constexpr uint16_t CELL_HOLE = 1;
  static constexpr uint16_t CELL_BIT_TEX = 4, CELL_TEX_MASK = 1023;
  static constexpr uint16_t CELL_BIT_ROT = 1, CELL_ROT_MASK = 3;

  static constexpr bool IsHole(uint16_t data) { return data & CELL_HOLE; }
  static constexpr int GetTexIndex(uint16_t data) { return data >> CELL_BIT_TEX & CELL_TEX_MASK; }
  static constexpr uint16_t GetRot(uint16_t data) { return data >> CELL_BIT_ROT & CELL_ROT_MASK; }
  static constexpr uint16_t SetHole(uint16_t& data, bool hole) { return SetBits(data, hole, CELL_HOLE, 0); }
  static constexpr uint16_t SetTexIndex(uint16_t& data, int index) {
    return SetBits(data, index, CELL_TEX_MASK, CELL_BIT_TEX);
  }
  static constexpr uint16_t SetRot(uint16_t& data, int rot) { return SetBits(data, rot, CELL_ROT_MASK, CELL_BIT_ROT); }

  static constexpr uint16_t SetMask(uint16_t& data, uint16_t mask) { return data |= mask; }
  static constexpr uint16_t SetMask(uint8_t& data, uint16_t mask) { return data |= mask; }
  static constexpr int SetEditorMask(int& data, int mask) { return data |= mask; }
  /// These two take the bits to keep.
  static constexpr uint16_t UnSetMask(uint16_t& data, uint16_t mask) { return data &= mask; }
  static constexpr int UnSetEditorMask(int& data, int mask) { return data &= mask; }

  /// To the exported byte, and back; a byte above 63 throws.
  static constexpr uint8_t ChangeMask(uint16_t data) {
    return (data & 1) | (data >> 8 & 7) << 1 | (data >> 2 & 3) << 4;
  }
  static uint16_t UnChangeMask(uint8_t data) { return At(Constants::MASK_CHANGE, data); }

 private:
  static constexpr uint16_t SetBits(uint16_t& data, int value, int mask, int shift) {
    return data = (data & ~(mask << shift)) | (value & mask) << shift;
  }
};

}  // namespace quorvel
