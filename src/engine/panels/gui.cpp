#include "engine/panels/gui.h"

#include <imgui_internal.h>

#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui_context.h"
#include "engine/panels/gui_text.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/render/screen.h"

namespace quorvel {
namespace {

constexpr Vec2 kPadding{6, 3};
constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr float kFieldWidth = 120;
constexpr Color kBoxColor{0, 0, 0, 0.55f};
constexpr Color kButtonColor{0.22f, 0.3f, 0.42f, 0.9f};
/// What a disabled control keeps of its colour.
constexpr float kDisabledShade = 0.55f;

/// Puts the library's cursor where the next control goes, and gives that control its id.
class Slot {
 public:
  explicit Slot(const GuiPlace& place) : _context(GuiContext::Current()), _size(place.size * _context.scale) {
    GuiContext::Flow& flow = _context.flows.back();
    if (place.position) {
      ImGui::SetCursorPos(ToIm(*place.position * _context.scale));
    } else if (flow.count++ > 0 && flow.isRow) {
      ImGui::SameLine();
    }
    const Vec2 left = FromIm(ImGui::GetContentRegionAvail());
    _size = {_size.x < 0 ? left.x : _size.x, _size.y < 0 ? left.y : _size.y};
    _lineEnds = flow.lineEnds;
    ImGui::PushID(_context.nextId++);
  }
  Slot(const Slot&) = delete;
  ~Slot() {
    ImGui::PopID();
    // The cursor has gone on to the next line, a spacing below this one's foot.
    if (!_lineEnds) return;
    const float end = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
    if (_lineEnds->empty() || end > _lineEnds->back() + 0.5f) _lineEnds->push_back(end);
  }

  /// In pixels: the given size, with `fitted` for the sides that are 0.
  Vec2 Size(Vec2 fitted) const {
    return glm::max(Vec2(_size.x == 0 ? fitted.x : _size.x, _size.y == 0 ? fitted.y : _size.y), 1.0f);
  }
  float WrapWidth() const { return _size.x > 0 ? _size.x : ImGui::GetContentRegionAvail().x; }

  /// The area of the item just made, noted for `Gui::Find`.
  Rect Shown(std::string_view text) const {
    const Rect area = Rect::FromMinMax(FromIm(ImGui::GetItemRectMin()), FromIm(ImGui::GetItemRectMax()));
    if (ImGui::IsItemVisible()) _context.shown.push_back({std::string(text), area});
    return area;
  }

 private:
  GuiContext& _context;
  Vec2 _size;
  std::vector<float>* _lineEnds = nullptr;
};

/// A slot for one of the library's own one-line controls.
class FieldSlot : public Slot {
 public:
  FieldSlot(const GuiPlace& place, std::string_view text, const GuiStyle& style = {}) : Slot(place) {
    GuiContext& context = GuiContext::Current();
    ImFont* font = context.FontFor(style.fontSize, text);
    const Vec2 size = Size(Vec2(kFieldWidth, kPadding.y * 2) * context.scale + Vec2(0, font->FontSize));
    ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_Text, context.Tinted(style.textColor));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(kPadding.x, std::max(0.0f, size.y - font->FontSize) / 2));
    ImGui::SetNextItemWidth(size.x);
  }
  ~FieldSlot() {
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    ImGui::PopFont();
  }
};

void Fill(const Rect& area, const Ref<Texture>& picture, Color color) {
  GuiContext& context = GuiContext::Current();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (picture) {
    list.AddImage(context.Use(picture), ToIm(area.Min()), ToIm(area.Max()), {0, 1}, {1, 0}, context.Tinted(color));
  } else {
    list.AddRectFilled(ToIm(area.Min()), ToIm(area.Max()), context.Tinted(color), 3);
  }
}

Color BackgroundOf(const GuiStyle& style, Color plain) {
  return style.background.value_or(style.picture ? kWhite : plain);
}

Vec2 Padded(Vec2 size) { return size + kPadding * 2.0f * GuiContext::Current().scale; }

void ShowText(std::string_view text, const GuiPlace& place, const GuiStyle& style, Color plain, Vec2 alignment) {
  const Slot slot(place);
  const GuiText lines(text, style, slot.WrapWidth());
  const Vec2 padded = Padded(lines.Size());
  ImGui::Dummy(ToIm(slot.Size(plain == kClear ? Vec2(lines.Size().x, padded.y) : padded)));
  const Rect area = slot.Shown(text);
  Fill(area, style.picture, BackgroundOf(style, plain));
  // A label in a flow lines up with the fields beside it.
  lines.Draw(area, style.alignment.value_or(place.position ? alignment : Vec2(alignment.x, kMiddle.y)));
}

/// Runs `body` in a flow of its own. Its controls are numbered apart, so that they do not renumber those after it.
void RunFlow(bool isRow, const Gui::Body& body, std::vector<float>* lineEnds = nullptr) {
  GuiContext& context = GuiContext::Current();
  context.flows.push_back({isRow, 0, lineEnds});
  const ScopeExit leave([&, resumeAt = std::exchange(context.nextId, 0)] {
    context.flows.pop_back();
    context.nextId = resumeAt;
  });
  body();
}

void ShowFlow(bool isRow, const Gui::Body& body) {
  const Slot slot({});
  ImGui::BeginGroup();
  const ScopeExit end(&ImGui::EndGroup);
  RunFlow(isRow, body);
}

void ShowChild(const GuiPlace& place, ImGuiWindowFlags flags, const Gui::Body& body) {
  const Slot slot(place);
  ImGui::BeginChild("", ToIm(slot.Size(FromIm(ImGui::GetContentRegionAvail()))), false, flags);
  const ScopeExit end(&ImGui::EndChild);
  RunFlow(false, body);
}

int GrowText(ImGuiInputTextCallbackData* edit) {
  auto& value = *static_cast<std::string*>(edit->UserData);
  value.resize(edit->BufTextLen);
  edit->Buf = value.data();
  return 0;
}

}  // namespace

void Gui::Label(std::string_view text, const GuiPlace& place, const GuiStyle& style) {
  ShowText(text, place, style, kClear, {});
}

void Gui::Box(std::string_view text, const GuiPlace& place, const GuiStyle& style) {
  ShowText(text, place, style, kBoxColor, kMiddle);
}

void Gui::Image(const Ref<Texture>& texture, const GuiPlace& place) {
  const Slot slot(place);
  ImGui::Dummy(ToIm(slot.Size(Vec2(texture->Width(), texture->Height()) * Scale())));
  Fill(slot.Shown(texture->Name()), texture, kWhite);
}

bool Gui::Button(std::string_view text, const GuiPlace& place, const GuiStyle& style) {
  const Slot slot(place);
  const GuiText lines(text, style, slot.WrapWidth());
  const bool clicked = ImGui::InvisibleButton(
      "", ToIm(slot.Size(Padded(lines.Size()))),
      ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle);
  const float glow = ImGui::IsItemActive() ? 0.2f : ImGui::IsItemHovered() ? 0.1f : 0.0f;
  const Rect area = slot.Shown(text);
  Fill(area, style.picture, BackgroundOf(style, kButtonColor) + Color(glow, glow, glow, 0));
  lines.Draw(area, style.alignment.value_or(kMiddle));
  for (int button = 0; clicked && button < 3; ++button) {
    if (ImGui::IsMouseReleased(button)) GuiContext::Current().clickedButton = button;
  }
  return clicked;
}

int Gui::ClickedButton() { return GuiContext::Current().clickedButton; }

bool Gui::Toggle(std::string_view text, bool& value, const GuiPlace& place, const GuiStyle& style) {
  const Slot slot(place);
  const GuiText lines(text, style, 0);
  const float side = GuiText(" ", style, 0).Size().y;
  const bool clicked = ImGui::InvisibleButton("", ToIm(slot.Size(Padded(lines.Size()) + Vec2(side, 0))));
  value ^= clicked;
  const Rect area = slot.Shown(text);
  const Vec2 mark{area.x + side / 2, area.Center().y};
  Fill(Rect::FromMinMax(mark - side / 2, mark + side / 2), nullptr, kButtonColor);
  if (value) Fill(Rect::FromMinMax(mark - side / 4, mark + side / 4), nullptr, style.textColor);
  lines.Draw({area.x + side + kPadding.x, area.y, area.width, area.height}, {0, kMiddle.y});
  return clicked;
}

bool Gui::TextField(std::string& value, const GuiPlace& place, const GuiStyle& style) {
  const FieldSlot slot(place, value, style);
  const bool changed = ImGui::InputText("##text", value.data(), value.capacity() + 1,
                                        ImGuiInputTextFlags_CallbackResize, &GrowText, &value);
  value.resize(std::strlen(value.c_str()));
  slot.Shown(value);
  return changed;
}

bool Gui::Slider(float& value, float low, float high, const GuiPlace& place) {
  const FieldSlot slot(place, "");
  return ImGui::SliderFloat("##slider", &value, low, high, "%.4g");
}

bool Gui::Number(float& value, const GuiPlace& place) {
  const FieldSlot slot(place, "");
  return ImGui::DragFloat("##number", &value, 0.05f, 0, 0, "%.6g");
}

bool Gui::Number(int& value, const GuiPlace& place) {
  const FieldSlot slot(place, "");
  return ImGui::DragInt("##number", &value, 0.2f);
}

bool Gui::Choice(int& index, std::span<const std::string> options, const GuiPlace& place) {
  const FieldSlot slot(place, text::Join(options, ""));
  const char* current = index >= 0 && index < std::ssize(options) ? options[index].c_str() : "";
  // The list shows every option that the screen has room for, so that a short list needs no scroll.
  if (!ImGui::BeginCombo("##choice", current, ImGuiComboFlags_HeightLargest)) {
    slot.Shown(current);
    return false;
  }
  const int before = index;
  for (int i = 0; i < std::ssize(options); ++i) {
    if (ImGui::Selectable(fmt::format("{}##{}", options[i], i).c_str(), i == before)) index = i;
    slot.Shown(options[i]);
  }
  ImGui::EndCombo();
  return index != before;
}

void Gui::Progress(float fraction, const GuiPlace& place) {
  const FieldSlot slot(place, "");
  ImGui::ProgressBar(fraction, {slot.Size({kFieldWidth, 0}).x, 0});
}

bool Gui::Section(std::string_view title, bool startsOpen) {
  const FieldSlot slot({}, title);
  const bool open =
      ImGui::CollapsingHeader(std::string(title).c_str(), startsOpen ? ImGuiTreeNodeFlags_DefaultOpen : 0);
  slot.Shown(title);
  return open;
}

void Gui::Space(float units) {
  const Slot slot({});
  const float pixels = units * Scale();
  ImGui::Dummy(GuiContext::Current().flows.back().isRow ? ImVec2(pixels, 0) : ImVec2(0, pixels));
}

void Gui::Row(const Body& body) { ShowFlow(true, body); }
void Gui::Column(const Body& body) { ShowFlow(false, body); }

namespace {

void Open(bool isRow, bool isGroup, const GuiPlace& place) {
  GuiContext& context = GuiContext::Current();
  Vec2 size;
  {
    const Slot slot(place);
    size = slot.Size(FromIm(ImGui::GetContentRegionAvail()));
  }
  ImGui::PushID(context.nextId - 1);
  if (isGroup) {
    ImGui::BeginChild("", ToIm(size), false, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  } else {
    ImGui::BeginGroup();
  }
  context.flows.push_back({isRow});
  context.opened.emplace_back(isGroup, std::exchange(context.nextId, 0));
}

}  // namespace

void Gui::BeginRow() { Open(true, false, {}); }
void Gui::BeginColumn() { Open(false, false, {}); }
void Gui::BeginGroup(const GuiPlace& place) { Open(false, true, place); }

void Gui::End() {
  GuiContext& context = GuiContext::Current();
  if (context.opened.empty()) throw Failure("Gui::End without a Begin");
  const auto [isGroup, resumeAt] = context.opened.back();
  context.opened.pop_back();
  context.flows.pop_back();
  context.nextId = resumeAt;
  if (isGroup) {
    ImGui::EndChild();
  } else {
    ImGui::EndGroup();
  }
  ImGui::PopID();
}

void Gui::Disabled(bool disabled, const Body& body) {
  // The windows stay as opaque as ever, so that what the view draws does not show through them: the library's own
  // dimming fades all that they draw, their backgrounds included. What they hold is darkened instead.
  ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, 1.0f);
  ImGui::BeginDisabled(disabled);
  GuiContext& context = GuiContext::Current();
  const Color tint = context.tint;
  if (disabled) context.tint = {tint.r * kDisabledShade, tint.g * kDisabledShade, tint.b * kDisabledShade, tint.a};
  const ScopeExit end([&context, tint] {
    context.tint = tint;
    ImGui::EndDisabled();
    ImGui::PopStyleVar();
  });
  body();
}

void Gui::Group(const GuiPlace& place, const Body& body) {
  ShowChild(place, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse, body);
}

void Gui::ScrollView(const GuiPlace& place, Vec2& scroll, const Body& body) {
  ShowChild(place, ImGuiWindowFlags_HorizontalScrollbar, [&] {
    // A position other than the one answered last time was set by the caller.
    float& lastX = *ImGui::GetStateStorage()->GetFloatRef(ImGui::GetID("scroll x"));
    if (scroll.x != lastX) ImGui::SetScrollX(scroll.x * Scale());
    scroll.x = lastX = ImGui::GetScrollX() / Scale();
    float& lastY = *ImGui::GetStateStorage()->GetFloatRef(ImGui::GetID("scroll y"));
    if (scroll.y != lastY) ImGui::SetScrollY(scroll.y * Scale());
    scroll.y = lastY = ImGui::GetScrollY() / Scale();
    body();
  });
}

void Gui::Window(std::string_view title, Rect& area, const Body& body) {
  GuiContext& context = GuiContext::Current();
  const ImGuiCond when = ImGui::IsMouseDown(ImGuiMouseButton_Left) ? ImGuiCond_Appearing : ImGuiCond_Always;
  ImGui::SetNextWindowPos(ToIm(area.Min() * context.scale), when);
  ImGui::SetNextWindowSize(ToIm(area.Size() * context.scale), when);
  ImGui::PushFont(context.FontFor(GuiStyle().fontSize, title));
  ImGui::Begin(fmt::format("{}##window", title).c_str(), nullptr, ImGuiWindowFlags_NoCollapse);
  const ScopeExit end([] {
    ImGui::End();
    ImGui::PopFont();
  });
  const Vec2 corner = FromIm(ImGui::GetWindowPos());
  const Vec2 size = FromIm(ImGui::GetWindowSize());
  area = Rect::FromMinMax(corner / context.scale, (corner + size) / context.scale);
  // Places count from the window's corner, title bar included, so that a control placed in the bar shows there.
  ImGui::PushClipRect(ToIm(corner), ToIm(corner + size), false);
  const ScopeExit unclip([] { ImGui::PopClipRect(); });
  RunFlow(false, body);
}

Gui::PanelHeights Gui::Panel(std::string_view title, Rect& area, bool& open, const Body& body) {
  GuiContext& context = GuiContext::Current();
  // While a button is held the user may be resizing it, and the library's own size stands.
  const ImGuiCond when = ImGui::IsMouseDown(ImGuiMouseButton_Left) ? ImGuiCond_Appearing : ImGuiCond_Always;
  ImGui::SetNextWindowPos(ToIm(area.Min() * context.scale), when);
  // A folded panel keeps its width too, so that its title is not cut and it unfolds as wide as it was.
  ImGui::SetNextWindowSize(ToIm(area.Size() * context.scale), when);
  ImGui::SetNextWindowCollapsed(!open, ImGuiCond_Always);
  ImGui::PushFont(context.FontFor(GuiStyle().fontSize, title));
  const bool shown = ImGui::Begin(fmt::format("{}##panel", title).c_str(), nullptr,
                                  ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  const ScopeExit end([] {
    ImGui::End();
    ImGui::PopFont();
  });
  open = !ImGui::IsWindowCollapsed();
  const Vec2 corner = FromIm(ImGui::GetWindowPos());
  const Vec2 size = FromIm(ImGui::GetWindowSize());
  area = Rect::FromMinMax(corner / context.scale, (corner + size) / context.scale);
  if (!shown || !open) return {area.height, std::nullopt};
  GuiContext::PanelLines& kept = context.panelLines[ImGui::GetCurrentWindow()->ID];
  // Below the title bar, which the body scrolled down would otherwise draw over, and above the first line that the
  // panel cannot show whole with the padding below it, as the body last laid its lines out: the panel ends below a
  // whole line, as it does when it shows all of them.
  const float bar = ImGui::GetCurrentWindow()->TitleBarHeight();
  const float scroll = ImGui::GetScrollY();
  const float padding = ImGui::GetStyle().WindowPadding.y;
  const auto shows = [&](float lineEnd) { return lineEnd - scroll + padding <= size.y; };
  float foot = size.y;
  if (!kept.ends.empty() && !shows(kept.ends.back())) {
    float whole = -1, tight = -1;
    for (const float lineEnd : kept.ends) {
      if (shows(lineEnd)) whole = lineEnd - scroll;
      if (lineEnd - scroll <= size.y) tight = lineEnd - scroll;
    }
    // A panel too short for any line with its padding shows what fits without it.
    if (whole <= bar) whole = tight;
    if (whole > bar) foot = whole + 1;
  }
  // Likewise at the head: a line that the scroll left partly under the title bar is not shown, however the panel came
  // to be scrolled there, so that its first line shown is a whole one.
  float head = bar;
  if (scroll > 0) {
    float top = ImGui::GetCursorPosY();
    for (const float lineEnd : kept.ends) {
      if (top - scroll < bar && lineEnd - scroll > bar) head = lineEnd - scroll;
      top = lineEnd + ImGui::GetStyle().ItemSpacing.y;
    }
  }
  ImGui::PushClipRect(ToIm(corner + Vec2(0, head)), ToIm(corner + Vec2(size.x, std::max(head, foot))), false);
  const ScopeExit unclip([] { ImGui::PopClipRect(); });
  GuiContext::PanelLines laid;
  GuiContext::PanelLines* const outer = std::exchange(context.panel, &laid);
  const ScopeExit restore([&] { context.panel = outer; });
  RunFlow(false, body, &laid.ends);
  kept = std::move(laid);
  // The cursor stands a spacing below the last row, in the body's own place whatever the scroll.
  const ImGuiStyle& style = ImGui::GetStyle();
  const auto height = [&](float lineEnd) { return (lineEnd + style.WindowPadding.y) / context.scale; };
  return {height(ImGui::GetCursorPosY() - style.ItemSpacing.y),
          kept.first ? std::optional(height(*kept.first)) : std::nullopt};
}

void Gui::ShowLast() {
  // In the body's own place, as a panel reads its lines: whole, with the padding below it that a panel keeps.
  const ImGuiWindow& window = *ImGui::GetCurrentWindow();
  const float offset = window.Scroll.y - window.Pos.y, padding = ImGui::GetStyle().WindowPadding.y;
  const float top = ImGui::GetItemRectMin().y + offset, bottom = ImGui::GetItemRectMax().y + offset;
  float scroll = window.Scroll.y;
  if (bottom + padding - scroll > window.Size.y) scroll = bottom + padding - window.Size.y;
  if (top - scroll < window.TitleBarHeight()) scroll = top - window.TitleBarHeight();
  if (scroll != window.Scroll.y) ImGui::SetScrollY(scroll);
}

void Gui::MarkFirstLines() {
  GuiContext& context = GuiContext::Current();
  if (context.panel) context.panel->first = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
}

Vec2 Gui::Measure(std::string_view text, const GuiStyle& style, float width) {
  return GuiText(text, style, width * Scale()).Size() / Scale();
}

float Gui::Scale() { return GuiContext::Current().scale; }
void Gui::SetScale(float scale) { GuiContext::Current().scale = scale > 0.1f ? scale : 0.1f; }
Color Gui::Tint() { return GuiContext::Current().tint; }
void Gui::SetTint(Color tint) { GuiContext::Current().tint = tint; }

bool Gui::HasPointer() { return Global<GuiContext>().hasPointer; }
bool Gui::HoldsPointer() { return Global<GuiContext>().holdsPointer; }

bool Gui::Covers(Vec2 point) {
  return std::ranges::any_of(Global<GuiContext>().windowAreas,
                             [point](const Rect& area) { return area.Contains(point); });
}
bool Gui::HasKeyboard() { return Global<GuiContext>().hasKeyboard; }

std::optional<Rect> Gui::Find(std::string_view text) {
  for (const auto& [shownText, area] : Global<GuiContext>().shown) {
    if (text::Contains(shownText, text)) return Rect{area.x, Screen::Size().y - area.YMax(), area.width, area.height};
  }
  return std::nullopt;
}

void DescribeGui(reflect::Registry& types) {
  types.Class<Gui>("Gui")
      .StaticProperty("HasPointer", &Gui::HasPointer)
      .StaticProperty("HasKeyboard", &Gui::HasKeyboard)
      .StaticMethod("Find", &Gui::Find);
}

}  // namespace quorvel
