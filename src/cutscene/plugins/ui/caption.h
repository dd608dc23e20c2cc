/*
 * Declares the caption side of a cutscene: value structs that each carry one key, a controller
 * that stores one value per kind of key, and the interface through which the game takes part.
 * Keyed values enter through the setters and can be read back through the getters. Listeners hear
 * of them through the controller's public events, while an installed adapter has matching calls of
 * its own. The adapter is handed the labels and margin bars as handles once it reports that it is
 * ready.
 */
#pragma once

#include <array>

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class Label;
class Graphic;
}  // namespace quorvel

namespace quorvel::cinema::plugins {

// The numbers are spelled out and the type is fixed at 32 bits, so reordering the names does not
// change a value held as a number. Zero is also what a default BlackMarginEvent carries.
enum class BlackMarginMode : int32_t { Immediately = 0, Fade = 1 };

/// What the game does with the caption keys: it looks up and animates the texts and slides the black margins.
class ICinemaCaptionControllerAdapter {
 public:
  virtual ~ICinemaCaptionControllerAdapter() = default;
  virtual void OnSetCaptionText(const std::string& str) = 0;
  virtual void OnClearCaptionText() = 0;
  virtual void OnSetMiddleCaptionText(const std::string& str) = 0;
  virtual void OnClearMiddleCaptionText() = 0;
  // The mode comes with each call, so margins shown with Fade can still be hidden with
  // Immediately.
  virtual void OnShowCaptionBlackMargin(BlackMarginMode mode) = 0;
  virtual void OnHideCaptionBlackMargin(BlackMarginMode mode) = 0;
  /// The adapter calls `act` when it is ready to be handed the UI elements.
  virtual void SetInitAdapterAction(std::function<void()> act) = 0;
  /// After this the adapter receives no calls.
  virtual void Destroy() = 0;
  virtual void OnPlayStart() = 0;
  virtual void OnUpdate(float deltaTime) = 0;
  virtual void SetTextCaption(Handle<Label> text) = 0;
  virtual void SetTextMiddleCaption(Handle<Label> text) = 0;
  virtual void SetTextSkip(Handle<Label> text) = 0;
  /// Index 0 the top bar, 1 the bottom one.
  virtual void SetRawImageMargins(std::array<Handle<Graphic>, 2> margins) = 0;
  virtual std::array<Handle<Graphic>, 2> RawImageMargins() const = 0;
};

/// The cutscene's captions at the bottom and in the middle, its black margins and its black screen.
class CaptionController : public MBCinemaEventBehaviour {
 public:
  // Adds no field of its own to EnableParam; the clear keys and the middle background keys need
  // nothing but the switch. An enabled one prints as "[Event](True)".
  struct Param : EnableParam {
    std::string ToString() const { return fmt::format("[Event]({})", enable ? "True" : "False"); }
  };
  struct Event : Param {
    // A new field has to be added to this tuple by hand, whereas the defaulted comparison below
    // picks it up by itself.
    auto Fields() { return std::tie(enable, eventName); }
    bool operator==(const Event&) const = default;
    int32_t GetHashCode() const { return FieldsHash(*this); }
    std::string ToString() const { return fmt::format("[Event]({},{})", enable ? "True" : "False", eventName); }

    std::string eventName;
  };
  struct BlackMarginEvent : Param {
    auto Fields() { return std::tie(enable, blackMarginMode); }
    // Compares the inherited switch as well as the mode, so an enabled and a disabled key with the
    // same mode differ.
    bool operator==(const BlackMarginEvent&) const = default;
    int32_t GetHashCode() const { return FieldsHash(*this); }
    std::string ToString() const;

    BlackMarginMode blackMarginMode = BlackMarginMode::Immediately;
  };
  /// Stored as R, G, B, A.
  struct BlackScreenEvent : Param {
    auto Fields() { return std::tie(enable, colorR, colorG, colorB, colorA); }
    // The channels are compared as exact floats: two colours that differ only by rounding count as
    // different.
    bool operator==(const BlackScreenEvent&) const = default;
    int32_t GetHashCode() const { return FieldsHash(*this); }
    std::string ToString() const;
    // Takes both ends by const reference and returns a new value, so neither key is altered by
    // blending.
    static BlackScreenEvent Between(const BlackScreenEvent& first, const BlackScreenEvent& second, float rate);

    // All channels start at 0, alpha included, so a default event has no opacity either.
    float colorR = 0;
    float colorG = 0;
    float colorB = 0;
    float colorA = 0;
  };

  static constexpr std::string_view upBlackMarginGoName = "panel_skip/rawimage_bg1";
  static constexpr std::string_view downBlackMarginGoName = "panel_skip/rawimage_bg2";
  // This path runs through the lower margin bar: the caption label is a descendant of that bar,
  // and renaming or moving the bar breaks both paths.
  static constexpr std::string_view captionTextGoName = "panel_skip/rawimage_bg2/text_description1";
  static constexpr std::string_view skipTextGoName = "panel_skip/button_skip/text_skip";
  static constexpr std::string_view blackScreenGoName = "panel_skip/rawimage_black_screen";
  static constexpr std::string_view middleCaptionTextGoName =
      "panel_skip/rawimage_middle_caption_bg/text_middle_caption";
  // Also the prefix of the middle caption label's path, so the two constants must change together.
  static constexpr std::string_view middleCaptionBgGoName = "panel_skip/rawimage_middle_caption_bg";

  // The namespace is spelled out because the nested struct Event hides the event template of the
  // same name inside this class.
  quorvel::Event<const std::string&> OnSetCaptionText;
  quorvel::Event<> OnClearCaptionText;
  quorvel::Event<> OnPlayStart;
  quorvel::Event<BlackMarginMode> OnShowCaptionBlackMargin;
  quorvel::Event<BlackMarginMode> OnHideCaptionBlackMargin;

  // This getter and those below return references to members, so a caller that wants to compare
  // before and after a key must take a copy.
  const Event& CaptionShowText() const { return _eventCaptionShowText; }
  void SetCaptionShowText(const Event& value);
  const Param& CaptionClearText() const { return _paramCaptionClearText; }
  void SetCaptionClearText(const Param& value);
  const Event& CaptionShowMiddleText() const { return _eventMiddleCaptionShowText; }
  void SetCaptionShowMiddleText(const Event& value);
  const Param& CaptionClearMiddleText() const { return _paramMiddleCaptionClearText; }
  void SetCaptionClearMiddleText(const Param& value);
  const Param& CaptionShowMiddleCaptionBg() const { return _paramShowMiddleCaptionBg; }
  void SetCaptionShowMiddleCaptionBg(const Param& value);
  const Param& CaptionHideMiddleCaptionBg() const { return _paramHideMiddleCaptionBg; }
  void SetCaptionHideMiddleCaptionBg(const Param& value);
  const BlackMarginEvent& CaptionShowBlackMargin() const { return _eventCaptionShowBlackMargin; }
  void SetCaptionShowBlackMargin(const BlackMarginEvent& value);
  const BlackMarginEvent& CaptionHideBlackMargin() const { return _eventCaptionHideBlackMargin; }
  void SetCaptionHideBlackMargin(const BlackMarginEvent& value);
  const BlackScreenEvent& CaptionBlackScreen() const { return _blackScreenEvent; }
  void SetCaptionBlackScreen(const BlackScreenEvent& value);

  /// Installing the same adapter again changes nothing; another one first destroys the present one.
  void SetCaptionControllerAdapter(std::shared_ptr<ICinemaCaptionControllerAdapter> adapter);

 protected:
  void _OnInit() override;
  void _OnDestroy() override;
  void _OnPlayStart() override;
  void _OnPlayingUpdate() override;

 private:
  void _OnInitCaptionControllerAdapter();
  void _SetMiddleCaptionBgActive(bool active);

  // Showing and clearing have separate records, so neither record alone tells what is on screen at
  // the moment.
  Event _eventCaptionShowText;
  Param _paramCaptionClearText;
  Event _eventMiddleCaptionShowText;
  Param _paramMiddleCaptionClearText;
  Param _paramShowMiddleCaptionBg;
  Param _paramHideMiddleCaptionBg;
  BlackMarginEvent _eventCaptionShowBlackMargin;
  BlackMarginEvent _eventCaptionHideBlackMargin;
  BlackScreenEvent _blackScreenEvent;

  Handle<Label> _textCaption;
  Handle<Label> _textMiddleCaption;
  Handle<SceneObject> _goMiddleCaptionBg;
  // Kept in the order SetRawImageMargins expects, top then bottom, so the array can be passed on
  // whole.
  std::array<Handle<Graphic>, 2> _rawImageMargins;
  Handle<Label> _textSkip;
  Handle<Graphic> _rawImageBlackScreen;
  // Ownership is shared, so the adapter object may outlive this controller; Destroy, not the
  // destructor, marks the end of its use.
  std::shared_ptr<ICinemaCaptionControllerAdapter> _captionControllerAdapter;
};

void ListCaptionPlugins();

void DescribeCaptionController(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
