/*
 * Lets callers reach described classes by name and copy values between objects whose types are
 * known only at run time. Both static setters go through SetStatic, which resolves module, class
 * and member in turn, converts the text to the member's type and writes it. The copy methods share
 * CopyMembers, which walks the target's members, pairs each with a source member and leaves the
 * decision to a predicate. No state is kept here between calls; the type information comes from
 * the reflection registry.
 */
#include "foundation/helpers/assembly_helper.h"

#include "engine/base/math/color.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

using reflect::Member;
using reflect::MemberKind;
using reflect::TypeInfo;
using reflect::TypeOf;
using reflect::Value;
using reflect::View;

// Needs exactly four numbers between commas: "1,0,0,1" gives Color(1, 0, 0, 1), while "1,0,0"
// gives none. One piece that does not parse rejects the whole text.
std::optional<Color> ParseColor(std::string_view written) {
  std::vector<float> channels;
  for (const std::string& piece : text::Split(written, ',')) {
    const std::optional<float> channel = text::TryParse<float>(piece);
    if (!channel) return std::nullopt;
    channels.push_back(*channel);
  }
  if (channels.size() != 4) return std::nullopt;
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

/// None when the text does not convert.
Value Converted(std::string_view written, const TypeInfo& type) {
  // Turns a failed parse into a none Value, which SetStatic takes as the sign to write nothing.
  const auto orNone = [](const auto& parsed) { return parsed ? Value(*parsed) : Value(); };
  // Text needs no parsing. An absent text never gets here, because SetStatic has already turned it
  // down.
  if (type == TypeOf<std::string>() || type == TypeOf<std::optional<std::string>>()) return written;
  if (type == TypeOf<int32_t>()) return orNone(text::TryParse<int32_t>(written));
  if (type == TypeOf<float>()) return orNone(text::TryParse<float>(written));
  if (type == TypeOf<bool>()) return orNone(text::TryParse<bool>(written));
  return type == TypeOf<Color>() ? orNone(ParseColor(written)) : Value();
}

// The kind is not compared: a static field that owns memory is described as a property.
bool SetStatic(std::string_view module, std::string_view className, std::string_view name,
               std::optional<std::string_view> written) {
  // Each lookup passes a null on to the next, so the one test of `member` below covers an unknown
  // module, class or member.
  const reflect::Registry* types = AssemblyHelper::GetAssembly(module);
  const TypeInfo* type = types ? types->Find(className) : nullptr;
  const Member* member = type && type->FullName() == className ? type->Find(name) : nullptr;
  if (!written || !member || !member->isStatic || member->IsMethod()) return false;
  if (!member->IsWritable() || member->Has(reflect::kReadOnly)) return false;
  const Value value = Converted(*written, *member->type);
  // A static member belongs to no object, hence the empty view. After a failed conversion the
  // member keeps its old value.
  if (!value.IsNone()) member->Write({}, value.Content());
  return !value.IsNone();
}

/// Fills each writable member of kind `toKind` from the source's member of that name and of kind `fromKind`, where
/// `accept(target, source)` agrees; `source` is null when there is none.
template <class Accept>
void CopyMembers(const View& from, MemberKind fromKind, const View& to, MemberKind toKind, Accept accept) {
  // The target's members lead the walk, so a source member without a counterpart is passed over
  // silently.
  for (const Member* target : to.ActualType().Members()) {
    if (target->kind != toKind || target->isStatic || !target->IsWritable()) continue;
    const Member* source = from.ActualType().Find(target->name);
    // A member of the wrong kind counts as missing, so `accept` has just one case of absence to
    // handle.
    if (source && source->kind != fromKind) source = nullptr;
    // `accept` must answer false for a null source, since the source is dereferenced as soon as it
    // agrees.
    if (accept(*target, source)) target->Write(to, source->Get(from).Content());
  }
}

// Compares the type descriptors by address. The null test keeps the promise that CopyMembers
// relies on.
bool HaveOneType(const Member& target, const Member* source) { return source && source->type == target.type; }

}  // namespace

const reflect::Registry* AssemblyHelper::GetAssembly(std::string_view name) {
  return name == kModuleName ? &reflect::Types() : nullptr;
}

bool AssemblyHelper::SetStaticProperty(std::string_view assName, std::string_view className, std::string_view propName,
                                       std::optional<std::string_view> propValue) {
  return SetStatic(assName, className, propName, propValue);
}

bool AssemblyHelper::SetStaticField(std::string_view assName, std::string_view className, std::string_view filedName,
                                    std::optional<std::string_view> fieldValue) {
  return SetStatic(assName, className, filedName, fieldValue);
}

std::vector<const TypeInfo*> AssemblyHelper::FindDeriveTypes(const TypeInfo& baseType) {
  std::vector<const TypeInfo*> derived;
  for (const TypeInfo* type : reflect::Types().All()) {
    // The base is left out by address, so the answer holds derived types alone.
    if (type != &baseType && type->IsA(baseType)) derived.push_back(type);
  }
  return derived;
}

void AssemblyHelper::CopyFieldAndProperty(const View& fromObj, const View& toObj) {
  CopyMembers(fromObj, MemberKind::Field, toObj, MemberKind::Field, [](const Member& target, const Member* source) {
    // Hiding the field on either side is enough to keep it from being copied; the pass over
    // properties has no such test.
    return HaveOneType(target, source) && !target.Has(reflect::kHidden) && !source->Has(reflect::kHidden);
  });
  CopyMembers(fromObj, MemberKind::Property, toObj, MemberKind::Property, HaveOneType);
}

bool AssemblyHelper::CopyPropertyToField(const View& propObj, const View& fieldObj) {
  bool isComplete = true;
  CopyMembers(propObj, MemberKind::Property, fieldObj, MemberKind::Field,
              [&](const Member& field, const Member* source) {
                // Tested before the types, so an ignored field is neither logged nor counted as a
                // failure.
                if (field.Attribute<CopyIgnore>()) return false;
                if (HaveOneType(field, source)) return true;
                Console::Error::WriteLine("CopyPropertyToField faild copy {0}.{1} to {2}", propObj.ActualType().Name(),
                                          field.name, fieldObj.ActualType().Name());
                // The walk goes on after a mismatch, so a false answer means that the other
                // matching fields were still copied.
                isComplete = false;
                return false;
              });
  return isComplete;
}

void AssemblyHelper::CopyFieldToProperty(const View& fieldObj, const View& propObj) {
  // Name and kind alone decide here; the types are not compared.
  CopyMembers(fieldObj, MemberKind::Field, propObj, MemberKind::Property,
              [](const Member&, const Member* source) { return source != nullptr; });
}

void DescribeAssemblyHelper(reflect::Registry& types) {
  types.Class<AssemblyHelper>("Framework.AssemblyHelper")
      .StaticMethod("SetStaticProperty", &AssemblyHelper::SetStaticProperty)
      .StaticMethod("SetStaticField", &AssemblyHelper::SetStaticField);
}

}  // namespace quorvel
