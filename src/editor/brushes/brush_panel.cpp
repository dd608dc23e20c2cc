/*
 * Draws the brush settings panel and turns pointer input into brush strokes. DrawPanel shows the
 * brushing switch, the brush list and the controls of the chosen brush, writing each change
 * straight into the shared instances from BrushBase::AllBrush. BrushStroke::Drive, called once a
 * frame, moves the current brush and opens, continues or ends a stroke. Two process-wide flags
 * link its calls: whether a stroke is open and whether the brush should be drawn. TextureSwatch
 * keeps the small tile pictures it cuts from an atlas for later frames.
 */
#include "editor/brushes/brush_panel.h"

#include <array>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/brushes/cell_brushes.h"
#include "editor/brushes/combine_mesh_brush.h"
#include "editor/brushes/cube_brush.h"
#include "editor/brushes/height_brush.h"
#include "editor/brushes/monster_brush.h"
#include "editor/brushes/placement_brush.h"
#include "editor/brushes/stage_item_brush.h"
#include "editor/brushes/water_block_brush.h"
#include "editor/panels/editor_panels.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/lifetime/global.h"
#include "engine/panels/gui.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "foundation/editing/editor_adapter.h"
#include "stage/records/terrain_atlas.h"
#include "stage/records/terrain_textures.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// One flag for the whole process, as there is one pointer: Drive sets and clears it, while
// Stroking and End read it.
bool& StrokeOpen() {
  static bool open = false;
  return open;
}

/// Whether the pointer was last over the ground, where the brush is drawn; over a panel it is not.
bool& OnGround() {
  static bool onGround = true;
  return onGround;
}

// The chosen index is cast to EBrushShape, so the order must match that enum: 0 for Rect, 1 for
// Round.
const std::vector<std::string> kShapes = {"Rect", "Round"};
// The index in this list goes to SetOperType as it is, so the entries must stay in the order of
// HeightBrush's operation values. The gradient list below is tied to GradientType in the same way.
const std::vector<std::string> kHeightOperations = {"Rise",     "Fall",      "Set",          "Smooth",
                                                    "Zero",     "Block add", "Block remove", "Block set",
                                                    "Gradient", "Shake",     "Flat",         "Flat rise"};
const std::vector<std::string> kGradientTypes = {"Free", "X", "Y", "Line"};

/// What each brush paints, in English beside its own name; two brushes share a name.
const std::pair<const std::type_info*, std::string_view> kBrushWords[] = {
    {&typeid(HeightBrush), "Ground height and blocks"},
    {&typeid(CubeBrush), "Ground textures and roads"},
    {&typeid(WaterBlockBrush), "Water blocks"},
    {&typeid(MaskBrush), "Cell masks"},
    {&typeid(EditorMaskBrush), "Editor masks"},
    {&typeid(CellTypeBrush), "Cell types"},
    {&typeid(CellPassBrush), "Pass values"},
    {&typeid(CombineMeshBrush), "Grass and small meshes"},
    {&typeid(MonsterBrush), "Monster points"},
    {&typeid(RareMonsterBrush), "Rare monster points"},
    {&typeid(TaskMonsterBrush), "Task monster points"},
    {&typeid(StageItemBrush), "Items"},
    {&typeid(StageCinemaBrush), "Cutscenes"},
};

/// The swatches' side in pixels.
constexpr int kSwatchPixels = 16;

/// The stage's textures by name and swatch; a click paints with that one.
void DrawTextureChoice(CubeBrush& brush, const StageEditor& editor) {
  const Ref<SceneData>& data = editor.GetSceneData();
  const Ref<EditorStageAsset> stage = data ? data->GetEditorStageAsset() : nullptr;
  if (!stage || !stage->textureRelationAsset) return;
  const Ref<Texture> atlas = stage->topMaterial ? stage->topMaterial->MainTexture() : nullptr;
  for (const Ref<TextureRelationTarget>& relation : stage->textureRelationAsset->texture_relation_list) {
    if (!relation) continue;
    Gui::Row([&] {
      // The mask keeps the low bits of the index, which is a remainder when TOP_NUMS is a power of
      // two, so the picture comes from a tile within the atlas. The button below still stores the
      // full index. Without a swatch the row shows the button alone.
      if (const Ref<Texture> swatch =
              atlas ? TextureSwatch(atlas, relation->top_index & (TerrainAtlas::TOP_NUMS - 1)) : nullptr) {
        Gui::Image(swatch, GuiPlace::Sized(20, 20));
      }
      const bool chosen = brush.BrushTexIndex == relation->top_index;
      const std::string label = fmt::format("{}{} ({})", chosen ? "> " : "", relation->key, relation->top_index);
      if (Gui::Button(label, GuiPlace::Sized(-1))) brush.BrushTexIndex = relation->top_index;
    });
  }
}

void DrawHeightBrush(HeightBrush& brush) {
  int operation = brush.OperType();
  // Choice updates the local copy too, so the controls further down already follow the new
  // operation in the same frame.
  if (Gui::Choice(operation, kHeightOperations, GuiPlace::Sized(-1))) brush.SetOperType(operation);
  Gui::Row([&] {
    Gui::Label("Strength", GuiPlace::Sized(110));
    int strength = brush.Strength();
    if (Gui::Number(strength, GuiPlace::Sized(80))) {
      brush.SetStrength(strength);
      // The base setters for shape and size ask for a rebuild themselves; here the panel asks for
      // it after a new strength.
      brush.RebuildBrush();
    }
  });
  if (operation == HeightBrush::Flat || operation == HeightBrush::FlatRise) {
    Gui::Row([&] {
      Gui::Label("Tolerance", GuiPlace::Sized(110));
      // Flat and Flat rise each keep their own tolerance, so switching between them does not
      // overwrite the other's value.
      int tolerance = operation == HeightBrush::Flat ? brush.SubStrength() : brush.SubStrengthFlatRise();
      if (Gui::Number(tolerance, GuiPlace::Sized(80))) {
        if (operation == HeightBrush::Flat)
          brush.SetSubStrength(tolerance);
        else
          brush.SetSubStrengthFlatRise(tolerance);
      }
    });
  }
  if (operation == HeightBrush::Gradient) {
    int type = static_cast<int>(brush.gradientType);
    if (Gui::Choice(type, kGradientTypes, GuiPlace::Sized(-1)))
      brush.gradientType = static_cast<HeightBrush::GradientType>(type);
  }
}

// These lists are also indexed by value: the first by CubeBrush's operations, the second by
// EHeightMask.
const std::vector<std::string> kCubeOperations = {"Draw", "Rotate", "Hole", "All", "Road", "Replace part"};
const std::vector<std::string> kHeightMasks = {"Any height",     "Equal",  "Lower",
                                               "Lower or equal", "Higher", "Higher or equal"};

/// The numbers of a text such as "3, 4 7"; anything else is skipped.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  int value = 0;
  bool inNumber = false;
  for (const char c : text) {
    // Digits build up the value, and any other character closes it: "3, 4 7" gives 3, 4 and 7, the
    // space after the comma adding nothing because no number is open. A minus sign is such a
    // character, so "-5" reads as 5. The limit keeps a number to six significant digits, far from
    // int overflow; a further digit closes the number and is itself dropped.
    if (c >= '0' && c <= '9' && value < 100000) {
      value = value * 10 + (c - '0');
      inNumber = true;
    } else {
      if (inNumber) numbers.push_back(value);
      value = 0;
      inNumber = false;
    }
  }
  // A number that ends with the text has no separator after it to push it, such as the 7 in "3, 4
  // 7".
  if (inNumber) numbers.push_back(value);
  return numbers;
}

std::string Text(const std::vector<int>& numbers) {
  std::string text;
  // Single spaces between the numbers give a form that Numbers reads back.
  for (const int number : numbers) text += (text.empty() ? "" : " ") + std::to_string(number);
  return text;
}

/// A list of textures as an editable line; true when it changed.
bool TextureList(std::string_view label, const CubeBrush::TexList& list) {
  bool changed = false;
  Gui::Row([&] {
    Gui::Label(label, GuiPlace::Sized(110));
    // The list is shared with the brush and must not be null; an edit replaces its contents in
    // place, so the brush sees the new textures at once.
    std::string text = Text(*list);
    if (Gui::TextField(text, GuiPlace::Sized(-1))) {
      *list = Numbers(text);
      changed = true;
    }
  });
  return changed;
}

void DrawCubeBrush(CubeBrush& brush, const StageEditor& editor) {
  int operation = brush.OperType();
  if (Gui::Choice(operation, kCubeOperations, GuiPlace::Sized(-1))) brush.SetOperType(operation);
  Gui::Row([&] {
    Gui::Label("Texture", GuiPlace::Sized(110));
    Gui::Number(brush.BrushTexIndex, GuiPlace::Sized(80));
  });
  DrawTextureChoice(brush, editor);
  // The textures to paint with show whole; the finer settings below them may scroll, so that the panels under this
  // one keep their first lines.
  Gui::MarkFirstLines();
  Gui::Row([&] {
    Gui::Label("Chance (%)", GuiPlace::Sized(110));
    int strength = brush.BrushStrength();
    if (Gui::Number(strength, GuiPlace::Sized(80))) brush.SetBrushStrength(strength);
  });
  int heightMask = static_cast<int>(brush.HeightMask);
  if (Gui::Choice(heightMask, kHeightMasks, GuiPlace::Sized(-1)))
    brush.HeightMask = static_cast<CubeBrush::EHeightMask>(heightMask);
  Gui::Toggle("Hole", brush.HoleType);
  Gui::Toggle("Random turns", brush.RandomTexture);
  // Each list of textures shows just under the operation that uses it, tested against the value
  // chosen in this frame.
  if (operation == CubeBrush::BrushRoad) {
    TextureList("Road pieces", brush.allTexIndexs);
    TextureList("Corners", brush.triangleTexIndexs);
    TextureList("Three-way", brush.halfTexIndexs);
  }
  if (operation == CubeBrush::BrushPart) {
    TextureList("Replace", brush.oldTexIndexs);
    TextureList("By", brush.newTexIndexs);
  }
}

/// The brush list and the chosen brush's settings; true when the brush marked its first lines itself.
bool DrawBrushes(StageEditor& editor) {
  const auto& all = BrushBase::AllBrush();
  std::vector<std::string> names;
  int current = -1;
  for (size_t i = 0; i < all.size(); ++i) {
    names.push_back(fmt::format("{}  {}", all[i]->GetName(), BrushWords(*all[i])));
    if (all[i] == editor.CurBrush()) current = static_cast<int>(i);
  }
  // With no current brush the first one is offered, and the test on current below selects it
  // without a click, so the rest of the panel has a brush to show.
  int chosen = current < 0 ? 0 : current;
  if (Gui::Choice(chosen, names, GuiPlace::Sized(-1)) || current < 0) {
    if (chosen >= 0 && chosen < static_cast<int>(all.size())) editor.SetCurBrush(all[static_cast<size_t>(chosen)]);
  }
  const Ref<BrushBase> brush = editor.CurBrush();
  if (!brush) return false;
  int shape = static_cast<int>(brush->BrushShape());
  if (Gui::Choice(shape, kShapes, GuiPlace::Sized(-1))) brush->SetBrushShape(static_cast<EBrushShape>(shape));
  Gui::Row([&] {
    Gui::Label("Size", GuiPlace::Sized(60));
    int sizeX = brush->SizeX(), sizeZ = brush->SizeZ();
    if (Gui::Number(sizeX, GuiPlace::Sized(60))) brush->SetSizeX(sizeX);
    // The shape test comes first, so a round brush gets no second number field; SetSizeX already
    // sets both of its sizes.
    if (brush->BrushShape() == EBrushShape::Rect && Gui::Number(sizeZ, GuiPlace::Sized(60))) brush->SetSizeZ(sizeZ);
  });
  if (brush->SizeX() == 0 || brush->SizeZ() == 0) {
    // A cell brush starts without a footprint; the panel offers one of 4 cells.
    brush->SetSizeX(brush->SizeX() == 0 ? 4 : brush->SizeX());
    // Runs after X is settled, so Z copies a size of at least 1. A Rect of 0 by 5 becomes 4 by 4,
    // and one of 3 by 0 becomes 3 by 3.
    brush->SetSizeZ(brush->SizeX());
  }
  bool once = brush->EditOnce();
  Gui::Row([&] {
    if (Gui::Toggle("Edit once per stroke", once, GuiPlace::Sized(175))) brush->SetEditOnce(once);
    Gui::Label(once ? "at the press only" : "in every frame held");
  });
  if (const Ref<HeightBrush> height = brush.As<HeightBrush>()) DrawHeightBrush(*height);
  const Ref<CubeBrush> cube = brush.As<CubeBrush>();
  if (cube) DrawCubeBrush(*cube, editor);
  DrawCellBrushSettings(brush, editor);
  DrawPlacementBrushSettings(brush, editor);
  return cube != nullptr;
}

void DrawPanel(StageEditor& editor) {
  bool enabled = editor.BrushEnable();
  if (Gui::Toggle("Brushing (left drag paints)", enabled)) editor.SetBrushEnable(enabled);
  // The brush's settings show whole before the other panels of the column show the rest.
  if (!DrawBrushes(editor)) Gui::MarkFirstLines();
  // Said below the brush's settings, so that switching Brushing on moves none of them under the pointer.
  if (!enabled) {
    EditorPanels::Explain(
        "Brushes paint the stage's ground, cells, grass, monsters and items: switch on Brushing, "
        "pick a brush, and drag on the ground.");
  }
}

}  // namespace

bool BrushStroke::Drive(StageEditor& editor, std::optional<Vec3> ground, bool pressed, bool held) {
  const Ref<BrushBase> brush = editor.CurBrush();
  if (!brush) {
    // With no brush there is nothing to call BrushEnd on, so just the flag is cleared; left set,
    // it would make the next brush continue a stroke it never began.
    StrokeOpen() = false;
    return false;
  }
  // A brush takes the height of its position in height steps.
  if (ground && editor.GetSceneData() && editor.GetSceneData()->Data().CellHeight > 0) {
    // With a CellHeight of 0.5, a ground height of 6 becomes 12 steps. The test above avoids
    // dividing by zero; x and z stay in world units.
    ground->y /= editor.GetSceneData()->Data().CellHeight;
  }
  // An open stroke goes on wherever the pointer is: without ground the brush keeps its last
  // position and stays visible. BrushEnable is not asked again, so switching brushing off does not
  // cut a stroke short; the release ends it.
  if (StrokeOpen()) {
    OnGround() = true;
    if (ground) brush->SetBrushPos(*ground);
    if (held) {
      brush->BrushUpdate(&editor);
    } else {
      // Cleared before BrushEnd, so Stroking already answers false while the brush finishes.
      StrokeOpen() = false;
      brush->BrushEnd(&editor);
    }
    return true;
  }
  // The position follows the pointer between strokes as well, so the drawn brush does too and
  // BrushBegin starts from the right place.
  if (ground) brush->SetBrushPos(*ground);
  OnGround() = ground.has_value();
  if (!pressed || !ground || !editor.BrushEnable() || !editor.GetSceneData()) return false;
  // The new undo group must open before BrushBegin, or the first edits would join the group of
  // whatever came before.
  EditorAdapter::IncrementCurrentGroup();
  StrokeOpen() = true;
  brush->BrushBegin(&editor);
  return true;
}

bool BrushStroke::Stroking() { return StrokeOpen(); }

void BrushStroke::End(StageEditor& editor) {
  // Drive sees an open stroke, no ground and no held button, so it keeps the last position and
  // calls BrushEnd.
  if (StrokeOpen()) Drive(editor, std::nullopt, false, false);
}

void BrushStroke::DrawGizmos(StageEditor& editor) {
  if (!OnGround() || !editor.BrushEnable() || !editor.CurBrush() || !editor.GetSceneData()) return;
  editor.CurBrush()->DrawGizmos(&editor);
}

Ref<Texture> TextureSwatch(const Ref<Texture>& atlas, int tile) {
  auto& made = Global<std::map<std::pair<const Texture*, int>, Ref<Texture>>>();
  const auto key = std::pair(atlas.Get(), tile);
  if (const auto found = made.find(key); found != made.end()) return found->second;
  const Ref<ImageTexture> image = atlas.As<ImageTexture>();
  // The entry is made before the checks, so an atlas without readable pixels is remembered as null
  // and not tried again each frame. Map references stay valid, so the assignment at the end fills
  // the same entry.
  Ref<Texture>& swatch = made[key];
  if (!image || !image->IsReadable()) return swatch;
  const Bitmap& pixels = image->Pixels();
  // The atlas holds 8 by 8 tiles. At 1024 pixels wide and high, a tile is 128 on a side, and tile
  // 10 starts at x 256, y 128.
  const int side = pixels.Width() / 8, rows = pixels.Height() / 8;
  const int x0 = tile % 8 * side, y0 = tile / 8 * rows;
  Bitmap small(kSwatchPixels, kSwatchPixels);
  for (int y = 0; y < kSwatchPixels; ++y) {
    for (int x = 0; x < kSwatchPixels; ++x) {
      // Takes the nearest source pixel rather than blending. Multiplying before dividing matters
      // in whole numbers: with a side of 128, x = 5 reads column 40 of the tile, where 5 / 16
      // first would give 0 throughout.
      small.SetPixel(x, y, pixels.Pixel(x0 + x * side / kSwatchPixels, y0 + y * rows / kSwatchPixels));
    }
  }
  swatch = MakeRef<ImageTexture>(std::move(small));
  return swatch;
}

std::string_view BrushWords(const BrushBase& brush) {
  for (const auto& [type, words] : kBrushWords) {
    // Matches the exact class, since names are not unique. A brush without a row in the table gets
    // empty words, so a new brush needs a row there too.
    if (*type == typeid(brush)) return words;
  }
  return {};
}

void RegisterBrushPanel() { EditorPanels::Add("Brushes", DrawPanel); }

}  // namespace quorvel
