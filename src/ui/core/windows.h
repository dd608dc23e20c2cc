#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/scene/engine_object.h"
#include "engine/scene/routine.h"

namespace quorvel {

class Button;
class Label;
class Manifest;
class SceneObject;
class Slider;

/// An instance of a built-in template, whose first child has a `Manifest`. It needs no game data.
class UIWindow : public Object {
 public:
  /// A missing template is logged; using the window then throws.
  explicit UIWindow(std::string_view resourceFullName);

  void Destroy();
  /// False once destroyed.
  bool Visible() const;
  void SetVisible(bool visible);

 protected:
  /// None for a missing key or another class. A label gets the font of the current language.
  template <class T>
  Handle<T> _GetItem(std::string_view key) const {
    return FindElement(key).template As<T>();
  }

 private:
  Ref<EngineObject> FindElement(std::string_view key) const;

  Handle<SceneObject> _instance;
  Handle<Manifest> _manifest;
};

/// A question with up to three answers. It does not hide itself when one is chosen.
class UIMassageBox final : public UIWindow {
 public:
  using Action = Callback<void()>;
  static constexpr std::string_view kTemplate = "BuiltinUI/ui_messagebox/ui_messagebox";

  UIMassageBox();
  /// None outside `Init` ... `Release`.
  static Ref<UIMassageBox> Instance();
  static void Init();
  static void Release();

  /// A button shows only when it has an action. `onInterrupt` runs when a later message replaces this one.
  void Show(Action onInterrupt, std::string_view message, std::string_view title, std::string_view text1 = {},
            Action onBtn1 = {}, std::string_view text2 = {}, Action onBtn2 = {}, std::string_view text3 = {},
            Action onBtn3 = {}, Action onBtnClose = {});
  /// Whether the box's message area shows `message` whole, with no line left out at its foot.
  bool ShowsWhole(std::string_view message) const;

 private:
  void ShowAnswer(Label& text, Button& button, std::string_view caption, const Action& action);
  /// Where nobody can answer, a box with one answer takes it by itself on a later frame, and one with a choice ends
  /// the run.
  void AnswerUnattended(std::string_view message, std::string_view title, std::initializer_list<const Action*> actions);

  Action _currentInteruptCallback;
  /// The answer that nobody gave, on its way.
  Routine _answer;
  Handle<Label> _text_title, _text_message;
  Handle<Label> _text1;
  Handle<Button> _button1;
  Handle<Label> _text2;
  Handle<Button> _button2;
  Handle<Label> _text3;
  Handle<Button> _button3;
  Handle<Button> _button_close;
};

/// The launcher's progress.
class UIDownload final : public UIWindow {
 public:
  static constexpr std::string_view kTemplate = "BuiltinUI/ui_download/ui_download";

  /// A byte count as the window shows it: "1.5M", "1,024K" or "512.00".
  static std::string Format(int64_t bytes);

  UIDownload();
  /// None outside `Init` ... `Release`.
  static Ref<UIDownload> Instance();
  static void Init();
  static void Release();

  void ShowVersion(std::string_view version);
  void ShowCenterText(std::string_view message);
  void HideCenterText();
  void ShowProgressOnlyText(std::string_view message);
  /// Shares run from 0 to 1.
  void ShowProgress(std::string_view message, float progress);
  void ShowProgress(std::string_view message, int64_t finishedSize, int64_t totalSize, float percent);
  void HideProgress();
  /// In bytes a second.
  void ShowSpeed(int64_t speed);
  void HideSpeed();

  // The speed line doubles as a spinner.
  void StartRotate();
  void StopRotate();
  void ClockWiseRotate();
  void AntiClockRotate();
  void Rotate();

 private:
  /// -1 while stopped.
  int _rotate = -1;
  Handle<Label> _version, _speed, _text, _text_center;
  Handle<Slider> _progress;
};

/// Starts and stops the managers under the scripts' UI.
struct UIStartup {
  static void Init();
  static void Release();
};

/// Adds the two windows' templates, and the fonts and texts of English and Chinese, to the built-in assets.
void AddBuiltInUIAssets();
void DescribeWindows(reflect::Registry& types);

}  // namespace quorvel
