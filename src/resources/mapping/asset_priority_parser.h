#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/ordered_map.h"

namespace quorvel {

/// The rules of "asset_priority.txt", which give each asset name a load priority: "beginwith:ui/ 200".
class AssetPriorityParser {
 public:
  static constexpr std::string_view HEAD_BEGINWITH = "beginwith";
  static constexpr std::string_view HEAD_INCLUDE = "include";
  static constexpr std::string_view HEAD_EQUAL = "equal";
  static constexpr uint8_t DefaultPriority = 0;

  /// A missing file gives no rules; a bad line is logged and skipped.
  void Parse(const std::string& path);
  /// Throws for a rule that is malformed or repeats an exact name; ignores a line that is no rule.
  void ParseLine(std::string_view line);
  static std::vector<std::string> GetData(std::string_view line);

  /// The first matching prefix rule wins, then the first contains rule, then the exact name.
  uint8_t GetPriority(std::string_view name) const;

 private:
  using Rule = std::pair<std::string, uint8_t>;

  static constexpr std::string_view marks = ": ";

  static Rule ParseRule(std::string_view line);

  std::vector<Rule> _beginwith;
  std::vector<Rule> _includes;
  StringMap<uint8_t> _equals;
};

}  // namespace quorvel
