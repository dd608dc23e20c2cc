/*
 * Keeps a model's actions by name and decides when one plays, waits or ends. A play request goes
 * to `PlayAction`, which starts the action through `StartAction` or parks the request in
 * `_cacheActions`, from where `_ApplyCacheActions` plays it again once its clip is there.
 * `_queuedActions` holds a timed line for each layer, which `_TickQueuedActions` feeds back into
 * `PlayAction`. Both stores and `_currentActions` are keyed by the action's layer, and stopping
 * has to keep them in step with `_gfxActions`.
 */
#include <algorithm>

#include "world/models/model.h"
#include "world/models/model_hooks.h"

// An action calls scripts, which may stop it, remove it or destroy the model. So each call is made through a `Ref` of
// its own, and nothing found before a call is used after it.

namespace quorvel {
namespace {

// Guards each index into `_currentActions`, since an action reports its own layer and may name one
// outside 0 to 2.
bool IsLayer(int layer) { return layer >= 0 && layer < Model::kActionLayers; }

}  // namespace

template <class Step>
void Model::ForEachAction(Step step) {
  for (const auto& entry : _gfxActions) {
    if (const Ref<ModelAction> action = entry.second) step(*action);
  }
}

void Model::_TickGFXAction(float deltaTime) {
  ForEachAction([&](ModelAction& action) { action.Tick(deltaTime); });
}

void Model::LateUpdateActions() {
  ForEachAction([](ModelAction& action) { action.LateUpdate(); });
}

void Model::ShowActions(bool visible) {
  ForEachAction([&](ModelAction& action) { action.SetGFXEnabled(visible); });
}

void Model::_RemoveAllGFXAction() {
  // The map is emptied before the first `Destroy`, so a script called from there finds no
  // half-destroyed action by name.
  for (const auto& [name, action] : std::exchange(_gfxActions, {})) {
    if (action) action->Destroy();
  }
}

// Making and asking

bool Model::AddAction(Name action) {
  // The null entry goes in before the hook runs and stays if nothing is made. A second call for
  // that name stops here, until `RemoveAction` takes the entry out.
  if (action.empty() || _path.empty() || !_gfxActions.TryAdd(action, nullptr)) return false;
  return GuardedOr(false, [&] {
    const auto& make = ModelHooks::Instance().makeAction;
    const Ref<ModelAction> made = make ? make(*this, action) : nullptr;
    // An action made while the model is hidden must start with its effects hidden too.
    if (made) _gfxActions.Set(action, made)->SetGFXEnabled(_visible);
    return static_cast<bool>(made);
  });
}

bool Model::AddAction(const Ref<ModelAction>& made) {
  const std::string name = made ? made->Name() : std::string();
  // A name mapped to null counts as free, so a ready-made action can fill a name for which the
  // hook made nothing.
  if (name.empty() || _gfxActions.GetOr(name)) return false;
  _gfxActions.Set(name, made)->SetGFXEnabled(_visible);
  return true;
}

Ref<ModelAction> Model::FindOrAddAction(Name action) {
  // The answer is ignored because false also means that the name is already known; the lookup
  // decides.
  AddAction(action);
  return _gfxActions.GetOr(action);
}

bool Model::HasAction(Name action) { return static_cast<bool>(FindOrAddAction(action)); }

bool Model::RemoveAction(Name action) {
  if (action.empty()) return false;
  if (const Ref<ModelAction> removed = _gfxActions.Take(action).value_or(nullptr)) Guarded([&] { removed->Destroy(); });
  return true;
}

bool Model::IsPlayingAction(Name action) const {
  const Ref<ModelAction> found = _gfxActions.GetOr(action);
  return found && found->IsPlaying();
}

Ref<ModelAction> Model::_GetCurrentActionOfLayer(int layer) const {
  return _currentActions && IsLayer(layer) ? _gfxActions.GetOr((*_currentActions)[layer]) : nullptr;
}

float Model::GetActionLength(Name action) {
  const Ref<ModelAction> found = FindOrAddAction(action);
  return found ? found->EffectiveTime() : 0;
}

bool Model::IsActionLoop(Name action) {
  const Ref<ModelAction> found = FindOrAddAction(action);
  return found && found->Loop();
}

bool Model::SetActionSpeed(Name action, float speed) {
  const Ref<ModelAction> found = FindOrAddAction(action);
  return found && Guarded([&] { found->SetSpeed(speed); }) && SetAnimationSpeed(action, speed);
}

// `gfxAction` is filled even when the answer is false and only the clip is lacking; `PlayAction`
// then reads the layer from it.
bool Model::PrepareAnimation(Name action, Ref<ModelAction>& gfxAction) {
  gfxAction = FindOrAddAction(action);
  if (!gfxAction) return false;
  const std::string clip = gfxAction->ActionName();
  // An action that names no clip has nothing to wait for.
  if (clip.empty() || HasAnimation(clip)) return true;
  if (IsLoaded()) Guarded([&] { AddAnimationClip(clip); });
  return false;
}

bool Model::PrepareAnimation(Name action) {
  Ref<ModelAction> found;
  return PrepareAnimation(action, found);
}

bool Model::PresetAnimation(Name action) {
  Ref<ModelAction> found;
  return PrepareAnimation(action, found) && Guarded([&] { found->SetAnimation(); });
}

// Playing

int Model::_LayerIndex2AnimationLayer(int layerIndex) { return static_cast<int>(1u << (layerIndex & 31)); }

bool Model::PlayAction(Name action, float speed, float fadeLength, float startTime, bool playSFX,
                       PlayActionSynType synType, bool clearQueued, float weight, int layer, int shakeLevel) {
  if (action.empty()) return false;
  // Keeps the model alive to the end of the call, even if a script run by the action drops the
  // last other reference.
  const Ref<Model> self(this);
  ActionData request{std::string(action), speed, fadeLength, startTime, playSFX, synType, weight, layer, shakeLevel};
  Ref<ModelAction> found;
  if (IsLoaded() && PrepareAnimation(action, found)) return Guarded([&] { StartAction(*found, request, clearQueued); });
  // A request that has to wait plays on clip layer 0.
  request.layer = 0;
  // Before the load `found` is null, so requests of that time share key 0 and a later one replaces
  // an earlier one.
  _cacheActions.Set(found ? found->LayerIndex() : 0, std::move(request));
  return false;
}

void Model::StartAction(ModelAction& action, const ActionData& request, bool clearQueued) {
  const int key = action.LayerIndex();
  // With a weight other than 0 `StopAllActions` is not called, so this is what drops the requests
  // queued on the action's own layer.
  if (const Ref<QueuedAction> queue = clearQueued ? _queuedActions.GetOr(key) : nullptr) {
    queue->QueuedActions.Clear();
    queue->CurrentActionTimer.Exceed();
  }
  // An unweighted action gets one bit for its layer: layers 0, 1 and 2 become clip layers 1, 2 and
  // 4. A weighted one uses the layer that was asked for.
  SetAnimationLayer(action.ActionName(), request.weight != 0 ? request.layer : _LayerIndex2AnimationLayer(key));
  if (request.weight == 0 && clearQueued) StopAllActions(false);
  // Ending the others runs scripts, which may have removed or replaced this very action; it plays
  // only if the name still leads to it.
  if (_gfxActions.GetOr(request.Action) != &action) return;
  if (action.Loop()) _cacheActions.Clear();
  action.Play(StopScope::SameLayer, request.Speed, request.StartTime, request.FadeLength, request.PlaySFX, false,
              request.weight, request.shakeLevel);
  if (!_currentActions) _currentActions.emplace();
  // An action on a layer outside the array plays, but is not recorded as current.
  if (IsLayer(key)) (*_currentActions)[key] = request.Action;
}

void Model::_ApplyCacheActions() {
  if (!IsLoaded()) return;
  // Layers are gathered first and played afterwards, because `PlayAction` changes `_cacheActions`,
  // which must not happen during the walk over it.
  std::vector<int> readyLayers;
  for (const auto& [layer, request] : _cacheActions) {
    if (PrepareAnimation(request.Action)) readyLayers.push_back(layer);
  }
  std::ranges::sort(readyLayers);
  for (const int layer : readyLayers) {
    const std::optional<ActionData> request = _cacheActions.Take(layer);
    // An earlier play in this loop may have taken the request away: one of weight 0 on layer 0
    // clears the whole map, so one ready on layer 1 is no longer found.
    if (!request) continue;
    PlayAction(request->Action, request->Speed, request->FadeLength, request->StartTime, request->PlaySFX,
               PlayActionSynType::UPPER_LOWER_ASY, true, request->weight, request->layer, request->shakeLevel);
  }
}

void Model::PlayQueuedAction(Name action, float speed, float fadeLength, float startTime, bool playSFX,
                             PlayActionSynType synType, int shakeLevel) {
  // Looked up before the queue's slot is taken, as making an action runs a hook that could change
  // the map under the reference.
  const Ref<ModelAction> found = FindOrAddAction(action);
  Ref<QueuedAction>& queue = _queuedActions[found ? found->LayerIndex() : 0];
  if (!queue) queue = MakeRef<QueuedAction>();
  queue->QueuedActions.PushBack(
      {std::string(action), speed, fadeLength, startTime, playSFX, synType, 0, 0, shakeLevel});
  if (queue->QueuedActions.Count() == 1) queue->CurrentActionTimer.Exceed();
}

void Model::_TickQueuedActions(float deltaTime) {
  for (const auto& entry : _queuedActions) {
    const Ref<QueuedAction> queue = entry.second;
    // A drained queue is passed over, not taken as the end of the walk, so it holds up no other layer.
    if (queue->QueuedActions.empty() || !queue->CurrentActionTimer.Increase(deltaTime)) continue;
    const ActionData next = queue->QueuedActions.PopFront();
    // `clearQueued` is false so that the rest of the queue survives, and the weight of 1 keeps
    // `StartAction` from stopping the other actions.
    const bool plays = PlayAction(next.Action, next.Speed, next.FadeLength, next.StartTime, next.PlaySFX, next.SynType,
                                  false, 1, next.layer, -1);
    // A started action of 1.5 seconds holds back the next in line for that long. One that cannot
    // play yet holds back nothing, since it now waits in `_cacheActions`.
    queue->CurrentActionTimer.Redefine(plays ? GetActionLength(next.Action) : 0);
  }
}

// Stopping

void Model::StopAction(NameOrAll action, bool stopAnimation) {
  const Ref<Model> self(this);
  Guarded([&] {
    if (!action) return StopAllActions(stopAnimation);
    // Copied, because the view may point into a string that the scripts called by `EndAction`
    // change.
    const std::string name(*action);
    const int key = EndAction(name, stopAnimation);
    // The name is compared because the layer may by now belong to another action, which must stay
    // recorded.
    if (_currentActions && IsLayer(key) && (*_currentActions)[key] == name) (*_currentActions)[key].clear();
    if (const ActionData* cached = _cacheActions.Find(key); cached && cached->Action == name) _cacheActions.Remove(key);
  });
}

void Model::StopLayer(int layerIndex, bool stopAnimation) {
  const Ref<Model> self(this);
  Guarded([&] {
    const std::string name = _currentActions ? At(*_currentActions, layerIndex) : std::string();
    if (name.empty()) return;
    EndAction(name, stopAnimation);
    _cacheActions.Remove(layerIndex);
    (*_currentActions)[layerIndex].clear();
  });
}

// Answers 0 when not loaded or unknown, which is also the key under which `PlayAction` parks a
// request without an action.
int Model::EndAction(Name action, bool stopAnimation) {
  if (!IsLoaded()) return 0;
  const Ref<ModelAction> found = _gfxActions.GetOr(action);
  if (!found) {
    // Without an action the name may still be that of a plain clip.
    if (stopAnimation) StopAnimation(action);
    return 0;
  }
  const int layer = found->LayerIndex();
  found->End();
  found->Stop(stopAnimation);
  return layer;
}

void Model::StopAllActions(bool stopAnimation) {
  if (IsLoaded()) {
    ForEachAction([&](ModelAction& action) {
      action.End();
      action.Stop(stopAnimation);
    });
    if (stopAnimation) StopAnimation(std::nullopt);
  }
  // Runs for an unloaded model too, so that requests made before the load are forgotten. The names
  // become empty, but the array stays set.
  if (_currentActions) _currentActions->fill({});
  _cacheActions.Clear();
  _queuedActions.Clear();
}

}  // namespace quorvel
