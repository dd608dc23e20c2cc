/*
 * Keeps idle lists for reuse, on one shelf for each element type, with the type erased and a
 * deleter carried along. `CreateList` goes through `Take` and then `Track`; `DestoryList` hands
 * the list to `Keep`. One lock guards the shelves and the loan records together. Shelves stay
 * sorted by capacity, which the search for a fit and the trimming both rely on.
 */
#include "foundation/containers/list_cache.h"

#include <mutex>
#include <typeindex>

#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/scene/engine.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

constexpr float kTrimSeconds = 5;

uintptr_t IdentityOf(const void* list) { return reinterpret_cast<uintptr_t>(list); }

}  // namespace

struct ListCache::State {
  struct Idle {
    size_t capacity;
    AnyList list;
  };
  struct Shelf {
    // With capacities 32, 64 and 256, asking for 50 finds 64; asking for 300 gives the end.
    std::vector<Idle>::iterator FirstWith(size_t capacity) {
      return std::ranges::lower_bound(lists, capacity, {}, &Idle::capacity);
    }

    /// By rising capacity.
    std::vector<Idle> lists;
    float secondsSinceTrim = 0;
  };

  std::mutex locker;
  OrderedMap<std::type_index, Shelf> allList;
  OrderedMap<uintptr_t, ListHandle> usings;
};

std::string ListCache::ListHandle::GetStackTrace() {
  std::vector<std::string> frames = text::Lines(NativeStackTrace());
  std::ranges::reverse(frames);
  return text::Join(frames, "->");
}

void ListCache::Tick(float deltaTime) {
  State& state = Global<State>();
  const std::lock_guard lock(state.locker);
  bool trimmed = false;
  for (auto& [element, shelf] : state.allList) {
    shelf.secondsSinceTrim += deltaTime;
    // A shelf passed over keeps its time, so when two are due together the second goes on the next
    // call. An empty shelf uses up the turn as well.
    if (trimmed || !(shelf.secondsSinceTrim > kTrimSeconds)) continue;
    trimmed = true;
    shelf.secondsSinceTrim = 0;
    if (!shelf.lists.empty()) shelf.lists.erase(shelf.lists.begin());
  }
}

void ListCache::ClearHalfList() {
  State& state = Global<State>();
  const std::lock_guard lock(state.locker);
  for (auto& [element, shelf] : state.allList) {
    // Emptied first and erased afterwards, since erasing here would shift the indexes: 32, 64, 128
    // leaves 64.
    for (size_t i = 0; i < shelf.lists.size(); i += 2) shelf.lists[i].list.reset();
    std::erase_if(shelf.lists, [](const State::Idle& idle) { return !idle.list; });
    shelf.secondsSinceTrim = 0;
  }
}

OrderedMap<uintptr_t, ListCache::ListHandle> ListCache::Usings() {
  State& state = Global<State>();
  const std::lock_guard lock(state.locker);
  return state.usings;
}

// For 100 the power is 7 (128), so the index is 2; anything above 8192 stays at 8.
int ListCache::GetNextIndex(int capacity) {
  int power = MIN_POT2;
  while (power < MAX_POT2 && 1 << power < capacity) ++power;
  return power - MIN_POT2;
}

// For 100 the power is 6 (64), so the index is 1; anything below 32 still gives 0.
int ListCache::GetLastIndex(int capacity) {
  int power = MAX_POT2;
  while (power > MIN_POT2 && 1 << power > capacity) --power;
  return power - MIN_POT2;
}

void ListCache::Prepare() { Global<State>(); }

void* ListCache::Take(const std::type_info& element, size_t capacity) {
  if (!LIST_CACHE_ENABLE) return nullptr;
  State& state = Global<State>();
  const std::lock_guard lock(state.locker);
  State::Shelf* shelf = state.allList.Find(element);
  if (!shelf || shelf->lists.empty()) return nullptr;
  // When none is large enough the search gives the end, and the last, largest list is taken
  // instead; this needs a shelf that is not empty.
  const auto chosen = std::min(shelf->FirstWith(capacity), shelf->lists.end() - 1);
  // Released before the erase, which would otherwise delete the list.
  void* list = chosen->list.release();
  shelf->lists.erase(chosen);
  return list;
}

void ListCache::Keep(const std::type_info& element, size_t capacity, AnyList list) {
  State& state = Global<State>();
  const std::lock_guard lock(state.locker);
  // The loan ends even when caching is off; in that case `list` is then deleted on the way out.
  state.usings.Remove(IdentityOf(list.get()));
  if (!LIST_CACHE_ENABLE) return;
  State::Shelf& shelf = state.allList[element];
  shelf.lists.insert(shelf.FirstWith(capacity), {capacity, std::move(list)});
}

void ListCache::Track(const void* list, size_t capacity) {
  if (!Engine::IsEditor()) return;
  // The stack is gathered before locking, so other borrowers don't wait for it.
  ListHandle handle{IdentityOf(list), static_cast<int>(capacity), ListHandle::GetStackTrace()};
  State& state = Global<State>();
  const std::lock_guard lock(state.locker);
  state.usings.Set(IdentityOf(list), std::move(handle));
}

void detail::WarnCacheListInUse(const std::type_info& element) {
  Console::Warning::WriteLine("CacheList {0} is using", DemangledName(element));
}

}  // namespace quorvel
