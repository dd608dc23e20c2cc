#pragma once

#include <cstdint>

namespace quorvel {

/// A flag that holds only while none of up to 32 reasons has switched it off. Only the low five bits of an index count.
class BitBoolean {
 public:
  BitBoolean() = default;
  BitBoolean(int bitIndex, bool value) { SetEnable(bitIndex, value); }

  void SetEnable(int bitIndex, bool value) { _value = value ? _value | Bit(bitIndex) : _value & ~Bit(bitIndex); }
  bool GetEnable(int bitIndex) const { return (_value & Bit(bitIndex)) != 0; }
  bool Value() const { return _value == UINT32_MAX; }

 private:
  static uint32_t Bit(int index) { return 1u << (index & 31); }

  uint32_t _value = UINT32_MAX;
};

}  // namespace quorvel
