#pragma once

#include "engine/base/text/json.h"
#include "engine/reflect/view.h"

// Described values as JSON: an object has its stored members, by name and in the order described.

namespace quorvel {
class EngineObject;
}

namespace quorvel::reflect {

/// Spells references to assets, scene objects and components. Without one they are written as null.
class LinkWriter {
 public:
  /// An object with the member "$asset" or "$ref", or null.
  virtual Json Write(const EngineObject& target) = 0;

 protected:
  ~LinkWriter() = default;
};

/// Reads what a `LinkWriter` wrote. Without one, such references keep their values.
class LinkReader {
 public:
  /// The object that `link` names, fit for a reference to a `declared`; none when it is missing.
  virtual Ref<Object> Read(const Json& link, const TypeInfo& declared) = 0;

 protected:
  ~LinkReader() = default;
};

enum class JsonForm {
  /// As data files and servers have it: enums are numbers, maps are left out, an absent text or list is an empty one.
  Record,
  /// Loses nothing: enums by name, maps and sets, null for what is absent.
  Complete,
};

/// An object held by `Ref` is written in place, with a "$class" member when it is not of the declared class.
/// Throws for a type that nobody described and for objects that hold each other.
Json WriteJson(const View& value, JsonForm form = JsonForm::Record, LinkWriter* links = nullptr);

/// Reads either form over `value`: members that the JSON lacks keep their values and unknown ones are ignored. Then
/// the after-load hooks run, innermost first. A value that does not fit throws a `FormatFailure` that names its place.
void ReadJson(const Json& json, const View& value, LinkReader* links = nullptr);
/// Like `ReadJson`, but leaves the hook of `value` itself to the caller.
void ReadJsonMembers(const Json& json, const View& value, LinkReader* links);

/// A new object of the class that `json` names in "$class", or of `declared` when it names none.
Ref<Object> CreateFromJsonClass(const Json& json, const TypeInfo& declared);
/// The "$class" of `object`; throws when its own class is not described.
std::string_view JsonClassOf(const Object& object);

template <class T>
Json ToJson(const T& value, JsonForm form = JsonForm::Record) {
  return WriteJson(ViewOf(value), form);
}

template <class T>
void FromJson(const Json& json, T& value) {
  ReadJson(json, ViewOf(value));
}

/// A new `T`; a `Ref` to one when it is an `Object`.
template <class T>
auto FromJson(const Json& json) {
  if constexpr (std::is_base_of_v<Object, T>) {
    Ref<T> made = MakeRef<T>();
    FromJson(json, *made);
    return made;
  } else {
    T made{};
    FromJson(json, made);
    return made;
  }
}

}  // namespace quorvel::reflect
