#pragma once

#include "engine/base/lifetime/global.h"

namespace quorvel {

/// The base of a plain process-wide manager `T`: made on first use, on the main thread, and freed at shut-down.
/// `T`'s constructor must be public and must not ask for the instance.
template <class T>
class Singleton : public Object {
 public:
  static T& Instance() { return Global<T>(); }

 protected:
  Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;
};

}  // namespace quorvel
