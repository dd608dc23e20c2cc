#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/scene/time.h"
#include "engine/widgets/canvas/canvas.h"
#include "foundation/singleton.h"

namespace quorvel {

class SceneObject;
class Texture;

/// What tells one edition of the client from another.
struct GameI18NData {
  std::string LogoTemplatePath, LogoBGMName;
  std::string EngineEditorDirserverUrl, EngineEditorDirserverPurpose;
  std::string DirserverUrl, DirserverPurpose;
  std::string AOSFacebookRewardedAdId1, AOSFacebookRewardedAdId2;
  std::string IOSFacebookRewardedAdId1, IOSFacebookRewardedAdId2;
  std::string GooglePlayPublicKey;
};

/// Reads the edition's settings and plays its start logo.
class GameI18N : public Singleton<GameI18N> {
 public:
  /// The edition's settings, built into the application.
  static constexpr std::string_view GameLogicI18NPath = "GameI18N/GameI18NConfig";
  static constexpr std::string_view PathForDebug = "GameI18N_debug.txt";

  /// Reads the settings and gives the launcher the edition's directory server; none when the file is missing or
  /// unreadable.
  void Init();
  void Release() { _gameI18NData.reset(); }

  /// Does nothing without settings or without their template.
  void PlayLogo();
  /// While true, the launcher waits.
  bool IsPlayingLogo() const { return _isPlayingLogo; }
  void SetPlayingLogo(bool playing) { _isPlayingLogo = playing; }
  /// Unloads the logo's sound package.
  void UnLoadLogoFilePackage();

  /// These throw without settings.
  std::string GetGooglePlayPublicKey() const { return Require(_gameI18NData).GooglePlayPublicKey; }
  std::string GetAOSFacebookRewardedAdId1() const { return Require(_gameI18NData).AOSFacebookRewardedAdId1; }
  std::string GetAOSFacebookRewardedAdId2() const { return Require(_gameI18NData).AOSFacebookRewardedAdId2; }
  std::string GetIOSFacebookRewardedAdId1() const { return Require(_gameI18NData).IOSFacebookRewardedAdId1; }
  std::string GetIOSFacebookRewardedAdId2() const { return Require(_gameI18NData).IOSFacebookRewardedAdId2; }

 private:
  std::optional<GameI18NData> _gameI18NData;
  bool _isPlayingLogo = false;
};

class MBLogoData : public Component {
 public:
  Handle<SceneObject> Go;
  /// Seconds to show it.
  float Time = 0;
};

/// On the root of the logo template: shows the logos in turn, then ends the logo phase and destroys its object.
class MBPlayLogo : public Component {
 public:
  std::vector<Handle<MBLogoData>> LogoDataList;
  /// Makes the canvas match the screen so that this picture covers it.
  bool UseTextrueAdapterScale = false;
  Ref<Texture> AdapterTexture;
  Handle<quorvel::CanvasScaler> CanvasScaler;

 private:
  void OnCreate() override;
  void OnFrame() override;
  void ShowNext();

  float _stateTime = 0;
  int _index = -1;
};

void DescribeGameI18N(reflect::Registry& types);

}  // namespace quorvel
