/*
 * Sorts the rules into three tables, by prefix, by contained text and by exact name, and answers
 * priorities from them. `Parse` hands each line to `ParseLine`, which picks the table by the word
 * at the line's head and cuts the line with `ParseRule`. Until rules are read, `GetPriority`
 * answers `DefaultPriority`.
 */
#include "resources/mapping/asset_priority_parser.h"

#include "engine/base/text/text.h"
#include "foundation/console.h"
#include "foundation/file_util.h"

namespace quorvel {

void AssetPriorityParser::Parse(const std::string& path) {
  const auto report = [](std::string_view line, const Failure& failure) {
    Console::Error::WriteLine("AssetPriorityParser:Parse() parse line error:{0} Exception:{1}", line, failure.what());
  };
  const Ref<FileStream> file = FileUtil::SafeOpenRead(path);
  if (!file) return;
  std::vector<std::string> lines;
  try {
    lines = text::Lines(text::Decode(file->ReadAll()));
  } catch (const Failure& failure) {
    // `lines` is still empty after this failure, so the loop below does nothing.
    report("", failure);
  }
  for (const std::string& line : lines) {
    try {
      ParseLine(line);
    } catch (const Failure& failure) {
      report(line, failure);
    }
  }
}

void AssetPriorityParser::ParseLine(std::string_view line) {
  if (line.starts_with(HEAD_BEGINWITH)) {
    _beginwith.push_back(ParseRule(line));
  } else if (line.starts_with(HEAD_INCLUDE)) {
    _includes.push_back(ParseRule(line));
  } else if (line.rfind(HEAD_EQUAL) == 0) {
    const auto [name, priority] = ParseRule(line);
    _equals.Add(name, priority);
  }
}

std::vector<std::string> AssetPriorityParser::GetData(std::string_view line) { return text::SplitAny(line, marks); }

AssetPriorityParser::Rule AssetPriorityParser::ParseRule(std::string_view line) {
  const std::vector<std::string> parts = GetData(line);
  // "beginwith:ui/ 200" is cut at the colon and the space: part 1 is "ui/", part 2 is "200".
  return {At(parts, 1), text::Parse<uint8_t>(At(parts, 2))};
}

uint8_t AssetPriorityParser::GetPriority(std::string_view name) const {
  // File order decides, not length: with "ui/" at 200 listed before "ui/icon" at 50, "ui/icon_a"
  // gets 200.
  for (const auto& [prefix, priority] : _beginwith) {
    if (name.starts_with(prefix)) return priority;
  }
  for (const auto& [piece, priority] : _includes) {
    if (text::Contains(name, piece)) return priority;
  }
  return _equals.GetOr(name, DefaultPriority);
}

}  // namespace quorvel
