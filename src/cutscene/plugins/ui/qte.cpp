/*
 * Runs the tap games of a cutscene and turns their outcomes into jumps on its timeline. Two of the
 * widgets find the "root" object above them and the controller below it once at init, then jump
 * through a shared helper that prefers a tag to a frame. The slider game instead reaches the
 * controller through its cinema unit when it first needs it, and may send both a tag and a frame.
 * Its taps only raise a ratio, while the frame update drains it and decides success or failure.
 * The effect widget keeps a ring of clones that lives from enable to disable.
 */
#include "cutscene/plugins/ui/qte.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/ui/bind_below.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/slider.h"
#include "ui/tweens/tween_groups.h"

namespace quorvel::cinema::plugins {

namespace {

/// The first "root" at or above `from`, else `kept`; a parentless object ends the walk untested.
Handle<Transform> FindCinemaRoot(Handle<Transform> from, const Handle<Transform>& kept) {
  for (; from && from->Parent(); from = from->Parent())
    if (from->Name() == "root") return from;
  // Returning the earlier root lets a repeated init keep its result when the walk finds nothing.
  return kept;
}

/// The root and the cutscene controller below it, logging what is missing.
void FindRootAndController(const Component& self, Handle<Transform>& root, Handle<CinemaController>& controller) {
  root = FindCinemaRoot(self.GetTransform(), root);
  // Returning here leaves `controller` as it was. A missing controller further down is only a
  // warning, because Jump checks for it again.
  if (!root) return Log::Error("failed to find root transform");
  controller = root->GetSceneObject()->GetComponentInChildren<CinemaController>(true);
  if (!controller) Log::Warning("{}: the cutscene has no CinemaController", self.GetSceneObject()->Name());
}

/// To the tag, or to the frame when there is no tag.
void Jump(const Handle<CinemaController>& controller, const std::string& tag, std::optional<int> frame) {
  if (!controller) return Log::Error("没有找到控制器！");
  // The tag wins: with tag "a" and frame 30 only the GotoTag command runs and 30 is ignored. With
  // neither, nothing happens. The frame is passed on without a range check.
  if (tag.empty()) {
    if (frame) controller->SetGotoFrame(*frame);
    return;
  }
  if (const Ref<CinemaUnit>& unit = controller->cinemaUnit()) unit->cmdParse().ExeCmd("GotoTag", {tag});
}

}  // namespace

void UIQTEContinuousClick::OnInternalInit() {
  FindRootAndController(*this, _cinemaRoot, _cinemaController);
  _tameButton = BindBelow<Button>(*GetTransform(), buttonName, LogKind::Error);
  _progressSlider = BindBelow<Slider>(*GetTransform(), sliderName, LogKind::Error);
}

// Subscribers hear the event after the base class has enabled and, in OnDisable, before it
// disables. The event carries no argument, so a handler must find out for itself which of the two
// it is.
void UIQTEContinuousClick::OnEnable() {
  CinemaBehaviour::OnEnable();
  OnShowAndHide.Raise();
}

void UIQTEContinuousClick::OnDisable() {
  OnShowAndHide.Raise();
  CinemaBehaviour::OnDisable();
}

void UIQTEContinuousClick::OnFrame() { Tick.Raise(Time::Delta()); }

void UIQTEContinuousClick::GoToCinema(const std::string& gotoTag, int gotoFrame) {
  Jump(_cinemaController, gotoTag, gotoFrame);
}

// The empty tag steers Jump into its frame branch.
void UIQTEContinuousClick::GoToFrame(int frameIndex) { Jump(_cinemaController, {}, frameIndex); }

// An empty tag is ignored, but a missing controller is logged even then.
void UIQTEContinuousClick::GoToTag(const std::string& tag) {
  if (!_cinemaController) return Log::Error("没有找到控制器！");
  if (!tag.empty()) Jump(_cinemaController, tag, std::nullopt);
}

void UIQTESlider::_OnInit() {
  MBCinemaBehaviour::_OnInit();
  // Only negative settings are replaced. Zero stays, and a MaxRatio of 0 succeeds on the first
  // update.
  if (INIT_RATIO < 0) INIT_RATIO = 0.1f;
  if (MaxRatio < 0) MaxRatio = 0.1f;
  currentRatio = INIT_RATIO;
  _Show();
  if (button) {
    // Removing first keeps a repeated init from subscribing twice, which would count each tap
    // double.
    button->onClick->Remove({this, &UIQTESlider::OnClick});
    button->onClick->Add({this, &UIQTESlider::OnClick});
  }
  if (!tweenGroupMgr) tweenGroupMgr = GetComponent<UITweenGroupManager>();
  // This is where the success flag and the tap counter start over; OnCmdReg resets only the ratio
  // and the slider.
  _successed = _clicked = _clickCountered = false;
  _clickCount = 0;
}

void UIQTESlider::OnCmdReg() {
  currentRatio = INIT_RATIO;
  _Show();
}

// The slider is not redrawn here; it keeps its last position until the next _Show.
void UIQTESlider::OnCmdUnReg() { currentRatio = INIT_RATIO; }

void UIQTESlider::_OnDestroy() {
  currentRatio = INIT_RATIO;
  // The handler is bound to this object, so it has to leave the button before the object goes
  // away.
  if (button) button->onClick->Remove({this, &UIQTESlider::OnClick});
  MBCinemaBehaviour::_OnDestroy();
}

void UIQTESlider::_Show() {
  if (slider) slider->SetValue(currentRatio);
}

// Drains first, then tests the limits, so a tap that just touches the top can be drained below it
// again before the test. Clamping comes before _Show, which keeps the slider from being set beyond
// either end.
void UIQTESlider::_OnUpdate() {
  // Success ends the game until the next _OnInit. Failure does not set this flag, so updates and
  // taps go on after it.
  if (_successed) return;
  if (!waitClickAfterDecrease || _clicked) {
    // The drain is proportional to the ratio: with the defaults, 0.3 loses 0.3 * 0.3 / 1 = 0.09
    // per second, and the top would lose 0.3. Testing the ends first means the division is reached
    // only with 0 < currentRatio < MaxRatio, so MaxRatio cannot be zero there.
    const float speed = currentRatio >= MaxRatio ? maxDecreaseSpeed
                        : currentRatio <= 0      ? 0.0f
                                                 : currentRatio * maxDecreaseSpeed / MaxRatio;
    // The minimum keeps the drain going near the bottom. With its default of 0 the loss shrinks
    // along with the ratio, which at ordinary frame times only approaches zero; a positive
    // minDecreaseSpeed is what lets the player fail.
    currentRatio -= Time::Delta() * std::max(speed, minDecreaseSpeed);
  }
  if (currentRatio >= MaxRatio) {
    currentRatio = MaxRatio;
    _Succeed();
  } else if (currentRatio <= 0) {
    currentRatio = 0;
    _Fail();
  }
  _Show();
}

// Counts the tap and raises the ratio, but leaves the verdict to the next _OnUpdate, so the ratio
// may stand above MaxRatio until then.
void UIQTESlider::OnClick() {
  if (_successed) return;
  _clicked = true;
  // With ClickCounter 3 the reaction fires on the third tap; with clickCountReset it fires again
  // on the sixth and ninth. Without reset the short circuit also stops the counting, so
  // clickCount() stays at 3. A ClickCounter of 0 fires on the first tap.
  if (!_clickCountered && ++_clickCount >= ClickCounter) {
    if (clickCountReset) {
      _clickCount = 0;
    } else {
      _clickCountered = true;
    }
    _OnClieckCounterOut();
  }
  // The rise shrinks towards the top: with the defaults a tap adds 0.03 at zero and (1 - 0.5) *
  // 0.03 = 0.015 at 0.5. Each tap thus closes only 3% of the gap, and it takes a positive
  // minIncreaseSpeed to carry the ratio over the top.
  const float rise = currentRatio >= MaxRatio ? 0.001f
                     : currentRatio <= 0      ? maxIncreaseSpeed
                                              : (1 - currentRatio / MaxRatio) * maxIncreaseSpeed;
  currentRatio += std::max(rise, minIncreaseSpeed);
}

void UIQTESlider::_OnClieckCounterOut() {
  _PlayTweenGroup(clickCountPlayTweenGroup);
  _Goto(clickCountGotoTag, clickCountGotoFrame);
}

void UIQTESlider::_Succeed() {
  // Set before the jump, so that a tap or update arriving later cannot succeed twice.
  _successed = true;
  _PlayTweenGroup(successedPlayTweenGroup);
  _Goto(successedGotoTag, successedGotoFrame);
}

void UIQTESlider::_Fail() {
  _successed = false;
  _PlayTweenGroup(failedPlayTweenGroup);
  _Goto(failedGotoTag, failedGotoFrame);
}

void UIQTESlider::_PlayTweenGroup(int group) {
  // Group -1 means no tween.
  if (group != -1 && tweenGroupMgr) tweenGroupMgr->ResetToBeginningAndPlayGroup(group);
}

// Unlike Jump, this sends both targets when both are set: first the tag command, then the frame.
// Frame 0 is a real target; a negative frame means none.
void UIQTESlider::_Goto(const std::string& tag, int frame) {
  const Ref<CinemaUnit>& unit = cinemaUnit();
  if (!unit) return;
  // Looked up on the first jump that has a root and then kept, so later jumps skip the search.
  if (!_controller && unit->root())
    _controller = unit->root()->GetSceneObject()->GetComponentInChildren<CinemaController>(true);
  if (!tag.empty()) unit->cmdParse().ExeCmd("GotoTag", {tag});
  if (_controller && frame >= 0) _controller->SetGotoFrame(frame);
}

void UIQTEButtonGfx::OnFirstFrame() {
  if (!button) button = GetComponent<Button>();
  if (button) {
    button->onClick->Remove({this, &UIQTEButtonGfx::OnClick});
    button->onClick->Add({this, &UIQTEButtonGfx::OnClick});
  }
  // The prototype is only a template; the clones are what the player sees.
  if (gfxGoPrototype) gfxGoPrototype->SetActive(false);
}

void UIQTEButtonGfx::OnEnable() {
  CinemaBehaviour::OnEnable();
  // One before the start, so the first tap lands on index 0.
  _index = -1;
  if (gfxGoPrototype) gfxGoPrototype->SetActive(false);
}

void UIQTEButtonGfx::OnDisable() {
  _index = -1;
  // The clones belong to this widget and go with each disable; taps after the next enable build
  // the pool anew.
  for (const Handle<SceneObject>& clone : _clonedGfxGos) Destroy(clone);
  _clonedGfxGos.clear();
  CinemaBehaviour::OnDisable();
}

void UIQTEButtonGfx::OnDestroy() {
  if (button) button->onClick->Remove({this, &UIQTEButtonGfx::OnClick});
  CinemaBehaviour::OnDestroy();
}

void UIQTEButtonGfx::OnClick() {
  // A pool of no clones would wrap by zero.
  if (maxCloneGfxGoCount <= 0 || !gfxGoPrototype) return;
  // With a maximum of 3, taps one to three create and play clones 0, 1 and 2, and the fourth wraps
  // round to clone 0.
  _index = (_index + 1) % maxCloneGfxGoCount;
  if (static_cast<int>(_clonedGfxGos.size()) < maxCloneGfxGoCount) {
    const Handle<SceneObject> clone = Instantiate(*gfxGoPrototype).Get();
    // Placed beside the prototype, not below it, since a child of the hidden prototype would stay
    // hidden too.
    clone->GetTransform()->SetParent(gfxGoPrototype->GetTransform()->Parent(), false);
    _clonedGfxGos.push_back(clone);
  }
  if (_index < static_cast<int>(_clonedGfxGos.size())) {
    const Handle<SceneObject>& clone = _clonedGfxGos[_index];
    // A reused clone may still be active from its last turn. Switching it off first makes the next
    // call a real activation, which restarts the effect.
    clone->SetActive(false);
    clone->SetActive(true);
  }
}

void UIQTEContinuousClickTest::OnInternalInit() {
  FindRootAndController(*this, _cinemaRoot, _cinemaController);
  _goToButton = GetSceneObject()->GetComponentInChildren<Button>(true);
  if (_goToButton) {
    // Clears every handler on the button, including those added by others, so that a tap does
    // nothing but this jump.
    _goToButton->onClick->Clear();
    _goToButton->onClick->Add({this, &UIQTEContinuousClickTest::OnClick});
  }
}

// The frame counts only while GotoTag is empty; with both left at their defaults the tap jumps to
// frame 0.
void UIQTEContinuousClickTest::OnClick() { Jump(_cinemaController, GotoTag, GotoFrame); }

// The strings are the names the registry knows the members by. They are separate from the C++
// identifiers, so renaming a member does not change them, and editing a string changes what a
// lookup by name finds.
void DescribeQTEs(reflect::Registry& types) {
  using Click = UIQTEContinuousClick;
  types.Struct<Click::ButtonSpeedConfig>("UIQTEContinuousClick.ButtonSpeedConfig")
      .Field("minSpeed", &Click::ButtonSpeedConfig::minSpeed)
      .Field("maxSpeed", &Click::ButtonSpeedConfig::maxSpeed)
      .Field("gotoTag", &Click::ButtonSpeedConfig::gotoTag)
      .Field("gotoFrame", &Click::ButtonSpeedConfig::gotoFrame);
  types.Struct<Click::SliderConfig>("UIQTEContinuousClick.SliderConfig")
      .Field("sliderPercent", &Click::SliderConfig::sliderPercent)
      .Field("gotoTag", &Click::SliderConfig::gotoTag)
      .Field("gotoFrame", &Click::SliderConfig::gotoFrame);
  types.Class<Click, CinemaBehaviour>("UIQTEContinuousClick")
      .Field("buttonSpeedConfigs", &Click::buttonSpeedConfigs, reflect::NoPlayback)
      .Field("sliderConfigs", &Click::sliderConfigs, reflect::NoPlayback)
      .Property("TameButton", &Click::TameButton)
      .Property("ProgressSlider", &Click::ProgressSlider)
      .Method("GoToCinema", &Click::GoToCinema)
      .Method("GoToFrame", &Click::GoToFrame)
      .Method("GoToTag", &Click::GoToTag);
  types.Class<UIQTESlider, MBCinemaBehaviour>("UIQTESlider")
      .Field("slider", &UIQTESlider::slider, reflect::NoPlayback)
      .Field("button", &UIQTESlider::button, reflect::NoPlayback)
      .Field("tweenGroupMgr", &UIQTESlider::tweenGroupMgr, reflect::NoPlayback)
      .Field("MaxRatio", &UIQTESlider::MaxRatio, reflect::NoPlayback)
      .Field("minIncreaseSpeed", &UIQTESlider::minIncreaseSpeed, reflect::NoPlayback)
      .Field("maxIncreaseSpeed", &UIQTESlider::maxIncreaseSpeed, reflect::NoPlayback)
      .Field("minDecreaseSpeed", &UIQTESlider::minDecreaseSpeed, reflect::NoPlayback)
      .Field("maxDecreaseSpeed", &UIQTESlider::maxDecreaseSpeed, reflect::NoPlayback)
      .Field("INIT_RATIO", &UIQTESlider::INIT_RATIO, reflect::NoPlayback)
      .Field("waitClickAfterDecrease", &UIQTESlider::waitClickAfterDecrease, reflect::NoPlayback)
      .Field("ClickCounter", &UIQTESlider::ClickCounter, reflect::NoPlayback)
      .Field("clickCountReset", &UIQTESlider::clickCountReset, reflect::NoPlayback)
      .Field("clickCountPlayTweenGroup", &UIQTESlider::clickCountPlayTweenGroup, reflect::NoPlayback)
      .Field("clickCountGotoTag", &UIQTESlider::clickCountGotoTag, reflect::NoPlayback)
      .Field("clickCountGotoFrame", &UIQTESlider::clickCountGotoFrame, reflect::NoPlayback)
      .Field("successedPlayTweenGroup", &UIQTESlider::successedPlayTweenGroup, reflect::NoPlayback)
      .Field("successedGotoTag", &UIQTESlider::successedGotoTag, reflect::NoPlayback)
      .Field("successedGotoFrame", &UIQTESlider::successedGotoFrame, reflect::NoPlayback)
      .Field("failedPlayTweenGroup", &UIQTESlider::failedPlayTweenGroup, reflect::NoPlayback)
      .Field("failedGotoTag", &UIQTESlider::failedGotoTag, reflect::NoPlayback)
      .Field("failedGotoFrame", &UIQTESlider::failedGotoFrame, reflect::NoPlayback)
      .Property("clickCount", &UIQTESlider::clickCount);
  types.Class<UIQTEButtonGfx, CinemaBehaviour>("UIQTEButtonGfx")
      .Field("gfxGoPrototype", &UIQTEButtonGfx::gfxGoPrototype, reflect::NoPlayback)
      .Field("button", &UIQTEButtonGfx::button, reflect::NoPlayback)
      .Field("maxCloneGfxGoCount", &UIQTEButtonGfx::maxCloneGfxGoCount, reflect::NoPlayback);
  types.Class<UIQTEContinuousClickTest, CinemaBehaviour>("UIQTEContinuousClickTest")
      .Field("GotoTag", &UIQTEContinuousClickTest::GotoTag, reflect::NoPlayback)
      .Field("GotoFrame", &UIQTEContinuousClickTest::GotoFrame, reflect::NoPlayback);
}

}  // namespace quorvel::cinema::plugins
