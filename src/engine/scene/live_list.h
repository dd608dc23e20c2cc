#pragma once

#include <vector>

#include "engine/base/ref.h"

namespace quorvel {

/// The components that a service works on in each frame, in the order they joined. One that is no longer live drops
/// out by itself, so the work may enable, disable and destroy any of them.
template <class T>
class LiveList {
 public:
  /// `isListed` is a member of `component`, kept by this list.
  void Add(T& component, bool& isListed) {
    if (!std::exchange(isListed, true)) _entries.push_back({&component, &isListed});
  }

  /// A failure is logged and the others still get their turn.
  template <class Work>
  void ForEach(const Work& work) {
    bool hasStrays = false;
    for (size_t i = 0; i < _entries.size(); ++i) {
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
  struct Entry {
    Handle<T> component;
    bool* isListed;
  };

  std::vector<Entry> _entries;
};

}  // namespace quorvel
