/*
 * Implements values held against a lower and an upper bound, and registers the float versions for
 * reflection. Writes go through SetValue, which wraps, clamps or stretches the value; a changed
 * range is followed by another SetValue in the derived classes, so the stored value is fitted
 * again. Float bounds glide in Tick, so code here picks either their current positions or their
 * targets.
 */
#include "foundation/values/range_value.h"

#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "foundation/register.h"

namespace quorvel {
namespace {

constexpr std::string_view kRangeFormat = "({0},[{1},{2}])";

}  // namespace

// The first call jumps both bounds whatever the step, because construction does not count as a
// write to a tween.
void FloatRange::SetRange(float min, float max) {
  _min.SetValue(min);
  _max.SetValue(max);
}

bool FloatRange::Tick(float deltaTime) {
  // Ticked on its own line so that a moving upper bound cannot short-circuit it.
  const bool minMoved = _min.Tick(deltaTime);
  return _max.Tick(deltaTime) || minMoved;
}

void FloatRange::SetStep(float step) {
  _min.SetStep(step);
  _max.SetStep(step);
}

float FloatRange::getValueR() const {
  const float low = _min.Target(), high = _max.Target();
  // The first test also keeps a collapsed range from dividing by zero. With targets 0 and 10, a
  // value of 4 gives 0.4.
  return _value == high || low == high ? 1 : (_value - low) / (high - low);
}

std::string FloatRange::ToString() const { return text::Format(kRangeFormat, _value, Min(), Max()); }

FloatRoundRangeValue::FloatRoundRangeValue(float min, float max, float value, bool isRound)
    : FloatRange(min, max, value), _is_round(isRound) {
  FloatRoundRangeValue::SetValue(value);
}

void FloatRoundRangeValue::SetRange(float min, float max, bool isRound) {
  // The call must stay qualified: FloatRangeValue overrides the two-argument form to call this
  // method, so a virtual call would recurse without end.
  FloatRange::SetRange(min, max);
  _is_round = isRound;
  SetValue(_value);
}

void FloatRoundRangeValue::SetValue(float value) {
  const float low = Min(), high = Max();
  // Equal bounds are clamped even when wrapping, since fmod by a zero width gives NaN. In 0 to 10,
  // 13 wraps to 3 and -3 to 7, while 10 itself stays.
  if (!_is_round || low == high) {
    _value = Clamp(value, low, high);
  } else if (value < low) {
    _value = high - std::fmod(low - value, high - low);
  } else {
    _value = value > high ? low + std::fmod(value - high, high - low) : value;
  }
}

ElasticFloatRangeValue::ElasticFloatRangeValue(float min, float max, float value) : FloatRange(min, max, value) {
  ElasticFloatRangeValue::SetValue(value);
}

void ElasticFloatRangeValue::SetElastic(float overflowRange, float resilience) {
  _overflowRange = overflowRange;
  _resilience = resilience;
}

void ElasticFloatRangeValue::SetRange(float min, float max) {
  FloatRange::SetRange(min, max);
  SetValue(_value);
}

void ElasticFloatRangeValue::SetValue(float value) {
  const float low = _min.Target(), high = _max.Target();
  // With bounds 0 to 10 and an overflow range of 3, writing 14 stores 12, and writing 20 stores
  // 13.
  const auto overshoot = [&](float beyond) { return std::min(_overflowRange, beyond * 0.5f); };
  _value = value > high ? high + overshoot(value - high) : value < low ? low - overshoot(low - value) : value;
  _timer.Reset();
}

bool ElasticFloatRangeValue::Tick(float deltaTime) {
  FloatRange::Tick(deltaTime);
  // Each write restarts the 0.4 second wait. After it, a value within the bounds is its own goal
  // and stays put.
  if (_timer.Increase(deltaTime)) _value = MoveTowards(_value, Clamp(_value, Min(), Max()), _resilience * deltaTime);
  return false;
}

IntRoundRangeValue::IntRoundRangeValue(int min, int max, int value, bool isRound) : _value(value) {
  SetRange(min, max, isRound);
}

void IntRoundRangeValue::SetRange(int min, int max, bool isRound) {
  _min = std::min(min, max);
  _max = std::max(min, max);
  _is_round = isRound;
  SetValue(_value);
}

void IntRoundRangeValue::SetValue(int value) {
  // The 64-bit width and distances cannot overflow, even for bounds at the two ends of int.
  const int64_t width = int64_t{_max} - _min;
  _value = _is_round ? value : Clamp(value, _min, _max);
  if (width == 0) return;
  if (_value < _min) _value = static_cast<int>(_max - (int64_t{_min} - value) % width);
  if (_value > _max) _value = static_cast<int>(_min + (int64_t{value} - _max) % width);
}

std::string IntRoundRangeValue::ToString() const { return text::Format(kRangeFormat, _value, _min, _max); }

void DescribeRangeValues(reflect::Registry& types) {
  types.Class<FloatRange>("Framework.FloatRange")
      .Constructor<float, float, float>()
      .Property("Min", &FloatRange::Min)
      .Property("Max", &FloatRange::Max)
      .Property("Value", &FloatRange::Value, &FloatRange::SetValue)
      .Method("SetRange", &FloatRange::SetRange)
      .Method("Tick", &FloatRange::Tick)
      .Method("GetStep", &FloatRange::GetStep)
      .Method("SetStep", &FloatRange::SetStep)
      .Method("getValueR", &FloatRange::getValueR)
      .Method("ToString", &FloatRange::ToString);
  types.Class<FloatRoundRangeValue, FloatRange>("Framework.FloatRoundRangeValue")
      .Constructor<float, float, float, bool>(Defaults(true))
      .Method("SetRange", &FloatRange::SetRange)
      .Method("SetRange", Overload<float, float, bool>(&FloatRoundRangeValue::SetRange));
  types.Class<FloatRangeValue, FloatRoundRangeValue>("Framework.FloatRangeValue").Constructor<float, float, float>();
  types.Class<ElasticFloatRangeValue, FloatRange>("Framework.ElasticFloatRangeValue")
      .Constructor<float, float, float>()
      .Method("SetElastic", &ElasticFloatRangeValue::SetElastic);
}

}  // namespace quorvel
