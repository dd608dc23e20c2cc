/*
 * Reads the edition's settings from a built-in JSON asset, hands the directory server to
 * `CurrentBundleVersion`, and runs the logo phase. `Init` has to come before `PlayLogo`, which
 * takes the template path and the music name from the settings. `PlayLogo` loads the sound, raises
 * the playing flag and instantiates the template, whose `MBPlayLogo` steps through its logos by
 * frame time. After the last logo that component lowers the flag, unloads the sound package and
 * destroys its object.
 */
#include "ui/localisation/game_i18n.h"

#include "audio/audio_engine.h"
#include "engine/assets/asset.h"
#include "engine/assets/built_in_assets.h"
#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/render/screen.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "foundation/instance_creator.h"
#include "foundation/persistence/json_serializer.h"
#include "sdk/config/product_config.h"

namespace quorvel {
namespace {
constexpr std::string_view kLogoPackage = "logo.pck";
}  // namespace

void GameI18N::Init() {
  const auto file = BuiltInAssets::Load<TextAsset>(GameLogicI18NPath);
  if (!file) return;
  _gameI18NData = JsonUtil::FromJson<GameI18NData>(file->Text(), PathForDebug);
  // Text that yields no settings leaves the launcher's values as they were, and `PlayLogo` then
  // does nothing.
  if (!_gameI18NData) return;
  CurrentBundleVersion::dirserver_url = _gameI18NData->DirserverUrl;
  CurrentBundleVersion::dirserver_purpose = _gameI18NData->DirserverPurpose;
}

void GameI18N::PlayLogo() {
  const Ref<Template> logo = _gameI18NData ? BuiltInAssets::Load<Template>(_gameI18NData->LogoTemplatePath) : nullptr;
  if (!logo) return;
  AudioEngine::LoadFilePackage(kLogoPackage);
  AudioEngine::LoadBank("logo.bnk");
  AudioEngine::PlayBGM(_gameI18NData->LogoBGMName);
  // Raised before the template is instantiated, because `MBPlayLogo` lowers the flag itself and,
  // with an empty list, does so as early as `OnCreate`. Raised afterwards, it could stay true with
  // no logo left to lower it.
  _isPlayingLogo = true;
  InstanceCreator::Instantiate(*logo);
}

void GameI18N::UnLoadLogoFilePackage() { AudioEngine::UnloadFilePackage(kLogoPackage); }

void MBPlayLogo::OnCreate() {
  for (const Handle<MBLogoData>& logo : LogoDataList) logo->Go->SetActive(false);
  if (UseTextrueAdapterScale && AdapterTexture && CanvasScaler) {
    // A 1920x1080 picture (1.78) on a 2400x1080 screen (2.22) gives 0, matching the width: 2400
    // wide, the picture is 1350 high and covers the screen. On 1024x768 (1.33), or on an equal
    // shape, 1 matches the height.
    const float shape = static_cast<float>(AdapterTexture->Width()) / AdapterTexture->Height();
    CanvasScaler->matchHeight = shape < Screen::Size().x / Screen::Size().y ? 0 : 1;
  }
  ShowNext();
}

void MBPlayLogo::OnFrame() {
  _stateTime -= Time::Delta();
  // After the last logo `_index` equals the list's size, so a further frame cannot end the phase
  // twice.
  if (_stateTime <= 0 && _index < std::ssize(LogoDataList)) ShowNext();
}

// `_index` starts at -1, so the first call hides nothing. With two logos it runs through 0, 1 and
// 2, and 2 ends the phase; an empty list ends it on the first call.
void MBPlayLogo::ShowNext() {
  if (_index >= 0) LogoDataList[_index]->Go->SetActive(false);
  if (++_index < std::ssize(LogoDataList)) {
    _stateTime = LogoDataList[_index]->Time;
    return LogoDataList[_index]->Go->SetActive(true);
  }
  GameI18N::Instance().SetPlayingLogo(false);
  GameI18N::Instance().UnLoadLogoFilePackage();
  InstanceCreator::Destroy(GetSceneObject());
}

void DescribeGameI18N(reflect::Registry& types) {
  // The settings are described for the JSON reader; no member hands them to the scripts.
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
  types.Class<GameI18N>("GameI18N.GameI18N")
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
  // The order of `LogoDataList` is the order of play.
  types.Class<MBPlayLogo, Component>("MBPlayLogo")
      .Field("LogoDataList", &MBPlayLogo::LogoDataList)
      .Field("UseTextrueAdapterScale", &MBPlayLogo::UseTextrueAdapterScale)
      .Field("AdapterTexture", &MBPlayLogo::AdapterTexture)
      .Field("CanvasScaler", &MBPlayLogo::CanvasScaler);
}

}  // namespace quorvel
