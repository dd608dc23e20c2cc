#pragma once

#include <string>
#include <string_view>

#include "engine/base/files.h"
#include "foundation/persistence/loaded.h"

namespace quorvel {

/// JSON of described records, by their field names. Failures are logged and give an empty result.
class JsonUtil {
 public:
  /// Compact; empty after a failure.
  template <class T>
  static std::string ToJson(const T& obj) {
    return Convert(reflect::ViewOf(obj));
  }
  template <class T>
  static Loaded<T> FromJson(std::string_view json, std::string_view pathForDebug = {}) {
    return LoadWith<T>([&](const reflect::View& record) { return TryFill(json, record, pathForDebug); });
  }
  /// Sets the fields that the JSON names. This one throws.
  template <class T>
  static void FromJsonOverwrite(std::string_view json, T& obj) {
    Fill(json, reflect::ViewOf(obj));
  }

 private:
  static std::string Convert(const reflect::View& record);
  static void Fill(std::string_view json, const reflect::View& record);
  static bool TryFill(std::string_view json, const reflect::View& record, std::string_view pathForDebug);
};

/// JSON files, written with line breaks.
class JsonSerializer {
 public:
  template <class T>
  static void Serialize(files::File& sw, const T& o) {
    sw.Write(AsBytes(PrettyJson(JsonUtil::ToJson(o))));
  }
  /// Replaces the file in one step. When `o` cannot be converted that is logged, and the file stays as it is.
  template <class T>
  static void Serialize(std::string_view filePath, const T& o) {
    Store(filePath, JsonUtil::ToJson(o));
  }

  /// From a file's bytes, which may start with a byte-order mark.
  template <class T>
  static Loaded<T> Deserialize(ByteView bytes, std::string_view pathForDebug) {
    return JsonUtil::FromJson<T>(Decode(bytes), pathForDebug);
  }
  /// None when the file cannot be opened or does not parse.
  template <class T>
  static Loaded<T> Deserialize(std::string_view filePath) {
    const std::optional<Bytes> bytes = Fetch(filePath);
    return bytes ? Deserialize<T>(*bytes, filePath) : Loaded<T>();
  }

  /// Puts a line feed after each "[", "{", "," and "]" outside the strings.
  static std::string PrettyJson(std::string_view text);

 private:
  static void Store(std::string_view filePath, std::string_view json);
  static std::optional<Bytes> Fetch(std::string_view filePath);
  static std::string Decode(ByteView bytes);
};

}  // namespace quorvel
