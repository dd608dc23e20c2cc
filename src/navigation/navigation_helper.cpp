/*
 * Translates a stage's cells into the pixels that the chunked navigation is built from. A first
 * pass writes height, cost and walkability for every cell and keeps the plain costs aside. A
 * second pass then raises the cost of road cells from those plain costs. The last function exposes
 * the rules to reflection.
 */
#include "navigation/navigation_helper.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/bitmap.h"
#include "stage/scene_data.h"

namespace quorvel::nav {

uint8_t NavigationHelper::CellPassToCost(uint8_t pass) {
  switch (pass) {
    case 0:
      return COST_PASS;
    case 2:
      return COST_ROAD;
    default:
      return COST_UNPASS;
  }
}

void NavigationHelper::FillNavDataTexture(const SceneData* stage, Bitmap& texture) {
  if (!stage) return;
  const int width = stage->Data().xCount;
  const int height = stage->Data().zCount;
  // Alpha8 has a single channel, too few for the three values of a cell.
  if (texture.Width() < width || texture.Height() < height || texture.Format() == PixelFormat::Alpha8) {
    Fail<RangeFailure>("a navigation picture of {} by {} cannot hold {} by {} cells", texture.Width(), texture.Height(),
                       width, height);
  }
  std::vector<uint8_t> costs(static_cast<size_t>(width) * height);
  for (int z = 0; z < height; ++z) {
    for (int x = 0; x < width; ++x) {
      const uint8_t pass = stage->GetCellPass(x, z);
      const int index = x + z * width;
      // Kept apart from the picture, because the second pass must average costs that it has not
      // raised itself.
      costs[index] = CellPassToCost(pass);
      const int rise = stage->GetRealCellHeight(x, z, 0, CellHeightType::All) + stage->GetOceanBlock(index);
      texture.SetPixel(x, z,
                       {static_cast<uint8_t>(std::min(rise, 255)), costs[index],
                        static_cast<uint8_t>(CellCanPass(pass) ? 255 : 0), 255});
    }
  }
  // Roads cost more near their edges, as an average over the cell's block of nine.
  const int ceiling = ToInt(COST_PASS * 0.25f);
  for (int z = 0; z < height; ++z) {
    for (int x = 0; x < width; ++x) {
      if (stage->GetCellPass(x, z) != 2) continue;
      const int own = costs[x + z * width];
      int sum = 0;
      for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, nz = z + dz;
          const bool inside = nx >= 0 && nx < width && nz >= 0 && nz < height;
          // With the default costs the ceiling is 4, so plain ground and walls weigh the same
          // here. Three such neighbours beside six road cells give 6 * 1 + 3 * 4 = 18, and 18 / 9
          // = 2. A neighbour off the stage counts like the cell itself, so the stage's border
          // alone raises nothing.
          sum += inside ? std::min<int>(costs[nx + nz * width], ceiling) : own;
        }
      }
      Color32 texel = texture.Pixel(x, z);
      texel.g = static_cast<uint8_t>(std::max<int>(texel.g, sum / 9));
      texture.SetPixel(x, z, texel);
    }
  }
}

void DescribeNavigationHelper(reflect::Registry& types) {
  using H = NavigationHelper;
  types.StaticClass("NavigationHelper")
      .Constant("DEFAULT_PASS_SETP", H::DEFAULT_PASS_SETP)
      .Constant("COST_UNPASS", H::COST_UNPASS)
      .StaticField("COST_PASS", &H::COST_PASS)
      .StaticField("COST_ROAD", &H::COST_ROAD)
      .StaticMethod("CellCanPass", &H::CellCanPass)
      .StaticMethod("CellPassToCost", &H::CellPassToCost);
}

}  // namespace quorvel::nav
