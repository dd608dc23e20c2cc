/*
 * Runs the widgets' work in each frame and finds the graphics under a screen point. The enabled
 * canvases sit in one global list, which `Add` and `Remove` maintain and `Flush` takes through
 * fitting, layout, collecting, mesh building and submitting, in that order. `Raycast` uses what
 * the last flush collected, and flushes first if graphics have been added since.
 */
#include "engine/widgets/canvas/widget_system.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/canvas_content.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/layout/layout.h"

namespace quorvel {
namespace {

/// A font's atlas that grows spoils the labels built before, which takes another round.
constexpr int kMaxMeshRounds = 4;

struct Canvases {
  /// In the order they were enabled.
  std::vector<Handle<Canvas>> live;
  // Added up over all flushes; a caller who wants the numbers of one frame takes the difference.
  WidgetTotals totals;
  bool hasNewGraphics = false;
  bool flushing = false;
};

template <class Step>
void ForEachCanvas(Step step) {
  // By index, since a step may enable and disable canvases.
  const std::vector<Handle<Canvas>>& live = Global<Canvases>().live;
  // The size is read anew on each turn, so a canvas enabled by a step is visited in the same walk.
  for (size_t i = 0; i < live.size(); ++i) {
    if (Canvas* canvas = live[i].Get()) Guarded([&] { step(*canvas); });
  }
}

/// Greater for the canvas that is seen in front.
auto Prominence(Canvas& canvas) {
  // Without a camera the depth is infinite, which puts the canvas in front of those that have one.
  // Ties go to the higher sorting order, then to the nearer canvas, as -5 is greater than -10.
  const Handle<Camera> camera = canvas.PointerCamera();
  const float distance = camera ? Distance(camera->GetTransform()->Position(), canvas.GetTransform()->Position()) : 0;
  return std::tuple(camera ? camera->depth : kInfinity, canvas.sortingOrder, -distance);
}

}  // namespace

void WidgetSystem::Install() {
  Engine::AddStep(FramePhase::Events, [] {
    // Looked up in every frame, as the current router may change or be absent.
    if (const Handle<EventRouter> router = EventRouter::Current()) router->Route();
  });
  Engine::AddStep(FramePhase::Layout, &Flush);
}

void WidgetSystem::Flush() {
  Canvases& canvases = Global<Canvases>();
  // A flush asked for from within a flush does nothing. The scope guard below lowers the flag on
  // every way out.
  if (std::exchange(canvases.flushing, true)) return;
  const ScopeExit done([&] { canvases.flushing = false; });
  // Drops the gaps that `Remove` left, before the walks of this flush begin.
  std::erase_if(canvases.live, [](const Handle<Canvas>& canvas) { return !canvas; });

  ForEachCanvas([](Canvas& canvas) { canvas.Fit(); });
  Layout::Flush();
  // Cleared before collecting, so a graphic reported from here on makes the next `Raycast` flush
  // again.
  canvases.hasNewGraphics = false;
  ForEachCanvas([](Canvas& canvas) { canvas._content->Collect(); });
  // Starting `rebuilt` at 1 lets the first round run; a round that rebuilds nothing is the last.
  for (int round = 0, rebuilt = 1; round < kMaxMeshRounds && rebuilt > 0; ++round) {
    rebuilt = 0;
    ForEachCanvas([&](Canvas& canvas) { rebuilt += canvas._content->RebuildMeshes(); });
    canvases.totals.meshesRebuilt += rebuilt;
  }
  ForEachCanvas([&](Canvas& canvas) { canvases.totals.canvasesRebatched += canvas._content->Submit(); });
}

std::vector<WidgetHit> WidgetSystem::Raycast(Vec2 point) {
  if (Global<Canvases>().hasNewGraphics) Flush();
  std::vector<Canvas*> backToFront;
  ForEachCanvas([&](Canvas& canvas) { backToFront.push_back(&canvas); });
  // The stable sort keeps equals in the order they were enabled, and the walk from the back then
  // puts the latest first.
  std::ranges::stable_sort(backToFront, {}, [](Canvas* canvas) { return Prominence(*canvas); });

  std::vector<WidgetHit> hits;
  std::vector<Handle<Graphic>> graphics;
  for (auto canvas = backToFront.rbegin(); canvas != backToFront.rend(); ++canvas) {
    const Handle<Camera> camera = (*canvas)->PointerCamera();
    // With a camera, the point must lie in its part of the screen. Without one, only canvases
    // under an overlay root can be hit.
    if (camera ? !camera->PixelRect().Contains(point) : !(*canvas)->RootCanvas()->IsOverlay()) continue;
    graphics.clear();
    (*canvas)->_content->Raycast(point, camera, graphics);
    for (const Handle<Graphic>& graphic : graphics) hits.push_back({graphic, camera});
  }
  return hits;
}

WidgetTotals WidgetSystem::Totals() { return Global<Canvases>().totals; }

// A new canvas counts as new graphics, so a `Raycast` before the next flush collects its content
// first.
void WidgetSystem::Add(Canvas& canvas) {
  Global<Canvases>().live.push_back(&canvas);
  NoteNewGraphic();
}

// Leaves a gap, so that a walk under way skips no canvas.
void WidgetSystem::Remove(Canvas& canvas) {
  std::ranges::replace(Global<Canvases>().live, Handle(&canvas), Handle<Canvas>());
}

// Only raises a flag, so many graphics added together cost a single flush.
void WidgetSystem::NoteNewGraphic() { Global<Canvases>().hasNewGraphics = true; }

void DescribeWidgetSystem(reflect::Registry& types) {
  types.Struct<WidgetHit>("WidgetHit").Field("graphic", &WidgetHit::graphic).Field("camera", &WidgetHit::camera);
  types.Class<WidgetSystem>("WidgetSystem")
      .StaticMethod("Flush", &WidgetSystem::Flush)
      .StaticMethod("Raycast", &WidgetSystem::Raycast);
}

}  // namespace quorvel
