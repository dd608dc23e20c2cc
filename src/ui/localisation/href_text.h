#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/widgets/events/event_data.h"
#include "engine/widgets/events/widget_event.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/graphics/widget_mesh.h"
#include "engine/widgets/text/label.h"

namespace quorvel {

/// Draws the underlines of the `HrefText` above it.
class HrefOverlay : public Graphic {
 public:
  HrefOverlay() { takesPointers = false; }
  void Clear() { _vertexs.clear(); }
  /// In the label's space.
  void AddQuad(const std::array<WidgetVertex, 4>& quad) { _vertexs.insert(_vertexs.end(), quad.begin(), quad.end()); }

 private:
  void OnPopulateMesh(WidgetMesh& mesh) override;

  std::vector<WidgetVertex> _vertexs;
};

/// A label that colours and underlines each "<a name>text</a>", and reports clicks on it.
class HrefText : public Label, public HandlesPointerClick {
 public:
  /// Raised with the link's name.
  using HrefClickEvent = TextEvent;

  /// `Text` answers what is shown, with colour tags in place of the links.
  void SetText(std::string_view origin) override;
  const std::string& OriginText() const { return _origin_text; }
  float UnderlineSize() const { return underline_size; }
  void SetUnderlineSize(float size);
  /// The link text takes it when the text is next set.
  Color HrefColor() const { return href_color; }
  void SetHrefColor(Color color);
  std::string GetHrefColorString() const;

  void SetVerticesDirty() override;
  void OnPointerClick(PointerData& data) override;

  Ref<HrefClickEvent> onHrefClick = MakeRef<HrefClickEvent>("onHrefClick");

 protected:
  void OnEnable() override;
  void OnDestroy() override;
  void OnPopulateMesh(WidgetMesh& mesh) override;

 private:
  struct HrefInfo {
    /// Vertices of the label's mesh.
    int start_index = 0, end_index = 0;
    std::string name;
    /// One for each line.
    std::vector<Rect> boxes;
  };

  void Underline(const Rect& box);

  float underline_size = 1;
  Color href_color = kBlue;
  std::string _origin_text;
  std::vector<HrefInfo> _href_infos;
  Handle<HrefOverlay> _overlay;
};

void DescribeHrefText(reflect::Registry& types);

}  // namespace quorvel
