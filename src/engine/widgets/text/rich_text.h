#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// How one UTF-16 unit of a text is shown.
struct CharacterStyle {
  Color32 color;
  int size = 0;
  bool bold = false;
  bool italic = false;
  /// Part of a tag, and so not shown.
  bool markup = false;
};

/// The tags `<b>`, `<i>`, `<size=20>` and `<color=#RRGGBB>` or `<color=name>`.
class RichText {
 public:
  /// One style for each unit. A tag that is unknown or has no partner is ordinary text.
  /// A colour tag's alpha is multiplied by that of `base`, so that a label fades as a whole.
  static std::vector<CharacterStyle> Parse(std::u16string_view source, const CharacterStyle& base);
  /// `source` without its tags.
  static std::string Strip(std::string_view source);

  /// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a name in any letter case.
  static std::optional<Color> ParseColor(std::string_view spelling);
  /// Adds or replaces a colour name, for the texts that are laid out from now on.
  static void DefineColor(std::string_view name, Color color);
  /// Adds or replaces a colour name that stands for `spelling`, read as the texts are laid out; a spelling that
  /// cannot be read leaves the name without a colour.
  static void DefineColorSpelling(std::string_view name, std::string_view spelling);
  /// Leaves only the standard names.
  static void ForgetDefinedColors();
};

void DescribeRichText(reflect::Registry& types);

}  // namespace quorvel
