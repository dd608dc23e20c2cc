#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/reflect/type_info.h"

namespace quorvel::reflect {

/// Where the bases and interfaces of one run-time class lie, read from the compiler's type information.
/// It lets any class be cast to any other without code for the pair, even where neither is complete.
class Layout {
 public:
  /// Of the instance that `address`, a pointer to any of its polymorphic parts, points into.
  static const Layout& Of(const void* address);

  /// From that address to the part of class `type`, if there is one.
  std::optional<ptrdiff_t> OffsetOf(const TypeInfo& type) const;
  /// The most derived described class; `Object` when there is none.
  const TypeInfo& NearestClass() const;

 private:
  struct Part {
    const std::type_info* type;
    ptrdiff_t offset;
  };

  explicit Layout(const void* address);
  void AddParts(const std::type_info& type, const char* part, const char* origin);

  const void* _table;
  // Depth first, the whole instance first.
  std::vector<Part> _parts;
  mutable std::atomic<const TypeInfo*> _nearest{nullptr};
  mutable std::atomic<uint32_t> _nearestRevision{0};
};

/// The direct bases of a class, in the order declared.
std::vector<const std::type_info*> DirectBases(const std::type_info& type);

/// From a `type` to its non-virtual base `base`, if it has that base.
std::optional<ptrdiff_t> BaseOffset(const std::type_info& type, const TypeInfo& base);

/// The compiler's record of a class; that of an incomplete one has its name alone.
const std::type_info& NativeClass(const TypeInfo& type);

}  // namespace quorvel::reflect
