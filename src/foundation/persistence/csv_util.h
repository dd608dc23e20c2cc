#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/persistence/loaded.h"

namespace quorvel {

/// Lists of described records as CSV; see docs/formats/csv.md. A template is a class whose first list holds the
/// records.
///
/// A wrong structure is logged and gives none; a cell that does not parse throws. Pass a list or a record as
/// `reflect::ViewOf(it)`.
class CSVUtil {
 public:
  /// One line being read, and how far the reading has come.
  struct Row {
    const std::vector<std::string>& titles;
    std::vector<std::string> cells;
    /// The titles are line 0.
    int lineIndex = 0;
    size_t dataColumn = 0;
    size_t titleColumn = 0;
  };

  template <class T>
  static std::optional<std::string> TemplateToCSV(const T& recordTemplate) {
    return WriteTemplate(reflect::ViewOf(recordTemplate));
  }
  template <class T>
  static Loaded<T> FromCSVToTemplate(std::string_view csvStr) {
    return LoadWith<T>([&](const reflect::View& made) { return ReadTemplate(csvStr, made); });
  }

  /// The titles, and a line for each record.
  static std::optional<std::string> DataListToCSVVertical(const reflect::View& list);
  static std::optional<std::string> DataToCSV(const reflect::View& record);
  /// Replaces what `list` holds. A record that fails is none there, or is left out when the list holds plain structs.
  static void FromCSVToDataListV(std::string_view csvStr, const reflect::View& list);
  /// Both answer false after logging a wrong structure.
  static bool FromCSVToData(Row& row, const reflect::View& record);
  static bool FromCSVToValue(Row& row, const reflect::View& value);

  /// A list spread over the cells of one line, between "[key" and "key]". `title` comes back empty.
  static std::string DataListToCSVHorizontal(const reflect::View& list, std::string_view key, std::string& title);
  static bool FromCSVToDataList(Row& row, const reflect::View& list);

  /// Only a CR LF outside quotes ends a line.
  static std::vector<std::string> CsvStrToLines(std::string_view csvStr);
  /// The cells keep their quotes.
  static std::vector<std::string> SplitCsvLine(std::string_view line);
  /// Leaves `n` on the comma after the cell, or at the end.
  static std::string ReadCsvField(std::string_view line, size_t& n);

 private:
  static std::optional<std::string> WriteTemplate(const reflect::View& recordTemplate);
  static bool ReadTemplate(std::string_view csvStr, const reflect::View& recordTemplate);
};

}  // namespace quorvel
