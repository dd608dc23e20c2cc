/*
 * Builds windows from built-in templates, finds their labels and buttons by key through a
 * manifest, and drives two of them: a message box and a progress window. Each of the two lives in
 * one global slot that `Init` fills and `Release` empties, so `Instance` gives a window only
 * between those calls. Showing a box sets every button up afresh and, in a run that nobody
 * attends, goes on to answer the box through a routine. The progress window keeps no state but its
 * spinner's position, which shares a label with the download speed.
 */
#include "ui/core/windows.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/routine_manager.h"
#include "engine/assets/built_in_assets.h"
#include "engine/assets/template.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/slider.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/text/label.h"
#include "foundation/console.h"
#include "foundation/instance_creator.h"
#include "ui/core/manifest.h"
#include "ui/core/ui_item.h"
#include "ui/graphics/sprite_manager.h"
#include "ui/localisation/font_manager.h"
#include "ui/localisation/i18n_helper.h"

namespace quorvel {
namespace {

template <class Window>
struct Current {
  Ref<Window> window;

  // Gives the slot itself, so that `Make` and `Release` can assign to it. `Make` keeps a window
  // that is already there, so a second `Init` changes nothing.
  static Ref<Window>& Get() { return Global<Current>().window; }
  static void Make() {
    if (!Get()) Get() = MakeRef<Window>();
  }
  static void Release() {
    // The slot is emptied before `Destroy` runs, so `Instance` already gives none by then. The
    // local reference keeps the window alive until `Destroy` returns.
    if (const Ref<Window> ending = std::exchange(Get(), nullptr)) ending->Destroy();
  }
};

constexpr int64_t kKilobyte = 1024;
constexpr int64_t kMegabyte = 1024 * 1024;

void SetShown(const Component& element, bool shown) { element.GetSceneObject()->SetActive(shown); }

void ShowLine(Label& line, std::string_view content) {
  line.SetText(content);
  SetShown(line, true);
}

void SetAction(Button& button, const UIMassageBox::Action& action) {
  // The buttons are reused from box to box; without clearing, a click would also run the actions
  // of earlier boxes.
  button.onClick->Clear();
  if (action) button.onClick->Add(action);
}

constexpr float kLongestUnansweredWait = 60;

/// How often the run has shown each box that nobody answers, by its text.
struct UnansweredBoxes {
  std::map<std::string, int, std::less<>> shown;
};

/// Unanswered, a box shown once more (a retry that failed again) waits twice as long as the time before, from a second
/// to a minute: a retry then asks a server at most once a second, and the host's limits can end the run.
float UnansweredWait(const std::string& text) {
  const int shown = ++Global<UnansweredBoxes>().shown[text];
  // The first showing gives 0, the second 2^0 = 1 s, the seventh 2^5 = 32 s, and the eighth 64 s,
  // which is cut to 60. Counting no further than 16 keeps the power small however often the box
  // returns.
  return shown == 1 ? 0 : std::min(kLongestUnansweredWait, std::exp2(static_cast<float>(std::min(shown, 16) - 2)));
}

/// Takes the box's only answer once the wait is over, unless the box was replaced or hidden first.
Routine AnswerLater(Weak<UIMassageBox> box, UIMassageBox::Action answer, std::string text, float seconds) {
  // Even without a wait the answer comes a frame later, when `Show` has long returned.
  if (seconds == 0) {
    co_await NextFrame{};
  } else {
    Log::Info("Nobody answers \"{}\" again: it is answered in {} s", text, seconds);
    Engine::SetUnansweredBox(text);
    // Ends with this block, so the engine's note is cleared before the answer runs and perhaps
    // shows another box.
    const ScopeExit answered([] { Engine::SetUnansweredBox({}); });
    co_await WaitRealSeconds{seconds};
  }
  if (box && box->Visible()) answer();
}

}  // namespace

UIWindow::UIWindow(std::string_view resourceFullName) {
  const Ref<Template> asset = BuiltInAssets::Load<Template>(resourceFullName);
  if (!asset) {
    Console::Error::WriteLine("resource not exist! name={0}", resourceFullName);
    return;
  }
  _instance = InstanceCreator::Instantiate(*asset);
  // The manifest sits on the template's first child, not on its root.
  _manifest = _instance->GetTransform()->GetChild(0)->GetComponent<Manifest>();
}

void UIWindow::Destroy() {
  _manifest = nullptr;
  InstanceCreator::Destroy(std::exchange(_instance, nullptr));
}

bool UIWindow::Visible() const { return _instance && _instance->ActiveSelf(); }

void UIWindow::SetVisible(bool visible) {
  _instance->SetActive(visible);
  if (visible) EventRouter::Ensure();
}

Ref<EngineObject> UIWindow::FindElement(std::string_view key) const {
  Ref<EngineObject> element = _manifest ? _manifest->GetItem(key) : nullptr;
  // A missing key gives no element, which fails this test too, so fonts are set up just for labels
  // that exist.
  if (element.As<Label>()) I18NHelper::Instance().InitFont(element);
  return element;
}

Ref<UIMassageBox> UIMassageBox::Instance() { return Current<UIMassageBox>::Get(); }
void UIMassageBox::Init() { Current<UIMassageBox>::Make(); }
void UIMassageBox::Release() { Current<UIMassageBox>::Release(); }

UIMassageBox::UIMassageBox()
    : UIWindow(kTemplate),
      _text_title(_GetItem<Label>("title")),
      _text_message(_GetItem<Label>("message")),
      _text1(_GetItem<Label>("btnText1")),
      _button1(_GetItem<Button>("button1")),
      _text2(_GetItem<Label>("btnText2")),
      _button2(_GetItem<Button>("button2")),
      _text3(_GetItem<Label>("btnText3")),
      _button3(_GetItem<Button>("button3")),
      _button_close(_GetItem<Button>("ButtonClose")) {
  // Making the box at `Init` must not put it on the screen; `Show` does that.
  SetVisible(false);
}

void UIMassageBox::Show(Action onInterrupt, std::string_view message, std::string_view title, std::string_view text1,
                        Action onBtn1, std::string_view text2, Action onBtn2, std::string_view text3, Action onBtn3,
                        Action onBtnClose) {
  // The interrupted callback may run code that drops the last other reference to the box.
  const Ref self(this);
  // A pending answer to the previous box would otherwise still run, since `AnswerLater` checks
  // only that the box is visible, not which message it shows.
  _answer.Stop();
  // Taken out of the member before it runs, so a callback that calls `Show` itself is not run a
  // second time.
  if (const Action interrupted = std::exchange(_currentInteruptCallback, nullptr)) interrupted();
  _currentInteruptCallback = std::move(onInterrupt);
  _text_message->SetText(message);
  _text_title->SetText(title);

  ShowAnswer(*_text1, *_button1, text1, onBtn1);
  ShowAnswer(*_text2, *_button2, text2, onBtn2);
  ShowAnswer(*_text3, *_button3, text3, onBtn3);
  // Like the other buttons: a box without a close action shows none, whatever the box before it had.
  SetAction(*_button_close, onBtnClose);
  SetShown(*_button_close, static_cast<bool>(onBtnClose));
  SetVisible(true);
  if (!Engine::IsAttended()) AnswerUnattended(message, title, {&onBtn1, &onBtn2, &onBtn3, &onBtnClose});
}

bool UIMassageBox::ShowsWhole(std::string_view message) const {
  // Compares in UTF-16 units, where a character outside the basic plane counts as two. Fewer
  // characters in the layout than in the message mean that some were left out.
  const TextLayout layout = _text_message->LayOut(message);
  return std::ssize(layout.Characters()) >= text::Utf16Length(message);
}

void UIMassageBox::AnswerUnattended(std::string_view message, std::string_view title,
                                    std::initializer_list<const Action*> actions) {
  // This is also the key of the repeat count, so the same message under another title is counted
  // apart.
  const std::string text = title.empty() ? std::string(message) : fmt::format("{}: {}", title, message);
  std::vector<Action> answers;
  for (const Action* action : actions) {
    // Copied, because the pointers lead to the parameters of `Show`, which are gone when the
    // routine answers.
    if (*action) answers.push_back(*action);
  }
  // The close action counts as well: one button and a close action already make a choice.
  if (answers.size() > 1) {
    Log::Error("Nobody can answer a box with {} buttons, so the run ends: {}", answers.size(), text);
    return Engine::Quit(EXIT_FAILURE);
  }
  const float wait = UnansweredWait(text);
  // Said once: a box that comes back says so only in the log.
  if (wait == 0) Log::Notice("{}", text);
  if (answers.empty()) return;
  // Kept in `_answer` so that the next `Show` can stop it.
  _answer = RoutineManager::CreateRoutine(AnswerLater(Weak<UIMassageBox>(this), answers.front(), text, wait));
}

void UIMassageBox::ShowAnswer(Label& text, Button& button, std::string_view caption, const Action& action) {
  text.SetText(caption);
  SetAction(button, action);
  SetShown(button, static_cast<bool>(action));
}

std::string UIDownload::Format(int64_t bytes) {
  // The comparison is strict: exactly 1,048,576 bytes are shown as "1,024K", while 1,572,864 give
  // "1.5M".
  if (bytes > kMegabyte) return text::Format("{0:#,#.##}M", static_cast<float>(bytes) / kMegabyte);
  if (bytes > kKilobyte) return text::Format("{0:#,#.##}K", static_cast<float>(bytes) / kKilobyte);
  return text::Format("{0:N}", bytes);
}

Ref<UIDownload> UIDownload::Instance() { return Current<UIDownload>::Get(); }
void UIDownload::Init() { Current<UIDownload>::Make(); }
void UIDownload::Release() { Current<UIDownload>::Release(); }

UIDownload::UIDownload()
    : UIWindow(kTemplate),
      _version(_GetItem<Label>("version")),
      _speed(_GetItem<Label>("speed")),
      _text(_GetItem<Label>("text")),
      _text_center(_GetItem<Label>("text_center")),
      _progress(_GetItem<Slider>("progress")) {
  SetShown(*_version, true);
  HideProgress();
  HideSpeed();
}

// Sets only the text, as the constructor has already made the line visible.
void UIDownload::ShowVersion(std::string_view version) { _version->SetText(version); }
void UIDownload::ShowCenterText(std::string_view message) { ShowLine(*_text_center, message); }
void UIDownload::HideCenterText() { SetShown(*_text_center, false); }

void UIDownload::ShowProgressOnlyText(std::string_view message) {
  ShowLine(*_text, message);
  SetShown(*_progress, false);
}

void UIDownload::ShowProgress(std::string_view message, float progress) {
  ShowLine(*_text, message);
  SetShown(*_progress, true);
  _progress->SetValue(std::min(progress, 1.0f));
}

void UIDownload::ShowProgress(std::string_view message, int64_t finishedSize, int64_t totalSize, float percent) {
  // `percent` is a share despite its name: 0.256 reads "25.60%". It is capped before both uses, so
  // that text and bar agree, and it is not checked against the two sizes.
  const float share = std::min(percent, 1.0f);
  ShowProgress(text::Format("{0} {1:N2}% ( {2} / {3} )", message, share * 100, Format(finishedSize), Format(totalSize)),
               share);
}

void UIDownload::HideProgress() {
  SetShown(*_text, false);
  SetShown(*_progress, false);
}

void UIDownload::ShowSpeed(int64_t speed) { ShowLine(*_speed, Format(speed) + "/S"); }

void UIDownload::HideSpeed() {
  SetShown(*_speed, false);
  // `StartRotate` shows this line without setting a text, so an old speed would reappear there.
  _speed->SetText("");
}

void UIDownload::StartRotate() {
  SetShown(*_speed, true);
  _rotate = 0;
}

void UIDownload::StopRotate() {
  _rotate = -1;
  HideSpeed();
}

void UIDownload::ClockWiseRotate() {
  Rotate();
  ++_rotate;
}

void UIDownload::AntiClockRotate() {
  // Stepping back from 0 wraps round. 999999 % 4 is 3, the last spoke, so the turn goes on without
  // a jump.
  if (_rotate < 0) _rotate = 999999;
  Rotate();
  --_rotate;
}

void UIDownload::Rotate() {
  constexpr std::string_view kSpokes = "-/|\\";
  // The sign is tested first, because the remainder with an unsigned size would turn -1 into a
  // valid spoke.
  if (_rotate >= 0) _speed->SetText(kSpokes.substr(_rotate % kSpokes.size(), 1));
}

void UIStartup::Init() {
  UIItemCreator::Init();
  SpriteManager::Instance().Init();
  FontManager::Instance().Init();
  I18NHelper::Instance().Init();
}

void UIStartup::Release() {
  SpriteManager::Instance().Release();
  FontManager::Instance().Release();
  I18NHelper::Instance().Release();
}

void DescribeWindows(reflect::Registry& types) {
  types.Class<UIWindow>("Framework.UI.UIWindow")
      .Method("Destroy", &UIWindow::Destroy)
      .Property("Visible", &UIWindow::Visible, &UIWindow::SetVisible);
  // The seven defaults cover `text1` to `onBtnClose`; the interrupt action, message and title must
  // be passed.
  types.Class<UIMassageBox, UIWindow>("Framework.UI.UIMassageBox")
      .StaticProperty("Instance", &UIMassageBox::Instance)
      .StaticMethod("Init", &UIMassageBox::Init)
      .StaticMethod("Release", &UIMassageBox::Release)
      .Method("Show", &UIMassageBox::Show, Defaults(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace quorvel
