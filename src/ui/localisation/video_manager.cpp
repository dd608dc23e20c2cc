/*
 * Runs one full-screen film at a time on a camera of its own, with an overlay that holds the skip
 * button. A request goes through Open, which readies camera and player; the prepared event leads
 * by way of OnPrepared to Play, and the film's end, its failure or a skip leads to Finish. Finish
 * switches the picture off, calls back and leaves m_finishPlay set, on which the next OnFrame
 * destroys the player. A finish callback that opens another film clears that mark, and the player
 * is used again.
 */
#include "ui/localisation/video_manager.h"

#include "audio/audio_engine.h"
#include "engine/input/input.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/video/video_player.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/text/label.h"
#include "foundation/instance_creator.h"
#include "ui/localisation/language_manager.h"

namespace quorvel {
namespace {
constexpr float kFilmCameraDepth = 30;
constexpr int kHiddenControls = 3;
}  // namespace

void CGUIController::OnFirstFrame() {
  // A button set beforehand wins; the child is looked up only without one. With neither, a film
  // can still be skipped by a double tap.
  if (const auto child = SkipButton ? nullptr : GetTransform()->Find("Canvas/SkipButton"))
    SkipButton = child->GetComponent<Button>();
  if (SkipButton) SkipButton->onClick->Add({this, &CGUIController::OnClickSkipButton});
  // The overlay starts hidden: Play shows it for a film that may be skipped, and Finish hides it.
  SetCameraVisible(false);
  VideoManager::Instance().InitCGUIController(this);
}

// Despite the name, this is the state of the overlay's own scene object; the film camera is
// switched in Open and Finish.
bool CGUIController::GetCameraIsVisible() const { return GetSceneObject()->ActiveSelf(); }

void CGUIController::SetCameraVisible(bool visible) {
  GetSceneObject()->SetActive(visible);
  if (visible && SkipText) SkipText->SetText(LanguageManager::Instance().GetI18NText("I18N_CG_UI_SkipCG"));
}

void CGUIController::OnClickSkipButton() { VideoManager::Instance().Skip(); }

void VideoManager::SetUpCamera() {
  // Open comes here for every film, so a camera is made again only after Destroy has given up the
  // last one.
  if (_videoPlayerCamera) return;
  const Handle<SceneObject> object = InstanceCreator::New("VideoCamera");
  object->SetActive(false);
  object->GetTransform()->SetParent(GetTransform(), false);
  Camera& camera = *(_videoPlayerCamera = object->AddComponent<Camera>());
  camera.depth = kFilmCameraDepth;
  camera.clearMode = ClearMode::Color;
  // No scene layer is drawn, which leaves the background colour and the film.
  camera.cullingMask = 0;
  camera.usesOcclusionCulling = camera.allowsHdr = camera.allowsMultisampling = false;
}

void VideoManager::CreatePlayer(std::string_view name) {
  const Handle<SceneObject> object = InstanceCreator::New(name);
  object->GetTransform()->SetParent(GetTransform(), false);
  _videoPlayer = object->AddComponent<VideoPlayer>();
  _videoPlayer->targetCamera = _videoPlayerCamera;
  _videoPlayer->prepared.Add(this, &VideoManager::OnPrepared);
  _videoPlayer->ended.Add(this, &VideoManager::OnEnded);
  // A failure takes the same way as the end, so the caller hears back and the music changes even
  // when nothing could be shown.
  _videoPlayer->failed.Add(this, &VideoManager::OnEnded);
}

void VideoManager::Open(std::string_view name, VideoFit fit, Color background) {
  SetUpCamera();
  _videoPlayerCamera->backgroundColor = background;
  // Also for a reused player: the finish that came before switched the camera off.
  _videoPlayerCamera->GetSceneObject()->SetActive(true);
  // A player is still there when a film replaces a running one, or when a finish callback opens
  // the next. Its object keeps the name of the first film.
  if (!_videoPlayer) CreatePlayer(name);
  // Takes back the mark of the film before; otherwise Play would refuse and OnFrame would destroy
  // the player being prepared.
  m_finishPlay = false;
  _videoPlayer->Stop();
  _videoPlayer->SetAddress(fmt::format("{0}/{1}", Folders::StreamingAssets(), name));
  _videoPlayer->fit = fit;
  _videoPlayer->Prepare();
}

void VideoManager::SetAndInit(std::string_view videoName, bool canSkip, OnVideoFinishD finish, OnVideoPrepareD prepare,
                              std::string_view playBGMName, std::string_view stopBGMName, VideoFit aspectRatio) {
  // The finish callback gets a null player here, the prepare callback is dropped, and a film that
  // is already running goes on.
  if (!CanPlayViedoPlayer) {
    if (finish) finish(nullptr);
    return;
  }
  Open(videoName, aspectRatio, kBlack);
  _onVideoFinishD = std::move(finish);
  _onVideoPrepareD = std::move(prepare);
  m_canSkip = canSkip;
  _playBGMName = playBGMName;
  _stopBGMName = stopBGMName;
  _changesMusic = true;
}

void VideoManager::PlayMovieByHandheld(std::string_view name, Color color, int mode) {
  Open(name, VideoFit::Outside, color);
  // Callbacks left from the film before must not answer for this one.
  _onVideoFinishD = _onVideoPrepareD = nullptr;
  m_canSkip = mode != kHiddenControls;
  _changesMusic = false;
}

void VideoManager::Prepare() {
  if (_videoPlayer) _videoPlayer->Prepare();
}

void VideoManager::Pause() {
  if (_videoPlayer) _videoPlayer->Pause();
}

void VideoManager::OnPrepared(VideoPlayer& player) {
  // The callback may itself skip or destroy the film; Play then finds the mark set or no player,
  // and does nothing.
  if (!m_finishPlay && _onVideoPrepareD) _onVideoPrepareD(&player);
  Play();
}

void VideoManager::Play() {
  if (!_videoPlayer || m_finishPlay) return;
  _videoPlayer->GetSceneObject()->SetActive(true);
  _videoPlayer->Play();
  if (m_canSkip && _cgUIController) _cgUIController->SetCameraVisible(true);
  // A Play after a Pause also comes through here and asks for the music again.
  if (_changesMusic) AudioEngine::PlayBGM(_playBGMName);
}

void VideoManager::Skip() {
  if (m_canSkip && _videoPlayer) Finish();
}

void VideoManager::Finish() {
  // Marked before the callback, which may start the next film.
  if (std::exchange(m_finishPlay, true)) return;
  if (_videoPlayerCamera) _videoPlayerCamera->GetSceneObject()->SetActive(false);
  if (_cgUIController) _cgUIController->SetCameraVisible(false);
  if (_changesMusic) AudioEngine::PlayBGM(_stopBGMName);
  // The player still exists during the callback, since its destruction waits for OnFrame.
  if (_onVideoFinishD) _onVideoFinishD(_videoPlayer);
}

void VideoManager::OnFrame() {
  if (m_finishPlay) {
    FocusDestroy();
    ClearFunction();
  }
  const bool tapped = Input::TouchCount() > 0 && Input::TouchAt(0).phase == FingerPhase::Ended;
  if (!tapped || !m_canSkip || !_videoPlayer || !_videoPlayer->IsPlaying()) return;
  const float now = Time::RealTime();
  // Each tap during a film that may be skipped replaces the stored time. Taps at 10.0 and 10.3 are
  // 0.3 apart, under 0.5, and finish the film; taps at 10.0 and 10.6 do not, but 10.6 then counts
  // as the first of a new pair.
  if (now - std::exchange(_lastTapTime, now) < DOUBLE_CLICK_TIME) Finish();
}

void VideoManager::FocusDestroy() {
  m_finishPlay = false;
  // The member is emptied first, so Play, Pause and Skip find no film from here on, and a repeated
  // call stops at the check below.
  const Handle<VideoPlayer> player = std::exchange(_videoPlayer, nullptr);
  if (!player) return;
  player->Stop();
  _onVideoPrepareD = nullptr;
  InstanceCreator::Destroy(player->GetSceneObject());
}

void VideoManager::Destroy() {
  if (const auto camera = std::exchange(_videoPlayerCamera, nullptr))
    InstanceCreator::Destroy(camera->GetSceneObject());
  FocusDestroy();
  // FocusDestroy leaves the finish callback in place; it is dropped here without being called.
  ClearFunction();
}

void DescribeVideoManager(reflect::Registry& types) {
  types.Class<CGUIController, Component>("CGUIController")
      .Field("SkipButton", &CGUIController::SkipButton)
      .Field("SkipText", &CGUIController::SkipText)
      .Method("GetCameraIsVisible", &CGUIController::GetCameraIsVisible)
      .Method("SetCameraVisible", &CGUIController::SetCameraVisible)
      .Method("OnClickSkipButton", &CGUIController::OnClickSkipButton);
  // Scripts reach these members by the quoted names, so a changed spelling breaks their calls. In
  // SetAndInit they may leave out everything after the finish callback.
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

}  // namespace quorvel
