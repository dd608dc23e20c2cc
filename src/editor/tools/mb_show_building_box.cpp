/*
 * Measures a building model's footprint on a grid and lets a user mark its cells with heights by
 * clicking. OnFrame pins the object's pose and derives the bounds and cell range from its meshes;
 * OnGui and OnDrawGizmos then show that range as buttons and blocks. The marks live in `_heights`
 * under one packed 64-bit key per cell, which clicks, drawing and the text conversion share.
 * ToExcelStr and ToCubes turn the marks into lines of text and back.
 */
#include "editor/tools/mb_show_building_box.h"

#include <limits>

#include "debug/gui_scopes.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/gizmos_helper.h"

namespace quorvel {
namespace {

constexpr float kButtonSize = 40;
constexpr Color kMarked = kBlue;

}  // namespace

// Subtracts in 64 bits and clamps, since the difference of two ints can overflow: from -1 to
// 2147483647 is 2147483648 and gives 2147483647.
int MBShowBuildingBox::GridInfo::Span(int low, int high) {
  const int64_t span = int64_t{high} - low;
  return static_cast<int>(std::clamp<int64_t>(span, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Puts `ix` in the upper half and the bits of `iz` in the lower. The cast to unsigned keeps a
// negative `iz` from changing the upper half: (1, -1) gives 4294967296 + 4294967295 = 8589934591,
// which the other overload splits back into 1 and -1.
int64_t MBShowBuildingBox::_CalcIndex(int ix, int iz) {
  return int64_t{ix} * (int64_t{1} << 32) + static_cast<int64_t>(static_cast<uint32_t>(iz));
}

void MBShowBuildingBox::_CalcIndex(int64_t key, int& ix, int& iz) {
  ix = static_cast<int>(key >> 32);
  iz = static_cast<int>(static_cast<uint32_t>(key & 0xffffffff));
}

// Measuring

void MBShowBuildingBox::Merge(const Ref<Mesh>& mesh, const Transform& carrier, Vec3& min, Vec3& max) {
  if (!mesh) return;
  const Bounds& local = mesh->LocalBounds();
  const Quat rotation = carrier.Rotation();
  // Starts inverted, so that the first corner replaces both limits.
  Vec3 low(kMaxFloat), high(-kMaxFloat);
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of the counter picks the side on one axis: corner 5, binary 101, gives (1, -1, 1).
    // All eight are turned, because after a rotation any of them can be the outermost.
    const Vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
    const Vec3 turned = rotation * (local.center + local.extents * sign);
    low = glm::min(low, turned);
    high = glm::max(high, turned);
  }
  const Vec3 at = carrier.Position();
  min = glm::min(min, low + at);
  max = glm::max(max, high + at);
}

void MBShowBuildingBox::OnFrame() {
  const Handle<Transform> trans = GetTransform();
  const Vec3 position = trans->Position();
  offset = {position.x, position.z};
  // The height and rotation are reset in each frame before measuring, so the footprint is taken in
  // one fixed pose however the object was moved. Only x and z are kept.
  trans->SetPosition({position.x, 0, position.z});
  trans->SetRotation(LookRotation(kRight, kUp));

  Vec3 min(kMaxFloat), max(-kMaxFloat);
  const Handle<SceneObject> self = GetSceneObject();
  for (const Handle<SkinnedRenderer>& skin : self->GetComponentsInChildren<SkinnedRenderer>()) {
    Merge(skin->SharedMesh(), *skin->GetTransform(), min, max);
  }
  for (const Handle<MeshRenderer>& holder : self->GetComponentsInChildren<MeshRenderer>()) {
    Merge(holder->SharedMesh() ? holder->SharedMesh() : holder->OwnMesh(), *holder->GetTransform(), min, max);
  }
  // The limits are still inverted when no mesh was merged, and then there is no box to draw.
  if (min.x <= max.x) {
    _aabb = Bounds::FromMinMax(min, max);
  } else {
    _aabb.reset();
  }
  // Rounding down gives the cell that holds each limit: with a cell size of 2, a model from -3 to
  // 3 covers cells -2 to 1, both included.
  _gridInfo.xmin = FloorToInt(min.x / cellSize);
  _gridInfo.xmax = FloorToInt(max.x / cellSize);
  _gridInfo.zmin = FloorToInt(min.z / cellSize);
  _gridInfo.zmax = FloorToInt(max.z / cellSize);
}

// Marking

void MBShowBuildingBox::ClickCell(int ix, int iz, int mouseButton) {
  const int64_t key = _CalcIndex(ix, iz);
  const auto marked = _heights.find(key);
  if (mouseButton == 0) {
    if (marked == _heights.end()) {
      _heights[key] = 0;
    } else {
      ++marked->second;
    }
  } else if (mouseButton == 1) {
    if (marked != _heights.end() && --marked->second < 0) _heights.erase(marked);
  } else if (mouseButton == 2) {
    if (marked != _heights.end()) _heights.erase(marked);
  }
}

void MBShowBuildingBox::OnGui() {
  const float middleX = Screen::Width() / 2.0f, middleY = Screen::Height() / 2.0f;
  // The counters are wide, so that a range that ends at the largest int does not wrap.
  for (int64_t ix = _gridInfo.xmin; ix <= _gridInfo.xmax; ++ix) {
    for (int64_t iz = _gridInfo.zmin; iz <= _gridInfo.zmax; ++iz) {
      const auto marked = _heights.find(_CalcIndex(static_cast<int>(ix), static_cast<int>(iz)));
      const bool isMarked = marked != _heights.end();
      const std::string label =
          fmt::format("{}/{}:{}", ix, iz, isMarked ? std::to_string(marked->second) : std::string("*"));
      // Cell 0/0 has its left and bottom edges at the middle of the screen. Subtracting `iz + 1`
      // places rows with a larger `iz` further up.
      const Rect area{middleX + kButtonSize * static_cast<float>(ix),
                      middleY - kButtonSize * static_cast<float>(iz + 1), kButtonSize, kButtonSize};
      bool clicked;
      {
        const GUIContentColor color(isMarked ? kMarked : kWhite);
        clicked = Gui::Button(label, area);
      }
      if (clicked) ClickCell(static_cast<int>(ix), static_cast<int>(iz), Gui::ClickedButton());
    }
  }
}

// Drawing

Vec3 MBShowBuildingBox::BlockCenter(int64_t ix, int64_t iz, int layer) const {
  return {cellSize * static_cast<float>(ix) + cellSize / 2, layerHeight * static_cast<float>(layer) - layerHeight / 2,
          cellSize * static_cast<float>(iz) + cellSize / 2};
}

void MBShowBuildingBox::OnDrawGizmos() {
  const Vec3 block(cellSize, layerHeight, cellSize);
  for (const auto& [key, value] : _heights) {
    int ix, iz;
    _CalcIndex(key, ix, iz);
    // Layer 0 is included for either sign: a height of 2 draws layers 0, 1 and 2, and -1 draws -1
    // and 0.
    for (int layer = std::min(value, 0); layer <= std::max(value, 0); ++layer) {
      GizmosHelper::DrawCube(BlockCenter(ix, iz, layer), block, kMarked);
    }
  }
  if (showCells) {
    for (int64_t ix = _gridInfo.xmin; ix <= _gridInfo.xmax; ++ix) {
      for (int64_t iz = _gridInfo.zmin; iz <= _gridInfo.zmax; ++iz) {
        GizmosHelper::DrawCube(BlockCenter(ix, iz, 0), block, ix == 0 && iz == 0 ? kRed : kYellow);
      }
    }
  }
  if (showBounds && _aabb) GizmosHelper::DrawCube(_aabb->center, _aabb->Size(), kGreen);
}

// Text

std::string MBShowBuildingBox::ToExcelStr() const {
  std::string text;
  for (const auto& [key, value] : _heights) {
    int ix, iz;
    _CalcIndex(key, ix, iz);
    text += fmt::format("{},{},{}\r\n", ix, iz, value);
  }
  return text;
}

// The old marks are dropped before reading, so a failure leaves only the lines read up to then.
void MBShowBuildingBox::ToCubes() {
  _heights.clear();
  for (const std::string& line : text::Split(text::Trim(excelString, "\r"), '\n')) {
    // ToExcelStr ends its last line with a break too, which leaves an empty piece after the split.
    if (line.empty()) continue;
    const std::vector<std::string> fields = text::Split(line, ',');
    if (fields.size() < 3) Fail<FormatFailure>("A footprint line needs three fields: {}", line);
    // A field that is not a number counts as 0 instead of failing; only missing fields and
    // repeated cells are refused.
    const auto read = [&](int field) { return text::TryParse<int>(fields[field]).value_or(0); };
    if (!_heights.emplace(_CalcIndex(read(0), read(1)), read(2)).second) {
      Fail<KeyFailure>("The cell {},{} is listed twice", read(0), read(1));
    }
  }
}

void DescribeBuildingBox(reflect::Registry& types) {
  using B = MBShowBuildingBox;
  types.Class<B, Component>("MBShowBuildingBox")
      .Field("cellSize", &B::cellSize)
      .Field("layerHeight", &B::layerHeight)
      .Field("showBounds", &B::showBounds)
      .Field("showCells", &B::showCells)
      .Field("offset", &B::offset)
      .Field("excelString", &B::excelString)
      .Method("ToExcelStr", &B::ToExcelStr)
      .Method("ToCubes", &B::ToCubes);
}

}  // namespace quorvel
