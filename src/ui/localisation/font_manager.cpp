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

void FontManager::Release() { _regular.font = _bold.font = nullptr; }

void FontManager::SetLanguage(std::string_view lang) {
  Lang = lang;
  LanguageManager::Instance().ChangeLanguage(Lang);
}

void FontManager::SetUITextProperty(float boldFontLineSpace, float boldFontSize, float fontLineSpace, float fontSize) {
  boldFontProperty = {boldFontLineSpace, boldFontSize};
  fontProperty = {fontLineSpace, fontSize};
}

void FontManager::LoadFont() {
  Start(_bold, BOLDFONT_PATH, BOLDFONT_LANG_PATH_FORMAT);
  Start(_regular, FONT_PATH, FONT_LANG_PATH_FORMAT);
}

void FontManager::Start(Download& download, std::string_view defaultPath, std::string_view pathFormat) const {
  if (download.request) download.request->Dispose();
  download.request = ResourceManager2::Instance().LoadResource(IsDefaultLang() ? std::string(defaultPath)
                                                                               : GetLangFontPath(pathFormat, Lang));
}

void FontManager::Tick() {
  for (Download* download : {&_bold, &_regular}) {
    if (!download->request || !download->request->IsLoaded()) continue;
    // The grip is never released: labels may use the font for the rest of the run.
    const Ref<AnyAsset> asset = download->request->ToAnyAsset();
    std::exchange(download->request, nullptr)->Dispose();
    download->font = asset ? asset->font() : nullptr;
    LanguageManager::Instance().onUpdateableFontLoaded(download->font);
  }
}

Ref<Font> FontManager::Current(const Download& download, const std::string& family) const {
  if (download.font) return download.font;
  return LanguageManager::Instance().GetFont(download.request ? files::Stem(download.request->ResourceName())
                                                              : family + "_" + Lang);
}

bool FontManager::IsAvailable(const Download& download) {
  return download.font ||
         (download.request && LanguageManager::Instance().isFontLoaded(files::Stem(download.request->ResourceName())));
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
