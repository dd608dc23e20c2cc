#pragma once

#include <tuple>
#include <utility>

namespace quorvel {

/// One or two recorded values, with a flag that tells whether they are still to be applied.
template <class... T>
class CacheValue {
 public:
  bool Changed() const { return _changed; }
  void SetChanged(bool changed) { _changed = changed; }

  /// Marks the record as changed, also when it held these values already.
  void SetValue(T... values) {
    _values = {std::move(values)...};
    _changed = true;
  }
  auto GetValue(bool resetChange) requires(sizeof...(T) == 1) { return std::get<0>(Read(resetChange)); }
  void GetValue(T&... values, bool resetChange) { std::tie(values...) = Read(resetChange); }
  void Reset() { *this = {}; }

 private:
  const std::tuple<T...>& Read(bool resetChange) {
    if (resetChange) _changed = false;
    return _values;
  }

  std::tuple<T...> _values{};
  bool _changed = false;
};

/// A `CacheValue` that starts from, and is reset to, given values.
template <class... T>
class CacheValue2 : public CacheValue<T...> {
 public:
  explicit CacheValue2(T... initial) : _initValue(std::move(initial)...) { Reset(); }

  void Reset() {
    std::apply([this](const T&... initial) { this->SetValue(initial...); }, _initValue);
    this->SetChanged(false);
  }

 private:
  std::tuple<T...> _initValue;
};

}  // namespace quorvel
