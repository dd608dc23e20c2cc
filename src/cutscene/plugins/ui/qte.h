#pragma once

#include "cutscene/plugins/controllers.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class Button;
class Slider;
class UITweenGroupManager;
}  // namespace quorvel

namespace quorvel::cinema::plugins {

/// The widget of the continuous-click game: the game's handler plays it through its button, slider and tick, and
/// jumps by the template's bands of tapping speed and progress.
class UIQTEContinuousClick : public CinemaBehaviour {
 public:
  /// Where the cutscene goes when the player's taps per second fall in [minSpeed, maxSpeed].
  struct ButtonSpeedConfig {
    float minSpeed = 0;
    float maxSpeed = 0;
    std::string gotoTag;
    int32_t gotoFrame = 0;
  };
  /// Where the cutscene goes when the progress reaches `sliderPercent`.
  struct SliderConfig {
    float sliderPercent = 0;
    std::string gotoTag;
    int32_t gotoFrame = 0;
  };

  static constexpr std::string_view buttonName = "image_button_bg/button_tame";
  static constexpr std::string_view sliderName = "image_progressbg/slider";

  Handle<Button> TameButton() const { return _tameButton; }
  Handle<Slider> ProgressSlider() const { return _progressSlider; }
  /// To the tag when there is one, else to the frame.
  void GoToCinema(const std::string& gotoTag, int gotoFrame);
  void GoToFrame(int frameIndex);
  void GoToTag(const std::string& tag);

  /// Each frame, with its duration in seconds.
  quorvel::Event<float> Tick;
  /// At every enable and disable.
  quorvel::Event<> OnShowAndHide;
  std::vector<ButtonSpeedConfig> buttonSpeedConfigs;
  std::vector<SliderConfig> sliderConfigs;

 protected:
  void OnInternalInit() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnFrame() override;

  Handle<Transform> _cinemaRoot;
  Handle<CinemaController> _cinemaController;
  Handle<Button> _tameButton;
  Handle<Slider> _progressSlider;
};

/// A tap game of its own: a ratio drains over time and rises per tap; the top succeeds, zero fails, and a tap counter
/// may fire on its way. Each outcome plays a tween group and jumps to a tag, a frame or both.
class UIQTESlider : public MBCinemaBehaviour {
 public:
  int clickCount() const { return _clickCount; }
  float CurrentRatio() const { return currentRatio; }
  bool Successed() const { return _successed; }
  /// The tap counter's reaction alone.
  void _OnClieckCounterOut();
  void OnClick();

  Handle<Slider> slider;
  Handle<Button> button;
  Handle<UITweenGroupManager> tweenGroupMgr;
  float MaxRatio = 1;
  float minIncreaseSpeed = 0;
  float maxIncreaseSpeed = 0.03f;
  float minDecreaseSpeed = 0;
  float maxDecreaseSpeed = 0.3f;
  float INIT_RATIO = 0.3f;
  float currentRatio = 0;
  /// Drains only after the first tap.
  bool waitClickAfterDecrease = false;
  int32_t ClickCounter = 0;
  /// The counter starts again after firing, instead of firing once.
  bool clickCountReset = false;
  int32_t clickCountPlayTweenGroup = -1;
  std::string clickCountGotoTag;
  int32_t clickCountGotoFrame = -1;
  int32_t successedPlayTweenGroup = -1;
  std::string successedGotoTag;
  int32_t successedGotoFrame = -1;
  int32_t failedPlayTweenGroup = -1;
  std::string failedGotoTag;
  int32_t failedGotoFrame = -1;

 protected:
  void _OnInit() override;
  void _OnUpdate() override;
  void _OnDestroy() override;
  void OnCmdReg() override;
  void OnCmdUnReg() override;

 private:
  void _Show();
  void _Succeed();
  void _Fail();
  void _PlayTweenGroup(int group);
  void _Goto(const std::string& tag, int frame);

  Handle<CinemaController> _controller;
  bool _clicked = false;
  int32_t _clickCount = 0;
  bool _clickCountered = false;
  bool _successed = false;
};

/// Replays an effect on every tap of a button, through a pool of clones of one effect object.
class UIQTEButtonGfx : public CinemaBehaviour {
 public:
  void OnClick();
  const std::vector<Handle<SceneObject>>& ClonedGfxGos() const { return _clonedGfxGos; }

  Handle<SceneObject> gfxGoPrototype;
  /// The own button when none is set.
  Handle<Button> button;
  int32_t maxCloneGfxGoCount = 10;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnFirstFrame() override;

  int32_t _index = -1;
  std::vector<Handle<SceneObject>> _clonedGfxGos;
};

/// An authoring aid: a button that jumps to a set tag or frame.
class UIQTEContinuousClickTest : public CinemaBehaviour {
 public:
  void OnClick();

  std::string GotoTag;
  int32_t GotoFrame = 0;

 protected:
  void OnInternalInit() override;

 private:
  Handle<Transform> _cinemaRoot;
  Handle<CinemaController> _cinemaController;
  Handle<Button> _goToButton;
};

void DescribeQTEs(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
