#pragma once

#include <optional>
#include <vector>

#include "engine/base/math/curve.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class RectTransform;
class SceneObject;
class Transform;

/// Geometry of rectangles between which nothing is rotated or scaled. An axis is 0 for x and 1 for y; another throws.
struct RectTransformUtils {
  static float GetWidth(const RectTransform& rect) { return GetWidthOrHeight(rect, 0); }
  static float GetHeight(const RectTransform& rect) { return GetWidthOrHeight(rect, 1); }
  /// The real size on `axis` of a rectangle whose anchors may stretch it over a share of its parents.
  static float GetWidthOrHeight(const RectTransform& rect, int axis);
  /// The size delta on `axis`.
  static float _GetWidthOrHeight(const RectTransform& rect, int axis);
  /// The size on `axis` inside a parent of `parentSize`.
  static float GetAnchoredSize(const RectTransform& rect, float parentSize, int axis);
  /// `rect`, its parents up to `parent` (up to the root when `parent` is none of them), and then `parent`; `sizes`
  /// gets the size of each. Throws when either is none.
  static std::vector<Handle<RectTransform>> GetSizeList(const Handle<RectTransform>& rect,
                                                        const Handle<RectTransform>& parent, std::vector<Vec2>& sizes);
  /// How far the centre lies from the pivot on `axis`, for a rectangle of `size`.
  static float CalcPivotLocalAxisPosFactor(const RectTransform& rect, float size, int axis);
  /// The offset of the centre of `rect` from that of `root`, in the units of `root`.
  static Vec2 DistanceFromParent(const RectTransform& rect, const RectTransform& root);
};

/// Scrolls content until a target inside it lies wholly in the viewport.
class AttachTo : public Component {
 public:
  /// After `delay`, measures once and approaches by `speed_factor` of the rest in each frame.
  void StartAttach();
  void StopAttach();
  void AttachImmediately();
  /// How far the content must move back. A target that is too large is aligned by its top and its left edge.
  Vec2 GetDistance() const;

  Handle<RectTransform> viewport, target, content;
  /// In seconds of game time.
  float delay = 0;
  float speed_factor = 0.2f;
  /// A rest below this is moved at once.
  float threshold = 1;

 private:
  void OnFrame() override;
  void MoveBack(Vec2 step) const;

  /// None while idle.
  std::optional<float> timer;
  Vec2 distance;
  bool need_calc_distance = false;
};

/// Offsets, turns or scales list items by how near they are to a marker.
class EffectContent : public Component {
 public:
  enum class EffectType {
    None,
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    ScaleALL
  };
  enum class MidType { PositionX, PositionY };
  struct EffectItem {
    /// By closeness: 1 at the marker, 0 at `smooth` and beyond.
    Curve curve = Curve::Eased(0, 0, 1, 1);
    EffectType type = EffectType::None;
    float multiple = 1;
  };

  /// The first item's pose becomes the rest pose of all.
  void SetItemList(const std::optional<std::vector<Handle<SceneObject>>>& objects);
  void ResetItemList();
  void UpdateItemList();

  std::vector<EffectItem> effects;
  std::vector<Handle<Transform>> items;
  Handle<Transform> mid;
  MidType midType = MidType::PositionX;
  float smooth = 100;

 private:
  void Apply(EffectType type, float amount, Transform& item) const;

  bool _cached = false;
  Vec3 _posCache, _angleCache, _scaleCache;
};

void DescribeScrollHelpers(reflect::Registry& types);

}  // namespace quorvel
