/*
 * Creates, clones and destroys engine objects and raises events around these steps for whoever
 * listens. New, Instantiate and Clone all go through Create, which raises the before event, runs
 * the maker it was given and raises the after event with the result. Destroy raises its own event
 * and then passes the object on. The three events live in one global Hooks, to which the accessors
 * give references.
 */
#include "foundation/instance_creator.h"

#include "engine/assets/template.h"
#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

struct Hooks {
  InstanceCreator::CreateCallback beforeCreate;
  InstanceCreator::CreateCallback afterCreate;
  InstanceCreator::DestroyCallback beforeDestroy;
};

// The maker runs once on either path. If it throws, the after event is not raised, so a listener
// cannot count on the two coming in pairs.
template <class Make>
Ref<EngineObject> Create(const EngineObject* original, std::string_view catalogue, Make make) {
  const Hooks& hooks = Global<Hooks>();
  // Without listeners, neither the reference nor the label string has to be made.
  if (!hooks.beforeCreate && !hooks.afterCreate) return make();
  // The events carry a non-const reference, hence the cast. It is null for New, which has no
  // original.
  const Ref<EngineObject> source = const_cast<EngineObject*>(original);
  const std::string label(catalogue);
  hooks.beforeCreate.Raise(nullptr, source, label);
  Ref<EngineObject> made = make();
  hooks.afterCreate.Raise(made, source, label);
  return made;
}

}  // namespace

InstanceCreator::CreateCallback& InstanceCreator::OnBeforeCreate() { return Global<Hooks>().beforeCreate; }
InstanceCreator::CreateCallback& InstanceCreator::OnAfterCreate() { return Global<Hooks>().afterCreate; }
InstanceCreator::DestroyCallback& InstanceCreator::OnBeforeDestroy() { return Global<Hooks>().beforeDestroy; }

Handle<SceneObject> InstanceCreator::New(std::string_view name, std::string_view catalogue) {
  return Create(nullptr, catalogue, [&] { return SceneObject::Create(name).Lock(); }).Cast<SceneObject>();
}

Handle<SceneObject> InstanceCreator::Instantiate(const Template& original, std::string_view catalogue) {
  return Create(original.Root().Get(), catalogue, [&] { return original.Spawn().Lock(); }).Cast<SceneObject>();
}

Ref<EngineObject> InstanceCreator::Clone(const EngineObject& original, std::string_view catalogue) {
  return Create(&original, catalogue, [&] { return InstantiateObject(original); });
}

void InstanceCreator::Destroy(const Handle<EngineObject>& object) {
  if (!object) return;
  // Raised before the destruction is requested, so listeners still receive the object; a null
  // handle has already returned and raises nothing.
  OnBeforeDestroy().Raise(object.Lock());
  // The qualification is needed: inside the class, the bare name would find this method and call
  // it again.
  quorvel::Destroy(object);
}

void DescribeInstanceCreator(reflect::Registry& types) {
  const auto noCatalogue = Defaults(InstanceCreator::kNoCatalogue);
  types.StaticClass("InstanceCreator")
      .StaticProperty("OnBeforeCreate", &InstanceCreator::OnBeforeCreate)
      .StaticProperty("OnAfterCreate", &InstanceCreator::OnAfterCreate)
      .StaticProperty("OnBeforeDestroy", &InstanceCreator::OnBeforeDestroy)
      .StaticMethod("New", &InstanceCreator::New, noCatalogue)
      .StaticMethod(
          "Instantiate",
          [](const Template& original, std::string_view catalogue) {
            // The lambda selects the template form, since the bare name Instantiate stands for
            // several overloads.
            return InstanceCreator::Instantiate(original, catalogue);
          },
          noCatalogue)
      .StaticMethod("Instantiate", &InstanceCreator::Instantiate<EngineObject>, noCatalogue)
      .StaticMethod("Destroy", &InstanceCreator::Destroy);
}

}  // namespace quorvel
