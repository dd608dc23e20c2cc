#pragma once

#include "cutscene/core/records/track_data.h"
#include "cutscene/core/tracks/object_maker.h"
#include "cutscene/core/tracks/plugin_table.h"
#include "cutscene/core/tracks/track_node.h"
#include "cutscene/core/tracks/type_mngr.h"

namespace quorvel::cinema::plugins {

/// The installed maker, which plug-ins fill.
ClientObjectMaker& PluginMaker();

/// The top-level plug-in of a family: registers its class info, then installs what is listed under `TProperty`. The
/// class info is made with no arguments, as every family's is.
template <class TClass, class TProperty>
class PluginBase : public ICinemaPlugin {
 public:
  void Install() override {
    TypeMngr::Instance().Register(MakeRef<ClassInfoComplex>(MakeRef<TClass>()));
    AssemblyUtility::InstallAll(typeid(TProperty));
  }
};

/// Lists sub-plug-ins that belong to no controller; the game has none.
struct CommonQuorvelPluginAttribute : CustomCinemaPluginAttribute {};

struct CommonQuorvelPlugin : ICinemaPlugin {
  void Install() override { AssemblyUtility::InstallAll(typeid(CommonQuorvelPluginAttribute)); }
};

/// The class info of a controller; it masks the members that every component has.
template <class TBase>
class ClassInfoT : public ClassInfoCustom {
 public:
  explicit ClassInfoT(std::string_view displayName = {}) : ClassInfoCustom(reflect::TypeOf<TBase>(), displayName) {}

  std::vector<std::string_view> funcMask() const override {
    std::vector<std::string_view> mask{"useGUILayout", "runInEditMode", "tag", "name", "hideFlags"};
    for (const std::string_view name : _funcMask()) mask.push_back(name);
    return mask;
  }

 protected:
  virtual std::vector<std::string_view> _funcMask() const { return {}; }
};

/// The info of a described member whose value is a `T`, offered under a display name of its own. Its tracks are the
/// core's reflected tracks of that type.
template <class T>
class ReflectionInfoT final : public ReflectionInfo {
 public:
  ReflectionInfoT(const reflect::Member& member, std::string displayName)
      : ReflectionInfo(member), _displayName(std::move(displayName)) {
    if (&memberType() != &reflect::TypeOf<T>())
      Fail<CastFailure>("the member {} is not a {}", member.name, reflect::TypeOf<T>().FullName());
  }

  std::string_view displayName() const override { return _displayName; }

  /// Registers the info of `component`'s member `name`; nothing when the component describes no such member.
  static void Register(const reflect::TypeInfo& component, std::string_view name, std::string displayName) {
    if (const reflect::Member* member = component.Find(name))
      TypeMngr::Instance().Register(component, MakeRef<ReflectionInfoT>(*member, std::move(displayName)));
  }

 private:
  std::string _displayName;
};

/// The ids and names of one keyed member. All but the label are stored in cutscene files.
struct MemberSpec {
  int ParamID = 0;
  int PropertyID = 0;
  std::string PropName;
  std::string DisplayName;
  /// A second name that finds the member; empty means `PropName`.
  std::string internalName;
};

/// Reads a member for inspection; the component may be null.
using MemberReader = std::function<reflect::Value(Object*)>;

/// Registers a member's descriptor alone.
void RegisterMemberInfo(const reflect::TypeInfo& component, const MemberSpec& spec, MemberReader read);

/// Registers a plain track record and its run-time track under `propertyId`, for a member whose info is another's.
void RegisterTrack(int propertyId, int paramId, TypeObjectMaker<TrackNode>::Creator makeNode);

/// The track record of a member whose records are types of their own; it carries the member's two ids.
template <int kPropertyId, int kParamId>
using MemberTrackKind = TrackKind<TrackDataCustom, kPropertyId, kParamId>;

/// Registers the track record `TTrackData`, a `MemberTrackKind`, and its run-time track under the record's id.
template <class TTrackData>
void RegisterTrack(TypeObjectMaker<TrackNode>::Creator makeNode) {
  PluginMaker().RegTrackData(TTrackData::kTypeId, [] { return MakeRef<TTrackData>(); });
  PluginMaker().RegTrackNode(TTrackData::kTypeId, std::move(makeNode));
}

/// Registers a member's descriptor, its track record and its run-time track. The track record is `TTrackData`, a
/// `MemberTrackKind`, or a plain one with the ids of `spec` when that is void.
template <class TTrackData = void>
void RegisterMember(const reflect::TypeInfo& component, const MemberSpec& spec, MemberReader read,
                    TypeObjectMaker<TrackNode>::Creator makeNode) {
  RegisterMemberInfo(component, spec, std::move(read));
  if constexpr (std::is_void_v<TTrackData>) {
    RegisterTrack(spec.PropertyID, spec.ParamID, std::move(makeNode));
  } else {
    if (TTrackData::kTypeId != spec.PropertyID || TTrackData::kParamTypeId != spec.ParamID)
      Fail("the track record of {} has other ids", spec.PropName);
    RegisterTrack<TTrackData>(std::move(makeNode));
  }
}

/// The ids of a member whose records are types of their own, `TParamData` a fixed-id `KeyRecord` and `TTrackData` a
/// `MemberTrackKind`.
template <class TParamData, class TTrackData>
MemberSpec MemberSpecOf(std::string propName, std::string displayName) {
  static_assert(TParamData::kTypeId != 0 && TParamData::kTypeId == TTrackData::kParamTypeId,
                "the track record must make the member's key record");
  return {TParamData::kTypeId, TTrackData::kTypeId, std::move(propName), std::move(displayName)};
}

/// `component` as a `T`. Null stays null, and another class throws.
template <class T>
T* ComponentAs(Object* component) {
  return Ref<Object>(component).Cast<T>().Get();
}

/// A key record with the fields of `Record` and a member's own id: `kId`, or the one given at construction when that
/// is 0.
template <class Record, int kId = 0>
class KeyRecord final : public Record {
 public:
  static constexpr int kTypeId = kId;

  explicit KeyRecord(int paramId = kId) : _paramId(paramId) {}
  int TypeId() const override { return _paramId; }

  Ref<ParamData> DeepCopy() const override {
    const Ref<KeyRecord> copy = MakeRef<KeyRecord>(*this);
    if constexpr (requires { copy->CopyValueFrom(*this); }) {
      if (!copy->CopyValueFrom(*this)) return nullptr;
    }
    return copy;
  }

  static void Register(int paramId) {
    if (kId != 0 && kId != paramId) Fail("key record {} registered under {}", kId, paramId);
    PluginMaker().RegParamData(paramId, [paramId] { return MakeRef<KeyRecord>(paramId); });
  }

 private:
  int _paramId;
};

}  // namespace quorvel::cinema::plugins
