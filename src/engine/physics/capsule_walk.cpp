#include "engine/physics/capsule_walk.h"

namespace quorvel {
namespace {

constexpr int kMaxSlides = 5;
constexpr float kNoMotion = 1e-6f;
/// Pieces reached within this distance of each other are touched together.
constexpr float kTogether = 1e-3f;
/// Whatever the slope limit, a wall is never a floor.
constexpr float kLeastLevelness = 0.02f;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

struct Touch : SurfacePoint {
  float levelness = -1;
};

/// One attempt at a move. It is a value, so a step can be tried on a copy and thrown away.
class Walk {
 public:
  Walk(const Capsule& capsule, const WalkRules& rules, std::span<const ConvexPiece> pieces)
      : _start{capsule.a, capsule.b, capsule.radius + rules.skin},
        _skin(rules.skin),
        _stepHeight(rules.stepHeight),
        _floorLevelness(std::max(std::cos(Clamp(rules.slopeLimit, 0, 90) * kDegToRad) - 1e-4f, kLeastLevelness)),
        _pieces(pieces) {}

  WalkResult Result() const { return {_travel, _blocked}; }

  void LeaveOverlaps() {
    for (int pass = 0; pass < kMaxSlides; ++pass) {
      SurfacePoint deepest{-_skin - kTogether, {}, {}};
      for (const ConvexPiece& piece : _pieces) {
        if (const SurfacePoint gap = NearestPoint(piece, Current()); gap.distance < deepest.distance) deepest = gap;
      }
      if (deepest.normal == kZero) return;
      _travel -= deepest.normal * deepest.distance;
    }
  }

  void Rise(float height) {
    if (Travel(kUp * height)) _blocked |= kBlockedAbove;
  }

  void Stride(Vec3 motion) {
    Walk stepped = *this;
    if (!Slide(motion) || _stepHeight <= 0 || !stepped.StepUp(motion)) return;
    if (Dot(stepped._travel - _travel, Normalized(motion)) > Length(motion) * 0.01f) *this = stepped;
  }

  void Fall(float depth) {
    const float from = _travel.y;
    Vec3 motion = -kUp * depth;
    for (int i = 0; i < kMaxSlides; ++i) {
      const std::optional<Touch> touch = Travel(motion);
      if (!touch) break;
      if (CanStandOn(*touch, FootHeight())) {
        _blocked |= kBlockedBelow;
        return;
      }
      _blocked |= kBlockedAtSides;
      motion = Deflect(Rest(motion, *touch), touch->normal);
      if (motion.y >= 0) break;
    }
    // Wedged between steep faces, it stands as well.
    if (depth > kNoMotion && from - _travel.y < depth * 0.01f) _blocked |= kBlockedBelow;
  }

 private:
  Capsule Current() const { return _start.Moved(_travel); }
  float FootHeight() const { return std::min(_start.a.y, _start.b.y) - _start.radius + _travel.y; }
  static Vec3 Rest(Vec3 motion, const Touch& touch) { return motion * (1 - touch.distance / Length(motion)); }
  static Vec3 Deflect(Vec3 motion, Vec3 normal) { return motion - normal * Dot(motion, normal); }

  /// The round foot meets the edge of a step at a steep angle; that counts while the step is low enough.
  bool CanStandOn(const Touch& touch, float footHeight) const {
    if (touch.normal.y >= _floorLevelness) return true;
    return touch.normal.y > 0 && touch.levelness >= _floorLevelness &&
           touch.point.y - footHeight <= _stepHeight + kTogether;
  }

  /// Goes straight until something is touched.
  std::optional<Touch> Travel(Vec3 motion) {
    const float length = Length(motion);
    if (length <= kNoMotion) return std::nullopt;
    const Vec3 direction = motion / length;
    const Capsule capsule = Current();
    std::optional<Touch> first;
    for (const ConvexPiece& piece : _pieces) {
      const float reach = first ? std::min(first->distance + kTogether, length) : length;
      const std::optional<SurfacePoint> hit = SweepCapsule(piece, capsule, direction, reach);
      if (!hit) continue;
      float levelness = LevelnessAt(piece, hit->normal);
      if (first && first->distance - hit->distance < kTogether) levelness = std::max(levelness, first->levelness);
      if (!first || hit->distance < first->distance) first = Touch{*hit};
      first->levelness = levelness;
    }
    _travel += first ? direction * first->distance : motion;
    return first;
  }

  /// Answers whether anything was in the way.
  bool Slide(Vec3 wanted) {
    Vec3 motion = wanted;
    for (int i = 0; i < kMaxSlides; ++i) {
      const std::optional<Touch> touch = Travel(motion);
      if (!touch) return i > 0;
      const bool floor = touch->normal.y >= _floorLevelness;
      _blocked |= floor ? kBlockedBelow : kBlockedAtSides;
      // A steep face is taken as upright, so pushing against it gains no height.
      const Vec3 rest = Rest(motion, *touch);
      motion = floor ? Deflect(rest, touch->normal) : Deflect(Flat(rest), Normalized(Flat(touch->normal)));
      if (Dot(motion, wanted) <= 0) break;
    }
    return true;
  }

  /// Lifts the capsule, slides and sets it down again; answers whether it may stay there.
  bool StepUp(Vec3 motion) {
    const float footHeight = FootHeight();
    Travel(kUp * _stepHeight);
    Slide(motion);
    const std::optional<Touch> landing = Travel(kUp * (footHeight - FootHeight()));
    if (!landing) return true;
    _blocked |= kBlockedBelow;
    // The lifted foot can hook over an edge that is higher than a step.
    const bool onEdge = landing->normal.y < landing->levelness - kTogether;
    if (onEdge && landing->point.y - footHeight > _stepHeight + kTogether) return false;
    return CanStandOn(*landing, footHeight);
  }

  Capsule _start;
  float _skin;
  float _stepHeight;
  float _floorLevelness;
  std::span<const ConvexPiece> _pieces;
  Vec3 _travel;
  int _blocked = kBlockedNowhere;
};

}  // namespace

WalkResult WalkCapsule(const Capsule& capsule, Vec3 motion, const WalkRules& rules,
                       std::span<const ConvexPiece> pieces) {
  Walk walk(capsule, rules, pieces);
  walk.LeaveOverlaps();
  if (motion.y > 0) walk.Rise(motion.y);
  walk.Stride(Flat(motion));
  if (motion.y < 0) walk.Fall(-motion.y);
  return walk.Result();
}

}  // namespace quorvel
