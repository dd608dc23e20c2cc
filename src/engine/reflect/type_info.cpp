/*
 * Answers questions about types at run time: names, bases, members, attributes, enum entries and
 * load or save hooks. Most answers about a class come from `Description::Inherited`, which merges
 * its description with those of its bases and caches the result until `Revision` changes. A type
 * without a description gets empty answers and a name spelled out from its kind.
 */
#include "engine/reflect/type_info.h"

#include <algorithm>
#include <mutex>

#include "engine/reflect/description.h"
#include "engine/reflect/layout.h"

namespace quorvel::reflect {
namespace {

// Goes depth first and adds a base after its own bases, so for C from B from A the list is A, B.
// `Inherit` relies on this order to let nearer classes override. An undescribed base is left out
// but still searched, and a base reached twice is listed once.
void AddAncestors(const std::type_info& native, std::vector<const TypeInfo*>& ancestors) {
  for (const std::type_info* base : DirectBases(native)) {
    AddAncestors(*base, ancestors);
    const TypeInfo* described = FindDescribed(*base);
    if (described && std::ranges::find(ancestors, described) == ancestors.end()) ancestors.push_back(described);
  }
}

// Follows the first direct base all the way up before trying the second, and returns null if
// nothing on the way is described.
const TypeInfo* NearestBase(const std::type_info& native) {
  for (const std::type_info* base : DirectBases(native)) {
    if (const TypeInfo* described = FindDescribed(*base)) return described;
    if (const TypeInfo* further = NearestBase(*base)) return further;
  }
  return nullptr;
}

void Inherit(const Description& from, Inheritance& into) {
  for (const auto& member : from.members) {
    into.members.push_back(member.get());
    // A reference to the map's slot, which is created as null for a new name; the tests below and
    // the last assignment all use it.
    const Member*& named = into.byName[member->name];
    // A class that describes a stored member again takes over its place in files.
    const auto overridden = named ? std::ranges::find(into.stored, named) : into.stored.end();
    if (member->IsStored() && overridden != into.stored.end()) {
      *overridden = member.get();
    } else if (member->IsStored()) {
      into.stored.push_back(member.get());
    }
    // A nearer class takes over the name, but within one class the first member with that name
    // keeps it.
    if (!named || named->owner != member->owner) named = member.get();
  }
  // Only one hook of each sort survives: a class's own replaces that of its bases instead of
  // running after it.
  if (from.afterLoad) into.afterLoad = from.afterLoad;
  if (from.beforeSave) into.beforeSave = from.beforeSave;
}

void RunHook(const Function& hook, const View& self) {
  if (!hook) return;
  // The hook may come from a base, so its code needs the address of that part of the object.
  void* receiver = self.AddressAs(*hook.receiver);
  if (!receiver) Fail<CastFailure>("{} is not a {}", self.ActualType().Name(), hook.receiver->Name());
  // No arguments and no room for a result are passed, so a hook must take no parameters and return
  // void.
  hook.signature->thunk(hook.code, receiver, nullptr, nullptr);
}

std::string SpellOut(const TypeInfo& type) {
  switch (type.kind) {
    case Kind::Void:
      return "nothing";
    case Kind::String:
      return "string";
    case Kind::Integer:
      // The size is in bytes: a signed type of 4 gives "int32", an unsigned one "uint32".
      return fmt::format("{}int{}", type.isSigned ? "" : "u", type.lifecycle->size * 8);
    case Kind::Ref:
    case Kind::Handle:
    case Kind::Pointer:
      return std::string(type.element->Name());
    case Kind::Optional:
      return fmt::format("Optional<{}>", type.element->Name());
    case Kind::List:
      return fmt::format("List<{}>", type.element->Name());
    case Kind::Set:
      return fmt::format("Set<{}>", type.key->Name());
    case Kind::Map:
      return fmt::format("Map<{}, {}>", type.key->Name(), type.element->Name());
    case Kind::Callback:
      return "Callback";
    case Kind::Event:
      return "Event";
    default:
      std::string name = DemangledName(NativeClass(type));
      // The search for the last scope ends at the first '<', so that scopes inside template
      // arguments do not count: "a::Box<b::C>" becomes "Box<b::C>".
      const size_t scope = name.rfind("::", name.find('<'));
      return scope == name.npos ? name : name.substr(scope + 2);
  }
}

std::string_view NameOfUndescribed(const TypeInfo& type) {
  // Like the types, their names last as long as the process.
  static auto& names = *new std::unordered_map<const TypeInfo*, std::string>();
  // Recursive because `SpellOut` asks for the names of elements and keys, which can come back here
  // on the same thread.
  static std::recursive_mutex mutex;
  const std::lock_guard lock(mutex);
  if (const auto found = names.find(&type); found != names.end()) return found->second;
  std::string name = SpellOut(type);
  // The map's nodes do not move when it grows, so views returned earlier stay valid.
  return names.emplace(&type, std::move(name)).first->second;
}

}  // namespace

bool Inheritance::operator==(const Inheritance& other) const {
  // `stored` and `byName` are built from `members` in order, so they need no comparison of their
  // own.
  return ancestors == other.ancestors && members == other.members && afterLoad.code[0] == other.afterLoad.code[0] &&
         beforeSave.code[0] == other.beforeSave.code[0];
}

const Inheritance& Description::Inherited() {
  // Read before anything is gathered. If a description changes meanwhile, the older number is
  // stored below and the next call gathers again.
  const uint32_t revision = Revision();
  // The acquire pairs with the release below: whoever sees this revision also sees the pointer
  // stored before it.
  if (_revision.load(std::memory_order_acquire) == revision) return *_inherited.load(std::memory_order_relaxed);

  auto inheritance = std::make_unique<Inheritance>();
  if (native) {
    AddAncestors(*native, inheritance->ancestors);
    inheritance->base = NearestBase(*native);
  }
  for (const TypeInfo* ancestor : inheritance->ancestors) Inherit(*ancestor->description, *inheritance);
  // Comes last so that the class's own members and hooks win over inherited ones.
  Inherit(*this, *inheritance);

  static constinit std::mutex mutex;
  const std::lock_guard lock(mutex);
  // Several threads may have gathered the same result; an equal one is dropped. A different one is
  // added and the older ones are kept, because callers may still hold references and spans into
  // them.
  if (_inheritances.empty() || *_inheritances.back() != *inheritance) _inheritances.push_back(std::move(inheritance));
  _inherited.store(_inheritances.back().get(), std::memory_order_relaxed);
  _revision.store(revision, std::memory_order_release);
  return *_inheritances.back();
}

std::string_view TypeInfo::Name() const { return description ? description->name : NameOfUndescribed(*this); }

std::string_view TypeInfo::FullName() const { return description ? description->fullName : NameOfUndescribed(*this); }

const TypeInfo* TypeInfo::Base() const { return description ? description->Inherited().base : nullptr; }

bool TypeInfo::IsA(const TypeInfo& other) const {
  if (*this == other) return true;
  if (!description || !description->native) return false;
  // An undescribed type cannot be among the ancestors, so the native class layout is asked
  // instead.
  if (!other.description) return BaseOffset(*description->native, other).has_value();
  const std::vector<const TypeInfo*>& ancestors = description->Inherited().ancestors;
  return std::ranges::find(ancestors, &other) != ancestors.end();
}

bool TypeInfo::IsInstance(const Object& object) const { return Layout::Of(&object).OffsetOf(*this).has_value(); }

bool TypeInfo::CanCreate() const { return description && description->create; }

Ref<Object> TypeInfo::Create() const {
  if (!CanCreate()) Fail<CastFailure>("{} cannot be created", Name());
  return description->create();
}

// Members of bases come before the class's own, and one described again appears once for each
// description.
std::span<const Member* const> TypeInfo::Members() const {
  if (!description) return {};
  return description->Inherited().members;
}

std::span<const Member* const> TypeInfo::StoredMembers() const {
  if (!description) return {};
  return description->Inherited().stored;
}

const Member* TypeInfo::Find(std::string_view name) const {
  if (!description) return nullptr;
  const auto& byName = description->Inherited().byName;
  const auto found = byName.find(name);
  return found == byName.end() ? nullptr : found->second;
}

const void* TypeInfo::FindAttribute(const TypeInfo& attribute) const {
  if (!description) return nullptr;
  for (const Value& value : description->attributes) {
    if (value.Type() == attribute) return value.Content().Address();
  }
  // Goes up through the nearest described base only, so the class's own attribute is found before
  // an inherited one.
  return Base() ? Base()->FindAttribute(attribute) : nullptr;
}

void TypeInfo::RunAfterLoad(const View& self) const {
  if (description) RunHook(description->Inherited().afterLoad, self);
}

void TypeInfo::RunBeforeSave(const View& self) const {
  if (description) RunHook(description->Inherited().beforeSave, self);
}

std::span<const EnumEntry> TypeInfo::Entries() const {
  if (!description) return {};
  return description->entries;
}

const EnumEntry* TypeInfo::FindEntry(std::string_view name) const {
  const auto entries = Entries();
  const auto found = std::ranges::find(entries, name, &EnumEntry::name);
  return found == entries.end() ? nullptr : &*found;
}

const EnumEntry* TypeInfo::FindEntry(int64_t value) const {
  const auto entries = Entries();
  // Where several entries share a value, the first one described is returned.
  const auto found = std::ranges::find(entries, value, &EnumEntry::value);
  return found == entries.end() ? nullptr : &*found;
}

}  // namespace quorvel::reflect
