#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/base/failure.h"
#include "engine/base/lifetime/object.h"

namespace quorvel {

/// The `Object` that `pointer` is part of; `T` may be an interface that the object implements.
template <class T>
const Object* ObjectOf(T* pointer) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return pointer;
  } else {
    const auto* object = dynamic_cast<const Object*>(pointer);
    if (pointer && !object) FailCast(typeid(*pointer), typeid(Object));
    return object;
  }
}

/// Shared ownership of an `Object`, seen as a `T`: its class, a base or an interface. `T` may be incomplete.
/// Tests false when empty or destroyed, and going through it then throws.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(U* pointer) : Ref(pointer, ObjectOf(pointer)) {}
  Ref(const Ref& other) : Ref(other._pointer, other._owner) {}
  Ref(Ref&& other) noexcept { Swap(other); }
  template <class U>
  requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Ref(const Ref<U>& other)
      : Ref(other._pointer, other._owner) {}
  ~Ref() {
    if (_owner) _owner->Drop();
  }

  /// Takes over the count that an object made with `new` starts with.
  static Ref Adopt(T* made) {
    Ref adopted;
    adopted._pointer = made;
    adopted._owner = made;
    return adopted;
  }

  Ref& operator=(Ref other) noexcept {
    Swap(other);
    return *this;
  }

  explicit operator bool() const { return _owner && !_owner->IsDestroyed(); }
  T* operator->() const {
    if (!*this) FailNull();
    return _pointer;
  }
  T& operator*() const { return *operator->(); }

  /// The object, or null when empty or destroyed.
  T* Get() const { return *this ? _pointer : nullptr; }
  /// The object even when it is destroyed; null only when empty.
  T* Peek() const { return _pointer; }
  /// `Peek` as an `Object`.
  Object* Owner() const { return const_cast<Object*>(_owner); }
  void Reset() { *this = nullptr; }

  /// The same object as a `U`, or none when it is not one.
  template <class U>
  Ref<U> As() const {
    U* cast = dynamic_cast<U*>(Get());
    return cast ? Ref<U>(cast, _owner) : nullptr;
  }
  /// Like `As`, but an object of another class throws. None stays none.
  template <class U>
  Ref<U> Cast() const {
    Ref<U> cast = As<U>();
    if (*this && !cast) FailCast(typeid(*_owner), typeid(U));
    return cast;
  }

  bool operator==(std::nullptr_t) const { return !*this; }
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return _owner == other._owner;
  }
  template <class U>
  bool operator==(U* other) const {
    return _owner == ObjectOf(other);
  }

 private:
  template <class U>
  friend class Ref;
  template <class U>
  friend class Handle;

  Ref(T* pointer, const Object* owner) : _pointer(pointer), _owner(owner) {
    if (_owner) _owner->Retain();
  }
  void Swap(Ref& other) noexcept {
    std::swap(_pointer, other._pointer);
    std::swap(_owner, other._owner);
  }

  T* _pointer = nullptr;
  const Object* _owner = nullptr;
};

template <class T>
Ref(T*) -> Ref<T>;

template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>::Adopt(new T(std::forward<Args>(args)...));
}

/// A non-owning, generation-checked reference to an `Object`, seen as a `T`. `T` may be incomplete.
/// Tests false once the object is destroyed or freed, and going through it then throws.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(U* pointer) : Handle(pointer, IdOf(ObjectOf(pointer))) {}
  template <class U>
  requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Handle(const Handle<U>& other)
      : Handle(other.Get(), other._id) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Ref<U>& owner) : Handle(owner._pointer, IdOf(owner._owner)) {}

  explicit operator bool() const { return _id.IsAlive(); }
  T* operator->() const {
    if (!*this) FailNull();
    return _pointer;
  }
  T& operator*() const { return *operator->(); }

  /// The object, or null when it is gone.
  T* Get() const { return *this ? _pointer : nullptr; }
  /// An owner that keeps the object's memory during a call; none when it is gone.
  Ref<T> Lock() const { return *this ? Ref<T>(_pointer, Object::Find(_id)) : nullptr; }
  /// Stays the same after the object is gone, so a handle is a stable map key.
  ObjectId Identity() const { return _id; }
  void Reset() { *this = nullptr; }

  /// The same object as a `U`, or none when it is not one.
  template <class U>
  Handle<U> As() const {
    U* cast = dynamic_cast<U*>(Get());
    return cast ? Handle<U>(cast, _id) : nullptr;
  }
  /// Like `As`, but an object of another class throws. None stays none.
  template <class U>
  Handle<U> Cast() const {
    const Handle<U> cast = As<U>();
    if (*this && !cast) FailCast(typeid(*_pointer), typeid(U));
    return cast;
  }

  bool operator==(std::nullptr_t) const { return !*this; }
  template <class U>
  bool operator==(const Handle<U>& other) const {
    return _id == other._id;
  }
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return _id == IdOf(other._owner);
  }
  template <class U>
  bool operator==(U* other) const {
    return _id == IdOf(ObjectOf(other));
  }

 private:
  template <class U>
  friend class Handle;

  Handle(T* pointer, ObjectId id) : _pointer(pointer), _id(id) {}
  static ObjectId IdOf(const Object* object) { return object ? object->Identity() : ObjectId{}; }

  T* _pointer = nullptr;
  ObjectId _id;
};

template <class T>
Handle(T*) -> Handle<T>;

/// A handle on an object that `Ref`s own: a back pointer or a listener. `Lock` it before a call that may drop it.
template <class T>
using Weak = Handle<T>;

}  // namespace quorvel

template <class T>
struct std::hash<quorvel::Ref<T>> {
  size_t operator()(const quorvel::Ref<T>& ref) const { return std::hash<const void*>{}(ref.Owner()); }
};

template <class T>
struct std::hash<quorvel::Handle<T>> {
  size_t operator()(const quorvel::Handle<T>& handle) const { return handle.Identity().Key(); }
};
