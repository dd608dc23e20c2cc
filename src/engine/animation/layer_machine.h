#pragma once

#include "engine/animation/state_animator.h"
#include "engine/base/cache_lines.h"

namespace quorvel {

/// One layer of a `StateAnimator` as it runs: the states that show, and the fade between them. It starts a cache
/// line, so that what a step reads lies on two.
class alignas(kCacheLineBytes) LayerMachine {
 public:
  LayerMachine(StateAnimator& animator, int index);

  const GraphLayer& Layer() const { return *_layer; }
  /// Looks up the bones of the layer's mask.
  void BindMask();

  /// For the next step; it replaces an earlier request. `duration` is in lengths of the current state.
  void Request(int state, float duration, std::optional<float> start) {
    _request = {state, duration, start};
    _hasRequest = true;
  }
  void Step(float seconds);
  void Mix();

  bool IsInTransition() const { return _hasNext; }
  /// The share of the fade that has passed.
  float Progress() const { return _hasNext ? Clamp01(_fadeElapsed / _fadeSeconds) : 0; }
  /// Whether a state, the first one included, was entered since the last call.
  bool TakeEntry() { return std::exchange(_hasEntered, false) && !_shown.empty(); }
  StateInfo Info(bool next) const;
  std::vector<WeightedClip> Clips(bool next) const;

  float weight = 1;

 private:
  struct Playing {
    /// In lengths of the state.
    double time = 0;
    int state = 0;
    /// Among the states being left.
    float share = 1;
  };
  /// The current state and those fading out, in the machine itself: a crowd steps its machines every frame.
  class ShownStates {
   public:
    static constexpr size_t kCapacity = 5;

    bool empty() const { return _count == 0; }
    size_t size() const { return _count; }
    Playing* begin() { return _items.data(); }
    Playing* end() { return _items.data() + _count; }
    const Playing* begin() const { return _items.data(); }
    const Playing* end() const { return _items.data() + _count; }
    Playing& front() { return _items[0]; }
    const Playing& front() const { return _items[0]; }
    void assign(size_t, const Playing& playing) {
      _items[0] = playing;
      _count = 1;
    }
    void push_back(const Playing& playing) { _items.at(_count++) = playing; }
    void emplace_back() { push_back({}); }
    void erase(Playing* item) {
      std::move(item + 1, end(), item);
      --_count;
    }

   private:
    uint32_t _count = 0;
    std::array<Playing, kCapacity> _items{};
  };
  struct Wish {
    int state = 0;
    float duration = 0;
    std::optional<float> start;
  };
  /// The one or two clips that a state plays now.
  struct Blend {
    struct Part {
      MotionClip* clip = nullptr;
      float weight = 0;
    };
    std::array<Part, 2> parts;

    float Length() const;
    bool Loops() const;
  };

  const Playing* Shown(bool next) const;
  Blend BlendOf(int state) const;
  float SpeedOf(int state) const;
  void Grant(const Wish& wish);
  void Enter(int state, float fadeSeconds, float start);
  void Advance(Playing& playing, float seconds, float share);
  void TakeTransition(double previousTime);
  bool CanTake(const GraphTransition& transition, double previousTime) const;

  void SetNext(const Playing& next) {
    _next = next;
    _hasNext = true;
  }

  // What a step of a layer at rest reads lies on the first cache line: a crowd steps its machines every frame.
  StateAnimator* _animator;
  const GraphLayer* _layer;
  int _index;
  float _fadeSeconds = 0;
  float _fadeElapsed = 0;
  bool _hasEntered = true;
  /// Whether `_next` is fading in.
  bool _hasNext = false;
  /// Whether `_request` waits for the next step.
  bool _hasRequest = false;
  /// The current state first, then those whose fade-in was interrupted. Empty for a layer without states.
  ShownStates _shown;
  BoneMask _mask;
  Playing _next;
  Wish _request;
};

}  // namespace quorvel
