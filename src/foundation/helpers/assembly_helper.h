#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/reflect/forward.h"

namespace quorvel {

/// The attribute on a field that `AssemblyHelper::CopyPropertyToField` leaves alone.
struct CopyIgnore {};

/// Reaches described classes and their members by name.
class AssemblyHelper {
 public:
  /// The program is one module, which holds every described class.
  static constexpr std::string_view kModuleName = "Quorvel";

  /// Null for any other name.
  static const reflect::Registry* GetAssembly(std::string_view name);

  /// Set a text, 32-bit integer, float, boolean or colour ("r,g,b,a") of the class with that full name. False when
  /// anything is missing or the text does not convert; a failure of the setter reaches the caller.
  static bool SetStaticProperty(std::string_view assName, std::string_view className, std::string_view propName,
                                std::optional<std::string_view> propValue);
  static bool SetStaticField(std::string_view assName, std::string_view className, std::string_view filedName,
                             std::optional<std::string_view> fieldValue);

  static std::vector<const reflect::TypeInfo*> FindDeriveTypes(const reflect::TypeInfo& baseType);

  /// Fields to fields and properties to properties, where name and type agree.
  static void CopyFieldAndProperty(const reflect::View& fromObj, const reflect::View& toObj);
  /// A field without a property of its name and type is logged and makes the answer false.
  static bool CopyPropertyToField(const reflect::View& propObj, const reflect::View& fieldObj);
  static void CopyFieldToProperty(const reflect::View& fieldObj, const reflect::View& propObj);
};

void DescribeAssemblyHelper(reflect::Registry& types);

}  // namespace quorvel
