/*
 * Keeps an event's listeners in a counted list, made at the first add. A raise holds its own
 * reference to that list, so a listener may change, clear or free the event meanwhile. Removed
 * entries turn null and are erased only when no raise is running.
 */
#include "engine/base/lifetime/event.h"

#include <algorithm>

namespace quorvel {
namespace {

bool IsLive(const Ref<CallTarget>& target) { return target && target->IsAlive(); }

}  // namespace

// During a raise a removed listener leaves a gap, so that the positions being walked stay valid.
struct EventBase::Listeners : Object {
  std::vector<Ref<CallTarget>> targets;
  int raising = 0;

  void CloseGaps() {
    if (raising == 0) std::erase_if(targets, [](const Ref<CallTarget>& target) { return !IsLive(target); });
  }
  auto FindLast(const CallTarget& wanted) {
    return std::find_if(targets.rbegin(), targets.rend(),
                        [&](const Ref<CallTarget>& target) { return target && target->IsSame(wanted); });
  }
};

EventBase::EventBase(const EventBase& other) { *this = other; }

EventBase& EventBase::operator=(const EventBase& other) {
  if (this == &other) return *this;
  Clear();
  if (other._listeners) {
    for (const Ref<CallTarget>& target : other._listeners->targets) AddTarget(target);
  }
  return *this;
}

size_t EventBase::Count() const { return _listeners ? std::ranges::count_if(_listeners->targets, IsLive) : 0; }

void EventBase::Clear() {
  // The list is detached first, so a target's destructor that calls back finds the event empty; a
  // raise still walking the old list meets only nulls.
  if (const Ref<Listeners> dropped = std::move(_listeners)) std::ranges::fill(dropped->targets, nullptr);
}

void EventBase::AddTarget(Ref<CallTarget> target) {
  if (!target) return;
  if (!_listeners) _listeners = MakeRef<Listeners>();
  // Sweeping only when the vector is full spares most adds the scan, and may make room without
  // growing.
  if (_listeners->targets.size() == _listeners->targets.capacity()) _listeners->CloseGaps();
  _listeners->targets.push_back(std::move(target));
}

bool EventBase::RemoveTarget(const CallTarget* target) {
  if (!target || !_listeners) return false;
  const auto found = _listeners->FindLast(*target);
  if (found == _listeners->targets.rend()) return false;
  // Keeps the target alive past the sweep, so that its destructor cannot run in the middle of it.
  const Ref<CallTarget> removed = std::move(*found);
  _listeners->CloseGaps();
  return true;
}

bool EventBase::HasTarget(const CallTarget* target) const {
  return target && _listeners && _listeners->FindLast(*target) != _listeners->targets.rend();
}

void EventBase::Visit(void* context, void (*call)(void*, CallTarget&)) const {
  if (!_listeners) return;
  const Ref<Listeners> listeners = _listeners;
  bool sawGap = false;
  ++listeners->raising;
  const ScopeExit finish([&] {
    --listeners->raising;
    if (sawGap) listeners->CloseGaps();
  });
  // With three listeners, one added during the walk lands at index 3 and is not reached. Indexes
  // survive the reallocation that such an add may cause.
  for (size_t i = 0, count = listeners->targets.size(); i < count; ++i) {
    if (const Ref<CallTarget> target = listeners->targets[i]; IsLive(target)) {
      call(context, *target);
    } else {
      sawGap = true;
    }
  }
}

}  // namespace quorvel
