/*
 * Turns a cutscene's caption, speech-bubble and UI text requests into localised labels, fades,
 * sliding bars and voice events. The Bind functions take a player's controllers and either install
 * an adapter on each or create a handler that listens to it; from then on the controllers drive
 * the work. In the caption adapter, labels and bars have to be set before the init step, which
 * sizes the bars first and then derives their slide positions from that size. Middle captions go
 * to a glyph tool that moves only when updated, and its glyph library is shared by all tools in
 * the process.
 */
#include "cutscene/client/handlers/caption_handlers.h"

#include "audio/audio_engine.h"
#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/client/scripting/lua_bridge.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "engine/base/log.h"
#include "engine/base/math/random.h"
#include "engine/base/text/text.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/text/label.h"
#include "graphics/cameras/game_resolution_listener.h"
#include "ui/core/manifest.h"
#include "ui/localisation/i18n_helper.h"
#include "ui/tweens/tween_kinds.h"

namespace quorvel::cinema::handlers {

using namespace quorvel::text;

namespace {

// Leaves `value` alone when the field is absent, empty or does not parse as `T`, so what the
// caller put there beforehand acts as the default.
template <class T>
void ReadSetting(const ScriptTable& config, std::string_view name, T& value) {
  const std::optional<std::string> text = ScriptFieldText(config, name);
  if (!text || text->empty()) return;
  if (const std::optional<T> parsed = TryParse<T>(*text)) value = *parsed;
}

std::string Localise(const std::string& key) { return CinemaI18NHelper::Instance().LocaleCinemaI18NText(key); }

// Replaces the two characters backslash and n with one real line break. The search resumes at `at
// + 1`, just past the inserted break.
void ReplaceLineBreaks(std::string& text) {
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
}

// The glyph parser casts plain bytes to this type. Bytes of multi-byte UTF-8 characters land at
// 0x80 or above, so they fail every range here and end a run of digits.
bool IsHex(char16_t unit) {
  return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
}

template <class T>
std::vector<Handle<T>> Each(const Ref<CinemaUnit>& player) {
  std::vector<Handle<T>> found;
  CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(player), found);
  return found;
}

}  // namespace

std::optional<std::string> ScriptFieldText(const ScriptTable& table, std::string_view name) {
  if (!table) return std::nullopt;
  try {
    // A result without a value is returned too. Only a `Failure`, as when the field is not a
    // string, leads on to the number read below.
    return table.Get<std::optional<std::string>>(name);
  } catch (const Failure&) {
  }
  try {
    if (const auto number = table.Get<std::optional<double>>(name)) return fmt::format("{}", *number);
  } catch (const Failure& failure) {
    // Only the second failure is logged, since the first just means that the field has to be tried
    // as a number.
    LogFailure(failure);
  }
  return std::nullopt;
}

// The random-glyph tool.

MagicRandomTextTool::MagicRandomTextTool(Handle<Label> text) {
  Release();
  if (text) _text = std::move(text);
  if (const ScriptTable config = RequireModule(kConfigModule)) {
    ReadSetting(config, "RANDOM_CHAR_TIME_INTERVAL", RANDOM_CHAR_TIME_INTERVAL);
    ReadSetting(config, "ADJACENT_CHAR_TIME_INTERVAL", ADJACENT_CHAR_TIME_INTERVAL);
    ReadSetting(config, "RANDOMCOUNT", _RANDOMCOUNT);
  }
  // The timers are built after the settings are read, because they take their interval here; built
  // earlier, they would run on the defaults.
  _randomCharTimer = Timer(RANDOM_CHAR_TIME_INTERVAL);
  _adjacentCharTimer = Timer(ADJACENT_CHAR_TIME_INTERVAL);
  // The library is static, so later tools reuse it. If the localised list gave no usable code it
  // is still empty, and the next tool tries again.
  if (_randomLetterLib.empty()) _FillLetterLib();
}

void MagicRandomTextTool::_FillLetterLib() {
  std::string symbols = Localise(std::string(kLetterKey));
  if (symbols.empty()) return;
  for (const std::string_view wide : {"\xEF\xBC\x9B", "\xEF\xBC\x8C"}) {  // the fullwidth semicolon and comma
    // The search resumes at `at` itself: three bytes shrink to one, and the new ";" cannot match,
    // so two wide separators in a row are both replaced.
    for (size_t at = symbols.find(wide); at != std::string::npos; at = symbols.find(wide, at)) {
      symbols.replace(at, wide.size(), ";");
    }
  }
  for (const std::string& raw : SplitAny(symbols, ";,")) {
    const std::string_view piece = Trim(raw);
    // Counts hex digits in a row and keeps only pieces with at least four together. "4E00" reaches
    // a run of 4 and goes on to the parser, while "4E" stops at 2 and is skipped.
    size_t run = 0;
    bool hasFour = false;
    for (const char c : piece) {
      run = IsHex(static_cast<char16_t>(c)) ? run + 1 : 0;
      hasFour = hasFour || run >= 4;
    }
    if (!hasFour) continue;
    // A piece must read as one code of one UTF-16 unit; others are left out.
    const std::optional<uint64_t> code = TryParseHex(piece);
    // A larger code would be cut by the cast below: "1F600" would turn into 0xF600, a different
    // character.
    if (!code || *code > 0xFFFF) continue;
    _randomLetterLib.push_back(FromUtf16(std::u16string(1, static_cast<char16_t>(*code))));
  }
}

void MagicRandomTextTool::_Show(const std::string& text) {
  if (_text) _text->SetText(text);
}

void MagicRandomTextTool::OnSetText(const std::string& finalString) {
  _randomCharTimer.Reset();
  _adjacentCharTimer.Reset();
  if (finalString.empty()) {
    _Show("");
    return;
  }
  _finalString = finalString;
  _finalStringCharList = ToUtf16(finalString);
  // One status per UTF-16 unit. The two lists must keep the same length, because the display
  // builder reads both with one index.
  _stringListStatus.assign(_finalStringCharList.size(), NOT_SHOW);
  _needUpdate = true;
}

void MagicRandomTextTool::OnClearText() {
  _Show("");
  _needUpdate = false;
}

// Each timer steps at most once per call, so a long frame reveals one more position, not several.
// The adjacent step comes first, which lets a newly started position be counted down and drawn in
// the same call.
void MagicRandomTextTool::OnUpdate(float deltaTime) {
  if (!_needUpdate) return;
  if (_adjacentCharTimer.Increase(deltaTime)) {
    _adjacentCharTimer.Reset();
    const auto next = std::ranges::find(_stringListStatus, static_cast<int>(NOT_SHOW));
    // The extra one makes up for the countdown that runs before drawing. With a count of 4, a
    // position starts at 5, is drawn as a random glyph at 4, 3, 2 and 1, and shows its real
    // character at 0.
    if (next != _stringListStatus.end()) *next = _RANDOMCOUNT + 1;
  }
  if (_randomCharTimer.Increase(deltaTime)) {
    _randomCharTimer.Reset();
    for (int& status : _stringListStatus) {
      // Only positive counts go down. Lowering 0 would give -1, which is `NOT_SHOW`, and hide a
      // finished character again.
      if (status > 0) --status;
    }
    _BuildDisplay();
  }
  // Positions start from left to right with the same count, so once the last is finished the
  // earlier ones are too. The check follows the redraw, so the complete text is on the label
  // before updates stop; the empty test guards `back()`.
  if (_stringListStatus.empty() || _stringListStatus.back() == ORIGINAL_CHAR) _needUpdate = false;
}

void MagicRandomTextTool::_BuildDisplay() {
  _sb.clear();
  for (size_t i = 0; i < _stringListStatus.size(); ++i) {
    const int status = _stringListStatus[i];
    // Positions are started in order, so the first hidden one ends the visible part.
    if (status == NOT_SHOW) break;
    if (status == ORIGINAL_CHAR) {
      _sb.push_back(_finalStringCharList[i]);
    } else if (_randomLetterLib.empty()) {
      _sb.push_back(u' ');
    } else {
      // The last entry of the library is never drawn, as the glyph texts have always been shown.
      const int count = static_cast<int>(_randomLetterLib.size());
      _sb += ToUtf16(_randomLetterLib[RandomSource::Shared().Range(0, std::max(count - 1, 0))]);
    }
  }
  _Show(FromUtf16(_sb));
}

// Drops the label as well as the text, so later calls have nothing to draw on. The shared glyph
// library stays for other tools.
void MagicRandomTextTool::Release() {
  _finalString.clear();
  _finalStringCharList.clear();
  _stringListStatus.clear();
  _needUpdate = false;
  _text = nullptr;
  _sb.clear();
}

// Stays on the last index instead of running past the end: with three characters, 1 gives 2 and 2
// gives 2 again.
int MagicRandomTextTool::_GetNextDisplayIndex(int i) const {
  return i + 1 < static_cast<int>(_finalStringCharList.size()) ? i + 1 : i;
}

void MagicRandomTextTool::_SetRandomCountStatus(int index, int count) {
  if (index >= 0 && index < static_cast<int>(_stringListStatus.size())) _stringListStatus[index] = count;
}

void MagicRandomTextTool::_SetOriginalCharStatus(int index) { _SetRandomCountStatus(index, ORIGINAL_CHAR); }

std::string MagicRandomTextTool::DeUnicode(std::string_view text) {
  const std::u16string units = ToUtf16(text);
  std::u16string out;
  for (size_t i = 0; i < units.size(); ++i) {
    // The length test comes first and keeps the five reads after it in bounds. An incomplete
    // escape falls to the else branch and is copied as it stands.
    if (units[i] == u'\\' && i + 5 < units.size() && (units[i + 1] == u'u' || units[i + 1] == u'U') &&
        IsHex(units[i + 2]) && IsHex(units[i + 3]) && IsHex(units[i + 4]) && IsHex(units[i + 5])) {
      char16_t code = 0;
      for (size_t k = i + 2; k < i + 6; ++k) {
        const char16_t d = units[k];
        // Digits sort below letters, so one comparison tells them apart, and `| 0x20` lowers the
        // case: 'F' becomes 'f' and counts as 15. "0041" builds up 0, 0, 4 and then 4 * 16 + 1 =
        // 65, the letter A.
        code = static_cast<char16_t>(code * 16 + (d <= u'9' ? d - u'0' : (d | 0x20) - u'a' + 10));
      }
      out.push_back(code);
      // Together with the loop's own step this passes the six units of the escape.
      i += 5;
    } else {
      out.push_back(units[i]);
    }
  }
  return FromUtf16(out);
}

// The caption adapter.

ClientCinemaCaptionControllerAdapter::ClientCinemaCaptionControllerAdapter() {
  auto& resolution = GameResolutionListener::Instance().OnGameResolutionChanged;
  resolution.Remove(this, &ClientCinemaCaptionControllerAdapter::_OnGameResolutionChanged);
  resolution.Add(this, &ClientCinemaCaptionControllerAdapter::_OnGameResolutionChanged);
  _subscribed = true;
}

ClientCinemaCaptionControllerAdapter::~ClientCinemaCaptionControllerAdapter() = default;

std::string ClientCinemaCaptionControllerAdapter::_Localise(const std::string& key) const {
  std::string text = Localise(key);
  ReplaceLineBreaks(text);
  return text;
}

// A null label is reported and the earlier one is kept; the other label setters do the same.
void ClientCinemaCaptionControllerAdapter::SetTextCaption(Handle<Label> text) {
  if (!text) return Log::Error("【ClientCinemaCaptionControllerAdapter】TextCaption value is null");
  _textCaption = std::move(text);
  I18NHelper::Instance().InitFont(_textCaption);
}

void ClientCinemaCaptionControllerAdapter::SetTextMiddleCaption(Handle<Label> text) {
  if (!text) return Log::Error("【ClientCinemaCaptionControllerAdapter】TextMiddleCaption value is null");
  _textMiddleCaption = std::move(text);
  I18NHelper::Instance().InitFont(_textMiddleCaption);
}

void ClientCinemaCaptionControllerAdapter::SetTextSkip(Handle<Label> text) {
  if (!text) return Log::Error("【ClientCinemaCaptionControllerAdapter】TextSkip value is null");
  _textSkip = std::move(text);
  I18NHelper::Instance().InitFont(_textSkip);
}

void ClientCinemaCaptionControllerAdapter::SetRawImageMargins(std::array<Handle<Graphic>, 2> margins) {
  // The controller always hands over its two places; a place without a bar is left out where bars are used.
  _rawImageMargins = std::move(margins);
  _hasMargins = true;
}

// Sizes below 1 fall back to 1920 by 1080. From a ratio of 1.95 up the height is fixed, 80 unless
// configured. Below that, the bars share what a 2.2:1 picture leaves free: 1920 by 1080 gives
// (1080 - 872.7) / 2, about 103.6. The threshold lies under 2.2, so the formula is not used where
// it would turn negative.
float ClientCinemaCaptionControllerAdapter::GetBlackMarginHeight(int width, int height) {
  const float w = width < 1 ? 1920.0f : static_cast<float>(width);
  const float h = height < 1 ? 1080.0f : static_cast<float>(height);
  if (w / h >= SCREEN_RATIO_THRESHOLD) {
    float fixed = BLACK_MARGIN_HEIGHT_CONSTANT;
    if (const ScriptTable config = RequireModule(MagicRandomTextTool::kConfigModule)) {
      ReadSetting(config, "blackMarginHeight", fixed);
    }
    return fixed;
  }
  return (h + w / -ANIMATION_ASPECT_RATIO) * 0.5f;
}

void ClientCinemaCaptionControllerAdapter::_SizeBars() {
  if (!_hasMargins) return;
  const float height = GetBlackMarginHeight(Screen::Width(), Screen::Height());
  for (const Handle<Graphic>& bar : _rawImageMargins) {
    if (!bar) continue;
    if (const Handle<RectTransform> rect = bar->GetComponent<RectTransform>()) {
      rect->SetSizeDelta({rect->SizeDelta().x, height});
    }
  }
}

// Reads the height back from each bar, so it must run after the bars are sized. At rest a bar sits
// at zero; hidden, the first is shifted up by its height and the second down, for example to 80
// and -80.
void ClientCinemaCaptionControllerAdapter::_ComputePositions() {
  if (!_hasMargins) return;
  for (size_t i = 0; i < _rawImageMargins.size(); ++i) {
    const Handle<Graphic>& bar = _rawImageMargins[i];
    if (!bar) continue;
    const Handle<RectTransform> rect = bar->GetComponent<RectTransform>();
    const float height = rect ? rect->SizeDelta().y : 0;
    _tweenPositionTo[i] = kZero;
    _tweenPositionFrom[i] = Vec3(0, i == 0 ? height : -height, 0);
  }
}

// Runs the action at once and does not keep it. It goes first so that labels and bars it sets are
// already there for the steps below.
void ClientCinemaCaptionControllerAdapter::SetInitAdapterAction(std::function<void()> action) {
  if (action) action();
  _SizeBars();
  _ComputePositions();
  if (_textCaption) _textCaption->SetText("");
  if (_textSkip) _textSkip->SetText(_Localise(std::string(kSkipKey)));
}

void ClientCinemaCaptionControllerAdapter::OnSetCaptionText(const std::string& text) {
  if (!_textCaption) return;
  _textCaption->SetText(_Localise(text));
  Color color = _textCaption->GetColor();
  // The fade-in sets out from invisible, whatever alpha the previous caption's fade left behind.
  color.a = 0;
  _textCaption->SetColor(color);
  ValueTween<float>::BeginAs<TweenAlpha>(*_textCaption->GetSceneObject(), FADE_IN_DURATION, 1.0f);
}

// The text itself stays in the label and only its alpha goes to 0. A caption cleared during its
// fade-in jumps to full alpha first.
void ClientCinemaCaptionControllerAdapter::OnClearCaptionText() {
  if (!_textCaption) return;
  Color color = _textCaption->GetColor();
  color.a = 1;
  _textCaption->SetColor(color);
  ValueTween<float>::BeginAs<TweenAlpha>(*_textCaption->GetSceneObject(), FADE_DURATION, 0.0f);
}

// Created on first use, which may be a mere update or clear, and it keeps the middle label set at
// that moment. A label set later does not reach it.
MagicRandomTextTool& ClientCinemaCaptionControllerAdapter::_Tool() {
  if (!_magicRandomTextTool) _magicRandomTextTool = std::make_unique<MagicRandomTextTool>(_textMiddleCaption);
  return *_magicRandomTextTool;
}

void ClientCinemaCaptionControllerAdapter::OnSetMiddleCaptionText(const std::string& text) {
  _Tool().OnSetText(_Localise(text));
}

void ClientCinemaCaptionControllerAdapter::OnClearMiddleCaptionText() { _Tool().OnClearText(); }

void ClientCinemaCaptionControllerAdapter::OnUpdate(float deltaTime) { _Tool().OnUpdate(deltaTime); }

void ClientCinemaCaptionControllerAdapter::OnShowCaptionBlackMargin(plugins::BlackMarginMode mode) {
  _ShowBlackMargin(true, mode);
}

void ClientCinemaCaptionControllerAdapter::OnHideCaptionBlackMargin(plugins::BlackMarginMode mode) {
  _ShowBlackMargin(false, mode);
}

void ClientCinemaCaptionControllerAdapter::_ShowBlackMargin(bool show, plugins::BlackMarginMode mode) {
  // Recorded even without bars, because the resolution handler reads it to decide where the bars
  // belong.
  _isShowingBlackMargin = show;
  if (!_hasMargins) return;
  const float duration = mode == plugins::BlackMarginMode::Fade ? MOVE_DURATION : 0;
  for (size_t i = 0; i < _rawImageMargins.size(); ++i) {
    const Handle<Graphic>& bar = _rawImageMargins[i];
    if (!bar) continue;
    if (const Handle<RectTransform> rect = bar->GetComponent<RectTransform>()) {
      // Puts the bar at the start of its slide, so a show or hide that interrupts another begins
      // from the far end. Modes other than `Fade` use a duration of 0.
      rect->SetAnchoredPosition3D(show ? _tweenPositionFrom[i] : _tweenPositionTo[i]);
    }
    SceneObject& object = *bar->GetSceneObject();
    object.SetActive(true);
    ValueTween<Vec3>::BeginAs<TweenRectPosition>(object, duration, show ? _tweenPositionTo[i] : _tweenPositionFrom[i]);
  }
}

void ClientCinemaCaptionControllerAdapter::_OnGameResolutionChanged(int /*width*/, int /*height*/) {
  if (!_hasMargins) return;
  _SizeBars();
  _ComputePositions();
  for (size_t i = 0; i < _rawImageMargins.size(); ++i) {
    const Handle<Graphic>& bar = _rawImageMargins[i];
    if (!bar) continue;
    const Handle<TweenRectPosition> tween = bar->GetComponent<TweenRectPosition>();
    // A slide still running would carry the bar on to targets computed for the old size, so it is
    // stopped and the bar is placed at its end position.
    if (tween && tween->Enabled()) tween->SetEnabled(false);
    if (const Handle<RectTransform> rect = bar->GetComponent<RectTransform>()) {
      rect->SetAnchoredPosition3D(_isShowingBlackMargin ? _tweenPositionTo[i] : _tweenPositionFrom[i]);
    }
  }
}

void ClientCinemaCaptionControllerAdapter::Destroy() {
  _textCaption = nullptr;
  _isShowingBlackMargin = false;
  // The exchange makes a second call skip the removal.
  if (std::exchange(_subscribed, false)) {
    GameResolutionListener::Instance().OnGameResolutionChanged.Remove(
        this, &ClientCinemaCaptionControllerAdapter::_OnGameResolutionChanged);
  }
  if (_magicRandomTextTool) _magicRandomTextTool->Release();
}

// The chat-bubble adapter.

void ClientCinemaChatBubbleControllerAdapter::SetInitAdapterAction(std::function<void()> action) {
  if (action) action();
}

void ClientCinemaChatBubbleControllerAdapter::SetTextChatBubble(Handle<Label> text) {
  if (!text) return Log::Error("【ClientCinemaChatBubbleControllerAdapter】TextChatBubble value is null");
  _textChatBubble = std::move(text);
}

void ClientCinemaChatBubbleControllerAdapter::SetAugioInstance(Handle<SceneObject> instance) {
  if (!instance) return Log::Error("【ClientCinemaChatBubbleControllerAdapter】AugioInstance value is null");
  _audioInstance = std::move(instance);
}

// Text and voice are independent: a missing label does not stop the sound, and a line without an
// audio name still shows its text.
void ClientCinemaChatBubbleControllerAdapter::OnSetChatBubbleTextWithAudio(const std::string& text,
                                                                           const std::string& audioName) {
  if (_textChatBubble) _textChatBubble->SetText(Localise(text));
  if (_audioInstance && !audioName.empty()) AudioEngine::PostEvent(audioName, _audioInstance);
}

int ClientCinemaChatBubbleControllerAdapter::_GetRandomIndex(int length) {
  // The upper bound is exclusive, hence the added one: a length of 3 draws from 1, 2 and 3. The
  // result counts from 1, not from 0.
  return length < 1 ? 1 : RandomSource::Shared().Range(1, length + 1);
}

// The cutscene UI's texts.

CinemaUII18NBehaviour::CinemaUII18NBehaviour(const Handle<plugins::CinemaUII18NController>& controller) {
  if (!controller) return;
  _controller = controller;
  controller->OnInitCinemaUII18N.Add(this, &CinemaUII18NBehaviour::_OnInitCinemaUII18N);
}

void CinemaUII18NBehaviour::_OnInitCinemaUII18N(Handle<SceneObject> object) {
  if (!object) return;
  if (const Handle<Manifest> manifest = object->GetComponent<Manifest>())
    I18NHelper::Instance().InitI18NText(*manifest);
}

// Clearing the controller makes a repeated call do nothing.
void CinemaUII18NBehaviour::Destroy() {
  if (_controller) _controller->OnInitCinemaUII18N.Remove(this, &CinemaUII18NBehaviour::_OnInitCinemaUII18N);
  _controller = nullptr;
}

// Binding.

void BindCaptionAdapters(const Ref<CinemaUnit>& player) {
  if (!player) return;
  for (const Handle<plugins::CaptionController>& caption : Each<plugins::CaptionController>(player)) {
    caption->SetCaptionControllerAdapter(
        Share<plugins::ICinemaCaptionControllerAdapter>(*MakeRef<ClientCinemaCaptionControllerAdapter>()));
  }
}

void BindChatBubbleAdapters(const Ref<CinemaUnit>& player) {
  if (!player) return;
  for (const Handle<plugins::ChatBubbleController>& bubble : Each<plugins::ChatBubbleController>(player)) {
    bubble->SetChatBubbleControllerAdapter(
        Share<plugins::ICinemaChatBubbleControllerAdapter>(*MakeRef<ClientCinemaChatBubbleControllerAdapter>()));
  }
}

void BindCinemaUII18NHandlers(const Ref<CinemaUnit>& player, std::vector<Ref<ICinemaBehaviour>>& plain) {
  if (!player) return;
  for (const Handle<plugins::CinemaUII18NController>& ui : Each<plugins::CinemaUII18NController>(player)) {
    plain.push_back(MakeRef<CinemaUII18NBehaviour>(ui));
  }
}

// Only the UI handlers are added to `plain`; the caption and bubble adapters are handed to their
// controllers instead.
void BindCaptionHandlers(const Ref<CinemaUnit>& player, std::vector<Ref<ICinemaBehaviour>>& plain) {
  BindCaptionAdapters(player);
  BindChatBubbleAdapters(player);
  BindCinemaUII18NHandlers(player, plain);
}

void BindCaptionRow(CinemaBinding& binding) { BindCaptionAdapters(binding.player); }

void BindChatBubbleRow(CinemaBinding& binding) { BindChatBubbleAdapters(binding.player); }

// Collects the handlers in a local list first, so the table row and the direct call share one
// function, then adds them to the unit in the order found.
void BindCinemaUII18NRow(CinemaBinding& binding) {
  std::vector<Ref<ICinemaBehaviour>> plain;
  BindCinemaUII18NHandlers(binding.player, plain);
  for (const Ref<ICinemaBehaviour>& each : plain) binding.unit.AddBehaviour(each);
}

}  // namespace quorvel::cinema::handlers
