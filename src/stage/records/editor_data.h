#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/base/optional_list.h"
#include "engine/reflect/forward.h"
#include "engine/reflect/value.h"

namespace quorvel {

/// A copy keeps the GUIDs; a clone draws new ones.
enum class Copying { Copy, Clone };

/// The facing (90 - yaw) in 256 steps. Stored files have the byte of -yaw for a negative yaw.
uint16_t DirectionByte(int yaw);

/// The identity of one record.
struct EditorDataBase {
  /// Not negative; nothing checks that it is unique.
  static int CreateGuid();

  int EditorDataGuid = CreateGuid();
  /// The GUID of the owning record; 0 for one that a sub-asset holds.
  int EditorDataParentID = 0;
  int EditorDataFromID = 0;
  /// The record's number within its kind.
  int EditorDataDataID = 0;
};

/// One piece of stage content: an identity, a placement, and the fields of its kind.
///
/// Read fields directly. Write those that have a key (`str_...`) through `SetData`, so that a host editor hears of it.
/// A kind derives from `StageRecord` and names its keys in its description.
class EditorData : public Object {
 public:
  using Key = std::string_view;
  using Value = reflect::Value;
  using OnDataCreate = Callback<void(EditorData&)>;
  using OnDataSerialize = OnDataCreate;
  using OnDataDestory = OnDataCreate;
  using OnDataCheck = Callback<void()>;
  using BeforeDataChange = Callback<void(Key, const Value&)>;
  using AfterDataChange = BeforeDataChange;

  static constexpr int INVALID_ID = -123456;
  static constexpr Key str_POS = "pos", str_SCALE = "scale", str_ROT = "rot", str_SIZE = "size", str_NODEID = "nodeID",
                       str_LOD = "lod";

  // The hooks of a host editor. The first to install one keeps its slot, until none is given.
  static void SetOnDataCreate(OnDataCreate hook);
  static void SetOnDataSerialize(OnDataSerialize hook);
  static void SetOnDataCheck(OnDataCheck hook);
  static void SetBeforeDataChange(BeforeDataChange hook);
  static void SetAfterDataChange(AfterDataChange hook);
  static void SetOnDataDestroy(OnDataDestory hook);

  int GUID() const { return baseData ? baseData->EditorDataGuid : INVALID_ID; }
  int ParentGUID() const { return baseData ? baseData->EditorDataParentID : INVALID_ID; }
  int DataID() const { return baseData ? baseData->EditorDataDataID : INVALID_ID; }

  Vec3 pos() const { return _pos; }
  Vec3 scale() const { return _scale; }
  /// Euler angles in degrees.
  Vec3 rot() const { return _rot; }
  float size() const { return _size; }
  uint16_t dir() const { return _dir; }
  /// The quadtree node that owns it; -1 for none.
  int nodeID() const { return _nodeID; }
  int lod() const { return _lod; }
  void SetPos(Vec3 value) { SetData(str_POS, value); }
  void SetScale(Vec3 value) { SetData(str_SCALE, value); }
  void SetRot(Vec3 value) { SetData(str_ROT, value); }
  void SetSize(float value) { SetData(str_SIZE, value); }
  void SetNodeID(int value) { SetData(str_NODEID, value); }
  void SetLod(int value) { SetData(str_LOD, value); }

  /// Stores `value` between the two change hooks. An unknown key changes nothing; a wrong type throws.
  void SetData(Key key, const Value& value);
  void AddToList(Key key, const Value& value) { ChangeList(key, value, ListChange::Add); }
  void RemoveFormList(Key key, const Value& value) { ChangeList(key, value, ListChange::Remove); }
  bool CheckUser() const { return true; }

  /// Both ignore none and a record of another kind.
  void CopyFrom(const Ref<EditorData>& source) { Take(source.Get(), Copying::Copy); }
  void CloneFrom(const Ref<EditorData>& source) { Take(source.Get(), Copying::Clone); }
  Ref<EditorData> CopyData() const { return Duplicate(Copying::Copy); }
  Ref<EditorData> CloneData() const { return Duplicate(Copying::Clone); }
  virtual Ref<EditorData> Duplicate(Copying how) const = 0;

  /// Ends its editing life and that of its children; the caller removes it from its owner.
  virtual void OnDestory();
  /// The serialisation callbacks: before a save, which needs nothing, and after a load.
  virtual void OnBeforeSerialize() {}
  void OnAfterDeserialize();

  std::optional<EditorDataBase> baseData;
  bool canEditor = true;

 protected:
  enum class ListChange { Add, Remove };

  virtual void SetDataReal(Key key, const Value& value);
  virtual void ChangeList(Key, const Value&, ListChange) {}
  virtual void Take(const EditorData* source, Copying how) = 0;

  void Identify(int parentID, int dataID);
  /// Puts the identity right after the fields of another record were assigned over those with the identity `own`.
  void SettleIdentity(std::optional<EditorDataBase> own, Copying how);
  /// Whether the user may change this record; the check hook hears of a refusal.
  bool MayChange() const;
  static void BeforeChange(Key key, const Value& value);
  static void AfterChange(Key key, const Value& value);

  /// The whole list change of a record with one list.
  template <class T>
  static void ChangeOnlyList(std::vector<T>& list, Key listKey, Key key, const Value& value, ListChange change) {
    BeforeChange(key, value);
    if (key == listKey) Apply(change, list, value);
    AfterChange(key, value);
  }

  template <class T>
  static void Apply(ListChange change, std::vector<T>& list, const Value& value) {
    const T item = value.As<T>();
    if (change == ListChange::Add) return list.push_back(item);
    if (const auto found = std::ranges::find(list, item); found != list.end()) list.erase(found);
  }

  template <class T>
  static void DestoryAll(std::vector<Ref<T>>& children) {
    for (const Ref<T>& child : std::exchange(children, {})) child->OnDestory();
  }

  /// Replaces `children` by duplicates; clones get this record as their parent.
  template <class T>
  void AdoptDuplicates(std::vector<Ref<T>>& children, Copying how) const {
    children = Duplicates(children, how);
    for (const Ref<T>& child : children) {
      if (how == Copying::Clone && child && child->baseData) child->baseData->EditorDataParentID = GUID();
    }
  }

 private:
  friend void DescribeEditorData(reflect::Registry& types);

  Vec3 _pos;
  Vec3 _scale = kOne;
  Vec3 _rot;
  float _size = 0;
  uint16_t _dir = 0;
  int _nodeID = -1;
  int _lodBias = 0;
  int _lod = 0;
};

/// None stays none, here and in lists.
template <class T>
Ref<T> Duplicates(const Ref<T>& record, Copying how) {
  return record ? record->Duplicate(how).template As<T>() : nullptr;
}

template <class T>
std::vector<Ref<T>> Duplicates(const std::vector<Ref<T>>& records, Copying how) {
  std::vector<Ref<T>> copies;
  copies.reserve(records.size());
  for (const Ref<T>& record : records) copies.push_back(Duplicates(record, how));
  return copies;
}

/// Gives the record kind `Self` its factory and its copies. `Self` may hide the three steps at the end.
template <class Self>
class StageRecord : public EditorData {
 public:
  /// A new record with an identity.
  static Ref<Self> CreateTarget(int parentID = INVALID_ID, int dataID = INVALID_ID) {
    Ref<Self> record = MakeRef<Self>();
    record->Identify(parentID, dataID);
    record->OnIdentified();
    return record;
  }

  Ref<EditorData> Duplicate(Copying how) const override {
    const Ref<Self> copy = MakeRef<Self>();
    copy->Take(this, how);
    return copy;
  }

  void OnIdentified() {}
  /// Takes the fields that a copy carries.
  void Assign(const Self& from) { AssignExcept(from); }
  /// Stops sharing children with the record that was assigned.
  void FinishCopy(Copying) {}

 protected:
  void Take(const EditorData* source, Copying how) override {
    const auto* from = dynamic_cast<const Self*>(source);
    if (!from) return;
    const std::optional<EditorDataBase> own = baseData;
    This().Assign(*from);
    SettleIdentity(own, how);
    This().FinishCopy(how);
  }

  template <class... Fields>
  void AssignExcept(const Self& from, Fields... kept) {
    auto own = std::make_tuple(This().*kept...);
    This() = from;
    std::tie(This().*kept...) = std::move(own);
  }

 private:
  Self& This() { return static_cast<Self&>(*this); }
};

/// A data asset that holds one kind of a stage's content.
class EditorAssetBase : public DataAsset {
 public:
  /// Both ignore none.
  void CopyFrom(const Ref<EditorAssetBase>& source) { TakeIfAny(source, Copying::Copy); }
  void CloneFrom(const Ref<EditorAssetBase>& source) { TakeIfAny(source, Copying::Clone); }
  /// Writes a working asset into this stored one.
  virtual void SaveData(const Ref<EditorAssetBase>& source) { CopyFrom(source); }
  /// Drops what the game does not need.
  virtual void ExportData() {}
  /// True asks the user before saving.
  virtual bool CheckData() { return false; }

 protected:
  virtual void Take(const EditorAssetBase& source, Copying how) = 0;

  /// Throws for an asset of another class.
  template <class T>
  static const T& Expect(const EditorAssetBase& source) {
    const auto* cast = dynamic_cast<const T*>(&source);
    if (!cast) FailCast(typeid(source), typeid(T));
    return *cast;
  }

 private:
  void TakeIfAny(const Ref<EditorAssetBase>& source, Copying how) {
    if (source) Take(*source, how);
  }
};

void DescribeEditorData(reflect::Registry& types);

}  // namespace quorvel
