/*
 * Saves brush settings as lines of text and applies such lines again. One table, Settings, pairs
 * each key with a getter and a setter, and both directions walk it, so a new entry there is
 * written and read without further code. Brushes are named by their index in BrushBase::AllBrush.
 * Take does the reading for both entry points; a null editor makes it pass over the current brush.
 */
#include "editor/brushes/brush_settings.h"

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <vector>

#include "editor/brushes/brush_base.h"
#include "editor/brushes/cube_brush.h"
#include "editor/brushes/height_brush.h"
#include "editor/brushes/water_block_brush.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/text/text.h"

namespace quorvel {
namespace {

/// One setting of a brush: its key, how it is read, and how it is set; null where the brush has no such setting.
struct Setting {
  // A view, so it must point to text that outlives the table, as string literals do.
  std::string_view key;
  std::function<std::optional<int>(BrushBase&)> get;
  std::function<void(BrushBase&, int)> set;
};

// Wraps a getter and setter of one brush class so that they fit any BrushBase. The cast decides at
// run time: for another class, get gives no value and set does nothing. This is how "strength" can
// stand in the table twice, for HeightBrush and for WaterBlockBrush.
template <class Brush>
Setting Of(std::string_view key, int (Brush::*get)() const, void (Brush::*set)(int)) {
  return {key,
          [get](BrushBase& brush) -> std::optional<int> {
            const auto* own = dynamic_cast<Brush*>(&brush);
            return own ? std::optional((own->*get)()) : std::nullopt;
          },
          [set](BrushBase& brush, int value) {
            if (auto* own = dynamic_cast<Brush*>(&brush)) (own->*set)(value);
          }};
}

const std::vector<Setting>& Settings() {
  // Table order is the order of the written lines, and reading applies lines as they come, so
  // shape must precede the sizes. For a saved Rect of 3 by 7 read into a round brush, size_z 7
  // would be replaced by 3 if the shape were still Round at that point.
  static const std::vector<Setting> settings = {
      {"shape", [](BrushBase& b) { return std::optional(static_cast<int>(b.BrushShape())); },
       [](BrushBase& b, int v) {
         // The text may hold any number, so just the two declared shapes are cast to the enum;
         // others leave the shape as it was.
         if (v == static_cast<int>(EBrushShape::Rect) || v == static_cast<int>(EBrushShape::Round)) {
           b.SetBrushShape(static_cast<EBrushShape>(v));
         }
       }},
      {"size_x", [](BrushBase& b) { return std::optional(b.SizeX()); }, [](BrushBase& b, int v) { b.SetSizeX(v); }},
      {"size_z", [](BrushBase& b) { return std::optional(b.SizeZ()); }, [](BrushBase& b, int v) { b.SetSizeZ(v); }},
      {"operation", [](BrushBase& b) { return std::optional(b.OperType()); },
       [](BrushBase& b, int v) {
         // A number outside 0 to 63 is dropped and the operation stays.
         if (v >= 0 && v < 64) b.SetOperType(v);
       }},
      {"once", [](BrushBase& b) { return std::optional<int>(b.EditOnce()); },
       [](BrushBase& b, int v) { b.SetEditOnce(v != 0); }},
      Of<HeightBrush>("strength", &HeightBrush::Strength, &HeightBrush::SetStrength),
      Of<HeightBrush>("tolerance", &HeightBrush::SubStrength, &HeightBrush::SetSubStrength),
      Of<HeightBrush>("flat_rise_tolerance", &HeightBrush::SubStrengthFlatRise, &HeightBrush::SetSubStrengthFlatRise),
      Of<CubeBrush>("chance", &CubeBrush::BrushStrength, &CubeBrush::SetBrushStrength),
      Of<WaterBlockBrush>("strength", &WaterBlockBrush::Strength, &WaterBlockBrush::SetStrength),
  };
  return settings;
}

/// Takes what `text` gives, the current brush into `editor` where there is one.
void Take(StageEditor* editor, std::string_view text) {
  const std::vector<Ref<BrushBase>>& all = BrushBase::AllBrush();
  const auto brushAt = [&](std::string_view index) -> Ref<BrushBase> {
    // Text that is no number, a negative index or one past the end gives no brush, and the caller
    // then skips the line.
    const std::optional<int> at = text::TryParse<int>(index);
    return at && *at >= 0 && static_cast<size_t>(*at) < all.size() ? all[static_cast<size_t>(*at)] : nullptr;
  };
  for (const std::string& raw : text::Split(text, '\n')) {
    const std::vector<std::string> words = text::Split(text::Trim(raw), ' ', text::Empties::Drop);
    // Repeated spaces leave no empty words, so just a key and one value pass; blank lines and
    // longer ones are skipped.
    if (words.size() != 2) continue;
    const std::optional<int> value = text::TryParse<int>(words[1]);
    if (words[0] == "current") {
      if (const Ref<BrushBase> brush = brushAt(words[1]); brush && editor) editor->SetCurBrush(brush);
      continue;
    }
    // For "0.strength 12" the dot is at 1: "0" picks the HeightBrush, "strength" is the key and 12
    // the value.
    const size_t dot = words[0].find('.');
    const Ref<BrushBase> brush =
        dot == std::string::npos ? nullptr : brushAt(std::string_view(words[0]).substr(0, dot));
    if (!brush || !value) continue;
    // A word without a dot has no brush and was skipped above, so dot + 1 cannot wrap round here.
    // The view points into words, which lives until the end of this pass.
    const std::string_view key = std::string_view(words[0]).substr(dot + 1);
    for (const Setting& setting : Settings()) {
      // A key that two brushes share is set only on the one that has it.
      if (setting.key == key && setting.get(*brush)) setting.set(*brush, *value);
    }
  }
}

}  // namespace

std::string BrushSettings::ToText(const StageEditor& editor) {
  const std::vector<Ref<BrushBase>>& all = BrushBase::AllBrush();
  std::string text;
  for (size_t i = 0; i < all.size(); ++i) {
    // With no current brush no such line is written, and reading the text leaves the editor's
    // choice alone.
    if (all[i] == editor.CurBrush()) text += fmt::format("current {}\n", i);
  }
  return text + BrushesToText();
}

std::string BrushSettings::BrushesToText() {
  const std::vector<Ref<BrushBase>>& all = BrushBase::AllBrush();
  std::string text;
  for (size_t i = 0; i < all.size(); ++i) {
    for (const Setting& setting : Settings()) {
      // Settings that a brush does not have give no value and so no line; a CubeBrush, at index 1,
      // writes "1.chance" but no "1.strength".
      if (const std::optional<int> value = setting.get(*all[i]))
        text += fmt::format("{}.{} {}\n", i, setting.key, *value);
    }
  }
  return text;
}

void BrushSettings::FromText(StageEditor& editor, std::string_view text) { Take(&editor, text); }
void BrushSettings::BrushesFromText(std::string_view text) { Take(nullptr, text); }

}  // namespace quorvel
