/*
 * Builds, finds, switches and tears down scene objects. The tree itself is made of transforms:
 * each walk follows their parent and child links and comes back to the object through `_host`.
 * `_active` caches whether an object is on together with everything above it; `RefreshActive`
 * recomputes it, stores it through the subtree and only then lets the components react. Callbacks
 * may change the tree or the component list, so `NextComponent` and `RefreshComponents` find their
 * place afresh after each one.
 */
#include "engine/scene/scene_object.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/describe_searches.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_state.h"

namespace quorvel {
namespace {

/// The first active object, depth first, for which `pick` answers an active object.
template <class Pick>
Handle<SceneObject> FindActive(std::span<Transform* const> transforms, bool descend, const Pick& pick) {
  for (Transform* transform : transforms) {
    // An inactive object is passed over with everything below it.
    if (!transform->GetSceneObject()->ActiveInHierarchy()) continue;
    // `pick` may answer a transform deeper than the one it was given, so the answer needs its own
    // test; if it is inactive, the search goes on.
    if (const Handle<Transform> picked = pick(*transform); picked && picked->GetSceneObject()->ActiveInHierarchy()) {
      return picked->GetSceneObject();
    }
    if (!descend) continue;
    if (const Handle<SceneObject> found = FindActive(transform->Children(), true, pick)) return found;
  }
  return nullptr;
}

}  // namespace

// Puts the first transform in by hand, because `Attach` expects one to be there already and would
// swap it.
Handle<SceneObject> SceneObject::Make(std::string_view name, bool dormant) {
  const Ref<SceneObject> object = Ref<SceneObject>::Adopt(new SceneObject());
  const Ref<Transform> transform = MakeRef<Transform>();
  object->SetName(name);
  object->_self = object;
  object->_dormant = dormant;
  object->_active = !dormant;
  object->_transform = transform.Get();
  object->_components.push_back(transform);
  // Place 0 belongs to the transform, so other components are numbered from 1.
  object->_attached = 1;
  transform->_object = object;
  transform->_host = object.Get();
  // A plain transform has no callbacks, so it never enters a pass.
  transform->_ignoredPasses = 0xff;
  transform->_started = true;
  transform->Siblings().push_back(transform.Get());
  transform->Refresh();
  return object;
}

Handle<SceneObject> SceneObject::Create(std::string_view name, const Handle<Transform>& parent) {
  const Handle<SceneObject> object = Make(name, false);
  if (parent) object->_transform->SetParent(parent, false);
  return object;
}

Handle<SceneObject> SceneObject::CreateDormant(std::string_view name) { return Make(name, true); }

bool SceneObject::IsDormant() const {
  // Only the flag of the topmost object counts; everything below it asks upwards.
  const Transform* parent = Require(_transform)._parent;
  return parent ? parent->_host->IsDormant() : _dormant;
}

void SceneObject::Wake() {
  if (!_dormant) return;
  // Which list `Siblings` answers depends on `_dormant`, so the object leaves the old list before
  // the flag changes and joins the new one after.
  _transform->Unlink();
  _dormant = false;
  _transform->Siblings().push_back(_transform);
  RefreshActive();
}

Handle<SceneObject> SceneObject::Find(std::string_view path) {
  const bool fromRoot = path.starts_with('/');
  if (fromRoot) path.remove_prefix(1);
  // "/Ship/Gun/Barrel" tries only roots named "Ship" and looks for "Gun/Barrel" below them;
  // without the leading slash, a "Ship" at any depth will do. With no slash left, the whole path
  // is compared as the name.
  const size_t slash = path.find('/');
  const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  return FindActive(SceneState::Get().roots, !fromRoot, [&](Transform& transform) {
    return transform.Name() == path.substr(0, slash) ? transform.Find(rest) : nullptr;
  });
}

Handle<SceneObject> SceneObject::FindWithTag(std::string_view tag) {
  return FindActive(SceneState::Get().roots, true,
                    [&](Transform& transform) { return transform._host->_tag == tag ? Handle(&transform) : nullptr; });
}

void SceneObject::SetActive(bool active) {
  if (std::exchange(_activeSelf, active) != active) RefreshActive();
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= LayerNames::kCount) {
    Log::Error("'{}' cannot be put on layer {}: layers run from 0 to 31", Name(), layer);
    return;
  }
  _layer = static_cast<uint8_t>(layer);
}

// Adds a component or, if it is a transform, swaps it for the present one. Both refusals come
// before any change, so a failed call leaves the object and the component as they were.
void SceneObject::Attach(const Ref<Component>& component) {
  if (IsBeingDestroyed()) Fail("'{}' is being destroyed and takes no new component", Name());
  if (component->_object) Fail("the component is already on '{}'", component->Name());
  component->_object = this;
  if (const Ref<Transform> transform = component.As<Transform>()) {
    const Ref<Component> replaced = std::exchange(_components.front(), component);
    Transform& previous = *std::exchange(_transform, transform.Get());
    transform->TakePlaceOf(previous);
    // Cleared before the destruction, because `DestroyNow` refuses a transform that still has an
    // object.
    replaced->_object = nullptr;
    DestroyNow(replaced);
  } else {
    // Numbers only go up and are not given out again after a detach, so the list stays sorted by
    // them.
    component->_attachOrder = _attached++;
    _components.push_back(component);
    if (component->HearsBeforeDrawn()) ++_drawnListeners;
  }
  component->Refresh();
}

void SceneObject::Detach(Component& component) {
  if (component.HearsBeforeDrawn()) --_drawnListeners;
  std::erase_if(_components, [&](const Ref<Component>& attached) { return attached == &component; });
}

// Answers the first component numbered from `place` up to but not including `end`, and moves
// `place` just past it. Callers hold a number instead of an iterator, so components may come and
// go between calls. With numbers 0, 1 and 3, a `place` of 2 gives number 3 and becomes 4; with an
// `end` of 3 the answer is null.
Component* SceneObject::NextComponent(uint32_t& place, uint32_t end) const {
  for (const Ref<Component>& attached : _components) {
    Component& component = *attached;
    if (component._attachOrder < place || component._attachOrder >= end) continue;
    place = component._attachOrder + 1;
    return &component;
  }
  return nullptr;
}

Component* SceneObject::Search(Scope scope, bool includeInactive,
                               const std::function<bool(Component&)>& matches) const {
  if (!_transform) return nullptr;
  // On the way up, an inactive object is skipped but its parents are still tried. In the other
  // scopes the starting object is searched even when inactive; only the children are tested,
  // further down.
  if (scope != Scope::Parents || includeInactive || _activeSelf) {
    for (const Ref<Component>& component : _components) {
      if (matches(*component)) return component.Get();
    }
  }
  if (scope == Scope::Parents && _transform->_parent) {
    return _transform->_parent->_host->Search(scope, includeInactive, matches);
  }
  if (scope != Scope::Children) return nullptr;
  for (const Transform* child : _transform->_children) {
    if (!includeInactive && !child->_host->_activeSelf) continue;
    if (Component* found = child->_host->Search(scope, includeInactive, matches)) return found;
  }
  return nullptr;
}

// The flags of the whole tree change first, so that every callback sees the final state.
void SceneObject::RefreshActive() {
  const Transform* parent = Require(_transform)._parent;
  // A root counts as having an active parent unless it is dormant. Switching on an object below an
  // inactive parent leaves the result false, so nothing is run.
  const bool active = _activeSelf && !IsBeingDestroyed() && (parent ? parent->_host->_active : !_dormant);
  if (active == _active) return;
  StoreActive(active);
  RefreshComponents();
}

void SceneObject::StoreActive(bool active) {
  _active = active;
  for (const Transform* child : _transform->_children) {
    // A child that is switched off itself is inactive already, whatever happens above it, and so
    // is its whole branch.
    if (child->_host->_activeSelf && !child->_host->IsBeingDestroyed()) child->_host->StoreActive(active);
  }
}

void SceneObject::RefreshComponents() {
  // The end is fixed beforehand: a component attached by one of these callbacks is refreshed by
  // `Attach` itself.
  for (uint32_t place = 0, end = _attached; Component *component = NextComponent(place, end);) component->Refresh();

  // Refreshing twice does nothing, so when a callback has moved the children about the walk simply starts over.
  for (size_t i = 0; _transform && i < _transform->_children.size();) {
    Transform* child = _transform->_children[i];
    SceneObject& host = *child->_host;
    // When the object comes on, children that are switched off stay inactive and are skipped; when
    // it goes off, every child is visited.
    if (host._activeSelf || !_active) host.RefreshComponents();
    const bool inPlace = _transform && i < _transform->_children.size() && _transform->_children[i] == child;
    i = inPlace ? i + 1 : 0;
  }
}

void SceneObject::TearDown() {
  // `DestroyNow` has already set the mark that makes this come out false, so an active object's
  // components hear of the change while it is still whole.
  RefreshActive();
  // Starts at 1 to spare the transform, which the steps below still need and which `DestroyNow`
  // would refuse at this point.
  for (uint32_t place = 1; Component* component = NextComponent(place, _attached);) DestroyNow(component);
  // Runs until no child is left. For a child already being destroyed `DestroyNow` would return at
  // once and the loop would never end, so that child is unlinked instead.
  while (!_transform->_children.empty()) {
    Transform* child = _transform->_children.back();
    if (child->_host->IsBeingDestroyed()) {
      // Its own teardown is further up the stack, and finds it a root.
      child->Unlink();
      child->Siblings().push_back(child);
    } else {
      DestroyNow(child->_host);
    }
  }

  // Taken before the links are cut, since the parent is to be told at the very end.
  const Handle<Transform> parent = _transform->_parent;
  const Ref<Transform> transform = _transform;
  transform->Unlink();
  transform->_host = nullptr;
  transform->_object = nullptr;
  _transform = nullptr;
  _components.clear();
  DestroyNow(transform);
  _self = nullptr;
  // A parent that is itself being destroyed is not told, so destroying a whole tree notifies only
  // the parent of its top object.
  if (parent && !parent->_host->IsBeingDestroyed()) {
    parent->_host->Notify([](Component& component) { component.OnChildrenChanged(); }, Audience::Created);
  }
}

void DescribeSceneObject(reflect::Registry& types) {
  // `Create` is described under the name `New`; this chain leaves out `CreateDormant` and `Wake`.
  DescribeSearches(types.Class<SceneObject, EngineObject>("SceneObject")
                       .StaticMethod("New", &SceneObject::Create, Defaults("", nullptr))
                       .StaticMethod("Find", &SceneObject::Find)
                       .StaticMethod("FindWithTag", &SceneObject::FindWithTag)
                       .Property("Transform", &SceneObject::GetTransform)
                       .Property("ActiveSelf", &SceneObject::ActiveSelf, &SceneObject::SetActive)
                       .Property("ActiveInHierarchy", &SceneObject::ActiveInHierarchy)
                       .Property("Layer", &SceneObject::Layer, &SceneObject::SetLayer)
                       .Property("Tag", &SceneObject::Tag, &SceneObject::SetTag)
                       .Property("SkipsUpdate", &SceneObject::SkipsUpdate, &SceneObject::SetSkipsUpdate)
                       .Method("SetActive", &SceneObject::SetActive)
                       .Method("SurviveSceneLoads", &SceneObject::SurviveSceneLoads)
                       .Method("AddComponent",
                               [](SceneObject& self, const reflect::TypeInfo& of) { return AddComponent(self, of); }));
}

}  // namespace quorvel
