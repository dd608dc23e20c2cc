/*
 * Reads, merges and writes two kinds of mapping: from packs to their resource names, and from
 * sprites to their resource and measurements. Both have a JSON form. The pack mapping can also be
 * turned into the binary form that `InPackLoader` reads, for which all hashes are counted before
 * any pack is written. The sprite mapping has a form with one value to a line, whose writer and
 * reader must keep the same order. Both merges let the first entry of a name win and log the later
 * ones.
 */
#include "resources/mapping/mapping_files.h"

#include <unordered_map>

#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/registry.h"
#include "foundation/persistence/json_serializer.h"
#include "foundation/string_hash.h"
#include "resources/mapping/line_reader.h"

namespace quorvel {
namespace {

using HashCounts = std::unordered_map<int32_t, int>;

// Adds to `counts`, so calls for several mappings build up one tally. The result is the number of
// names in this mapping alone, repeated ones included.
size_t CountHashes(const PackFileMapping& mapping, HashCounts& counts) {
  size_t total = 0;
  for (const PackFileMapping::Item& item : mapping.items) {
    for (const std::string& name : item.resourceNames) ++counts[StringHash(name)];
    total += item.resourceNames.size();
  }
  return total;
}

// `counts` must already cover each name of the item, or `at` throws.
void WritePack(ByteWriter& writer, const PackFileMapping::Item& item, const HashCounts& counts) {
  std::vector<int32_t> hashes;
  std::vector<std::string_view> clashing;
  for (const std::string& name : item.resourceNames) {
    const int32_t hash = StringHash(name);
    // A hash counted once can stand for its name. If two names share one, its count is 2 and both
    // are written in full, so that `SetItem` can tell them apart on reading. A name that is listed
    // twice counts as 2 as well.
    counts.at(hash) == 1 ? hashes.push_back(hash) : clashing.push_back(name);
  }
  writer.WriteString(item.packName);
  writer.WriteCount(hashes.size());
  writer.WriteArray<int32_t>(hashes);
  writer.WriteCount(clashing.size());
  for (const std::string_view name : clashing) writer.WriteString(name);
}

PackSpriteMapping::Item ReadSprite(LineReader& lines) {
  const auto readFour = [&](auto& values) {
    for (int i = 0; i < 4; ++i) values[i] = static_cast<float>(lines.Int());
  };
  // Initializers in braces run from left to right, so the first line is the sprite's name and the
  // second its resource. With three groups of four numbers, a sprite takes 14 lines.
  PackSpriteMapping::Item item{.spriteName = lines.Text(), .resourceName = lines.Text()};
  readFour(item.rect);
  readFour(item.border);
  readFour(item.padding);
  return item;
}

}  // namespace

std::optional<PackFileMapping> PackFileMapping::ReadJson(const std::string& path) {
  return JsonSerializer::Deserialize<PackFileMapping>(path);
}

PackFileMapping PackFileMapping::Merge(std::span<const std::optional<PackFileMapping>> mappings) {
  PackFileMapping merged;
  // Shared by all the mappings, so a name stays with the first pack that lists it, in the order of
  // `mappings`.
  StringSet taken;
  for (const std::optional<PackFileMapping>& mapping : mappings) {
    if (!mapping) continue;
    for (const Item& item : mapping->items) {
      Item kept{.packName = item.packName};
      for (const std::string& name : item.resourceNames) {
        if (taken.Add(name)) {
          kept.resourceNames.push_back(name);
        } else {
          Log::Error("[Merge asset.json ERROR! Duplication!] Asset:{} Bundle:{}", name, item.packName);
        }
      }
      // A pack that has no names left is dropped. One that appears in two mappings stays as two
      // items, which `IndexOfPack` joins again when the table is filled.
      if (!kept.resourceNames.empty()) merged.items.push_back(std::move(kept));
    }
  }
  return merged;
}

Bytes PackFileMapping::ToBinary(std::span<const PackFileMapping> others) const {
  HashCounts counts;
  // Hashes of the other mappings count too: if a name here shares its hash with a name there, it
  // is written in full, since a bare hash would replace the other's entry in a common table.
  // `others` should not contain this mapping, or its names count twice and all are written in
  // full.
  for (const PackFileMapping& other : others) CountHashes(other, counts);
  ByteWriter writer;
  // This call also finishes the tally, so it must come before the first `WritePack`. The total
  // written is that of this mapping only, and `ReadCapacity` uses it to size the table.
  writer.WriteCount(CountHashes(*this, counts));
  writer.WriteCount(items.size());
  for (const Item& item : items) WritePack(writer, item, counts);
  writer.Write<int32_t>(MAGIC_NUMBER);
  return writer.Take();
}

std::optional<PackSpriteMapping> PackSpriteMapping::ReadFromFile(const std::string& path, bool isJson) {
  if (!files::IsFile(path)) return std::nullopt;
  if (isJson) return JsonSerializer::Deserialize<PackSpriteMapping>(path);
  LineReader lines(path);
  // The first line is the number of sprites, so two sprites take 1 + 2 * 14 = 29 lines. Lines
  // after the last sprite are not looked at.
  return PackSpriteMapping{lines.List([&] { return ReadSprite(lines); })};
}

PackSpriteMapping PackSpriteMapping::Merge(std::span<const std::optional<PackSpriteMapping>> mappings) {
  PackSpriteMapping merged;
  StringSet seen;
  for (const std::optional<PackSpriteMapping>& mapping : mappings) {
    if (!mapping) continue;
    for (const Item& item : mapping->items) {
      // Only the sprite's name is compared, so a later item is dropped even if its resource or
      // measurements differ.
      if (seen.Add(item.spriteName)) {
        merged.items.push_back(item);
      } else {
        Log::Error("[SpriteMapping Merge, Dup Error! spriteName:]{}", item.spriteName);
      }
    }
  }
  return merged;
}

void PackSpriteMapping::WriteToFile(const std::string& path, bool isJson) const {
  if (isJson) {
    JsonSerializer::Serialize(path, *this);
    return;
  }
  std::string lines;
  const auto writeFour = [&](const auto& values) { AppendLines(lines, values[0], values[1], values[2], values[3]); };
  // The count comes first because `LineReader::List` reads it before the items; the order below is
  // that of `ReadSprite`.
  AppendLines(lines, items.size());
  for (const Item& item : items) {
    AppendLines(lines, item.spriteName, item.resourceName);
    writeFour(item.rect);
    writeFour(item.border);
    writeFour(item.padding);
  }
  files::WriteText(path, lines);
}

void DescribeMappingFiles(reflect::Registry& types) {
  types.Struct<PackFileMapping::Item>("InPackLoader.FileMapping.Item")
      .Field("packName", &PackFileMapping::Item::packName)
      .Field("resourceNames", &PackFileMapping::Item::resourceNames);
  types.Struct<PackFileMapping>("InPackLoader.FileMapping").Field("items", &PackFileMapping::items);

  types.Struct<PackSpriteMapping::Item>("InPackLoader.SpriteMapping.Item")
      .Field("spriteName", &PackSpriteMapping::Item::spriteName)
      .Field("resourceName", &PackSpriteMapping::Item::resourceName)
      .Field("rect", &PackSpriteMapping::Item::rect)
      .Field("border", &PackSpriteMapping::Item::border)
      .Field("padding", &PackSpriteMapping::Item::padding);
  types.Struct<PackSpriteMapping>("InPackLoader.SpriteMapping").Field("items", &PackSpriteMapping::items);

  // This is the separate type that holds `directories`, not the `FileMapping` alias inside
  // `InPackLoader`, which is registered above with its own prefix.
  types.Struct<FileMapping>("FileMapping").Field("directories", &FileMapping::directories);
}

}  // namespace quorvel
