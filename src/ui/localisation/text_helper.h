#pragma once

#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/reflect/value.h"

namespace quorvel {

class Label;

/// The scripts' short calls on labels, input fields and options; most are only described, in the source file.
struct TextHelper {
  /// Fills "%s", "%d", "%0Nd", "%f", "%.Nf" and "%%". Without arguments the result is empty.
  /// An argument of the wrong kind throws; an unsupported specifier is logged, uses up its argument and stays.
  static std::string PrintF(std::string_view format, const std::vector<reflect::Value>& args);
};

struct TextOmission {
  static constexpr std::string_view ellipsis = "...";
  /// Shows as much of `content` as fits, with the ellipsis when that is not all.
  static void SetTextWithEllipsis(Label& label, std::string_view content);
};

void DescribeTextHelper(reflect::Registry& types);

}  // namespace quorvel
