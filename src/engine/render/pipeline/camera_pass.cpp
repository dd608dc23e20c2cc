/*
 * Takes one camera through its whole rendering: listeners are told, renderers are culled, the
 * scene is drawn, image steps work over the picture, and listeners are told again. `Run` claims a
 * level of storage and `RunSteps` does the work on it, while `DrawScene` fills and draws the
 * level's queue. The view state belongs to the context and is shared by nested passes, so a nested
 * pass saves it first and puts it back at the end. Callbacks run between the steps, so the camera
 * is checked again after each of them.
 */
#include "engine/render/pipeline/camera_pass.h"

#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/shader_source.h"
#include "engine/render/gizmos.h"
#include "engine/render/gl/gpu.h"
#include "engine/render/pipeline/culling.h"
#include "engine/render/pipeline/draw_queue.h"
#include "engine/render/pipeline/lighting.h"
#include "engine/render/pipeline/shadow_map.h"
#include "engine/render/quality.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/command_buffer.h"
#include "engine/render/scene/draw_list.h"
#include "engine/render/screen.h"

namespace quorvel {

/// Kept from frame to frame for each level of nesting, so that a steady frame allocates nothing.
struct CameraPass::Storage {
  Handle<Camera> camera;
  // Filled only for a nested pass, with the view state of the pass that it interrupts.
  gl::ViewState outerView;
  std::vector<Renderer*> visible;
  std::vector<Component*> imageSteps;
  // What this pass must give back when it ends. `DrawScene` adds the shadow map here too, which is
  // null when none was drawn.
  std::vector<Ref<RenderTexture>> borrowed;
  DrawQueue queue;
};

namespace {

constexpr size_t kMaxNesting = 8;

const PropertyId kCameraClip = "q_CameraClip";
const PropertyId kCameraDepth = "q_CameraDepth";
const PropertyId kCameraMotion = "q_CameraMotion";
const PropertyId kClipToPreviousClip = "_ClipToPreviousClip";

struct Passes {
  // A fixed array, so an outer pass's reference to its level stays valid while inner passes run.
  std::array<CameraPass::Storage, kMaxNesting> levels;
  // How many passes are running; the innermost one uses `levels[depth - 1]`.
  size_t depth = 0;
  Ref<Material> motion;
};

void DrawSky(const Camera& camera, const Material& sky) {
  // The camera stands inside the cube and sees its faces from behind, so none may be culled.
  static const StateOverrides kFromInside{.depthTest = Comparison::Always, .culling = FaceCulling::Off};
  const Mat4 view = camera.ViewMatrix();
  // Under an orthographic projection all rays are parallel and would show a single direction of
  // the sky, so a perspective one stands in. Its near and far planes do not matter, as the loop
  // below erases their effect.
  Mat4 projection =
      camera.orthographic ? PerspectiveProjection(camera.fieldOfView, camera.Aspect(), 1, 2) : camera.Projection();
  // Without a depth of its own the sky is never clipped, even by an oblique near plane.
  for (int column = 0; column < 4; ++column) projection[column].z = 0;
  Draw::SetView(view, projection);
  // The last column of the inverse view is the eye's position, so the cube moves with the camera
  // and its faces never come nearer.
  Draw::Now({.mesh = PrimitiveMesh(Primitive::Cube).Get(),
             .material = &sky,
             .toWorld = ComposeMatrix(Inverse(view)[3], kNoRotation, Vec3(100)),
             .overrides = &kFromInside});
  // What is drawn after the sky needs the camera's own projection again.
  Draw::SetView(view, camera.Projection());
}

}  // namespace

// The camera of the innermost pass, or null when no pass is running.
Handle<Camera> CameraPass::CurrentCamera() {
  const Passes& passes = Global<Passes>();
  return passes.depth == 0 ? nullptr : passes.levels[passes.depth - 1].camera;
}

void CameraPass::Run(Camera& camera) {
  gl::Gpu& gpu = gl::Gpu::Current();
  Passes& passes = Global<Passes>();
  // Checked before anything changes, so a refused pass leaves the depth and the levels as they
  // were.
  if (passes.depth == kMaxNesting) Fail("Cameras render inside each other more than {} deep", kMaxNesting);
  const bool isNested = passes.depth > 0;
  Storage& storage = passes.levels[passes.depth++];
  storage.camera = &camera;
  if (isNested) storage.outerView = gpu.view;

  const gl::TargetScope target;
  // Declared after `target`, so it runs before that scope ends. The depth drops last, once the
  // level's textures have been handed back.
  const ScopeExit finish([&] {
    for (const Ref<RenderTexture>& texture : storage.borrowed) RenderTexture::GiveBack(texture);
    storage.borrowed.clear();
    if (isNested) gpu.view = storage.outerView;
    gpu.view.keywords = 0;
    gpu.view.replacement = nullptr;
    --passes.depth;
  });
  ++gpu.stats.cameras;
  CameraPass(camera, storage).RunSteps();
}

void CameraPass::RunSteps() {
  if (!Tell(&CameraListener::OnBeforeCull)) return;
  Guarded([this] { Rendering::CameraCulling().Raise(_camera); });
  if (_camera.IsDestroyed()) return;
  Cull();
  if (!Tell(&CameraListener::OnBeforeDraw)) return;

  // Looked up only after the callbacks, which may have added or removed steps.
  FindImageSteps();
  // A copy of the reference keeps the texture alive to the end of the pass, even if a callback
  // gives the camera another target.
  const Ref<RenderTexture> output = _camera.target;
  if (_storage.imageSteps.empty()) {
    DrawScene(output);
  } else {
    const Ref<RenderTexture> picture =
        BorrowPicture(24, _camera.allowsHdr ? TargetFormat::ArgbHalf : TargetFormat::Argb32);
    // The comparison relies on the order of the `ClearMode` enumerators. When the camera leaves
    // part of the target untouched, the borrowed picture must start with what is already there, or
    // the last image step would overwrite it with something else.
    const bool coversTarget = _camera.clearMode <= ClearMode::Color && _camera.viewport == Rect{0, 0, 1, 1};
    if (!coversTarget) {
      Draw::Blit(output ? output.Get() : &Screen::Surface(), picture);
      Draw::Clear(std::nullopt);
    }
    DrawScene(picture);
    RunImageSteps(picture, output);
  }

  // Drawing the scene or running the steps may have left another target set, and listeners expect
  // to draw over the result.
  Draw::SetTarget(output);
  if (Tell(&CameraListener::OnAfterDraw)) Guarded([this] { Rendering::CameraDrawn().Raise(_camera); });
}

// Checks before the callbacks, because there may be no scene object left to ask, and again after
// them, because any of them may have destroyed the camera.
bool CameraPass::Tell(void (CameraListener::*callback)()) {
  if (_camera.IsDestroyed()) return false;
  _camera.GetSceneObject()->Notify([callback](Component& component) {
    if (auto* listener = dynamic_cast<CameraListener*>(&component)) (listener->*callback)();
  });
  return !_camera.IsDestroyed();
}

void CameraPass::Cull() {
  std::vector<Renderer*>& visible = _storage.visible;
  visible.clear();
  const Culler culler(_camera, _camera.ViewProjection());
  for (Renderer* renderer : Renderer::AllEnabled()) {
    // Casters that only throw shadows must not appear in the picture itself.
    if (renderer->shadowCasting != ShadowCasting::ShadowsOnly && culler.Sees(*renderer)) visible.push_back(renderer);
  }
  gl::Gpu::Current().stats.visibleRenderers += static_cast<int>(visible.size());
  // A loop of its own, so nothing that `SeenBy` sets off can disturb the walk over the enabled
  // renderers above.
  for (Renderer* renderer : visible) {
    if (!_camera.IsDestroyed()) renderer->SeenBy(_camera);
  }
}

void CameraPass::FindImageSteps() {
  _storage.imageSteps.clear();
  // With the list left empty, `RunSteps` draws straight into the output.
  if (QualityStore::Current().skipAllImageProcess) return;
  for (const Ref<Component>& component : _camera.GetSceneObject()->Components()) {
    if (component->IsLive() && Component::Is<ImageStep>(*component)) _storage.imageSteps.push_back(component.Get());
  }
}

// As large as the whole output, not just the camera's viewport. The storage keeps a reference, so
// callers need not give the texture back.
Ref<RenderTexture> CameraPass::BorrowPicture(int depthBits, TargetFormat format) {
  const RenderTexture& output = _camera.target ? *_camera.target : Screen::Surface();
  return _storage.borrowed.emplace_back(RenderTexture::Borrow(output.Width(), output.Height(), depthBits, format));
}

void CameraPass::DrawScene(const Ref<RenderTexture>& picture) {
  gl::ViewState& view = gl::Gpu::Current().view;
  SendTime();
  // A perspective camera from 0.5 to 1000 sends (0.5, 1000, 0, 0.001).
  view.values.SetVector(kCameraClip, {_camera.nearClip, _camera.farClip, _camera.orthographic, 1 / _camera.farClip});
  const Light* mainLight = SendLighting(_camera);
  const bool wantsShadows = mainLight && !_storage.visible.empty();
  // The shadow map is handed the same queue, so `FillQueue` has to come after it.
  const Ref<RenderTexture> shadowMap = wantsShadows ? DrawShadowMap(_camera, *mainLight, _storage.queue) : nullptr;
  _storage.borrowed.push_back(shadowMap);
  view.keywords = 0;
  FillQueue();
  // Has to come before `Aim(picture)`, since it sets targets of its own.
  if (_camera.extraTextures != 0) DrawExtraTextures();

  Aim(picture);
  ClearPicture();
  view.keywords = shadowMap ? EngineKeyword::kShadows : 0;
  // The replacement is set only around the queue's own draws, so command buffers and gizmos run
  // without it.
  const auto drawReplaced = [&](void (DrawQueue::*draw)() const) {
    view.replacement = _camera._replacement;
    (_storage.queue.*draw)();
    view.replacement = nullptr;
  };
  RunCommands(CameraStage::BeforeOpaque);
  drawReplaced(&DrawQueue::DrawOpaque);
  RunCommands(CameraStage::AfterOpaque);
  RunCommands(CameraStage::BeforeTransparent);
  if (!QualitySwitches::skipTransparentRender && !_camera.skipTransparentRender) {
    drawReplaced(&DrawQueue::DrawTransparent);
  }
  RunCommands(CameraStage::AfterTransparent);
  view.keywords = 0;
  if (_camera.showsGizmos) {
    Gizmos::Render(_camera.orthographic ? std::nullopt : std::optional(_camera.GetTransform()->Position()));
  }
}

void CameraPass::FillQueue() {
  DrawQueue& queue = _storage.queue;
  // Without a replacement the tag stays empty, and the queue then takes every material.
  const std::string_view tag = _camera._replacement ? _camera._replacementTag : std::string_view();
  queue.Begin(_camera, tag, tag.empty() ? tag : _camera._replacement->Tag(tag));
  for (Renderer* renderer : _storage.visible) {
    // Callbacks have run since culling, so a renderer in the list may be gone by now.
    if (renderer->IsLive()) queue.Add(*renderer);
  }
  for (const Weak<DrawList>& list : DrawList::Shown()) {
    // Masking with 31 keeps the shift in range: layer 33 counts as layer 1.
    if (!list || !(_camera.cullingMask >> (list->layer & 31) & 1)) continue;
    if (list->space == DrawList::Space::World || (list->space == DrawList::Space::Camera && list->camera == &_camera)) {
      queue.Add(*list);
    }
  }
  queue.Sort();
}

void CameraPass::Aim(const Ref<RenderTexture>& picture) const {
  Draw::SetTarget(picture);
  Draw::SetViewport(_camera.PixelRect());
  Draw::SetView(_camera.ViewMatrix(), _camera.Projection());
}

void CameraPass::DrawExtraTextures() {
  gl::ViewState& view = gl::Gpu::Current().view;
  const Ref<RenderTexture> depth = BorrowPicture(24, TargetFormat::Depth);
  Aim(depth);
  Draw::Clear(std::nullopt);
  RunCommands(CameraStage::BeforeDepth);
  view.keywords = EngineKeyword::kDepthOnly;
  _storage.queue.DrawDepth(false);
  view.keywords = 0;
  // Set only once the depth is complete, so the commands that follow can sample it.
  view.values.SetTexture(kCameraDepth, depth);
  RunCommands(CameraStage::AfterDepth);
  // Any extra texture brings the depth with it, because motion is worked out from the depth.
  if (!(_camera.extraTextures & CameraSettings::kMotionTexture)) return;

  Ref<Material>& material = Global<Passes>().motion;
  if (!material) material = Material::WithShader("Quorvel/Motion");
  // Without the jitter, which would otherwise show up as motion in a still scene.
  const Mat4 current = _camera.UnjitteredProjection() * _camera.ViewMatrix();
  // Stores this frame's matrix for the next one. The first time there is no earlier matrix, so the
  // current one serves as both and nothing seems to move.
  const Mat4 previous = std::exchange(_camera._previousViewProjection, current).value_or(current);
  // In doubles: far from the origin the two matrices nearly cancel.
  material->SetMatrix(kClipToPreviousClip, Mat4(glm::dmat4(previous) * glm::inverse(glm::dmat4(current))));
  const Ref<RenderTexture> motion = BorrowPicture(0, TargetFormat::RgHalf);
  Draw::Blit(depth, motion, material.Get());
  view.values.SetTexture(kCameraMotion, motion);
}

void CameraPass::ClearPicture() const {
  if (_camera.clearMode == ClearMode::Nothing) return;
  // The camera's own sky goes before the atmosphere's. With neither, the background colour is
  // used.
  const Material* sky = (_camera.sky ? _camera.sky : Atmosphere::Current().sky).Get();
  if (_camera.clearMode == ClearMode::Sky && sky) {
    Draw::Clear(_camera.backgroundColor, false);
    DrawSky(_camera, *sky);
    // Clears the depth but keeps the colour, so nothing the cube left in the depth can hide the
    // scene.
    Draw::Clear(std::nullopt);
  } else {
    Draw::Clear(_camera.clearMode == ClearMode::Depth ? std::nullopt : std::optional(_camera.backgroundColor));
  }
}

void CameraPass::RunCommands(CameraStage stage) const {
  for (const auto& [when, commands] : _camera._commands) {
    // Guarded one by one, so a buffer that fails does not keep the later ones from running.
    if (when == stage) Guarded([&buffer = commands] { buffer->Execute(); });
  }
}

// The steps pass the picture back and forth between two textures. With three steps, A goes to B, B
// to A, and A to the output. `picture` is taken by value because the swaps reassign it.
void CameraPass::RunImageSteps(Ref<RenderTexture> picture, const Ref<RenderTexture>& output) {
  const std::vector<Component*>& steps = _storage.imageSteps;
  // A single step reads the picture and writes the output, so it needs no spare.
  Ref<RenderTexture> spare = steps.size() > 1 ? BorrowPicture(0, picture->Format()) : nullptr;
  for (Component* step : steps) {
    const Ref<RenderTexture>& result = step == steps.back() ? output : spare;
    Draw::SetTarget(result);
    // A step that fails or has gone must not blank the picture.
    if (!step->IsLive() || !Guarded([&] { dynamic_cast<ImageStep&>(*step).OnImage(picture, result); })) {
      Draw::Blit(picture, result);
    }
    std::swap(picture, spare);
  }
}

}  // namespace quorvel
