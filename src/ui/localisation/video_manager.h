#pragma once

#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/video/video_player.h"
#include "foundation/singleton_component.h"

namespace quorvel {

class Button;
class Camera;
class Label;

/// The overlay with the skip button; it registers itself with the `VideoManager` as it starts.
class CGUIController : public Component {
 public:
  bool GetCameraIsVisible() const;
  void SetCameraVisible(bool visible);
  void OnClickSkipButton();

  /// The child "Canvas/SkipButton", unless another is set.
  Handle<Button> SkipButton;
  Handle<Label> SkipText;

 private:
  void OnFirstFrame() override;
};

/// Plays one full-screen film at a time, from the streaming-assets folder.
class VideoManager : public SingletonComponent<VideoManager> {
 public:
  using OnVideoFinishD = Callback<void(Handle<VideoPlayer>)>;
  using OnVideoPrepareD = Callback<void(Handle<VideoPlayer>)>;
  static constexpr float DOUBLE_CLICK_TIME = 0.5f;

  /// The film plays as soon as it is prepared. `finish` is called once: at its end, on a skip, or when it fails.
  void SetAndInit(std::string_view videoName, bool canSkip, OnVideoFinishD finish, OnVideoPrepareD prepare = {},
                  std::string_view playBGMName = {}, std::string_view stopBGMName = {},
                  VideoFit aspectRatio = VideoFit::Horizontally);
  /// Fills the screen over `color`, and leaves the music alone. Any mode but 3 (hidden controls) allows skipping.
  void PlayMovieByHandheld(std::string_view name, Color color, int mode);
  /// These act on the current film; nothing without one.
  void Prepare();
  /// Shows the film and, for one that `SetAndInit` set, plays its music (an empty name only stops the music); nothing
  /// once it has finished.
  void Play();
  void Pause();
  /// Finishes the film, with its callback, when it may be skipped.
  void Skip();
  /// Ends the film without its callback; the film camera stays as it is.
  void FocusDestroy();
  /// Also destroys the film camera.
  void Destroy();

  void SetOnFinish(OnVideoFinishD finish) { _onVideoFinishD = std::move(finish); }
  void SetOnPrepare(OnVideoPrepareD prepare) { _onVideoPrepareD = std::move(prepare); }
  /// Forgets the finish callback.
  void ClearFunction() { _onVideoFinishD = nullptr; }
  void InitCGUIController(Handle<CGUIController> controller) { _cgUIController = controller; }
  Handle<VideoPlayer> m_VideoPlater() const { return _videoPlayer; }

  OnVideoFinishD _onVideoFinishD;
  OnVideoPrepareD _onVideoPrepareD;
  /// When false, a film finishes at once, without a player.
  bool CanPlayViedoPlayer = true;

 private:
  void OnSingletonInit() override { SetUpCamera(); }
  void OnSingletonRelease() override { Destroy(); }
  void OnFrame() override;

  void SetUpCamera();
  void CreatePlayer(std::string_view name);
  void Open(std::string_view name, VideoFit fit, Color background);
  void OnPrepared(VideoPlayer& player);
  void OnEnded(VideoPlayer&) { Finish(); }
  void Finish();

  Handle<Camera> _videoPlayerCamera;
  Handle<VideoPlayer> _videoPlayer;
  Handle<CGUIController> _cgUIController;
  std::string _playBGMName, _stopBGMName;
  bool m_canSkip = false;
  /// The player is destroyed in the next frame, outside its own callbacks.
  bool m_finishPlay = false;
  bool _changesMusic = true;
  /// No earlier tap: a single tap soon after start-up does not count as a double one.
  float _lastTapTime = -kInfinity;
};

void DescribeVideoManager(reflect::Registry& types);

}  // namespace quorvel
