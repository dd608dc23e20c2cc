/*
 * Finds where the bases of a class lie by reading the type records and virtual tables of the
 * Itanium C++ ABI. `Layout::Of` goes from an instance's virtual table to a cached `Layout`, whose
 * constructor lists all parts once; `OffsetOf` and `NearestClass` then only search that list.
 * `BaseOffset` and `DirectBases` work from a type record alone, without an instance.
 */
#include "engine/reflect/layout.h"

#include <cxxabi.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/reflect/description.h"

namespace quorvel::reflect {
namespace {

struct DirectBase {
  const std::type_info* type;
  /// For a virtual base, where in the virtual table its offset is kept.
  ptrdiff_t offset;
  bool isVirtual;
};

template <class Visit>
void ForEachBase(const std::type_info& type, Visit visit) {
  // `typeid(type)` gives the class of the record itself, which tells how the bases are stored: one
  // plain base at offset 0, or a table of them. A class without bases matches neither and visits
  // nothing.
  if (typeid(type) == typeid(abi::__si_class_type_info)) {
    visit(DirectBase{static_cast<const abi::__si_class_type_info&>(type).__base_type, 0, false});
  } else if (typeid(type) == typeid(abi::__vmi_class_type_info)) {
    const auto& several = static_cast<const abi::__vmi_class_type_info&>(type);
    for (const abi::__base_class_type_info& base : std::span(&several.__base_info[0], several.__base_count)) {
      visit(DirectBase{base.__base_type, base.__offset(), base.__is_virtual_p()});
    }
  }
}

template <class T>
T Load(const void* address) {
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

/// The record of an incomplete class is local to its file, so only its name can match.
bool IsSameClass(const std::type_info& complete, const TypeInfo& wanted) {
  const std::type_info& native = NativeClass(wanted);
  if (&complete == &native) return true;
  // A described class is compared by its complete record, so the different address has already
  // settled it.
  if (wanted.description) return false;
  // Classes in unnamed namespaces of different files can share a name, so for them equal names
  // prove nothing.
  return std::strcmp(complete.name(), native.name()) == 0 && !std::strstr(native.name(), "_GLOBAL__N_");
}

}  // namespace

const Layout& Layout::Of(const void* address) {
  // Virtual tables last as long as the process, and so do their layouts: never freed, they outlive every global.
  static auto& layouts = *new std::unordered_map<const void*, std::unique_ptr<Layout>>();
  static constinit std::mutex mutex;
  static constinit std::atomic<const Layout*> recent[4093];

  const void* table = Load<const void*>(address);
  // Each table has one slot, and tables that share it simply displace each other, which is why
  // `_table` is compared before use. The acquire pairs with the release below, so a layout found
  // here is fully built.
  std::atomic<const Layout*>& cached = recent[reinterpret_cast<uintptr_t>(table) / sizeof(void*) % std::size(recent)];
  const Layout* layout = cached.load(std::memory_order_acquire);
  if (layout && layout->_table == table) return *layout;

  const std::lock_guard lock(mutex);
  std::unique_ptr<Layout>& known = layouts[table];
  if (!known) known.reset(new Layout(address));
  cached.store(known.get(), std::memory_order_release);
  return *known;
}

Layout::Layout(const void* address) : _table(Load<const void*>(address)) {
  // In front of a virtual table lie the offset to the whole instance and its type.
  const auto* table = static_cast<const char*>(_table);
  const auto* origin = static_cast<const char*>(address);
  // For a pointer to a part 16 bytes into the instance, the stored offset is -16, which leads back
  // to the start.
  AddParts(*Load<const std::type_info*>(table - sizeof(void*)), origin + Load<ptrdiff_t>(table - 2 * sizeof(void*)),
           origin);
}

void Layout::AddParts(const std::type_info& type, const char* part, const char* origin) {
  _parts.push_back({&type, part - origin});
  ForEachBase(type, [&](const DirectBase& base) {
    // A virtual base's place depends on the whole instance, so its offset is read from the virtual
    // table of this part.
    const ptrdiff_t offset = base.isVirtual ? Load<ptrdiff_t>(Load<const char*>(part) + base.offset) : base.offset;
    AddParts(*base.type, part + offset, origin);
  });
}

std::optional<ptrdiff_t> Layout::OffsetOf(const TypeInfo& type) const {
  if (type.kind != Kind::Class && type.kind != Kind::Struct) return std::nullopt;
  for (const Part& part : _parts) {
    if (IsSameClass(*part.type, type)) return part.offset;
  }
  return std::nullopt;
}

const TypeInfo& Layout::NearestClass() const {
  // Read before the search: if something is described meanwhile, the result is stored under the
  // old revision and the next call searches again. The initial 0 matches no revision.
  const uint32_t revision = Revision();
  if (_nearestRevision.load(std::memory_order_acquire) == revision) return *_nearest.load(std::memory_order_relaxed);

  const TypeInfo* nearest = &TypeOf<Object>();
  for (const Part& part : _parts) {
    const TypeInfo* described = FindDescribed(*part.type);
    // Passed over so that a described interface listed after `Object` is still found; `Object` is
    // the fallback anyway.
    if (!described || *described == TypeOf<Object>()) continue;
    nearest = described;
    break;
  }
  _nearest.store(nearest, std::memory_order_relaxed);
  // Stored last, so whoever sees this revision also sees the class that belongs to it.
  _nearestRevision.store(revision, std::memory_order_release);
  return *nearest;
}

std::vector<const std::type_info*> DirectBases(const std::type_info& type) {
  std::vector<const std::type_info*> bases;
  ForEachBase(type, [&](const DirectBase& base) { bases.push_back(base.type); });
  return bases;
}

std::optional<ptrdiff_t> BaseOffset(const std::type_info& type, const TypeInfo& base) {
  if (IsSameClass(type, base)) return 0;
  std::optional<ptrdiff_t> found;
  ForEachBase(type, [&](const DirectBase& direct) {
    // Without an instance there is no virtual table to ask, so virtual bases are left out.
    // Otherwise offsets add up: a base at 8 within a base at 16 gives 24.
    if (found || direct.isVirtual) return;
    if (const auto further = BaseOffset(*direct.type, base)) found = direct.offset + *further;
  });
  return found;
}

const std::type_info& NativeClass(const TypeInfo& type) {
  if (type.description && type.description->native) return *type.description->native;
  // A pointer's record can be had even for an incomplete class, and it leads to the record of the
  // class.
  return *static_cast<const abi::__pointer_type_info*>(type.pointerType)->__pointee;
}

const TypeInfo& ClassOf(const Object& object) { return Layout::Of(&object).NearestClass(); }

}  // namespace quorvel::reflect
