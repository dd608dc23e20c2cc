/*
 * Looks up interface texts by key and puts texts, fonts and font scales on labels. The texts come
 * from a table parsed out of a language's text file, or from `I18NTemplate` while
 * `Defines::using_binary_i18n` is set; `TextOf` hides the difference. `Init` loads the table for
 * the current language and has to run before `InitI18N` for the file's texts to appear. Fonts and
 * scale factors come from `FontManager`, and the name of a label's font decides between the
 * regular and the bold one.
 */
#include "ui/localisation/i18n_helper.h"

#include "core/defines.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/engine_object.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/text/font.h"
#include "engine/widgets/text/label.h"
#include "foundation/helpers/extended_string.h"
#include "resources/resource_manager.h"
#include "ui/core/manifest.h"
#include "ui/localisation/font_manager.h"
#include "ui/localisation/language_file.h"
#include "ui/localisation/language_manager.h"
#include "ui/widgets/countdowns.h"

namespace quorvel {
namespace {

// Reads lines of the form `key = "text"` or `key = [==[text]==]` up to a line with the word
// "return". It serves for one `Parse`, which moves the table out, and it keeps only a view of the
// path, so the caller's string must outlive it.
class TextTableParser {
 public:
  TextTableParser(ByteView bytes, std::string_view path) : _lines(text::Lines(text::Decode(bytes))), _path(path) {}

  StringMap<std::string> Parse() {
    while (_read < _lines.size() && !EndsTable(_lines[_read])) {
      // An entry that breaks off ends the reading, but the entries before it are kept.
      if (!ReadEntry(_lines[_read++])) break;
    }
    return std::move(_table);
  }

 private:
  static constexpr std::string_view kOpen = "[==[", kClose = "]==]", kEnd = "return";

  // Only the word "return" ends the table: a key that merely begins with it ("return_btn") would drop every text
  // after it.
  static bool EndsTable(std::string_view line) {
    if (!line.starts_with(kEnd)) return false;
    // A bare "return" counts as followed by a space and so ends the table. Bytes from 0x80 up
    // belong to a non-ASCII letter and carry the word on. The unsigned type matters, as
    // `std::isalnum` must not be given a negative value.
    const unsigned char next = line.size() > kEnd.size() ? line[kEnd.size()] : ' ';
    return !std::isalnum(next) && next != '_' && next < 0x80;
  }

  /// False when the table ends inside the entry.
  bool ReadEntry(std::string_view line) {
    const size_t equals = line.find('=');
    // Comments, lines without "=", and lines with nothing before or after it are passed over. Only
    // the first "=" splits the line, so the text may contain more of them.
    if (line.starts_with("--") || equals == 0 || equals == line.npos || equals + 1 == line.size()) return true;
    std::string key(line.substr(0, equals));
    // Blanks go from inside the key too: "my key" is stored as "mykey".
    std::erase_if(key, [](char letter) { return letter == ' ' || letter == '\t'; });
    if (_table.Contains(key)) Complain(" line {0}: repeat key ");

    const std::string_view value = text::TrimStart(line.substr(equals + 1), " ");
    // Other values, such as the "{" that opens a table, are passed over without a message.
    if (!value.starts_with('"') && !(value.starts_with(kOpen) && value.size() > kOpen.size())) return true;
    if (const size_t open = value.find(kOpen); open != value.npos)
      return ReadLongValue(key, value.substr(open + kOpen.size()));
    // A value that cannot be decoded loses its own entry only; reading goes on with the next line.
    if (std::string decoded; ExtendedString::GetEscapeString(value, decoded)) {
      _table.Set(key, std::move(decoded));
    } else {
      Complain("  line {0}: error format ");
    }
    return true;
  }

  /// A value closed on the last line of the input is kept, though no line follows it: it is whole.
  bool ReadLongValue(const std::string& key, std::string_view line) {
    std::string value;
    // Lines are joined by "\n", and what follows the closing mark is dropped: `tip = [==[a`
    // followed by `b]==],` gives "a", a line break and "b". If the input or the table ends first,
    // the open value is not stored. `line` is a view into `_lines`, which stays unchanged while
    // parsing.
    while (!text::Contains(line, kClose)) {
      value.append(line).push_back('\n');
      if (_read == _lines.size() || EndsTable(line = _lines[_read++])) {
        Complain("  line {0}: error format,should have  ]==] ");
        Complain("  line {0}: should have return ");
        return false;
      }
    }
    _table.Set(key, value.append(line.substr(0, line.find(kClose))));
    return true;
  }

  /// What stands before the first entry is the file's preamble, and may be anything.
  void Complain(std::string_view format) const {
    if (!_table.empty()) Log::Error("{}{}", _path, text::Format(format, _read));
  }

  std::vector<std::string> _lines;
  std::string_view _path;
  // Lines taken so far. It moves on before a line is parsed, so in messages it is the current
  // line's number counted from one.
  size_t _read = 0;
  StringMap<std::string> _table;
};

/// The one of two things that suits the family of a font name, or null.
template <class T>
const T* ForFamily(std::string_view fontName, const T& regular, const T& bold) {
  // The regular name is tried first and wins if both occur. The answer points at the caller's
  // argument, so that must outlive its use.
  if (text::Contains(fontName, LanguageManager::FontName)) return &regular;
  return text::Contains(fontName, LanguageManager::BoldFontName) ? &bold : nullptr;
}

std::vector<Handle<Label>> LabelsOf(const Handle<EngineObject>& target) {
  // Asked before `Component`, since a label is a component as well: a label stands for itself
  // alone, while another component stands for its whole object and what is below it.
  if (const auto label = target.As<Label>()) return {label};
  const auto component = target.As<Component>();
  return (component ? component->GetSceneObject() : target.Cast<SceneObject>())->GetComponentsInChildren<Label>(true);
}

}  // namespace

StringMap<std::string> I18NHelper::LoadI18NText(ByteView stream, std::string_view path) {
  return TextTableParser(stream, path).Parse();
}

StringMap<std::string> I18NHelper::LoadI18NTextConfig(std::string_view path) {
  ResourceManager2& resources = ResourceManager2::Instance();
  // The name is checked before reading, and a file that is absent or unreadable gives an empty
  // table.
  const auto bytes = resources.CheckResourceName(path) ? resources.ReadBytes(path) : std::nullopt;
  return bytes ? LoadI18NText(bytes->View(), "config_static.txt") : StringMap<std::string>();
}

bool I18NHelper::LoadI18NText(std::string_view lang) {
  if (!Defines::using_binary_i18n)
    _i18nTextConfig = LoadI18NTextConfig(text::Format(I18N_TEXT_CONFIG_PATH_FORMAT, lang));
  return !_i18nTextConfig.empty();
}

void I18NHelper::UnloadI18NText() {
  if (!Defines::using_binary_i18n) _i18nTextConfig.Clear();
}

void I18NHelper::Init() { LoadI18NText(LanguageManager::Instance().CurrentLanguage()); }

void I18NHelper::InitI18N(const Handle<Manifest>& manifest) {
  if (manifest) InitI18NText(*manifest);
}

void I18NHelper::InitI18NText(Manifest& manifest) {
  for (const Manifest::I18NText& entry : manifest.I18NTexts) {
    if (!entry.Value || entry.I18N.empty()) continue;
    const std::string text = TextOf(entry.I18N);
    // A countdown takes the text as its format; its shown text is not set here. In both cases an
    // equal text is not written again.
    if (const auto countdown = entry.Value.As<CountdownText>()) {
      if (countdown->format != text) countdown->format = text;
    } else if (entry.Value->Text() != text) {
      entry.Value->SetText(text);
    }
  }
}

std::string I18NHelper::TextOf(const std::string& key) const {
  if (!Defines::using_binary_i18n) return _i18nTextConfig.GetOr(key, key);
  std::optional<std::string> found;
  I18NTemplate::Instance().GetI18NByKey(key, found);
  return found.value_or(key);
}

int I18NHelper::InitFont(const Handle<EngineObject>& target) {
  if (!target) return kNoObject;
  const Ref<Font> regular = FontManager::Instance().GetFont(), bold = FontManager::Instance().GetBoldFont();
  // Both fonts are required, even for a label that needs just one, so no label is changed when
  // either is missing. The caller can tell this from `kNoFonts` and try again later.
  if (!regular || !bold) {
    Log::Warning("{0} 初始化字体时，Font还未加载进来或加载失败", target->Name());
    return kNoFonts;
  }
  for (const Handle<Label>& label : LabelsOf(target)) {
    const Ref<Font> designed = label->GetFont();
    // A label without a font is judged by its `i18nFontName`; one of neither family keeps what it
    // has.
    if (const auto* font = ForFamily(designed ? designed->Name() : label->i18nFontName, regular, bold))
      label->SetFont(*font);
  }
  return kDone;
}

void I18NHelper::InitFontProperty(const Handle<SceneObject>& object) {
  const Handle<Label> label = object ? object->GetComponent<Label>() : nullptr;
  if (!label || !label->GetFont()) return;
  const FontManager& fonts = FontManager::Instance();
  if (const auto* factors = ForFamily(label->GetFont()->Name(), fonts.fontProperty, fonts.boldFontProperty)) {
    // Scales the current values, so each call adds to the last: with a factor of 1.1, size 20
    // becomes 22 and then 24. Callers must see to it that a label is scaled once.
    label->SetFontSize(RoundToInt(label->FontSize() * factors->fontSize));
    label->SetLineSpacing(label->LineSpacing() * factors->lineSpace);
  }
}

void DescribeI18NHelper(reflect::Registry& types) {
  // `Release` is open to the scripts but `Init` is not: they can drop the text table here, but not
  // load it.
  types.Class<I18NHelper>("I18NHelper")
      .StaticProperty("Instance", &I18NHelper::Instance)
      .Method("InitI18N", &I18NHelper::InitI18N)
      .Method("InitI18NText", &I18NHelper::InitI18NText)
      .Method("Release", &I18NHelper::Release)
      .Method("InitFont", &I18NHelper::InitFont)
      .Method("InitFontProperty", &I18NHelper::InitFontProperty);
}

}  // namespace quorvel
