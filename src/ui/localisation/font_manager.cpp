/*
 * Loads the normal and the bold font of the current language and picks a fallback until they
 * arrive. The path runs from SetLanguage through LoadFont, which starts two requests, to Tick,
 * which has to be called repeatedly because it is what turns a finished request into a font.
 * Current and IsAvailable then look at the loaded font first and the pending request second. Two
 * small components at the end call hooks in GameAdapter that adjust a label or an object.
 */
#include "ui/localisation/font_manager.h"

#include "core/game_hooks.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/text/font.h"
#include "engine/widgets/text/label.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "ui/localisation/i18n_helper.h"
#include "ui/localisation/language_manager.h"

namespace quorvel {

// InitUIFontProperty reads this hook in OnCreate, so Init has to run before such objects are
// created.
void FontManager::Init() {
  GameAdapter::Instance().initFontProperty = [](SceneObject& object) {
    I18NHelper::Instance().InitFontProperty(&object);
  };
}

void FontManager::Release() { _font = _boldFont = nullptr; }

// No font is loaded here; LoadFont uses the new Lang when it is called next.
void FontManager::SetLanguage(std::string_view lang) {
  Lang = lang;
  LanguageManager::Instance().ChangeLanguage(Lang);
}

// The bold pair comes first, and line space before size within a pair; four floats in another
// order would compile too.
void FontManager::SetUITextProperty(float boldFontLineSpace, float boldFontSize, float fontLineSpace, float fontSize) {
  boldFontProperty = {boldFontLineSpace, boldFontSize};
  fontProperty = {fontLineSpace, fontSize};
}

void FontManager::LoadFont() {
  // Requests still pending are given up first, so that a late font of an earlier language cannot
  // be stored. Fonts already loaded stay in use until Complete replaces them.
  for (Ref<ResourceRequest2>* pending : {&_boldfont_request, &_font_request}) {
    if (*pending) std::exchange(*pending, nullptr)->Dispose();
  }
  Start(_boldfont_request, BOLDFONT_PATH, BOLDFONT_LANG_PATH_FORMAT);
  Start(_font_request, FONT_PATH, FONT_LANG_PATH_FORMAT);
}

void FontManager::Start(Ref<ResourceRequest2>& request, std::string_view defaultPath,
                        std::string_view pathFormat) const {
  request = ResourceManager2::Instance().LoadResource(IsDefaultLang() ? std::string(defaultPath)
                                                                      : GetLangFontPath(pathFormat, Lang));
}

void FontManager::Tick() {
  Complete(_boldFont, _boldfont_request);
  Complete(_font, _font_request);
}

void FontManager::Complete(Ref<Font>& font, Ref<ResourceRequest2>& request) {
  if (!request || !request->IsLoaded()) return;
  // The grip is never released: labels may use the font for the rest of the run.
  const Ref<AnyAsset> asset = request->ToAnyAsset();
  // Dispose comes after the asset is taken, as the request delivers it. With the request null,
  // later ticks return early and onUpdateableFontLoaded runs once for a load.
  std::exchange(request, nullptr)->Dispose();
  font = asset ? asset->font() : nullptr;
  LanguageManager::Instance().onUpdateableFontLoaded(font);
}

// A load that finished without a font counts as one that never finished: the built-in font stays in use, as it was
// not dropped for it.
Ref<Font> FontManager::Current(const Ref<Font>& font, const Ref<ResourceRequest2>& request,
                               const std::string& family) const {
  if (font) return font;
  // While a request is pending, its file name is the key: "a/b_th.ttf" gives "b_th". Otherwise the
  // key is built, and the family "b" with Lang "th" gives the same.
  return LanguageManager::Instance().GetFont(request ? files::Stem(request->ResourceName()) : family + "_" + Lang);
}

bool FontManager::IsAvailable(const Ref<Font>& font, const Ref<ResourceRequest2>& request) {
  return font || (request && LanguageManager::Instance().isFontLoaded(files::Stem(request->ResourceName())));
}

std::string FontManager::GetFontName() const { return files::Stem(FONT_PATH); }
std::string FontManager::GetBoldFontName() const { return files::Stem(BOLDFONT_PATH); }

// Both places of the pattern take the language: "{0}/b_{1}" with "th" gives "th/b_th".
std::string FontManager::GetLangFontPath(std::string_view fontPathFormat, std::string_view lang) const {
  return text::Format(fontPathFormat, lang, lang);
}

void MBAutoSelectorI18NTextFont::OnFirstFrame() {
  const auto& select = GameAdapter::Instance().funOnAutoSelectorI18NFont;
  if (!select) return;
  if (!text) text = GetComponent<Label>();
  if (text) select(*text);
}

void InitUIFontProperty::OnCreate() {
  const auto& scale = GameAdapter::Instance().initFontProperty;
  // The exchange comes first, so the flag is set even when no hook is installed.
  if (!std::exchange(IsInitUIFontProperty, true) && scale) scale(*GetSceneObject());
}

void DescribeFontManager(reflect::Registry& types) {
  using Factors = FontManager::FontProperty;
  types.Struct<Factors>("FontProperty").Field("lineSpace", &Factors::lineSpace).Field("fontSize", &Factors::fontSize);
  // The format constants still hold open places for the language; GetLangFontPath fills them in.
  types.Class<FontManager>("Framework.FontManager")
      .StaticProperty("Instance", &FontManager::Instance)
      .Constant("DEFAULT_LANG", FontManager::DEFAULT_LANG)
      .Constant("FONT_PATH", FontManager::FONT_PATH)
      .Constant("BOLDFONT_PATH", FontManager::BOLDFONT_PATH)
      .Constant("FONT_LANG_PATH_FORMAT", FontManager::FONT_LANG_PATH_FORMAT)
      .Constant("BOLDFONT_LANG_PATH_FORMAT", FontManager::BOLDFONT_LANG_PATH_FORMAT)
      .Field("Lang", &FontManager::Lang)
      .Field("fontProperty", &FontManager::fontProperty)
      .Field("boldFontProperty", &FontManager::boldFontProperty)
      .Method("Init", &FontManager::Init)
      .Method("Release", &FontManager::Release)
      .Method("SetLanguage", &FontManager::SetLanguage)
      .Method("IsDefaultLang", &FontManager::IsDefaultLang)
      .Method("SetUITextProperty", &FontManager::SetUITextProperty)
      .Method("LoadFont", &FontManager::LoadFont)
      .Method("Tick", &FontManager::Tick)
      .Method("GetFont", &FontManager::GetFont)
      .Method("GetBoldFont", &FontManager::GetBoldFont)
      .Method("isFontLoadSuccess", &FontManager::isFontLoadSuccess)
      .Method("isBoldFontLoadSuccess", &FontManager::isBoldFontLoadSuccess)
      .Method("GetFontName", &FontManager::GetFontName)
      .Method("GetBoldFontName", &FontManager::GetBoldFontName)
      .Method("GetLangFontPath", &FontManager::GetLangFontPath);
  types.Class<MBAutoSelectorI18NTextFont, Component>("MBAutoSelectorI18NTextFont")
      .Field("text", &MBAutoSelectorI18NTextFont::text);
  types.Class<InitUIFontProperty, Component>("InitUIFontProperty")
      .Field("IsInitUIFontProperty", &InitUIFontProperty::IsInitUIFontProperty);
}

}  // namespace quorvel
