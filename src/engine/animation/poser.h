#pragma once

#include "engine/animation/rig.h"
#include "engine/base/cache_lines.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Renderer;

/// What happens while no camera sees any renderer below the object. Without renderers or cameras, nothing is culled.
enum class PoseCulling {
  Never,
  /// Time, states and events go on, but the bones stay.
  SkipPose,
  SkipAll
};

enum class PoseClock { Frame, FixedStep, Unscaled };

/// What the two animation players share: the engine advances each live one between the frame and late callbacks. A
/// player starts a cache line, so that what its step reads lies on as few as can hold it.
class alignas(kCacheLineBytes) Poser : public Component {
 public:
  Poser();
  ~Poser() override;

  /// Plays `seconds` on, poses the bones whatever the culling, and sends events. 0 applies what is pending.
  void Advance(float seconds) { Run(seconds, true); }
  /// Looks for bones and renderers again; call it after adding bones that a clip has already missed.
  virtual void Rebind();

  /// For the engine: advances the live players that follow the fixed steps, or all the others.
  static void AdvanceAll(bool fixedStep);
  /// The members that a step of either player reads lie within this many bytes from its start, which are fetched a
  /// few players ahead.
  static constexpr size_t kStepBytes = 512;

  PoseClock Clock() const { return _clock; }
  void SetClock(PoseClock clock);

  PoseCulling culling = PoseCulling::SkipPose;

 protected:
  void OnEnable() override;
  void OnDisable() override;

  virtual void Step(float seconds, bool pose) = 0;
  /// Asks for the memory that the next `Step` reads, without reading it; called a few turns ahead of `Step`.
  virtual void FetchAhead() const {
    _rig.FetchAhead();
    // Whether it is seen is asked of its renderers first, unless it poses whatever is seen.
    if (culling != PoseCulling::Never) __builtin_prefetch(_renderers.data());
  }
  /// Notes the events from `from` up to but not including `to`, both in seconds played; they are sent after `Step`.
  void PassEvents(MotionClip& clip, ClipWrap wrap, float from, float to);

 private:
  struct DueEvent {
    Ref<MotionClip> clip;
    size_t index = 0;
  };

  // What every step reads comes first: a crowd's players do not stay in the cache.
  std::vector<DueEvent> _dueEvents;

 protected:
  Rig _rig;

 private:
  void Run(float seconds, bool pose);
  void SendEvents();
  bool IsSeen();

  /// Joins the list of the players on its clock's steps, while it is enabled.
  void Enlist();

  std::vector<Handle<Renderer>> _renderers;
  size_t _sentEvents = 0;
  int _nextRendererSearch = 0;
  /// Nothing is culled before this frame, as a camera has had no chance to see it.
  int _firstCulledFrame = 0;
  PoseClock _clock = PoseClock::Frame;
  /// Whether it is in the list of the players on the frame's steps, and in that of those on the fixed steps. After a
  /// change of clock it may be in both for a while; the other list passes it over.
  std::array<bool, 2> _isListed{};
};

void DescribePoseSettings(reflect::Registry& types);

void DescribePoser(reflect::Registry& types);

}  // namespace quorvel
