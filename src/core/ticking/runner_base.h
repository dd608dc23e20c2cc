#pragma once

#include "core/ticking/lod_object_container.h"
#include "core/ticking/tickable.h"

namespace quorvel {

/// What every runner has: its objects and its clock.
/// There are no debug checks of adding, removing and ticking: they could only ever answer true.
template <class T, class State>
class RunnerBase : public IRunner<T> {
 public:
  using Container = LodObjectContainer<T, State>;

  bool AddObject(T& object) override {
    _objs.Add(object);
    return true;
  }
  bool RemoveObject(T& object) override { return _objs.Remove(object); }
  void RemoveAllObjects() override { _objs.Clear(); }
  bool Contains(const T& object) const { return _objs.Contains(object); }
  int Count() const override { return _objs.Count(); }
  float ElapsedTime() const override { return _elapsedTime; }
  int TickCount() const override { return _tickCount; }

  /// `for (T& object : runner.GetEnumerator())` walks the objects in the order in which they are ticked.
  typename Container::Enumeration GetEnumerator() { return _objs.GetEnumerator(); }
  /// The same, holding back changes as a tick does.
  typename Container::Enumeration LockSafeEnumerator() { return _objs.LockSafeEnumerator(); }

 protected:
  explicit RunnerBase(bool needSafeEnumerator) : _objs(needSafeEnumerator) {}

  void Advance(float deltaTime) {
    ++_tickCount;
    _elapsedTime += deltaTime;
  }

  Container _objs;
  float _elapsedTime = 0;
  int _tickCount = 0;
};

}  // namespace quorvel
