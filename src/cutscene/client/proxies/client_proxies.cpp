/*
 * Hides and restores the game's UI for cutscenes, fades a black mask, and groups the UI, resource,
 * audio and actor proxies behind one client object. The client forwards its calls to them:
 * `Update` drives the loader and the actors, while the mask's fade moves only in `FixedUpdate`.
 * `Init` has to find the UI camera before `MainUIShow` has any effect. The fade timer is shared
 * state: while it runs, requests to hide the mask are ignored.
 */
#include "cutscene/client/proxies/client_proxies.h"

#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/proxies/actor_proxy.h"
#include "cutscene/client/res_loader.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/images.h"
#include "foundation/instance_creator.h"

namespace quorvel::cinema {
namespace {

constexpr Color kOpaqueBlack{0, 0, 0, 1};

}  // namespace

void ClientCinemaUIProxy::Init() {
  const Handle<SceneObject> found = SceneObject::Find("UICamera");
  const Handle<Camera> camera = found ? found->GetComponent<Camera>() : nullptr;
  if (camera) {
    // While this proxy hides the UI, the camera's mask is its own 0 and not the one to give back.
    if (!(_uiHidden && camera == _uiCamera)) {
      _layerUI = camera->cullingMask;
      _uiHidden = false;
    }
    _uiCamera = camera;
    _layerNothing = 0;
  }
  _timer.Redefine(1);
  // `Redefine` alone starts a fade, as `TopMaskShowWithDuration` uses it, so the timer is ended
  // here; otherwise the first `FixedUpdate` would show the mask unasked.
  _timer.Exceed();
}

void ClientCinemaUIProxy::MainUIShow(bool show) {
  if (!_uiCamera) return;
  // Showing writes back the whole mask saved by `Init`. With a saved mask of 37, hiding sets 0 and
  // showing sets 37 again, so layer changes made in between are lost.
  _uiCamera->cullingMask = show ? _layerUI : _layerNothing;
  _uiHidden = !show;
}

void ClientCinemaUIProxy::TopMaskShow(bool show) {
  // A running fade owns the mask and ends it itself. Its own hide in `FixedUpdate` passes this
  // test because the timer has run out by then.
  if (!show && _timer.IsNotExceed()) return;
  // The mask is looked up or built on first use, even when the call is a hide; it is then made and
  // switched off at once.
  if (!_topMask) {
    if (!_uiRootTrans) {
      if (const Handle<SceneObject> root = SceneObject::Find("UIRoot")) _uiRootTrans = root->GetTransform();
    }
    if (_uiRootTrans) {
      Handle<Transform> child;
      // An existing child named "TopMask" is reused, so a second mask is not stacked on the first.
      for (Transform* each : _uiRootTrans->Children())
        if (each->Name() == "TopMask") {
          child = each;
          break;
        }
      if (child) {
        _topMask = child->GetComponent<TextureImage>();
      } else {
        const Handle<SceneObject> made = InstanceCreator::New("TopMask", InstanceCreator::kNoCatalogue);
        made->SetLayer(LayerNames::Find("UI"));
        made->AddComponent<Canvas>()->SetMode(CanvasMode::Overlay);
        _topMask = made->AddComponent<TextureImage>();
        _topMask->SetColor(kOpaqueBlack);
        _topMask->takesPointers = false;
        const Handle<RectTransform> rect = made->GetComponent<RectTransform>();
        // The anchors stretch the mask over its parent and the size delta adds 1.5 units per axis:
        // a parent of 1920 by 1080 gives 1921.5 by 1081.5.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({1.5f, 1.5f});
        rect->SetParent(_uiRootTrans, false);
        rect->SetLocalPosition(kZero);
        rect->SetLocalScale({1, 1, 1});
      }
    }
  }
  if (_topMask) _topMask->GetSceneObject()->SetActive(show);
}

void ClientCinemaUIProxy::TopMaskColor(Color color) {
  if (_topMask) _topMask->SetColor(color);
}

void ClientCinemaUIProxy::TopMaskShowWithDuration(float duration) {
  // With fading allowed, only the timer starts here and the mask appears in the next
  // `FixedUpdate`. Otherwise it is shown at once, and ending the timer keeps an earlier fade from
  // hiding it.
  if (ALLOW_POST_BLACK_GRADUALLY) {
    _timer.Redefine(duration);
  } else {
    TopMaskShow(true);
    _timer.Exceed();
  }
}

void ClientCinemaUIProxy::FixedUpdate(float deltaTime) {
  if (_timer.IsExceed()) return;
  if (_timer.Increase(deltaTime)) {
    TopMaskShow(false);
    return;
  }
  const float u = _timer.Unit();
  // Alpha falls as time passes: a quarter of the way through, the unit is 0.25 and alpha 0.75.
  // This replaces any colour set before the fade.
  TopMaskColor({0, 0, 0, 1 - u});
  TopMaskShow(true);
}

void ClientCinemaUIProxy::Release() {
  // The cutscenes that hid the UI give it back only after this, when no camera is known any more.
  if (_uiHidden && _uiCamera) _uiCamera->cullingMask = _layerUI;
  _uiCamera = nullptr;
  _uiHidden = false;
  _uiRootTrans = nullptr;
  // The handle is emptied before the object goes. This also destroys a mask that was found under
  // the root and not made here.
  if (_topMask) InstanceCreator::Destroy(std::exchange(_topMask, nullptr)->GetSceneObject());
  // Without this, a fade still running would build a new mask in a later `FixedUpdate`.
  _timer.Exceed();
}

ClientCinemaProxy::ClientCinemaProxy()
    : _uiProxy(MakeRef<ClientCinemaUIProxy>()),
      _resLoader(MakeRef<ClientCinemaResLoader>()),
      _audioPorxy(MakeRef<ClientCinemaAudioMngrProxy>()),
      _actorProxy(MakeRef<ClientActorProxy>()) {}

Ref<IUIProxy> ClientCinemaProxy::uiProxy() { return _uiProxy; }
Ref<IResLoader> ClientCinemaProxy::resLoader() { return _resLoader; }
Ref<IAudioMngrProxy> ClientCinemaProxy::audioPorxy() { return _audioPorxy; }
int ClientCinemaProxy::actorLoadLevel() const { return std::max(CinemaManager::QualityLevel(), 0); }
Ref<plugins::IActorProxy> ClientCinemaProxy::actorProxy() const { return _actorProxy; }

void ClientCinemaProxy::Init() {
  _uiProxy->Init();
  _actorProxy->Init();
}

void ClientCinemaProxy::Update(float deltaTime) {
  _resLoader->Update(deltaTime);
  _actorProxy->Update(deltaTime);
}

void ClientCinemaProxy::FixedUpdate(float deltaTime) { _uiProxy->FixedUpdate(deltaTime); }

void ClientCinemaProxy::Release() {
  _actorProxy->Release();
  _resLoader->Release();
  _uiProxy->Release();
}

// The switch is a static of the loader class, so it is not limited to this proxy's own loader.
void ClientCinemaProxy::AllowCacheCinemaRes(bool allow) { ClientCinemaResLoader::ALLOW_CACHE_CINEMA_RES = allow; }
void ClientCinemaProxy::LoadNeedCacheCinemaRes() { _resLoader->LoadNeedCacheCinemaRes(); }

void DescribeCinemaClientProxies(reflect::Registry& types) {
  types.Class<ClientCinemaUIProxy>("ClientCinemaUIProxy")
      .StaticField("ALLOW_POST_BLACK_GRADUALLY", &ClientCinemaUIProxy::ALLOW_POST_BLACK_GRADUALLY)
      .Method("Init", &ClientCinemaUIProxy::Init)
      .Method("MainUIShow", &ClientCinemaUIProxy::MainUIShow)
      .Method("TopMaskShow", &ClientCinemaUIProxy::TopMaskShow)
      .Method("TopMaskColor", &ClientCinemaUIProxy::TopMaskColor)
      .Method("TopMaskShowWithDuration", &ClientCinemaUIProxy::TopMaskShowWithDuration)
      .Property("UICamera", &ClientCinemaUIProxy::UICamera);
  // `uiProxy` is bound to `UIProxy`, which returns the concrete type registered above, and not to
  // the virtual `uiProxy` with its interface type.
  types.Class<ClientCinemaProxy>("ClientCinemaProxy")
      .Property("uiProxy", &ClientCinemaProxy::UIProxy)
      .Property("actorLoadLevel", &ClientCinemaProxy::actorLoadLevel)
      .Method("AllowCacheCinemaRes", &ClientCinemaProxy::AllowCacheCinemaRes)
      .Method("LoadNeedCacheCinemaRes", &ClientCinemaProxy::LoadNeedCacheCinemaRes);
}

}  // namespace quorvel::cinema
