/*
 * Turns a picture into a navigation grid: red is a cell's height, green its cost, and a blue above
 * zero makes it walkable. `NavTexture` answers questions about single texels and steps, and
 * `GridBuilder` makes cells for the whole grid, drops small islands, then cuts the result into
 * chunks whose connected regions become layers. The two `CreateFromTexture` functions at the end
 * run the same builder and differ in the `BuildRules` they pass.
 */
#include "navigation/chunks/texture_builder.h"

#include "navigation/chunks/chunked_navigation.h"

namespace quorvel::nav {
namespace {

class NavTexture {
 public:
  // Borrows the picture's bytes, so the bitmap must outlive this object. The format's numeric
  // value serves as the bytes per texel.
  NavTexture(const Bitmap& picture, int passStep)
      : _texels(picture.Data().data()),
        _texelSize(static_cast<size_t>(picture.Format())),
        _width(picture.Width()),
        _height(picture.Height()),
        _passStep(passStep) {
    if (picture.Format() == PixelFormat::Alpha8) Fail<FormatFailure>("a navigation texture needs three channels");
  }

  /// Red, green and blue; all zero outside the picture.
  std::array<uint8_t, 3> TextureGetPixel(uint32_t x, uint32_t z) const {
    // A step off the low edge wraps round: x = 0 with step -1 becomes 0xFFFFFFFF, which this test
    // catches too. The zero blue then makes the outside unwalkable.
    if (x >= _width || z >= _height) return {};
    const uint8_t* texel = _texels + (x + size_t{z} * _width) * _texelSize;
    return {texel[0], texel[1], texel[2]};
  }
  int TextureGetHeight(uint32_t x, uint32_t z) const { return TextureGetPixel(x, z)[0]; }
  uint8_t TextureGetCost(uint32_t x, uint32_t z) const { return TextureGetPixel(x, z)[1]; }
  bool TextureGetMask(uint32_t x, uint32_t z) const { return TextureGetPixel(x, z)[2] != 0; }

  int Rise(uint32_t x, uint32_t z, Offset2 step) const {
    return TextureGetHeight(x + step.x, z + step.z) - TextureGetHeight(x, z);
  }
  // Holds both ways or neither, as the rise is taken without its sign. With a pass step of 5,
  // heights 10 and 15 connect, but 10 and 16 do not.
  bool TextureCanPass(uint32_t x, uint32_t z, Offset2 step) const {
    return TextureGetMask(x, z) && TextureGetMask(x + step.x, z + step.z) && std::abs(Rise(x, z, step)) <= _passStep;
  }

 private:
  const uint8_t* _texels;
  size_t _texelSize;
  uint32_t _width;
  uint32_t _height;
  int _passStep;
};

/// In which the two builders differ.
struct BuildRules {
  bool (*canPassDiagonally)(const NavTexture& texture, uint32_t x, uint32_t z, Offset2 step);
  int islandArea;
  bool unwalkableCellsHaveCosts;
};

Cell MakeCell(const NavTexture& texture, const BuildRules& rules, uint32_t x, uint32_t z, uint32_t id) {
  Cell cell{id};
  const bool isWalkable = texture.TextureGetMask(x, z);
  if (isWalkable || rules.unwalkableCellsHaveCosts) cell.cost = texture.TextureGetCost(x, z);
  // An unwalkable cell gains no pass bits. The first four bits are the straight steps, which both
  // builders judge alike; the diagonals go to the rule.
  for (int bit = 0; isWalkable && bit < 8; ++bit) {
    const Offset2 step = NEIGHBOR_OFFSET_8[bit];
    cell.passMask |= (bit < 4 ? texture.TextureCanPass(x, z, step) : rules.canPassDiagonally(texture, x, z, step))
                     << bit;
  }
  return cell;
}

/// The first index from `from` on whose flag is `value`, or -1.
int TextureGetMaskIndex(std::span<const uint8_t> flags, bool value, size_t from = 0) {
  for (size_t index = from; index < flags.size(); ++index) {
    if ((flags[index] != 0) == value) return static_cast<int>(index);
  }
  return -1;
}

/// Calls `visit` with the index of each neighbour that the cell at `index` of a region `width` cells wide can step to
/// straight; with none for an index outside the region.
template <class Visit>
void TextureGetNeightorIndexs(std::span<const Cell> cells, uint32_t index, uint32_t width, const Visit& visit) {
  if (index >= cells.size()) return;
  const uint32_t x = index % width;
  const uint32_t z = index / width;
  const Cell& cell = cells[index];
  // Pass bits were made for the whole grid, so they can point out of a chunk. In a chunk 16 wide,
  // cell 15 may pass along X, but index 16 is the start of the next row, hence the border tests.
  if (x >= 1 && cell.CanPass(EDir::X_NEG)) visit(index - 1);
  if (z >= 1 && cell.CanPass(EDir::Z_NEG)) visit(index - width);
  if (x + 1 < width && cell.CanPass(EDir::X)) visit(index + 1);
  if (z + 1 < cells.size() / width && cell.CanPass(EDir::Z)) visit(index + width);
}

/// Calls `found(indices)` for each region of walkable cells that straight steps connect, lowest index first.
template <class Found>
void ForEachRegion(std::span<const Cell> cells, uint32_t width, std::vector<uint8_t> left, const Found& found) {
  // `region` is both the queue and the result, and is reused for the next seed, so `found` must
  // copy what it keeps. Clearing a cell's flag as it enters the queue lets it in only once.
  std::vector<uint32_t> region;
  for (int seed = TextureGetMaskIndex(left, true); seed >= 0; seed = TextureGetMaskIndex(left, true, seed + 1)) {
    left[seed] = false;
    region.assign(1, seed);
    for (size_t next = 0; next < region.size(); ++next) {
      TextureGetNeightorIndexs(cells, region[next], width, [&](uint32_t neighbour) {
        if (std::exchange(left[neighbour], false)) region.push_back(neighbour);
      });
    }
    found(region);
  }
}

class GridBuilder {
 public:
  // Islands are dropped before the cut, so a region is measured across chunk borders: a large one
  // survives even where a chunk holds just a few of its cells. The cell lists are appended to and
  // not cleared, so a builder serves one call.
  void Build(ChunkedNavigation& navigation, const NavTexture& texture, const BuildRules& rules) {
    if (navigation.ChunkCount() == 0) return;
    _width = navigation.CellXCount();
    _height = navigation.CellZCount();
    for (uint32_t z = 0; z < _height; ++z) {
      for (uint32_t x = 0; x < _width; ++x) {
        _cells.push_back(MakeCell(texture, rules, x, z, x + z * _width));
        _walkable.push_back(texture.TextureGetMask(x, z));
      }
    }
    DropIslands(rules.islandArea);
    for (uint32_t z = 0; z < navigation.ChunkZCount(); ++z) {
      for (uint32_t x = 0; x < navigation.ChunkXCount(); ++x) navigation.SetChunk(CutChunk(x, z));
    }
  }

 private:
  void DropIslands(int largestArea) {
    // `ForEachRegion` works on its own copy of the flags, so they can be changed here while it
    // runs. A region of exactly `largestArea` cells is dropped as well; its cells keep their costs
    // and pass bits.
    ForEachRegion(_cells, _width, _walkable, [&](const std::vector<uint32_t>& region) {
      if (std::ssize(region) > largestArea) return;
      for (const uint32_t index : region) _walkable[index] = false;
    });
  }

  /// A chunk at a high edge is filled up with cells that belong to no layer.
  Ref<Chunk> CutChunk(uint32_t chunkX, uint32_t chunkZ) const {
    std::vector<Cell> cells(kChunkCells);
    std::vector<uint8_t> walkable(kChunkCells);
    for (uint32_t local = 0; local < kChunkCells; ++local) {
      // In chunk (2, 1), local cell 37 is column 5 of row 2, so x = 32 + 5 = 37 and z = 16 + 2 =
      // 18.
      const uint32_t x = chunkX * CHUNK_SIZE + local % CHUNK_SIZE;
      const uint32_t z = chunkZ * CHUNK_SIZE + local / CHUNK_SIZE;
      if (x >= _width || z >= _height) continue;
      cells[local] = _cells[x + z * _width];
      walkable[local] = _walkable[x + z * _width];
    }
    std::vector<Ref<ChunkLayer>> layers;
    ForEachRegion(cells, CHUNK_SIZE, walkable, [&](const std::vector<uint32_t>& region) {
      std::array<bool, kChunkCells> flags{};
      for (const uint32_t local : region) flags[local] = true;
      // The size before the push is the layer's own position, so the index in its id finds it in
      // `layers`. Each region has at least one of the chunk's 256 cells, so the index stays within
      // its byte. The third layer of chunk (2, 1) gets 0x020102.
      layers.push_back(MakeRef<ChunkLayer>(ToLayerID(chunkX, chunkZ, layers.size()), BitMask::ToMask(flags)));
    });
    return MakeRef<Chunk>(chunkX, chunkZ, std::move(cells), std::move(layers),
                          std::vector<bool>(walkable.begin(), walkable.end()));
  }

  uint32_t _width = 0;
  uint32_t _height = 0;
  std::vector<Cell> _cells;
  std::vector<uint8_t> _walkable;
};

// Compares the two cells themselves and ignores those at the corner. Unless `AccessJumpToDiagonal`
// is set, a diagonal may only stay level or go down, so it can be open one way and shut the other.
bool PassesDirectly(const NavTexture& texture, uint32_t x, uint32_t z, Offset2 step) {
  return texture.TextureCanPass(x, z, step) &&
         (ChunkedNavigationHelper::AccessJumpToDiagonal || texture.Rise(x, z, step) <= 0);
}

// One of the two ways round must be open in both its straight steps. The diagonal's own rise is
// not tested: with a pass step of 5, heights 0, 5 and 10 along one way let it pass.
bool PassesRoundACorner(const NavTexture& texture, uint32_t x, uint32_t z, Offset2 step) {
  const Offset2 alongX{step.x, 0};
  const Offset2 alongZ{0, step.z};
  return (texture.TextureCanPass(x, z, alongX) && texture.TextureCanPass(x + step.x, z, alongZ)) ||
         (texture.TextureCanPass(x, z, alongZ) && texture.TextureCanPass(x, z + step.z, alongX));
}

}  // namespace

void ChunkedNavigationHelper::CreateFromTexture(ChunkedNavigation& navigation, const Bitmap& texture, int passStep) {
  GridBuilder().Build(navigation, {texture, passStep}, {&PassesDirectly, ISLAND_AREA, false});
}

void ChunkedNavigation::CreateFromTexture(const Bitmap& texture, int passStep) {
  GridBuilder().Build(*this, {texture, passStep}, {&PassesRoundACorner, ISLAND_AREA, true});
}

}  // namespace quorvel::nav
