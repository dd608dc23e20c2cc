#pragma once

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

/// Shows and hides the skip button at "panel_skip/button_skip" below it, and sets the frame that a press jumps to.
/// The game's handler, subscribed to the two events, decides from the condition whether to obey.
class ShowSkipButtonController : public MBCinemaEventBehaviour {
 public:
  enum class ShowSKipBtnCondition : int32_t { None = 0, ANIM_PLAYED_THE_FIRST_TIME = 1, ANIM_PLAYED_AT_LEAST_ONCE = 2 };

  struct Param : EnableParam {};
  struct Event : Param {
    auto Fields() { return std::tie(enable, showSkipBtnCondition, AnimationID); }
    bool operator==(const Event&) const = default;
    int32_t GetHashCode() const { return FieldsHash(*this); }
    std::string ToString() const;

    ShowSKipBtnCondition showSkipBtnCondition = ShowSKipBtnCondition::None;
    std::string AnimationID;
  };
  struct IntEvent : Param {
    auto Fields() { return std::tie(enable, intValue); }
    bool operator==(const IntEvent&) const = default;
    int32_t GetHashCode() const { return FieldsHash(*this); }
    std::string ToString() const;

    int32_t intValue = 0;
  };

  static constexpr std::string_view skipButtonGoName = "panel_skip/button_skip";

  const Event& ShowSKipButton() const { return _eventShowSKipButton; }
  void SetShowSKipButton(const Event& value);
  const Event& HideSKipButton() const { return _eventHideSKipButton; }
  void SetHideSKipButton(const Event& value);
  const IntEvent& CaptionSetSkipFrame() const { return _eventCaptionSetSkipFrame; }
  void SetCaptionSetSkipFrame(const IntEvent& value);

  /// With the button's object, the condition and the cutscene it names.
  quorvel::Event<Handle<SceneObject>, ShowSKipBtnCondition, std::string> OnShowSkipButton;
  quorvel::Event<Handle<SceneObject>, ShowSKipBtnCondition, std::string> OnHideSkipButton;

 protected:
  void _OnInit() override;
  void _OnDestroy() override;

 private:
  void ShowDefault(Handle<SceneObject> button, ShowSKipBtnCondition, std::string);
  void HideDefault(Handle<SceneObject> button, ShowSKipBtnCondition, std::string);

  Event _eventShowSKipButton;
  Handle<class UICinemaSkipButton> _uiCinemaSkipButton;
  Event _eventHideSKipButton;
  Handle<SceneObject> _skipInstance;
  IntEvent _eventCaptionSetSkipFrame;
  bool _subscribedDefaults = false;
};

/// The skip button: a press jumps to the set frame, or to the end, or finishes the cutscene.
class UICinemaSkipButton : public MBCinemaBehaviour {
 public:
  void Execute();
  int GoToFrame() const { return _gotoFrame; }
  /// A negative frame is ignored.
  void SetGoToFrame(int frame);

 protected:
  void _OnInit() override;
  void _OnDestroy() override;

 private:
  int _gotoFrame = -1;
};

void ListSkipButtonPlugins();

void DescribeShowSkipButtonController(reflect::Registry& types);

void DescribeUICinemaSkipButton(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
