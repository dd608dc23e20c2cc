#pragma once

#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/widget_mesh.h"

namespace quorvel {

class DrawList;
class Material;
class Mesh;
class Texture;

/// Joins the meshes of a canvas into one, with a part for each draw call. Masks cut the triangles here, so they work
/// with any material and cost no draw call.
class CanvasBatcher {
 public:
  struct Item {
    const WidgetMesh* mesh;
    /// Differs between any two builds of any meshes.
    uint64_t meshVersion;
    Mat4 toCanvas;
    Color tint;
    std::optional<Rect> clip;
    Ref<Material> material;
    Ref<Texture> texture;

    bool operator==(const Item&) const = default;
  };

  /// The picture is the same as if the items were drawn one by one, in order.
  void Fill(DrawList& list, std::span<const Item> items, bool withTangents);

 private:
  struct Batch {
    const Item* first;
    /// Around each of its last few items, and then around all the earlier ones.
    std::array<Rect, 8> covered;
    size_t itemCount;
    std::vector<uint32_t> indices;
  };

  /// Puts the item into `_placed` and answers its bounds.
  Rect Place(const Item& item);
  Batch& BatchFor(const Item& item, const Rect& bounds);
  void Upload(DrawList& list);

  WidgetMesh _placed;
  /// Those beyond `_batchCount` only keep their storage.
  std::vector<Batch> _batches;
  size_t _batchCount = 0;
  std::vector<Vec3> _positions;
  std::vector<Color32> _colors;
  std::vector<Vec2> _uvs;
  std::vector<Vec4> _tangents;
  Ref<Mesh> _mesh;
};

}  // namespace quorvel
