/*
 * Builds and keeps the catalogue of component classes and the members that tracks can drive.
 * `Register` takes class infos and single members, which wait if their class is not there yet;
 * `Discover` adds what a class's own description offers. A `ClassInfoComplex` merges a plug-in's
 * members with the described ones and rebuilds its list when either part is changed through it.
 * Class lookups run in order of registration, so the earliest match wins, and a miss gives null.
 */
#include "cutscene/core/tracks/type_mngr.h"

#include "cutscene/core/records/data_type.h"
#include "engine/animation/motion_clip.h"
#include "engine/base/text/text.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/sound/sound_clip.h"

namespace quorvel::cinema {

namespace {

using reflect::Kind;
using reflect::TypeOf;

template <class T, class Test>
Ref<T> First(const std::vector<Ref<T>>& items, Test test) {
  const auto found = std::ranges::find_if(items, [&](const Ref<T>& item) { return test(*item); });
  return found == items.end() ? nullptr : *found;
}

// Looser than `SysType2DataType`: a struct outside that table is listed too, but its `paramType`
// is `NONE`.
bool IsSupportedParamType(const reflect::TypeInfo& type) {
  if (type.IsReference()) return type.element->IsA(TypeOf<EngineObject>());
  return type.kind == Kind::Bool || type.kind == Kind::Integer || type.kind == Kind::Float || type.kind == Kind::Enum ||
         type.kind == Kind::String || type.kind == Kind::Struct;
}

bool IsOffered(const reflect::Member& member) {
  return !member.isStatic && !member.Has(reflect::kHidden | reflect::Obsolete);
}

}  // namespace

int ReflectionInfo::SysType2DataType(const reflect::TypeInfo& type) {
  if (type.kind == Kind::Enum) return DataType::PROPERTY_REFLECT_ENUM;
  const std::pair<const reflect::TypeInfo*, int> kinds[] = {
      {&TypeOf<int>(), DataType::PROPERTY_REFLECT_INT},
      {&TypeOf<float>(), DataType::PROPERTY_REFLECT_FLOAT},
      {&TypeOf<bool>(), DataType::PROPERTY_REFLECT_BOOL},
      {&TypeOf<std::string>(), DataType::PROPERTY_REFLECT_STRING},
      {&TypeOf<Vec2>(), DataType::PROPERTY_REFLECT_VEC2},
      {&TypeOf<Vec3>(), DataType::PROPERTY_REFLECT_VEC3},
      {&TypeOf<Quat>(), DataType::PROPERTY_REFLECT_QUAT},
      {&TypeOf<Color>(), DataType::PROPERTY_REFLECT_COLOR},
      {&TypeOf<SceneObject>(), DataType::PROPERTY_REFLECT_OBJECT},
      {&TypeOf<Transform>(), DataType::PROPERTY_REFLECT_TRANSFORM},
      {&TypeOf<SoundClip>(), DataType::PROPERTY_REFLECT_AUDIOCLIP},
      {&TypeOf<MotionClip>(), DataType::PROPERTY_REFLECT_ANIMATIONCLIP},
      {&TypeOf<Texture>(), DataType::PROPERTY_REFLECT_TEXTURE},
  };
  for (const auto& [known, typeId] : kinds) {
    // Compares addresses, so a reference must name the very class: one to a subclass of `Texture`
    // gives `NONE`.
    if (known == (type.IsReference() ? type.element : &type)) return typeId;
  }
  return DataType::NONE;
}

Ref<MethodInfoBase> ClassInfoBase::FindMethod(std::string_view methodName) const {
  // Internal names are tried over the whole list first, so a later member whose internal name
  // matches beats an earlier one that matches by `name`.
  const auto found = First(mMethodList, [&](auto& method) { return method.internalName() == methodName; });
  return found ? found : First(mMethodList, [&](auto& method) { return method.name() == methodName; });
}

ClassInfoRefection::ClassInfoRefection(const reflect::TypeInfo& type) : ClassInfoBase(type) {
  for (const reflect::MemberKind kind : {reflect::MemberKind::Property, reflect::MemberKind::Field}) {
    for (const reflect::Member* member : type.Members()) {
      // Of several members with one name, only the one that `Find` yields is kept. The outer loop
      // puts properties ahead of fields in the list.
      if (member->kind != kind || !IsOffered(*member) || type.Find(member->name) != member) continue;
      if (!member->IsWritable() || member->Has(reflect::kReadOnly) || !IsSupportedParamType(*member->type)) continue;
      mMethodList.push_back(MakeRef<ReflectionInfo>(*member));
    }
  }
}

Ref<ReflectionInfo> ClassInfoRefection::GetReflectionInfo(std::string_view propName) const {
  return First(mMethodList, [&](auto& method) { return method.name() == propName; }).As<ReflectionInfo>();
}

// `customClassInfo` must not be null. The base is built before the members, so the type is read
// before the pointer is moved away.
ClassInfoComplex::ClassInfoComplex(Ref<ClassInfoCustom> customClassInfo)
    : ClassInfoBase(customClassInfo->type()), mCustomClassInfo(std::move(customClassInfo)) {
  AssembleMethod();
}

void ClassInfoComplex::AddMethod(Ref<MethodInfoBase> methodInfo) {
  // Goes to the plug-in's part, since `AssembleMethod` overwrites the merged list and a member
  // added only there would be lost.
  mCustomClassInfo->AddMethod(std::move(methodInfo));
  AssembleMethod();
}

void ClassInfoComplex::SetReflectionClassInfo(Ref<ClassInfoRefection> classInfo) {
  mReflectClassInfo = std::move(classInfo);
  AssembleMethod();
}

Ref<ClassInfoBase> ClassInfoComplex::FindMethodInClass(std::string_view methodName) const {
  if (mCustomClassInfo->FindMethod(methodName)) return mCustomClassInfo;
  // The described part comes back untested: it may lack the member too.
  return mReflectClassInfo;
}

void ClassInfoComplex::AssembleMethod() {
  mMethodList = mCustomClassInfo->GetAllMethodInfo();
  if (!mReflectClassInfo) return;
  // The mask and the plug-in's internal names hide described members alike. If the plug-in has
  // "localPosition" and the class describes "LocalPosition" and "LocalScale", the list becomes
  // "localPosition", "LocalScale".
  std::vector<std::string_view> hidden = mCustomClassInfo->funcMask();
  for (const Ref<MethodInfoBase>& method : mMethodList) hidden.push_back(method->internalName());
  for (const Ref<MethodInfoBase>& method : mReflectClassInfo->GetAllMethodInfo()) {
    // Cutscene files and plug-ins say "localPosition" where the engine says "LocalPosition", so names match whatever
    // their case; an exact match would list the member twice.
    const auto hides = [&](std::string_view name) { return text::EqualsIgnoreCase(name, method->internalName()); };
    if (std::ranges::none_of(hidden, hides)) mMethodList.push_back(method);
  }
}

void TypeMngr::Register(const Ref<ClassInfoBase>& infoItem) {
  if (Exist(infoItem->type())) return;
  mClasses.push_back(infoItem);
  // The waiting entry is not removed; the check above keeps its members from being handed out
  // twice.
  for (const auto& method : mWaitRegisterMethodInfo.GetOr(&infoItem->type())) infoItem->AddMethod(method);
}

void TypeMngr::Register(const reflect::TypeInfo& type, Ref<MethodInfoBase> methodInfo) {
  if (const Ref<ClassInfoBase> info = FindClassInfo(type)) {
    info->AddMethod(std::move(methodInfo));
  } else {
    mWaitRegisterMethodInfo[&type].push_back(std::move(methodInfo));
  }
}

void TypeMngr::Discover(const reflect::TypeInfo& type) {
  const Ref<ClassInfoBase> known = FindClassInfo(type);
  const Ref<ClassInfoComplex> combined = known.As<ClassInfoComplex>();
  // Goes on only for an unknown class, or for a combined one still without its described part. A
  // plug-in's class info that was registered on its own is not extended.
  if (known && (!combined || combined->isValid())) return;

  for (const reflect::Member* member : type.Members()) {
    if (member->kind == reflect::MemberKind::Property && IsOffered(*member)) RegEnum(*member->type);
  }
  const Ref<ClassInfoRefection> described = MakeRef<ClassInfoRefection>(type);
  if (combined) {
    combined->SetReflectionClassInfo(described);
  } else {
    // Done through `Register` so that members waiting for this class join it.
    Register(described);
  }
}

Ref<ClassInfoBase> TypeMngr::FindClassInfo(const reflect::TypeInfo& classType) const {
  return First(mClasses, [&](auto& info) { return info.type() == classType; });
}

Ref<ClassInfoBase> TypeMngr::FindClassInfo(std::string_view classTypeName) const {
  // Classes of the same short name in different namespaces both match; the first registered is
  // returned.
  return First(mClasses, [&](auto& info) { return info.type().Name() == classTypeName; });
}

Ref<ClassInfoBase> TypeMngr::FindClassInfoByName(std::string_view className) const {
  return First(mClasses, [&](auto& info) { return info.name() == className; });
}

void TypeMngr::RegEnum(const reflect::TypeInfo& enumType) {
  if (enumType.kind == Kind::Enum) mEnums.Add(&enumType);
}

const reflect::TypeInfo* TypeMngr::FindEnumType(std::string_view enumName) const {
  // `ReflectNodeEnum` stores the same full name in its record, so the two must stay alike. The
  // result is null until `RegEnum` has seen the type.
  const auto found = std::ranges::find(mEnums, enumName, &reflect::TypeInfo::FullName);
  return found == mEnums.end() ? nullptr : *found;
}

}  // namespace quorvel::cinema
