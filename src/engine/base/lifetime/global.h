#pragma once

#include <type_traits>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

/// Registers `release` to run at shut-down, before everything that was registered earlier.
void AtShutDown(void (*release)());

/// Frees every `Global`, last made first. The engine calls it as it stops; a later use makes a fresh one.
void ReleaseGlobals();

namespace detail {

template <class T>
struct GlobalSlot {
  static inline T* instance = nullptr;

  static void Make() {
    // Registered after construction, so that what the constructor used is released later than `T`.
    instance = new T();
    AtShutDown(&Release);
  }
  static void Release() {
    T* released = instance;
    if constexpr (std::is_base_of_v<Object, T>) {
      Ref<T>::Adopt(released);
    } else {
      delete released;
    }
    instance = nullptr;
  }
};

}  // namespace detail

/// The one `T` of this run: made on first use and freed at shut-down. Static classes keep their state in one.
/// The first use must be on the main thread, and `T`'s constructor must not ask for it.
template <class T>
T& Global() {
  if (!detail::GlobalSlot<T>::instance) detail::GlobalSlot<T>::Make();
  return *detail::GlobalSlot<T>::instance;
}

/// The one `T` if it has been made, else null.
template <class T>
T* ExistingGlobal() {
  return detail::GlobalSlot<T>::instance;
}

}  // namespace quorvel
