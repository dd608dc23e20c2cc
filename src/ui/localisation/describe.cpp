/*
 * Tells the reflection registry about the localisation types, so that their members can be reached
 * by name. DescribeLocalisation is the one way in: it runs the group functions, which are local to
 * this unit, and then DescribeTextHelper. A registration pairs a text name with a member, and the
 * compiler never compares the two. Renaming a C++ member therefore leaves the registered name as
 * it was, while changing the text breaks whatever looks the member up by it. Odd spellings such as
 * "m_VideoPlater" belong to the registered names.
 */
#include "engine/reflect/registry.h"
#include "engine/scene/component.h"
#include "engine/video/video_player.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/text/label.h"
#include "ui/localisation/background_camera.h"
#include "ui/localisation/ban_emoji.h"
#include "ui/localisation/font_manager.h"
#include "ui/localisation/game_i18n.h"
#include "ui/localisation/href_text.h"
#include "ui/localisation/i18n_helper.h"
#include "ui/localisation/language_file.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/text_helper.h"
#include "ui/localisation/video_manager.h"
#include "ui/register.h"

namespace quorvel {
namespace {

void DescribeLanguages(reflect::Registry& types) {
  using Language = LanguageJsonConfig::Language;
  // The nested type is registered with its outer type and a dot in front, which is not so for
  // FontProperty below.
  types.Struct<Language>("LanguageJsonConfig.Language")
      .Field("language", &Language::language)
      .Field("font", &Language::font)
      .Field("boldFont", &Language::boldFont);
  types.Struct<LanguageJsonConfig>("LanguageJsonConfig")
      .Field("fontPathFormat", &LanguageJsonConfig::fontPathFormat)
      .Field("textPathFormat", &LanguageJsonConfig::textPathFormat)
      .Field("languages", &LanguageJsonConfig::languages);
  // Has no Instance entry: its one method is static and is called without an object, unlike the
  // methods of I18NHelper, which need the object that Instance gives.
  types.Class<LanguageLuaBridge>("LanguageLuaBridge")
      .StaticMethod("GetSelectOrSystemLanguage", &LanguageLuaBridge::GetSelectOrSystemLanguage);
  using enum GetI18NRetCode;
  // Only the type gets a text name. The values are template arguments, so an enumerator added to
  // GetI18NRetCode stays out of the registry until it is listed here.
  types.Enum<OK, NOT_INIT_LANGUAGE, CLASH_HCODE, NOT_FOUND>("GetI18NRetCode");
  types.Class<I18NHelper>("I18NHelper")
      .StaticProperty("Instance", &I18NHelper::Instance)
      .Method("InitI18N", &I18NHelper::InitI18N)
      .Method("InitI18NText", &I18NHelper::InitI18NText)
      .Method("Release", &I18NHelper::Release)
      .Method("InitFont", &I18NHelper::InitFont)
      .Method("InitFontProperty", &I18NHelper::InitFontProperty);
}

void DescribeFonts(reflect::Registry& types) {
  using Factors = FontManager::FontProperty;
  // The two factors that SetUITextProperty stores, once for the normal font and once for the bold
  // one.
  types.Struct<Factors>("FontProperty").Field("lineSpace", &Factors::lineSpace).Field("fontSize", &Factors::fontSize);
  // Fields are reached directly, without the method that goes with them. Writing Lang changes the
  // language for later font paths but skips the LanguageManager::ChangeLanguage call that
  // SetLanguage makes. The constants are handed over as values, so they have no member to write
  // to.
  types.Class<FontManager>("FontManager")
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
  // A label set in this field is kept; when it is empty, OnFirstFrame looks for one on the same
  // object.
  types.Class<MBAutoSelectorI18NTextFont, Component>("MBAutoSelectorI18NTextFont")
      .Field("text", &MBAutoSelectorI18NTextFont::text);
  // The flag is a plain field, so an object that arrives with it already true is not scaled by
  // OnCreate.
  types.Class<InitUIFontProperty, Component>("InitUIFontProperty")
      .Field("IsInitUIFontProperty", &InitUIFontProperty::IsInitUIFontProperty);
}

void DescribeEdition(reflect::Registry& types) {
  // Five of these fields have a getter on GameI18N below, named like the field with Get in front;
  // the others have none there.
  types.Struct<GameI18NData>("GameI18NData")
      .Field("LogoTemplatePath", &GameI18NData::LogoTemplatePath)
      .Field("LogoBGMName", &GameI18NData::LogoBGMName)
      .Field("EngineEditorDirserverUrl", &GameI18NData::EngineEditorDirserverUrl)
      .Field("EngineEditorDirserverPurpose", &GameI18NData::EngineEditorDirserverPurpose)
      .Field("DirserverUrl", &GameI18NData::DirserverUrl)
      .Field("DirserverPurpose", &GameI18NData::DirserverPurpose)
      .Field("AOSFacebookRewardedAdId1", &GameI18NData::AOSFacebookRewardedAdId1)
      .Field("AOSFacebookRewardedAdId2", &GameI18NData::AOSFacebookRewardedAdId2)
      .Field("IOSFacebookRewardedAdId1", &GameI18NData::IOSFacebookRewardedAdId1)
      .Field("IOSFacebookRewardedAdId2", &GameI18NData::IOSFacebookRewardedAdId2)
      .Field("GooglePlayPublicKey", &GameI18NData::GooglePlayPublicKey);
  types.Class<GameI18N>("GameI18N")
      .StaticProperty("Instance", &GameI18N::Instance)
      .Method("PlayLogo", &GameI18N::PlayLogo)
      .Method("IsPlayingLogo", &GameI18N::IsPlayingLogo)
      .Method("SetPlayingLogo", &GameI18N::SetPlayingLogo)
      .Method("UnLoadLogoFilePackage", &GameI18N::UnLoadLogoFilePackage)
      .Method("GetGooglePlayPublicKey", &GameI18N::GetGooglePlayPublicKey)
      .Method("GetAOSFacebookRewardedAdId1", &GameI18N::GetAOSFacebookRewardedAdId1)
      .Method("GetAOSFacebookRewardedAdId2", &GameI18N::GetAOSFacebookRewardedAdId2)
      .Method("GetIOSFacebookRewardedAdId1", &GameI18N::GetIOSFacebookRewardedAdId1)
      .Method("GetIOSFacebookRewardedAdId2", &GameI18N::GetIOSFacebookRewardedAdId2);
  types.Class<MBLogoData, Component>("MBLogoData").Field("Go", &MBLogoData::Go).Field("Time", &MBLogoData::Time);
  types.Class<MBPlayLogo, Component>("MBPlayLogo")
      .Field("LogoDataList", &MBPlayLogo::LogoDataList)
      .Field("UseTextrueAdapterScale", &MBPlayLogo::UseTextrueAdapterScale)
      .Field("AdapterTexture", &MBPlayLogo::AdapterTexture)
      .Field("CanvasScaler", &MBPlayLogo::CanvasScaler);
}

void DescribeFilms(reflect::Registry& types) {
  types.Class<CGUIController, Component>("CGUIController")
      .Field("SkipButton", &CGUIController::SkipButton)
      .Field("SkipText", &CGUIController::SkipText)
      .Method("GetCameraIsVisible", &CGUIController::GetCameraIsVisible)
      .Method("SetCameraVisible", &CGUIController::SetCameraVisible)
      .Method("OnClickSkipButton", &CGUIController::OnClickSkipButton);
  // Defaults lists values for four SetAndInit parameters, three nulls and a horizontal fit, and
  // has to follow the signature when that changes. m_VideoPlater is registered with a getter
  // alone, so it can be read but not replaced.
  types.Class<VideoManager, Component>("Framework.Video.VideoManager")
      .StaticProperty("Instance", &VideoManager::Instance)
      .Property("m_VideoPlater", &VideoManager::m_VideoPlater)
      .Field("_onVideoFinishD", &VideoManager::_onVideoFinishD)
      .Field("_onVideoPrepareD", &VideoManager::_onVideoPrepareD)
      .Field("CanPlayViedoPlayer", &VideoManager::CanPlayViedoPlayer)
      .Method("SetAndInit", &VideoManager::SetAndInit, Defaults(nullptr, nullptr, nullptr, VideoFit::Horizontally))
      .Method("PlayMovieByHandheld", &VideoManager::PlayMovieByHandheld)
      .Method("Prepare", &VideoManager::Prepare)
      .Method("Play", &VideoManager::Play)
      .Method("Pause", &VideoManager::Pause)
      .Method("Skip", &VideoManager::Skip)
      .Method("FocusDestroy", &VideoManager::FocusDestroy)
      .Method("Destroy", &VideoManager::Destroy)
      .Method("SetOnFinish", &VideoManager::SetOnFinish)
      .Method("SetOnPrepare", &VideoManager::SetOnPrepare)
      .Method("ClearFunction", &VideoManager::ClearFunction)
      .Method("InitCGUIController", &VideoManager::InitCGUIController);
}

void DescribeTextComponents(reflect::Registry& types) {
  types.Class<HrefOverlay, Graphic>("Framework.UI.HrefOverlay");
  // OriginText and text share the setter SetText but read through different getters. Of the two,
  // only OriginText carries kStored, so the text is not marked for storing twice. Being
  // properties, they run their setters when written, which a field would not.
  types.Class<HrefText, Label>("Framework.UI.HrefText")
      .Property("UnderlineSize", &HrefText::UnderlineSize, &HrefText::SetUnderlineSize, reflect::kStored)
      .Property("HrefColor", &HrefText::HrefColor, &HrefText::SetHrefColor, reflect::kStored)
      .Property("OriginText", &HrefText::OriginText, &HrefText::SetText, reflect::kStored)
      .Property("text", &HrefText::Text, &HrefText::SetText)
      .Field("onHrefClick", &HrefText::onHrefClick)
      .Method("OnPointerClick", &HrefText::OnPointerClick);
  // OnCreate overwrites input, text and placeholder, so values given to them before it are lost.
  // RemoveInputValidate looks for an equal validator: a caller has to pass the same one that it
  // added.
  types.Class<BanEmoji, Component>("BanEmoji")
      .Field("input", &BanEmoji::input)
      .Field("text", &BanEmoji::text)
      .Field("placeholder", &BanEmoji::placeholder)
      .Field("lastStr", &BanEmoji::lastStr)
      .Method("AddInputValidate", &BanEmoji::AddInputValidate)
      .Method("RemoveInputValidate", &BanEmoji::RemoveInputValidate)
      .Method("AddPatterns", &BanEmoji::AddPatterns)
      .Method("ClearPatterns", &BanEmoji::ClearPatterns)
      .Method("BEmoji", &BanEmoji::BEmoji);
  using Controller = BackgroundCameraController;
  // Objects set in the two fields before OnCreate win over the search for "BackgroundCamera" by
  // name.
  types.Class<Controller, Component>("BackgroundCameraController")
      .StaticProperty("Instance", &Controller::Instance)
      .Field("BackgroundCamera", &Controller::BackgroundCamera)
      .Field("BackgroundImage", &Controller::BackgroundImage)
      .Method("LoadImage", &Controller::LoadImage);
}

}  // namespace

// A new group function takes effect only when it is called from here.
void DescribeLocalisation(reflect::Registry& types) {
  DescribeLanguages(types);
  DescribeFonts(types);
  DescribeEdition(types);
  DescribeFilms(types);
  DescribeTextComponents(types);
  DescribeTextHelper(types);
}

}  // namespace quorvel
