/*
 * Stores a graph of described values as tagged bytes and builds it again. `GraphWriter` and
 * `GraphReader` mirror each other: each value is a tag and its content, and names and objects are
 * numbered in order of first appearance. Neither table is stored as such; the reader grows its own
 * while reading, so both sides must number at the same moments. A change to what one writes needs
 * the same change in the other.
 */
#include "foundation/persistence/binary_serializer.h"

#include "engine/base/ordered_map.h"
#include "engine/reflect/json.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

using reflect::Kind;
using reflect::Member;
using reflect::TypeInfo;
using reflect::View;

constexpr std::string_view kMagic = "QOG1";
constexpr int kMaxDepth = 256;

// Stored files have these numbers.
enum class Tag : uint8_t { None, Integer, Real, Text, List, Map, Struct, Object, Known };

// The root is level 0, so level 256 still passes and 257 fails. List elements, map keys and
// values, and members each go one deeper. The limit keeps a long chain of objects from exhausting
// the stack, in both directions.
void CheckDepth(int depth) {
  if (depth > kMaxDepth) Fail<FormatFailure>("The object graph is more than {} levels deep", kMaxDepth);
}

class GraphWriter {
 public:
  explicit GraphWriter(ByteWriter& bytes) : _bytes(bytes) {}

  void Write(const View& value, int depth) {
    CheckDepth(depth);
    switch (value.Type().kind) {
      case Kind::Void:
        return _bytes.Write<Tag>(Tag::None);
      case Kind::Bool:
      case Kind::Integer:
      case Kind::Enum:
        _bytes.Write<Tag>(Tag::Integer);
        return _bytes.Write<int64_t>(value.GetInteger());
      case Kind::Float:
        _bytes.Write<Tag>(Tag::Real);
        return _bytes.Write<double>(value.GetNumber());
      case Kind::String:
        _bytes.Write<Tag>(Tag::Text);
        return _bytes.WriteString(value.Text());
      case Kind::Optional:
        // A filled optional leaves no trace of its own: the inner value is written at the same
        // depth, and the reader unwraps by the target's type. An empty one looks just like a null
        // reference.
        return value.Count() ? Write(value.Inner(), depth) : _bytes.Write<Tag>(Tag::None);
      case Kind::List:
        return WriteList(value, depth);
      case Kind::Map:
      case Kind::Set:
        return WriteMap(value, depth);
      case Kind::Ref:
      case Kind::Handle:
        return WriteObject(value.GetObject(), depth);
      case Kind::Class:
        if (!value.GetObject()) break;
        return WriteObject(value.GetObject(), depth);
      case Kind::Struct:
        if (!value.Type().IsDescribed()) break;
        _bytes.Write<Tag>(Tag::Struct);
        WriteName(value.Type().FullName());
        return WriteMembers(value.Type(), value, depth);
      default:
        break;
    }
    Fail<CastFailure>("A {} cannot be stored", value.Type().Name());
  }

 private:
  void WriteList(const View& list, int depth) {
    _bytes.Write<Tag>(Tag::List);
    _bytes.WriteCount(list.Count());
    for (size_t i = 0; i < list.Count(); ++i) Write(list.At(i), depth + 1);
  }

  // A set is stored under the map's tag with its keys alone. The tag does not tell the two apart,
  // so the reader goes by the type it fills.
  void WriteMap(const View& map, int depth) {
    _bytes.Write<Tag>(Tag::Map);
    _bytes.WriteCount(map.Count());
    map.ForEach([&](View key, View value) {
      Write(key, depth + 1);
      if (map.Type().kind == Kind::Map) Write(value, depth + 1);
    });
  }

  void WriteObject(Object* object, int depth) {
    if (!object) return _bytes.Write<Tag>(Tag::None);
    // The number is the count before adding, so the first object gets 0. It is registered before
    // its members are written; an object that points to itself therefore meets `Known` 0 instead
    // of recursing for ever.
    if (!_objects.TryAdd(object, _objects.Count())) {
      _bytes.Write<Tag>(Tag::Known);
      return _bytes.Write7BitInt(_objects.At(object));
    }
    _bytes.Write<Tag>(Tag::Object);
    WriteName(reflect::JsonClassOf(*object));
    WriteMembers(reflect::ClassOf(*object), *object, depth);
  }

  void WriteMembers(const TypeInfo& type, const View& self, int depth) {
    // Runs before the count and the members are written, so what the hook changes in the object is
    // stored.
    type.RunBeforeSave(self);
    _bytes.WriteCount(type.StoredMembers().size());
    for (const Member* member : type.StoredMembers()) {
      WriteName(member->name);
      Write(member->IsInPlace() ? member->At(self) : member->Get(self).Content(), depth + 1);
    }
  }

  // A new name is its number followed by the text, a repeated one the number alone: "hp", "mp",
  // "hp" becomes 0 "hp", 1 "mp", 0.
  void WriteName(std::string_view name) {
    const bool isNew = _names.TryAdd(name, _names.Count());
    _bytes.Write7BitInt(_names.At(name));
    if (isNew) _bytes.WriteString(name);
  }

  ByteWriter& _bytes;
  StringMap<int> _names;
  OrderedMap<Ref<Object>, int> _objects;
};

class GraphReader {
 public:
  explicit GraphReader(ByteReader& bytes) : _bytes(bytes) {}

  void Read(View into, int depth) {
    CheckDepth(depth);
    const Tag tag = _bytes.Read<Tag>();
    // Handled before the unwrapping below, so an optional becomes empty instead of holding a
    // default value.
    if (tag == Tag::None) return into.Reset();
    while (into.Type().kind == Kind::Optional) into = into.Emplace();
    switch (tag) {
      case Tag::Integer:
        return into.SetInteger(_bytes.Read<int64_t>());
      case Tag::Real:
        return into.SetNumber(_bytes.Read<double>());
      case Tag::Text:
        into.Text() = _bytes.ReadString();
        return;
      case Tag::List:
        return ReadList(into, depth);
      case Tag::Map:
        return ReadMap(into, depth);
      case Tag::Struct:
        return ReadStruct(into, depth);
      case Tag::Object:
        return ReadObject(into, depth);
      case Tag::Known:
        return into.SetObject(At(_objects, _bytes.Read7BitInt()).Get());
      default:
        Fail<FormatFailure>("Unknown kind of value before byte {}", _bytes.Position());
    }
  }

 private:
  [[noreturn]] static void FailMisfit(std::string_view stored, const View& into) {
    Fail<CastFailure>("A stored {} is no {}", stored, into.Type().Name());
  }

  void ReadList(const View& list, int depth) {
    if (list.Type().kind != Kind::List) FailMisfit("list", list);
    list.Resize(_bytes.ReadCount());
    for (size_t i = 0; i < list.Count(); ++i) Read(list.At(i), depth + 1);
  }

  void ReadMap(const View& map, int depth) {
    if (!map.Type().key) FailMisfit("map", map);
    map.Reset();
    for (int left = _bytes.ReadCount(); left > 0; --left) {
      // The key is read completely before it is inserted, since its place in the map depends on
      // its content. The value is then read straight into the slot that `Insert` returns.
      const reflect::Value key = reflect::Value::Default(*map.Type().key);
      Read(key.Content(), depth + 1);
      const View value = map.Insert(key.Content());
      if (map.Type().kind == Kind::Map) Read(value, depth + 1);
    }
  }

  void ReadStruct(const View& into, int depth) {
    const std::string name = ReadName();
    if (into.Type().kind != Kind::Struct || name != into.Type().FullName()) FailMisfit(name, into);
    ReadMembers(into.Type(), into, depth);
  }

  void ReadObject(const View& reference, int depth) {
    const std::string name = ReadName();
    const TypeInfo* type = reflect::Types().Find(name);
    // Checked before anything is made, so a file cannot run the constructor of just any class.
    if (!type || !reference.Type().IsReference() || !type->IsA(*reference.Type().element)) FailMisfit(name, reference);
    // Copies the `Ref` out of the vector, since nested objects may make the vector move its
    // elements. The object is listed and handed over before its members are read, so a `Known`
    // inside them can already find it, under the number the writer gave it.
    const Ref<Object> object = _objects.emplace_back(type->Create());
    reference.SetObject(object.Get());
    ReadMembers(*type, *object, depth);
  }

  // Members are matched by name, so their order may differ from the class. One that the file lacks
  // is left untouched, but a stored name that the class no longer stores makes the whole read
  // fail.
  void ReadMembers(const TypeInfo& type, const View& self, int depth) {
    for (int left = _bytes.ReadCount(); left > 0; --left) {
      const std::string name = ReadName();
      const Member* member = type.Find(name);
      if (!member || !member->IsStored()) Fail<FormatFailure>("{} stores no \"{}\"", type.Name(), name);
      if (member->IsInPlace()) {
        Read(member->At(self), depth + 1);
      } else {
        // A member without a place of its own is read into a temporary and then written once, with
        // the finished value.
        const reflect::Value value = reflect::Value::Default(*member->type);
        Read(value.Content(), depth + 1);
        member->Write(self, value.Content());
      }
    }
    // Runs when this object's own members are in. In a cycle, an object it refers to may still be
    // half read.
    type.RunAfterLoad(self);
  }

  std::string ReadName() {
    const uint32_t index = _bytes.Read7BitInt();
    // An index equal to the table's size announces a new name, whose text follows.
    if (index == _names.size()) _names.push_back(_bytes.ReadString());
    return At(_names, index);
  }

  ByteReader& _bytes;
  std::vector<std::string> _names;
  std::vector<Ref<Object>> _objects;
};

}  // namespace

// Each call makes a fresh writer, so numbering restarts at 0 and every root can be read on its
// own.
void BinarySerializer::Write(ByteWriter& bytes, const View& root) {
  bytes.WriteText(kMagic);
  GraphWriter(bytes).Write(root, 0);
}

void BinarySerializer::Read(ByteReader& bytes, const View& root) {
  if (bytes.ReadText(kMagic.size()) != kMagic) Fail<FormatFailure>("These bytes are no object graph");
  GraphReader(bytes).Read(root, 0);
}

}  // namespace quorvel
