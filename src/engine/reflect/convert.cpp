// The operations of `View` that go from one type to another.

#include <cstring>

#include "engine/base/text/text.h"
#include "engine/reflect/member.h"
#include "engine/reflect/storage.h"

namespace quorvel::reflect {
namespace {

// Enums count as numbers and `Bool` does not, so a `Bool` neither converts to an integer nor
// equals 1.
bool IsNumber(const TypeInfo& type) {
  return type.kind == Kind::Integer || type.kind == Kind::Float || type.kind == Kind::Enum;
}

bool IsInstance(const TypeInfo& type) { return type.kind == Kind::Class || type.kind == Kind::Struct; }

bool IsWrapper(const TypeInfo& type) {
  return type.IsReference() || type.kind == Kind::Pointer || type.kind == Kind::Optional || type.kind == Kind::Any ||
         type.kind == Kind::Void;
}

// Peels layer after layer: an `Optional` holding an `Any` holding an integer gives the integer. An
// empty view means that some layer held nothing.
View Unwrapped(View view) {
  while (view && IsWrapper(view.Type())) view = view.Inner();
  return view;
}

[[noreturn]] void FailConversion(const View& from, const TypeInfo& to) {
  Fail<CastFailure>("expected {}, got {}", to.Name(), from.ActualType().Name());
}

// `from` must point to a value of exactly the type of `to`, since nothing here checks it.
// `memmove` allows a value to be assigned to itself.
void CopySame(const View& to, const void* from) {
  const Lifecycle* lifecycle = to.Type().lifecycle;
  if (lifecycle && lifecycle->trivial) {
    std::memmove(to.Address(), from, lifecycle->size);
  } else if (lifecycle && lifecycle->assign) {
    lifecycle->assign(to.Address(), from);
  } else {
    Fail<CastFailure>("{} cannot be assigned", to.Type().Name());
  }
}

void AssignNumber(const View& to, const View& from) {
  const TypeInfo& source = from.Type();
  if (to.Type().kind == Kind::Enum && source.kind == Kind::String) return to.Parse(from.Text());
  if (!IsNumber(source)) FailConversion(from, to.Type());
  // Two integral values skip the floating-point route, because a double cannot hold every 64-bit
  // integer, such as 9007199254740993.
  if (source.kind == Kind::Float || to.Type().kind == Kind::Float) return to.SetNumber(from.GetNumber());
  to.SetInteger(from.GetInteger());
}

// `Assign` has already peeled references off the source, so `from` is the object or value itself.
// Anything that is not an `Object` can only be the target of a plain pointer.
void AssignReference(const View& to, const View& from) {
  if (Object* object = from.GetObject()) return to.SetObject(object);
  if (from.Type().kind == Kind::Class && from.TryGet<Object>()) return to.Reset();
  void* address = from.AddressAs(*to.Type().element);
  if (!address || to.Type().kind != Kind::Pointer) FailConversion(from, to.Type());
  // Stores the address and not a copy, so the value behind `from` must outlive the pointer.
  std::memcpy(to.Address(), &address, sizeof address);
}

void AssignList(const View& to, const View& from) {
  if (from.Type().kind != Kind::List) FailConversion(from, to.Type());
  to.Resize(from.Count());
  // Each element is converted on its own, so a list of integers can fill a list of floats.
  for (size_t i = 0; i < from.Count(); ++i) to.At(i).Assign(from.At(i));
}

void AssignMap(const View& to, const View& from) {
  if (from.Type().kind != to.Type().kind) FailConversion(from, to.Type());
  to.Reset();
  from.ForEach([&](View key, View value) {
    const View added = to.Insert(key);
    // A set has only keys, and inserting one completes the entry.
    if (to.Type().kind == Kind::Map) added.Assign(value);
  });
}

// Compares fields in place and other stored members through the values they return; static and
// unstored ones have no say. With nothing to compare, trivial structs are judged by their bytes
// and others are unequal.
bool StructsEqual(const View& a, const View& b) {
  bool compared = false;
  for (const Member* member : a.Type().Members()) {
    if (member->isStatic || (member->kind != MemberKind::Field && !member->IsStored())) continue;
    compared = true;
    const bool isField = member->kind == MemberKind::Field;
    if (isField ? !member->At(a).Equals(member->At(b)) : member->Get(a) != member->Get(b)) return false;
  }
  const Lifecycle& lifecycle = *a.Type().lifecycle;
  return compared || (lifecycle.trivial && std::memcmp(a.Address(), b.Address(), lifecycle.size) == 0);
}

}  // namespace

// The order of the tests matters. Equal types are copied directly, and an `Any` takes the source
// with its wrapper before anything is peeled. Then an empty source resets the target, and wrappers
// are removed one per call. An `Optional` holding the integer 5, assigned to a float, comes back
// here as the integer and is stored as 5.0.
void View::Assign(const View& from) const {
  if (from && from.Type() == *_type) return CopySame(*this, from.Address());
  if (_type->kind == Kind::Any) {
    *static_cast<Value*>(_address) = Value(from);
    return;
  }
  if (!from || from.Type().kind == Kind::Void) return Reset();
  if (IsWrapper(from.Type())) return Assign(from.Inner());

  if (IsNumber(*_type)) return AssignNumber(*this, from);
  if (_type->IsReference() || _type->kind == Kind::Pointer) return AssignReference(*this, from);
  // An empty source was dealt with above, so there is a value to put in.
  if (_type->kind == Kind::Optional) return Emplace().Assign(from);
  if (_type->kind == Kind::List) return AssignList(*this, from);
  if (_type->map) return AssignMap(*this, from);

  // A struct of another type is accepted if it contains the target type, and only that part of it
  // is copied.
  const void* base = _type->kind == Kind::Struct ? from.AddressAs(*_type) : nullptr;
  if (!base) FailConversion(from, *_type);
  CopySame(*this, base);
}

void View::Reset() const {
  if (_type->kind == Kind::Optional || (_type->kind == Kind::List && CanResize())) return Resize(0);
  Scratch scratch;
  if (_type->map && !_type->lifecycle->assign) {
    std::vector<View> keys;
    // Keys are copied out first, because erasing during the walk would disturb it. `scratch` keeps
    // the copies alive until the last one is erased.
    ForEach([&](View key, View) { keys.push_back(scratch.Copy(key)); });
    for (const View& key : keys) Erase(key);
    return;
  }
  CopySame(*this, scratch.Default(*_type).Address());
}

// Looks through wrappers on both sides, so an empty `Optional` equals a null reference. Numbers
// compare across types, so 2 equals 2.0, but other values must share one type: a list of integers
// never equals a list of floats.
bool View::Equals(const View& other) const {
  const View a = Unwrapped(*this);
  const View b = Unwrapped(other);
  if (!a || !b) return !a && !b;
  const TypeInfo& type = a.Type();

  if (IsNumber(type) && IsNumber(b.Type())) {
    const bool isReal = type.kind == Kind::Float || b.Type().kind == Kind::Float;
    return isReal ? a.GetNumber() == b.GetNumber() : a.GetInteger() == b.GetInteger();
  }
  // Class instances are equal only when they are the same object; structs are compared by content.
  if (type.kind == Kind::Class) return a.Address() == b.AddressAs(type);
  if (type != b.Type()) return false;
  if (a.Address() == b.Address()) return true;

  bool equal = !(type.list || type.map) || a.Count() == b.Count();
  switch (type.kind) {
    case Kind::Bool:
      return a.GetInteger() == b.GetInteger();
    case Kind::String:
      return a.Text() == b.Text();
    case Kind::Struct:
      return StructsEqual(a, b);
    case Kind::List:
      for (size_t i = 0; equal && i < a.Count(); ++i) equal = a.At(i).Equals(b.At(i));
      return equal;
    case Kind::Map:
    case Kind::Set:
      // With equal counts, finding each key of `a` in `b` is enough, and the order of entries does
      // not matter.
      a.ForEach([&](View key, View value) { equal = equal && b.Find(key) && b.Find(key).Equals(value); });
      return equal;
    case Kind::Callback: {
      const CallTarget* first = type.call->get(a.Address());
      const CallTarget* second = type.call->get(b.Address());
      // Two empty callbacks are equal; an empty one and a set one are not.
      return first && second ? first->IsSame(*second) : first == second;
    }
    default:
      return false;
  }
}

std::string View::ToString() const {
  const View view = Unwrapped(*this);
  if (!view) return {};
  const TypeInfo& type = view.ActualType();
  switch (type.kind) {
    case Kind::Bool:
      return view.GetInteger() ? "True" : "False";
    case Kind::Enum:
      // A value without a named entry falls through and is written as its number.
      if (const EnumEntry* entry = type.FindEntry(view.GetInteger())) return std::string(entry->name);
      [[fallthrough]];
    case Kind::Integer:
      // Unsigned values travel as `int64_t`, so the largest 64-bit one arrives as -1 and needs the
      // cast to print as 18446744073709551615.
      return type.isSigned ? fmt::format("{}", view.GetInteger())
                           : fmt::format("{}", static_cast<uint64_t>(view.GetInteger()));
    case Kind::Float:
      // A float is formatted as a float, since widening 0.1 to a double would bring out digits
      // like 0.100000001490116.
      return type == TypeOf<float>() ? text::ToString(*view.TryGet<float>()) : text::ToString(view.GetNumber());
    case Kind::String:
      return view.Text();
    default:
      if (const auto* named = view.TryGet<TypeInfo>()) return std::string(named->FullName());
      // A described `ToString` without parameters decides the text; otherwise the type's full name
      // stands in.
      const Member* method = IsInstance(type) ? FindMethod(type, "ToString", {}) : nullptr;
      return method ? method->Invoke(view).As<std::string>() : std::string(type.FullName());
  }
}

void View::Parse(std::string_view source) const {
  switch (_type->kind) {
    case Kind::Bool:
      return SetInteger(text::Parse<bool>(source));
    case Kind::Enum:
      // Text that names no entry is tried as a number.
      if (const EnumEntry* entry = _type->FindEntry(source)) return SetInteger(entry->value);
      [[fallthrough]];
    case Kind::Integer: {
      const int64_t value =
          _type->isSigned ? text::Parse<int64_t>(source) : static_cast<int64_t>(text::Parse<uint64_t>(source));
      // The value makes a trial trip through zeroed room of the target's type. 300 does not
      // survive in an unsigned 8-bit integer, so this throws before the target is touched.
      int64_t room = 0;
      const View narrowed(*_type, &room);
      narrowed.SetInteger(value);
      if (narrowed.GetInteger() != value) Fail<FormatFailure>("{} does not fit {}", source, _type->Name());
      return SetInteger(value);
    }
    case Kind::Float:
      return SetNumber(text::Parse<double>(source));
    case Kind::String:
      Text() = source;
      return;
    case Kind::Optional:
      return Emplace().Parse(source);
    default:
      Fail<CastFailure>("{} cannot be read from text", _type->Name());
  }
}

// Judges by kind and converts nothing, so `Assign` may still throw: any text passes for an enum,
// and the elements of lists and maps are not looked at.
bool CanConvert(const View& wrapped, const TypeInfo& to) {
  const View from = Unwrapped(wrapped);
  if (to.kind == Kind::Any) return true;
  // Stricter than `Assign`, which resets a number to its default when the source is empty.
  if (!from) return !IsNumber(to) && to.kind != Kind::Bool && !IsInstance(to);
  if (IsNumber(to)) return IsNumber(from.Type()) || (to.kind == Kind::Enum && from.Type().kind == Kind::String);
  if (IsWrapper(to)) return to.element && CanConvert(from, *to.element);
  if (to.list || to.map) return from.Type().kind == to.kind;
  return from.AddressAs(to) != nullptr;
}

}  // namespace quorvel::reflect
