#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/cache_lines.h"
#include "engine/base/lifetime/ref.h"
#include "engine/base/ordered_map.h"

namespace quorvel {

/// The objects of a runner, each with the runner's `State` for it. An addition takes the place that was freed last,
/// else a new one at the end, so coming and going allocates nothing in the steady state.
///
/// With safe enumeration, changes made during a pass wait for its end. Without it they apply at once; an object that
/// leaves during a pass is still kept until the pass is over.
template <class T, class State>
class LodObjectContainer {
 public:
  struct Wrapper {
    Ref<T> object;
    State state;
  };

  /// An open pass over the registered objects, for a range-based `for`.
  class Enumeration {
   public:
    struct End {};
    struct Iterator {
      const LodObjectContainer* container;
      size_t place;

      T& operator*() const { return *GetWrapper().object.Peek(); }
      Wrapper& GetWrapper() const { return *container->_places[place]; }
      Iterator& operator++() {
        do {
          container->FetchAhead(++place);
        } while (place < container->_usedPlaces && !GetWrapper().object);
        return *this;
      }
      bool operator==(End) const { return place >= container->_usedPlaces; }
    };

    Enumeration(LodObjectContainer& container, bool safe) : _container(container), _safe(safe) {
      ++_container._passes;
      if (_safe) ++_container._lockers;
    }
    Enumeration(const Enumeration&) = delete;
    ~Enumeration() {
      if (_safe) _container.ReleaseSafeEnumerator();
      if (--_container._passes == 0) _container._leaving.clear();
    }

    Iterator begin() const { return ++Iterator{&_container, SIZE_MAX}; }
    End end() const { return {}; }

   private:
    LodObjectContainer& _container;
    bool _safe;
  };

  explicit LodObjectContainer(bool needSafeEnumerator) : _needSafeEnumerator(needSafeEnumerator) {}

  /// Outside a safe pass, an object that is already registered throws.
  void Add(T& object) {
    if (_lockers == 0) return Enter(&object);
    if (Erase(_waitRemoveOject, object) || Contains(object)) return;
    _waitAddOject.emplace_back(&object);
  }

  /// True only when the object was removed at once.
  bool Remove(T& object) {
    if (_lockers == 0) return Leave(object);
    if (!Erase(_waitAddOject, object) && Contains(object)) _waitRemoveOject.emplace_back(&object);
    return false;
  }

  void Clear() {
    if (_lockers != 0) return ClearAfterPass();
    const Enumeration keepsLeavers(*this, false);
    for (size_t place = 0; place < _usedPlaces; ++place) Vacate(*_places[place]);
    _lodObjects.Clear();
    _freePlaces.clear();
    _usedPlaces = 0;
  }

  /// Pending changes count, here and in `Count`.
  bool Contains(const T& object) const {
    return (_lodObjects.Contains(&object) || Holds(_waitAddOject, object)) && !Holds(_waitRemoveOject, object);
  }
  int Count() const { return static_cast<int>(_lodObjects.size() + _waitAddOject.size() - _waitRemoveOject.size()); }

  Enumeration GetEnumerator() { return {*this, false}; }
  /// A pass during which changes are held back, if the container was made for that.
  Enumeration LockSafeEnumerator() { return {*this, _needSafeEnumerator}; }

  /// Calls `step(object, wrapper)` in one such pass. The wrapper is another object's once the step has removed its own.
  template <class Step>
  void ForEach(Step&& step) {
    const Enumeration pass = LockSafeEnumerator();
    for (size_t place = 0; place < _usedPlaces; ++place) {
      FetchAhead(place);
      Wrapper& wrapper = *_places[place];
      if (T* object = wrapper.object.Get()) step(*object, wrapper);
    }
  }

 private:
  using Objects = std::vector<Ref<T>>;

  /// How many places ahead a pass asks for an object's memory; its wrapper is asked for twice as far ahead.
  static constexpr size_t kFetchDistance = 3;
  /// How much of each object is asked for, from where the runner sees it.
  static constexpr size_t kFetchBytes = 256;

  /// Asks for the memory of the objects a few places ahead, without reading it: a crowd's objects do not stay in the
  /// cache from one pass to the next. Only a hint; nothing is read through a pointer that may be gone.
  void FetchAhead(size_t place) const {
    if (place + 2 * kFetchDistance < _usedPlaces) __builtin_prefetch(_places[place + 2 * kFetchDistance].get());
    if (place + kFetchDistance >= _usedPlaces) return;
    const auto* object = reinterpret_cast<const char*>(_places[place + kFetchDistance]->object.Peek());
    if (object) FetchLines(object, kFetchBytes);
  }

  static bool Holds(const Objects& list, const T& object) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<T>& held) { return held.Peek() == &object; });
  }
  static bool Erase(Objects& list, const T& object) {
    return std::erase_if(list, [&](const Ref<T>& held) { return held.Peek() == &object; }) != 0;
  }

  void Enter(Ref<T> object) {
    const size_t place = _freePlaces.empty() ? _usedPlaces : _freePlaces.back();
    _lodObjects.Add(object.Peek(), place);
    if (place == _places.size()) _places.push_back(std::make_unique<Wrapper>());
    if (place == _usedPlaces) {
      ++_usedPlaces;
    } else {
      _freePlaces.pop_back();
    }
    *_places[place] = {std::move(object), State{}};
  }

  bool Leave(const T& object) {
    const size_t* found = _lodObjects.Find(&object);
    if (!found) return false;
    const size_t place = *found;
    _lodObjects.Remove(&object);
    _freePlaces.push_back(place);
    Vacate(*_places[place]);
    return true;
  }

  void Vacate(Wrapper& wrapper) {
    Ref<T> leaver = std::move(wrapper.object);
    if (_passes != 0 && leaver.Peek()) _leaving.push_back(std::move(leaver));
  }

  void ClearAfterPass() {
    _waitAddOject.clear();
    _waitRemoveOject.clear();
    for (size_t place = 0; place < _usedPlaces; ++place) {
      if (_places[place]->object.Peek()) _waitRemoveOject.push_back(_places[place]->object);
    }
  }

  void ReleaseSafeEnumerator() {
    if (--_lockers != 0) return;
    for (Ref<T>& object : _waitAddOject) Enter(std::move(object));
    for (const Ref<T>& object : _waitRemoveOject) Leave(*object.Peek());
    _waitAddOject.clear();
    _waitRemoveOject.clear();
  }

  // Each wrapper has an address of its own, which stays while a tick adds objects.
  std::vector<std::unique_ptr<Wrapper>> _places;
  size_t _usedPlaces = 0;
  std::vector<size_t> _freePlaces;
  OrderedMap<const T*, size_t> _lodObjects;

  bool _needSafeEnumerator;
  int _lockers = 0;
  Objects _waitAddOject;
  Objects _waitRemoveOject;
  int _passes = 0;
  Objects _leaving;
};

}  // namespace quorvel
