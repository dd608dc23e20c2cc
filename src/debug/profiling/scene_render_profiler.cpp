/*
 * Walks a camera over the loaded stage patch by patch and calls back several times at each one, so
 * that a tool can measure the rendering there. `BeginPorfile` makes an object with this component
 * and starts `RenderPatch`, a routine that saves the global settings, changes them, visits the
 * patches and restores them. The saved values live in the component, and `_underWay` tells whether
 * they still have to be put back. `EndProfiler` uses that flag to cut a pass short, while
 * `StopProfiler` just silences it.
 */
#include "debug/profiling/scene_render_profiler.h"

#include "camera/camera_manager.h"
#include "camera/camera_util.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "foundation/instance_creator.h"
#include "graphics/game_graphics.h"
#include "scene/game_scene.h"
#include "scene/grass/combine_obj.h"
#include "scene/items/template_obj.h"
#include "scene/scene_config.h"
#include "scene/water/water_obj.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// Looked up anew at each use, since the routine spans many frames; callers must allow for null.
Handle<Camera> MainCamera() { return CameraManager::HasInstance() ? CameraManager::Instance().MainCamera() : nullptr; }

Handle<Light> SceneLight() { return GameGraphics::HasInstance() ? GameGraphics::Instance().SceneLight() : nullptr; }

}  // namespace

// Must name the columns in the order in which `ToString` writes them, parted by tabs.
std::string SceneRenderProfiler::ProfileFrame::HeaderString() {
  return "nodeID\tpos\tbatches\ttris\tverts\tshadowCaster\tusedTextureCount\tusedTextureMemorySize";
}

std::string SceneRenderProfiler::ProfileFrame::ToString() const {
  return fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}", nodeID, quorvel::ToString(pos), batches, tris, verts,
                     shadowCaster, usedTextureCount, usedTextureMemorySize);
}

// The object is made under `kNoCatalogue` and exists for this pass alone. A finished pass doesn't
// destroy it, so the caller still has to hand it to `EndProfiler`.
Handle<SceneRenderProfiler> SceneRenderProfiler::BeginPorfile(EndCallback endCallback) {
  if (!Engine::IsPlaying()) return nullptr;
  const Handle<SceneObject> object = InstanceCreator::New("SceneRenderProfiler", InstanceCreator::kNoCatalogue);
  const Handle<SceneRenderProfiler> profiler = object->AddComponent<SceneRenderProfiler>();
  profiler->StartProfiler(std::move(endCallback));
  return profiler;
}

void SceneRenderProfiler::EndProfiler(const Handle<SceneRenderProfiler>& profiler) {
  if (!profiler) return;
  // Cleared first, so that nothing more is reported. Destroying the object afterwards also removes
  // the camera that the pass added to it.
  profiler->_endCallback = nullptr;
  // Mended: a pass ended midway still puts back the budgets, the main camera and the light, which would otherwise stay
  // lifted, hidden and without shadows.
  if (profiler->_underWay) profiler->Restore();
  InstanceCreator::Destroy(profiler->GetSceneObject());
}

void SceneRenderProfiler::StartProfiler(EndCallback endCallback) {
  _endCallback = std::move(endCallback);
  StartRoutine(RenderPatch());
}

void SceneRenderProfiler::StopProfiler() { _endCallback = nullptr; }

// An empty callback is how a pass is silenced; the routine itself never checks for it.
void SceneRenderProfiler::Report(const std::optional<ProfileFrame>& frame, bool end) const {
  if (_endCallback) _endCallback(frame, end);
}

Routine SceneRenderProfiler::RenderPatch() {
  // The budgets and the mask are saved before they are overwritten, and `_underWay` is set after
  // that, so `Restore` has real values to put back.
  _combineObjLoad = CombineObj::FRAME_LOAD;
  _templateLoad = TemplateObj::FRAME_LOAD;
  _waterLoad = WaterObj::FRAME_LOAD;
  CombineObj::FRAME_LOAD = TemplateObj::FRAME_LOAD = WaterObj::FRAME_LOAD = -1;
  _editorVisibleMask = SceneConfig::editorVisisbleMask;
  // Sets every bit, so that no kind of content is masked out.
  SceneConfig::editorVisisbleMask = ~0u;
  _underWay = true;

  const Ref<SceneData> stage = GameScene::HasInstance() ? GameScene::CurrentData() : nullptr;
  const Handle<Camera> mainCamera = MainCamera();
  if (GameScene::HasInstance() && mainCamera) GameScene::Instance().SetSceneCamera(mainCamera);
  const Handle<Transform> mainTrans = CameraUtil::MainTrans();
  if (mainTrans) {
    // Saved before the rotation below, which would otherwise be what gets restored.
    _cameraPosition = mainTrans->Position();
    _cameraRotation = mainTrans->Rotation();
  }
  if (mainCamera) mainCamera->GetSceneObject()->SetActive(false);
  // A turn of 90 degrees about x makes both transforms look straight down.
  if (mainTrans) mainTrans->SetEulerAngles({90, 0, 0});
  GetTransform()->SetEulerAngles({90, 0, 0});

  const Handle<Camera> camera = GetSceneObject()->AddComponent<Camera>();
  camera->allowsHdr = false;
  camera->allowsMultisampling = false;
  camera->usesOcclusionCulling = false;
  camera->orthographic = true;
  if (stage)
    camera->orthographicSize = stage->Data().HalfCellSize3d * static_cast<float>(stage->Data().PatchSize) * 0.95f;
  // Draws to a texture of fixed size, so the window's size doesn't affect the view.
  camera->target = MakeRef<RenderTexture>(512, 512, 0);

  const Handle<Light> light = SceneLight();
  if (light) {
    _shadows = light->shadows;
    light->shadows = LightShadows::None;
  }
  co_await EndOfFrame{};

  if (stage) {
    const AssetDataBase& data = stage->Data();
    // Goes row by row with x running fastest: a stage of 2 by 2 is visited as (0,0), (1,0), (0,1),
    // (1,1). The current place is kept in `curX` and `curZ` for others to read.
    for (int z = 0; z < data.PatchZCount; ++z) {
      for (int x = 0; x < data.PatchXCount; ++x) {
        curX = x;
        curZ = z;
        const int nodeId = SceneData::XZDToID(x, z, data.Depth);
        // Raised 255 above the patch's centre, from where the camera looks down on it.
        const Vec3 center = stage->GetNodeCenter(x, z, data.Depth) + Vec3(0, 255, 0);
        if (const Handle<Transform> trans = CameraUtil::MainTrans()) trans->SetPosition(center);
        GetTransform()->SetPosition(center);
        // Gives the patch a second to load and settle before the first report. With 3 reports 0.2
        // seconds apart, a visit takes about 1.6 seconds, so 100 patches need some 160.
        co_await WaitSeconds{1};
        const ProfileFrame frame(nodeId, center);
        for (int i = 0; i < samlerCount; ++i) {
          co_await WaitSeconds{0.2f};
          Report(frame, false);
        }
      }
    }
  }
  co_await EndOfFrame{};
  co_await EndOfFrame{};
  // Restores before the final call, so the callback finds the settings put back and may end the
  // profiler without a second restore. A pass without a stage gets here too and reports just the
  // end.
  Restore();
  Report(std::nullopt, true);
}

// Needs the values saved by `RenderPatch`, so call it only while `_underWay` is set. Clearing the
// flag keeps a later `EndProfiler` from overwriting settings changed since the pass. The camera
// and light are fetched again and skipped if they have gone.
void SceneRenderProfiler::Restore() {
  _underWay = false;
  CombineObj::FRAME_LOAD = _combineObjLoad;
  TemplateObj::FRAME_LOAD = _templateLoad;
  WaterObj::FRAME_LOAD = _waterLoad;
  SceneConfig::editorVisisbleMask = _editorVisibleMask;
  if (const Handle<Transform> mainTrans = CameraUtil::MainTrans()) {
    mainTrans->SetPosition(_cameraPosition);
    mainTrans->SetRotation(_cameraRotation);
  }
  if (const Handle<Camera> mainCamera = MainCamera()) mainCamera->GetSceneObject()->SetActive(true);
  if (const Handle<Light> light = SceneLight()) light->shadows = _shadows;
}

// The registered names, such as "BeginPorfile" and "samlerCount", are separate strings from the
// C++ names; whoever looks a member up by name depends on that exact spelling.
void DescribeSceneRenderProfiler(reflect::Registry& types) {
  using F = SceneRenderProfiler::ProfileFrame;
  types.Struct<F>("SceneRenderProfiler.ProfileFrame")
      .Constructor<int, Vec3>()
      .StaticMethod("HeaderString", &F::HeaderString)
      .Method("ToString", &F::ToString)
      .Field("pos", &F::pos)
      .Field("nodeID", &F::nodeID)
      .Field("batches", &F::batches)
      .Field("tris", &F::tris)
      .Field("verts", &F::verts)
      .Field("shadowCaster", &F::shadowCaster)
      .Field("usedTextureCount", &F::usedTextureCount)
      .Field("usedTextureMemorySize", &F::usedTextureMemorySize);
  using T = SceneRenderProfiler;
  types.Class<T, Component>("SceneRenderProfiler")
      .StaticMethod("BeginPorfile", &T::BeginPorfile)
      .StaticMethod("EndProfiler", &T::EndProfiler)
      .Method("StartProfiler", &T::StartProfiler)
      .Method("StopProfiler", &T::StopProfiler)
      .Field("samlerCount", &T::samlerCount)
      .Field("curX", &T::curX)
      .Field("curZ", &T::curZ);
}

}  // namespace quorvel
