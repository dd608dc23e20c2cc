#include "foundation/persistence/csv_util.h"

#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/member.h"

namespace quorvel {
namespace {

using reflect::Kind;
using reflect::Member;
using reflect::TypeInfo;
using reflect::View;

constexpr std::string_view kLineEnd = "\r\n";

void LogBadStructure() { Log::Error("请输入合理的数据结构"); }
void LogUnsupported(const TypeInfo& type) { Log::Error("不支持该数据结构：{}", type.Name()); }

bool IsRecord(const TypeInfo& type) { return type.kind == Kind::Struct || type.kind == Kind::Class; }
bool MayBeNone(const TypeInfo& type) { return type.IsReference() || type.kind == Kind::Optional; }
const TypeInfo& Held(const TypeInfo& type) { return MayBeNone(type) ? *type.element : type; }
View Held(const View& value) { return MayBeNone(value.Type()) ? value.Inner() : value; }

bool IsPublicField(const Member& member) {
  // Statics are left out of the columns, which hold one value for each record.
  return member.kind == reflect::MemberKind::Field && !member.isStatic && !member.Has(reflect::kHidden);
}

std::vector<const Member*> PublicFields(const TypeInfo& type) {
  std::vector<const Member*> fields;
  for (const Member* member : type.Members()) {
    if (IsPublicField(*member)) fields.push_back(member);
  }
  return fields;
}

/// Empty, after logging, when there is none.
View FirstList(const View& recordTemplate) {
  for (const Member* field : PublicFields(recordTemplate.ActualType())) {
    if (field->type->kind == Kind::List) return field->At(recordTemplate);
  }
  LogBadStructure();
  return {};
}

std::string Quoted(std::string_view cell) { return '"' + text::Replace(cell, "\"", "\"\"") + '"'; }

std::string Unquoted(std::string_view cell) {
  if (cell.size() >= 2 && cell.starts_with('"') && cell.ends_with('"')) cell = cell.substr(1, cell.size() - 2);
  return text::Replace(cell, "\"\"", "\"");
}

std::optional<std::string> CellOf(const View& value) {
  if (Held(value.Type()).kind == Kind::String) {
    if (!Held(value)) FailNull();
    return Quoted(Held(value).Text());
  }
  if (const auto* character = value.TryGet<char16_t>()) return Quoted(text::FromUtf16({character, 1}));
  if (const auto* number = value.TryGet<int32_t>()) return text::ToString(*number);
  if (const auto* number = value.TryGet<float>()) return text::ToString(*number);
  if (const auto* flag = value.TryGet<bool>()) return text::ToString(*flag);
  LogUnsupported(value.Type());
  return std::nullopt;
}

template <class T>
T ParsedCell(std::optional<T> parsed, const CSVUtil::Row& row, std::string_view typeName) {
  if (!parsed) Fail<FormatFailure>("{0}行，{1}列：应当是{2}类型", row.lineIndex + 1, row.dataColumn + 1, typeName);
  return *parsed;
}

std::optional<char16_t> OneCharacter(std::string_view cell) {
  const std::u16string units = text::ToUtf16(Unquoted(cell));
  return units.size() == 1 ? std::optional(units[0]) : std::nullopt;
}

void Advance(CSVUtil::Row& row) {
  ++row.dataColumn;
  ++row.titleColumn;
}

View Append(const View& list) {
  list.Resize(list.Count() + 1);
  return list.At(list.Count() - 1);
}

/// Makes the record that a list's new place holds.
View NewRecord(const View& place) {
  if (place.Type().kind == Kind::Optional) return place.Emplace();
  if (place.Type().kind == Kind::Ref) place.SetObject(place.Type().element->Create().Get());
  return Held(place);
}

}  // namespace

std::optional<std::string> CSVUtil::DataListToCSVVertical(const View& list) {
  if (!list || list.Type().kind != Kind::List || !IsRecord(Held(*list.Type().element))) return std::nullopt;
  std::string csv;
  for (const Member* field : PublicFields(Held(*list.Type().element))) csv += field->name + ',';
  for (size_t i = 0; i < list.Count(); ++i) {
    // An empty line in place of a record would be saved, and read back as a record of defaults.
    const std::optional<std::string> line = DataToCSV(list.At(i));
    if (!line) return std::nullopt;
    csv.append(kLineEnd).append(*line);
  }
  return csv;
}

std::optional<std::string> CSVUtil::DataToCSV(const View& record) {
  const View self = Held(record);
  if (!self || !IsRecord(self.Type())) {
    LogBadStructure();
    return std::nullopt;
  }
  std::string line;
  for (const Member* field : PublicFields(self.ActualType())) {
    const std::optional<std::string> cell = CellOf(field->At(self));
    if (!cell) return std::nullopt;
    line += *cell + ',';
  }
  return line;
}

void CSVUtil::FromCSVToDataListV(std::string_view csvStr, const View& list) {
  list.Resize(0);
  const std::vector<std::string> lines = CsvStrToLines(csvStr);
  if (lines.empty()) return;
  const std::vector<std::string> titles = SplitCsvLine(lines[0]);
  for (int i = 1; i < std::ssize(lines); ++i) {
    Row row{titles, SplitCsvLine(lines[i]), i};
    const View place = Append(list);
    if (FromCSVToData(row, NewRecord(place))) continue;
    if (MayBeNone(place.Type())) {
      place.Reset();
    } else {
      list.Resize(list.Count() - 1);
    }
  }
}

bool CSVUtil::FromCSVToData(Row& row, const View& record) {
  if (!IsRecord(record.Type())) LogBadStructure();
  while (row.dataColumn < row.cells.size() && row.titleColumn < row.titles.size()) {
    const std::string& title = row.titles[row.titleColumn];
    const Member* field = record.ActualType().Find(title);
    if (!field || !IsPublicField(*field)) {
      Log::Error("与{0}对应的数据字段不存在", title);
      return false;
    }
    if (!FromCSVToValue(row, field->At(record))) return false;
  }
  return true;
}

bool CSVUtil::FromCSVToValue(Row& row, const View& value) {
  const std::string& cell = At(row.cells, row.dataColumn);
  if (Held(value.Type()).kind == Kind::String) {
    value.Assign(reflect::ViewOf(Unquoted(cell)));
  } else if (auto* character = value.TryGet<char16_t>()) {
    *character = ParsedCell(OneCharacter(cell), row, "char");
  } else if (auto* whole = value.TryGet<int32_t>()) {
    *whole = ParsedCell(text::TryParse<int32_t>(cell), row, "int");
  } else if (auto* real = value.TryGet<float>()) {
    *real = ParsedCell(text::TryParse<float>(cell), row, "float");
  } else if (auto* flag = value.TryGet<bool>()) {
    *flag = ParsedCell(text::TryParse<bool>(cell), row, "bool");
  } else {
    LogUnsupported(value.Type());
    return false;
  }
  Advance(row);
  return true;
}

std::string CSVUtil::DataListToCSVHorizontal(const View& list, std::string_view key, std::string& title) {
  title.clear();
  std::string cells;
  for (size_t i = 0; i < list.Count(); ++i) cells += ',' + DataToCSV(list.At(i)).value_or("");
  return fmt::format("[{0}{1},{0}]", key, cells);
}

bool CSVUtil::FromCSVToDataList(Row& row, const View& list) {
  const bool isFirstRecord = row.lineIndex == 1;
  if (!At(row.cells, row.dataColumn).starts_with('[') ||
      (isFirstRecord && !At(row.titles, row.titleColumn).starts_with('['))) {
    Fail<FormatFailure>("{0}行，{1}列：缺少[", row.lineIndex + 1, row.dataColumn + 1);
  }
  Advance(row);
  list.Resize(0);
  for (const size_t firstTitle = row.titleColumn; !At(row.cells, row.dataColumn).ends_with(']');) {
    if (!isFirstRecord) row.titleColumn = firstTitle;
    if (!FromCSVToValue(row, Append(list))) return false;
  }
  Advance(row);
  return true;
}

std::vector<std::string> CSVUtil::CsvStrToLines(std::string_view csvStr) {
  std::vector<std::string> lines;
  size_t start = 0;
  bool inQuotes = false;
  for (size_t at = 0; at < csvStr.size(); ++at) {
    // A doubled quote leaves and enters again.
    if (csvStr[at] == '"') inQuotes = !inQuotes;
    if (inQuotes || !csvStr.substr(at).starts_with(kLineEnd)) continue;
    lines.emplace_back(csvStr.substr(start, at - start));
    start = at + kLineEnd.size();
  }
  if (start < csvStr.size()) lines.emplace_back(csvStr.substr(start));
  return lines;
}

std::vector<std::string> CSVUtil::SplitCsvLine(std::string_view line) {
  std::vector<std::string> cells;
  for (size_t n = 0; n < line.size(); ++n) cells.push_back(ReadCsvField(line, n));
  return cells;
}

std::string CSVUtil::ReadCsvField(std::string_view line, size_t& n) {
  const size_t start = n;
  if (At(line, n) == '"') {
    do {
      n = std::min(line.find('"', n + 1), line.size() - 1) + 1;
    } while (n < line.size() && line[n] == '"');
  }
  n = std::min(line.find(',', n), line.size());
  return std::string(line.substr(start, n - start));
}

std::optional<std::string> CSVUtil::WriteTemplate(const View& recordTemplate) {
  const View self = Held(recordTemplate);
  return self ? DataListToCSVVertical(FirstList(self)) : std::nullopt;
}

bool CSVUtil::ReadTemplate(std::string_view csvStr, const View& recordTemplate) {
  const View list = FirstList(recordTemplate);
  if (list) FromCSVToDataListV(csvStr, list);
  return static_cast<bool>(list);
}

}  // namespace quorvel
