/*
 * Runs component callbacks one pass at a time and carries out delayed destruction. A component
 * that joins is listed in each pass it does not ignore, and gets those callbacks once
 * RunFirstFrames has started it. Leaving only blanks its entries. EndFrame, to be called outside a
 * pass, destroys what is due, lets go of buried objects and then closes up lists with many blanks.
 */
#include "engine/scene/scene_state.h"

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace quorvel {

SceneState::~SceneState() { DestroyAll(); }

void SceneState::Join(Component& component) {
  if (!component._started) _starting.emplace_back(&component);
  for (size_t pass = 0; pass < _passes.size(); ++pass) {
    if (component._ignoredPasses & 1 << pass) continue;
    _passes[pass].components.push_back(&component);
    // Places count from 1, so that 0 can mean "not in this pass": the component at index 0 has
    // place 1.
    component._passPlaces[pass] = static_cast<uint32_t>(_passes[pass].components.size());
  }
}

void SceneState::Leave(Component& component, ComponentPass pass) {
  const uint32_t place = std::exchange(component._passPlaces[static_cast<size_t>(pass)], 0);
  if (place == 0) return;
  PassList& list = _passes[static_cast<size_t>(pass)];
  list.components[place - 1] = nullptr;
  ++list.gaps;
}

void SceneState::RunFirstFrames() {
  // The size is read anew each turn, because a first frame may add components; those start within
  // this same call.
  for (size_t i = 0; i < _starting.size(); ++i) {
    Component* component = _starting[i].Get();
    if (!component || !component->_live || std::exchange(component->_started, true)) continue;
    Guarded([&] { component->OnFirstFrame(); });
  }
  // What was not live is forgotten here; the next Join lists it again, as it has not started.
  _starting.clear();
}

namespace {

/// How many components ahead a pass asks for their objects' memory; their own is asked for twice as far ahead.
constexpr size_t kFetchDistance = 4;

}  // namespace

void SceneState::RunPass(ComponentPass pass) {
  // Indexed by the pass, so the order must be that of `ComponentPass`, with the three update
  // passes first, as `isUpdate` relies on that.
  constexpr std::array kCallbacks{&Component::OnFixedStep, &Component::OnFrame, &Component::OnLateFrame,
                                  &Component::OnGui, &Component::OnDrawGizmos};
  const auto callback = kCallbacks[static_cast<size_t>(pass)];
  const bool isUpdate = pass <= ComponentPass::LateFrame;
  const std::vector<Component*>& components = _passes[static_cast<size_t>(pass)].components;
  // The count is taken once, so a component that joins during the pass waits for the next one.
  for (size_t i = 0, count = components.size(); i < count; ++i) {
    // A crowd's components and objects do not stay in the cache from one frame to the next, so their memory is asked
    // for a few turns ahead: the component's first, then, once that has arrived, its object's.
    if (i + 2 * kFetchDistance < count) {
      if (const Component* ahead = components[i + 2 * kFetchDistance]) {
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
      }
    }
    if (i + kFetchDistance < count) {
      // Turn 10 reads component 14, which was asked for in turn 6, and asks for its object, which
      // only the update passes look at below.
      if (const Component* ahead = components[i + kFetchDistance]; ahead && isUpdate) {
        // Its flags lie at its end.
        if (const SceneObject* object = ahead->_object.Get())
          __builtin_prefetch(reinterpret_cast<const char*>(object) + sizeof(SceneObject) - 1);
      }
    }
    Component* component = components[i];
    if (!component || !component->_started || (isUpdate && component->_object->SkipsUpdate())) continue;
    try {
      (component->*callback)();
    } catch (const std::exception& failure) {
      LogCallbackFailure(failure);
    }
  }
}

void SceneState::LogCallbackFailure(const std::exception& failure) {
  const double now = Time::PreciseRealTime();
  TellRepeats(_failures.Sweep(now));
  if (_failures.Admit(failure.what(), now)) {
    LogFailure(failure);
  } else {
    LogRepeatedFailure(failure);
  }
}

void SceneState::TellRepeats(const std::vector<std::string>& reports) {
  for (const std::string& report : reports) Log::Tell(LogKind::Exception, report);
}

bool SceneState::HasPass(ComponentPass pass) const {
  const PassList& list = _passes[static_cast<size_t>(pass)];
  return list.components.size() > list.gaps;
}

void SceneState::DestroyLater(const Handle<EngineObject>& object, float delay) {
  _doomed.push_back({object, Time::Now() + (delay > 0 ? delay : 0)});
}

void SceneState::EndFrame() {
  TellRepeats(_failures.Sweep(Time::PreciseRealTime()));
  for (size_t i = 0; i < _doomed.size(); ++i) {
    // The entry is copied, since destroying may call DestroyLater and so move the list's memory.
    if (const Doomed doomed = _doomed[i]; doomed.time <= Time::Now()) DestroyNow(doomed.object);
  }
  std::erase_if(_doomed, [](const Doomed& doomed) { return !doomed.object || doomed.time <= Time::Now(); });

  // A destructor may destroy more.
  while (!_buried.empty()) {
    // Moved out before the pop, so that the destructor runs when the list is whole again.
    const Ref<Object> freed = std::move(_buried.back());
    _buried.pop_back();
  }
  CloseGaps();
}

void SceneState::CloseGaps() {
  for (size_t pass = 0; pass < _passes.size(); ++pass) {
    auto& [components, gaps] = _passes[pass];
    // Of 100 entries, 12 gaps are left alone (96 <= 100) and 13 are closed (104 > 100).
    if (gaps * 8 <= components.size()) continue;
    std::erase(components, nullptr);
    // Without new places, Leave would blank some other component's entry.
    for (size_t i = 0; i < components.size(); ++i) components[i]->_passPlaces[pass] = static_cast<uint32_t>(i + 1);
    gaps = 0;
  }
}

void SceneState::DestroyAll() {
  // Destructors that run in EndFrame may make new roots, hence the repeat. The inner loops end
  // only because DestroyNow takes each root out of its list.
  do {
    while (!roots.empty()) DestroyNow(roots.back()->GetSceneObject());
    while (!dormantRoots.empty()) DestroyNow(dormantRoots.back()->GetSceneObject());
    EndFrame();
  } while (!roots.empty() || !dormantRoots.empty());
  TellRepeats(_failures.Flush());
}

}  // namespace quorvel
