// Description helpers shared by the engine's and the UI's controls, which describe the widget events they raise.
#pragma once

#include "engine/reflect/registry.h"
#include "engine/widgets/events/widget_event.h"

namespace quorvel {

template <class... Args>
void DescribeWidgetEvent(reflect::Registry& types, std::string_view name) {
  using Described = WidgetEvent<Args...>;
  types.Class<Described, WidgetEventBase>(name)
      .template Constructor<>()
      .Property("Count", &Described::Count)
      .Method("Add", &Described::Add)
      .Method("Remove", &Described::Remove)
      .Method("Clear", &Described::Clear)
      .Method("Raise", &Described::Raise);
}

}  // namespace quorvel
