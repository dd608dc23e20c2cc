#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Texture;

/// Where a control goes, in units from the upper left of the screen or of the enclosing window, group or scroll view.
/// By default it follows the control before it; a side of 0 fits the content, and a negative one fills what is left.
struct GuiPlace {
  GuiPlace() = default;
  GuiPlace(const Rect& area) : position(area.Min()), size(area.Size()) {}
  static GuiPlace Sized(float width, float height = 0) {
    GuiPlace place;
    place.size = {width, height};
    return place;
  }

  std::optional<Vec2> position;
  Vec2 size;
};

struct GuiStyle {
  int fontSize = 14;
  Color textColor = kWhite;
  /// Tints the picture when there is one.
  std::optional<Color> background;
  Ref<Texture> picture;
  /// (0, 0) is the upper left and (1, 1) the lower right. Labels default to the first, boxes and buttons to the middle.
  std::optional<Vec2> alignment;
  bool wraps = false;
};

/// Immediate-mode panels for tools; call these from `Component::OnGui`. Texts may hold colour tags. A control is known
/// by its place in the order of calls, and one that edits a value answers whether it changed it.
class Gui {
 public:
  using Body = std::function<void()>;

  static void Label(std::string_view text, const GuiPlace& place = {}, const GuiStyle& style = {});
  static void Box(std::string_view text, const GuiPlace& place = {}, const GuiStyle& style = {});
  static void Image(const Ref<Texture>& texture, const GuiPlace& place = {});
  /// True when any mouse button has clicked it.
  static bool Button(std::string_view text, const GuiPlace& place = {}, const GuiStyle& style = {});
  /// The mouse button of the last click: 0 left, 1 right, 2 middle.
  static int ClickedButton();

  static bool Toggle(std::string_view text, bool& value, const GuiPlace& place = {}, const GuiStyle& style = {});
  static bool TextField(std::string& value, const GuiPlace& place = {}, const GuiStyle& style = {});
  static bool Slider(float& value, float low, float high, const GuiPlace& place = {});
  /// Dragged sideways, or typed after a double click.
  static bool Number(float& value, const GuiPlace& place = {});
  static bool Number(int& value, const GuiPlace& place = {});
  static bool Choice(int& index, std::span<const std::string> options, const GuiPlace& place = {});
  static void Progress(float fraction, const GuiPlace& place = {});
  /// A heading that opens and closes; true while it is open.
  static bool Section(std::string_view title, bool startsOpen = true);
  static void Space(float units);

  /// Lays the controls of `body` out side by side, or one below the other.
  static void Row(const Body& body);
  static void Column(const Body& body);
  /// While `disabled`, the controls of `body` are drawn darker and take no input; its windows stay as opaque as ever.
  static void Disabled(bool disabled, const Body& body);
  /// Clips `body`, and makes its places relative to the group.
  static void Group(const GuiPlace& place, const Body& body);
  /// A group with scroll bars; `scroll` is both followed and updated.
  static void ScrollView(const GuiPlace& place, Vec2& scroll, const Body& body);
  /// A window that can be dragged and resized, which updates `area`. Its title names it.
  static void Window(std::string_view title, Rect& area, const Body& body);
  /// A window that its caller places in every pass: it goes to `area` and is open as `open` says. It cannot be
  /// dragged; what the user resizes comes back in `area` while the button is held, and a click on the arrow of its
  /// title bar folds it, which comes back in `open`. A folded one is as high as its title bar, and so is `area`.
  /// It ends below the last of its body's lines that it shows whole, a line being a control or a row of them; the
  /// scroll bar tells that more follows.
  struct PanelHeights {
    /// What shows the whole of its body, title bar included; that of its title bar while folded.
    float whole = 0;
    /// What shows the lines that its body marked as its first, if it marked them.
    std::optional<float> first;
  };
  static PanelHeights Panel(std::string_view title, Rect& area, bool& open, const Body& body);
  /// Inside a panel's body: the lines so far are the panel's first, which it should show before its neighbours show
  /// the rest of theirs.
  static void MarkFirstLines();
  /// Scrolls the window or panel that holds the last control, where needed, until that control shows whole.
  static void ShowLast();

  /// The same without a body: each `Begin…` is closed by `End`, the last opened first.
  static void BeginRow();
  static void BeginColumn();
  static void BeginGroup(const GuiPlace& place);
  static void End();

  static Vec2 Measure(std::string_view text, const GuiStyle& style = {}, float width = 0);

  /// Pixels to a unit, and a tint on everything; both are reset at the start of each pass.
  static float Scale();
  static void SetScale(float scale);
  static Color Tint();
  static void SetTint(Color tint);

  /// Whether the last pass used the pointer, or the keyboard, so that the world behind should not.
  static bool HasPointer();
  /// Whether the last pass held on to the pointer beyond its place: a control taking it, such as one being dragged or
  /// typed in, an open list that a click elsewhere closes, or a control drawn on the screen outside any panel that the
  /// pointer was over. A press outside the panels is then still theirs; without it, it is the world's, though the
  /// pointer was over a panel in that pass.
  static bool HoldsPointer();
  static bool HasKeyboard();
  /// Whether a window or panel of the last pass stands over `point`, in pixels from the screen's lower left. A pointer
  /// that came onto one since the last pass is over it, though that pass did not see it there.
  static bool Covers(Vec2 point);
  /// Where the last pass showed the first control whose text contains `text`, in pixels from the screen's lower left.
  static std::optional<Rect> Find(std::string_view text);
};

void DescribeGui(reflect::Registry& types);

}  // namespace quorvel
