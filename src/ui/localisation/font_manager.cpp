#include "ui/localisation/font_manager.h"

#include "core/game_hooks.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/text/font.h"
#include "engine/widgets/text/label.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "ui/localisation/i18n_helper.h"
#include "ui/localisation/language_manager.h"

namespace quorvel {

void FontManager::Init() {
  GameAdapter::Instance().initFontProperty = [](SceneObject& object) {
    I18NHelper::Instance().InitFontProperty(&object);
  };
}

void FontManager::Release() { _font = _boldFont = nullptr; }

void FontManager::SetLanguage(std::string_view lang) {
  Lang = lang;
  LanguageManager::Instance().ChangeLanguage(Lang);
}

void FontManager::SetUITextProperty(float boldFontLineSpace, float boldFontSize, float fontLineSpace, float fontSize) {
  boldFontProperty = {boldFontLineSpace, boldFontSize};
  fontProperty = {fontLineSpace, fontSize};
}

void FontManager::LoadFont() {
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
  std::exchange(request, nullptr)->Dispose();
  font = asset ? asset->font() : nullptr;
  LanguageManager::Instance().onUpdateableFontLoaded(font);
}

Ref<Font> FontManager::Current(const Ref<Font>& font, const Ref<ResourceRequest2>& request,
                               const std::string& family) const {
  if (font) return font;
  return LanguageManager::Instance().GetFont(request ? files::Stem(request->ResourceName()) : family + "_" + Lang);
}

bool FontManager::IsAvailable(const Ref<Font>& font, const Ref<ResourceRequest2>& request) {
  return font || (request && LanguageManager::Instance().isFontLoaded(files::Stem(request->ResourceName())));
}

std::string FontManager::GetFontName() const { return files::Stem(FONT_PATH); }
std::string FontManager::GetBoldFontName() const { return files::Stem(BOLDFONT_PATH); }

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
  if (!std::exchange(IsInitUIFontProperty, true) && scale) scale(*GetSceneObject());
}

}  // namespace quorvel
