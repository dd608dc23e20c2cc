#pragma once

#include <atomic>
#include <cstdint>

namespace quorvel {

/// Names one object for as long as it lives: a place in the slot table and the generation of that place.
struct ObjectId {
  uint32_t slot = 0;
  uint32_t generation = 0;

  /// Whether the object has been neither destroyed nor freed.
  bool IsAlive() const;
  /// The id as one number, unique over the whole run; 0 for none.
  uint64_t Key() const { return uint64_t{generation} << 32 | slot; }
  bool operator==(const ObjectId&) const = default;
};

/// The base of everything that is shared, referred to weakly or handed to scripts. Make one with `MakeRef`.
///
/// Being destroyed and being freed are apart: once `MarkDestroyed` has run every `Ref` and `Handle` tests false, while
/// the memory stays until the last `Ref` goes.
class Object {
 public:
  Object() = default;
  /// A copy is a new object: it shares neither owners nor identity.
  Object(const Object&) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  bool IsDestroyed() const { return _destroyed; }
  /// The identity that weak references check; given out on first use.
  ObjectId Identity() const;
  /// How many `Ref`s own this object.
  uint32_t OwnerCount() const { return _owners.load(std::memory_order_relaxed); }

 protected:
  /// Makes every reference to this object test false from now on.
  void MarkDestroyed();

 private:
  template <class T>
  friend class Ref;
  template <class T>
  friend class Handle;

  static Object* Find(ObjectId id);
  void Retain() const;
  void Drop() const;

  // Starts at 1 for the `Ref` that `MakeRef` returns, so a constructor may already hand out `this`.
  mutable std::atomic<uint32_t> _owners{1};
  bool _destroyed = false;
  mutable std::atomic<ObjectId> _identity{};
};

}  // namespace quorvel
