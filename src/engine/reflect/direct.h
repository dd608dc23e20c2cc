#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/numeric.h"

namespace quorvel::reflect {

/// How an argument or a result crosses a direct call: as itself, without a `Value` or a converted copy in between.
enum class DirectKind : uint8_t {
  None,  ///< Not directly: the signature has no direct call.
  Void,  ///< No result.
  Bool,
  Int32,
  Float,
  Double,
  Text,     ///< Borrowed as a `std::string_view`; copied only where the function takes a `std::string`.
  Address,  ///< A class instance by reference or pointer, as the address of that class's part.
  Handle,   ///< A `Handle` of a class; the caller gives the part's address and the object that it is part of.
};

/// One argument of a direct call, or the result of one that gives a number, a flag or an instance.
union DirectSlot {
  DirectSlot() {}

  bool flag;
  /// Every kind of number.
  double number;
  std::string_view text;
  struct {
    void* address;
    Object* object;
  } instance;
};

/// The result of a direct call that gives a text. One that the function gives by value is kept in `kept` until it has
/// been read.
struct DirectResult {
  std::string_view text;
  std::string kept;
};

/// An instance given back: the address of its declared class's part, null for none.
inline void GiveInstance(const void* address, void* result) {
  static_cast<DirectSlot*>(result)->instance.address = const_cast<void*>(address);
}

namespace detail {

struct NotDirect {
  static constexpr DirectKind kKind = DirectKind::None;
};

template <class T>
struct Direct : NotDirect {};

/// Scripts' numbers are doubles: each crosses as one and is converted here, as the general conversions convert it.
template <class T, DirectKind Kind>
struct DirectNumber {
  static constexpr DirectKind kKind = Kind;
  static T From(const DirectSlot& slot) {
    if constexpr (std::is_same_v<T, int32_t>) {
      return static_cast<int32_t>(ToInt<int64_t>(slot.number));
    } else {
      return static_cast<T>(slot.number);
    }
  }
  static void Give(T value, void* result) { static_cast<DirectSlot*>(result)->number = value; }
};

template <>
struct Direct<bool> {
  static constexpr DirectKind kKind = DirectKind::Bool;
  static bool From(const DirectSlot& slot) { return slot.flag; }
  static void Give(bool value, void* result) { static_cast<DirectSlot*>(result)->flag = value; }
};
template <>
struct Direct<int32_t> : DirectNumber<int32_t, DirectKind::Int32> {};
template <>
struct Direct<float> : DirectNumber<float, DirectKind::Float> {};
template <>
struct Direct<double> : DirectNumber<double, DirectKind::Double> {};

template <>
struct Direct<void> {
  static constexpr DirectKind kKind = DirectKind::Void;
};

template <>
struct Direct<std::string_view> {
  static constexpr DirectKind kKind = DirectKind::Text;
  static std::string_view From(const DirectSlot& slot) { return slot.text; }
  static void Give(std::string_view text, void* result) { static_cast<DirectResult*>(result)->text = text; }
};
template <>
struct Direct<std::string> {
  static constexpr DirectKind kKind = DirectKind::Text;
  static std::string From(const DirectSlot& slot) { return std::string(slot.text); }
  static void Give(std::string text, void* result) {
    auto& given = *static_cast<DirectResult*>(result);
    given.kept = std::move(text);
    given.text = given.kept;
  }
};
/// A text from a script always ends in a zero byte.
template <>
struct Direct<const char*> {
  static constexpr DirectKind kKind = DirectKind::Text;
  static const char* From(const DirectSlot& slot) { return slot.text.data(); }
  static void Give(const char* text, void* result) { static_cast<DirectResult*>(result)->text = text ? text : ""; }
};
/// Whether `T` may be an instance of a described class. Whether it is one is known only when the signature is bound,
/// so `Address` is a claim that the binding checks.
template <class T>
inline constexpr bool kIsHandle = false;
template <class T>
inline constexpr bool kIsHandle<Handle<T>> = true;
template <class T>
inline constexpr bool kMayBeInstance =
    std::is_class_v<T> && !std::is_same_v<std::remove_cv_t<T>, std::string> &&
    !std::is_same_v<std::remove_cv_t<T>, std::string_view> && !kIsHandle<std::remove_cv_t<T>>;

template <class T>
requires kMayBeInstance<T>
struct Direct<T*> {
  static constexpr DirectKind kKind = DirectKind::Address;
  static T* From(const DirectSlot& slot) { return static_cast<T*>(slot.instance.address); }
  static void Give(T* instance, void* result) { GiveInstance(instance, result); }
};

template <class T>
struct Direct<Handle<T>> {
  static constexpr DirectKind kKind = DirectKind::Handle;
  /// A handle of the whole object with its pointer moved to the part, as `T` may be incomplete here. Handles of every
  /// class have one layout, the pointer first.
  static Handle<T> From(const DirectSlot& slot) {
    const Handle<Object> whole(slot.instance.object);
    Handle<T> handle;
    std::memcpy(static_cast<void*>(&handle), static_cast<const void*>(&whole), sizeof handle);
    std::memcpy(static_cast<void*>(&handle), &slot.instance.address, sizeof(void*));
    return handle;
  }
  static void Give(const Handle<T>& handle, void* result) { GiveInstance(handle.Get(), result); }
};

/// A parameter or result declared as a reference. Only what the function cannot change through it crosses directly,
/// and instances, which are never copied.
template <class T>
struct DirectReference : NotDirect {};
template <class T>
requires(std::is_const_v<T> && !kMayBeInstance<T>) struct DirectReference<T> : Direct<std::remove_const_t<T>> {
};
template <class T>
requires kMayBeInstance<T>
struct DirectReference<T> {
  static constexpr DirectKind kKind = DirectKind::Address;
  static T& From(const DirectSlot& slot) { return *static_cast<T*>(slot.instance.address); }
  static void Give(T& instance, void* result) { GiveInstance(__builtin_addressof(instance), result); }
};
template <class T>
struct DirectReference<const Handle<T>> : Direct<Handle<T>> {};
/// A text given by reference lives in the function's object, which outlives the call.
template <>
struct DirectReference<const std::string> : Direct<std::string> {
  static void Give(const std::string& text, void* result) { static_cast<DirectResult*>(result)->text = text; }
};

template <class T>
struct DirectFor {
  using Type = Direct<std::remove_cv_t<T>>;
};
template <class T>
struct DirectFor<T&> {
  using Type = DirectReference<T>;
};
template <class T>
struct DirectFor<T&&> {
  using Type = NotDirect;
};

/// How `T`, a parameter or a result as declared, crosses a direct call.
template <class T>
using DirectOf = typename DirectFor<T>::Type;

}  // namespace detail
}  // namespace quorvel::reflect
