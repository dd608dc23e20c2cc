#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/ordered_map.h"
#include "resources/resource_request.h"

namespace quorvel {

/// Who is told that a `Request`, a handle or a group, has loaded.
template <class Request>
struct LoadListener {
  Callback<void(Request&)> call;
  /// A listening object is kept while it waits; one that is destroyed meanwhile is passed over.
  Ref<Object> kept = {};

  bool operator==(const LoadListener& other) const { return call == other.call; }
  std::string ToString() const;
};

/// The pending loads that have listeners: one entry for each `Key`, a resource name or a group's number.
template <class Key, class Request>
class LoadCallbacks {
 public:
  using Listener = LoadListener<Request>;

  /// Whether `key` has an entry that listeners can join: one that is neither done nor emptied.
  bool IsPending(const Key& key) const { return _entries.Contains(key); }
  /// Calls the listener at once and answers false when the request has loaded; otherwise takes the request over.
  bool Begin(const Key& key, const Ref<Request>& request, const Listener& listener);
  /// False when there is no entry, when it is firing and when it has the listener already.
  bool AddListener(const Key& key, const Listener& listener);
  /// The last listener to leave disposes the request.
  void RemoveListener(const Key& key, const Listener& listener);
  /// Calls the listeners of each finished load, last added first. An entry made meanwhile waits for the next pass.
  void Dispatch();

 private:
  struct Entry : Object {
    bool Has(const Listener& listener) const {
      return singleListener == listener || std::ranges::find(multiListeners, listener) != multiListeners.end();
    }
    void Add(const Listener& listener);
    /// Whether it was there.
    bool Remove(const Listener& listener);
    bool Empty() const { return !singleListener && multiListeners.empty(); }

    Key key;
    Ref<Request> request;
    /// The common case of one listener needs no list. From the second on, all are in the list, the first one first.
    std::optional<Listener> singleListener;
    std::vector<Listener> multiListeners;
    bool firingEvent = false;
  };

  static bool TryFireEvent(Entry& entry);
  static bool RefusesChange(const Entry& entry, const char* operation, const Listener& listener);
  void Close(Entry& entry);

  OrderedMap<Key, Ref<Entry>> _entries;
  std::vector<Ref<Entry>> _pass;
};

extern template class LoadCallbacks<std::string, ResourceRequest2>;
extern template class LoadCallbacks<int, ResourceRequestGroup2>;

}  // namespace quorvel
