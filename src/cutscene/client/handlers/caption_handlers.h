#pragma once

#include <array>
#include <string>
#include <vector>

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/plugins/ui/caption.h"
#include "cutscene/plugins/ui/chat_bubble.h"
#include "cutscene/plugins/ui/top_mask.h"
#include "foundation/values/timer.h"

namespace quorvel {
class Label;
class Graphic;
}  // namespace quorvel

namespace quorvel::cinema {
struct CinemaBinding;
}

namespace quorvel::cinema::handlers {

/// A script table's field as a text: a string as it is, a number in its shortest form; none when absent.
std::optional<std::string> ScriptFieldText(const ScriptTable& table, std::string_view name);

/// Reveals a text one character after another, each position first showing a few random glyphs.
class MagicRandomTextTool {
 public:
  enum STRING_STATUS : int { NOT_SHOW = -1, ORIGINAL_CHAR = 0 };
  static constexpr std::string_view kConfigModule = "configs.CinemaBlackMarginConfig";
  static constexpr std::string_view kLetterKey = "RANDOM_ANIM_LETTER_SYMBOL";

  explicit MagicRandomTextTool(Handle<Label> text);

  void OnSetText(const std::string& finalString);
  void OnClearText();
  void OnUpdate(float deltaTime);
  void Release();

  void _SetUpdateEnable(bool enable) { _needUpdate = enable; }
  bool _NeedRandom() const { return true; }
  int _GetNextDisplayIndex(int i) const;
  void _SetRandomCountStatus(int index, int count);
  void _SetOriginalCharStatus(int index);
  /// Every "\uXXXX" (either case of u and of the digits) becomes the UTF-16 unit of that code.
  static std::string DeUnicode(std::string_view text);

  bool NeedUpdate() const { return _needUpdate; }
  int RandomCount() const { return _RANDOMCOUNT; }
  float RandomCharTimeInterval() const { return RANDOM_CHAR_TIME_INTERVAL; }
  float AdjacentCharTimeInterval() const { return ADJACENT_CHAR_TIME_INTERVAL; }
  const std::vector<int>& StringListStatus() const { return _stringListStatus; }
  /// The glyph library, filled once per process from the text of `kLetterKey`.
  static std::vector<std::string>& RandomLetterLib() { return _randomLetterLib; }

 private:
  void _Show(const std::string& text);
  void _BuildDisplay();
  static void _FillLetterLib();

  Handle<Label> _text;
  std::string _finalString;
  std::u16string _finalStringCharList;
  bool _needUpdate = false;
  int _RANDOMCOUNT = 4;
  float RANDOM_CHAR_TIME_INTERVAL = 0.04f;
  float ADJACENT_CHAR_TIME_INTERVAL = 0.05f;
  Timer _randomCharTimer;
  Timer _adjacentCharTimer;
  std::u16string _sb;
  std::vector<int> _stringListStatus;
  static inline std::vector<std::string> _randomLetterLib;
};

/// Serves a cutscene's captions: localised subtitles that fade, a middle subtitle revealed glyph by glyph, and black
/// margins sized for the screen that slide in and out.
class ClientCinemaCaptionControllerAdapter final : public Object, public plugins::ICinemaCaptionControllerAdapter {
 public:
  static constexpr float FADE_DURATION = 0.3f;
  static constexpr float FADE_IN_DURATION = 0.6f;
  static constexpr float MOVE_DURATION = 0.3f;
  static constexpr float SCREEN_RATIO_THRESHOLD = 1.95f;
  static constexpr float ANIMATION_ASPECT_RATIO = 2.2f;
  static constexpr float BLACK_MARGIN_HEIGHT_CONSTANT = 80;
  static constexpr std::string_view kSkipKey = "UI_ANIMATION_TEXT_SKIP";

  ClientCinemaCaptionControllerAdapter();
  ~ClientCinemaCaptionControllerAdapter() override;

  void OnSetCaptionText(const std::string& text) override;
  void OnClearCaptionText() override;
  void OnSetMiddleCaptionText(const std::string& text) override;
  void OnClearMiddleCaptionText() override;
  void OnShowCaptionBlackMargin(plugins::BlackMarginMode mode) override;
  void OnHideCaptionBlackMargin(plugins::BlackMarginMode mode) override;
  void SetInitAdapterAction(std::function<void()> action) override;
  void Destroy() override;
  void OnPlayStart() override {}
  void OnUpdate(float deltaTime) override;
  void SetTextCaption(Handle<Label> text) override;
  void SetTextMiddleCaption(Handle<Label> text) override;
  void SetTextSkip(Handle<Label> text) override;
  void SetRawImageMargins(std::array<Handle<Graphic>, 2> margins) override;
  std::array<Handle<Graphic>, 2> RawImageMargins() const override { return _rawImageMargins; }

  /// The height of a margin bar for a screen of this size.
  static float GetBlackMarginHeight(int width, int height);
  bool IsShowingBlackMargin() const { return _isShowingBlackMargin; }
  const std::array<Vec3, 2>& TweenPositionFrom() const { return _tweenPositionFrom; }
  const std::array<Vec3, 2>& TweenPositionTo() const { return _tweenPositionTo; }
  const MagicRandomTextTool* RandomTextTool() const { return _magicRandomTextTool.get(); }

 private:
  void _OnGameResolutionChanged(int width, int height);
  void _ShowBlackMargin(bool show, plugins::BlackMarginMode mode);
  void _SizeBars();
  void _ComputePositions();
  MagicRandomTextTool& _Tool();
  std::string _Localise(const std::string& key) const;

  Handle<Label> _textCaption;
  Handle<Label> _textMiddleCaption;
  Handle<Label> _textSkip;
  std::array<Handle<Graphic>, 2> _rawImageMargins;
  bool _hasMargins = false;
  std::array<Vec3, 2> _tweenPositionFrom{};
  std::array<Vec3, 2> _tweenPositionTo{};
  bool _isShowingBlackMargin = false;
  std::unique_ptr<MagicRandomTextTool> _magicRandomTextTool;
  bool _subscribed = false;
};

/// Localises a speech bubble's text and plays its voice on the bubble's mount point.
class ClientCinemaChatBubbleControllerAdapter final : public Object,
                                                      public plugins::ICinemaChatBubbleControllerAdapter {
 public:
  void OnSetChatBubbleTextWithAudio(const std::string& text, const std::string& audioName) override;
  void SetInitAdapterAction(std::function<void()> action) override;
  void Destroy() override { _textChatBubble = nullptr; }
  void OnPlayStart() override {}
  void OnSetChatBubbleText(const std::string&) {}
  void SetTextChatBubble(Handle<Label> text) override;
  void SetAugioInstance(Handle<SceneObject> instance) override;

  static ScriptTable _GetLuaTable(std::string_view module) { return RequireModule(module); }
  /// 1 below a length of 1, else uniform from 1 to `length`.
  static int _GetRandomIndex(int length);

 private:
  Handle<Label> _textChatBubble;
  Handle<SceneObject> _audioInstance;
};

/// Localises the texts of a cutscene's own UI when its controller asks at play start.
class CinemaUII18NBehaviour final : public CinemaBehaviourHandler {
 public:
  explicit CinemaUII18NBehaviour(const Handle<plugins::CinemaUII18NController>& controller);
  void Destroy() override;

 private:
  void _OnInitCinemaUII18N(Handle<SceneObject> object);

  Handle<plugins::CinemaUII18NController> _controller;
};

/// Installs a caption adapter on each caption controller of the player.
void BindCaptionAdapters(const Ref<CinemaUnit>& player);
/// Installs a bubble adapter on each chat bubble of the player.
void BindChatBubbleAdapters(const Ref<CinemaUnit>& player);
/// Adds a localisation handler per cutscene UI controller of the player to `plain`.
void BindCinemaUII18NHandlers(const Ref<CinemaUnit>& player, std::vector<Ref<ICinemaBehaviour>>& plain);
/// The three above at once.
void BindCaptionHandlers(const Ref<CinemaUnit>& player, std::vector<Ref<ICinemaBehaviour>>& plain);
/// The binding table's rows: captions, then (after the skip buttons and the quick-time widgets) the bubbles, then
/// (after the name boards) the UI localisation, so that the handlers keep the table's order.
void BindCaptionRow(CinemaBinding& binding);
void BindChatBubbleRow(CinemaBinding& binding);
void BindCinemaUII18NRow(CinemaBinding& binding);

}  // namespace quorvel::cinema::handlers
