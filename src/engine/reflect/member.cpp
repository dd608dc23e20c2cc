/*
 * Reads, writes and calls described members on a live object. Access by name starts from the
 * run-time type of the object behind the view, finds a Member there and hands over to its Get,
 * Write or Invoke. These turn the view into the address that the member's holder or function
 * expects, convert the arguments and go through CallThunk. Where a getter returns a copy, its
 * Scratch has to last until the result has been copied out. The listener helpers compare and name
 * the foreign functions behind call targets.
 */
#include "engine/reflect/member.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/base/failure_trace.h"
#include "engine/base/log.h"
#include "engine/reflect/signature.h"
#include "engine/reflect/storage.h"

namespace quorvel::reflect {
namespace {

// Peels one Inner at a time, so the result is a class view, a struct view or an empty one;
// Receiver turns the empty one into a NullFailure.
View Instance(View self) {
  while (self && self.Type().kind != Kind::Class && self.Type().kind != Kind::Struct) self = self.Inner();
  return self;
}

void* Receiver(const Member& member, const View& self, const TypeInfo* type) {
  // A null type marks a static member, so self is not looked at and may be empty.
  if (!type) return nullptr;
  const View instance = Instance(self);
  if (!instance) Fail<NullFailure>("{}.{} needs an object", member.owner->Name(), member.name);
  // Offsets and thunks count from the part of the object that is of this class, and a base may not
  // lie at the object's start.
  void* address = instance.AddressAs(*type);
  if (!address) Fail<CastFailure>("{} has no {}.{}", instance.ActualType().Name(), member.owner->Name(), member.name);
  return address;
}

View CallGetter(const Member& member, const View& self, Scratch& scratch) {
  if (member.IsMethod()) Fail<CastFailure>("{}.{} is a method", member.owner->Name(), member.name);
  const Function& getter = member.function;
  // The argument list is null because AddProperty accepts only getters without parameters.
  return CallThunk(*getter.signature, getter.code, Receiver(member, self, getter.receiver), nullptr, scratch);
}

bool CanStore(const TypeInfo& type) {
  if (type.kind == Kind::Callback || type.kind == Kind::Event || type.kind == Kind::Pointer) return false;
  // An element is checked at whatever depth, so a list of callbacks is refused; a reference type
  // ends the search.
  return type.IsReference() || !type.element || CanStore(*type.element);
}

const Member& RequireMember(const View& self, std::string_view name) {
  const TypeInfo& type = Instance(self).ActualType();
  const Member* member = type.Find(name);
  if (!member) Fail<KeyFailure>("{} has no member {}", type.Name(), name);
  return *member;
}

bool NeedsNoConversion(const Member& method, std::span<const Value> arguments) {
  // Ranges of different length are never equal, so a call that leans on a default does not count
  // as exact.
  return std::ranges::equal(arguments, method.function.Parameters(), [](const Value& argument, Parameter parameter) {
    const TypeInfo& type = *parameter.type;
    return argument.Type() == (type.IsReference() || type.kind == Kind::Pointer ? *type.element : type);
  });
}

}  // namespace

ForeignFunction* ForeignTarget::Behind(const CallTarget* target) {
  // The cast gives null for a null target as well as for a target of another class.
  const auto* foreign = dynamic_cast<const ForeignTarget*>(target);
  return foreign ? foreign->_function.Peek() : nullptr;
}

bool ForeignTarget::CallsSameAs(const CallTarget& other) const {
  const ForeignFunction* function = Behind(&other);
  return function && _function.Peek()->IsSame(*function);
}

void LogListenerFailure(std::string_view event, const CallTarget& listener, const std::exception& failure) {
  const ForeignFunction* function = ForeignTarget::Behind(&listener);
  std::string name = "one of the engine";
  if (function) {
    // Naming a script's function enters its machine, which a failure at the limit of nesting may not allow.
    try {
      name = function->Name();
    } catch (const std::exception&) {
      name.clear();
    }
    if (name.empty()) name = "a script's function";
  }
  Log::Write(LogKind::Error,
             fmt::format("{} listener, {}: {}", event.empty() ? "An event's" : event, name, failure.what()),
             ScriptTraceOf(failure));
}

bool Member::IsStored() const {
  if (isStatic || Has(kUnstored) || !CanStore(*type)) return false;
  // A field is kept unless const, a property only when marked kStored; constants and methods fail
  // both tests.
  return kind == MemberKind::Field ? !isConst : kind == MemberKind::Property && Has(kStored);
}

bool Member::IsWritable() const {
  if (IsMethod()) return false;
  // Without a setter, isConst decides; AddProperty clears it only for getters that pass their
  // result by Reference.
  return setter || (!isConst && type->kind != Kind::Class);
}

bool Member::IsInPlace() const {
  if (IsMethod()) return false;
  return kind != MemberKind::Property || function.signature->result.passing != Passing::Copy;
}

View Member::At(const View& self) const {
  // Only non-static fields have a holder. Static fields and constants have neither holder nor
  // function and use the fixed address below.
  if (holder) return {*type, static_cast<char*>(Receiver(*this, self, holder)) + offset};
  if (!function) return {*type, address};
  if (!IsInPlace()) Fail<CastFailure>("{}.{} has no address", owner->Name(), name);
  // The view outlives this Scratch, which is why getters that return a copy were refused just
  // above.
  Scratch unused;
  return CallGetter(*this, self, unused);
}

Value Member::Get(const View& self) const {
  Scratch scratch;
  return Value(function ? CallGetter(*this, self, scratch) : At(self));
}

void Member::Read(const View& self, const View& into) const {
  Scratch scratch;
  into.Assign(function ? CallGetter(*this, self, scratch) : At(self));
}

void Member::Write(const View& self, const View& from) const {
  if (!IsWritable()) Fail<CastFailure>("{}.{} cannot be set", owner->Name(), name);
  // Assigns straight to the field, or through the reference that the getter returns.
  if (!setter) return At(self).Assign(from);
  Scratch scratch;
  void* argument = PrepareArgument(setter.Parameters()[0], from, scratch);
  CallThunk(*setter.signature, setter.code, Receiver(*this, self, setter.receiver), &argument, scratch);
}

bool Member::Accepts(std::span<const Value> arguments) const {
  if (!IsMethod()) return false;
  const auto parameters = function.Parameters();
  // With three parameters and one default, two or three arguments pass: 1 + 1 < 3 refuses one, and
  // 4 > 3 refuses four.
  if (arguments.size() > parameters.size() || arguments.size() + defaults.size() < parameters.size()) return false;
  return std::ranges::equal(
      arguments, parameters.first(arguments.size()),
      [](const Value& argument, Parameter parameter) { return CanConvert(argument.Content(), *parameter.type); });
}

Value Member::Invoke(const View& self, std::span<const Value> arguments) const {
  if (!IsMethod()) Fail<CastFailure>("{}.{} is not a method", owner->Name(), name);
  const auto parameters = function.Parameters();
  // Cannot wrap below zero, as AddMethod refuses more defaults than parameters.
  const size_t required = parameters.size() - defaults.size();
  if (arguments.size() < required || arguments.size() > parameters.size() || parameters.size() > kMaxParameters) {
    Fail<RangeFailure>("{}.{} does not take {} arguments", owner->Name(), name, arguments.size());
  }

  Scratch scratch;
  void* addresses[kMaxParameters];
  for (size_t i = 0; i < parameters.size(); ++i) {
    // Defaults belong to the last parameters: with three parameters and one default, required is
    // 2, so a missing i = 2 takes defaults[0].
    const Value& given = i < arguments.size() ? arguments[i] : defaults[i - required];
    addresses[i] = PrepareArgument(parameters[i], given.Content(), scratch);
  }
  // Holds the object through the call, which might otherwise drop the last reference to it. The
  // result becomes a Value before this and scratch are destroyed.
  const Ref<Object> kept = self.GetObject();
  return Value(
      CallThunk(*function.signature, function.code, Receiver(*this, self, function.receiver), addresses, scratch));
}

const void* Member::FindAttribute(const TypeInfo& attribute) const {
  for (const Value& value : attributes) {
    // The first match wins, and the pointer leads into this member's own list, so it lasts no
    // longer than that entry.
    if (value.Type() == attribute) return value.Content().Address();
  }
  return nullptr;
}

// An exact match in a base beats a converting one in a derived class. Between equal matches of one
// owner, the one described first stays.
const Member* FindMethod(const TypeInfo& type, std::string_view name, std::span<const Value> arguments) {
  if (!type.Find(name)) return nullptr;
  const Member* best = nullptr;
  bool bestIsExact = false;
  for (const Member* member : type.Members()) {
    if (member->name != name || !member->Accepts(arguments)) continue;
    const bool isExact = NeedsNoConversion(*member, arguments);
    // Bases come first, so an equal match of another owner is the more derived one.
    if (!best || isExact > bestIsExact || (isExact == bestIsExact && member->owner != best->owner)) {
      best = member;
      bestIsExact = isExact;
    }
  }
  return best;
}

Value Get(const View& self, std::string_view name) { return RequireMember(self, name).Get(self); }

void Set(const View& self, std::string_view name, const Value& value) {
  RequireMember(self, name).Write(self, value.Content());
}

Value Invoke(const View& self, std::string_view name, std::span<const Value> arguments) {
  const TypeInfo& type = Instance(self).ActualType();
  const Member* method = FindMethod(type, name, arguments);
  if (!method) Fail<KeyFailure>("{} has no method {} for these {} arguments", type.Name(), name, arguments.size());
  return method->Invoke(self, arguments);
}

}  // namespace quorvel::reflect
