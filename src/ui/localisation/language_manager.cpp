#include "ui/localisation/language_manager.h"

#include "core/game_hooks.h"
#include "engine/assets/asset.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/built_in_assets.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/component.h"
#include "engine/widgets/text/font.h"
#include "foundation/persistence/json_serializer.h"
#include "resources/resource_manager.h"
#include "sdk/config/product_config.h"
#include "ui/localisation/font_manager.h"
#include "ui/localisation/i18n_helper.h"
#include "ui/localisation/language_file.h"

namespace quorvel {
namespace {

/// By `DeviceLanguage`. Scripts compare with "unknow" as it is spelt.
constexpr std::string_view _systemLanguageCodeDict[] = {
    "af-ZA", "ar-AE", "eu-ES", "be-BY", "bg-BG", "ca-ES", "zh-CN", "cs-CZ", "da-DK", "nl-NL", "en-US",
    "et-EE", "fo-FO", "fi-FI", "fr-FR", "de-DE", "el-GR", "he-IL", "hu-HU", "is-IS", "id-ID", "it-IT",
    "ja-JP", "ko-KR", "lv-LV", "lt-LT", "nb-NO", "pl-PL", "pt-PT", "ro-RO", "ru-RU", "sh-HR", "sk-SK",
    "sl-SI", "es-ES", "sv-SE", "th-TH", "tr-TR", "uk-UA", "vi-VN", "zh-CN", "zh-TW", "unknow"};
static_assert(std::size(_systemLanguageCodeDict) == static_cast<size_t>(DeviceLanguage::Unknown) + 1);

void _onAutoSelectorI18NFont(Component& label) { I18NHelper::Instance().InitFont(&label); }

}  // namespace

LanguageJsonConfig::Language LanguageJsonConfig::DefaultLanguage() {
  return {std::string(FontManager::DEFAULT_LANG), std::string(LanguageManager::FontName),
          std::string(LanguageManager::BoldFontName)};
}

LanguageJsonConfig LanguageJsonConfig::DefaultConfig() {
  return {"language/{0}/Resources/font_ui/{1}", "language/{0}/config/config_static", {DefaultLanguage()}};
}

bool LanguageCode::TryGetCode(DeviceLanguage sysLang, std::string& code) {
  const auto row = static_cast<size_t>(sysLang);
  if (row < std::size(_systemLanguageCodeDict)) code = _systemLanguageCodeDict[row];
  return row < std::size(_systemLanguageCodeDict);
}

std::string LanguageCode::GetCode(DeviceLanguage sysLang) {
  std::string code;
  return TryGetCode(sysLang, code) ? code : GetCode(DeviceLanguage::Unknown);
}

std::string LanguageLuaBridge::GetSelectOrSystemLanguage() {
  const DeviceLanguage system = Device::Facts().language;
  const std::string wanted = LanguageCode::GetCode(system);
  std::string chosen;
  if (!LanguageManager::Instance().TryGetSupportedLanguage(wanted, chosen)) {
    Log::Warning("no support language({0}), using default language({1}), system language={2}", wanted, chosen,
                 NameOf(system));
  }
  return chosen;
}

LanguageManager::LanguageManager() {
  const auto file = BuiltInAssets::Load<TextAsset>("language/config");
  const auto config = file ? JsonUtil::FromJson<LanguageJsonConfig>(file->Text()) : std::nullopt;
  _config = config.value_or(LanguageJsonConfig::DefaultConfig());
  if (!config) {
    Log::Error("load builtin language config failed, use default config!!!");
    return;
  }
  for (const LanguageJsonConfig::Language& entry : _config.languages) _configs.Set(entry.language, entry);
}

bool LanguageManager::TryGetSupportedLanguage(std::string_view lang, std::string& outLang) const {
  const bool supported = _configs.Contains(lang);
  outLang = supported ? lang : FontManager::DEFAULT_LANG;
  return supported;
}

void LanguageManager::InitWithDefaultLanguage() {
  GameAdapter::Instance().funOnAutoSelectorI18NFont = &_onAutoSelectorI18NFont;
  const std::string language = LanguageLuaBridge::GetSelectOrSystemLanguage();
  FontManager::Instance().Init();
  FontManager::Instance().SetLanguage(language);
}

void LanguageManager::ChangeLanguage(std::string_view lang) {
  Guarded([&] {
    if (!lang.empty() && lang != _currentLanguage) {
      Log::Info("[LanguageManager]ChangeLanguage:{0}", lang);
      _currentLanguage = lang;
      LoadBuiltInFonts();
      LoadBuiltInTexts();
    }
    I18NHelper::Instance().UnloadI18NText();
    // At start-up there may be no game data to start a resource manager on; the client loads the table again.
    if (ResourceManager2::HasInstance()) I18NHelper::Instance().LoadI18NText(_currentLanguage);
  });
}

void LanguageManager::LoadBuiltInFonts() {
  _loadedFontDict.Clear();
  AssetStore::UnloadUnusedAssets();
  const LanguageJsonConfig::Language* entry = _configs.Find(_currentLanguage);
  if (!entry) return;
  for (const std::string& family : {entry->font, entry->boldFont})
    _loadFont(_currentLanguage, family + "_" + _currentLanguage);
}

void LanguageManager::_loadFont(std::string_view lang, const std::string& fontName) {
  _loadedFontDict.Set(fontName, BuiltInAssets::Load<Font>(text::Format(_config.fontPathFormat, lang, fontName)));
}

void LanguageManager::LoadBuiltInTexts() {
  _builtinI18NText.Clear();
  const std::string path = text::Format(_config.textPathFormat, _currentLanguage);
  const auto table = BuiltInAssets::Load<TextAsset>(path);
  if (!table) return;
  _builtinI18NText = I18NHelper::LoadI18NText(table->Bytes(), path);
  AssetStore::UnloadUnusedAssets();
}

std::string LanguageManager::GetI18NText(const std::string& key) const {
  if (const std::string* builtIn = _builtinI18NText.Find(key)) return *builtIn;
  std::optional<std::string> found;
  I18NTemplate::Instance().GetI18NByKey(key, found);
  if (const auto& settings = ProductConfig::Instance().LauncherSetting; !found && settings)
    return settings->GetI18n(key);
  return found.value_or(key);
}

void LanguageManager::onUpdateableFontLoaded(const Ref<Font>& font) {
  if (!font) return;
  const std::string& name = font->Name();
  _loadedFontDict.Remove(text::Contains(name, _currentLanguage) ? name : name + "_" + _currentLanguage);
}

void DescribeLanguageManager(reflect::Registry& types) {
  using Language = LanguageJsonConfig::Language;
  // The configuration is described for the JSON reader; no member hands one to the scripts.
  types.Struct<Language>("LanguageJsonConfig.Language")
      .Field("language", &Language::language)
      .Field("font", &Language::font)
      .Field("boldFont", &Language::boldFont);
  types.Struct<LanguageJsonConfig>("LanguageJsonConfig")
      .Field("fontPathFormat", &LanguageJsonConfig::fontPathFormat)
      .Field("textPathFormat", &LanguageJsonConfig::textPathFormat)
      .Field("languages", &LanguageJsonConfig::languages);
  types.Class<LanguageLuaBridge>("LanguageLuaBridge")
      .StaticMethod("GetSelectOrSystemLanguage", &LanguageLuaBridge::GetSelectOrSystemLanguage);
}

}  // namespace quorvel
