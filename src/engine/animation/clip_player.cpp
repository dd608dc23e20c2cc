/*
 * Plays named clips by giving each a state with its own time, weight and layer. Starting a state
 * fades out the others in its scope, and those stop and rewind when their fade ends. A queued
 * request waits until the states in its scope are close enough to their end. Each step first
 * starts the requests that are due, then advances times and fades, then mixes the enabled states
 * into the rig layer by layer, and last stops the clips that have run out.
 */
#include "engine/animation/clip_player.h"

#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

// Layers are compared as they stand at the call, so changing a state's layer also changes which
// queued requests and running states it affects.
bool GivesWay(const ClipState& other, const ClipState& starting, StopScope scope) {
  return scope == StopScope::All || other.layer == starting.layer;
}

}  // namespace

// The clip must not be null. Its wrap is read before the move, because `wrap` is declared ahead of
// `_clip`.
ClipState::ClipState(std::string_view name, Ref<MotionClip> clip)
    : wrap(clip->wrap), _name(name), _clip(std::move(clip)) {}

void ClipState::AddMixingBone(Transform& bone) { _mask.Include(&bone); }
void ClipState::RemoveMixingBone(Transform& bone) { _mask.Remove(&bone); }

// Replaces any fade under way, including its wish to stop at the end. With no time left the weight
// jumps to the target, which is also how a running fade finishes.
void ClipState::FadeTo(float target, float seconds, bool thenStop) {
  _targetWeight = target;
  _stopsWhenFaded = thenStop;
  _fadeLeft = seconds > 0 ? seconds : 0;
  if (_fadeLeft > 0) return;
  weight = target;
  if (thenStop) Stop();
}

void ClipState::Stop() {
  enabled = _stopsWhenFaded = false;
  time = weight = _fadeLeft = 0;
}

float ClipState::SecondsLeft() const {
  if (!enabled) return 0;
  const bool ends = speed != 0 && (wrap == ClipWrap::Once || wrap == ClipWrap::Hold);
  // Dividing by the speed turns clip time into real seconds: at time 0.5 of a 2 second clip, speed
  // 1.5 leaves 1 second. Backwards the end is 0, so time 0.5 at speed -1 leaves 0.5. A time past
  // the end gives 0.
  const float untilEnd = ends ? std::max(((speed > 0 ? Length() : 0) - time) / speed, 0.0f) : kInfinity;
  // A state that is fading out ends with its fade, even if its clip loops.
  return _stopsWhenFaded ? std::min(untilEnd, _fadeLeft) : untilEnd;
}

// A replacement takes the old state's place in the order but starts afresh: disabled, at time 0
// and weight 0.
void ClipPlayer::AddClip(const Ref<MotionClip>& clip, std::string_view name) {
  const Ref state = MakeRef<ClipState>(name.empty() ? clip->Name() : name, clip);
  const auto found = std::ranges::find(_states, state->Name(), &ClipState::Name);
  if (found == _states.end()) {
    _states.push_back(state);
  } else {
    *found = state;
  }
}

void ClipPlayer::RemoveClip(std::string_view name) {
  const auto found = std::ranges::find(_states, name, &ClipState::Name);
  if (found != _states.end()) _states.erase(found);
}

void ClipPlayer::RemoveClip(const MotionClip& clip) {
  std::erase_if(_states, [&](const Ref<ClipState>& state) { return state->Clip().Peek() == &clip; });
}

Ref<ClipState> ClipPlayer::FindState(std::string_view name) const {
  const auto found = std::ranges::find(_states, name, &ClipState::Name);
  return found == _states.end() ? nullptr : *found;
}

Ref<MotionClip> ClipPlayer::FindClip(std::string_view name) const {
  const Ref<ClipState> state = FindState(name);
  return state ? state->Clip() : nullptr;
}

std::vector<ClipPlayer::NamedClip> ClipPlayer::Clips() const {
  std::vector<NamedClip> clips;
  for (const Ref<ClipState>& state : _states) clips.push_back({state->Name(), state->Clip()});
  return clips;
}

// Discards the present states with their times and weights. Entries without a clip are skipped,
// and of two with the same name the later clip wins.
void ClipPlayer::SetClips(const std::vector<NamedClip>& clips) {
  _states.clear();
  for (const NamedClip& named : clips) {
    if (named.clip) AddClip(named.clip, named.name);
  }
}

Ref<ClipState> ClipPlayer::DefaultState() {
  if (!defaultClip) return nullptr;
  for (const Ref<ClipState>& state : _states) {
    // Compared by clip, since it may have been added under another name. If none has it, adding it
    // below replaces a state that bears the clip's name.
    if (state->Clip() == defaultClip) return state;
  }
  AddClip(defaultClip);
  return FindState(defaultClip->Name());
}

bool ClipPlayer::Play(std::string_view name, StopScope scope) {
  const Ref<ClipState> state = name.empty() ? DefaultState() : FindState(name);
  if (!state) return false;
  DropQueued(*state, scope);
  // With a fade of 0 the other states in scope stop at once.
  Start(*state, 0, scope);
  return true;
}

// An empty name does not stand for the default clip here, as it does in `Play`.
void ClipPlayer::CrossFade(std::string_view name, float seconds, StopScope scope) {
  if (const Ref<ClipState> state = FindState(name)) {
    DropQueued(*state, scope);
    Start(*state, seconds, scope);
  }
}

void ClipPlayer::QueueCrossFade(std::string_view name, float seconds, StopScope scope) {
  // A negative fade would keep the request waiting for good, since even a finished state has 0
  // seconds left, which is more than a negative lead.
  if (const Ref<ClipState> state = FindState(name)) _queue.push_back({state, std::max(seconds, 0.0f), scope});
}

// The state stays enabled after a fade to 0, so its time runs on. A fade that was going to stop it
// is replaced.
void ClipPlayer::Blend(std::string_view name, float targetWeight, float seconds) {
  if (const Ref<ClipState> state = FindState(name)) {
    state->enabled = true;
    state->FadeTo(targetWeight, seconds, false);
  }
}

void ClipPlayer::Start(ClipState& state, float seconds, StopScope scope) {
  for (const Ref<ClipState>& other : _states) {
    // Fades begin at the present weight, so a state interrupted halfway does not jump.
    if (other != &state && other->enabled && GivesWay(*other, state, scope)) other->FadeTo(0, seconds, true);
  }
  state.enabled = true;
  state.FadeTo(1, seconds, false);
}

void ClipPlayer::DropQueued(const ClipState& state, StopScope scope) {
  std::erase_if(_queue, [&](const Queued& queued) { return !queued.state || GivesWay(*queued.state, state, scope); });
}

void ClipPlayer::StartQueued() {
  for (size_t i = 0; i < _queue.size();) {
    // A copy, because the entry is erased before its values are used.
    const Queued queued = _queue[i];
    const auto holdsItUp = [&](const Ref<ClipState>& other) {
      // A state cannot fade into itself, so it has to finish first.
      const float lead = other == queued.state.Get() ? 0 : queued.seconds;
      // With a 0.3 second fade, a clip with 0.5 seconds left holds the request up and one with 0.3
      // left lets it start. A request started earlier in this loop can hold up the later ones.
      return GivesWay(*other, *queued.state, queued.scope) && other->SecondsLeft() > lead;
    };
    // The state is tested first because the lambda dereferences it. A request whose state is gone
    // falls through and is erased.
    if (queued.state && std::ranges::any_of(_states, holdsItUp)) {
      ++i;
      continue;
    }
    _queue.erase(_queue.begin() + i);
    if (!queued.state) continue;
    // A state still enabled here has reached its end, for instance one that holds its last frame,
    // and would otherwise restart there.
    if (queued.state->enabled) queued.state->time = 0;
    Start(*queued.state, queued.seconds, queued.scope);
  }
}

void ClipPlayer::Stop(std::string_view name) {
  for (const Ref<ClipState>& state : _states) {
    if (!name.empty() && state->Name() != name) continue;
    state->Stop();
    // Queued requests for the whole layer go, not just those for this state.
    DropQueued(*state, StopScope::SameLayer);
  }
}

void ClipPlayer::Rewind(std::string_view name) {
  for (const Ref<ClipState>& state : _states) {
    if (name.empty() || state->Name() == name) state->time = 0;
  }
}

// Goes by `enabled`, so a state blended down to weight 0 still counts as playing.
bool ClipPlayer::IsPlaying(std::string_view name) const {
  return std::ranges::any_of(
      _states, [&](const Ref<ClipState>& state) { return state->enabled && (name.empty() || state->Name() == name); });
}

void ClipPlayer::Sample() {
  _mixOrder.clear();
  for (const Ref<ClipState>& state : _states) {
    if (!state->enabled || !state->Clip()) continue;
    // Sorts by falling layer and keeps the order of adding within one: layers 0, 2, 0 become 2, 0,
    // 0. The rig must get the higher layers first, as they take their weight first.
    _mixOrder.insert(std::ranges::upper_bound(_mixOrder, state->layer, std::greater(), &ClipState::layer), state.Get());
  }
  // With nothing to mix, the rig is not applied.
  if (_mixOrder.empty()) return;
  for (size_t i = 0; i < _mixOrder.size(); ++i) {
    ClipState& state = *_mixOrder[i];
    _rig.Mix(*this, *state._clip, WrapClipTime(state.time, state.Length(), state.wrap), state.weight, state._mask);
    // Closes a layer after its last state, which the sorting makes easy to find.
    if (i + 1 == _mixOrder.size() || _mixOrder[i + 1]->layer != state.layer) _rig.EndLayer(1);
  }
  _rig.Apply(Rig::Remainder::Shared);
}

// Stopping comes last because it rewinds and disables: done before `Sample`, it would take the
// final frame out of the pose.
void ClipPlayer::Step(float seconds, bool pose) {
  StartQueued();
  bool hasEnded = false;
  const auto isOver = [&](const ClipState& state) {
    // Standing exactly on the end is not over yet: a 2 second clip at 1.95 is over after a step of
    // 0.1, but not after one that lands on 2. A state that does not move cannot end.
    if (!state.enabled || state.wrap != ClipWrap::Once || state.speed * seconds == 0) return false;
    return state.speed * seconds > 0 ? state.time > state.Length() : state.time < 0;
  };
  for (const Ref<ClipState>& state : _states) {
    if (state->enabled) StepState(*state, seconds);
    hasEnded |= isOver(*state);
  }
  // A last frame stays on show, so it is posed even while culled.
  if (pose || hasEnded) Sample();
  if (!hasEnded) return;
  for (const Ref<ClipState>& state : _states) {
    if (isOver(*state)) state->Stop();
  }
}

void ClipPlayer::StepState(ClipState& state, float seconds) {
  if (!state._clip) return state.Stop();
  const float from = state.time;
  state.time += seconds * state.speed;
  if (state._fadeLeft > 0) {
    // Taking the step's share of the time left gives a straight line: from 0 to 1 with 0.3 seconds
    // left, steps of 0.1 give 1/3, then 2/3, then 1. It is worked out before `FadeTo` shortens the
    // time left.
    const float weight = Lerp(state.weight, state._targetWeight, seconds / state._fadeLeft);
    state.FadeTo(state._targetWeight, state._fadeLeft - seconds, state._stopsWhenFaded);
    // When the fade has just ended, `FadeTo` has set the exact target or stopped the state, and
    // that must stand.
    if (state._fadeLeft > 0) state.weight = weight;
  }
  // A state that its fade has just stopped has weight 0 and passes no events.
  if (state.weight > 0) PassEvents(*state._clip, state.wrap, from, state.time);
}

void ClipPlayer::OnEnable() {
  Poser::OnEnable();
  if (playsAutomatically && !IsPlaying()) Play();
}

void ClipPlayer::OnDisable() {
  Poser::OnDisable();
  // Also rewinds and empties the queue for the stopped layers, so enabling the player again starts
  // the default clip from 0.
  Stop();
}

void DescribeStopScope(reflect::Registry& types) { types.Enum<StopScope::SameLayer, StopScope::All>("StopScope"); }

void DescribeClipPlayer(reflect::Registry& types) {
  types.Class<ClipState>("ClipState")
      .Field("enabled", &ClipState::enabled)
      .Field("time", &ClipState::time)
      .Field("speed", &ClipState::speed)
      .Field("weight", &ClipState::weight)
      .Field("layer", &ClipState::layer)
      .Field("wrap", &ClipState::wrap)
      .Property("Name", &ClipState::Name)
      .Property("Clip", &ClipState::Clip)
      .Property("Length", &ClipState::Length)
      .Property("NormalizedTime", &ClipState::NormalizedTime, &ClipState::SetNormalizedTime)
      .Method("AddMixingBone", &ClipState::AddMixingBone)
      .Method("RemoveMixingBone", &ClipState::RemoveMixingBone);
  types.Struct<ClipPlayer::NamedClip>("NamedClip")
      .Field("name", &ClipPlayer::NamedClip::name)
      .Field("clip", &ClipPlayer::NamedClip::clip);
  // The defaults repeat those in the class, since a member pointer carries none; change both
  // together. `Clips` stores names and clips, not speeds, layers or mixing bones.
  types.Class<ClipPlayer, Poser>("ClipPlayer")
      .Field("defaultClip", &ClipPlayer::defaultClip)
      .Field("playsAutomatically", &ClipPlayer::playsAutomatically)
      .Property("Clips", &ClipPlayer::Clips, &ClipPlayer::SetClips, reflect::kStored | reflect::kHidden)
      .Property("ClipCount", &ClipPlayer::ClipCount)
      .Property("States", &ClipPlayer::States)
      .Method("AddClip", &ClipPlayer::AddClip, Defaults(""))
      .Method("RemoveClip", Overload<std::string_view>(&ClipPlayer::RemoveClip))
      .Method("RemoveClip", Overload<const MotionClip&>(&ClipPlayer::RemoveClip))
      .Method("FindClip", &ClipPlayer::FindClip)
      .Method("FindState", &ClipPlayer::FindState)
      .Method("Play", &ClipPlayer::Play, Defaults("", StopScope::SameLayer))
      .Method("CrossFade", &ClipPlayer::CrossFade, Defaults(0.3f, StopScope::SameLayer))
      .Method("QueueCrossFade", &ClipPlayer::QueueCrossFade, Defaults(0.3f, StopScope::SameLayer))
      .Method("Blend", &ClipPlayer::Blend, Defaults(1.0f, 0.3f))
      .Method("Stop", &ClipPlayer::Stop, Defaults(""))
      .Method("Rewind", &ClipPlayer::Rewind, Defaults(""))
      .Method("IsPlaying", &ClipPlayer::IsPlaying, Defaults(""))
      .Method("Sample", &ClipPlayer::Sample);
}

}  // namespace quorvel
