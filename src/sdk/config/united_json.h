#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// Named blocks of text pairs. Names may repeat, and every lookup takes the first match.
class UnitedJson : public Object {
 public:
  struct KeyValuePair : Object {
    std::string k = "key";
    std::string v = "value";
  };

  struct Info : Object {
    Ref<KeyValuePair> GetKeyValuePair(std::string_view key) const;
    std::optional<std::string> GetStringValue(std::string_view key) const;
    std::vector<std::string> GetStringValues(std::string_view key) const;
    /// Throws when the pair is missing or no integer.
    int32_t GetIntValue(std::string_view key) const;
    /// A new pair goes in front.
    void SetValue(std::string_view key, std::string_view value);

    std::string type;
    std::vector<Ref<KeyValuePair>> kvs{MakeRef<KeyValuePair>()};
  };

  /// None for a text of another form, which is logged with `path` but not quoted: it may hold secrets.
  static Ref<UnitedJson> Parse(std::string_view json, std::string_view path);
  /// The text that `Parse` reads back as these blocks, one pair to a line.
  std::string ToText() const;

  Ref<Info> GetInfo(std::string_view type_name) const;
  /// A new block goes in front.
  void SetInfo(std::string_view type_name, std::string_view key, std::string_view value);

  std::vector<Ref<Info>> infos{MakeRef<Info>()};
};

void DescribeUnitedJson(reflect::Registry& types);

}  // namespace quorvel
