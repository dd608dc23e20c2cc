/*
 * Exercises the pooled lists, the LRU cache, the growable list, the heap, the factories and the
 * job manager by driving each through a short sequence and checking what comes out. ListCache and
 * JobManager are reached through shared state, so what one call shelves or queues is what a later
 * call finds. The factories pair a product type with a descriptor type, and their cached forms
 * hand recycled products out again. Jobs run in one place and report back through Step(), which
 * lets the cases tell execution and completion apart.
 */
#include <latch>

#include "foundation/containers/better_list.h"
#include "foundation/containers/char_buff.h"
#include "foundation/containers/list_cache.h"
#include "foundation/containers/lru_cache.h"
#include "foundation/containers/min_heap.h"
#include "foundation/factory.h"
#include "foundation/foundation_test.h"
#include "foundation/job_manager.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using Containers = FoundationTest;
using Jobs = FoundationTest;

// Creates every list before returning the first. Returned one by one, the 512 list would be lent
// again for the request of 64.
template <class T>
void Shelve(std::initializer_list<int> capacities) {
  std::vector<PooledList<T>> lists;
  for (const int capacity : capacities) lists.push_back(ListCache::CreateList<T>(capacity));
  for (PooledList<T>& list : lists) ListCache::DestoryList(list);
}

// Doesn't hand the list back, so repeated calls walk up through the shelved capacities until a new
// list of capacity 1 appears.
template <class T>
size_t TakeSmallest() {
  return ListCache::CreateList<T>(1)->capacity();
}

TEST_F(Containers, TheListCacheLendsTheSmallestListThatFits) {
  Shelve<int>({512, 64, 128});
  PooledList<int> list = ListCache::CreateList<int>(100);
  EXPECT_EQ(list->capacity(), 128u);
  list->push_back(1);
  // The list can't hold 1000, so it is exchanged and comes back empty. The 128 list it had before
  // is on the shelf again, as the loop below shows.
  ListCache::CheckList(list, 1000);
  EXPECT_TRUE(list->empty());
  for (const size_t capacity : {64, 128, 1}) EXPECT_EQ(TakeSmallest<int>(), capacity);
}

TEST_F(Containers, TheListCacheTrimsItself) {
  Shelve<int>({10, 20, 30, 40, 50});
  Shelve<float>({10, 20, 30, 40});
  ListCache::ClearHalfList();
  ListCache::Tick(5.1f);
  // The smallest lists go first: 10, 20 and 30 are gone among the ints, but just 10 among the
  // floats.
  EXPECT_EQ(TakeSmallest<int>(), 40u);
  EXPECT_EQ(TakeSmallest<float>(), 20u);
  ListCache::Tick(0);
  // Even a Tick without elapsed time trims: the float lists of 30 and 40 are gone too.
  EXPECT_EQ(TakeSmallest<float>(), 1u);
}

TEST_F(Containers, TheLruCacheForgetsWhatWasUsedLongestAgo) {
  LruCache<int, std::string> cache(2);
  cache.Add(1, "one");
  cache.Add(2, "two");
  // Asking for a key counts as a use, so adding 3 pushes out 2 and not the older 1. It is also the
  // one hit in four lookups behind the 0.25, the three adds being misses.
  EXPECT_TRUE(cache.ContainsKey(1));
  cache.Add(3, "three");
  EXPECT_EQ(cache.ToString(), "[LruCache: Count=2, _capacity=2, HitRate =0.25, _cacheList=[1, one]\n\n [3, three]]");
  // Room is made before the key is checked. The oldest entry is 1 itself, so "again" goes in
  // without a clash. The next add pushes out 3 and then finds key 1 taken, which leaves "again"
  // alone in the cache.
  cache.Add(1, "again");
  EXPECT_THROW(cache.Add(1, "twice"), KeyFailure);
  EXPECT_EQ(log.TakeErrors("key=1, value=twice, oldValue=again"), 1);
  EXPECT_THAT(cache.Values(), ElementsAre("again"));
}

TEST_F(Containers, OnlyClearingAnLruCacheDisposes) {
  struct Counted : Disposable {
    void _DoDispose(bool) override { ++disposals; }
    int disposals = 0;
  };
  const Ref<Counted> evicted = MakeRef<Counted>(), kept = MakeRef<Counted>();
  // Even with capacity 0 the latest entry is held: adding the second pushes out the first,
  // undisposed. The null key is ignored, or it would have pushed out the second before Clear().
  LruCache<Ref<Object>, Ref<Object>> cache(0);
  cache.Add(evicted, evicted);
  cache.Add(kept, kept);
  cache.Add(nullptr, evicted);
  cache.Clear();
  EXPECT_EQ(evicted->disposals, 0);
  EXPECT_TRUE(kept->IsDisposed());
  // Disposing again doesn't run _DoDispose a second time.
  kept->Dispose();
  EXPECT_EQ(kept->disposals, 1);
}

TEST_F(Containers, ABetterListGrowsShiftsAndSortsStably) {
  BetterList<int> list;
  EXPECT_EQ(list.Pop(), 0);
  // Index -1 appends. With 20 put at 1 and 99 removed, the list is 31, 20, 12, 11.
  for (const int item : {31, 12, 99, 11}) list.Insert(-1, item);
  list.Insert(1, 20);
  EXPECT_TRUE(list.Remove(99));
  // The buffer's size is the room set aside, not the number of items.
  EXPECT_EQ(list.buffer.size(), 32u);
  // Compares the tens alone, so 12 and 11 are equal and must keep their order. AddRange then
  // appends the first two items of the sorted copy.
  list.Sort([](int left, int right) { return left / 10 - right / 10; });
  list.AddRange(list.ToArray(), 2);
  std::vector<int> walked;
  for (const int item : list) walked.push_back(item);
  EXPECT_THAT(walked, ElementsAre(12, 11, 20, 31, 12, 11));

  CharBuff path;
  path.Reset();
  for (const char* piece : {"c", "b/", "a/"}) path.PushToHead(piece);
  EXPECT_EQ(path.ToString(), "a/b/c");
}

TEST_F(Containers, AMinHeapFollowsAChangedKey) {
  std::array costs = {5, 3, 8, 1, 9, 7};
  // The heap holds indices and compares through the live costs, so it can't notice a changed cost
  // by itself. OnModify(4) moves index 4 up after its cost drops from 9 to 2.
  const auto cheaper = [&](int a, int b) { return costs[a] < costs[b]; };
  MinHeap<int, decltype(cheaper)> heap(cheaper);
  for (int i = 0; i < 6; ++i) heap.Add(i);
  costs[4] = 2;
  heap.OnModify(4);
  for (const int index : {3, 4, 1, 0, 5, 2}) {
    EXPECT_TRUE(heap.Contains(index));
    EXPECT_EQ(heap.PopMin(), index);
    EXPECT_FALSE(heap.Contains(index));
  }
  EXPECT_THROW(heap.PopMin(), RangeFailure);
}

// The size shows whether, and how often, a factory's initialiser has run on a product.
struct Tool : Object {
  int size = 0;
};
struct Saw : Tool {};
struct Axe : Tool {};
struct Order : Object {};
struct CutOrder : Order {};

TEST_F(Containers, FactoriesPairProductsWithDescriptors) {
  Factory<Tool, Order> factory;
  factory.AddFactoryMethod<Saw, CutOrder>(MakeRef<Saw>, [](Tool& tool, const Order&) { tool.size = 3; });
  // A descriptor leads to one product, so pairing CutOrder again needs ReplaceFactoryMethod, which
  // also ends the pairing with Saw.
  EXPECT_THROW((factory.AddFactoryMethod<Axe, CutOrder>(MakeRef<Axe>)), KeyFailure);
  EXPECT_EQ(factory.Create(CutOrder()).As<Saw>()->size, 3);
  factory.ReplaceFactoryMethod<Axe, CutOrder>(MakeRef<Axe>);
  EXPECT_TRUE(factory.Create<CutOrder>({}).As<Axe>());
  EXPECT_THROW((factory.Create<Saw, CutOrder>({})), KeyFailure);

  SimpleFactory<Tool> simple;
  // A null creator registers nothing, so creating fails as for an unknown product.
  simple.AddCreator<Saw>(nullptr);
  EXPECT_THROW(simple.Create<Saw>(), KeyFailure);
}

TEST_F(Containers, CachedFactoriesReuseTheirProducts) {
  int destroyed = 0;
  CachedFactory<Tool, Order> factory;
  // The initialiser also runs on a product taken from the pool: the same saw has size 1 after the
  // first Create and 2 after the second.
  factory.AddFactoryMethod<Saw, CutOrder>(
      MakeRef<Saw>, [&](Tool&) { ++destroyed; }, [](Tool& tool, const Order&) { ++tool.size; }, nullptr, 4);
  const Ref<Saw> saw = factory.Create<Saw>(CutOrder());
  factory.Recycle<CutOrder>(saw);
  EXPECT_EQ(factory.Create(CutOrder())->size, 2);
  factory.Recycle<CutOrder>(saw);
  // Replacing empties the old pool through the old destroy callback. Without a new creator, Create
  // gives null and doesn't throw.
  factory.ReplaceFactoryMethod<Saw, CutOrder>(nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(factory.Create(CutOrder()));

  CachedSimpleFactory<Tool> simple;
  simple.AddCreator<Saw>(MakeRef<Saw>, nullptr, nullptr, nullptr, 1);
  simple.Recycle(saw);
  EXPECT_TRUE(simple.Create<Saw>() == saw);
  // Recycling null adds nothing to the pool, so the next Create makes a new saw.
  simple.Recycle(nullptr);
  EXPECT_FALSE(simple.Create<Saw>() == saw);
}

TEST_F(Containers, ACachedFactoryRegistersWhenNoCreatorHasNoPoolToClear) {
  // A descriptor paired without a pool, as a derived factory may leave it.
  struct PairingFactory : CachedFactory<Tool, Order> {
    using FactoryBase::Pair;
  } factory;
  factory.Pair(typeid(Saw), typeid(CutOrder));
  EXPECT_NO_THROW((factory.ReplaceFactoryMethod<Saw, CutOrder>(nullptr, nullptr, nullptr, nullptr, 0)));
  EXPECT_FALSE(factory.Create(CutOrder()));
  // Registered again, so a second replacement finds the pairing it removes.
  factory.ReplaceFactoryMethod<Saw, CutOrder>(MakeRef<Saw>, nullptr, nullptr, nullptr, 1);
  EXPECT_TRUE(factory.Create(CutOrder()));
}

// Records its ID in the caller's list when it is handed back, which is separate from being run.
// The list is held by reference and must outlive the job.
struct TestJob : Job {
  TestJob(int rank, std::function<void()> task, std::vector<int>& doneIds) : order(rank), work(task), done(doneIds) {}
  int Order() const override { return order; }
  void DoExecute() override { work(); }
  void OnJobDone(Job& job) override { done.push_back(job.ID()); }
  int order;
  std::function<void()> work;
  std::vector<int>& done;
};

TEST_F(Jobs, RunByOrderAndComeBackOneInAFrame) {
  std::vector<int> done;
  JobManager& jobs = JobManager::Instance();
  jobs.RunAs(JobManager::EAsyncType::MainThread);
  std::vector<Ref<Job>> added;
  // Lower orders run first and equal ones in the order they were added: 1, 3, 0, 2 by index. The
  // last job is cancelled before it can run.
  for (const int order : {1000, 500, 1000, 500, 2000}) {
    jobs.AddJob(added.emplace_back(MakeRef<TestJob>(
        order,
        [=] {
          if (order == 1000) Fail("bad mesh");
        },
        done)));
  }
  EXPECT_TRUE(jobs.CancelJob(added[4]->ID()));
  Step();
  EXPECT_THAT(done, ElementsAre(added[1]->ID()));
  // One Step() ran this job as well but handed back just the first, so cancelling now returns a
  // job that has executed and keeps it out of the done list.
  EXPECT_TRUE(jobs.CancelJob(added[3]->ID())->Executed());
  jobs.RunAs(JobManager::EAsyncType::Routine);
  Step(4);
  // The two jobs that failed are handed back like the others, and their failures are logged.
  EXPECT_THAT(done, ElementsAre(added[1]->ID(), added[0]->ID(), added[2]->ID()));
  EXPECT_FALSE(added[4]->Executed());
  EXPECT_EQ(log.TakeErrors("TestJobbad mesh"), 2);
}

TEST_F(Jobs, ReleaseWaitsForTheRunningJobAndHandsNothingBack) {
  std::vector<int> done;
  std::latch started(1);
  const auto work = [&] {
    EXPECT_FALSE(IsMainThread());
    started.count_down();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  const Ref<Job> job = MakeRef<TestJob>(0, work, done);
  JobManager::Instance().AddJob(job);
  // Makes sure the job is running when Release() is called; the sleep keeps it running meanwhile.
  // Since the work refers to locals of this test, Release() has to wait for it.
  started.wait();
  JobManager::Instance().Release();
  EXPECT_TRUE(job->Executed());
  Step(2);
  // The job finished, but later frames no longer deliver it.
  EXPECT_TRUE(done.empty());
}

}  // namespace
}  // namespace quorvel
