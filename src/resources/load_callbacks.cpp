/*
 * Keeps the listeners of unfinished loads and calls them when their request has loaded. Begin
 * makes an entry that takes the request over, AddListener and RemoveListener alter it, and each
 * Dispatch polls the entries and fires those whose request is loaded. An entry ends through Close,
 * either after all its listeners ran without failure or when the last one leaves, and Close
 * disposes the request. While an entry fires, its set of listeners cannot change.
 */
#include "resources/load_callbacks.h"

#include "foundation/console.h"
#include "resources/loading/resource_object.h"

namespace quorvel {

template <class Request>
std::string LoadListener<Request>::ToString() const {
  return kept.Owner() ? ClassNameOf(kept.Owner()) : "function";
}

template <class Key, class Request>
bool LoadCallbacks<Key, Request>::Begin(const Key& key, const Ref<Request>& request, const Listener& listener) {
  if (request->IsLoaded()) {
    // Disposes the request after the listener has used it, also when the listener throws; the
    // exception then goes on to the caller.
    const ScopeExit dispose([&] { request->Dispose(); });
    listener.call(*request);
    return false;
  }
  // An observer of the load may have asked for the same name meanwhile.
  if (IsPending(key)) return AddListener(key, listener);
  const Ref<Entry>& entry = _entries.Add(key, MakeRef<Entry>());
  entry->key = key;
  entry->request = request;
  entry->Add(listener);
  return true;
}

template <class Key, class Request>
void LoadCallbacks<Key, Request>::Entry::Add(const Listener& listener) {
  if (Empty()) {
    singleListener = listener;
    return;
  }
  // With A added and then B, A moves from singleListener to the list ahead of B. The list is {A,
  // B}, and the reverse walk in TryFireEvent calls B first.
  if (singleListener) multiListeners.push_back(*std::exchange(singleListener, std::nullopt));
  multiListeners.push_back(listener);
}

template <class Key, class Request>
bool LoadCallbacks<Key, Request>::Entry::Remove(const Listener& listener) {
  if (singleListener == listener) {
    singleListener.reset();
    return true;
  }
  return std::erase(multiListeners, listener) > 0;
}

template <class Key, class Request>
bool LoadCallbacks<Key, Request>::RefusesChange(const Entry& entry, const char* operation, const Listener& listener) {
  // Groups refuse without a word.
  if (entry.firingEvent && std::is_same_v<Request, ResourceRequest2>) {
    Console::Error::WriteLine("Can't {0} when firing event! resourceName={1}, caller={2}", operation, entry.key,
                              listener.ToString());
  }
  return entry.firingEvent;
}

template <class Key, class Request>
bool LoadCallbacks<Key, Request>::AddListener(const Key& key, const Listener& listener) {
  const Ref<Entry> entry = _entries.GetOr(key);
  if (!entry || RefusesChange(*entry, "AddListener", listener)) return false;
  if (entry->Has(listener)) return false;
  entry->Add(listener);
  return true;
}

template <class Key, class Request>
void LoadCallbacks<Key, Request>::RemoveListener(const Key& key, const Listener& listener) {
  // This reference keeps the entry alive while Close takes it out of the map.
  const Ref<Entry> entry = _entries.GetOr(key);
  if (!entry || RefusesChange(*entry, "RemoveListener", listener)) return;
  if (entry->Remove(listener) && entry->Empty()) Close(*entry);
}

template <class Key, class Request>
void LoadCallbacks<Key, Request>::Dispatch() {
  std::vector<Ref<Entry>> pass = std::move(_pass);
  // The pass works on a copy of the entries, because a listener may add or close entries while the
  // loop runs.
  for (const auto& [key, entry] : _entries) pass.push_back(entry);
  for (const Ref<Entry>& entry : pass) {
    // The request is null when a listener called earlier in this pass closed the entry through
    // RemoveListener.
    if (entry->request && TryFireEvent(*entry)) Close(*entry);
  }
  pass.clear();
  _pass = std::move(pass);
}

/// After a listener's failure the entry keeps all its listeners, and the next pass calls them all again.
template <class Key, class Request>
bool LoadCallbacks<Key, Request>::TryFireEvent(Entry& entry) {
  entry.firingEvent = true;
  // Clears the mark on every way out, so a load that is not finished accepts changes again before
  // the next pass.
  const ScopeExit fired([&] { entry.firingEvent = false; });
  try {
    if (!entry.request->IsLoaded()) return false;
    if (entry.singleListener && entry.singleListener->call) entry.singleListener->call(*entry.request);
    for (auto listener = entry.multiListeners.rbegin(); listener != entry.multiListeners.rend(); ++listener) {
      if (listener->call) listener->call(*entry.request);
    }
    return true;
  } catch (const std::exception& failure) {
    Console::Error::WriteLine(failure.what());
    return false;
  }
}

template <class Key, class Request>
void LoadCallbacks<Key, Request>::Close(Entry& entry) {
  // At once, not at the end of the pass: a listener that joined a done entry later in the pass would never be called.
  _entries.Remove(entry.key);
  // The member is null before Dispose runs, which is how Dispatch recognises a closed entry in its
  // copy.
  std::exchange(entry.request, nullptr)->Dispose();
}

// The template bodies are in this file, so a further pair of key and request types needs its own
// instantiation here.
template struct LoadListener<ResourceRequest2>;
template struct LoadListener<ResourceRequestGroup2>;
template class LoadCallbacks<std::string, ResourceRequest2>;
template class LoadCallbacks<int, ResourceRequestGroup2>;

}  // namespace quorvel
