#pragma once

#include <initializer_list>
#include <type_traits>

#include "engine/reflect/member.h"

namespace quorvel::reflect {

/// The values of a method's last parameters; `nullptr` stands for a default-constructed one.
struct DefaultValues {
  DefaultValues(std::initializer_list<Value> given);
  ~DefaultValues();
  std::vector<Value> values;
};

template <class... T>
DefaultValues Defaults(const T&... values) {
  return {Value(values)...};
}

namespace detail {

template <class... Args>
struct OverloadPicker {
  template <class Result>
  consteval auto operator()(Result (*function)(Args...)) const {
    return function;
  }
  template <class Result, class Class>
  consteval auto operator()(Result (Class::*method)(Args...)) const {
    return method;
  }
  template <class Result, class Class>
  consteval auto operator()(Result (Class::*method)(Args...) const, int = 0) const {
    return method;
  }
};

struct FieldPlace {
  template <class T, class Class>
  FieldPlace(T Class::*field) : type(&typeInfo<std::remove_const_t<T>>), holder(&typeInfo<Class>) {
    static_assert(!std::is_function_v<T>, "describe a function with Method or Property");
    __builtin_memcpy(&offset, &field, sizeof offset);
    isConst = std::is_const_v<T>;
  }
  template <class T>
  FieldPlace(T* variable) : type(&typeInfo<std::remove_const_t<T>>), address(variable), isConst(std::is_const_v<T>) {}

  const TypeInfo* type;
  const TypeInfo* holder = nullptr;
  ptrdiff_t offset = 0;
  const void* address = nullptr;
  bool isConst = false;
};

using Factory = Ref<Object> (*)();
enum class Hook { AfterLoad, BeforeSave };

/// All that `ClassBuilder` does, compiled once.
class Builder {
 public:
  explicit Builder(Description& description) : _description(&description) {}

 protected:
  void AddField(const char* name, const FieldPlace& place, Marks marks);
  void AddProperty(const char* name, const Function& getter, const Function* setter, Marks marks);
  void AddMethod(const char* name, const Function& function, const DefaultValues* defaults, Marks marks);
  void AddConstant(const char* name, const Value& value);
  void AddAttribute(const Value& attribute);
  void SetHook(Hook hook, const Function& function);
  void SetFactory(Factory factory);
  void SetCopied();

 private:
  Description* _description;
};

template <class T>
Ref<Object> CreateObject() {
  return Ref<Object>::Adopt(new T());
}

template <class T, class... Args>
auto Construct(Args... args) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return Ref<Object>::Adopt(new T(static_cast<Args&&>(args)...));
  } else if constexpr (std::is_aggregate_v<T>) {
    // Braces: not every compiler takes parentheses for an aggregate yet.
    return T{static_cast<Args&&>(args)...};
  } else {
    return T(static_cast<Args&&>(args)...);
  }
}

}  // namespace detail

/// Picks one overload by its parameters: `Overload<float, float>(&Door::Open)`.
template <class... Args>
inline constexpr detail::OverloadPicker<Args...> Overload{};

/// Describes the members of `T`; see docs/scripting.md. Give a name again to add an overload.
template <class T>
class ClassBuilder : private detail::Builder {
 public:
  using Builder::Builder;

  /// Stored, cloned and seen by scripts. Callbacks, events and raw pointers are never stored.
  ClassBuilder& Field(const char* name, const detail::FieldPlace& field, Marks marks = kNoMarks) {
    return AddField(name, field, marks), *this;
  }
  /// A getter that returns a mutable reference needs no setter.
  ClassBuilder& Property(const char* name, const MethodFunction& getter, Marks marks = kNoMarks) {
    return AddProperty(name, getter, nullptr, marks), *this;
  }
  ClassBuilder& Property(const char* name, const MethodFunction& getter, const MethodFunction& setter,
                         Marks marks = kNoMarks) {
    return AddProperty(name, getter, &setter, marks), *this;
  }
  ClassBuilder& Method(const char* name, const MethodFunction& method, Marks marks = kNoMarks) {
    return AddMethod(name, method, nullptr, marks), *this;
  }
  ClassBuilder& Method(const char* name, const MethodFunction& method, const DefaultValues& defaults,
                       Marks marks = kNoMarks) {
    return AddMethod(name, method, &defaults, marks), *this;
  }

  ClassBuilder& StaticField(const char* name, const detail::FieldPlace& variable, Marks marks = kNoMarks) {
    return AddField(name, variable, marks), *this;
  }
  ClassBuilder& StaticProperty(const char* name, const StaticFunction& getter, Marks marks = kNoMarks) {
    return AddProperty(name, getter, nullptr, marks), *this;
  }
  ClassBuilder& StaticProperty(const char* name, const StaticFunction& getter, const StaticFunction& setter,
                               Marks marks = kNoMarks) {
    return AddProperty(name, getter, &setter, marks), *this;
  }
  ClassBuilder& StaticMethod(const char* name, const StaticFunction& function, Marks marks = kNoMarks) {
    return AddMethod(name, function, nullptr, marks), *this;
  }
  ClassBuilder& StaticMethod(const char* name, const StaticFunction& function, const DefaultValues& defaults,
                             Marks marks = kNoMarks) {
    return AddMethod(name, function, &defaults, marks), *this;
  }
  ClassBuilder& Constant(const char* name, const Value& value) { return AddConstant(name, value), *this; }

  /// Lets scripts write `T(...)` or `T.New(...)`: short for a static method named "New".
  template <class... Args>
  ClassBuilder& Constructor() {
    return StaticMethod("New", &detail::Construct<T, Args...>);
  }
  template <class... Args>
  ClassBuilder& Constructor(const DefaultValues& defaults) {
    return StaticMethod("New", &detail::Construct<T, Args...>, defaults);
  }
  /// What `TypeInfo::Create` calls, where the plain constructor is private or not enough.
  ClassBuilder& Factory(detail::Factory create) { return SetFactory(create), *this; }

  /// Runs once the stored members have been read or cloned.
  ClassBuilder& AfterLoad(const MethodFunction& hook) { return SetHook(detail::Hook::AfterLoad, hook), *this; }
  ClassBuilder& BeforeSave(const MethodFunction& hook) { return SetHook(detail::Hook::BeforeSave, hook), *this; }

  /// Puts a value of any struct on the member described last, or on the class when there is none yet.
  ClassBuilder& Attribute(const Value& attribute) { return AddAttribute(attribute), *this; }
  /// Scripts get a copy of a member of this struct, as of a number, and not a reference into its holder.
  ClassBuilder& Copied() { return SetCopied(), *this; }
};

/// The described classes and enums of this run. A name may have dotted namespaces: "Cinema.Track".
/// Describing a type a second time changes nothing. Describe on the main thread; look up on any.
class Registry {
 public:
  Registry();
  Registry(const Registry&) = delete;
  ~Registry();

  /// An `Object` class, an interface or a class of statics. It inherits the members of all its described bases,
  /// in whatever order they are described.
  template <class T, class... Bases>
  ClassBuilder<T> Class(std::string_view name) {
    static_assert((std::is_base_of_v<Bases, T> && ...));
    detail::Factory create = nullptr;
    if constexpr (!std::is_polymorphic_v<T>) {
      detail::CompleteTypeOf<T>();
    } else if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>) {
      create = &detail::CreateObject<T>;
    }
    return ClassBuilder<T>(Describe(detail::typeInfo<T>, name, &typeid(T), std::is_polymorphic_v<T>, create));
  }

  /// A class that is held by value.
  template <class T, class... Bases>
  ClassBuilder<T> Struct(std::string_view name) {
    static_assert(!std::is_base_of_v<Object, T> && (std::is_base_of_v<Bases, T> && ...));
    detail::CompleteTypeOf<T>();
    return ClassBuilder<T>(Describe(detail::typeInfo<T>, name, &typeid(T), false, nullptr));
  }

  /// A class of statics that has no C++ class, such as a namespace of functions.
  ClassBuilder<void> StaticClass(std::string_view name);

  /// Adds members to a class that another folder has described.
  template <class T>
  ClassBuilder<T> Extend() {
    return ClassBuilder<T>(DescriptionOf(TypeOf<T>()));
  }

  /// `Enum<Mood::Calm, Mood::Angry>("Mood")`: the entries are named as in C++.
  template <auto First, decltype(First)... Rest>
  void Enum(std::string_view name) {
    DescribeEnum(detail::typeInfo<decltype(First)>, name, __PRETTY_FUNCTION__,
                 {static_cast<int64_t>(First), static_cast<int64_t>(Rest)...});
  }
  /// `Enum<Mood>("Mood", {{"calm", Mood::Calm}})`: for other names, or two names of one value. Names are literals.
  template <class T>
  void Enum(std::string_view name, std::initializer_list<EnumEntry> entries) {
    DescribeEnum(detail::typeInfo<T>, name, entries);
  }

  /// By full name, else the first with that short name; null when there is none.
  const TypeInfo* Find(std::string_view name) const;
  /// In the order described.
  std::span<const TypeInfo* const> All() const;
  /// "Class.member: type" for each member that scripts or files cannot use, as it needs an undescribed type.
  std::vector<std::string> UnusableMembers() const;

  struct State;

 private:
  Description& Describe(TypeInfo& type, std::string_view name, const std::type_info* native, bool isPolymorphic,
                        detail::Factory create);
  Description& DescriptionOf(const TypeInfo& type);
  void DescribeEnum(TypeInfo& type, std::string_view name, std::initializer_list<EnumEntry> entries);
  void DescribeEnum(TypeInfo& type, std::string_view name, std::string_view signature,
                    std::initializer_list<int64_t> values);

  std::unique_ptr<State> _state;
};

/// The one registry of this run.
Registry& Types();

}  // namespace quorvel::reflect

namespace quorvel {

using reflect::Defaults;
using reflect::Overload;

}  // namespace quorvel
