/*
 * Reaches components by method names and type descriptions that are known only at run time.
 * Messages go through `SceneObject::Notify` to `Deliver`, which looks the method up by reflection,
 * while the component searches hand `SceneObject::Search` a type test. A delayed call is an
 * ordinary routine of the component, so it ends when the component's routines are stopped.
 */
#include "engine/scene/messages.h"

#include "engine/reflect/member.h"

namespace quorvel {
namespace {

bool Deliver(Component& component, std::string_view method, const reflect::Value& argument) {
  // The form with one argument is tried first and the form with none second, so a component gets
  // at most one call even if it has both.
  for (const size_t count : {1, 0}) {
    const std::span arguments(&argument, count);
    if (const reflect::Member* member = reflect::FindMethod(reflect::ClassOf(component), method, arguments)) {
      member->Invoke(component, arguments);
      return true;
    }
  }
  return false;
}

// The parameters are held by value because the coroutine outlives the call that made it; a
// `string_view` could dangle by the time the wait is over.
Routine CallAfter(Handle<Component> component, std::string method, float seconds) {
  co_await WaitSeconds{seconds};
  reflect::Invoke(*component, method);
}

}  // namespace

int SendMessage(SceneObject& object, std::string_view method, const reflect::Value& argument) {
  if (!object.ActiveInHierarchy()) return 0;
  int receivers = 0;
  object.Notify([&](Component& component) { receivers += Deliver(component, method, argument); },
                SceneObject::Audience::Created);
  return receivers;
}

int BroadcastMessage(SceneObject& object, std::string_view method, const reflect::Value& argument) {
  int receivers = 0;
  for (const Handle<Transform>& transform : object.GetComponentsInChildren<Transform>()) {
    // A receiver may destroy objects further down the list, so each handle is tested again just
    // before its turn.
    if (transform) receivers += SendMessage(*transform->GetSceneObject(), method, argument);
  }
  return receivers;
}

Routine CallLater(Component& component, std::string_view method, float seconds) {
  return component.StartRoutine(CallAfter(&component, std::string(method), seconds));
}

Handle<Component> AddComponent(SceneObject& object, const reflect::TypeInfo& type) {
  // Tested before `Create`, so a wrong type makes no object.
  if (!type.IsA(reflect::TypeOf<Component>())) Fail<CastFailure>("{} is not a component", type.Name());
  const Ref<Component> component = type.Create().Cast<Component>();
  object.Attach(component);
  return component;
}

Handle<Component> FindComponent(const SceneObject& object, const reflect::TypeInfo& type, SceneObject::Scope scope,
                                bool includeInactive) {
  return object.Search(scope, includeInactive, [&](Component& component) { return type.IsInstance(component); });
}

std::vector<Handle<Component>> FindComponents(const SceneObject& object, const reflect::TypeInfo& type,
                                              SceneObject::Scope scope, bool includeInactive) {
  std::vector<Handle<Component>> found;
  object.Search(scope, includeInactive, [&](Component& component) {
    if (type.IsInstance(component)) found.emplace_back(&component);
    // Answering false keeps the search going through the whole scope; the matches are gathered on
    // the side.
    return false;
  });
  return found;
}

}  // namespace quorvel
