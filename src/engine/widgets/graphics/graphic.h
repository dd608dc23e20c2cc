#pragma once

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/widgets/canvas/widget.h"
#include "engine/widgets/graphics/widget_mesh.h"

namespace quorvel {

class Material;
class Texture;

/// A component that narrows the hit area of the graphics at and below its object.
class HitFilter {
 public:
  virtual bool AcceptsHit(Vec2 screenPoint, const Handle<Camera>& camera) = 0;

 protected:
  ~HitFilter() = default;
};

/// Something that a canvas draws and pointers can hit; as it stands, a plain rectangle. An object has at most one.
class Graphic : public Widget {
 public:
  /// Goes into the mesh.
  Color GetColor() const { return _color; }
  void SetColor(Color color);

  /// Multiplies the finished mesh, so changing it rebuilds nothing. It is not stored.
  Color Tint() const { return _tint; }
  void SetTint(Color tint);
  /// Moves the chosen channels of the tint to `target`, ending an earlier fade; at once while not live.
  void FadeTint(Color target, float seconds, bool ignoreTimeScale = true, bool alpha = true, bool rgb = true);
  void FadeAlpha(float alpha, float seconds, bool ignoreTimeScale = true);

  /// None draws with `DefaultMaterial`.
  Ref<Material> GetMaterial() const { return _material; }
  void SetMaterial(Ref<Material> material);
  static Ref<Material> DefaultMaterial();
  virtual Ref<Material> MaterialForDrawing() const;
  /// None leaves the material's own texture, which is white by default.
  virtual Ref<Texture> MainTexture() const;

  virtual void SetVerticesDirty();
  virtual void SetMaterialDirty();
  virtual void SetLayoutDirty();
  void SetAllDirty();
  /// Gives the rectangle the size of the picture, if there is one.
  virtual void SetNativeSize() {}

  /// Builds the mesh first if it is out of date.
  const WidgetMesh& CurrentMesh();
  /// Its place in the drawing order of its canvas; -1 before it is first drawn.
  int Depth() const { return _depth; }
  /// Whether it lay wholly outside its masks when last drawn.
  bool IsCulled() const { return _culled; }

  /// Whether the point lies in the rectangle and passes the `HitFilter`s at and above this object.
  virtual bool IsHitBy(Vec2 screenPoint, const Handle<Camera>& camera);

  bool takesPointers = true;
  /// Whether the masks above it clip it.
  bool maskable = true;
  /// A further clip, in the space of its canvas.
  std::optional<Rect> ownClip;

  Event<> verticesDirtied;
  Event<> materialDirtied;
  Event<> layoutDirtied;
  Event<bool> culledChanged;

  void OnRectChanged() override { SetVerticesDirty(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

  /// Fills the empty `mesh`. On a canvas, a parent's mesh is built before those of its children.
  virtual void OnPopulateMesh(WidgetMesh& mesh);
  /// Asked in every frame: whether something that sends no notice has spoilt the mesh.
  virtual bool IsMeshStale(float /*pixelsPerUnit*/) const { return false; }
  /// Whether its origin is moved to the nearest pixel on a screen canvas.
  virtual bool SnapsToPixels() const { return false; }
  /// The scale factor of the canvas that the mesh is built for.
  float PixelsPerUnit() const { return _pixelsPerUnit; }
  /// Collapses the anchors to the lower one and sets the size.
  void TakeSize(Vec2 size);

 private:
  friend class CanvasContent;

  /// Answers whether the mesh had to be built.
  bool RefreshMesh(float pixelsPerUnit);
  void SetCulled(bool culled);
  Routine Fade(Color target, float seconds, bool ignoreTimeScale);

  Color _color = kWhite;
  Color _tint = kWhite;
  Color _fadeTarget = kWhite;
  Routine _fade;
  Ref<Material> _material;
  WidgetMesh _mesh;
  uint64_t _meshVersion = 0;
  float _pixelsPerUnit = 1;
  int _depth = -1;
  bool _meshDirty = true;
  bool _culled = false;
};

/// Changes the mesh of the graphic on its object after it is built; several run in component order.
class MeshEffect : public Widget {
 public:
  virtual void ModifyMesh(WidgetMesh& mesh) = 0;

 protected:
  void OnEnable() override { RebuildGraphic(); }
  void OnDisable() override { RebuildGraphic(); }
  void RebuildGraphic();
};

/// Draws the graphic again behind itself in one colour: once as a shadow, or towards all four corners as an outline.
class ShadowEffect : public MeshEffect {
 public:
  Color GetColor() const { return _color; }
  void SetColor(Color color);
  Vec2 Offset() const { return _offset; }
  void SetOffset(Vec2 offset);
  bool IsOutline() const { return _outline; }
  void SetOutline(bool outline);

  void ModifyMesh(WidgetMesh& mesh) override;

 private:
  Color _color{0, 0, 0, 0.5f};
  Vec2 _offset{1, -1};
  bool _outline = false;
};

void DescribeGraphic(reflect::Registry& types);

}  // namespace quorvel
