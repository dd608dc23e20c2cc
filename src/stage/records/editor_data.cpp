/*
 * Carries a record through creation, keyed writes, copying, loading and destruction, and tells a
 * host editor through one global set of hooks. A write goes from `SetData` through the before hook
 * to `SetDataReal`, which looks the key up among the reflected members, and then to the after
 * hook. The description at the end is therefore part of the write path: the base cannot write a
 * field registered without a key.
 */
#include "stage/records/editor_data.h"

#include "engine/base/bytes.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/math/random.h"
#include "stage/records/describe_records.h"

namespace quorvel {
namespace {

struct EditorHooks {
  EditorData::OnDataCreate onDataCreate;
  EditorData::OnDataSerialize onDataSerialize;
  EditorData::OnDataCheck onDataCheck;
  EditorData::BeforeDataChange beforeDataChange;
  EditorData::AfterDataChange afterDataChange;
  EditorData::OnDataDestory onDataDestroy;
};

// An empty hook clears the slot, whoever filled it. Replacing an installed hook thus takes two
// calls, one with an empty hook and one with the new one; a direct second install is ignored.
template <class Hook>
void Install(Hook EditorHooks::*slot, Hook hook) {
  Hook& installed = Global<EditorHooks>().*slot;
  if (!hook || !installed) installed = std::move(hook);
}

template <class Hook, class... Args>
void Run(Hook EditorHooks::*slot, Args&&... args) {
  // Runs a copy, so a hook may clear or replace its own slot while it is running.
  if (const Hook hook = Global<EditorHooks>().*slot) hook(args...);
}

}  // namespace

// Works in whole degrees until the last line. Yaw 0 gives `turned` 90, `facing` 90 and byte 64;
// yaw 90 gives 180, 0 and 0; yaw 180 gives 270, 270 and 192.
uint16_t DirectionByte(int yaw) {
  int angle = yaw > 360 ? yaw % 360 : yaw < -360 ? -(yaw % 360) : yaw;
  // Yaw -90 becomes 450, which the next line turns into 180, just as for yaw 90. Stored files rely
  // on this mirrored result.
  if (angle < 0 && angle > -360) angle = 360 - angle;
  const int turned = angle + 90 <= 360 ? angle + 90 : angle - 270;
  const int facing = turned <= 180 ? 180 - turned : 540 - turned;
  // The divisor is a double because integer division would give 0 for any facing below 360.
  return static_cast<uint16_t>(Clamp(ToInt(facing / 360.0 * 256), 0, 255));
}

int EditorDataBase::CreateGuid() {
  std::array<uint8_t, 4> bytes;
  FillStrongRandom(bytes);
  const int32_t drawn = ByteReader(bytes).Read<int32_t>();
  // Negation in two's complement keeps the lowest number as it is; 0 would read as "no owner".
  return drawn == INT32_MIN ? drawn : std::abs(drawn);
}

void EditorData::SetOnDataCreate(OnDataCreate hook) { Install(&EditorHooks::onDataCreate, hook); }
void EditorData::SetOnDataSerialize(OnDataSerialize hook) { Install(&EditorHooks::onDataSerialize, hook); }
void EditorData::SetOnDataCheck(OnDataCheck hook) { Install(&EditorHooks::onDataCheck, hook); }
void EditorData::SetBeforeDataChange(BeforeDataChange hook) { Install(&EditorHooks::beforeDataChange, hook); }
void EditorData::SetAfterDataChange(AfterDataChange hook) { Install(&EditorHooks::afterDataChange, hook); }
void EditorData::SetOnDataDestroy(OnDataDestory hook) { Install(&EditorHooks::onDataDestroy, hook); }

void EditorData::BeforeChange(Key key, const Value& value) { Run(&EditorHooks::beforeDataChange, key, value); }
void EditorData::AfterChange(Key key, const Value& value) { Run(&EditorHooks::afterDataChange, key, value); }

void EditorData::SetData(Key key, const Value& value) {
  // A value has no identity to compare with the one held, so every set, an unchanged one too, runs both hooks.
  BeforeChange(key, value);
  // Virtual, so a kind can adjust the stored value before the after hook runs. If it throws, the
  // after hook is not run, although the before hook was.
  SetDataReal(key, value);
  AfterChange(key, value);
}

void EditorData::SetDataReal(Key key, const Value& value) {
  for (const reflect::Member* member : reflect::ClassOf(*this).StoredMembers()) {
    const DataKey* own = member->Attribute<DataKey>();
    if (!own || own->key != key) continue;
    // Only strings and references can be emptied. For a number or a vector, none fails here,
    // before the field is touched.
    const bool takesNone = member->type->kind == reflect::Kind::String || member->type->IsReference();
    if (value.IsNone() && !takesNone) Fail<CastFailure>("'{}' needs a value", key);
    member->Write(*this, value.Content());
    break;
  }
  // `_dir` follows the yaw alone and is derived here, after the write; storing `_rot` by another
  // route would leave it stale.
  if (key == str_ROT) _dir = DirectionByte(ToInt(_rot.y));
  if (key == str_LOD) _lod = _lodBias;
}

void EditorData::OnDestory() { Run(&EditorHooks::onDataDestroy, *this); }

void EditorData::OnAfterDeserialize() {
  Run(&EditorHooks::onDataSerialize, *this);
  // `_lod` is not among the described fields, so a load does not restore it. Refreshing it after
  // the hook also picks up a bias that the hook changed.
  _lod = _lodBias;
}

// Replaces the whole identity, drawing a new GUID through the member's default. The create hook
// runs before `CreateTarget` calls `OnIdentified`, so a brush's `brush_id` is still 0 in it.
void EditorData::Identify(int parentID, int dataID) {
  baseData = EditorDataBase{.EditorDataParentID = parentID, .EditorDataDataID = dataID};
  Run(&EditorHooks::onDataCreate, *this);
}

// By now `baseData` is the source's. If the source had none, the record gets its own back, or a
// new one. Otherwise, with GUID 7 in the source, a copy has 7 too and a clone draws another;
// parent and data number stay the source's until an owner such as `AdoptDuplicates` changes the
// parent.
void EditorData::SettleIdentity(std::optional<EditorDataBase> own, Copying how) {
  if (!baseData) {
    baseData = own ? *own : EditorDataBase{};
  } else if (how == Copying::Clone) {
    baseData->EditorDataGuid = EditorDataBase::CreateGuid();
  }
}

bool EditorData::MayChange() const {
  if (CheckUser()) return true;
  Run(&EditorHooks::onDataCheck);
  return false;
}

void DescribeEditorData(reflect::Registry& types) {
  using Identity = EditorDataBase;
  AddFields(types.Struct<Identity>("EditorDataBase"), {{"guid", &Identity::EditorDataGuid},
                                                       {"parentID", &Identity::EditorDataParentID},
                                                       {"fromID", &Identity::EditorDataFromID},
                                                       {"dataID", &Identity::EditorDataDataID}});
  using T = EditorData;
  // Scripts only read identity and placement: C++ changes them through `SetData`, which runs the hooks and sets `dir`.
  constexpr auto kRead = reflect::kReadOnly;
  // `baseData`, `dir` and `canEditor` have no key, so `SetData` ignores them; `dir` changes by
  // setting "rot".
  AddFields(types.Class<T>("EditorData"), {{"baseData", &T::baseData, {}, {}, kRead},
                                           {"pos", &T::_pos, T::str_POS, {}, kRead},
                                           {"scale", &T::_scale, T::str_SCALE, {}, kRead},
                                           {"rot", &T::_rot, T::str_ROT, {}, kRead},
                                           {"size", &T::_size, T::str_SIZE, {}, kRead},
                                           {"dir", &T::_dir, {}, {}, kRead},
                                           {"nodeID", &T::_nodeID, T::str_NODEID, {}, kRead},
                                           {"lodBias", &T::_lodBias, T::str_LOD, {}, kRead},
                                           {"canEditor", &T::canEditor}})
      .BeforeSave(&T::OnBeforeSerialize)
      .AfterLoad(&T::OnAfterDeserialize);
  types.Class<EditorAssetBase, DataAsset>("EditorAssetBase");
}

}  // namespace quorvel
