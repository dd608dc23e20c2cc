/*
 * Holds the panel description of a field as plain data. The derived structs add constructors but
 * no members, so one can be stored as a bare `DataAttribute`, as `FieldRow::panel` does, without
 * losing anything. `control` tells a reader which of the other members matter.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/base/math/numeric.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// How a host editor's property panel shows a record's field. Read it with `Member::Attribute<DataAttribute>()`.
struct DataAttribute {
  enum class Control { Int, IntRange, Float, Bool, String, StringEnum, Enum, Lable, Class, Vector3, User };

  const std::string& Name() const { return m_Name; }
  const std::string& Tip() const { return m_Tip; }
  int SortIndex() const { return m_SortIndex; }
  double Min() const { return m_Min; }
  double Max() const { return m_Max; }
  const std::string& Format() const { return m_Format; }
  const std::vector<std::string>& Strings() const { return m_Strings; }
  const reflect::TypeInfo* EnumType() const { return m_EnumType; }

  // The derived constructors fill these members by position, up to `EnableSider`. Moving one, or
  // inserting another among them, would shift the values they pass.
  Control control = Control::User;
  std::string m_Name;
  std::string m_Tip;
  int m_SortIndex = -1;
  // The defaults span the whole float range, so a control without limits of its own is in effect
  // unbounded.
  double m_Min = -kMaxFloat;
  double m_Max = kMaxFloat;
  // Among the constructors here, only that of `FloatAttribute` with limits turns this on.
  bool EnableSider = false;
  std::string m_Format = "{0}";
  std::vector<std::string> m_Strings = {};
  // Not owned. The type passed to `EnumAttribute` must outlive every copy of the descriptor, since
  // copies share the pointer.
  const reflect::TypeInfo* m_EnumType = nullptr;
};

/// The descriptor of a control that needs nothing more.
template <DataAttribute::Control kControl>
struct PlainAttribute : DataAttribute {
  PlainAttribute(std::string name, std::string tip, int index) : DataAttribute{kControl, name, tip, index} {}
};

using IntAttribute = PlainAttribute<DataAttribute::Control::Int>;
using BoolAttribute = PlainAttribute<DataAttribute::Control::Bool>;
using StringAttribute = PlainAttribute<DataAttribute::Control::String>;
using ClassAttribute = PlainAttribute<DataAttribute::Control::Class>;
using Vector3Attribute = PlainAttribute<DataAttribute::Control::Vector3>;
using UserAttribute = PlainAttribute<DataAttribute::Control::User>;

struct IntRangeAttribute : DataAttribute {
  // The limits are converted explicitly because braces reject the narrowing from a variable int to
  // double; float to double needs no such cast.
  IntRangeAttribute(std::string name, std::string tip, int min, int max, int index)
      : DataAttribute{Control::IntRange, name, tip, index, double(min), double(max)} {}
};

struct FloatAttribute : DataAttribute {
  FloatAttribute(std::string name, std::string tip, int index) : DataAttribute{Control::Float, name, tip, index} {}
  FloatAttribute(std::string name, std::string tip, float min, float max, int index)
      : DataAttribute{Control::Float, name, tip, index, min, max, true} {}
};

/// Read-only text.
struct LableAttribute : DataAttribute {
  LableAttribute(std::string name, std::string tip, int index) : DataAttribute{Control::Lable, name, tip, index} {}
  // Delegates first, then replaces the default format "{0}".
  LableAttribute(std::string name, std::string tip, std::string format, int index) : LableAttribute(name, tip, index) {
    m_Format = std::move(format);
  }
};

struct StringEnumAttribute : DataAttribute {
  StringEnumAttribute(std::string name, std::string tip, std::vector<std::string> strings, int index)
      : DataAttribute{Control::StringEnum, name, tip, index} {
    // Set in the body, since a positional initialiser would also have to spell out the range,
    // slider and format that keep their defaults here.
    m_Strings = std::move(strings);
  }
};

struct EnumAttribute : DataAttribute {
  EnumAttribute(std::string name, std::string tip, const reflect::TypeInfo& type, int index)
      : DataAttribute{Control::Enum, name, tip, index} {
    m_EnumType = &type;
  }
};

}  // namespace quorvel
