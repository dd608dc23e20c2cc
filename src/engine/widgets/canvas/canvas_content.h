#pragma once

#include "engine/widgets/canvas/canvas_batcher.h"

namespace quorvel {

class DrawList;

/// What one canvas shows in a frame: its graphics with their places, colours and clips, and the batches made of them.
/// The tree is walked in every frame, and the batches are remade only when the walk finds something different.
class CanvasContent {
 public:
  explicit CanvasContent(Canvas& canvas) : _canvas(canvas) {}
  ~CanvasContent() { Clear(); }

  /// Lists the graphics; nothing for a canvas that an outer one draws.
  void Collect();
  /// Answers how many meshes were out of date.
  int RebuildMeshes();
  /// Hands the batches to the renderer, and answers whether they had to be remade.
  bool Submit();
  void Clear();

  /// Appends the graphics under a screen point, topmost first.
  void Raycast(Vec2 point, const Handle<Camera>& camera, std::vector<Handle<Graphic>>& hits) const;

 private:
  /// What a node passes down to its children.
  struct Inherited {
    Mat4 toCanvas{1};
    std::optional<Rect> clip;
    float alpha = 1;
    bool takesPointers = true;

    void Enter(const RectTransform& rect);
  };
  struct Entry {
    Handle<Graphic> graphic;
    Inherited state;
    /// Of its rectangle, in canvas space.
    Rect bounds;
    bool hidden = false;
    bool culled = false;
  };

  static std::optional<Inherited> InheritedAbove(const Handle<Transform>& node);
  void Visit(const Transform& node, Inherited state);
  void Add(Graphic& graphic, const RectTransform& rect, const Inherited& state);
  std::optional<CanvasBatcher::Item> ItemOf(const Entry& entry, const Rect& pixelGrid) const;

  Canvas& _canvas;
  std::vector<Entry> _entries;
  std::vector<CanvasBatcher::Item> _items;
  std::vector<CanvasBatcher::Item> _batched;
  CanvasBatcher _batcher;
  Ref<DrawList> _drawList;
  float _pixelsPerUnit = 1;
  bool _batchedExtraChannels = false;
};

}  // namespace quorvel
