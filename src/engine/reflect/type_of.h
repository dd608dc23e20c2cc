/*
 * Builds a TypeInfo at compile time for each C++ type that is asked for. TypeOf hands out the
 * variable typeInfo<T>, whose first content comes from Shape<T>::Make. A chain of type tests, with
 * specialisations for references, optionals and calls, picks the kind and links tables of
 * functions, so that code holding only an address can work on the value. Element and key types are
 * linked by address. A plain class starts as Kind::Class without a lifecycle, and CompleteTypeOf
 * fills that in where the definition is at hand. Owning maps borrowed texts and spans to types
 * that can be stored.
 */
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "engine/reflect/type_info.h"

namespace quorvel::reflect {

/// Specialise as true for a list type with `value_type`, `size()`, `operator[]` and, unless fixed, `resize()`.
template <class T>
inline constexpr bool kIsList = false;
template <class T>
inline constexpr bool kIsList<std::vector<T>> = true;
template <class T>
inline constexpr bool kIsList<std::deque<T>> = true;
template <class T, size_t N>
inline constexpr bool kIsList<std::array<T, N>> = true;

namespace detail {

// A map has both key_type and mapped_type, a set only key_type, so this must be tested together
// with Mapped to tell them apart.
template <class T>
concept Keyed = requires {
  typename T::key_type;
};
template <class T>
concept Mapped = requires {
  typename T::mapped_type;
};

// Standard containers claim to be copyable whatever they hold.
template <class T>
consteval bool IsCopyable() {
  // A std::vector<std::unique_ptr<int>> passes is_copy_constructible, yet its copy fails to
  // compile once instantiated. So the item type is asked instead, level by level for nested lists.
  if constexpr (kIsList<T>) {
    return IsCopyable<typename T::value_type>();
  } else if constexpr (Mapped<T>) {
    return IsCopyable<typename T::mapped_type>();
  } else {
    return std::is_copy_constructible_v<T>;
  }
}

template <class T>
struct LifecycleOf {
  // Value takes its block from plain operator new, which is told only the size, so a stricter
  // alignment could not be kept.
  static_assert(alignof(T) <= 16);
  static void Construct(void* at) { new (at) T(); }
  static void Clone(void* at, const void* from) { new (at) T(*static_cast<const T*>(from)); }
  // The copy is finished before the target changes, so a copy that throws leaves the old value in
  // place.
  static void Assign(void* to, const void* from) { *static_cast<T*>(to) = T(*static_cast<const T*>(from)); }
  static void Destroy(void* at) { static_cast<T*>(at)->~T(); }

  static consteval Lifecycle Make() {
    // A type with a deleted copy constructor can still count as trivially copyable. The second
    // test keeps it from being copied as bytes; it gets no `clone` either, so TypeInfo::IsCopyable
    // is false for it.
    Lifecycle made{sizeof(T), std::is_trivially_copyable_v<T> && std::is_copy_constructible_v<T>};
    if constexpr (std::is_default_constructible_v<T>) made.construct = &Construct;
    if constexpr (!std::is_trivially_copyable_v<T> && IsCopyable<T>()) {
      made.clone = &Clone;
      // A class with a const member can be cloned but not assigned, so `assign` may be null where
      // `clone` is not.
      if constexpr (std::is_move_assignable_v<T>) made.assign = &Assign;
    }
    if constexpr (!std::is_trivially_destructible_v<T> && std::is_destructible_v<T>) made.destroy = &Destroy;
    return made;
  }
};

template <class T>
inline constexpr Lifecycle kLifecycle = LifecycleOf<T>::Make();
template <size_t Size>
inline constexpr Lifecycle kBytes{Size, true};
// One lifecycle serves Ref<T> whatever T is, so T may stay incomplete.
extern const Lifecycle kRefLifecycle;
extern const Lifecycle kStringLifecycle;
// Only declared here, since making it needs the definition of Value.
extern const Lifecycle kValueLifecycle;

template <class T>
struct ListOf {
  static_assert(!std::is_same_v<T, std::vector<bool>>, "its items have no address: use std::deque<bool> or std::array");
  static size_t Count(void* list) { return static_cast<T*>(list)->size(); }
  // The index is not checked here; View::At compares it with the count first.
  static void* At(void* list, size_t index) { return &(*static_cast<T*>(list))[index]; }
  static void Resize(void* list, size_t count) { static_cast<T*>(list)->resize(count); }

  static consteval ListAccess Make() {
    // The standard resize() is declared even for items without a default constructor and fails
    // only when instantiated, so the item type is tested too. A std::array has no resize() and
    // gets null.
    if constexpr (std::is_default_constructible_v<typename T::value_type> && requires(T & list) { list.resize(0); }) {
      return {&Count, &At, &Resize};
    } else {
      return {&Count, &At, nullptr};
    }
  }
};

template <class T, class Item>
struct OptionalOf {
  static size_t Count(void* optional) { return *static_cast<T*>(optional) ? 1 : 0; }
  // The optional must be full and the index is ignored. View::At ensures both, since it fails
  // unless the index is below Count, which is 0 or 1.
  static void* At(void* optional, size_t) { return &**static_cast<T*>(optional); }
  // A count above zero means full: 1 and 5 both leave one item. An item that is already there is
  // kept, not made anew.
  static void Resize(void* address, size_t count) {
    T& optional = *static_cast<T*>(address);
    if (count == 0) return optional.reset();
    if (optional) return;
    if constexpr (!std::is_default_constructible_v<Item>) {
      FailNull();
    } else if constexpr (requires { optional.has_value(); }) {
      // std::unique_ptr has no has_value(), which tells it from std::optional; it takes the
      // reset() below.
      optional.emplace();
    } else {
      optional.reset(new Item());
    }
  }
};

template <class T>
struct MapOf {
  using Key = typename T::key_type;
  // A container with Count() is driven through Contains, Add and Remove, others through contains,
  // insert and erase. Both sorts need size() and iteration.
  static constexpr bool kIsOurs = requires(T & map) { map.Count(); };

  static size_t Count(void* map) { return static_cast<T*>(map)->size(); }
  // Gives the address of the value under the key, or null when the key is missing and `add` is
  // false. That test must come before map[key], because operator[] of a standard map inserts a
  // missing key.
  static void* Find(void* address, const void* keyAddress, bool add) {
    T& map = *static_cast<T*>(address);
    const Key& key = *static_cast<const Key*>(keyAddress);
    if constexpr (kIsOurs) {
      if (!add && !map.Contains(key)) return nullptr;
    } else {
      if (!add && !map.contains(key)) return nullptr;
    }
    if constexpr (Mapped<T>) {
      return &map[key];
    } else if constexpr (kIsOurs) {
      map.Add(key);
    } else {
      map.insert(key);
    }
    // A set has no value to point to, so the caller's own key is handed back as a sign of success.
    // The address lasts only as long as the caller keeps that key.
    return const_cast<void*>(keyAddress);
  }
  static void Erase(void* map, const void* key) {
    if constexpr (kIsOurs) {
      static_cast<T*>(map)->Remove(*static_cast<const Key*>(key));
    } else {
      static_cast<T*>(map)->erase(*static_cast<const Key*>(key));
    }
  }
  // The loop holds an iterator, so a visitor must not add or erase entries in the same container.
  static void Visit(void* map, void* context, MapAccess::Visitor visitor) {
    if constexpr (Mapped<T>) {
      for (auto&& [key, value] : *static_cast<T*>(map)) visitor(context, &key, &value);
    } else {
      for (const Key& key : *static_cast<T*>(map)) visitor(context, &key, &key);
    }
  }
};

template <class T>
inline constexpr ListAccess kListAccess = ListOf<T>::Make();
template <class T, class Item>
inline constexpr ListAccess kOptionalAccess{&OptionalOf<T, Item>::Count, &OptionalOf<T, Item>::At,
                                            &OptionalOf<T, Item>::Resize};
template <class T>
inline constexpr MapAccess kMapAccess{&MapOf<T>::Count, &MapOf<T>::Find, &MapOf<T>::Erase, &MapOf<T>::Visit};

/// Defined in signature.h, which whoever describes a callback or an event has included.
template <class T>
struct CallOf;

template <class T>
struct Shape;

// Being inline, the variable is one object across the program, and its address is the identity of
// the type. It needs no run-time initialisation, so static constructors can use it. It is not
// const because its fields are completed later.
template <class T>
inline constinit TypeInfo typeInfo = Shape<T>::Make();

// A class may be incomplete here, so all that depends on its definition waits for its description.
template <class T>
struct Shape {
  static_assert(!std::is_array_v<T>, "use std::array");

  static consteval TypeInfo Make() {
    const std::type_info* id = &typeid(T*);
    // These share the kind Void but not the TypeInfo, so a check for "nothing" has to look at the
    // kind and not the address.
    if constexpr (std::is_void_v<T> || std::is_null_pointer_v<T> || std::is_same_v<T, std::nullopt_t>) {
      return {.kind = Kind::Void, .pointerType = id};
    } else if constexpr (std::is_enum_v<T>) {
      return {.kind = Kind::Enum,
              .isSigned = std::is_signed_v<std::underlying_type_t<T>>,
              .pointerType = id,
              .lifecycle = &kBytes<sizeof(T)>};
    } else if constexpr (std::is_arithmetic_v<T>) {
      // bool is tested first because it counts as integral too.
      const Kind kind = std::is_same_v<T, bool> ? Kind::Bool : std::is_integral_v<T> ? Kind::Integer : Kind::Float;
      return {.kind = kind, .isSigned = std::is_signed_v<T>, .pointerType = id, .lifecycle = &kBytes<sizeof(T)>};
    } else if constexpr (std::is_pointer_v<T>) {
      // Dropping const gives `const T*` and `T*` the same element, although they remain two types.
      return {.kind = Kind::Pointer,
              .pointerType = id,
              .lifecycle = &kBytes<sizeof(T)>,
              .element = &typeInfo<std::remove_cv_t<std::remove_pointer_t<T>>>};
    } else if constexpr (std::is_same_v<T, std::string>) {
      return {.kind = Kind::String, .pointerType = id, .lifecycle = &kStringLifecycle};
    } else if constexpr (std::is_same_v<T, Value>) {
      return {.kind = Kind::Any, .pointerType = id, .lifecycle = &kValueLifecycle};
    } else if constexpr (kIsList<T>) {
      return {.kind = Kind::List,
              .pointerType = id,
              .lifecycle = &kLifecycle<T>,
              .element = &typeInfo<typename T::value_type>,
              .list = &kListAccess<T>};
    } else if constexpr (Keyed<T> && Mapped<T>) {
      return {.kind = Kind::Map,
              .pointerType = id,
              .lifecycle = &kLifecycle<T>,
              .element = &typeInfo<typename T::mapped_type>,
              .key = &typeInfo<typename T::key_type>,
              .map = &kMapAccess<T>};
    } else if constexpr (Keyed<T>) {
      // The key stands in for the value too, so code that walks maps finds a valid `element` for
      // sets.
      return {.kind = Kind::Set,
              .pointerType = id,
              .lifecycle = &kLifecycle<T>,
              .element = &typeInfo<typename T::key_type>,
              .key = &typeInfo<typename T::key_type>,
              .map = &kMapAccess<T>};
    } else {
      // An incomplete class also ends here, since no key_type can be found in it.
      return {.kind = Kind::Class, .pointerType = id};
    }
  }
};

template <class T>
struct Shape<Ref<T>> {
  static consteval TypeInfo Make() {
    return {.kind = Kind::Ref,
            .pointerType = &typeid(Ref<T>*),
            .lifecycle = &kRefLifecycle,
            .element = &typeInfo<std::remove_cv_t<T>>};
  }
};

// Handles are copied as bytes and never destroyed, and a default one is all zeroes. The size of
// Handle<Object> is taken for that of each Handle<T>.
template <class T>
struct Shape<Handle<T>> {
  static consteval TypeInfo Make() {
    return {.kind = Kind::Handle,
            .pointerType = &typeid(Handle<T>*),
            .lifecycle = &kBytes<sizeof(Handle<Object>)>,
            .element = &typeInfo<std::remove_cv_t<T>>};
  }
};

// An optional fills `list` as a real list does, so only the kind tells the two apart.
template <class T, class Item>
struct OptionalShape {
  static consteval TypeInfo Make() {
    return {.kind = Kind::Optional,
            .pointerType = &typeid(T*),
            .lifecycle = &kLifecycle<T>,
            .element = &typeInfo<Item>,
            .list = &kOptionalAccess<T, Item>};
  }
};
template <class T>
struct Shape<std::optional<T>> : OptionalShape<std::optional<T>, T> {};
template <class T>
struct Shape<std::unique_ptr<T>> : OptionalShape<std::unique_ptr<T>, T> {};

template <class T, Kind CallKind>
struct CallShape {
  static consteval TypeInfo Make() {
    return {.kind = CallKind, .pointerType = &typeid(T*), .lifecycle = &kLifecycle<T>, .call = &CallOf<T>::kAccess};
  }
};
template <class Function>
struct Shape<Callback<Function>> : CallShape<Callback<Function>, Kind::Callback> {};
template <class... Args>
struct Shape<Event<Args...>> : CallShape<Event<Args...>, Kind::Event> {};

/// Texts and spans that only borrow are reflected as the type that owns the same content.
template <class T>
struct Owning {
  using Type = T;
};
template <>
struct Owning<std::string_view> {
  using Type = std::string;
  static Type From(std::string_view text) { return Type(text); }
};
template <>
struct Owning<const char*> {
  using Type = std::string;
  // Building a std::string from a null pointer is undefined, so null becomes an empty text.
  static Type From(const char* text) { return text ? text : ""; }
};
// A literal such as "abc" arrives as char[4]. It decays to a pointer, so the text ends at the
// first zero character.
template <size_t N>
struct Owning<char[N]> : Owning<const char*> {};
template <>
struct Owning<std::optional<std::string_view>> {
  using Type = std::optional<std::string>;
  static Type From(std::optional<std::string_view> text) { return Type(text); }
};
template <class T>
struct Owning<std::span<T>> {
  using Type = std::vector<std::remove_const_t<T>>;
  // The items are copied, so the vector may outlive the span.
  static Type From(std::span<T> items) { return Type(items.begin(), items.end()); }
};

template <class T>
using Owned = typename Owning<std::remove_cvref_t<T>>::Type;
// True for const char*, whose owned type is std::string; false for int or const std::string&,
// which own their content.
template <class T>
inline constexpr bool kBorrows = !std::is_same_v<Owned<T>, std::remove_cvref_t<T>>;

/// The type of a value that is at hand, so that a struct can be held without having been described.
template <class T>
const TypeInfo& CompleteTypeOf() {
  // Unlike TypeOf this does not strip const, so T must come without it to reach the same TypeInfo.
  TypeInfo& type = typeInfo<T>;
  if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::nullopt_t>) {
    // Only an undecided class is changed, so repeated calls do nothing more. A polymorphic class
    // would be turned into a Struct as well; the constructor of Value does not call this for one.
    if (type.kind == Kind::Class) {
      type.lifecycle = &kLifecycle<T>;
      type.kind = Kind::Struct;
    }
  }
  return type;
}

}  // namespace detail

/// `T` may be incomplete.
template <class T>
constexpr const TypeInfo& TypeOf() {
  // T and const T give the same object. A reference type does not compile, as there is no pointer
  // to a reference.
  return detail::typeInfo<std::remove_cv_t<T>>;
}

}  // namespace quorvel::reflect
