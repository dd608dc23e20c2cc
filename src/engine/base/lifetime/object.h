#pragma once

#include <atomic>
#include <cstdint>

namespace quorvel {

namespace object_slots {
/// How many objects can be referred to weakly at once. Slot 0 stands for none.
inline constexpr uint32_t kCount = 1 << 22;
/// The generation of each slot, apart from the rest of the slot: a handle's test reads only this, and a crowd's
/// handles then share cache lines four times as densely. Zero-filled, so only the pages in use cost memory.
extern std::atomic<uint32_t> generations[kCount];
}  // namespace object_slots

/// Names one object for as long as it lives: a place in the slot table and the generation of that place.
struct ObjectId {
  uint32_t slot = 0;
  uint32_t generation = 0;

  /// Whether the object has been neither destroyed nor freed.
  bool IsAlive() const {
    return slot != 0 && object_slots::generations[slot].load(std::memory_order_relaxed) == generation;
  }
  /// Asks for the memory that `IsAlive` reads, without reading it.
  void FetchLiveness() const { __builtin_prefetch(&object_slots::generations[slot]); }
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
  ObjectId Identity() const {
    const ObjectId id = _identity.load(std::memory_order_acquire);
    return id.slot != 0 || _destroyed ? id : TakeIdentity();
  }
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
  ObjectId TakeIdentity() const;
  void Retain() const;
  void Drop() const;

  // Starts at 1 for the `Ref` that `MakeRef` returns, so a constructor may already hand out `this`.
  mutable std::atomic<uint32_t> _owners{1};
  bool _destroyed = false;
  mutable std::atomic<ObjectId> _identity{};
};

}  // namespace quorvel
