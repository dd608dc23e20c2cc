#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/persistence/csv_util.h"
#include "foundation/persistence/json_serializer.h"

namespace quorvel::Framework {

/// Tables of editor records kept outside the asset files: a template (a class whose first list holds the records)
/// as CSV, for a spreadsheet, or as JSON of the whole template. Callers choose the file names.
///
/// A CSV file ends every line with a comma, puts CR LF between lines and no line break after the last, and writes
/// a bool as `True` or `False`. A JSON file has a line feed after each bracket and comma, and no indentation.
class EditorDataRW {
 public:
  enum class EDataType { Json = 0, Csv = 1 };
  /// How the text of a file is stored. `None` is UTF-8 without a byte-order mark; the others write their mark.
  enum class Encoding { None, UTF8, Unicode, BigEndianUnicode };

  template <class T>
  static void WriteDataToJson(std::string_view outPath, const T& obj, Encoding encodeFormat = Encoding::None) {
    WriteData(EDataType::Json, outPath, obj, encodeFormat);
  }
  template <class T>
  static void WriteDataToCSV(std::string_view outPath, const T& obj, Encoding encodeFormat = Encoding::None) {
    WriteData(EDataType::Csv, outPath, obj, encodeFormat);
  }

  /// Nothing when `obj` is missing. The text is made first: when it cannot be made that is logged and no file is
  /// created or changed. A file that cannot be written (mostly one open in a spreadsheet) is logged and throws.
  template <class T>
  static void WriteData(EDataType dataType, std::string_view outPath, const T& obj,
                        Encoding encodeFormat = Encoding::None) {
    if constexpr (requires { obj == nullptr; }) {
      if (obj == nullptr) return;
    }
    std::optional<std::string> content;
    if (dataType == EDataType::Json) {
      std::string json = JsonUtil::ToJson(obj);
      if (!json.empty()) content = JsonSerializer::PrettyJson(json);
    } else if (dataType == EDataType::Csv) {
      content = CSVUtil::TemplateToCSV(obj);
    }
    if (!content) return;
    Store(outPath, *content, encodeFormat);
  }

  template <class T>
  static Loaded<T> ReadDataFromJson(std::string_view path, Encoding encodeFormat = Encoding::None) {
    return ReadData<T>(EDataType::Json, path, encodeFormat);
  }
  template <class T>
  static Loaded<T> ReadDataFromCSV(std::string_view path, Encoding encodeFormat = Encoding::None) {
    return ReadData<T>(EDataType::Csv, path, encodeFormat);
  }

  /// None when the file is missing (logged) or does not parse. A byte-order mark overrides `encodeFormat`. A file
  /// that cannot be read is logged and throws, and so does a CSV cell that does not convert.
  template <class T>
  static Loaded<T> ReadData(EDataType dataType, std::string_view path, Encoding encodeFormat = Encoding::None) {
    const std::optional<std::string> text = Fetch(path, encodeFormat);
    if (!text) return {};
    switch (dataType) {
      case EDataType::Csv:
        return CSVUtil::FromCSVToTemplate<T>(*text);
      case EDataType::Json:
        return JsonUtil::FromJson<T>(*text, path);
    }
    return {};
  }

  /// The bytes of `text` in an encoding, with its byte-order mark; and back.
  static Bytes Encode(std::string_view text, Encoding encodeFormat);
  static std::string Decode(ByteView bytes, Encoding encodeFormat);

 private:
  static void Store(std::string_view outPath, std::string_view text, Encoding encodeFormat);
  static std::optional<std::string> Fetch(std::string_view path, Encoding encodeFormat);
};

}  // namespace quorvel::Framework
