#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/platform/device.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

class Font;

/// The built-in resource "language/config".
struct LanguageJsonConfig {
  struct Language {
    std::string language;
    std::string font;
    std::string boldFont;
  };

  static Language DefaultLanguage();
  static LanguageJsonConfig DefaultConfig();

  /// {0} is the language code, {1} the font's name.
  std::string fontPathFormat;
  std::string textPathFormat;
  std::vector<Language> languages;
};

struct LanguageCode {
  static std::string GetCode(DeviceLanguage sysLang);
  static bool TryGetCode(DeviceLanguage sysLang, std::string& code);
};

struct LanguageLuaBridge {
  /// The device's language when the game has it, else the default one.
  static std::string GetSelectOrSystemLanguage();
};

/// The current language with its built-in fonts and texts, which are there before any game data is.
class LanguageManager : public Singleton<LanguageManager> {
 public:
  /// A font belongs to the family whose name its own contains, so neither of these may contain the other.
  static constexpr std::string_view FontName = "QuorvelText";
  static constexpr std::string_view BoldFontName = "QuorvelHeavy";

  LanguageManager();

  /// The language code, such as "zh-CN"; empty until the first change.
  const std::string& CurrentLanguage() const { return _currentLanguage; }
  /// Gives the default language for one that is not supported.
  bool TryGetSupportedLanguage(std::string_view lang, std::string& outLang) const;
  /// The start-up component calls it once, before the launcher runs.
  void InitWithDefaultLanguage();
  /// The same or an empty code only reloads the downloadable text table. A failure is logged.
  void ChangeLanguage(std::string_view lang);

  /// From the built-in table, the language file or the launcher's texts; else the key itself.
  std::string GetI18NText(const std::string& key) const;

  /// The current language's built-in font of that name, or none; `isFontLoaded` is true also for a font that was
  /// missing.
  Ref<Font> GetFont(std::string_view fontName) const { return _loadedFontDict.GetOr(fontName); }
  bool isFontLoaded(std::string_view fontName) const { return _loadedFontDict.Contains(fontName); }
  /// Drops the built-in font that a downloaded one replaces.
  void onUpdateableFontLoaded(const Ref<Font>& font);

 private:
  void LoadBuiltInFonts();
  /// A font that is missing is kept as none, in place of the one of that name before.
  void _loadFont(std::string_view lang, const std::string& fontName);
  void LoadBuiltInTexts();

  std::string _currentLanguage;
  LanguageJsonConfig _config;
  StringMap<LanguageJsonConfig::Language> _configs;
  StringMap<Ref<Font>> _loadedFontDict;
  StringMap<std::string> _builtinI18NText;
};

void DescribeLanguageManager(reflect::Registry& types);

}  // namespace quorvel
