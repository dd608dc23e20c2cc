/*
 * Keeps the table that turns an `ObjectId` into its object, and the owner count that ends an
 * object's life. An id pairs a slot with that slot's generation; freeing the slot raises the
 * generation, so ids given out before test dead. The last `Drop` marks the object destroyed, which
 * frees the slot, and only then deletes it. Slots are taken and freed under `slotMutex`.
 */
#include "engine/base/lifetime/object.h"

#include <mutex>

#include "engine/base/failure.h"
#include "engine/base/lifetime/object_watch.h"

namespace quorvel {

// It never moves, so readers take no lock.
constinit std::atomic<uint32_t> object_slots::generations[object_slots::kCount]{};

namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t nextFree = 0;
};

using object_slots::generations;
constexpr uint32_t kSlotCount = object_slots::kCount;
// Zero-filled, like the generations.
constinit Slot slots[kSlotCount];
constinit std::mutex slotMutex;
constinit uint32_t firstFree = 0;
// Starts at 1 because slot 0 stands for none, which also lets a `firstFree` of 0 mean an empty
// list.
constinit uint32_t slotsUsed = 1;
constinit std::atomic<void (*)(const Object&)> abandonWatcher{nullptr};

// Call with `slotMutex` held. The slot freed last is reused first: after 5 and then 9 are freed,
// the next two calls give 9 and 5.
uint32_t TakeSlot() {
  if (firstFree != 0) return std::exchange(firstFree, slots[firstFree].nextFree);
  if (slotsUsed == kSlotCount) Fail("more than {} objects are referred to weakly", kSlotCount);
  return slotsUsed++;
}

void FreeSlot(ObjectId id) {
  // An object that its last `Ref` drops comes here twice, from `MarkDestroyed` and from the
  // destructor. The second time the generation has moved on, so the slot does not enter the free
  // list again.
  if (!id.IsAlive()) return;
  const std::lock_guard lock(slotMutex);
  Slot& slot = slots[id.slot];
  slot.object = nullptr;
  generations[id.slot].fetch_add(1, std::memory_order_relaxed);
  slot.nextFree = std::exchange(firstFree, id.slot);
}

}  // namespace

void WatchAbandonedObjects(void (*watcher)(const Object&)) { abandonWatcher = watcher; }

Object::~Object() {
  // `Drop` sets the count back to 1 before it deletes, so a higher count means that other `Ref`s
  // remain.
  if (OwnerCount() > 1 && abandonWatcher) abandonWatcher.load()(*this);
  FreeSlot(_identity.load(std::memory_order_acquire));
}

ObjectId Object::TakeIdentity() const {
  const std::lock_guard lock(slotMutex);
  // Looks again under the lock, as another thread may have given the identity since `Identity`
  // looked.
  ObjectId id = _identity.load(std::memory_order_acquire);
  if (id.slot == 0) {
    id.slot = TakeSlot();
    id.generation = generations[id.slot].load(std::memory_order_relaxed);
    slots[id.slot].object = const_cast<Object*>(this);
    // Stored last, with release, so whoever loads this id with acquire also sees the slot filled.
    _identity.store(id, std::memory_order_release);
  }
  return id;
}

void Object::MarkDestroyed() {
  // From here on `Identity` takes no slot for an object that never had one.
  _destroyed = true;
  FreeSlot(_identity.load(std::memory_order_acquire));
}

Object* Object::Find(ObjectId id) { return id.IsAlive() ? slots[id.slot].object : nullptr; }

void Object::Retain() const { _owners.fetch_add(1, std::memory_order_relaxed); }

void Object::Drop() const {
  // `fetch_sub` answers the count before it, so 1 means that the last owner has gone.
  if (_owners.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Nothing may reach the object while its destructors run, nor free it again through a passing `Ref`.
  _owners.store(1, std::memory_order_relaxed);
  const_cast<Object*>(this)->MarkDestroyed();
  delete this;
}

}  // namespace quorvel
