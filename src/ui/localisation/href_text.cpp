/*
 * Turns link markup into coloured label text, underlines it and finds the link under a click.
 * `SetText` replaces each link by colour tags and notes which mesh vertices its text will take.
 * When the label's mesh is built, those ranges become one or more boxes per link; the boxes give
 * the overlay its underlines and later answer `OnPointerClick`. So a link can be clicked only
 * after a mesh has been built for the current text.
 */
#include "ui/localisation/href_text.h"

#include "engine/base/text/regex.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/text/label.h"

namespace quorvel {
namespace {

/// A vertex left of the box so far starts a new line.
std::vector<Rect> LineBoxes(std::span<const WidgetVertex> vertices) {
  std::vector<Rect> boxes;
  for (const WidgetVertex& vertex : vertices) {
    const Vec2 point(vertex.position);
    // A link that starts at x = 50, runs to 90 and goes on at x = 0 gets a second box there, since
    // 0 is left of 50. A new box is a single point, which the next line grows.
    if (boxes.empty() || point.x < boxes.back().x) boxes.push_back(Rect::FromMinMax(point, point));
    boxes.back() = Rect::FromMinMax(glm::min(boxes.back().Min(), point), glm::max(boxes.back().Max(), point));
  }
  return boxes;
}

}  // namespace

// `AddQuad` adds four vertices at a time, so each step finds a whole quad. The quads are in the
// label's space, and taking off the overlay's own position brings them into its space.
void HrefOverlay::OnPopulateMesh(WidgetMesh& mesh) {
  for (size_t first = 0; first < _vertexs.size(); first += 4)
    mesh.AddQuad(std::span(_vertexs).subspan(first).first<4>());
  for (WidgetVertex& vertex : mesh.vertices) vertex.position -= GetTransform()->LocalPosition();
}

void HrefText::SetText(std::string_view origin) {
  if (!origin.empty() && origin == _origin_text) return;
  // Shared by all labels.
  static const Regex _href_regex(R"((?s)<a\s+([^>\n]+)>(.*?)(</a>))");
  _origin_text = origin;
  _href_infos.clear();
  std::string output;
  size_t copied = 0;
  for (const RegexMatch& match : _href_regex.FindAll(_origin_text)) {
    output.append(_origin_text, copied, match.position - copied).append("<color=#" + GetHrefColorString() + ">");
    const int start = text::Utf16Length(output);
    // Counts four vertices for each UTF-16 unit of the output, tags included. In "Go <a
    // shop>here</a>" the opening tag ends at unit 18, so "here" gets 72 to 87.
    _href_infos.push_back({4 * start, 4 * (start + text::Utf16Length(match.groups[2])) - 1, match.groups[1]});
    output.append(match.groups[2]).append("</color>");
    copied = match.position + match.length;
  }
  Label::SetText(output.append(_origin_text, copied));
  // Needed even if the shown text is unchanged, as when only a link's name differs: the new
  // entries have no boxes until the mesh is built again.
  SetVerticesDirty();
}

void HrefText::SetUnderlineSize(float size) {
  if (Assign(underline_size, size)) SetVerticesDirty();
}

// The underlines take the new colour at the next mesh build; the tags keep the one that `SetText`
// wrote.
void HrefText::SetHrefColor(Color color) {
  if (Assign(href_color, color)) SetVerticesDirty();
}

std::string HrefText::GetHrefColorString() const {
  const Color32 bytes = Color32::From(href_color);
  return fmt::format("{:02X}{:02X}{:02X}", bytes.r, bytes.g, bytes.b);
}

void HrefText::SetVerticesDirty() {
  Label::SetVerticesDirty();
  if (_overlay) _overlay->SetVerticesDirty();
}

void HrefText::OnPointerClick(PointerData& data) {
  const auto point = GetRectTransform()->ScreenToLocal(data.position, data.pressCamera);
  if (!point) return;
  for (const HrefInfo& link : _href_infos) {
    // The name is passed as a copy, so it outlives a `SetText` by a listener, which clears
    // `_href_infos`.
    if (std::ranges::any_of(link.boxes, [&](const Rect& box) { return box.Contains(*point); }))
      return onHrefClick->Raise(std::string(link.name));
  }
}

void HrefText::OnEnable() {
  Label::OnEnable();
  // Takes an overlay that is already below the label, as in a copied object, before making a new
  // one.
  if (!_overlay) _overlay = GetSceneObject()->GetComponentInChildren<HrefOverlay>(true);
  if (!_overlay) _overlay = widgets::Add<HrefOverlay>(*this, widgets::Slot::Filling("overlay_href"));
}

void HrefText::OnDestroy() {
  if (_overlay) Destroy(_overlay->GetSceneObject());
}

void HrefText::OnPopulateMesh(WidgetMesh& mesh) {
  Label::OnPopulateMesh(mesh);
  if (_overlay) {
    _overlay->Clear();
    _overlay->SetVerticesDirty();
  }
  for (HrefInfo& link : _href_infos) {
    // The end is cut to the mesh, which may be shorter than the text. For 72 to 87, a mesh of 80
    // vertices leaves 8, and one of 40 gives -32 and so no boxes.
    const int count = std::min(link.end_index, mesh.VertexCount()) - link.start_index;
    link.boxes = count > 0 ? LineBoxes(std::span(mesh.vertices).subspan(link.start_index, count)) : std::vector<Rect>();
    for (const Rect& box : link.boxes) Underline(box);
  }
}

void HrefText::Underline(const Rect& box) {
  if (!_overlay) return;
  // Centred on the box's lower edge: size 2 at y = -20 reaches from -21 to -19.
  const float low = box.y - underline_size / 2, high = box.y + underline_size / 2;
  const auto corner = [&](float x, float y) { return WidgetVertex{{x, y, 0}, Color32::From(href_color)}; };
  _overlay->AddQuad({corner(box.x, low), corner(box.XMax(), low), corner(box.XMax(), high), corner(box.x, high)});
}

void DescribeHrefText(reflect::Registry& types) {
  types.Class<HrefOverlay, Graphic>("Framework.UI.HrefOverlay");
  // `OriginText` and `text` share a setter but read differently: the first gives back the markup
  // and is the stored one, the second gives the text with colour tags.
  types.Class<HrefText, Label>("Framework.UI.HrefText")
      .Property("UnderlineSize", &HrefText::UnderlineSize, &HrefText::SetUnderlineSize, reflect::kStored)
      .Property("HrefColor", &HrefText::HrefColor, &HrefText::SetHrefColor, reflect::kStored)
      .Property("OriginText", &HrefText::OriginText, &HrefText::SetText, reflect::kStored)
      .Property("text", &HrefText::Text, &HrefText::SetText)
      .Field("onHrefClick", &HrefText::onHrefClick)
      .Method("OnPointerClick", &HrefText::OnPointerClick);
}

}  // namespace quorvel
