#pragma once

#include "engine/reflect/signature.h"
#include "engine/reflect/value.h"

namespace quorvel::reflect {

/// Marks on a member; join them with `|`.
enum Marks : uint8_t {
  kNoMarks = 0,
  kUnstored = 1 << 0,  ///< A field that files and clones leave out.
  kStored = 1 << 1,    ///< A property that files and clones keep.
  kHidden = 1 << 2,    ///< Not seen by scripts; for stored private fields.
  kReadOnly = 1 << 3,  ///< Scripts read it but cannot assign it.
  // The attributes that the cutscene's registry of animatable members reads.
  NoPlayback = 1 << 4,  ///< Setting it acts, so a cutscene's seek must not repeat it.
  Obsolete = 1 << 5,    ///< Left out when a cutscene discovers what it can animate.
  kWriteOnly = 1 << 6,  ///< Scripts assign it but cannot read it; C++ still reads it through the getter.
};

constexpr Marks operator|(Marks a, Marks b) { return static_cast<Marks>(+a | +b); }

enum class MemberKind : uint8_t { Field, Property, Method, Constant };

/// One field, property, constant or overload of a method. `self` is ignored by static members: pass `{}`.
struct Member {
  bool Has(Marks mark) const { return (marks & mark) != 0; }
  bool IsMethod() const { return kind == MemberKind::Method; }
  bool IsStored() const;
  bool IsWritable() const;
  /// Whether `At` works: a field, a constant, or a property whose getter returns a reference.
  bool IsInPlace() const;

  /// The member's value where it lives.
  View At(const View& self) const;
  /// A copy of the value.
  Value Get(const View& self) const;
  /// These two convert as `View::Assign` does, and allocate nothing for numbers, vectors, colours and objects.
  void Read(const View& self, const View& into) const;
  void Write(const View& self, const View& from) const;

  template <class T>
  T Get(const View& self) const {
    T value{};
    Read(self, ViewOf(value));
    return value;
  }
  template <class T>
  void Set(const View& self, const T& value) const {
    Write(self, ViewOf(detail::Lend(value)));
  }

  /// Whether a method takes these arguments, its defaults counted.
  bool Accepts(std::span<const Value> arguments) const;
  Value Invoke(const View& self, std::span<const Value> arguments = {}) const;

  /// The attribute of type `T` that the description put on this member, or null.
  template <class T>
  const T* Attribute() const {
    return static_cast<const T*>(FindAttribute(TypeOf<T>()));
  }
  const void* FindAttribute(const TypeInfo& attribute) const;

  std::string name;
  MemberKind kind = MemberKind::Field;
  Marks marks = kNoMarks;
  bool isStatic = false;
  /// The class whose description has this member.
  const TypeInfo* owner = nullptr;
  /// Of the value, or of a method's result.
  const TypeInfo* type = nullptr;

  /// A field lies at `offset` in `holder`; a static one at `address`.
  const TypeInfo* holder = nullptr;
  ptrdiff_t offset = 0;
  void* address = nullptr;
  bool isConst = false;
  /// A method, or a property's getter.
  Function function;
  Function setter;
  /// The values of a method's last parameters; a constant's one value.
  std::vector<Value> defaults;
  std::vector<Value> attributes;
};

/// Access by name through the run-time class of `self`; a missing member throws a `KeyFailure`.
Value Get(const View& self, std::string_view name);
void Set(const View& self, std::string_view name, const Value& value);
Value Invoke(const View& self, std::string_view name, std::span<const Value> arguments = {});

/// The overload of `name` that takes `arguments`, or null. One that needs no conversion goes first.
const Member* FindMethod(const TypeInfo& type, std::string_view name, std::span<const Value> arguments);

}  // namespace quorvel::reflect
