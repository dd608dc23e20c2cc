#pragma once

#include <string>
#include <vector>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"

namespace quorvel {

/// Reads the text forms of the mapping files, which hold one value to a line. What is missing or malformed throws.
class LineReader {
 public:
  explicit LineReader(const std::string& path) : _path(path), _lines(text::Lines(files::ReadText(path))) {}

  bool AtEnd() const { return _next == _lines.size(); }

  std::string Text() {
    if (AtEnd()) Fail<FormatFailure>("{} ends early", _path);
    return std::move(_lines[_next++]);
  }
  int32_t Int() { return text::Parse<int32_t>(Text()); }

  /// A count, then that many items, each made by `read`.
  template <class Read>
  auto List(Read read) {
    std::vector<std::invoke_result_t<Read>> items;
    const int32_t count = Int();
    if (count < 0) Fail<FormatFailure>("{} holds a negative count", _path);
    while (std::ssize(items) < count) items.push_back(read());
    return items;
  }

 private:
  std::string _path;
  std::vector<std::string> _lines;
  size_t _next = 0;
};

/// Adds each value to `lines` as a line of its own.
template <class... Values>
void AppendLines(std::string& lines, const Values&... values) {
  ((lines += text::ToString(values), lines += '\n'), ...);
}

}  // namespace quorvel
