/*
 * Runs the drawing of one frame: the screen is cleared, the cameras render in depth order, and the
 * overlay lists and the overlay hook follow on top. One global state holds the events, the last
 * frame's counts and two working lists that are refilled each frame, so their storage is reused.
 * The housekeeping for renderers, gizmos and pooled targets comes after all drawing, and the
 * counts are taken last.
 */
#include "engine/render/rendering.h"

#include "engine/reflect/registry.h"
#include "engine/render/gizmos.h"
#include "engine/render/gl/gpu.h"
#include "engine/render/pipeline/lighting.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/draw_list.h"
#include "engine/render/scene/renderer.h"
#include "engine/render/screen.h"

namespace quorvel {
namespace {

struct FrameState {
  Event<> overlay;
  Event<Camera&> culling, drawn;
  RenderStats last;
  std::vector<Handle<Camera>> cameras;
  std::vector<const DrawList*> overlays;
};

FrameState& State() { return Global<FrameState>(); }

/// A stable sort that allocates nothing; these lists are short.
template <class T, class Key>
void InsertInOrder(std::vector<T>& sorted, const T& item, Key key) {
  // `upper_bound` puts an item after those with an equal key: depths 1, 0, 1 for A, B, C end up as
  // B, A, C.
  sorted.insert(std::ranges::upper_bound(sorted, key(item), {}, key), item);
}

void DrawCameras() {
  std::vector<Handle<Camera>>& cameras = State().cameras;
  // Gizmos are collected once, before the first camera renders, and only if some enabled camera
  // shows them.
  if (std::ranges::any_of(Camera::AllEnabled(), [](const Handle<Camera>& camera) { return camera->showsGizmos; })) {
    Gizmos::Collect();
  }
  cameras.clear();
  // Works from a sorted copy, because rendering runs listeners that may enable or disable cameras
  // and so change the list behind `AllEnabled`. A camera enabled meanwhile waits for the next
  // frame.
  for (const Handle<Camera>& camera : Camera::AllEnabled()) {
    InsertInOrder(cameras, camera, [](const Handle<Camera>& listed) { return listed->depth; });
  }
  for (const Handle<Camera>& camera : cameras) {
    // The handle is tested again here, as a camera drawn earlier may have ended this one since the
    // copy was made.
    if (camera && camera->IsLive() && (camera->target || camera->display == 0)) Guarded([&] { camera->Render(); });
  }
}

void AimAtScreen() {
  Draw::SetTarget(nullptr);
  Draw::SetPixelView();
}

void DrawOverlays() {
  std::vector<const DrawList*>& overlays = State().overlays;
  overlays.clear();
  for (const Weak<DrawList>& list : DrawList::Shown()) {
    if (!list || list->space != DrawList::Space::Overlay) continue;
    // The element type is spelled out because the list holds pointers to const and deduction from
    // both arguments could disagree.
    InsertInOrder<const DrawList*>(overlays, list.Get(), [](const DrawList* listed) { return listed->sortingOrder; });
  }
  AimAtScreen();
  if (!overlays.empty()) Draw::Clear(std::nullopt);
  for (const DrawList* list : overlays) Guarded([list] { list->Submit(); });
  Guarded([] { State().overlay.Raise(); });
}

}  // namespace

void Rendering::DrawFrame() {
  gl::Gpu& gpu = gl::Gpu::Current();
  gpu.isMuted = !Screen::BeginFrame();
  // Unmutes on every way out of the function. A frame that `BeginFrame` turns down still runs in
  // full, only with the device muted.
  const ScopeExit unmute([&gpu] { gpu.isMuted = false; });
  SendTime();
  Draw::SetTarget(nullptr);
  // Cameras may cover just part of the screen or draw elsewhere, so the whole of it starts out
  // black.
  Draw::Clear(kBlack);
  DrawCameras();
  DrawOverlays();

  Draw::SetTarget(nullptr);
  Renderer::ForgetUnseen();
  Gizmos::EndFrame();
  RenderTexture::TrimPool();
  // Takes the counts and zeroes them in one step. Until the next frame gets here, `LastFrame`
  // keeps answering these.
  State().last = std::exchange(gpu.stats, {});
}

Event<Camera&>& Rendering::CameraCulling() { return State().culling; }
Event<Camera&>& Rendering::CameraDrawn() { return State().drawn; }
Event<>& Rendering::DrawingOverlay() { return State().overlay; }
const RenderStats& Rendering::LastFrame() { return State().last; }

void DescribeRendering(reflect::Registry& types) {
  types.Struct<RenderStats>("RenderStats")
      .Field("cameras", &RenderStats::cameras)
      .Field("visibleRenderers", &RenderStats::visibleRenderers)
      .Field("drawCalls", &RenderStats::drawCalls)
      .Field("triangles", &RenderStats::triangles);
  // The lambda returns by value, so the caller gets a copy that the next frame does not overwrite.
  types.Class<Rendering>("Rendering").StaticProperty("LastFrame", [] { return Rendering::LastFrame(); });
}

}  // namespace quorvel
