#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/events/widget_event.h"
#include "engine/widgets/text/label.h"

namespace quorvel {

class SpriteImage;

/// Counts down in unscaled time on a label and a filled image, either of which may be absent.
class CountdownEx : public Component {
 public:
  /// `interval` is the whole length, for the image; without one it is `countdown`. At 0 or less it stops at once.
  void StartCountdown(float countdown, std::optional<float> interval = {});
  void StartCountdownTo(float endTime);
  /// Stops redrawing; the time goes on.
  void PauseCountdown() { _is_runing = false; }
  /// Shows zeros, without raising `onFinish`.
  void StopCountdown();
  bool isRunning() const { return _is_runing; }

  Handle<Label> text;
  Handle<SpriteImage> image;
  Ref<PlainEvent> onFinish = MakeRef<PlainEvent>("onFinish");
  /// {0} days, {1} hours, {2} minutes, {3} seconds, {4} milliseconds.
  std::string format;
  /// Frames between two redraws.
  int interval_frame = 0;
  bool need_day = false, need_hour = false, need_minute = false, need_second = false, need_millisecond = false;
  /// The image fills up instead of emptying.
  bool reverse = false;

 private:
  void OnFrame() override;
  void Show(float remaining);

  bool _is_runing = false;
  int64_t _pass_frame = 0;
  float _end_timestamp = 0;
  float _interval = 0;
};

/// A label that counts down whole seconds of unscaled time, and that others can mirror.
class CountdownText : public Label {
 public:
  void InitCountdown(int frames) { intervalFrame = frames; }
  void SetFormat(std::string_view pattern, bool day, bool hour, bool minute, bool second);
  /// From now on the format is chosen by the two largest units that are not zero.
  void SetAutoFormat(std::string DH, std::string D, std::string HM, std::string H, std::string MS, std::string M,
                     std::string S);
  /// A `startPassFrame` of 0 or more says how many frames ago the countdown began.
  void StartCountdown(int endTimeStamp, int startPassFrame);
  void EndCountdown() { _isRuning = false; }
  int64_t GetPassFrame() const { return _passFrame; }
  void RemoveAllListeners() { onFinish->Clear(); }
  void SetProgressImage(Handle<SpriteImage> image) { _progressImage = image; }

  /// Also sets the text of its children.
  void SetText(std::string_view content) override;
  /// A link that would close a cycle is logged and changes nothing.
  void SetMaster(Handle<CountdownText> master);
  void AddChild(Handle<CountdownText> child);
  void RemoveChild(Handle<CountdownText> child);

  /// Raised before it stops running.
  Ref<PlainEvent> onFinish = MakeRef<PlainEvent>("onFinish");
  /// {0} days, {1} hours, {2} minutes, {3} seconds.
  std::string format;
  int intervalFrame = 0;
  bool needDay = false, needHour = false, needMinute = false, needSecond = false;

 private:
  void OnFrame() override;
  void Show(int seconds);
  /// Logs when it answers true.
  bool RefusesChild(const CountdownText& child) const;
  bool Feeds(const CountdownText& other) const;

  Handle<CountdownText> _master;
  std::vector<Handle<CountdownText>> _children;
  Handle<SpriteImage> _progressImage;
  int _endTimeStamp = 0;
  int _startTimtStamp = 0;
  int64_t _passFrame = 0;
  bool _isRuning = false;
  bool _auto = false;
  std::string _DH, _D, _HM, _H, _MS, _M, _S;
};

void DescribeCountdowns(reflect::Registry& types);

}  // namespace quorvel
