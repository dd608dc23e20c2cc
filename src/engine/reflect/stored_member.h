#pragma once

#include "engine/reflect/member.h"

namespace quorvel::reflect {

/// Calls `use(view)` with the member's value, in place when it can be and else on a copy.
template <class Use>
void WithValue(const Member& member, const View& self, Use use) {
  if (member.IsInPlace()) return use(member.At(self));
  const Value copy = Value::Default(*member.type);
  member.Read(self, copy.Content());
  use(copy.Content());
}

/// Calls `change(view)` on the member's value. A property with a setter is changed in a copy, which is then set.
template <class Change>
void ChangeValue(const Member& member, const View& self, Change change) {
  if (!member.setter) return change(member.At(self));
  const Value copy = Value::Default(*member.type);
  member.Read(self, copy.Content());
  change(copy.Content());
  member.Write(self, copy.Content());
}

}  // namespace quorvel::reflect
