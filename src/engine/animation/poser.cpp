#include "engine/animation/poser.h"

#include <fmt/format.h>

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/live_list.h"
#include "engine/scene/messages.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

/// How often an unseen player looks whether it has been given new renderers, in frames.
constexpr int kRendererSearchInterval = 32;
/// A jump over more loops than this sends only the events of the first few.
constexpr int kMostLoopsPassed = 8;

/// The players on the fixed steps are listed apart: the fixed steps come several times a frame, and a crowd's players
/// do not stay in the cache.
struct FramePosers : LiveList<Poser> {};
struct FixedStepPosers : LiveList<Poser> {};

LiveList<Poser>& PosersOn(bool fixedStep) {
  if (fixedStep) return Global<FixedStepPosers>();
  return Global<FramePosers>();
}

}  // namespace

Poser::Poser() = default;
Poser::~Poser() = default;

void Poser::AdvanceAll(bool fixedStep) {
  const bool canCull = !Camera::AllEnabled().empty();
  PosersOn(fixedStep).ForEach(
      [&](Poser& poser) {
        if ((poser._clock == PoseClock::FixedStep) != fixedStep) return;
        const bool pose = !canCull || poser.culling == PoseCulling::Never || poser.IsSeen();
        if (!pose && poser.culling == PoseCulling::SkipAll) return;
        poser.Run(poser._clock == PoseClock::Unscaled ? Time::UnscaledDelta() : Time::Delta(), pose);
      },
      [](const Poser& poser) { poser.FetchAhead(); }, kStepBytes);
}

void Poser::Rebind() {
  _rig.Rebind();
  _nextRendererSearch = 0;
}

void Poser::SetClock(PoseClock clock) {
  _clock = clock;
  if (IsLive()) Enlist();
}

void Poser::Enlist() {
  const bool fixedStep = _clock == PoseClock::FixedStep;
  PosersOn(fixedStep).Add(*this, _isListed[fixedStep]);
}

void Poser::OnEnable() {
  Enlist();
  _firstCulledFrame = Time::Frame() + 2;
  _nextRendererSearch = 0;
}

void Poser::OnDisable() {
  _dueEvents.clear();
  _sentEvents = 0;
}

bool Poser::IsSeen() {
  const auto isVisible = [](const Handle<Renderer>& renderer) { return renderer && renderer->IsVisible(); };
  if (Time::Frame() < _firstCulledFrame || std::ranges::any_of(_renderers, isVisible)) return true;
  if (Time::Frame() >= _nextRendererSearch) {
    // Staggered, so that a crowd made in one frame does not search in one frame.
    _nextRendererSearch =
        Time::Frame() + kRendererSearchInterval - (Time::Frame() + InstanceId()) % kRendererSearchInterval;
    _renderers.clear();
    GetSceneObject()->Search(SceneObject::Scope::Children, true, [this](Component& component) {
      if (auto* renderer = dynamic_cast<Renderer*>(&component)) _renderers.emplace_back(renderer);
      return false;
    });
    if (std::ranges::any_of(_renderers, isVisible)) return true;
  }
  return std::ranges::all_of(_renderers, [](const Handle<Renderer>& renderer) { return !renderer; });
}

void Poser::Run(float seconds, bool pose) {
  Step(std::isfinite(seconds) ? seconds : 0, pose);
  if (!_dueEvents.empty()) SendEvents();
}

void Poser::PassEvents(MotionClip& clip, ClipWrap wrap, float from, float to) {
  const std::vector<ClipEvent>& events = clip.Events();
  if (events.empty() || from == to) return;
  const float length = clip.Length();
  const bool loops = length > 0 && (wrap == ClipWrap::Loop || wrap == ClipWrap::PingPong);
  const bool forwards = to > from;
  const float direction = forwards ? 1 : -1;

  // The loop before is looked at too: its last moment is this one's first.
  float loop = loops ? std::floor(from / length) - direction : 0;
  for (int i = 0; i < (loops ? kMostLoopsPassed : 1); ++i, loop += direction) {
    if (loops && (forwards ? loop * length > to : (loop + 1) * length < to)) break;
    const bool mirrored = wrap == ClipWrap::PingPong && std::fmod(loop, 2.0f) != 0;
    for (size_t n = 0; n < events.size(); ++n) {
      const size_t index = forwards != mirrored ? n : events.size() - 1 - n;
      const float inClip = Clamp(events[index].time, 0, length);
      // A turning point belongs to both sweeps, and the very start follows no earlier loop.
      if (mirrored && (inClip == 0 || inClip == length)) continue;
      const float time = loop * length + (mirrored ? length - inClip : inClip);
      if (forwards && loop < 0 && from >= 0) continue;
      if (forwards ? time >= from && time < to : time <= from && time > to) _dueEvents.push_back({&clip, index});
    }
  }
}

// A handler may advance this player again; the shared count keeps any event from being sent twice.
void Poser::SendEvents() {
  while (_sentEvents < _dueEvents.size()) {
    const DueEvent due = _dueEvents[_sentEvents++];
    const Handle<SceneObject> object = GetSceneObject();
    if (!object || !due.clip || due.index >= due.clip->Events().size()) continue;
    // The name is copied, as a handler may edit the clip's events.
    const ClipEvent& event = due.clip->Events()[due.index];
    fmt::basic_memory_buffer<char, 64> function;
    function.append(event.function);
    SendMessage(*object, {function.data(), function.size()},
                event.argument.empty() ? reflect::Value() : reflect::Value(event.argument));
  }
  _dueEvents.clear();
  _sentEvents = 0;
}

void DescribePoseSettings(reflect::Registry& types) {
  types.Enum<PoseCulling::Never, PoseCulling::SkipPose, PoseCulling::SkipAll>("PoseCulling");
  types.Enum<PoseClock::Frame, PoseClock::FixedStep, PoseClock::Unscaled>("PoseClock");
}

void DescribePoser(reflect::Registry& types) {
  types.Class<Poser, Component>("Poser")
      .Field("culling", &Poser::culling)
      .Property("clock", &Poser::Clock, &Poser::SetClock, reflect::kStored)
      .Method("Advance", &Poser::Advance)
      .Method("Rebind", &Poser::Rebind);
}

}  // namespace quorvel
