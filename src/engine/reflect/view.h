#pragma once

#include "engine/reflect/type_of.h"

namespace quorvel::reflect {

/// A value of any type, seen in place: what generic code walks and builds. It owns nothing.
/// An operation that does not suit the value's kind throws a `CastFailure`.
class View {
 public:
  View() = default;
  View(const TypeInfo& type, const void* address) : _type(&type), _address(const_cast<void*>(address)) {}
  View(const Object& object) : View(TypeOf<Object>(), &object) {}

  explicit operator bool() const { return _address != nullptr; }
  /// The declared type.
  const TypeInfo& Type() const { return *_type; }
  /// The run-time class of a class instance; else the declared type.
  const TypeInfo& ActualType() const;
  void* Address() const { return _address; }
  /// The address of this value as its class, a base or an interface; null when it is no such thing.
  void* AddressAs(const TypeInfo& type) const;
  template <class T>
  T* TryGet() const {
    return static_cast<T*>(AddressAs(TypeOf<T>()));
  }

  /// Bools, integers, floats and enums, as one another. An unsigned 64-bit value keeps its bits in an `int64_t`.
  int64_t GetInteger() const;
  double GetNumber() const;
  void SetInteger(int64_t value) const;
  void SetNumber(double value) const;
  std::string& Text() const;

  /// The object that a reference, pointer or instance stands for; null when empty, destroyed or not an `Object`.
  Object* GetObject() const;
  /// Points a reference or pointer at `object`; throws when it is not of the declared class.
  void SetObject(Object* object) const;

  /// What an optional, a pointer, a reference or a `Value` holds; an empty view when that is nothing.
  View Inner() const;
  /// Gives an empty optional a default value, and answers what it holds.
  View Emplace() const;

  /// Of a list, map, set or optional.
  size_t Count() const;
  /// Throws when out of range.
  View At(size_t index) const;
  bool CanResize() const;
  /// A list of fixed length throws for any other length.
  void Resize(size_t count) const;

  /// The value under `key`, which is converted to the map's key type; an empty view when it is missing.
  View Find(const View& key) const;
  /// Like `Find`, but adds a default value.
  View Insert(const View& key) const;
  void Erase(const View& key) const;
  /// Calls `visit(View key, View value)` in the map's order. It must not add or erase.
  template <class Visit>
  void ForEach(Visit visit) const {
    VisitEntries(&visit, [](void* context, View key, View value) { (*static_cast<Visit*>(context))(key, value); });
  }

  /// Copies `from` here, converting between numbers, references, optionals, containers, and text to enum.
  /// An empty `from` resets.
  void Assign(const View& from) const;
  /// Makes this a default value of its type.
  void Reset() const;
  /// Numbers by value, objects by identity, containers and structs by content.
  bool Equals(const View& other) const;

  /// Bools as "True" and "False", enums by name, structs by their `ToString` if described, objects by class name.
  std::string ToString() const;
  /// Sets a bool, number, enum or string from text; throws a `FormatFailure` when it does not parse.
  void Parse(std::string_view text) const;

 private:
  void VisitEntries(void* context, void (*visit)(void*, View, View)) const;

  const TypeInfo* _type = &TypeOf<void>();
  void* _address = nullptr;
};

/// Whether `Assign` can turn this value into one of type `to`, as far as can be told without doing it.
bool CanConvert(const View& from, const TypeInfo& to);

/// A view of `value`, which must outlive it.
template <class T>
View ViewOf(const T& value) {
  if constexpr (std::is_convertible_v<const T*, const Object*>) {
    return View(static_cast<const Object&>(value));
  } else {
    return View(TypeOf<T>(), &value);
  }
}

namespace detail {

/// An argument in the form that `ViewOf` takes; lasts to the end of the full expression.
template <class T>
decltype(auto) Lend(const T& value) {
  if constexpr (kBorrows<T>) {
    return Owning<T>::From(value);
  } else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const Object*>) {
    return static_cast<const Object*>(value);
  } else {
    return (value);
  }
}

}  // namespace detail
}  // namespace quorvel::reflect
