/*
 * Plays the game's side of the actor system, so that a test decides when a model counts as loaded.
 * A build returns its object at once and queues the loaded callback, which runs when the test
 * calls one of the two delivery methods. Build, destroy, face and equip requests also add an entry
 * to one text, in call order, which a test can compare as a whole. The public fields let a test
 * steer the answers.
 */
#pragma once

#include "cutscene/plugins/actors/actor_proxy.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/actors/looks/expression.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/motion_clip.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace quorvel::cinema::plugins {

/// A game that builds each character as a model "Model" with a clip "own" of its own and a bone "bone/hand", tells
/// that it has loaded only on `Deliver`, and writes down what it is asked.
class TestActorProxy : public Object, public IActorProxy {
 public:
  void Init() override {}
  void Release() override {}
  int32_t GetHostPlayerGender(int32_t) override { return hostGender; }
  int32_t GetHostPlayerGrowStage(int32_t) override { return hostGrowStage; }
  Handle<SceneObject> BuildPlayer(Handle<Transform> parent, int32_t id, ClientPlayer info,
                                  ActorLoaded loaded) override {
    // The other overload fills this path and it is dropped here, so both ways of building log the
    // same entry and queue one callback.
    std::string path;
    return BuildPlayer(parent, id, info, path, std::move(loaded));
  }
  Handle<SceneObject> BuildPlayer(Handle<Transform> parent, int32_t id, ClientPlayer info, std::string& path,
                                  ActorLoaded loaded) override {
    heard += fmt::format("player {} {} {}; ", id, info.gender, info.growstage);
    // The caller has the folder as soon as the call returns, before the callback has run.
    path = animClipPath;
    return Build(parent, std::move(loaded));
  }
  Handle<SceneObject> BuildNpc(Handle<Transform> parent, int32_t id, ClientNpc info, ActorLoaded loaded) override {
    std::string path;
    return BuildNpc(parent, id, std::move(info), path, std::move(loaded));
  }
  Handle<SceneObject> BuildNpc(Handle<Transform> parent, int32_t id, ClientNpc info, std::string& path,
                               ActorLoaded loaded) override {
    heard += fmt::format("npc {} {}; ", id, info.npcId);
    path = animClipPath;
    return Build(parent, std::move(loaded));
  }
  void DestoryActor(int32_t id, Handle<SceneObject> go) override {
    heard += fmt::format("destroy {}; ", id);
    // Cleared first, so the list covers the latest call and stays empty for an object without a
    // ClipPlayer. The names must be read before the object is destroyed below.
    clipsAtDestroy.clear();
    if (const Handle<ClipPlayer> clips = go->GetComponent<ClipPlayer>())
      for (const Ref<ClipState>& state : clips->States()) clipsAtDestroy.push_back(state->Name());
    recycles ? go->SetActive(false) : DestroyNow(go);
  }
  void ChangeExpress(Handle<Transform>, ClientExpressionController& controller) override {
    heard += fmt::format("face {} {} {}; ", controller.ActorID(), controller.Express().eye, controller.Express().mouth);
  }
  void ResetExpress(Handle<Renderer>) override { heard += "reset face; "; }
  void ChangeEquip(int32_t id, Handle<Transform>, const PlayerEquipInfo& info) override {
    heard += fmt::format("equip {} {}; ", id, info.Items().size());
  }
  bool HasResourceInPath(const std::string& path) override { return !path.ends_with(rejectedEnding); }
  // The answer shows both arguments: actor 7 as a player gives "7 true".
  std::string GetModelExpressPath(int32_t actorId, bool isPlayer) override {
    return fmt::format("{} {}", actorId, isPlayer);
  }
  std::string GetModelExpressPath(Handle<Renderer>) override { return "renderer"; }
  std::string ReplacePlayerMainModelName(const std::string& path, ClientPlayer) override { return path; }

  void Deliver() {
    // The queue is emptied before the loop, so a callback may ask for another build: that one
    // lands in the fresh queue and waits for the next delivery.
    for (const auto& finish : std::exchange(_pending, {})) finish();
  }
  /// Answers the oldest build only.
  void DeliverOldest() {
    if (_pending.empty()) return;
    // Copied out and erased before the call, because a callback that builds again appends to this
    // same vector and could move its elements.
    const auto finish = _pending.front();
    _pending.erase(_pending.begin());
    finish();
  }

  // Grows until a test clears it; building and destroying NPC 12 as actor 4 leaves "npc 4 12;
  // destroy 4; ".
  std::string heard;
  std::vector<std::string> clipsAtDestroy;
  std::string animClipPath = "chars/anims";
  /// Paths with this ending are said not to exist.
  std::string rejectedEnding = "never";
  int32_t hostGender = 2;
  int32_t hostGrowStage = 3;
  // The latest build; an earlier model is no longer reachable from here.
  Handle<SceneObject> model;
  /// Models given back are kept for reuse, as a game's pool does, rather than destroyed.
  bool recycles = false;

 private:
  Handle<SceneObject> Build(Handle<Transform> parent, ActorLoaded loaded) {
    model = SceneObject::Create("Model", parent);
    model->AddComponent<ClipPlayer>()->AddClip(MakeRef<MotionClip>("own"));
    SceneObject::Create("hand", SceneObject::Create("bone", model->GetTransform())->GetTransform());
    // Destroying an actor does not take its entry out of the queue, so a later delivery still
    // calls back for it.
    _pending.push_back([loaded = std::move(loaded), root = model->GetTransform()] { loaded(root); });
    return model;
  }

  std::vector<std::function<void()>> _pending;
};

}  // namespace quorvel::cinema::plugins
