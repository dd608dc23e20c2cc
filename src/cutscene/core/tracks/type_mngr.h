#pragma once

#include <string>
#include <vector>

#include "engine/base/lifetime/global.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/member.h"

namespace quorvel::cinema {

/// One member that tracks can drive.
class MethodInfoBase : public Object {
 public:
  /// What a track stores; either of the two finds the member.
  virtual std::string_view name() const = 0;
  virtual std::string_view internalName() const { return name(); }
  virtual std::string_view displayName() const { return name(); }
  /// The id under which the maker makes its run-time track.
  virtual int paramType() const = 0;
  virtual reflect::Value GetValue(Object* /*component*/) { return {}; }
  /// Whether a seek applies its key again.
  virtual bool playback() const { return true; }
};

/// A described field or property.
class ReflectionInfo : public MethodInfoBase {
 public:
  /// By exact type; `DataType::NONE` for one that no track can drive.
  static int SysType2DataType(const reflect::TypeInfo& type);

  explicit ReflectionInfo(const reflect::Member& member) : mInfo(member) {}

  std::string_view name() const override { return mInfo.name; }
  int paramType() const override { return SysType2DataType(memberType()); }
  reflect::Value GetValue(Object* component) override { return mInfo.Get(Require(component)); }
  bool playback() const override { return !mInfo.Has(reflect::NoPlayback); }
  const reflect::TypeInfo& memberType() const { return *mInfo.type; }
  const reflect::Member& Described() const { return mInfo; }

 private:
  const reflect::Member& mInfo;
};

/// The members of one component class.
class ClassInfoBase : public Object {
 public:
  explicit ClassInfoBase(const reflect::TypeInfo& type, std::string_view displayName = {})
      : mType(type), mDisplayName(displayName) {}

  const reflect::TypeInfo& type() const { return mType; }
  virtual std::string_view name() const { return mDisplayName.empty() ? mType.Name() : std::string_view(mDisplayName); }
  virtual void AddMethod(Ref<MethodInfoBase> methodInfo) { mMethodList.push_back(std::move(methodInfo)); }
  const std::vector<Ref<MethodInfoBase>>& GetAllMethodInfo() const { return mMethodList; }
  /// By internal name, or else by name.
  Ref<MethodInfoBase> FindMethod(std::string_view methodName) const;

 protected:
  std::vector<Ref<MethodInfoBase>> mMethodList;

 private:
  const reflect::TypeInfo& mType;
  std::string mDisplayName;
};

/// The members that a plug-in offers.
class ClassInfoCustom : public ClassInfoBase {
 public:
  using ClassInfoBase::ClassInfoBase;
  /// The described members that a combined class info leaves out.
  virtual std::vector<std::string_view> funcMask() const { return {}; }
};

/// The members that the class's description offers: writable properties, then fields.
class ClassInfoRefection : public ClassInfoBase {
 public:
  explicit ClassInfoRefection(const reflect::TypeInfo& type);
  Ref<ReflectionInfo> GetReflectionInfo(std::string_view propName) const;
};

/// A plug-in's members, followed by the described ones that it neither shadows nor masks.
class ClassInfoComplex : public ClassInfoBase {
 public:
  explicit ClassInfoComplex(Ref<ClassInfoCustom> customClassInfo);

  std::string_view name() const override { return mCustomClassInfo->name(); }
  void AddMethod(Ref<MethodInfoBase> methodInfo) override;
  const Ref<ClassInfoCustom>& customClassInfo() const { return mCustomClassInfo; }
  const Ref<ClassInfoRefection>& reflectClassInfo() const { return mReflectClassInfo; }
  bool isValid() const { return mCustomClassInfo && mReflectClassInfo; }
  void SetReflectionClassInfo(Ref<ClassInfoRefection> classInfo);
  /// The plug-in's part when it has the member, else the described part, which may be none.
  Ref<ClassInfoBase> FindMethodInClass(std::string_view methodName) const;
  void AssembleMethod();

 private:
  Ref<ClassInfoCustom> mCustomClassInfo;
  Ref<ClassInfoRefection> mReflectClassInfo;
};

/// The registry of everything that tracks can drive. It only grows.
class TypeMngr {
 public:
  static TypeMngr& Instance() { return Global<TypeMngr>(); }

  /// The first class info of a type stays.
  void Register(const Ref<ClassInfoBase>& infoItem);
  /// Waits for the type's class info, if need be.
  void Register(const reflect::TypeInfo& type, Ref<MethodInfoBase> methodInfo);
  /// Adds the described members of a class that was met in a cutscene, once.
  void Discover(const reflect::TypeInfo& type);

  bool Exist(const reflect::TypeInfo& classType) const { return static_cast<bool>(FindClassInfo(classType)); }
  Ref<ClassInfoBase> FindClassInfo(const reflect::TypeInfo& classType) const;
  /// By the type's name without namespaces.
  Ref<ClassInfoBase> FindClassInfo(std::string_view classTypeName) const;
  /// By display name.
  Ref<ClassInfoBase> FindClassInfoByName(std::string_view className) const;

  void RegEnum(const reflect::TypeInfo& enumType);
  /// By full name.
  const reflect::TypeInfo* FindEnumType(std::string_view enumName) const;

 private:
  std::vector<Ref<ClassInfoBase>> mClasses;
  OrderedSet<const reflect::TypeInfo*> mEnums;
  OrderedMap<const reflect::TypeInfo*, std::vector<Ref<MethodInfoBase>>> mWaitRegisterMethodInfo;
};

}  // namespace quorvel::cinema
