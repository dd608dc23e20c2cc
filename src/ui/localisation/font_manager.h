#pragma once

#include <string>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "foundation/singleton.h"

namespace quorvel {

class Font;
class Label;
class ResourceRequest2;

/// The regular and the bold font of the current language: the downloaded pair once it is loaded, else the built-in one.
class FontManager : public Singleton<FontManager> {
 public:
  struct FontProperty {
    float lineSpace = 1;
    float fontSize = 1;
  };

  static constexpr std::string_view DEFAULT_LANG = "zh-CN";
  static constexpr std::string_view FONT_PATH = "Resources/font_ui/QuorvelText.ttf";
  static constexpr std::string_view BOLDFONT_PATH = "Resources/font_ui/QuorvelHeavy.ttf";
  static constexpr std::string_view FONT_LANG_PATH_FORMAT = "language/{0}/Resources/font_ui/QuorvelText_{1}.ttf";
  static constexpr std::string_view BOLDFONT_LANG_PATH_FORMAT = "language/{0}/Resources/font_ui/QuorvelHeavy_{1}.ttf";

  /// Installs the hook through which lower code scales a text by `fontProperty` and `boldFontProperty`.
  void Init();
  /// Forgets the downloaded fonts; pending loads go on.
  void Release();
  /// The scripts change the language through it: it records the language, then changes it.
  void SetLanguage(std::string_view lang);
  bool IsDefaultLang() const { return Lang == DEFAULT_LANG; }
  /// Factors of the line spacing and size of each family's texts; those scaled later take them.
  void SetUITextProperty(float boldFontLineSpace, float boldFontSize, float fontLineSpace, float fontSize);

  /// Starts loading the downloadable pair of `Lang`; `Tick` completes it.
  void LoadFont();
  /// The resource manager's tick: a loaded font replaces the built-in one and stays loaded for the run.
  void Tick();
  /// None while the download of the default language is pending.
  Ref<Font> GetFont() const { return Current(_font, _font_request, GetFontName()); }
  Ref<Font> GetBoldFont() const { return Current(_boldFont, _boldfont_request, GetBoldFontName()); }
  /// Whether the downloaded font (or, while it loads, the built-in one under its name) can be used.
  bool isFontLoadSuccess() const { return IsAvailable(_font, _font_request); }
  bool isBoldFontLoadSuccess() const { return IsAvailable(_boldFont, _boldfont_request); }
  /// The file name of `FONT_PATH` (`BOLDFONT_PATH`) without folder and extension.
  std::string GetFontName() const;
  std::string GetBoldFontName() const;
  /// The format with `lang` in both places.
  std::string GetLangFontPath(std::string_view fontPathFormat, std::string_view lang) const;

  /// The language whose downloadable fonts are wanted.
  std::string Lang{DEFAULT_LANG};
  /// Scale factors of the regular and the bold family's texts.
  FontProperty fontProperty;
  FontProperty boldFontProperty;

 private:
  void Start(Ref<ResourceRequest2>& request, std::string_view defaultPath, std::string_view pathFormat) const;
  /// Takes the font of a finished load.
  static void Complete(Ref<Font>& font, Ref<ResourceRequest2>& request);
  Ref<Font> Current(const Ref<Font>& font, const Ref<ResourceRequest2>& request, const std::string& family) const;
  static bool IsAvailable(const Ref<Font>& font, const Ref<ResourceRequest2>& request);

  /// The downloaded fonts, once loaded; a loaded one stays in use until a newer load completes.
  Ref<Font> _font, _boldFont;
  /// The pending loads.
  Ref<ResourceRequest2> _font_request, _boldfont_request;
};

/// Gives a label the font of the current language when it starts.
class MBAutoSelectorI18NTextFont : public Component {
 public:
  /// The label on its own object, unless another is set.
  Handle<Label> text;

 private:
  void OnFirstFrame() override;
};

/// Scales its object's label by the factors of the current language, once, also across copies.
class InitUIFontProperty : public Component {
 public:
  bool IsInitUIFontProperty = false;

 private:
  void OnCreate() override;
};

void DescribeFontManager(reflect::Registry& types);

}  // namespace quorvel
