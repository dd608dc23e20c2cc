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
  int count = 0;
};

struct RobotLine {
  void Chase(float deltaTime) {
    const float gap = Distance(drawnEnd, target);
    if (!Approximately(drawnEnd, kZero) && gap > 0) {
      if (speed == 0) speed = chaseTime > 0 ? gap / chaseTime : 0.00001f;
      const float share = std::max(minSpeed, speed) * deltaTime / gap;
      if (share < 1) {
        drawnEnd = Slerp(drawnEnd, target, share);
        return;
      }
    }
    drawnEnd = target;
    speed = 0;
  }

  Weak<GFX> gfx;
  Handle<LineRenderer> render;
  LineStyle style;
  Vec3 target = kZero, drawnEnd = kZero;
  float minSpeed = 0, chaseTime = 0;
  /// Fixed when a chase starts; 0 between chases.
  float speed = 0;
};

/// An effect from the pool is loaded already, and no further reset would come.
void WhenLoaded(GFX& gfx, Callback<void()> work) {
  if (gfx.IsLoaded()) return work();
  gfx.onResetParticle = std::move(work);
}

}  // namespace

void LineRendererDrawArc::Init(Handle<LineRenderer> render, Vec3 start, Vec3 end, float height, int countNum) {
  if (countNum < 0 || countNum > UINT16_MAX) Fail<RangeFailure>("an arc cannot have {} points", countNum);
  Global<AimingArc>() = {render, start, (start + end) / 2.0f + kUp * height, end, countNum};
}

void LineRendererDrawArc::InitLineRenderer(bool useWorldSpace, float startWidth, float endWidth) {
  if (const auto render = Global<AimingArc>().render) LineStyle{useWorldSpace, startWidth, endWidth}.Apply(*render);
}

void LineRendererDrawArc::DrawArcWithPoints(const std::vector<Vec3>& points) {
  if (const auto render = Global<AimingArc>().render) render->FillPoints(points);
}

void LineRendererDrawArc::DrawHeavyWeaponLine() {
  const AimingArc& arc = Global<AimingArc>();
  if (!arc.render) return;
  arc.render->SetPointCount(arc.count);
  float t = 0;
  for (Vec3& point : arc.render->points) {
    point = Lerp(Lerp(arc.start, arc.middle, t), Lerp(arc.middle, arc.end, t), t);
    t += 1 / static_cast<float>(arc.count);
  }
}

Ref<GFX> LineRendererDrawCam::Init(std::string_view path, bool useWorldSpace, float startWidth, float endWidth,
                                   float minSpeed, float chaseTime) {
  const Ref<GFX> gfx = GFXManager::CreateGFX(path);
  RobotLine& line = Global<RobotLine>();
  line.gfx = gfx;
  line.render = nullptr;
  line.style = {useWorldSpace, startWidth, endWidth};
  line.minSpeed = minSpeed;
  line.chaseTime = chaseTime;
  if (gfx) WhenLoaded(*gfx, &OnResetPartical);
  return gfx;
}

void LineRendererDrawCam::OnResetPartical() {
  RobotLine& line = Global<RobotLine>();
  if (!line.gfx || !line.gfx->GetLineRendererController()) return;
  line.render = line.gfx->GetLineRendererController()->Render();
  line.render->SetPointCount(2);
  line.style.Apply(*line.render);
  line.gfx->GetNode()->SetPosition(kZero);
}

void LineRendererDrawCam::SetEndPoint(Vec3 position) { Global<RobotLine>().target = position; }

void LineRendererDrawCam::Update(float deltaTime) {
  RobotLine& line = Global<RobotLine>();
  if (!line.render || !CameraManager::Instance().LineRoot()) return;
  const Vec3 start = CameraManager::Instance().LineRootPosition();
  line.Chase(deltaTime);
  const Vec3 direction = Normalized(line.drawnEnd - start);
  CameraManager::Instance().SetRobotDirection(direction.x, direction.y, direction.z);
  line.render->points = {start, line.drawnEnd};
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
  for (size_t i = 0; i + 1 < points.size(); i += 2) corners.emplace_back(points[i], 0, points[i + 1]);
  WhenLoaded(*gfx, [=, effect = Weak<GFX>(gfx)] {
    const Ref<LineRendererController> line = effect->GetLineRendererController();
    LineStyle{false, startWidth, endWidth}.Apply(*line->Render());
    line->SetPositions(corners);
  });
  return gfx;
}

void DescribeLineHelpers(reflect::Registry& types) {
  types.StaticClass("LineRendererDrawArc")
      .StaticMethod("Init", &LineRendererDrawArc::Init)
      .StaticMethod("InitLineRenderer", &LineRendererDrawArc::InitLineRenderer)
      .StaticMethod("DrawArcWithPoints", &LineRendererDrawArc::DrawArcWithPoints)
      .StaticMethod("DrawHeavyWeaponLine", &LineRendererDrawArc::DrawHeavyWeaponLine);
  types.StaticClass("LineRendererDrawCam")
      .StaticMethod("Init", &LineRendererDrawCam::Init)
      .StaticMethod("OnResetPartical", &LineRendererDrawCam::OnResetPartical)
      .StaticMethod("SetEndPoint", &LineRendererDrawCam::SetEndPoint)
      .StaticMethod("Update", &LineRendererDrawCam::Update)
      .StaticMethod("Clear", &LineRendererDrawCam::Clear);
  types.StaticClass("LineRendererDrawOutLine").StaticMethod("Init", &LineRendererDrawOutLine::Init);
}

}  // namespace quorvel
