/*
 * Turns tagged text into one style for each UTF-16 unit, and colour spellings into colours.
 * Parsing takes two passes: the first finds the tags and keeps those that pair up, the second
 * walks them with a stack of outer styles and fills in the units between. Colour names are looked
 * up in a global table of defined names, then among the standard ones. That table is read during
 * parsing, so a changed definition shows only in texts parsed afterwards.
 */
#include "engine/widgets/text/rich_text.h"

#include <unordered_map>

#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

// Counted in units after the opening bracket, the closing one included. A longer tag is ordinary
// text.
constexpr size_t kMaxTagLength = 64;
constexpr int kMaxTagSize = 1000;

constexpr std::pair<std::string_view, std::string_view> kStandardColors[] = {
    {"aqua", "#00ffff"},    {"black", "#000000"},    {"blue", "#0000ff"},      {"brown", "#a52a2a"},
    {"cyan", "#00ffff"},    {"darkblue", "#0000a0"}, {"fuchsia", "#ff00ff"},   {"gray", "#808080"},
    {"green", "#008000"},   {"grey", "#808080"},     {"lightblue", "#add8e6"}, {"lime", "#00ff00"},
    {"magenta", "#ff00ff"}, {"maroon", "#800000"},   {"navy", "#000080"},      {"olive", "#808000"},
    {"orange", "#ffa500"},  {"purple", "#800080"},   {"red", "#ff0000"},       {"silver", "#c0c0c0"},
    {"teal", "#008080"},    {"white", "#ffffff"},    {"yellow", "#ffff00"}};

/// A name stands for a colour, or for a spelling that is read each time the name is: another name, perhaps.
struct DefinedColor {
  // When this is set the spelling is not looked at.
  std::optional<Color> color;
  std::string spelling;
};

struct DefinedColors {
  std::unordered_map<std::string, DefinedColor> byName;
};

/// Names that stand for names end here, so that a cycle reads as no colour.
constexpr int kMaxNameChain = 8;

// Short forms have 4 bits a channel and long ones 8, with the first channel highest. For "f80" the
// channels are 15, 8 and 0 of 15, so 1, 0.533 and 0; alpha keeps its 1 when no digits give it.
std::optional<Color> ParseHexColor(std::string_view digits) {
  const std::optional<uint64_t> value = text::TryParseHex(digits);
  const size_t count = digits.size();
  if (!value || (count != 3 && count != 4 && count != 6 && count != 8)) return std::nullopt;
  const int bits = count <= 4 ? 4 : 8;
  const int channels = static_cast<int>(count) * 4 / bits;
  const uint64_t full = (1u << bits) - 1;
  Vec4 color(1);
  for (int i = 0; i < channels; ++i) {
    color[i] = static_cast<float>(*value >> (channels - 1 - i) * bits & full) / static_cast<float>(full);
  }
  return Color(color);
}

enum class TagKind { Bold, Italic, Size, Color };

struct Tag {
  TagKind kind;
  bool closes = false;
  std::string value;
  size_t begin = 0, end = 0;
  bool paired = false;
};

std::optional<Tag> ReadTag(std::u16string_view source, size_t begin) {
  constexpr std::pair<std::string_view, TagKind> kNames[] = {
      {"b", TagKind::Bold}, {"i", TagKind::Italic}, {"size", TagKind::Size}, {"color", TagKind::Color}};
  const std::u16string_view rest = source.substr(begin + 1, kMaxTagLength);
  // Another opening bracket before the closing one means that this is no tag; the search then goes
  // on from the next bracket.
  const size_t length = rest.find_first_of(u"<>");
  if (length == rest.npos || rest[length] != u'>') return std::nullopt;

  const std::string inside = text::FromUtf16(rest.substr(0, length));
  const bool closes = inside.starts_with('/');
  // A closing tag is not split at an equals sign, so one with a value matches no name and stays
  // text.
  const size_t equals = closes ? inside.npos : inside.find('=');
  const std::string_view name = std::string_view(inside).substr(closes, equals);
  const std::string value(equals == inside.npos ? "" : text::Trim(std::string_view(inside).substr(equals + 1), "\"' "));
  for (const auto& [spelling, kind] : kNames) {
    // The 2 counts the brackets: "<size=20>" has 7 units inside and ends 9 after its start.
    if (text::EqualsIgnoreCase(name, spelling)) return Tag{kind, closes, value, begin, begin + length + 2};
  }
  return std::nullopt;
}

/// The tags that nest properly, in order.
std::vector<Tag> FindPairedTags(std::u16string_view source) {
  std::vector<Tag> tags;
  // Indices into `tags`, innermost last; they stay good while that vector grows.
  std::vector<size_t> open;
  for (size_t at = source.find(u'<'); at != source.npos; at = source.find(u'<', at + 1)) {
    std::optional<Tag> tag = ReadTag(source, at);
    if (!tag) continue;
    if (!tag->closes) {
      open.push_back(tags.size());
    } else if (!open.empty() && tags[open.back()].kind == tag->kind) {
      tag->paired = tags[open.back()].paired = true;
      open.pop_back();
    }
    tags.push_back(std::move(*tag));
  }
  std::erase_if(tags, [](const Tag& tag) { return !tag.paired; });
  return tags;
}

CharacterStyle Styled(CharacterStyle style, const Tag& tag, float baseAlpha) {
  switch (tag.kind) {
    case TagKind::Bold:
      style.bold = true;
      break;
    case TagKind::Italic:
      style.italic = true;
      break;
    case TagKind::Size:
      // A size that cannot be read keeps the surrounding one.
      style.size = Clamp(text::TryParse<int>(tag.value).value_or(style.size), 1, kMaxTagSize);
      break;
    case TagKind::Color:
      // An unreadable colour changes nothing, though its tags are still hidden. The alpha is
      // multiplied by the base's rather than the outer tag's, so nested colours do not fade twice.
      if (const auto color = RichText::ParseColor(tag.value)) {
        style.color = Color32::From(color->WithAlpha(color->a * baseAlpha));
      }
      break;
  }
  return style;
}

}  // namespace

std::vector<CharacterStyle> RichText::Parse(std::u16string_view source, const CharacterStyle& base) {
  std::vector<CharacterStyle> styles;
  styles.reserve(source.size());
  std::vector<CharacterStyle> outer;
  CharacterStyle current = base;
  for (const Tag& tag : FindPairedTags(source)) {
    // Units up to the tag take the style in force, then the tag itself becomes markup. In
    // "a<b>c</b>" unit 0 is plain, 1 to 3 are markup, 4 is bold and 5 to 8 are markup.
    styles.resize(tag.begin, current);
    styles.resize(tag.end, {.size = current.size, .markup = true});
    if (tag.closes) {
      // The stack cannot be empty here, because only properly nested pairs are left.
      current = outer.back();
      outer.pop_back();
    } else {
      outer.push_back(current);
      current = Styled(current, tag, base.color.ToColor().a);
    }
  }
  styles.resize(source.size(), base);
  return styles;
}

std::string RichText::Strip(std::string_view source) {
  const std::u16string units = text::ToUtf16(source);
  // Only the markup flag is used, so the base style does not matter.
  const std::vector<CharacterStyle> styles = Parse(units, {});
  std::u16string shown;
  for (size_t i = 0; i < units.size(); ++i) {
    if (!styles[i].markup) shown += units[i];
  }
  return text::FromUtf16(shown);
}

namespace {

std::optional<Color> ReadColor(std::string_view spelling, int chain) {
  if (spelling.starts_with('#')) return ParseHexColor(spelling.substr(1));
  const std::string name = text::ToLower(spelling);
  const auto& defined = Global<DefinedColors>().byName;
  // Defined names come first and so can replace standard ones. A name defined as itself never
  // reaches the standard table: it runs to the end of the chain and gives no colour.
  if (const auto found = defined.find(name); found != defined.end()) {
    if (found->second.color) return found->second.color;
    return chain < kMaxNameChain ? ReadColor(found->second.spelling, chain + 1) : std::nullopt;
  }
  for (const auto& [standard, hex] : kStandardColors) {
    if (standard == name) return ParseHexColor(hex.substr(1));
  }
  return std::nullopt;
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view spelling) { return ReadColor(spelling, 0); }

void RichText::DefineColor(std::string_view name, Color color) {
  // Names are stored in lower case because the lookup lowers them as well.
  Global<DefinedColors>().byName[text::ToLower(name)] = {color, {}};
}

void RichText::DefineColorSpelling(std::string_view name, std::string_view spelling) {
  // The spelling is stored unread, so it may name a colour that is defined later.
  Global<DefinedColors>().byName[text::ToLower(name)] = {std::nullopt, std::string(spelling)};
}

void RichText::ForgetDefinedColors() { Global<DefinedColors>().byName.clear(); }

void DescribeRichText(reflect::Registry& types) {
  types.Class<RichText>("RichText")
      .StaticMethod("Strip", &RichText::Strip)
      .StaticMethod("ParseColor", &RichText::ParseColor)
      .StaticMethod("DefineColor", &RichText::DefineColor);
}

}  // namespace quorvel
