#pragma once

#include <atomic>
#include <memory>
#include <unordered_map>

#include "engine/reflect/registry.h"

namespace quorvel::reflect {

/// What a class has together with its bases. Worked out on first use, since bases may be described later.
struct Inheritance {
  /// Every described base and interface; each comes after its own bases.
  std::vector<const TypeInfo*> ancestors;
  const TypeInfo* base = nullptr;
  std::vector<const Member*> members;
  std::vector<const Member*> stored;
  std::unordered_map<std::string_view, const Member*> byName;
  Function afterLoad;
  Function beforeSave;

  bool operator==(const Inheritance& other) const;
};

/// What the registry knows of one class or enum.
struct Description {
  const Inheritance& Inherited();

  TypeInfo* type = nullptr;
  /// Null for enums and for static classes that have no C++ class.
  const std::type_info* native = nullptr;
  std::string fullName;
  std::string_view name;
  detail::Factory create = nullptr;
  std::vector<std::unique_ptr<Member>> members;
  std::vector<Value> attributes;
  std::vector<EnumEntry> entries;
  Function afterLoad;
  Function beforeSave;

 private:
  // Outdated ones stay, as a caller may still be walking their lists.
  std::vector<std::unique_ptr<Inheritance>> _inheritances;
  std::atomic<const Inheritance*> _inherited{nullptr};
  std::atomic<uint32_t> _revision{0};
};

/// Changes whenever something is described; never 0.
uint32_t Revision();

/// The described class that has this compiler's record, or null.
const TypeInfo* FindDescribed(const std::type_info& native);

}  // namespace quorvel::reflect
