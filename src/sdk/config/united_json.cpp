/*
 * Keeps settings as an ordered list of named blocks of text pairs, reads them from JSON, writes
 * them back and registers them for scripts. Lookups scan from the front and hand out references to
 * the stored objects, so a change made through one shows in the whole. New objects start with a
 * sample entry in their lists, which the code that builds blocks has to clear first.
 */
#include "sdk/config/united_json.h"

#include "engine/base/text/json.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

Ref<UnitedJson::Info> EmptyBlock(std::string_view type) {
  const auto block = MakeRef<UnitedJson::Info>();
  block->type = type;
  // A new block already holds the pair "key"/"value" from its member initialiser. Without this,
  // that pair would turn up in each parsed block and be written out by `ToText`.
  block->kvs.clear();
  return block;
}

Ref<UnitedJson::KeyValuePair> MakePair(std::string_view key, std::string_view value) {
  const auto pair = MakeRef<UnitedJson::KeyValuePair>();
  pair->k = key;
  pair->v = value;
  return pair;
}

}  // namespace

Ref<UnitedJson::KeyValuePair> UnitedJson::Info::GetKeyValuePair(std::string_view key) const {
  const auto found = std::ranges::find_if(kvs, [&](const auto& pair) { return pair->k == key; });
  // The stored pair itself, not a copy of its texts; `SetValue` relies on this to change a value
  // in place.
  return found == kvs.end() ? nullptr : *found;
}

std::optional<std::string> UnitedJson::Info::GetStringValue(std::string_view key) const {
  const Ref<KeyValuePair> pair = GetKeyValuePair(key);
  return pair ? std::optional(pair->v) : std::nullopt;
}

std::vector<std::string> UnitedJson::Info::GetStringValues(std::string_view key) const {
  std::vector<std::string> values;
  for (const auto& pair : kvs) {
    if (pair->k == key) values.push_back(pair->v);
  }
  return values;
}

int32_t UnitedJson::Info::GetIntValue(std::string_view key) const {
  return text::Parse<int32_t>(GetKeyValuePair(key)->v);
}

// Where a key repeats, only its first pair changes. Setting "a" to "3" over the values "1" and "2"
// leaves "3" and "2", and `GetStringValues` returns both.
void UnitedJson::Info::SetValue(std::string_view key, std::string_view value) {
  if (const Ref<KeyValuePair> pair = GetKeyValuePair(key)) {
    pair->v = value;
  } else {
    kvs.insert(kvs.begin(), MakePair(key, value));
  }
}

Ref<UnitedJson> UnitedJson::Parse(std::string_view json, std::string_view path) {
  const std::optional<Json> root = Json::TryParse(json);
  // Only the outer form is strict. Further in, a missing "kvs" gives a block without pairs and a
  // missing "type", "k" or "v" gives an empty text, so {"infos": [{"type": "a"}]} parses to an
  // empty block "a".
  if (!root || !(*root)["infos"].IsArray()) {
    Console::Error::WriteLine("{0} is not a list of keyed blocks", path);
    return nullptr;
  }
  const auto parsed = MakeRef<UnitedJson>();
  parsed->infos.clear();
  for (const Json& info : (*root)["infos"].AsItems()) {
    const Ref<Info> block = parsed->infos.emplace_back(EmptyBlock(info["type"].TextOr("")));
    for (const Json& pair : info["kvs"].ItemsOrNone()) {
      block->kvs.push_back(MakePair(pair["k"].TextOr(""), pair["v"].TextOr("")));
    }
  }
  return parsed;
}

std::string UnitedJson::ToText() const {
  // The layout is written by hand, while names and values go through `Json` for quoting and
  // escaping. Each separator is put before an item, not after it, so no comma trails the last one.
  std::string out = "{\"infos\": [";
  for (size_t block = 0; block < infos.size(); ++block) {
    out += block == 0 ? "\n" : ",\n";
    out += "  {\"type\": " + Json(infos[block]->type).Dump() + ", \"kvs\": [";
    const std::vector<Ref<KeyValuePair>>& kvs = infos[block]->kvs;
    for (size_t pair = 0; pair < kvs.size(); ++pair) {
      out += pair == 0 ? "\n" : ",\n";
      out += "    {\"k\": " + Json(kvs[pair]->k).Dump() + ", \"v\": " + Json(kvs[pair]->v).Dump() + "}";
    }
    out += kvs.empty() ? "]}" : "\n  ]}";
  }
  return out + "\n]}\n";
}

Ref<UnitedJson::Info> UnitedJson::GetInfo(std::string_view type_name) const {
  const auto found = std::ranges::find_if(infos, [&](const auto& block) { return block->type == type_name; });
  return found == infos.end() ? nullptr : *found;
}

void UnitedJson::SetInfo(std::string_view type_name, std::string_view key, std::string_view value) {
  // A new block is empty and lands in front, so the lookup below finds it and gives it its first
  // pair. Where the name repeats, the first block is the one changed.
  if (!GetInfo(type_name)) infos.insert(infos.begin(), EmptyBlock(type_name));
  GetInfo(type_name)->SetValue(key, value);
}

void DescribeUnitedJson(reflect::Registry& types) {
  using Info = UnitedJson::Info;
  using Pair = UnitedJson::KeyValuePair;
  // `Parse` and `ToText` are not registered. An object that a script constructs starts with one
  // unnamed block holding the pair "key"/"value", which the script must clear itself if it does
  // not want it.
  types.Class<UnitedJson>("UnitedJson")
      .Constructor<>()
      .Field("infos", &UnitedJson::infos)
      .Method("GetInfo", &UnitedJson::GetInfo)
      .Method("SetInfo", &UnitedJson::SetInfo);
  types.Class<Pair>("UnitedJson.KeyValuePair").Constructor<>().Field("k", &Pair::k).Field("v", &Pair::v);
  types.Class<Info>("UnitedJson.Info")
      .Constructor<>()
      .Field("type", &Info::type)
      .Field("kvs", &Info::kvs)
      .Method("GetKeyValuePair", &Info::GetKeyValuePair)
      .Method("GetStringValue", &Info::GetStringValue)
      .Method("GetStringValues", &Info::GetStringValues)
      .Method("GetIntValue", &Info::GetIntValue)
      .Method("SetValue", &Info::SetValue);
}

}  // namespace quorvel
