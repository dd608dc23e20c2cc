/*
 * Turns reflected values into JSON and back by recursing over the kind of each `View`. `Writer`
 * builds a new tree, while `Reader` fills the target it is given, so what the JSON leaves out can
 * keep its value. References to an `EngineObject` go through the link interfaces; other objects
 * held by `Ref` are written in place and, where needed, made anew by `CreateFromJsonClass`. The
 * spellings that `Writer` chooses for classes, enums and maps are the ones `Reader` looks for, so
 * the two must change together.
 */
#include "engine/reflect/json.h"

#include "engine/reflect/registry.h"
#include "engine/reflect/stored_member.h"
#include "engine/scene/engine_object.h"

namespace quorvel::reflect {
namespace {

constexpr std::string_view kClassKey = "$class";

/// The types without a description that a `Value` may hold in a file.
const std::pair<std::string_view, const TypeInfo*> kPlainTypes[] = {
    {"bool", &TypeOf<bool>()},   {"int", &TypeOf<int32_t>()},   {"long", &TypeOf<int64_t>()},
    {"float", &TypeOf<float>()}, {"double", &TypeOf<double>()}, {"string", &TypeOf<std::string>()},
};

// The inverse of `StoredTypeNamed`: the name given here is what a later read looks the type up by.
// Plain types are tried first, as they have no description.
std::string_view StoredNameOf(const TypeInfo& type) {
  for (const auto& [name, plain] : kPlainTypes) {
    if (*plain == type) return name;
  }
  if (!type.IsDescribed()) Fail("{} is not described, so it cannot be stored", type.Name());
  return type.FullName();
}

// The name comes from the JSON, so an unknown one is a `FormatFailure`, which tells bad data from
// a type that nobody described.
const TypeInfo& StoredTypeNamed(std::string_view name) {
  for (const auto& [plainName, plain] : kPlainTypes) {
    if (plainName == name) return *plain;
  }
  const TypeInfo* type = Types().Find(name);
  if (!type) Fail<FormatFailure>("there is no class {}", name);
  return *type;
}

std::span<const Member* const> StoredMembersOf(const TypeInfo& type) {
  if (!type.IsDescribed()) Fail("{} is not described, so it cannot be stored", type.Name());
  return type.StoredMembers();
}

bool IsKeyed(const TypeInfo& type) { return type.kind == Kind::Map || type.kind == Kind::Set; }

class Writer {
 public:
  Writer(JsonForm form, LinkWriter* links) : _complete(form == JsonForm::Complete), _links(links) {}

  Json Write(const View& value) {
    // A loop of `Ref`s would recurse without end, so the depth limit is what stops it: level
    // `kMaxDepth` is still written, the next one throws.
    if (++_depth > Json::kMaxDepth) Fail("objects that hold each other cannot be written as JSON");
    const ScopeExit leave([&] { --_depth; });
    switch (value.Type().kind) {
      case Kind::Bool:
        return value.GetInteger() != 0;
      case Kind::Integer:
        return value.GetInteger();
      case Kind::Float:
        return WriteFloat(value);
      case Kind::Enum:
        return WriteEnum(value);
      case Kind::String:
        return value.Text();
      case Kind::Struct:
      case Kind::Class:
        return WriteMembers(value, {});
      case Kind::Ref:
      case Kind::Handle:
        return WriteReference(value);
      case Kind::Optional:
        return value.Count() ? Write(value.Inner()) : WriteAbsent(*value.Type().element);
      case Kind::List:
        return WriteList(value);
      case Kind::Map:
      case Kind::Set:
        return WriteKeyed(value);
      case Kind::Any:
        return WriteAny(*value.TryGet<Value>());
      default:
        return nullptr;
    }
  }

 private:
  static Json WriteFloat(const View& value) {
    const double number = value.GetNumber();
    // `GetNumber` widens, and 0.1f as a double is 0.10000000149011612. Narrowing it again hands
    // `Json` the member's own precision.
    return value.Type() == TypeOf<float>() ? Json(static_cast<float>(number)) : Json(number);
  }

  Json WriteEnum(const View& value) const {
    // A number that has no entry is written as a number even in the complete form; `ReadWhole`
    // takes both spellings.
    const EnumEntry* entry = _complete ? value.Type().FindEntry(value.GetInteger()) : nullptr;
    return entry ? Json(entry->name) : Json(value.GetInteger());
  }

  Json WriteAbsent(const TypeInfo& type) const {
    if (!_complete && type.kind == Kind::String) return "";
    if (!_complete && type.kind == Kind::List) return Json::Items{};
    return nullptr;
  }

  Json WriteMembers(const View& self, Json::Members members) {
    const TypeInfo& type = self.ActualType();
    // Must come before the loop, so that members which the hook brings up to date are written with
    // their new values.
    type.RunBeforeSave(self);
    for (const Member* member : StoredMembersOf(type)) {
      if (!_complete && IsKeyed(*member->type)) continue;
      WithValue(*member, self, [&](const View& value) { members.emplace_back(member->name, Write(value)); });
    }
    return members;
  }

  Json WriteReference(const View& reference) {
    const Object* object = reference.GetObject();
    // Tested before the handle rule below, so a handle on an engine object still becomes a link.
    if (const auto* linked = dynamic_cast<const EngineObject*>(object)) return _links ? _links->Write(*linked) : Json();
    // A handle on a plain object is a back pointer, which its owner sets again after a load.
    if (!object || reference.Type().kind == Kind::Handle) return nullptr;
    Json::Members head;
    // Asked for even when the name is not written, because `JsonClassOf` throws for an object
    // whose own class is not described.
    const std::string_view className = JsonClassOf(*object);
    if (ClassOf(*object) != *reference.Type().element) head.emplace_back(kClassKey, className);
    return WriteMembers(*object, std::move(head));
  }

  Json WriteList(const View& list) {
    Json::Items items(list.Count());
    for (size_t i = 0; i < items.size(); ++i) items[i] = Write(list.At(i));
    return items;
  }

  Json WriteKeyed(const View& map) {
    const bool isSet = map.Type().kind == Kind::Set;
    const bool byName = !isSet && map.Type().key->kind == Kind::String;
    // Only text keys can be member names. A map from 1 to "a" becomes [[1, "a"]], and a set of 1
    // and 2 becomes [1, 2].
    Json json = byName ? Json(Json::Members{}) : Json(Json::Items{});
    map.ForEach([&](View key, View value) {
      if (byName) {
        json.AsMembers().emplace_back(key.Text(), Write(value));
      } else {
        json.Append(isSet ? Write(key) : Json::Items{Write(key), Write(value)});
      }
    });
    return json;
  }

  Json WriteAny(const Value& value) {
    if (value.IsNone()) return nullptr;
    const View content = value.Content();
    const Ref<Object> object = content.GetObject();
    // An int of 5 gives {"type": "int", "value": 5}. An object is viewed as a `Ref<Object>`, so
    // any class but `Object` itself also gets its "$class", which `ReadAny` needs to make it
    // again.
    return Json::Members{{"type", StoredNameOf(value.Type())}, {"value", Write(object ? ViewOf(object) : content)}};
  }

  bool _complete;
  LinkWriter* _links;
  int _depth = 0;
};

class Reader {
 public:
  explicit Reader(LinkReader* links) : _links(links) {}

  /// Runs `read`, and puts the place that was being read into the message of its failure.
  template <class Read>
  void Placed(Read read) {
    try {
      read();
    } catch (const Failure& failure) {
      // With no place to add, the failure passes on with its own type. Otherwise a failure two
      // members deep reads like "outer.inner: 300 is out of range".
      if (_place.empty()) throw;
      Fail<FormatFailure>("{}: {}", fmt::join(_place, "."), failure.what());
    }
  }

  void Read(const Json& json, const View& value) {
    const Kind kind = value.Type().kind;
    // References go first, since null has a meaning of its own for them. For the kinds below, null
    // keeps the present value unless the value can itself be empty.
    if (kind == Kind::Ref || kind == Kind::Handle) return ReadReference(json, value);
    if (json.IsNull()) {
      if (kind == Kind::Optional || kind == Kind::Any) value.Reset();
      return;
    }
    switch (kind) {
      case Kind::Bool:
      case Kind::Integer:
      case Kind::Enum:
        return ReadWhole(json, value);
      case Kind::Float:
        return ReadFloat(json, value);
      case Kind::String:
        return ReadText(json, value);
      case Kind::Struct:
      case Kind::Class:
        ReadMembers(json, value);
        return value.ActualType().RunAfterLoad(value);
      case Kind::Optional:
        return Read(json, value.Emplace());
      case Kind::List:
        return ReadList(json.AsItems(), value);
      case Kind::Map:
      case Kind::Set:
        return ReadKeyed(json, value);
      case Kind::Any:
        return ReadAny(json, *value.TryGet<Value>());
      default:
        return;
    }
  }

  void ReadMembers(const Json& json, const View& self) {
    if (!json.IsObject()) Fail<FormatFailure>("expected an object for {}", self.ActualType().Name());
    // Walks the described members rather than the JSON's, so the order in the file does not matter
    // and unknown names are never looked at.
    for (const Member* member : StoredMembersOf(self.ActualType())) {
      const Json* stored = json.Find(member->name);
      if (!stored) continue;
      _place.push_back(member->name);
      ChangeValue(*member, self, [&](const View& value) { Read(*stored, value); });
      // Skipped when the read throws, and it has to be: the names left in `_place` are the path
      // that `Placed` reports.
      _place.pop_back();
    }
  }

 private:
  // Servers and hand-written files mix numbers and texts, so each is read as the other where that loses nothing.

  static void ReadWhole(const Json& json, const View& value) {
    if (json.IsText()) return value.Parse(json.AsText());
    const int64_t number = json.IsBool() ? json.AsBool() : json.AsInt64();
    value.SetInteger(number);
    // Reading the number back shows whether it fitted: 300 put into an unsigned byte would come
    // back as 44. Bools are exempt, as any number other than 0 may count as true. The value has
    // already been changed when this throws.
    if (value.Type().kind != Kind::Bool && value.GetInteger() != number) {
      Fail<FormatFailure>("{} is out of range", number);
    }
  }

  static void ReadFloat(const Json& json, const View& value) {
    if (json.IsText()) return value.Parse(json.AsText());
    value.SetNumber(value.Type() == TypeOf<float>() ? json.AsFloat() : json.AsDouble());
  }

  static void ReadText(const Json& json, const View& value) {
    // A number or flag is taken as its JSON spelling, so 12 becomes "12" and true becomes "true".
    value.Text() = json.IsNumber() || json.IsBool() ? json.Dump() : json.AsText();
  }

  void ReadReference(const Json& json, const View& reference) {
    const TypeInfo& declared = *reference.Type().element;
    const bool isLink = json.Find("$asset") || json.Find("$ref");
    // Has to precede the null test: without a `LinkReader`, engine references were written as
    // null, and reading that null must not clear the ones already set.
    if (!_links && (isLink || declared.IsA(TypeOf<EngineObject>()))) return;
    if (json.IsNull()) return reference.SetObject(nullptr);
    if (isLink) return reference.SetObject(_links->Read(json, declared).Get());
    // A handle does not own its object, so one made here would have no owner; an engine object is
    // never made from JSON at all.
    if (reference.Type().kind == Kind::Handle || declared.IsA(TypeOf<EngineObject>())) {
      Fail<FormatFailure>("expected a reference to a {}", declared.Name());
    }

    // What the holder's constructor made is filled in place, so that its defaults are kept.
    Ref<Object> object = reference.GetObject();
    // The holder and this local `Ref` make two owners. A third means the object is shared, and
    // filling it in place would change it for the others too. A "$class" also asks for a new
    // object, even if the present one is of that class.
    if (!object || object->OwnerCount() > 2 || json.Find(kClassKey)) object = CreateFromJsonClass(json, declared);
    // The declared class may be a base such as `Object`, so the test above can miss an engine
    // object that "$class" named.
    if (object.As<EngineObject>()) Fail<FormatFailure>("a {} can only be referred to", ClassOf(*object).Name());
    Read(json, *object);
    // Set only after the read, so a failure in a new object leaves the old reference in place.
    reference.SetObject(object.Get());
  }

  void ReadList(const Json::Items& items, const View& list) {
    if (list.CanResize()) {
      // Emptied first so that the elements start afresh; otherwise old ones would show through
      // wherever an item lacks a member.
      list.Resize(0);
      list.Resize(items.size());
    }
    // For a list of fixed size, surplus items are ignored and elements without an item keep their
    // values: three items leave the fourth of four as it was.
    for (size_t i = 0; i < std::min(items.size(), list.Count()); ++i) Read(items[i], list.At(i));
  }

  void ReadKeyed(const Json& json, const View& map) {
    const auto insert = [&](const Json& keyJson) {
      const Value key = Value::Default(*map.Type().key);
      Read(keyJson, key.Content());
      return map.Insert(key.Content());
    };
    // Entries are replaced, not merged, unlike the members of an object.
    map.Reset();
    if (map.Type().kind == Kind::Set) {
      for (const Json& key : json.AsItems()) insert(key);
    } else if (json.IsObject()) {
      // The key passes through `Read` as a JSON text, so a map with whole-number keys can be read
      // from an object as well: "5" is parsed to 5.
      for (const auto& [key, value] : json.AsMembers()) Read(value, insert(key));
    } else {
      for (const Json& pair : json.AsItems()) Read(pair[size_t{1}], insert(pair[size_t{0}]));
    }
  }

  void ReadAny(const Json& json, Value& value) {
    const TypeInfo& type = StoredTypeNamed(json["type"].AsText());
    if (type.kind == Kind::Class) {
      Ref<Object> object;
      // Starts from an empty `Ref<Object>`, so `ReadReference` makes the object from its own
      // "$class"; the type name read above only selects this branch.
      Read(json["value"], ViewOf(object));
      value = object;
    } else {
      value = Value::Default(type);
      Read(json["value"], value.Content());
    }
  }

  LinkReader* _links;
  // Names of the members being read, outermost first. List positions and map keys are not
  // recorded.
  std::vector<std::string_view> _place;
};

}  // namespace

Json WriteJson(const View& value, JsonForm form, LinkWriter* links) { return Writer(form, links).Write(value); }

void ReadJson(const Json& json, const View& value, LinkReader* links) {
  Reader reader(links);
  reader.Placed([&] { reader.Read(json, value); });
}

void ReadJsonMembers(const Json& json, const View& value, LinkReader* links) {
  Reader reader(links);
  reader.Placed([&] { reader.ReadMembers(json, value); });
}

Ref<Object> CreateFromJsonClass(const Json& json, const TypeInfo& declared) {
  const Json* name = json.Find(kClassKey);
  const TypeInfo& type = name ? StoredTypeNamed(name->AsText()) : declared;
  // A reference declared as `Object` takes any class, without asking `IsA`.
  const bool fits = declared == TypeOf<Object>() || type.IsA(declared);
  if (!fits || !type.CanCreate()) Fail<FormatFailure>("a {} cannot be made as a {}", type.Name(), declared.Name());
  return type.Create();
}

std::string_view JsonClassOf(const Object& object) {
  // For a class `Foo`, the names compared are "P3Foo" without its "P" and "3Foo". For an
  // undescribed class derived from `Foo` they differ, and the call throws.
  const TypeInfo& type = ClassOf(object);
  // The class of an undescribed object is its nearest described base, as which it would silently come back.
  // A pointer's mangled name is that of its class after a "P".
  if (std::string_view(type.pointerType->name()).substr(1) != typeid(object).name()) {
    Fail("{} is not described, so it cannot be stored", DemangledName(typeid(object)));
  }
  return type.FullName();
}

}  // namespace quorvel::reflect
