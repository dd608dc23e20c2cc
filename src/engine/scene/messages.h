#pragma once

#include <string_view>

#include "engine/reflect/value.h"
#include "engine/scene/scene_object.h"

namespace quorvel {

/// Calls the described method named `method` on every component of `object` that has one, and answers how many did.
/// One that takes nothing is called without the argument. An inactive object gets no messages; failures are logged.
int SendMessage(SceneObject& object, std::string_view method, const reflect::Value& argument = {});

/// The same for `object` and every active object below it.
int BroadcastMessage(SceneObject& object, std::string_view method, const reflect::Value& argument = {});

/// Calls a described method of `component` after `seconds` of game time, as one of its routines.
Routine CallLater(Component& component, std::string_view method, float seconds);

/// Components by their described class, or a base or an interface of it.
Handle<Component> AddComponent(SceneObject& object, const reflect::TypeInfo& type);
Handle<Component> FindComponent(const SceneObject& object, const reflect::TypeInfo& type,
                                SceneObject::Scope scope = SceneObject::Scope::Self, bool includeInactive = false);
std::vector<Handle<Component>> FindComponents(const SceneObject& object, const reflect::TypeInfo& type,
                                              SceneObject::Scope scope = SceneObject::Scope::Self,
                                              bool includeInactive = false);

}  // namespace quorvel
