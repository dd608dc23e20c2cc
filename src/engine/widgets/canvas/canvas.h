#pragma once

#include <memory>

#include "engine/reflect/forward.h"
#include "engine/widgets/canvas/widget.h"

namespace quorvel {

class CanvasContent;

enum class CanvasMode {
  /// Covers the screen, over every camera; world units are pixels.
  Overlay,
  /// Fills its camera's view at the plane distance; without a camera it is an overlay.
  Camera,
  /// Stands in the scene like any other object.
  World
};

/// Draws the graphics at and below its object, in hierarchy order. A canvas inside another takes that one's mode and
/// camera, and hides its part of the tree while it is disabled.
class Canvas : public Widget {
 public:
  explicit Canvas(CanvasMode mode = CanvasMode::Overlay);
  ~Canvas() override;

  /// The nearest enabled canvas at or above `transform`, or none.
  static Handle<Canvas> Around(const Handle<Transform>& transform);
  /// The outermost canvas around this one, or itself.
  Handle<Canvas> RootCanvas();

  CanvasMode Mode() const { return _mode; }
  void SetMode(CanvasMode mode);
  Handle<Camera> GetCamera() const { return _camera; }
  void SetCamera(Handle<Camera> camera);
  float PlaneDistance() const { return _planeDistance; }
  void SetPlaneDistance(float distance);
  /// Screen pixels to a canvas unit; a `CanvasScaler` sets it. In the world it is the sharpness of text.
  float ScaleFactor() const { return _scaleFactor; }
  void SetScaleFactor(float factor);

  /// The camera that screen points are converted with: none for an overlay, the main one in the world without another.
  Handle<Camera> PointerCamera();
  /// Sizes and places a root canvas on its screen. It runs in every frame.
  void Fit();

  /// Higher ones draw later and take pointers first.
  int sortingOrder = 0;
  /// Gives a canvas inside another its own place in that order, and frees it from the masks around it.
  bool sortsItself = false;
  bool takesPointers = true;
  /// Whether the vertices' tangents reach the shader.
  bool hasExtraChannels = false;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CanvasContent;
  friend class WidgetSystem;

  bool IsOverlay() const { return _mode == CanvasMode::Overlay || (_mode == CanvasMode::Camera && !_camera); }
  void PlaceBeforeCamera(RectTransform& rect) const;

  CanvasMode _mode;
  Handle<Camera> _camera;
  float _planeDistance = 100;
  float _scaleFactor = 1;
  std::unique_ptr<CanvasContent> _content;
};

/// Scales the canvas on its object so that one design serves every screen.
class CanvasScaler : public Widget {
 public:
  enum class Rule {
    /// Between the factors that match the reference width and height, by `matchHeight`.
    Match,
    /// The canvas is never smaller than the reference size.
    Expand,
    /// The canvas is never larger than the reference size.
    Shrink
  };

  float FactorFor(Vec2 screenSize) const;

  Vec2 referenceSize{1280, 720};
  Rule rule = Rule::Match;
  /// 0 matches the width, 1 the height.
  float matchHeight = 0;
};

void DescribeCanvasKinds(reflect::Registry& types);

void DescribeCanvas(reflect::Registry& types);

}  // namespace quorvel
