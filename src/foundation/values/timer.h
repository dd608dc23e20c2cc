#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/reflect/forward.h"

namespace quorvel {

/// Counts seconds up to a total. A negative total means endless.
class Timer {
 public:
  constexpr Timer() = default;
  constexpr explicit Timer(float total) : _total(total < 0 ? kEndless : total) {}
  void Redefine(float total) { *this = Timer(total); }

  float Total() const { return _total; }
  float Current() const { return _current; }
  float Remain() const { return _total - _current; }
  /// The progress from 0 to 1.
  float Unit() const {
    if (IsInfinite()) return _current >= kEndless ? 1 : 0;
    return _total < 2.8e-45f ? 1 : _current / _total;
  }
  bool IsInfinite() const { return _total >= kEndless; }
  bool IsFinite() const { return _total < kEndless; }
  bool IsPositiveFinite() const { return _total > 0 && IsFinite(); }
  bool IsExceed() const { return _current >= _total; }
  bool IsNotExceed() const { return _current < _total; }

  /// Only a positive `delta` counts. Answers `IsExceed`.
  bool Increase(float delta) {
    if (delta > 0) _current = std::min(_current + delta, _total);
    return IsExceed();
  }
  void Reset() { _current = 0; }
  void Exceed() { _current = _total; }

 private:
  static constexpr float kEndless = std::numeric_limits<float>::max();

  float _total = 0;
  float _current = 0;
};

/// Counts whole units up to a total. A negative total means endless.
class Counter {
 public:
  static const Counter Zero, One, Infinite;

  constexpr Counter() = default;
  constexpr explicit Counter(int total) : _total(total < 0 ? kEndless : total) {}
  void Redefine(int total) { *this = Counter(total); }

  int Total() const { return _total; }
  int Current() const { return _current; }
  int Remain() const { return _total - _current; }
  /// The progress from 0 to 1, and what is left of it.
  float Unit() const { return IsPositiveFinite() ? Share(_current) : IsExceed(); }
  float RemainUnit() const { return IsPositiveFinite() ? Share(Remain()) : IsNotExceed(); }
  bool IsInfinite() const { return _total == kEndless; }
  bool IsFinite() const { return _total != kEndless; }
  bool IsPositiveFinite() const { return _total > 0 && IsFinite(); }
  bool IsZero() const { return _total == 0; }
  bool IsExceed() const { return _current == _total; }
  bool IsNotExceed() const { return _current < _total; }

  /// Only a positive `delta` counts. Answers `IsExceed`.
  bool Increase(int delta) {
    if (delta > 0) _current += std::min(delta, Remain());
    return IsExceed();
  }
  void Reset() { _current = 0; }
  void Exceed() { _current = _total; }

 private:
  static constexpr int kEndless = std::numeric_limits<int>::max();

  float Share(int units) const { return static_cast<float>(units) / static_cast<float>(_total); }

  int _total = 0;
  int _current = 0;
};

inline constexpr Counter Counter::Zero{0};
inline constexpr Counter Counter::One{1};
inline constexpr Counter Counter::Infinite{-1};

/// The profiling tools' stopwatch. It is inert: every reading is zero.
class HPTimer {
 public:
  void Init() {}
  void Start() { _StartTime = _StopTime = 0; }
  void Stop() {}

  int64_t ElapsedNanoseconds() const { return _StopTime - _StartTime; }
  double ElapsedMilliseconds() const { return static_cast<double>(ElapsedNanoseconds()) / 1e6; }
  double ElapsedSeconds() const { return ElapsedMilliseconds() / 1e3; }

 private:
  int64_t _StartTime = 0;
  int64_t _StopTime = 0;
};

void DescribeTimer(reflect::Registry& types);

}  // namespace quorvel
