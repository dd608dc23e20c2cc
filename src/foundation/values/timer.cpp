/*
 * Registers Timer's readings for reflection with getters alone; Increase, Reset and the other
 * calls that change a timer are not registered.
 */
#include "foundation/values/timer.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeTimer(reflect::Registry& types) {
  types.Struct<Timer>("Framework.Timer")
      .Property("Total", &Timer::Total)
      .Property("Current", &Timer::Current)
      .Property("Remain", &Timer::Remain)
      .Property("Unit", &Timer::Unit)
      .Property("IsInfinite", &Timer::IsInfinite)
      .Property("IsExceed", &Timer::IsExceed);
}

}  // namespace quorvel
