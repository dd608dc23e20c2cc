/*
 * Copies trees of scene objects, and builds templates and instantiation on that. TreeCopier makes
 * a dormant copy; a Template keeps one as its root without waking it, while Spawn and
 * InstantiateObject wake the copies they make. A global table from root to template lets Holding
 * tell which template an object is part of.
 */
#include "engine/assets/template.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/reflect/clone.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

// The references are weak, so being listed does not keep a template alive.
struct Templates {
  std::unordered_map<Handle<SceneObject>, Weak<Template>> byRoot;
};

/// Copies a tree in three passes, so that references find their targets and hooks find all fields filled.
class TreeCopier {
 public:
  /// The copy is dormant.
  Handle<SceneObject> Copy(const SceneObject& root) {
    const Handle<SceneObject> copy = SceneObject::CreateDormant(root.Name());
    try {
      CopyShape(root, *copy);
      for (const auto& [from, to] : _components) _cloner.CopyMembers(*from, *to);
      for (const auto& [from, to] : _components) reflect::ClassOf(*to).RunAfterLoad(*to);
    } catch (...) {
      // Nobody else has a handle on the half-made tree yet, so it has to be destroyed here.
      DestroyNow(copy);
      throw;
    }
    return copy;
  }

  /// None when the component could not be copied.
  Ref<Component> CopyOf(const Component& original) const {
    // Matches by address, so it answers only after Copy has run on this same copier.
    const auto pair = std::ranges::find_if(_components, [&](const auto& each) { return each.first == &original; });
    return pair == _components.end() ? nullptr : pair->second;
  }

 private:
  void CopyShape(const SceneObject& from, SceneObject& to) {
    // Paired as well as the components, so that fields that refer to the object itself can be
    // pointed at its copy.
    _cloner.Pair(from, &to);
    to.SetActive(from.ActiveSelf());
    to.SetLayer(from.Layer());
    to.SetTag(from.Tag());
    for (const Ref<Component>& component : from.Components()) AddCopy(*component, to);
    for (const Transform* child : from.GetTransform()->Children()) {
      CopyShape(*child->GetSceneObject(), *SceneObject::Create(child->Name(), to.GetTransform()));
    }
  }

  void AddCopy(const Component& original, SceneObject& host) {
    Ref<Component> copy;
    // The new object has its Transform already; it is paired with the original's and filled later,
    // where creating one would give a second.
    if (typeid(original) == typeid(Transform)) {
      copy = host.GetTransform().Lock();
      _cloner.Pair(original, copy);
    } else if ((copy = _cloner.CreatePaired(original).As<Component>())) {
      host.Attach(copy);
    } else {
      Log::Error("The {} on '{}' is not copied: it needs a description and a plain constructor",
                 DemangledName(typeid(original)), original.Name());
      // The component is left out of `_components`, so the later passes skip it and CopyOf gives
      // none. The rest of the tree is still copied.
      return;
    }
    // Recorded in walking order, a parent's components before those of its children; the two later
    // passes follow it.
    _components.emplace_back(&original, copy);
  }

  reflect::Cloner _cloner;
  std::vector<std::pair<const Component*, Ref<Component>>> _components;
};

/// Wakes a copy, whose components may destroy it as they are created.
Ref<SceneObject> Woken(const Handle<SceneObject>& copy) {
  // Locked before Wake, as the handle may lead nowhere afterwards, while callers still get an
  // object to hold.
  const Ref<SceneObject> kept = copy.Lock();
  kept->Wake();
  return kept;
}

}  // namespace

Template::Template(std::string_view name) : Template(SceneObject::CreateDormant(name)) {}

// Takes over the tree: the root is destroyed together with the template.
Template::Template(Handle<SceneObject> root) : _root(root) {
  EngineObject::SetName(_root->Name());
  Global<Templates>().byRoot[_root] = this;
}

// Named with its class because virtual dispatch in a destructor does not reach further down
// anyway.
Template::~Template() { Template::OnDestroy(); }

void Template::OnDestroy() {
  if (Templates* templates = ExistingGlobal<Templates>()) templates->byRoot.erase(_root);
  DestroyNow(_root);
}

Ref<Template> Template::From(const SceneObject& source) { return MakeRef<Template>(TreeCopier().Copy(source)); }

Ref<Template> Template::Holding(const SceneObject& object) {
  const auto& byRoot = Global<Templates>().byRoot;
  // Looks up the topmost object, so any object in the template's tree is found. A spawned copy has
  // a root of its own and gives none.
  const auto found = byRoot.find(object.GetTransform()->Root()->GetSceneObject());
  return found == byRoot.end() ? nullptr : found->second.Lock();
}

Handle<SceneObject> Template::Spawn() const { return Woken(TreeCopier().Copy(*_root)); }

Ref<EngineObject> InstantiateObject(const EngineObject& original) {
  if (const auto* object = dynamic_cast<const SceneObject*>(&original)) return Woken(TreeCopier().Copy(*object));
  if (const auto* source = dynamic_cast<const Template*>(&original)) return source->Spawn().Lock();
  if (const auto* component = dynamic_cast<const Component*>(&original)) {
    TreeCopier copier;
    // The component's whole object is copied with its children, and the counterpart of the one
    // asked for is returned, or none when it could not be copied.
    Woken(copier.Copy(*component->GetSceneObject()));
    return copier.CopyOf(*component);
  }

  // A cast to a reference throws std::bad_cast when the original is no asset either.
  const auto& asset = dynamic_cast<const Asset&>(original);
  const Ref<Asset> copy = reflect::CloneObject(asset).Cast<Asset>();
  copy->SetName(asset.Name());
  copy->_needs = asset._needs;
  copy->CopyUnstored(asset);
  // Comes last, so that the hook sees the name, the needs and the unstored state that were carried
  // over above.
  copy->OnLoaded();
  return copy;
}

void DescribeTemplate(reflect::Registry& types) {
  types.Class<Template, Asset>("Template").Property("Root", &Template::Root).Method("Spawn", &Template::Spawn);
}

}  // namespace quorvel
