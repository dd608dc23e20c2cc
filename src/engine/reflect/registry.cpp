/*
 * Keeps the descriptions of types and finds them by full name, short name or native type. Describe
 * makes a record and links it to its TypeInfo, then the Builder methods fill that record with
 * members, checking each function's shape so that later calls can rely on it. A file-wide pointer
 * to the live state lets lookups by native type work without going through the registry object.
 * Changes to members, hooks and described types raise a revision number, by which others can tell
 * that what they remember may be out of date.
 */
#include "engine/reflect/registry.h"

#include <deque>

#include "engine/base/lifetime/global.h"
#include "engine/reflect/description.h"

namespace quorvel::reflect {

// The maps' string keys are views into the names held by descriptions, and TypeInfo objects point
// at the records. Both need addresses that stay put, which a deque gives when it grows at the end
// and a vector would not.
struct Registry::State {
  std::deque<Description> descriptions;
  std::deque<TypeInfo> staticClasses;
  std::vector<const TypeInfo*> all;
  std::unordered_map<std::string_view, const TypeInfo*> byFullName;
  std::unordered_map<std::string_view, const TypeInfo*> byName;
  // Keyed by address, so a lookup has to bring the same type_info object that was registered.
  std::unordered_map<const std::type_info*, const TypeInfo*> byNative;
};

namespace {

// Relaxed order is enough for a counter, but seeing a new number does not by itself make the other
// writes visible to that thread.
constinit std::atomic<uint32_t> revision{1};
constinit Registry::State* liveState = nullptr;

void MarkChanged() { revision.fetch_add(1, std::memory_order_relaxed); }

Member& AddMember(Description& description, const char* name, MemberKind kind, const TypeInfo& type, Marks marks) {
  MarkChanged();
  // Each member is allocated on its own, so pointers to it stay valid while the list grows. Names
  // are not checked for repeats, since a repeated one is an overload.
  Member& member = *description.members.emplace_back(std::make_unique<Member>());
  member.name = name;
  member.kind = kind;
  member.marks = marks;
  member.owner = description.type;
  member.type = &type;
  return member;
}

/// The part of `type` that is needed by value and has not been described, or null.
const TypeInfo* Missing(const TypeInfo& type) {
  if (type.IsReference() || type == TypeOf<TypeInfo>()) return nullptr;
  if (type.kind == Kind::Class) return type.IsDescribed() ? nullptr : &type;
  // A key with a missing part is reported as the whole key type, whereas an element is followed
  // down to the innermost missing type.
  if (type.key && Missing(*type.key)) return type.key;
  return type.element ? Missing(*type.element) : nullptr;
}

}  // namespace

uint32_t Revision() { return revision.load(std::memory_order_relaxed); }

const TypeInfo* FindDescribed(const std::type_info& native) {
  // Null before the registry is made and after it is destroyed, so a lookup at those times finds
  // nothing and does not create one.
  if (!liveState) return nullptr;
  const auto found = liveState->byNative.find(&native);
  return found == liveState->byNative.end() ? nullptr : found->second;
}

DefaultValues::DefaultValues(std::initializer_list<Value> given) : values(given) {}
DefaultValues::~DefaultValues() = default;

namespace detail {

void Builder::AddField(const char* name, const FieldPlace& place, Marks marks) {
  Member& member = AddMember(*_description, name, MemberKind::Field, *place.type, marks);
  member.isStatic = place.holder == nullptr;
  member.holder = place.holder;
  member.offset = place.offset;
  // The const is dropped only to share one pointer type; isConst keeps IsWritable from allowing a
  // write.
  member.address = const_cast<void*>(place.address);
  member.isConst = place.isConst;
}

void Builder::AddProperty(const char* name, const Function& getter, const Function* setter, Marks marks) {
  // The receiver is not part of count. CallGetter passes no arguments and Write reads the setter's
  // first parameter unchecked, so both rest on this test.
  if (getter.signature->count != 0 || getter.ResultType().kind == Kind::Void ||
      (setter && setter->signature->count != 1)) {
    Fail("{}.{}: a getter takes no argument and a setter one", _description->name, name);
  }
  Member& member = AddMember(*_description, name, MemberKind::Property, getter.ResultType(), marks);
  member.isStatic = getter.receiver == nullptr;
  member.function = getter;
  // A getter that returns a value is const here and needs a setter to be writable; one that
  // returns a mutable reference does not.
  member.isConst = getter.signature->result.passing != Passing::Reference;
  if (setter) member.setter = *setter;
}

void Builder::AddMethod(const char* name, const Function& function, const DefaultValues* defaults, Marks marks) {
  // Invoke subtracts the number of defaults from the number of parameters; one parameter with two
  // defaults would wrap to a huge count.
  if (defaults && defaults->values.size() > function.signature->count) {
    Fail("{}.{} has more defaults than parameters", _description->name, name);
  }
  Member& member = AddMember(*_description, name, MemberKind::Method, function.ResultType(), marks);
  member.isStatic = function.receiver == nullptr;
  member.function = function;
  if (defaults) member.defaults = defaults->values;
}

void Builder::AddConstant(const char* name, const Value& value) {
  Member& member = AddMember(*_description, name, MemberKind::Constant, value.Content().Type(), kNoMarks);
  member.isStatic = true;
  member.isConst = true;
  // The address is that of the member's own copy, as the caller's value may be a temporary.
  // Nothing may be added to a constant's defaults afterwards, since growth could move the copy.
  member.address = member.defaults.emplace_back(value).Content().Address();
}

// The place in the chain matters: on a builder from Extend, an attribute given before any new
// member lands on the last member the class already had.
void Builder::AddAttribute(const Value& attribute) {
  (_description->members.empty() ? _description->attributes : _description->members.back()->attributes)
      .push_back(attribute);
}

void Builder::SetHook(Hook hook, const Function& function) {
  if (function.signature->count != 0 || function.ResultType().kind != Kind::Void) {
    Fail("a hook of {} takes and returns nothing", _description->name);
  }
  MarkChanged();
  (hook == Hook::AfterLoad ? _description->afterLoad : _description->beforeSave) = function;
}

void Builder::SetFactory(Factory factory) { _description->create = factory; }

void Builder::SetCopied() { _description->type->isCopied = true; }

}  // namespace detail

Registry::Registry() : _state(std::make_unique<State>()) {
  // Fails before liveState is touched, so the first registry goes on working.
  if (liveState) Fail("there is one registry: use reflect::Types()");
  liveState = _state.get();
  Describe(detail::typeInfo<Object>, "Object", &typeid(Object), true, nullptr);
}

Registry::~Registry() {
  // The TypeInfo objects of C++ types outlive the registry, so their links are cut while the
  // records still exist.
  for (Description& description : _state->descriptions) description.type->description = nullptr;
  liveState = nullptr;
  MarkChanged();
}

ClassBuilder<void> Registry::StaticClass(std::string_view name) {
  const auto known = _state->byFullName.find(name);
  // The type of void* marks classes made here. A known one goes through Describe again and yields
  // a spare record; a name held by another sort of type falls through and fails in Describe.
  if (known != _state->byFullName.end() && known->second->pointerType == &typeid(void*)) {
    return ClassBuilder<void>(Describe(*known->second->description->type, name, nullptr, false, nullptr));
  }
  TypeInfo& type = _state->staticClasses.emplace_back();
  type.kind = Kind::Class;
  type.pointerType = &typeid(void*);
  return ClassBuilder<void>(Describe(type, name, nullptr, false, nullptr));
}

Description& Registry::Describe(TypeInfo& type, std::string_view name, const std::type_info* native, bool isPolymorphic,
                                detail::Factory create) {
  // Only a type that is new may clash, so describing the same type again under its own name
  // passes.
  if (!type.description && _state->byFullName.contains(name)) Fail<KeyFailure>("two types are named {}", name);

  Description& description = _state->descriptions.emplace_back();
  description.type = &type;
  description.native = native;
  description.fullName = name;
  // Cut from the stored copy, as the argument may not last. "Cinema.Track" gives "Track"; without
  // a dot, rfind returns npos, adding 1 wraps to 0, and the whole name is kept.
  description.name = std::string_view(description.fullName).substr(name.rfind('.') + 1);
  description.create = create;
  // A repeated description goes into a record that nothing refers to.
  if (type.description) return description;

  MarkChanged();
  type.description = &description;
  type.isPolymorphic = isPolymorphic;
  _state->all.push_back(&type);
  _state->byFullName.emplace(description.fullName, &type);
  // emplace leaves an existing entry alone, so the first type with a short name keeps it.
  _state->byName.emplace(description.name, &type);
  if (native) _state->byNative.emplace(native, &type);
  return description;
}

Description& Registry::DescriptionOf(const TypeInfo& type) {
  // Extend therefore has to run after the class itself has been described.
  if (!type.description) Fail<KeyFailure>("{} has not been described", type.Name());
  return *type.description;
}

void Registry::DescribeEnum(TypeInfo& type, std::string_view name, std::initializer_list<EnumEntry> entries) {
  Describe(type, name, nullptr, false, nullptr).entries = entries;
}

void Registry::DescribeEnum(TypeInfo& type, std::string_view name, std::string_view signature,
                            std::initializer_list<int64_t> values) {
  // The compiler spells the entries out: "... [with auto First = Mood::Calm; ... Rest = {Mood::Angry, Mood::Sad};
  // ...]".
  std::vector<EnumEntry>& entries = Describe(type, name, nullptr, false, nullptr).entries;
  constexpr std::string_view kAnonymous = "{anonymous}";
  size_t end = signature.find("First = ");
  for (const int64_t value : values) {
    // The first entry stands alone after "First = " and the others in the list after "Rest = ", so
    // the search jumps there once, before the second value.
    if (entries.size() == 1) end = signature.find("Rest = ", end);
    do {
      // Stops at the character after an entry. The brace that closes {anonymous} is also a stop
      // character but lies inside a name, so the search goes on past it.
      end = signature.find_first_of(",;}]", end + 1);
    } while (signature.substr(0, end + 1).ends_with(kAnonymous));
    // Takes what follows the last colon, space or brace: Mood::Calm gives Calm, and an unscoped
    // entry gives its bare name.
    const size_t start = signature.find_last_of(": {", end - 1) + 1;
    entries.emplace_back(signature.substr(start, end - start), value);
  }
}

const TypeInfo* Registry::Find(std::string_view name) const {
  // A full name wins over a short one, even if Cinema.Track was described before a plain Track.
  if (const auto found = _state->byFullName.find(name); found != _state->byFullName.end()) return found->second;
  const auto found = _state->byName.find(name);
  return found == _state->byName.end() ? nullptr : found->second;
}

std::span<const TypeInfo* const> Registry::All() const { return _state->all; }

// Ask once everything has been described, since a type that is still to come counts as missing. At
// most one type is named for each member: that of the value or result first, then the parameters
// in order.
std::vector<std::string> Registry::UnusableMembers() const {
  std::vector<std::string> unusable;
  for (const TypeInfo* type : _state->all) {
    for (const auto& member : type->description->members) {
      const TypeInfo* missing = Missing(*member->type);
      if (member->function) {
        for (const Parameter& parameter : member->function.Parameters()) {
          if (!missing) missing = Missing(*parameter.type);
        }
      }
      if (missing) unusable.push_back(fmt::format("{}.{}: {}", type->Name(), member->name, missing->FullName()));
    }
  }
  return unusable;
}

Registry& Types() { return Global<Registry>(); }

}  // namespace quorvel::reflect
