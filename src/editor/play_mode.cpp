#include "editor/play_mode.h"

#include "editor/editor_root.h"
#include "engine/base/lifetime/global.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"

namespace quorvel {
namespace {

struct PlayState {
  bool playing = false;
  Handle<Transform> view;
  Vec3 viewPosition;
  Quat viewRotation;
};

PlayState& State() { return Global<PlayState>(); }

void Change(bool playing) {
  State().playing = playing;
  Engine::SetPlaying(playing);
  if (const auto& changed = EditorAdapter::Hooks().OnPlaymodeStateChanged) changed();
}

}  // namespace

void PlayMode::BeginEditing() {
  if (State().playing) Stop();
  Change(false);
}

bool PlayMode::Playing() { return State().playing; }

void PlayMode::Play(Vec3 ground, const Handle<Transform>& view) {
  if (State().playing) return;
  State().view = view;
  if (view) {
    State().viewPosition = view->Position();
    State().viewRotation = view->Rotation();
  }
  Change(true);
  // A character that the Tools panel set walking gives way, so that the player starts where the view looks.
  const Handle<EditorRoot> root = EditorRoot::Instance();
  root->DestroyCharacter();
  root->CreateCharacter(ground + Vec3(0, 1, 0));
}

void PlayMode::Stop() {
  if (!State().playing) return;
  EditorRoot::Instance()->DestroyCharacter();
  if (const Handle<Transform> view = std::exchange(State().view, nullptr)) {
    view->SetPosition(State().viewPosition);
    view->SetRotation(State().viewRotation);
  }
  Change(false);
}

}  // namespace quorvel
