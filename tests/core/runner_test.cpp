/*
 * Feeds the tick runners, the distance levels and the object pools small fixed inputs and compares
 * the results with lists worked out by hand. Most runner tests pass deltas of 1, so a recorded
 * delta can be read as a number of ticks. Unit is the receiving end: it logs the deltas by tier,
 * and its level fields serve the pool test as a serial number and a call counter. The level tests
 * move transforms and step the engine between the moves.
 */
#include <gmock/gmock.h>

#include "core/game_hooks.h"
#include "core/ticking/lod_runners.h"
#include "core/ticking/tickable_runner.h"
#include "core/ticking/transform_lod.h"
#include "engine/scene/scene_object.h"
#include "foundation/pool.h"
#include "support/core_test.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Unit : Object, IFullLodObject {
  void Tick(float deltaTime) override {
    deltas.push_back(deltaTime);
    // The hook runs after the delta is logged, so a hook that throws or empties the runner still
    // leaves this tick on record.
    if (onTick) onTick();
  }
  void TickSlow(float deltaTime) override { slowDeltas.push_back(deltaTime); }
  void TickVerySlow(float deltaTime) override { verySlowDeltas.push_back(deltaTime); }
  Handle<Transform> GetLodTransform() override { return transform; }
  bool DisableCalcLod() const override { return pinned; }
  int TickLod() const override { return tickLod; }
  void SetTickLod(int lod) override { tickLod = lod; }
  int RenderLod() const override { return renderLod; }
  void SetRenderLod(int lod) override { renderLod = lod; }

  std::vector<float> deltas, slowDeltas, verySlowDeltas;
  std::function<void()> onTick;
  Handle<Transform> transform;
  bool pinned = false;
  int tickLod = 0;
  int renderLod = 0;
};

// The returned references keep the units alive for later checks; the lifetime test drops them on
// purpose.
template <class Runner>
std::vector<Ref<Unit>> AddUnits(Runner& runner, int count) {
  std::vector<Ref<Unit>> units;
  for (int i = 0; i < count; ++i) runner.AddObject(*units.emplace_back(MakeRef<Unit>()));
  return units;
}

std::vector<const ITickable*> OrderOf(TickableRunner& runner) {
  std::vector<const ITickable*> order;
  for (const ITickable& object : runner.GetEnumerator()) order.push_back(&object);
  return order;
}

TEST(TickableRunner, SpreadsTheSlowerTiersOverTheirCycles) {
  TickableRunner runner;
  const auto units = AddUnits(runner, 7);
  for (int tick = 0; tick < 72; ++tick) runner.Tick(1);

  // With deltas of 1, a first delta is the number of the tick that served the object.
  const float firstSlowTick[] = {1, 1, 2, 2, 3, 3, 4};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(units[i]->deltas, std::vector<float>(72, 1));
    // 72 ticks hold 12 cycles of 6. Seven units over 6 ticks go two at a time: units 0 and 1 at
    // tick 1, unit 6 at tick 4 and then at 10, 16 up to 70. Only the first delta differs, since it
    // counts from the start.
    std::vector<float> slow(12, 6);
    slow[0] = firstSlowTick[i];
    EXPECT_EQ(units[i]->slowDeltas, slow);
    // The cycle is 36 ticks with one unit a tick here, so unit i is served at ticks i + 1 and i +
    // 37.
    EXPECT_THAT(units[i]->verySlowDeltas, ElementsAre(i + 1, 36));
  }
}

TEST(TickableRunner, ALateComerTakesTheLastFreedPlaceAndGetsTheWholeElapsedTime) {
  TickableRunner runner;
  const auto units = AddUnits(runner, 4);
  runner.Tick(5);
  EXPECT_TRUE(runner.RemoveObject(*units[0]));
  EXPECT_TRUE(runner.RemoveObject(*units[2]));
  EXPECT_FALSE(runner.RemoveObject(*units[2]));
  // Places 0 and 2 are free, and 2 was freed last. So late[0] takes place 2, late[1] place 0, and
  // late[2] goes to the end.
  const auto late = AddUnits(runner, 3);
  EXPECT_THROW(runner.AddObject(*late[0]), KeyFailure);

  EXPECT_THAT(OrderOf(runner),
              ElementsAre(late[1].Get(), units[1].Get(), late[0].Get(), units[3].Get(), late[2].Get()));
  runner.Tick(1);
  // The first delta counts the runner's whole elapsed time, 5 + 1, although the unit joined after
  // the first tick.
  EXPECT_THAT(late[1]->deltas, ElementsAre(6));
  runner.RemoveAllObjects();
  EXPECT_EQ(runner.Count(), 0);
  EXPECT_EQ(runner.ElapsedTime(), 0);
}

TEST(TickableRunner, ASafePassHoldsChangesBackAndEndsAsTheLastCallLeftIt) {
  TickableRunner runner(true);
  const auto units = AddUnits(runner, 3);
  const auto added = MakeRef<Unit>(), withdrawn = MakeRef<Unit>();
  units[0]->onTick = [&] {
    // During a safe pass the removal is only noted, so the call returns false. Contains and Count
    // already answer as if it had been done.
    EXPECT_FALSE(runner.RemoveObject(*units[1]));
    EXPECT_FALSE(runner.Contains(*units[1]));
    EXPECT_EQ(runner.Count(), 2);
    runner.RemoveObject(*units[2]);
    // Removing and adding again cancel out and units[2] keeps its place. `added` counts once, and
    // `withdrawn` cancels out too, which brings the count from 2 to 3.
    runner.AddObject(*units[2]);
    runner.AddObject(*added);
    runner.AddObject(*added);
    runner.AddObject(*withdrawn);
    runner.RemoveObject(*withdrawn);
    EXPECT_EQ(runner.Count(), 3);
  };
  runner.Tick(1);
  // Removed before its turn, units[1] is still ticked in the running pass.
  EXPECT_THAT(units[1]->deltas, ElementsAre(1));
  EXPECT_THAT(added->deltas, IsEmpty());
  EXPECT_THAT(OrderOf(runner), ElementsAre(units[0].Get(), units[2].Get(), added.Get()));

  units[0]->onTick = [&] {
    runner.RemoveAllObjects();
    // The exception leaves Tick, yet the removals noted before it must take effect.
    Fail("a failing tick still closes the pass");
  };
  EXPECT_THROW(runner.Tick(1), Failure);
  EXPECT_THAT(OrderOf(runner), IsEmpty());
}

TEST(TickableRunner, AnObjectMayLoseItsLastOwnerInsideItsOwnTick) {
  TickableRunner runner;
  auto units = AddUnits(runner, 2);
  const Weak<Unit> first = units[0];
  const Ref<Unit> second = units[1];
  // This closure lives inside the unit it releases. Were the unit destroyed before its Tick
  // returns, the closure would be destroyed while running.
  first->onTick = [&] {
    units.clear();
    runner.RemoveAllObjects();
    EXPECT_TRUE(first);
  };
  runner.Tick(1);
  EXPECT_FALSE(first);
  EXPECT_THAT(second->deltas, IsEmpty());
}

TEST(FullLodRunner, FartherObjectsAreTickedLessOften) {
  // Up to level 7 a unit is ticked every time; level 8 means every 6th tick (72 / 6 = 12) and
  // level 12 every 36th (72 / 36 = 2).
  const struct {
    int lod;
    size_t ticks, slowTicks;
    float step;
  } cases[] = {{3, 72, 12, 1}, {7, 72, 12, 1}, {8, 12, 2, 6}, {12, 2, 2, 36}};
  for (const auto& [lod, ticks, slowTicks, step] : cases) {
    SCOPED_TRACE(lod);
    ClientFullLodRunner runner;
    const auto unit = AddUnits(runner, 1)[0];
    unit->tickLod = lod;
    for (int tick = 0; tick < 72; ++tick) runner.Tick(1);
    std::vector<float> expected(ticks, step);
    // The first call passes 0, as there is no earlier one to measure from; level 8 gives 0, 6, 6
    // and so on.
    expected[0] = 0;
    EXPECT_EQ(unit->deltas, expected);
    EXPECT_EQ(unit->slowDeltas.size(), slowTicks);
    EXPECT_THAT(unit->verySlowDeltas, ElementsAre(1, 36));
  }
}

using LodTest = test::CoreTest;

TEST_F(LodTest, ALevelFollowsTheDistanceWithADeadBandOnceAFrame) {
  Transform& center = *SceneObject::Create("center")->GetTransform();
  Transform& target = *SceneObject::Create("target")->GetTransform();
  Step();
  EXPECT_EQ(TransformLod::GetTickLod(target), 50);

  TransformLod::SetTickLODCentral(&center, 5, 2.5f);
  // A level is 5 wide. 17 gives 3; 14 would give 2, but a level falls only once the distance is
  // 2.5 below its lower edge, 15 - 2.5 = 12.5, so 12.4 is the first to do it. Going up needs no
  // margin: 15 gives 3 again.
  for (const auto& [distance, lod] : {std::pair{17.0f, 3}, {14.0f, 3}, {12.4f, 2}, {15.0f, 3}, {0.0f, 0}}) {
    target.SetPosition({distance, 0, 0});
    Step();
    EXPECT_EQ(TransformLod::GetTickLod(target), lod) << distance;
  }
  // Without a Step the level of this frame stands, so the move to 100 does not show yet.
  target.SetPosition({100, 0, 0});
  EXPECT_EQ(TransformLod::GetTickLod(target), 0);
  EXPECT_EQ(TransformLod::GetRenderLod(target), 50);
  // Forgotten levels are worked out again at once, from 0.
  LodCalculator::Instance().RemoveTarget(&target);
  // 100 / 5 = 20, found without a new frame.
  EXPECT_EQ(TransformLod::GetTickLod(target), 20);
}

TEST_F(LodTest, RunnersUpdateLevelsOnlyOnceThereIsAHostPlayer) {
  Transform& center = *SceneObject::Create("center")->GetTransform();
  TransformLod::SetTickLODCentral(&center, 5, 2.5f);
  TransformLod::SetRenderLODCentral(&center, 10, 2.5f);
  ClientLodFlexibleRunner runner;
  const auto units = AddUnits(runner, 3);
  units[0]->transform = SceneObject::Create("far")->GetTransform();
  units[0]->transform->SetPosition({0, 0, 41});
  units[1]->pinned = true;
  for (const auto& unit : units) unit->tickLod = 1;
  Step();

  runner.Tick(1);
  EXPECT_EQ(units[0]->tickLod, 1);
  GameQuery::Instance().funGetHostPlayer = [&center] { return Handle<Transform>(&center); };
  runner.Tick(1);
  // The far unit is 41 away: 41 / 5 gives tick level 8 and 41 / 10 render level 4. The pinned unit
  // gets 0, and the one without a transform 7.
  EXPECT_THAT((std::array{units[0]->tickLod, units[0]->renderLod, units[1]->tickLod, units[2]->tickLod}),
              ElementsAre(8, 4, 0, 7));
}

using PoolTest = test::CoreTest;

TEST_F(PoolTest, ReusesTheOldestAndDestroysWhatDoesNotFit) {
  std::vector<int> destroyed;
  int made = 0;
  PoolProxy<Unit> pool(
      [&] {
        auto unit = MakeRef<Unit>();
        unit->tickLod = ++made;
        return unit;
      },
      [&](Unit& unit) { destroyed.push_back(unit.tickLod); }, [](Unit& unit) { ++unit.renderLod; }, nullptr, 2);
  const Ref<Unit> units[] = {pool.Reuse(), pool.Reuse(), pool.Reuse()};
  // The second return of units[1] is ignored, units[0] fills the second place, and units[2], made
  // third, does not fit and is destroyed.
  for (int i : {1, 1, 0, 2}) pool.Recycle(units[i]);
  EXPECT_THAT(destroyed, ElementsAre(3));
  EXPECT_EQ(pool.Reuse(), units[1]);
  EXPECT_EQ(units[1]->renderLod, 2);

  pool.Release();
  // After Release the pool keeps nothing: units[1] is neither stored nor passed to the destroy
  // callback. The 1 in the list is units[0], which was waiting in the pool.
  pool.Recycle(units[1]);
  EXPECT_THAT(destroyed, ElementsAre(3, 1));
  EXPECT_FALSE(pool.Reuse());
  EXPECT_EQ(pool.Count(), 0);
}

TEST_F(PoolTest, TheExpiryStampFollowsTheLastUse) {
  Step();
  const float start = EngineUtil::realtimeSinceStartup();
  Pool<Unit> pool(1);
  EXPECT_FLOAT_EQ(pool.LiveTime(), start + 30);
  pool.CheckOut();
  pool.CheckIn(MakeRef<Unit>());
  EXPECT_FLOAT_EQ(pool.LiveTime(), start + 60);
  // 1200 steps stand for 40 seconds at 30 frames a second. The next check-in puts the stamp at 40
  // + 30 = 70, counted from now and not added to the earlier 60.
  Step(40 * 30);
  pool.CheckIn(MakeRef<Unit>());
  EXPECT_NEAR(pool.LiveTime(), start + 70, 0.1f);
}

}  // namespace
}  // namespace quorvel
