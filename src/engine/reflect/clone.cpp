/*
 * Copies an object graph through its reflected description. `CloneObject` pairs the root with a
 * fresh object and hands both to `Copy`, which moves plain data whole and takes the rest apart by
 * kind. References end in `Counterpart`, which consults the shared table of pairs and calls back
 * into `Copy` for an owned object met for the first time. A pair is entered before its contents
 * are copied, or a cycle would run into the depth limit.
 */
#include "engine/reflect/clone.h"

#include <cstring>

#include "engine/reflect/stored_member.h"
#include "engine/scene/engine_object.h"

namespace quorvel::reflect {
namespace {

constexpr int kMaxDepth = 512;

/// Whether a value refers to nothing and has no member that is left out.
bool IsPlainData(const TypeInfo& type) {
  switch (type.kind) {
    case Kind::Bool:
    case Kind::Integer:
    case Kind::Float:
    case Kind::Enum:
    case Kind::String:
      return true;
    case Kind::Struct:
      // An undescribed struct has no members to walk, so it counts as plain and is assigned whole.
      return !type.IsDescribed() || (type.isCopied && type.lifecycle->trivial);
    case Kind::Optional:
    case Kind::List:
      return type.IsCopyable() && IsPlainData(*type.element);
    default:
      return false;
  }
}

}  // namespace

Ref<Object> Cloner::CreatePaired(const Object& original) {
  const TypeInfo& type = ClassOf(original);
  Ref<Object> copy = type.CanCreate() ? type.Create() : nullptr;
  // The new object must be of exactly the original's class, or members of a derived class would be
  // lost.
  if (!copy || typeid(*copy.Get()) != typeid(original)) return nullptr;
  Pair(original, copy);
  return copy;
}

void Cloner::Copy(const View& from, const View& to) {
  const TypeInfo& type = from.Type();
  if (IsPlainData(type)) {
    if (!type.lifecycle->trivial) return to.Assign(from);
    std::memcpy(to.Address(), from.Address(), type.lifecycle->size);
    return;
  }
  switch (type.kind) {
    case Kind::Struct:
    case Kind::Class:
      CopyMembers(from, to);
      return to.ActualType().RunAfterLoad(to);
    case Kind::Ref:
    case Kind::Handle:
      // A `Ref` may bring about a new copy; a `Handle` only follows a pair that exists.
      return to.SetObject(Counterpart(from.GetObject(), type.kind == Kind::Ref).Get());
    case Kind::Optional:
      return from.Count() ? Copy(from.Inner(), to.Emplace()) : to.Reset();
    case Kind::List:
      return CopyList(from, to);
    case Kind::Map:
      return CopyMap(from, to);
    case Kind::Any:
      if (Object* object = from.TryGet<Value>()->Content().GetObject()) {
        *to.TryGet<Value>() = Counterpart(object, true);
        return;
      }
      return to.Assign(from);
    default:
      return to.Assign(from);
  }
}

void Cloner::CopyMembers(const View& from, const View& to) {
  const TypeInfo& type = from.ActualType();
  if (!type.IsDescribed()) Fail("{} is not described, so it cannot be cloned", type.Name());
  // The original's own hook runs first, so that its stored members are up to date when they are
  // read.
  type.RunBeforeSave(from);
  for (const Member* member : type.StoredMembers()) {
    WithValue(*member, from,
              [&](const View& original) { ChangeValue(*member, to, [&](const View& copy) { Copy(original, copy); }); });
  }
}

void Cloner::CopyList(const View& from, const View& to) {
  const size_t count = from.Count();
  to.Resize(count);
  for (size_t i = 0; i < count; ++i) Copy(from.At(i), to.At(i));
}

void Cloner::CopyMap(const View& from, const View& to) {
  to.Reset();
  from.ForEach([&](View key, View value) {
    // The key is finished before it is inserted, because its place in the map depends on its
    // value.
    const Value copiedKey = Value::Default(key.Type());
    Copy(key, copiedKey.Content());
    Copy(value, to.Insert(copiedKey.Content()));
  });
}

Ref<Object> Cloner::Counterpart(Object* original, bool isOwned) {
  if (!original) return nullptr;
  // Comes before the test for shared objects, so that a scene object paired by the caller is still
  // redirected.
  if (const auto paired = _copies.find(original); paired != _copies.end()) return paired->second;
  if (!isOwned || dynamic_cast<const EngineObject*>(original)) return original;

  const Ref<Object> copy = CreatePaired(*original);
  // An object that cannot be created is shared, while `CloneObject` throws for such a root.
  if (!copy) return original;
  // Each nested object adds a round of recursion: 512 may be open at once, and the next one
  // throws.
  if (++_depth > kMaxDepth) Fail("objects are nested too deeply to be cloned");
  Copy(*original, *copy);
  --_depth;
  return copy;
}

Ref<Object> CloneObject(const Object& original) {
  Cloner cloner;
  Ref<Object> copy = cloner.CreatePaired(original);
  if (!copy)
    Fail("{} cannot be cloned: it needs a description and a plain constructor", DemangledName(typeid(original)));
  cloner.Copy(original, *copy);
  return copy;
}

}  // namespace quorvel::reflect
