/*
 * Drives three kinds of effect line for scripts: a curved aiming arc, a robot's line that chases
 * its target, and a fixed outline. The arc and the robot line each keep their state in one
 * `Global` object, so a second `Init` takes over from the first. `Init` comes first; the drawing
 * calls return quietly while the renderer is missing. The outline keeps no such state and hands
 * its data to a callback that runs once the effect has loaded.
 */
#include "actions/effects/line_helpers.h"

#include "actions/effects/line_renderer_controller.h"
#include "actions/gfx.h"
#include "camera/camera_manager.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

struct LineStyle {
  void Apply(LineRenderer& line) const {
    line.inWorldSpace = useWorldSpace;
    line.startWidth = startWidth;
    line.endWidth = endWidth;
  }

  bool useWorldSpace = false;
  float startWidth = 0, endWidth = 0;
};

struct AimingArc {
  Handle<LineRenderer> render;
  Vec3 start = kZero, middle = kZero, end = kZero;
  int countNum = 0;
  /// The step of the curve's parameter between points.
  float countRatio = 0;
  /// Kept while the number of points stays.
  std::vector<Vec3> pointList;
};

struct RobotLine {
  // Moves the drawn end toward the set end at a speed fixed at the start of the chase. With a gap
  // of 10, `tweenParam2` 2 and `tweenParam1` 3, `step` is 5, and a frame of 0.1 covers a share of
  // 0.05. A drawn end near zero counts as not yet placed and jumps to the target.
  void Chase(float deltaTime) {
    const float gap = Distance(lastEndPos, endPos);
    if (!Approximately(lastEndPos, kZero) && gap > 0) {
      // The tiny fallback keeps `step` apart from 0, which marks the pause between chases, and
      // leaves the speed to any larger `tweenParam1`.
      if (step == 0) step = tweenParam2 > 0 ? gap / tweenParam2 : 0.00001f;
      const float share = std::max(tweenParam1, step) * deltaTime / gap;
      if (share < 1) {
        lastEndPos = Slerp(lastEndPos, endPos, share);
        return;
      }
    }
    lastEndPos = endPos;
    step = 0;
  }

  Weak<GFX> gfx;
  Handle<LineRenderer> render;
  LineStyle style;
  /// The end that the scripts set, and the end that is drawn.
  Vec3 endPos = kZero, lastEndPos = kZero;
  /// The lowest chase speed in units a second, and the seconds in which a chase would close its starting gap.
  float tweenParam1 = 0, tweenParam2 = 0;
  /// The chase speed, fixed when a chase starts; 0 between chases.
  float step = 0;
};

/// An effect from the pool is loaded already, and no further reset would come.
void WhenLoaded(GFX& gfx, Callback<void()> work) {
  if (gfx.IsLoaded()) return work();
  // Takes the place of any work still waiting; `GFX::ResetParticle` runs it once and clears it.
  gfx.onResetParticle = std::move(work);
}

}  // namespace

void LineRendererDrawArc::Init(Handle<LineRenderer> render, Vec3 start, Vec3 end, float height, int countNum) {
  if (countNum < 0 || countNum > UINT16_MAX) Fail<RangeFailure>("an arc cannot have {} points", countNum);
  AimingArc& arc = Global<AimingArc>();
  arc.render = render;
  arc.start = start;
  // This is a control point, not a point on the curve: with a height of 4 the arc rises 2 above
  // the middle of the chord.
  arc.middle = (start + end) / 2.0f + kUp * height;
  arc.end = end;
  // The same count keeps the list and its step; the new ends are picked up at the next draw.
  if (countNum == arc.countNum) return;
  arc.countNum = countNum;
  arc.countRatio = 1 / static_cast<float>(countNum);
  arc.pointList.assign(countNum, kZero);
}

void LineRendererDrawArc::InitLineRenderer(bool useWorldSpace, float startWidth, float endWidth) {
  if (const auto render = Global<AimingArc>().render) LineStyle{useWorldSpace, startWidth, endWidth}.Apply(*render);
}

void LineRendererDrawArc::DrawArcWithPoints(const std::vector<Vec3>& points) {
  if (const auto render = Global<AimingArc>().render) render->FillPoints(points);
}

void LineRendererDrawArc::DrawHeavyWeaponLine() {
  AimingArc& arc = Global<AimingArc>();
  if (!arc.render) return;
  float t = 0;
  for (Vec3& point : arc.pointList) {
    // Blends the two legs into a quadratic curve; 4 points take t = 0, 0.25, 0.5 and 0.75.
    point = Lerp(Lerp(arc.start, arc.middle, t), Lerp(arc.middle, arc.end, t), t);
    t += arc.countRatio;
  }
  arc.render->points = arc.pointList;
}

Ref<GFX> LineRendererDrawCam::Init(std::string_view path, bool useWorldSpace, float startWidth, float endWidth,
                                   float tweenParam1, float tweenParam2) {
  const Ref<GFX> gfx = GFXManager::CreateGFX(path);
  RobotLine& line = Global<RobotLine>();
  line.gfx = gfx;
  // Stops `Update` from drawing until `OnResetPartical` finds the new line. The end positions are
  // kept, so the chase goes on from the last drawn end.
  line.render = nullptr;
  line.style = {useWorldSpace, startWidth, endWidth};
  line.tweenParam1 = tweenParam1;
  line.tweenParam2 = tweenParam2;
  if (gfx) WhenLoaded(*gfx, &OnResetPartical);
  return gfx;
}

void LineRendererDrawCam::OnResetPartical() {
  RobotLine& line = Global<RobotLine>();
  if (!line.gfx || !line.gfx->GetLineRendererController()) return;
  line.render = line.gfx->GetLineRendererController()->Render();
  line.render->SetPointCount(2);
  line.style.Apply(*line.render);
  // Points in local space would otherwise be shifted by the node's position.
  line.gfx->GetNode()->SetPosition(kZero);
}

void LineRendererDrawCam::SetEndPoint(Vec3 position) { Global<RobotLine>().endPos = position; }

void LineRendererDrawCam::Update(float deltaTime) {
  RobotLine& line = Global<RobotLine>();
  if (!line.render || !CameraManager::Instance().LineRoot()) return;
  const Vec3 start = CameraManager::Instance().LineRootPosition();
  line.Chase(deltaTime);
  // Uses the drawn end, so the robot turns along with the line instead of ahead of it.
  const Vec3 direction = Normalized(line.lastEndPos - start);
  CameraManager::Instance().SetRobotDirection(direction.x, direction.y, direction.z);
  line.render->points = {start, line.lastEndPos};
}

void LineRendererDrawCam::Clear() {
  Global<RobotLine>().gfx = nullptr;
  Global<RobotLine>().render = nullptr;
}

Ref<GFX> LineRendererDrawOutLine::Init(std::string_view path, float startWidth, float endWidth,
                                       const std::vector<int32_t>& points) {
  const Ref<GFX> gfx = GFXManager::CreateGFX(path);
  if (!gfx) return nullptr;
  std::vector<Vec3> corners;
  // An odd last number is dropped: {1, 2, 3, 4, 5} gives (1, 0, 2) and (3, 0, 4).
  for (size_t i = 0; i + 1 < points.size(); i += 2) corners.emplace_back(points[i], 0, points[i + 1]);
  // The effect may store this callback, so it holds the effect weakly; a strong reference would
  // make the effect keep itself alive.
  WhenLoaded(*gfx, [=, effect = Weak<GFX>(gfx)] {
    const Ref<LineRendererController> line = effect->GetLineRendererController();
    LineStyle{false, startWidth, endWidth}.Apply(*line->Render());
    line->SetPositions(corners);
  });
  return gfx;
}

void DescribeLineHelpers(reflect::Registry& types) {
  using Arc = LineRendererDrawArc;
  types.Class<Arc>("LineRendererDrawArc")
      .StaticProperty("Instance", [] { return &Arc::Instance(); })
      .StaticMethod("Init", &Arc::Init)
      .StaticMethod("InitLineRenderer", &Arc::InitLineRenderer)
      .StaticMethod("DrawArcWithPoints", &Arc::DrawArcWithPoints)
      .StaticMethod("DrawHeavyWeaponLine", &Arc::DrawHeavyWeaponLine);
  using Cam = LineRendererDrawCam;
  types.Class<Cam>("LineRendererDrawCam")
      .StaticProperty("Instance", [] { return &Cam::Instance(); })
      .StaticMethod("Init", &Cam::Init)
      .StaticMethod("OnResetPartical", &Cam::OnResetPartical)
      .StaticMethod("SetEndPoint", &Cam::SetEndPoint)
      .StaticMethod("Update", &Cam::Update)
      .StaticMethod("Clear", &Cam::Clear);
  using OutLine = LineRendererDrawOutLine;
  types.Class<OutLine>("LineRendererDrawOutLine")
      .StaticProperty("Instance", [] { return &OutLine::Instance(); })
      .StaticMethod("Init", &OutLine::Init);
}

}  // namespace quorvel
