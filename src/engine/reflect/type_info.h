#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel::reflect {

enum class Kind : uint8_t {
  Void,
  Bool,
  Integer,
  Float,
  Enum,
  String,
  Struct,    ///< A class that is held by value.
  Class,     ///< An `Object` class, an interface, or a class that nobody has described.
  Ref,       ///< `element` is the declared class.
  Handle,    ///< `element` is the declared class.
  Pointer,   ///< A raw pointer to `element`; never stored.
  Optional,  ///< `std::optional` or `std::unique_ptr` of `element`.
  List,
  Map,
  Set,  ///< A map that has only keys.
  Callback,
  Event,
  Any,  ///< A `Value`.
};

/// How values of one type are made, copied and freed. An operation that the type lacks is null.
struct Lifecycle {
  uint32_t size = 0;
  /// Copied as bytes and never destroyed; all zeroes when there is no `construct`.
  bool trivial = false;
  void (*construct)(void* at) = nullptr;
  void (*clone)(void* at, const void* from) = nullptr;
  void (*assign)(void* to, const void* from) = nullptr;
  void (*destroy)(void* at) = nullptr;
};

/// Lists, and optionals as lists of at most one. `resize` is null when the length is fixed.
struct ListAccess {
  size_t (*count)(void* list);
  void* (*at)(void* list, size_t index);
  void (*resize)(void* list, size_t count);
};

/// Maps and sets; a set gives its key where a map gives the value.
struct MapAccess {
  using Visitor = void (*)(void* context, const void* key, const void* value);
  size_t (*count)(void* map);
  void* (*find)(void* map, const void* key, bool add);
  void (*erase)(void* map, const void* key);
  void (*visit)(void* map, void* context, Visitor visitor);
};

enum class Passing : uint8_t { Copy, ConstReference, Reference };
enum class DirectKind : uint8_t;
union DirectSlot;

struct Parameter {
  const TypeInfo* type;
  Passing passing;
};

/// A function's types, with the thunk that calls any function of those types.
struct Signature {
  /// Each argument points to a value of its parameter's type. The result is constructed in `result`; one that is
  /// passed by reference leaves its address there.
  void (*thunk)(const void* code, void* self, void* const* arguments, void* result);
  Parameter result;
  const Parameter* parameters;
  uint32_t count;
  /// Calls a function of these types with arguments that need no conversion (see `DirectKind`), giving its result
  /// into a `DirectSlot` or, for a text or an instance, a `DirectResult`; null when some type does not cross so.
  void (*direct)(const void* code, void* self, const DirectSlot* arguments, void* result) = nullptr;
  /// How the result and then each parameter cross a direct call.
  const DirectKind* directKinds = nullptr;
};

/// A function from outside C++, which can stand behind a `Callback` of any signature.
class ForeignFunction : public CallTarget {
 public:
  /// `result` is an empty view when none is wanted.
  virtual void Call(std::span<const View> arguments, const View& result) = 0;
  /// What a person knows the function by, such as where a script defines it; empty when there is nothing to say.
  virtual std::string Name() const { return {}; }
};

/// Callbacks and events. The signature's thunk calls or raises the one at `self`.
struct CallAccess {
  const Signature* signature;
  /// `event` is the member, as scripts know it, of the event that the function listens to; a callback has none.
  Ref<CallTarget> (*adapt)(Ref<ForeignFunction> function, std::string_view event);
  /// Null for events, as is `get`.
  void (*set)(void* callback, CallTarget* target);
  CallTarget* (*get)(void* callback);
};

struct EnumEntry {
  template <class Enum>
  EnumEntry(std::string_view entryName, Enum entry) : name(entryName), value(static_cast<int64_t>(entry)) {}

  std::string_view name;
  int64_t value;
};

struct Description;

/// One C++ type; there is one of these for each, so they compare by address. Get it from `TypeOf` or `ClassOf`.
struct TypeInfo {
  /// Without namespaces. Types that nobody described are named after their C++ type.
  std::string_view Name() const;
  /// As described, with its dotted namespaces.
  std::string_view FullName() const;
  bool IsDescribed() const { return description != nullptr; }
  bool IsReference() const { return kind == Kind::Ref || kind == Kind::Handle; }
  bool IsCopyable() const { return lifecycle && (lifecycle->trivial || lifecycle->clone); }

  /// The nearest described base class, or null.
  const TypeInfo* Base() const;
  /// Whether this is `other`, derives from it or implements it.
  bool IsA(const TypeInfo& other) const;
  /// Whether `object` is of this class or of one derived from it.
  bool IsInstance(const Object& object) const;

  bool CanCreate() const;
  /// A new object of this class from its plain constructor; throws when there is none.
  Ref<Object> Create() const;

  /// Every member in the order described, those of the bases first. Each overload is a member.
  std::span<const Member* const> Members() const;
  /// The members that files and clones keep, in the same order.
  std::span<const Member* const> StoredMembers() const;
  /// The member of that name in the most derived class that has one, or null.
  const Member* Find(std::string_view name) const;
  /// The attribute of that type on this class or a base, or null.
  const void* FindAttribute(const TypeInfo& attribute) const;

  /// Run the nearest `AfterLoad` or `BeforeSave` hook on `self`, if there is one.
  void RunAfterLoad(const View& self) const;
  void RunBeforeSave(const View& self) const;

  std::span<const EnumEntry> Entries() const;
  const EnumEntry* FindEntry(std::string_view name) const;
  const EnumEntry* FindEntry(int64_t value) const;

  bool operator==(const TypeInfo& other) const { return this == &other; }

  Kind kind = Kind::Void;
  bool isSigned = false;
  /// Set by the description: a class with virtual functions.
  bool isPolymorphic = false;
  /// Set by the description: a struct that scripts copy as they do numbers.
  bool isCopied = false;
  /// Of a pointer to the type, since the type itself may be incomplete.
  const std::type_info* pointerType = nullptr;
  /// Null for `Void` and `Class`.
  const Lifecycle* lifecycle = nullptr;
  /// What a reference, optional, list or map holds.
  const TypeInfo* element = nullptr;
  const TypeInfo* key = nullptr;
  const ListAccess* list = nullptr;
  const MapAccess* map = nullptr;
  const CallAccess* call = nullptr;
  Description* description = nullptr;

  struct Unique {
    constexpr Unique() {}
    Unique(const Unique&) = delete;
  } unique;
};

/// The most derived described class of `object`. Takes no lock and allocates nothing once the class has been seen.
const TypeInfo& ClassOf(const Object& object);

}  // namespace quorvel::reflect
