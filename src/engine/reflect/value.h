#pragma once

#include "engine/reflect/view.h"

namespace quorvel::reflect {

/// Owns a value of any type, or nothing. An object is held as a `Ref<Object>`, however it was given; any text is a
/// `std::string`. Numbers, vectors, colours and objects need no allocation.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  template <class T>
  requires(!std::is_same_v<T, Value> && !std::is_same_v<T, View>) Value(const T& value) {
    if constexpr (std::is_same_v<T, TypeInfo>) {
      *this = Value(&value);
    } else {
      if constexpr (!std::is_polymorphic_v<T>) detail::CompleteTypeOf<detail::Owned<T>>();
      CopyFrom(ViewOf(detail::Lend(value)));
    }
  }
  /// A copy of what `view` shows. An optional gives its content.
  explicit Value(const View& view) { CopyFrom(view); }
  Value(const Value& other);
  Value(Value&& other) noexcept { Swap(other); }
  Value& operator=(Value other) noexcept {
    Swap(other);
    return *this;
  }
  ~Value();

  /// A default value of exactly `type`, to be filled through `Content`.
  static Value Default(const TypeInfo& type);
  /// A value of exactly `type` that `construct(context, address)` makes in place.
  static Value Constructed(const TypeInfo& type, void* context, void (*construct)(void*, void*));

  /// Holds nothing, or an object that has been destroyed.
  bool IsNone() const;
  /// The exact type; for an object its run-time class; `Void` for nothing.
  const TypeInfo& Type() const;
  View Content() const;

  /// The value when it is exactly a `T`, or the object when it is of class `T`; else null.
  template <class T>
  T* TryGet() const {
    return static_cast<T*>(AddressAs(TypeOf<T>()));
  }
  template <class T>
  bool Is() const {
    return AddressAs(TypeOf<T>()) != nullptr;
  }
  /// The value converted as by `View::Assign`; nothing gives `T()`. Throws a `CastFailure` when it cannot be.
  template <class T>
  T As() const {
    T converted{};
    View(detail::CompleteTypeOf<T>(), &converted).Assign(Content());
    return converted;
  }

  std::string ToString() const { return Content().ToString(); }
  bool operator==(const Value& other) const { return Content().Equals(other.Content()); }

 private:
  static constexpr size_t kInlineSize = 16;

  static bool FitsInline(const TypeInfo& type);
  void CopyFrom(const View& view);
  void* AddressAs(const TypeInfo& type) const;
  void Swap(Value& other) noexcept;

  const TypeInfo* _type = nullptr;
  // The value itself when it can be moved as bytes, else a pointer to it.
  alignas(8) std::array<unsigned char, kInlineSize> _storage{};
};

}  // namespace quorvel::reflect
