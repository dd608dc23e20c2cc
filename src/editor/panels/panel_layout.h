#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/geometry.h"

namespace quorvel {

/// Where the editor's panels go: stacked in two columns at the sides of the screen, so that the stage view between
/// them stays free. The user drags a column's width and folds panels; both are kept in a small text file. Units are
/// the panels' own (pixels over the GUI's scale).
class PanelLayout {
 public:
  enum class Side { Left, Right };
  static constexpr float kDefaultWidth = 300;
  static constexpr float kNarrowest = 180;
  /// Of the screen's width, at most this much for one column, so that the middle keeps two fifths.
  static constexpr float kWidest = 0.3f;
  /// A kept width is read back up to this much.
  static constexpr float kWidestKept = 4000;
  /// The height of a folded panel until one has been shown.
  static constexpr float kTitleHeight = 20;

  /// Puts the panel `title` at the foot of its column the first time; later calls keep it where it is.
  void Add(Side side, std::string_view title);
  /// The places of every panel for a screen of `screen`, in the order added; the columns fill its height. Each open
  /// panel of a column first takes what shows its first lines, then an equal part of the room that is left, or its
  /// need where that is less; the room that those leave goes to the panels that need more, the least lacking first,
  /// so that as many as can are shown whole, and what the needs leave over goes to all of them alike. A panel whose
  /// need is not known needs all. Where the first lines of all cannot show, each keeps its part of them.
  void Place(Vec2 screen);
  /// The height that shows the whole of the panel's body, and that which shows its first lines, as its window last
  /// said; none known, it takes what it gets.
  void SetNeed(std::string_view title, float height, std::optional<float> first = std::nullopt);
  /// Whether the panels show what they hold as the layout last placed them: that `Place` put each where the one before
  /// it did, and no need has changed since. A panel whose lines grew shows them whole only once this holds again.
  bool Settled() const { return _settled; }
  /// Where the last `Place` put `title`, and whether it is open; both the panel's window updates.
  Rect& Area(std::string_view title);
  const Rect& Area(std::string_view title) const;
  bool& Open(std::string_view title);
  /// After the panel's window has drawn: takes a width that the user dragged as its column's, and the height of its
  /// title bar when it is folded. Answers whether the layout changed and should be kept.
  bool Follow(std::string_view title);

  /// The width that the user wants; a column is narrower where the screen is.
  float Width(Side side) const { return _widths[static_cast<int>(side)]; }
  void SetWidth(Side side, float width) { _widths[static_cast<int>(side)] = width; }

  /// The widths and the folded panels, as lines "left W", "right W" and "folded TITLE".
  std::string ToText() const;
  /// Reads what `ToText` wrote; lines that it does not know are skipped, and a width stays in bounds.
  void FromText(std::string_view text);

 private:
  struct Panel {
    std::string title;
    Side side;
    Rect area;
    bool open = true;
    /// As placed, to tell the user's changes from the layout's own.
    Rect placed;
    bool placedOpen = true;
    std::optional<float> need;
    std::optional<float> first;
  };
  Panel& Find(std::string_view title);
  const Panel& Find(std::string_view title) const;
  float Clamped(float width) const;

  std::vector<Panel> _panels;
  /// As read from the kept layout, for panels added later.
  std::vector<std::string> _folded;
  float _widths[2] = {kDefaultWidth, kDefaultWidth};
  float _titleHeight = kTitleHeight;
  Vec2 _screen{1280, 720};
  bool _settled = false;
};

}  // namespace quorvel
