/*
 * Turns the action database and single actions into bytes or JSON and back. A record's `Fields`
 * passes names and fields to a visitor, and the four visitors here decide what becomes of them.
 * The binary pair ignores the names and relies on the order, so after a field is added, removed or
 * moved, older binary files no longer match; the JSON pair goes by name and copes with absent
 * members. The binary file can carry the records themselves, while the JSON list holds paths alone
 * and leaves each record to `ReadAction`.
 */
#include "actions/action_files.h"

#include "engine/base/text/json.h"
#include "foundation/console.h"

namespace quorvel::action_files {
namespace {

// Binary files store such a value at its own size, so changing an enum's underlying type changes
// the format.
template <class T>
concept Scalar = std::is_arithmetic_v<T> || std::is_enum_v<T>;

/// What reading and writing share: the order of the parts of a vector, a table and a record.
template <class Self>
struct BinaryVisitor {
  template <class T>
  void operator()(const char*, T& field) {
    static_cast<Self*>(this)->Visit(field);
  }

  // The fold runs left to right, so the argument order is the order in the file.
  void Each(auto&... fields) { (static_cast<Self*>(this)->Visit(fields), ...); }
  void Visit(Vec3& v) { Each(v.x, v.y, v.z); }
  void Visit(Quat& q) { Each(q.x, q.y, q.z, q.w); }
  void Visit(GFXActionDataMap& table) {
    Each(table.RedirectModelName, table.AnimationModelPath, table.ActionMap, table.DataMap);
  }
  // Records are read and written field by field; the rest goes to the reader's or writer's `Leaf`. One overload of
  // this form serves both, since a second one in a reader or writer would hide it from compilers that do not tell
  // templates apart by their constraints.
  template <class T>
  void Visit(T& item) {
    if constexpr (requires(BinaryVisitor & visitor) { item.Fields(visitor); })
      item.Fields(*this);
    else
      static_cast<Self*>(this)->Leaf(item);
  }
};

/// Reads the binary file in one pass; a count is held against the bytes left before anything is made for it.
struct GFXActionDataReader : BinaryVisitor<GFXActionDataReader> {
  using BinaryVisitor::Visit;
  explicit GFXActionDataReader(ByteView bytes) : in(bytes) {}

  int Count() { return in.CheckCount(in.Read<uint16_t>()); }
  template <Scalar T>
  void Leaf(T& value) {
    value = in.Read<T>();
  }
  void Visit(std::string& text) {
    text = in.ReadString();
    std::ranges::replace_if(
        text, [](unsigned char letter) { return letter > 0x7F; }, '?');
  }
  template <class T>
  void Visit(std::shared_ptr<T>& slot) {
    slot = in.Read<bool>() ? std::make_shared<T>() : nullptr;
    if (slot) Visit(*slot);
  }
  // For false the slot is left alone; the map reader below hands over a fresh one, which is empty.
  void Visit(Ref<GFXActionData>& slot) {
    if (in.Read<bool>()) Visit(*(slot = MakeRef<GFXActionData>()));
  }
  void Visit(std::optional<GFXActionDataMap>& slot) {
    if (in.Read<bool>()) Visit(slot.emplace());
  }
  template <class T>
  void Visit(std::vector<T>& list) {
    list.resize(Count());
    for (T& item : list) Visit(item);
  }
  template <class T>
  void Visit(StringMap<T>& map) {
    for (int left = Count(); left > 0; --left) {
      std::string key;
      T value{};
      Each(key, value);
      map.Set(key, std::move(value));
    }
  }

  ByteReader in;
};

struct BinaryOut : BinaryVisitor<BinaryOut> {
  using BinaryVisitor::Visit;

  // Without the check the cast would wrap: 65536 entries would be counted as 0, and the reader
  // would take them for whatever comes next.
  void Count(size_t count) {
    if (count > UINT16_MAX) Fail<RangeFailure>("an action file cannot hold a list of {}", count);
    out.Write<uint16_t>(static_cast<uint16_t>(count));
  }
  template <Scalar T>
  void Leaf(T& value) {
    out.Write<T>(value);
  }
  void Visit(std::string& text) { out.WriteString(text); }
  template <class Slot>
  requires requires(Slot& slot) { slot.operator->(); }
  // Takes optionals, shared pointers and `Ref`s alike. The one-byte flag is what the reader takes
  // back as a bool.
  void Leaf(Slot& slot) {
    out.Write<uint8_t>(slot ? 1 : 0);
    if (slot) Visit(*slot);
  }
  template <class T>
  void Visit(std::vector<T>& list) {
    Count(list.size());
    for (T& item : list) Visit(item);
  }
  template <class T>
  void Visit(StringMap<T>& map) {
    Count(map.size());
    for (auto& [key, value] : map) {
      out.WriteString(key);
      Visit(value);
    }
  }

  ByteWriter out;
};

/// Fills fields from the members of the same name; the others keep their defaults.
struct JsonIn {
  template <class T>
  void operator()(std::string_view name, T& field) {
    if (const Json& member = object[name]; !member.IsNull()) Read(member, field);
  }

  static void Read(const Json& json, bool& value) { value = json.AsBool(); }
  // Must stay its own overload: `Scalar` includes float, and the template below would send it
  // through `AsInt`.
  static void Read(const Json& json, float& value) { value = json.AsFloat(); }
  static void Read(const Json& json, std::string& value) { value = json.TextOr(""); }
  // A missing part becomes 0 and does not keep the field's default: {"y": 2} gives (0, 2, 0).
  static void Read(const Json& json, Vec3& v) {
    v = {json["x"].FloatOr(0), json["y"].FloatOr(0), json["z"].FloatOr(0)};
  }
  static void Read(const Json& json, Quat& q) {
    q = MakeQuat(json["x"].FloatOr(0), json["y"].FloatOr(0), json["z"].FloatOr(0), json["w"].FloatOr(0));
  }
  template <class T>
  static void Read(const Json& json, std::shared_ptr<T>& slot) {
    // Matters for list items, since null members are already passed over; a null item keeps its
    // place as an empty slot.
    if (!json.IsNull()) Read(json, *(slot = std::make_shared<T>()));
  }
  template <class T>
  static void Read(const Json& json, std::vector<T>& list) {
    for (const Json& item : json.AsItems()) Read(item, list.emplace_back());
  }
  template <class T>
  static void Read(const Json& json, T& value) {
    if constexpr (Scalar<T>) {
      value = static_cast<T>(json.AsInt());
    } else {
      if (!json.IsObject()) Fail<FormatFailure>("an action record must be an object");
      JsonIn fields{json};
      value.Fields(fields);
    }
  }

  const Json& object;
};

/// Every field under its own name; an effect key frame's placement goes in its serialised form alone.
struct JsonOut {
  template <class T>
  void operator()(std::string_view name, T& field) {
    if (skipPlacement && (name == "Position" || name == "Rotation")) return;
    object.Set(name, Write(field));
  }

  static Json Write(bool& value) { return value; }
  static Json Write(float& value) { return value; }
  static Json Write(std::string& value) { return value; }
  static Json Write(Vec3& v) { return Json::Members{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
  static Json Write(Quat& q) { return Json::Members{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }
  template <class T>
  static Json Write(std::shared_ptr<T>& slot) {
    return slot ? Write(*slot) : Json(nullptr);
  }
  template <class T>
  static Json Write(std::vector<T>& list) {
    Json::Items items;
    for (T& item : list) items.push_back(Write(item));
    return items;
  }
  template <class T>
  static Json Write(T& value) {
    if constexpr (Scalar<T>) {
      return static_cast<int64_t>(value);
    } else {
      // Each record gets its own visitor, so the flag holds for the key frame's own fields and not
      // for records inside it.
      JsonOut fields{Json::Members{}, std::is_same_v<T, GFXKeyFrame>};
      value.Fields(fields);
      // A member is not moved out implicitly on return, so without `std::move` it would be copied.
      return std::move(fields.object);
    }
  }

  Json object;
  bool skipPlacement = false;
};

}  // namespace

Ref<GFXActionDatabase> ReadBinary(ByteView bytes) {
  GFXActionDataReader reader(bytes);
  if (!reader.in.Read<bool>()) {
    Console::Error::WriteLine("load binary GFXActionData failed, please re export binary GFXActionData!!!");
    return nullptr;
  }
  const auto database = MakeRef<GFXActionDatabase>();
  reader.Visit(database->GFXActionPathMap);
  return database;
}

// Writes `DataMap` as it stands, so `LoadAllData` has to run first if the file is to carry the
// records. An empty database comes to three bytes: the flag and a 16-bit count of 0.
Bytes WriteBinary(GFXActionDatabase& database) {
  BinaryOut writer;
  writer.out.Write<uint8_t>(1);
  writer.Visit(database.GFXActionPathMap);
  return writer.out.Take();
}

Ref<GFXActionDatabase> ReadList(std::string_view json) {
  const Json list = Json::Parse(json);
  const auto database = MakeRef<GFXActionDatabase>();
  for (const Json& model : list["GFXActionPathList"].ItemsOrNone()) {
    const std::string key = model["ModelName"].TextOr("");
    // Comes before `[key]`, since the `emplace` there would replace the first model's table.
    if (database->GFXActionPathMap.Contains(key)) continue;
    GFXActionDataMap& table = database->GFXActionPathMap[key].emplace();
    table.RedirectModelName = model["RedirectModelName"].TextOr("");
    table.AnimationModelPath = model["AnimationModelPath"].TextOr("");
    std::vector<GFXActionDataMap::Pair> actions;
    for (const Json& action : model["Actions"].ItemsOrNone()) {
      actions.push_back({action["Name"].TextOr(""), action["Path"].TextOr("")});
    }
    table.SetActionMap(actions);
  }
  return database;
}

std::string WriteList(const GFXActionDatabase& database) {
  Json::Items models;
  for (const GFXActionDatabase::ModelData& model : database.GFXActionPathList()) {
    Json entry = Json::Members{};
    entry.Set("ModelName", model.ModelName);
    entry.Set("RedirectModelName", model.RedirectModelName);
    entry.Set("AnimationModelPath", model.AnimationModelPath);
    Json::Items actions;
    for (const auto& action : model.Actions) {
      Json pair = Json::Members{};
      pair.Set("Name", action.Name);
      pair.Set("Path", action.Path);
      actions.push_back(std::move(pair));
    }
    // A redirecting model gets null and one without actions an empty list; `ReadList` takes both
    // as no actions.
    entry.Set("Actions", model.RedirectModelName.empty() ? Json(std::move(actions)) : Json(nullptr));
    models.push_back(std::move(entry));
  }
  Json list = Json::Members{};
  list.Set("GFXActionPathList", std::move(models));
  return list.Dump(Json::Layout::Indented);
}

Ref<GFXActionData> ReadAction(std::string_view json) {
  const Json record = Json::Parse(json);
  // A null has to be caught here, because `JsonIn::Read` throws for a record that is not an
  // object.
  if (record.IsNull()) return nullptr;
  const auto action = MakeRef<GFXActionData>();
  JsonIn::Read(record, *action);
  // Runs last, when the fields from the file are in place.
  action->OnAfterDeserialize();
  return action;
}

std::string WriteAction(GFXActionData& action) {
  action.OnBeforeSerialize();
  Json record = JsonOut::Write(action);
  // The JSON is complete by now, so what `OnSerialized` changes does not reach it. Null slots can
  // come from null items in the file.
  for (const auto& effect : action.GFXKeyFrames) {
    if (effect) effect->OnSerialized();
  }
  return record.Dump(Json::Layout::Indented);
}

}  // namespace quorvel::action_files
