#pragma once

#include <type_traits>
#include <vector>

#include "engine/base/cache_lines.h"
#include "engine/base/lifetime/ref.h"

namespace quorvel {

/// The components that a service works on in each frame, in the order they joined. One that is no longer live drops
/// out by itself, so the work may enable, disable and destroy any of them.
template <class T>
class LiveList {
 public:
  /// `isListed` is a member of `component`, kept by this list.
  void Add(T& component, bool& isListed) {
    if (!std::exchange(isListed, true)) _entries.push_back({&component, &isListed, &component});
  }

  /// A failure is logged and the others still get their turn.
  template <class Work>
  void ForEach(const Work& work) {
    ForEach(work, NoFetch{});
  }

  /// Also hands `fetch` each live component a few turns ahead of its work, to ask for the memory that the work will
  /// read; a large crowd does not stay in the cache from one frame to the next. The first `ownBytes` of the component
  /// itself, which `fetch` reads, are asked for before that.
  template <class Work, class Fetch>
  void ForEach(const Work& work, const Fetch& fetch, size_t ownBytes = 64) {
    bool hasStrays = false;
    for (size_t i = 0; i < _entries.size(); ++i) {
      if constexpr (!std::is_same_v<Fetch, NoFetch>) {
        // Only a hint: the memory of a component that is gone is never read.
        if (i + 2 * kFetchDistance < _entries.size()) {
          const Entry& far = _entries[i + 2 * kFetchDistance];
          FetchLines(far.address, ownBytes);
          far.component.Identity().FetchLiveness();
        }
        if (i + kFetchDistance < _entries.size()) {
          if (T* next = _entries[i + kFetchDistance].component.Get(); next && next->IsLive()) fetch(*next);
        }
      }
      T* component = _entries[i].component.Get();
      if (component && component->IsLive()) {
        Guarded([&] { work(*component); });
      } else {
        hasStrays = true;
      }
    }
    if (!hasStrays) return;
    std::erase_if(_entries, [](const Entry& entry) {
      return !entry.component || !(*entry.isListed = entry.component->IsLive());
    });
  }

 private:
  /// How many turns ahead `fetch` is called; the component's own memory is asked for twice as far ahead.
  static constexpr size_t kFetchDistance = 3;

  struct NoFetch {};

  struct Entry {
    Handle<T> component;
    bool* isListed;
    /// Where the component lies, to fetch it ahead; never read through.
    const void* address;
  };

  std::vector<Entry> _entries;
};

}  // namespace quorvel
