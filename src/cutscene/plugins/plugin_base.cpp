/*
 * Registers keyed members in two places: the descriptor goes to the type manager under the
 * component's class, while the track record and track node go to the installed maker under the
 * property id. The two are filled separately, so a member can have a track without a descriptor of
 * its own.
 */
#include "cutscene/plugins/plugin_base.h"

namespace quorvel::cinema::plugins {

namespace {

/// The descriptor of one keyed member: the texts that its tracks store, and the id of its track node.
class MethodInfo final : public MethodInfoBase {
 public:
  MethodInfo(MemberSpec spec, MemberReader read) : _spec(std::move(spec)), _read(std::move(read)) {}

  std::string_view name() const override { return _spec.PropName; }
  std::string_view internalName() const override {
    return _spec.internalName.empty() ? _spec.PropName : _spec.internalName;
  }
  std::string_view displayName() const override { return _spec.DisplayName; }
  // Answers the property id, the key of the track record and node, and not the key record's id.
  int paramType() const override { return _spec.PropertyID; }
  // A member registered without a reader answers an empty value.
  reflect::Value GetValue(Object* component) override { return _read ? _read(component) : reflect::Value(); }

 private:
  MemberSpec _spec;
  MemberReader _read;
};

class PluginTrackData final : public TrackDataCustom {
 public:
  PluginTrackData(int propertyId, int paramId) : _propertyId(propertyId), _paramId(paramId) {}

  int TypeId() const override { return _propertyId; }
  int ParamTypeId() const override { return _paramId; }

 private:
  int _propertyId;
  int _paramId;
};

}  // namespace

ClientObjectMaker& PluginMaker() { return *GlobalObject::Instance().objectMaker.Cast<ClientObjectMaker>(); }

void RegisterMemberInfo(const reflect::TypeInfo& component, const MemberSpec& spec, MemberReader read) {
  TypeMngr::Instance().Register(component, MakeRef<MethodInfo>(spec, std::move(read)));
}

void RegisterTrack(int propertyId, int paramId, TypeObjectMaker<TrackNode>::Creator makeNode) {
  // The creator holds copies of both ids, so it outlives this call and makes a new record each
  // time.
  PluginMaker().RegTrackData(propertyId, [=] { return MakeRef<PluginTrackData>(propertyId, paramId); });
  PluginMaker().RegTrackNode(propertyId, std::move(makeNode));
}

}  // namespace quorvel::cinema::plugins
