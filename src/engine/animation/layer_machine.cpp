/*
 * Runs one animation layer: a step moves the shown states on, queues events and root motion, then
 * finishes or starts a fade, and Mix hands the weighted clips to the animator's rig. Time is
 * counted in state lengths, so blended clips of different lengths stay in step. The shares in
 * `_shown` add up to 1, and Progress() splits the weight between them and `_next`. Parameters and
 * spent triggers belong to the StateAnimator, which must outlive the machine.
 */
#include "engine/animation/layer_machine.h"

#include "engine/scene/transform.h"

namespace quorvel {
namespace {

// Enter adds a state before it drops one, so this must stay below `ShownStates::kCapacity`.
constexpr size_t kMostStatesShown = 4;

bool Holds(ConditionTest test, double value, double against) {
  switch (test) {
    case ConditionTest::IsSet:
      return value != 0;
    case ConditionTest::IsClear:
      return value == 0;
    case ConditionTest::Greater:
      return value > against;
    case ConditionTest::Less:
      return value < against;
    case ConditionTest::Equal:
      return value == against;
    case ConditionTest::NotEqual:
      return value != against;
  }
  return false;
}

/// Whole pairs of loops, which are taken off before a time is narrowed to a float.
double LoopsBehind(const MotionClip& clip, double lengths) {
  // An even count keeps the direction of a ping-pong sweep, and what is left keeps a long-running
  // loop past its first pass, as PassEvents looks one loop back. At 7.25 lengths 4 come off and
  // 3.25 remain; below 4 lengths nothing does.
  return clip.IsLooping() ? std::max(std::floor(lengths / 2) * 2 - 2, 0.0) : 0;
}

struct RootPose {
  Vec3 position;
  Quat rotation;
};

// Reads the tracks with an empty path, which move the animated object itself. The rotation is
// normalized because Sample may blend it along a straight line.
RootPose SampleRoot(const MotionClip& clip, float time) {
  RootPose pose;
  for (const BoneTrack& track : clip.Tracks()) {
    if (!track.path.empty()) continue;
    const Vec4 value = track.Sample(time);
    if (track.channel == BoneChannel::Position) pose.position = value;
    if (track.channel == BoneChannel::Rotation)
      pose.rotation = Normalized(MakeQuat(value.x, value.y, value.z, value.w));
  }
  return pose;
}

/// Moves `object` on by what the clip's own root does between two times.
void ApplyRootMotion(Transform& object, const MotionClip& clip, float from, float to, float weight) {
  // The change is taken relative to the root's rotation at `start`, so it adds to wherever the
  // object stands now. `weight * times` may exceed 1, hence the unclamped slerp.
  const auto follow = [&](float start, float end, float times = 1) {
    const RootPose a = SampleRoot(clip, start), b = SampleRoot(clip, end);
    object.Translate(Inverse(a.rotation) * (b.position - a.position) * object.LossyScale() * weight * times);
    object.SetLocalRotation(object.LocalRotation() *
                            SlerpUnclamped(kNoRotation, Inverse(a.rotation) * b.rotation, weight * times));
  };
  const float length = clip.Length();
  const float wraps =
      clip.wrap == ClipWrap::Loop && length > 0 ? std::floor(to / length) - std::floor(from / length) : 0;
  from = WrapClipTime(from, length, clip.wrap);
  to = WrapClipTime(to, length, clip.wrap);
  if (wraps == 0) return follow(from, to);
  // A step over the seam is split there, as the root jumps back at it. In a clip of 2 seconds, 1.5
  // to 4.5 becomes 1.5 to 2, one whole loop, and 0 to 0.5; backwards the two ends swap.
  const float first = wraps > 0 ? 0 : length, last = length - first;
  follow(from, last);
  follow(first, last, std::abs(wraps) - 1);
  follow(first, to);
}

}  // namespace

// Clips of 1 and 2 seconds at weights 0.25 and 0.75 give 1.75. The fallback of 1 lets Advance
// divide by the result.
float LayerMachine::Blend::Length() const {
  float length = 0;
  for (const Part& part : parts) length += part.clip ? part.clip->Length() * part.weight : 0;
  return length > 0 ? length : 1;
}

bool LayerMachine::Blend::Loops() const {
  return std::ranges::any_of(parts, [](const Part& part) { return part.clip && part.clip->IsLooping(); });
}

// The layer is kept by address, so the list it comes from must stay in place. The base layer
// ignores the weight in the graph and starts at 1; a layer with states starts in state 0.
LayerMachine::LayerMachine(StateAnimator& animator, int index)
    : _animator(&animator), _layer(&animator._running->Layers()[index]), _index(index) {
  if (index > 0) weight = Clamp01(_layer->weight);
  if (!_layer->states.empty()) _shown.emplace_back();
  BindMask();
}

void LayerMachine::BindMask() {
  Transform& root = *_animator->GetTransform();
  _mask.Clear();
  for (const std::string& path : _layer->includedBones) _mask.Include(root.Find(path));
  for (const std::string& path : _layer->excludedBones) {
    if (const Handle<Transform> bone = root.Find(path)) _mask.Exclude(bone);
  }
}

// Picks the last motion whose threshold the parameter has reached and blends it with the next, so
// thresholds must rise. With thresholds 0, 2 and 6, a value of 3 gives the second motion 0.75 and
// the third 0.25; from 6 on the third plays alone.
LayerMachine::Blend LayerMachine::BlendOf(int index) const {
  const GraphState& state = _layer->states[index];
  const std::vector<GraphMotion>& motions = state.motions;
  if (motions.empty()) return {};
  const auto part = [&](size_t motion, float share) {
    // A motion without a share gets no clip, and the loops over the parts skip it.
    return Blend::Part{share > 0 ? _animator->_graph->ClipFor(motions[motion]) : nullptr, share};
  };
  const auto value = static_cast<float>(state.blendIndex >= 0 ? _animator->_values[state.blendIndex].value : 0);
  size_t low = 0;
  while (low + 1 < motions.size() && motions[low + 1].threshold <= value) ++low;
  if (low + 1 == motions.size()) return {{part(low, 1)}};
  const float share = InverseLerp(motions[low].threshold, motions[low + 1].threshold, value);
  return {{part(low, 1 - share), part(low + 1, share)}};
}

float LayerMachine::SpeedOf(int index) const {
  const GraphState& state = _layer->states[index];
  return state.speed * static_cast<float>(state.speedIndex >= 0 ? _animator->_values[state.speedIndex].value : 1);
}

// A request is granted before time moves, so the state it enters already advances in this step.
// Such a step takes no transition, even if the request changed nothing.
void LayerMachine::Step(float seconds) {
  if (_shown.empty()) return;
  std::optional<Wish> wish;
  if (std::exchange(_hasRequest, false)) wish = _request;
  if (wish) Grant(*wish);

  double previousTime = _shown.front().time;
  // Counted without its sign, so a fade also completes while time runs backwards.
  _fadeElapsed += _hasNext ? std::abs(seconds) : 0;
  if (_hasNext && _fadeElapsed >= _fadeSeconds) {
    // The exit test compares times of the front state, which changes here, so the earlier time
    // must change with it.
    previousTime = _next.time;
    _hasNext = false;
    _shown.assign(1, _next);
  }
  const float progress = Progress();
  for (Playing& playing : _shown) Advance(playing, seconds, playing.share * (1 - progress));
  if (_hasNext) Advance(_next, seconds, progress);
  if (!wish) TakeTransition(previousTime);
}

void LayerMachine::Grant(const Wish& wish) {
  const bool isThereAlready = !_hasNext && _shown.front().state == wish.state;
  const bool isOnItsWay = _hasNext && _next.state == wish.state && wish.duration > 0;
  if (!wish.start && (isThereAlready || isOnItsWay)) return;
  Enter(wish.state, wish.duration * BlendOf(_shown.front().state).Length(), wish.start.value_or(0));
}

void LayerMachine::Enter(int state, float fadeSeconds, float start) {
  _hasEntered = true;
  const Playing entered{.time = std::isfinite(start) ? start : 0, .state = state};
  if (!(fadeSeconds > 0)) {
    _shown.assign(1, entered);
    _hasNext = false;
    return;
  }
  // An interrupted fade is frozen where it is and fades out as a whole, so the pose does not jump.
  if (const float progress = Progress(); progress > 0) {
    // Shares still add up to 1: a lone state interrupted at 0.25 leaves 0.75 and 0.25. This must
    // precede SetNext, which overwrites the state that was fading in.
    for (Playing& playing : _shown) playing.share *= 1 - progress;
    _shown.push_back({.time = _next.time, .state = _next.state, .share = progress});
  }
  if (_shown.size() > kMostStatesShown) {
    // The front is spared, as it is the state that Info and exit times go by; it takes over the
    // dropped share.
    const auto faintest = std::ranges::min_element(_shown.begin() + 1, _shown.end(), {}, &Playing::share);
    _shown.front().share += faintest->share;
    _shown.erase(faintest);
  }
  SetNext(entered);
  _fadeSeconds = fadeSeconds;
  _fadeElapsed = 0;
}

// Moves the time on even for a state that has no weight, but only one with weight passes events
// and moves the object. At speed 2, 0.1 seconds in a state of 0.8 seconds add 0.25 lengths.
void LayerMachine::Advance(Playing& playing, float seconds, float share) {
  const Blend blend = BlendOf(playing.state);
  const double before = playing.time;
  const float lengths = seconds * SpeedOf(playing.state) / blend.Length();
  if (lengths == 0 || !std::isfinite(lengths)) return;
  playing.time += lengths;
  if (weight * share <= 0) return;
  for (const auto& [clip, clipWeight] : blend.parts) {
    if (!clip) continue;
    const double behind = LoopsBehind(*clip, before);
    const auto from = static_cast<float>((before - behind) * clip->Length());
    const auto to = static_cast<float>((playing.time - behind) * clip->Length());
    _animator->PassEvents(*clip, clip->wrap, from, to);
    if (_index == 0 && _animator->appliesRootMotion) {
      ApplyRootMotion(*_animator->GetTransform(), *clip, from, to, share * clipWeight);
    }
  }
}

// All conditions must hold, and a transition with neither conditions nor an exit time is refused.
bool LayerMachine::CanTake(const GraphTransition& transition, double previousTime) const {
  if (transition.targetIndex < 0 || (transition.conditions.empty() && !transition.exitTime)) return false;
  for (const GraphCondition& condition : transition.conditions) {
    if (condition.parameterIndex < 0) return false;
    if (!Holds(condition.test, _animator->_values[condition.parameterIndex].value, condition.value)) return false;
  }
  if (!transition.exitTime) return true;
  const Playing& current = _shown.front();
  const double exit = *transition.exitTime;
  // A loop offers an exit below 1 once in each pass: with 0.75, a step from 2.7 to 2.8 crosses it,
  // and one from 2.8 to 2.9 does not. Other exits stay open once reached.
  if (exit < 1 && BlendOf(current.state).Loops())
    return std::floor(current.time - exit) > std::floor(previousTime - exit);
  return current.time >= exit;
}

// The first transition that can be taken wins, those from any state before the state's own. Only
// the former may interrupt a fade, and not towards the state it already leads to.
void LayerMachine::TakeTransition(double previousTime) {
  const auto tryTaking = [&](const GraphTransition& transition) {
    if (!CanTake(transition, previousTime)) return false;
    for (const GraphCondition& condition : transition.conditions) {
      if (_animator->_running->Parameters()[condition.parameterIndex].kind != ParameterKind::Trigger) continue;
      // The trigger is only noted here and keeps its value, so this method changes nothing that
      // another layer tests.
      _animator->_spentTriggers.push_back(condition.parameterIndex);
    }
    Enter(transition.targetIndex, transition.seconds, 0);
    return true;
  };
  const int heading = _hasNext ? _next.state : _shown.front().state;
  for (const GraphTransition& transition : _layer->fromAnyState) {
    if (transition.targetIndex != heading && tryTaking(transition)) return;
  }
  if (_hasNext) return;
  for (const GraphTransition& transition : _layer->states[heading].transitions) {
    if (tryTaking(transition)) return;
  }
}

void LayerMachine::Mix() {
  if (weight <= 0) return;
  const auto mix = [&](const Playing& playing, float share) {
    for (const auto& [clip, clipWeight] : BlendOf(playing.state).parts) {
      if (!clip) continue;
      const auto time = static_cast<float>((playing.time - LoopsBehind(*clip, playing.time)) * clip->Length());
      _animator->_rig.Mix(*_animator, *clip, WrapClipTime(time, clip->Length(), clip->wrap), share * clipWeight, _mask,
                          !_animator->appliesRootMotion);
    }
  };
  const float progress = Progress();
  for (const Playing& playing : _shown) mix(playing, playing.share * (1 - progress));
  if (_hasNext) mix(_next, progress);
  // Closes the layer after its last clip, with the layer's weight kept apart from the shares
  // within it.
  _animator->_rig.EndLayer(weight);
}

// The pointer leads into the machine itself, so a later step may change what it shows.
const LayerMachine::Playing* LayerMachine::Shown(bool next) const {
  if (next) return _hasNext ? &_next : nullptr;
  return _shown.empty() ? nullptr : &_shown.front();
}

StateInfo LayerMachine::Info(bool next) const {
  const Playing* playing = Shown(next);
  if (!playing) return {};
  const Blend blend = BlendOf(playing->state);
  return {static_cast<float>(playing->time),
          blend.Length(),
          SpeedOf(playing->state),
          blend.Loops(),
          _animator->_running,
          _index,
          playing->state};
}

// The weights are those within the state, untouched by the fade or the layer's weight.
std::vector<WeightedClip> LayerMachine::Clips(bool next) const {
  std::vector<WeightedClip> clips;
  if (const Playing* playing = Shown(next)) {
    for (const auto& [clip, clipWeight] : BlendOf(playing->state).parts) {
      if (clip) clips.push_back({clip, clipWeight});
    }
  }
  return clips;
}

}  // namespace quorvel
