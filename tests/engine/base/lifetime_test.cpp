/*
 * Exercises the references, per-type globals and events of the lifetime headers with small Door
 * objects, whose knock counter shows which calls got through. A test can mark a Door destroyed
 * while a Ref still keeps its memory, so being dead and being freed are checked apart.
 */
#include <gtest/gtest.h>

#include "engine/base/lifetime/event.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/lifetime/ref.h"

namespace quorvel {
namespace {

struct IKnockable {
  virtual ~IKnockable() = default;
  virtual void Knock(int times) = 0;
};

struct Door : Object, IKnockable {
  using Object::MarkDestroyed;
  void Knock(int times) override { knocks += times; }
  int knocks = 0;
};

TEST(Lifetime, ADestroyedObjectTestsFalseAndThrowsWhileItsMemoryStays) {
  const Ref<Door> door = MakeRef<Door>();
  const Handle<IKnockable> handle = door;
  handle->Knock(2);
  door->MarkDestroyed();

  EXPECT_FALSE(door);
  EXPECT_FALSE(handle);
  EXPECT_THROW(door->Knock(1), NullFailure);
  EXPECT_THROW(handle->Knock(1), NullFailure);
  // Peek still reaches the dead object, and a count of 2 shows that neither throwing call ran
  // Knock.
  EXPECT_EQ(door.Peek()->knocks, 2);
}

TEST(Lifetime, AReusedSlotDoesNotReviveAnOldHandle) {
  const Weak<Door> old = MakeRef<Door>();
  const Ref<Door> door = MakeRef<Door>();
  const Weak<Door> fresh = door;

  // The first Door dies with its temporary Ref, so the second can take its slot. Without that
  // reuse the check below would prove nothing.
  ASSERT_EQ(old.Identity().slot, fresh.Identity().slot);
  EXPECT_FALSE(old.Lock());
  EXPECT_EQ(fresh.Lock(), door);
}

TEST(Lifetime, AnInterfaceOwnsItsObjectAndCastsAreChecked) {
  const Ref<IKnockable> knockable = MakeRef<Door>();
  EXPECT_TRUE(knockable.As<Door>());
  EXPECT_THROW(knockable.Cast<CallTarget>(), CastFailure);
}

TEST(Lifetime, GlobalsAreMadeAfreshAfterShutDown) {
  Global<Door>().knocks = 3;
  const Weak<Door> first = &Global<Door>();
  ReleaseGlobals();
  EXPECT_FALSE(first);
  EXPECT_EQ(Global<Door>().knocks, 0);
  // Leaves no Door global behind for later tests.
  ReleaseGlobals();
}

TEST(Event, ListenersAreRemovedByObjectAndMethodAndSkippedOnceDead) {
  const Ref<Door> kept = MakeRef<Door>();
  const Ref<Door> removed = MakeRef<Door>();
  Event<int> event;
  // The temporary Ref is the only owner, so this listener is dead before the first raise.
  event.Add(MakeRef<Door>().Get(), &Door::Knock);
  event.Add(removed.Get(), &Door::Knock);
  event.Add(kept.Get(), &Door::Knock);

  EXPECT_TRUE(event.Remove(removed.Get(), &Door::Knock));
  event.Raise(1);
  EXPECT_EQ(kept->knocks, 1);
  EXPECT_EQ(removed->knocks, 0);
  EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, MayBeChangedOrFreedWhileItIsRaised) {
  auto event = std::make_unique<Event<>>();
  std::string calls;
  const Event<>::Listener second = [&] { calls += 'b'; };
  event->Add([&] {
    calls += 'a';
    // The first raise removes the second listener and adds another, and neither runs in that
    // raise. The next finds nothing to remove and frees the event from inside its own call, so the
    // added listener never runs.
    if (event->Remove(second)) {
      event->Add([&] { calls += 'c'; });
    } else {
      event.reset();
    }
  });
  event->Add(second);

  event->Raise();
  EXPECT_EQ(calls, "a");
  event->Raise();
  EXPECT_EQ(calls, "aa");
}

}  // namespace
}  // namespace quorvel
