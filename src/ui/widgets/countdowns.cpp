/*
 * Turns the time left until an end stamp into text and an image fill, redrawn every few frames.
 * Both countdowns derive the remainder from the unscaled clock at each redraw instead of summing
 * deltas, so skipped redraws cause no drift. `IsDue` spaces the redraws and `Clock` splits the
 * remainder into units. A `CountdownText` also pushes its text down to its children, which works
 * only while the links between labels form no cycle.
 */
#include "ui/widgets/countdowns.h"

#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "engine/widgets/graphics/images.h"

namespace quorvel {
namespace {

/// What a unit that is not kept apart would take stays in the next smaller one.
struct Clock {
  // With everything kept, 90061 seconds are 1 day, 1 hour, 1 minute and 1 second. Without days the
  // hours read 25, yet `days` is still 1, so a caller has to leave out a unit it did not ask for.
  Clock(int total, bool keepDays, bool keepHours, bool keepMinutes) : days(total / 86400) {
    if (keepDays) total %= 86400;
    hours = total / 3600;
    if (keepHours) total %= 3600;
    minutes = total / 60;
    seconds = keepMinutes ? total % 60 : total;
  }
  int days, hours, minutes, seconds;
};

/// A shown unit counts one more when no smaller unit is shown and something lies below it. Seconds and days are never
/// rounded up.
void UpAligning(Clock& clock, int milliseconds, bool needMinute, bool needSmaller) {
  // In minutes alone 61 seconds read 2, and in hours alone 7201 seconds read 3. With days alone
  // the raised hour does no harm, because `Show` multiplies it by 0.
  if (needSmaller) return;
  const bool hasRest = clock.seconds != 0 || milliseconds != 0;
  if (needMinute && hasRest) ++clock.minutes;
  if (!needMinute && (hasRest || clock.minutes != 0)) ++clock.hours;
}

// With an interval of 3 and a counter starting at 3, the answers are true, false, true, false,
// false, true. An interval of 0 is due at each call, and the counter then just counts the calls.
bool IsDue(int64_t& counter, int interval) {
  if (++counter < interval) return false;
  counter -= interval;
  return true;
}

}  // namespace

void CountdownEx::StartCountdown(float countdown, std::optional<float> interval) {
  _end_timestamp = Time::UnscaledNow() + countdown;
  _interval = interval.value_or(countdown);
  // A full counter makes the next frame redraw instead of waiting out an interval.
  _pass_frame = interval_frame;
  _is_runing = true;
  // `Show` divides by the length, so a countdown must not run with one of 0 or less.
  if (_interval <= 0) StopCountdown();
}

void CountdownEx::StartCountdownTo(float endTime) {
  StartCountdown(endTime - Time::UnscaledNow());
  // Exactly the time given, not that time rebuilt from the length.
  _end_timestamp = endTime;
}

void CountdownEx::StopCountdown() {
  _is_runing = false;
  Show(0);
}

void CountdownEx::OnFrame() {
  if (!_is_runing || !IsDue(_pass_frame, interval_frame)) return;
  const float remaining = _end_timestamp - Time::UnscaledNow();
  if (remaining > 0) return Show(remaining);
  // Stopped before the event is raised, so that a listener can start the next countdown without
  // having it stopped again.
  StopCountdown();
  onFinish->Raise();
}

void CountdownEx::Show(float remaining) {
  // With 3 seconds left of 12 the share is 0.25, or 0.75 when reversed. At the end nothing is
  // divided.
  const float share = remaining > 0 ? remaining / _interval : 0;
  if (image) image->SetFillAmount(reverse ? 1 - share : share);
  if (!text) return;
  Clock clock(ToInt(remaining), need_day, need_hour, need_minute);
  const int milliseconds = ToInt((remaining - std::trunc(remaining)) * 1000);
  UpAligning(clock, milliseconds, need_minute, need_second || need_millisecond);
  // A unit that is not needed is passed as 0 rather than left out, so that the placeholders keep
  // their numbers.
  text->SetText(text::Format(format, need_day * clock.days, need_hour * clock.hours, need_minute * clock.minutes,
                             need_second * clock.seconds, need_millisecond * milliseconds));
}

void CountdownText::SetFormat(std::string_view pattern, bool day, bool hour, bool minute, bool second) {
  format = pattern;
  needDay = day, needHour = hour, needMinute = minute, needSecond = second;
}

void CountdownText::SetAutoFormat(std::string DH, std::string D, std::string HM, std::string H, std::string MS,
                                  std::string M, std::string S) {
  std::tie(_DH, _D, _HM, _H, _MS, _M, _S) = std::tie(DH, D, HM, H, MS, M, S);
  // Each unit has to be split off, because `Show` picks the pattern by which units are zero.
  _auto = needDay = needHour = needMinute = needSecond = true;
}

void CountdownText::StartCountdown(int endTimeStamp, int startPassFrame) {
  const int passed = std::max(startPassFrame, 0), rate = Engine::TargetFrameRate();
  _endTimeStamp = endTimeStamp;
  // Widened before the addition, so that a large frame count cannot overflow an `int`. The extra
  // interval makes the next frame redraw.
  _passFrame = int64_t{passed} + intervalFrame;
  // At 30 frames a second, 150 passed frames move the start back by 5 seconds. This affects the
  // image alone, since the text depends on the end stamp; without a positive frame rate nothing is
  // moved.
  _startTimtStamp = ToInt(Time::UnscaledNow()) - (rate > 0 ? passed / rate : 0);
  _isRuning = true;
}

void CountdownText::OnFrame() {
  if (!_isRuning || !IsDue(_passFrame, intervalFrame)) return;
  const float now = Time::UnscaledNow();
  // Compared in whole seconds like the text, so the finish falls on the redraw that shows zero.
  const bool isOver = _endTimeStamp <= ToInt(now);
  Show(isOver ? 0 : _endTimeStamp - ToInt(now));
  if (isOver) {
    onFinish->Raise();
    _isRuning = false;
  }
  // The image uses the fractional time and so moves between two changes of the text: from 100 to
  // 110, a time of 105 fills half.
  if (_progressImage) _progressImage->SetFillAmount(isOver ? 1 : InverseLerp(_startTimtStamp, _endTimeStamp, now));
}

void CountdownText::Show(int total) {
  auto [days, hours, minutes, seconds] = Clock(total, needDay, needHour, needMinute);
  // Without seconds, 45 seconds would read as 0 minutes, so the last minute reads 1 until the end.
  // Longer times are rounded down: 119 seconds read 1 too.
  if (needMinute && !needSecond && total > 0 && total < 60) minutes = 1;
  if (!_auto) return SetText(text::Format(format, days, hours, minutes, seconds));
  // Only the unit right below the largest is looked at: 3605 seconds are 1 hour and 0 minutes, so
  // `_H` is used and the 5 seconds are not shown.
  if (days != 0) return SetText(hours != 0 ? text::Format(_DH, days, hours) : text::Format(_D, days));
  if (hours != 0) return SetText(minutes != 0 ? text::Format(_HM, hours, minutes) : text::Format(_H, hours));
  if (minutes != 0) return SetText(seconds != 0 ? text::Format(_MS, minutes, seconds) : text::Format(_M, minutes));
  SetText(text::Format(_S, seconds));
}

void CountdownText::SetText(std::string_view content) {
  Label::SetText(content);
  // Each child passes the text on to its own children. The size is read anew at each step, so the
  // list may change during the calls.
  for (size_t index = 0; index < _children.size(); ++index) {
    if (_children[index]) _children[index]->SetText(Text());
  }
}

// Searches down through the children. It counts the label itself, which is why a label cannot
// become its own child.
bool CountdownText::Feeds(const CountdownText& other) const {
  return this == &other ||
         std::ranges::any_of(_children, [&](const auto& child) { return child && child->Feeds(other); });
}

bool CountdownText::RefusesChild(const CountdownText& child) const {
  // The question goes to the child: if A feeds B and B feeds C, then C must refuse A, because A
  // already reaches C.
  if (!child.Feeds(*this)) return false;
  Log::Error("The countdown {} cannot mirror itself", child.Name());
  return true;
}

void CountdownText::SetMaster(Handle<CountdownText> master) {
  // Checked before the old master is left, so that a refused link keeps the old one. An empty
  // master just detaches.
  if (master && master->RefusesChild(*this)) return;
  if (_master) _master->RemoveChild(this);
  _master = master;
  if (master) master->AddChild(this);
}

void CountdownText::AddChild(Handle<CountdownText> child) {
  if (!child || RefusesChild(*child)) return;
  _children.push_back(child);
  // A new child shows the current text at once instead of waiting for the next redraw.
  child->SetText(Text());
}

void CountdownText::RemoveChild(Handle<CountdownText> child) {
  // Takes out one entry, so a child that was added twice stays linked once.
  if (const auto found = std::ranges::find(_children, child); found != _children.end()) _children.erase(found);
}

void DescribeCountdowns(reflect::Registry& types) {
  types.Class<CountdownEx, Component>("Framework.UI.CountdownEx")
      .Field("text", &CountdownEx::text)
      .Field("image", &CountdownEx::image)
      .Field("onFinish", &CountdownEx::onFinish)
      .Field("format", &CountdownEx::format)
      .Field("interval_frame", &CountdownEx::interval_frame)
      .Field("need_day", &CountdownEx::need_day)
      .Field("need_hour", &CountdownEx::need_hour)
      .Field("need_minute", &CountdownEx::need_minute)
      .Field("need_second", &CountdownEx::need_second)
      .Field("need_millisecond", &CountdownEx::need_millisecond)
      .Field("reverse", &CountdownEx::reverse)
      .Property("isRunning", &CountdownEx::isRunning)
      .Method("StartCountdownTo", &CountdownEx::StartCountdownTo)
      .Method("PauseCountdown", &CountdownEx::PauseCountdown)
      .Method("StopCountdown", &CountdownEx::StopCountdown)
      .Method("StartCountdown", &CountdownEx::StartCountdown, Defaults(nullptr));
  // `_intervalFrame` is a second name for the member behind `intervalFrame`, registered as
  // unstored.
  types.Class<CountdownText, Label>("Framework.UI.CountdownText")
      .Field("onFinish", &CountdownText::onFinish)
      .Field("format", &CountdownText::format)
      .Field("intervalFrame", &CountdownText::intervalFrame)
      .Field("needDay", &CountdownText::needDay)
      .Field("needHour", &CountdownText::needHour)
      .Field("needMinute", &CountdownText::needMinute)
      .Field("needSecond", &CountdownText::needSecond)
      .Field("_intervalFrame", &CountdownText::intervalFrame, reflect::kUnstored)
      .Method("InitCountdown", &CountdownText::InitCountdown)
      .Method("SetFormat", &CountdownText::SetFormat)
      .Method("SetAutoFormat", &CountdownText::SetAutoFormat)
      .Method("StartCountdown", &CountdownText::StartCountdown)
      .Method("EndCountdown", &CountdownText::EndCountdown)
      .Method("GetPassFrame", &CountdownText::GetPassFrame)
      .Method("RemoveAllListeners", &CountdownText::RemoveAllListeners)
      .Method("SetProgressImage", &CountdownText::SetProgressImage)
      .Method("SetText", &CountdownText::SetText)
      .Method("SetMaster", &CountdownText::SetMaster)
      .Method("AddChild", &CountdownText::AddChild)
      .Method("RemoveChild", &CountdownText::RemoveChild);
}

}  // namespace quorvel
