#include "editor/play_mode.h"

#include "camera/camera_manager.h"
#include "camera/smart_camera.h"
#include "editor/editor_root.h"
#include "editor/view/editor_objects.h"
#include "engine/base/lifetime/global.h"
#include "engine/reflect/type_of.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "graphics/game_graphics.h"
#include "scene/game_scene.h"
#include "scene/items/template_obj.h"
#include "stage/records/stage_items.h"

namespace quorvel {
namespace {

struct PlayState {
  bool playing = false;
  Handle<Transform> view;
  Vec3 viewPosition;
  Quat viewRotation;
  /// Where the shaders take the player to be: grass and items nearby show their finest detail around it.
  Vec4 hostPosition;
  /// What the game's camera may change of the view's lens: the third-person camera zooms by its field of view.
  float fieldOfView = 60, nearClip = 0.3f, farClip = 1000;
  bool showsGizmos = false;
};

PlayState& State() { return Global<PlayState>(); }

/// The stage's items follow the editor while it edits: its visibility switches, every item quality and the records'
/// changed places. Their objects are made again in the new mode, so that play shows them as the game does.
void ItemsEditing(bool editing) {
  if (std::exchange(TemplateObj::editMode, editing) == editing) return;
  if (GameScene::HasInstance() && GameScene::Instance().GetSceneData()) {
    GameScene::Instance().MarkSceneObjClear(&reflect::TypeOf<StageItemTarget>());
  }
}

void Change(bool playing) {
  State().playing = playing;
  Engine::SetPlaying(playing);
  ItemsEditing(!playing);
  EditorViewObj::SetShown(!playing);
  if (const auto& changed = EditorAdapter::Hooks().OnPlaymodeStateChanged) changed();
}

}  // namespace

void PlayMode::BeginEditing() {
  if (State().playing) Stop();
  Change(false);
}

void PlayMode::EndEditing() {
  Stop();
  ItemsEditing(false);
  // What runs after the editor plays, as the game does.
  Engine::SetPlaying(true);
}

bool PlayMode::Playing() { return State().playing; }

void PlayMode::Play(Vec3 ground, const Handle<Transform>& view) {
  if (State().playing) return;
  State().view = view;
  if (view) {
    State().viewPosition = view->Position();
    State().viewRotation = view->Rotation();
  }
  // The game's picture shows none of the editor's drawings (the brush, the block boxes, the points), nor the objects
  // that stand for its records.
  if (const Handle<Camera> camera = view ? view->GetComponent<Camera>() : nullptr) {
    State().fieldOfView = camera->fieldOfView;
    State().nearClip = camera->nearClip;
    State().farClip = camera->farClip;
    State().showsGizmos = std::exchange(camera->showsGizmos, false);
  }
  if (GameGraphics::HasInstance()) State().hostPosition = GameGraphics::Instance().ShaderProperty().hostPos;
  Change(true);
  // A character that the Tools panel set walking gives way, so that the player starts where the view looks.
  const Handle<EditorRoot> root = EditorRoot::Instance();
  root->DestroyCharacter();
  root->CreateCharacter(ground + Vec3(0, 1, 0));
}

void PlayMode::Stop() {
  if (!State().playing) return;
  EditorRoot::Instance()->DestroyCharacter();
  // The third-person camera lets go of the view, which the free camera takes back.
  if (CameraManager::HasInstance()) {
    if (const Ref<SmartCamera>& camera = CameraManager::Instance().SmartCamera()) camera->Stay();
  }
  if (GameGraphics::HasInstance()) GameGraphics::Instance().ShaderProperty().hostPos = State().hostPosition;
  if (const Handle<Transform> view = std::exchange(State().view, nullptr)) {
    view->SetPosition(State().viewPosition);
    view->SetRotation(State().viewRotation);
    if (const Handle<Camera> camera = view->GetComponent<Camera>()) {
      camera->fieldOfView = State().fieldOfView;
      camera->nearClip = State().nearClip;
      camera->farClip = State().farClip;
      camera->showsGizmos = State().showsGizmos;
    }
  }
  Change(false);
}

}  // namespace quorvel
