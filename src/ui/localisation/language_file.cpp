#include "ui/localisation/language_file.h"

#include "engine/base/log.h"
#include "engine/base/text/regex.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"
#include "foundation/path_tools.h"
#include "resources/damaged_game_data.h"
#include "resources/resource_manager.h"
#include "ui/core/windows.h"

namespace quorvel {
namespace {

constexpr int kHeaderSize = 64;
constexpr size_t kNameUnits = 6;
constexpr int kEmptyTextSize = 6;
constexpr int kEmptyClashSize = 14;

/// "LANG" is 0x474E414C.
constexpr uint32_t Magic(std::string_view tag) {
  uint32_t magic = 0;
  for (size_t index = 0; index < 4; ++index)
    magic |= static_cast<uint32_t>(static_cast<uint8_t>(tag[index])) << (8 * index);
  return magic;
}
static_assert(Magic("LANG") == 0x474E414Cu);

std::u16string ReadUnits(ByteReader& reader, int64_t byteCount) {
  const ByteView bytes = reader.ReadBytes(byteCount);
  std::u16string units(bytes.size() / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
  return units;
}

/// With the two closing bytes.
void WriteUnits(ByteWriter& writer, std::string_view source) {
  writer.WriteArray<char16_t>(text::ToUtf16(source));
  writer.Write<char16_t>(0);
}

}  // namespace

uint32_t I18NTemplate::GetASCIIHashCode(std::string_view key) {
  const std::u16string units = text::ToUtf16(key);
  auto hash = static_cast<uint32_t>(units.size());
  for (const char16_t unit : units) hash = ((hash + (unit & 0xFFu)) * 131u) & 0x7FFFFFFFu;
  return hash;
}

int I18NTemplate::TextItemSize(std::string_view source) { return 2 * text::Utf16Length(source) + kEmptyTextSize; }
int I18NTemplate::ClashItem::ClashItemSize(std::string_view key) {
  return 2 * text::Utf16Length(key) + kEmptyClashSize;
}

void I18NTemplate::InitLanguage(std::string_view language) {
  const std::string path = ResourceManager2::GetRealFileFullPath(
      PathTools::Combine(PathTools::GameDataPath(), "data", fmt::format("{}.lang", language)), true);
  if (!files::IsFile(path)) return Log::Error("Cannot find language file! {0}", path);

  bool replaced = false;
  try {
    files::File file(path);
    const Header header = ReadHeader(file, language);
    Release();
    replaced = true;
    i18n_file = std::move(file);
    text_base = header.texts.offset;
    if (header.clash.count != 0) ReadClashTable(header.clash);
    ReadIndex(header.index);
  } catch (const Failure& failure) {
    if (replaced) Release();
    Log::Error("InitLanguage:{0} exception! {1}", language, failure.what());
    DamagedGameData::Report(path, failure.what());
  }
}

I18NTemplate::Header I18NTemplate::ReadHeader(const files::File& file, std::string_view language) {
  std::array<uint8_t, kHeaderSize> bytes{};
  ByteReader reader(bytes);
  if (file.ReadAt(0, bytes) < bytes.size() || reader.Read<uint32_t>() != Magic("LANG"))
    Fail<FormatFailure>("Read {0} language file Error!", language);
  const std::string name = text::FromUtf16(ReadUnits(reader, 2 * kNameUnits).c_str());
  // The header has no room for a long code, so a shorter name need only begin it; a longer one is another language.
  if (std::string_view(name) != language.substr(0, std::min(language.size(), name.size())))
    Fail<FormatFailure>("Need {0} language file but read {1} file!", language, name);

  const auto head = [&](std::string_view tag) {
    static_assert(sizeof(Head) == 16);
    const auto chunk = reader.Read<Head>();
    if (chunk.magic != Magic(tag)) Fail<FormatFailure>("{0} language file struct error!", language);
    return chunk;
  };
  return {head("CLAS"), head("INDX"), head("TEXT")};
}

void I18NTemplate::ReadClashTable(const Head& head) {
  const Bytes table = i18n_file.ReadRange(head.offset, head.size);
  for (ByteReader reader(table); !reader.AtEnd();) {
    const auto size = reader.Read<int32_t>();
    if (size < kEmptyClashSize || size > BUFFER_SIZE) Fail<FormatFailure>("a clash item has the size {}", size);
    ClashItem item{.hcode = reader.Read<uint32_t>(), .offset = reader.Read<int32_t>()};
    item.key = text::FromUtf16(ReadUnits(reader, size - kEmptyClashSize));
    reader.Skip(2);
    clash_hcode.insert(item.hcode);
    clash_key_offset.Add(item.key, item.offset);
  }
}

void I18NTemplate::ReadIndex(const Head& head) {
  const Bytes table = i18n_file.ReadRange(head.offset, head.size);
  static_assert(sizeof(IndexItem) == 8);
  hcode_offset.reserve(table.size() / sizeof(IndexItem));
  for (ByteReader reader(table); !reader.AtEnd();) {
    const auto item = reader.Read<IndexItem>();
    if (!hcode_offset.emplace(item.hcode, item.offset).second) Fail<KeyFailure>("{} is indexed twice", item.hcode);
  }
}

void I18NTemplate::Release() {
  i18n_file.Close();
  clash_hcode.clear();
  clash_key_offset.Clear();
  hcode_offset.clear();
  cache.Clear();
}

GetI18NRetCode I18NTemplate::GetI18NByKey(std::string_view key, std::optional<std::string>& found) {
  const int32_t* offset = key.empty() ? nullptr : clash_key_offset.Find(key);
  if (!offset) return GetI18NByHCode(GetASCIIHashCode(key), found);
  found = TextAt(*offset);
  return GetI18NRetCode::OK;
}

GetI18NRetCode I18NTemplate::GetI18NByHCode(uint32_t hcode, std::optional<std::string>& found) {
  found.reset();
  if (hcode == 0) {
    found.emplace();
    return GetI18NRetCode::OK;
  }
  if (clash_hcode.contains(hcode)) return GetI18NRetCode::CLASH_HCODE;
  if (!i18n_file) return GetI18NRetCode::NOT_INIT_LANGUAGE;
  const auto entry = hcode_offset.find(hcode);
  if (entry == hcode_offset.end()) return GetI18NRetCode::NOT_FOUND;
  found = TextAt(entry->second);
  return GetI18NRetCode::OK;
}

std::string I18NTemplate::TextAt(int32_t offset) {
  if (const std::string* cached = cache.TryGetValue(offset)) return *cached;
  std::string read;
  try {
    read = ReadText(offset);
  } catch (const FormatFailure& failure) {
    DamagedGameData::Report(i18n_file.Path(), failure.what());
    throw;
  }
  cache.Add(offset, read);
  return read;
}

std::string I18NTemplate::ReadText(int32_t offset) const {
  const int64_t start = text_base + offset;
  if (start < 0) Fail<FormatFailure>("a text lies before the start of {}", i18n_file.Path());
  std::array<uint8_t, FIRST_TRY_READ_SIZE> first{};
  ByteView item = ByteView(first).first(i18n_file.ReadAt(start, first));
  const auto size = ByteReader(item).Read<int32_t>();
  if (size < kEmptyTextSize) Fail<FormatFailure>("a text in {} has the size {}", i18n_file.Path(), size);

  if (size > i18n_file.Size() - start) Fail<FormatFailure>("a text in {} runs past its end", i18n_file.Path());
  Bytes whole;
  if (size > std::ssize(item)) item = whole = i18n_file.ReadRange(start, size);
  ByteReader reader(item.subspan(sizeof size));
  return text::FromUtf16(ReadUnits(reader, size - kEmptyTextSize));
}

void I18NTemplate::TestI18NIO() {
  const auto lines =
      text::Lines(files::ReadText(PathTools::Combine(PathTools::GameDataPath(), "data", "train_i18n_reference.log")));
  const Regex pattern(R"(.*,(\w+):.*)");
  std::vector<std::pair<std::string, std::optional<std::string>>> lookups;
  for (size_t line = 1; line < lines.size(); ++line) {
    if (const auto match = pattern.Find(lines[line])) lookups.emplace_back(match->groups[1], std::nullopt);
  }

  const double start = Time::PreciseRealTime();
  for (auto& [key, found] : lookups) Instance().GetI18NByKey(key, found);
  const std::string summary = fmt::format("Read: {0} i18n, cost: {1}ms, hit rate: {2}", lookups.size(),
                                          ToInt((Time::PreciseRealTime() - start) * 1000), Instance().cache.HitRate());
  std::string listing;
  for (const auto& [key, found] : lookups)
    listing += fmt::format("key:{0}, hcode:{1}, i18n:{2}\n", key, GetASCIIHashCode(key), found.value_or(""));
  Log::Write(LogKind::Error, summary);
  Log::Write(LogKind::Error, listing);
  UIMassageBox::Init();
  UIMassageBox::Instance()->Show(nullptr, summary, "", "OK", [] { UIMassageBox::Instance()->SetVisible(false); });
}

Bytes WriteLanguageFile(std::string_view language, const StringMap<std::string>& texts) {
  std::u16string name = text::ToUtf16(language);
  if (name.size() > kNameUnits) Fail<RangeFailure>("The language code {} is too long", language);
  name.resize(kNameUnits);

  std::unordered_map<uint32_t, int> keysOfHash;
  for (const auto& entry : texts) ++keysOfHash[I18NTemplate::GetASCIIHashCode(entry.first)];

  struct Chunk {
    std::string_view tag;
    ByteWriter items;
    int32_t count = 0;
  } clash{"CLAS"}, index{"INDX"}, area{"TEXT"};
  StringMap<int32_t> offsets;
  for (const auto& [key, value] : texts) {
    if (offsets.TryAdd(value, area.items.Size())) {
      area.items.Write<int32_t>(I18NTemplate::TextItemSize(value));
      WriteUnits(area.items, value);
      ++area.count;
    }
    // The code 0 is read as the empty text, so a key that has it must be found by its spelling.
    const uint32_t hcode = I18NTemplate::GetASCIIHashCode(key);
    const bool clashes = keysOfHash[hcode] > 1 || hcode == 0;
    Chunk& table = clashes ? clash : index;
    if (clashes) {
      const int size = I18NTemplate::ClashItem::ClashItemSize(key);
      if (size > I18NTemplate::BUFFER_SIZE) Fail<RangeFailure>("The key {} is too long", key);
      table.items.Write<int32_t>(size);
    }
    table.items.Write<uint32_t>(hcode);
    table.items.Write<int32_t>(offsets.At(value));
    if (clashes) WriteUnits(table.items, key);
    ++table.count;
  }

  ByteWriter file;
  file.WriteText("LANG");
  file.WriteArray<char16_t>(name);
  for (size_t offset = kHeaderSize; const Chunk* chunk : {&clash, &index, &area}) {
    file.WriteText(chunk->tag);
    file.Write<int32_t>(chunk->count);
    file.WriteCount(offset);
    file.WriteCount(chunk->items.Size());
    offset += chunk->items.Size();
  }
  for (const Chunk* chunk : {&clash, &index, &area}) file.WriteBytes(chunk->items.Data());
  return file.Take();
}

void DescribeI18NRetCode(reflect::Registry& types) {
  using enum GetI18NRetCode;
  types.Enum<OK, NOT_INIT_LANGUAGE, CLASH_HCODE, NOT_FOUND>("GetI18NRetCode");
}

}  // namespace quorvel
