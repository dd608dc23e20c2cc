#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

/// Small values by key, kept in the persistent data folder. Every change is on disk when the call returns, so it
/// survives a kill. A key that is missing or holds another type gives the fallback. Main thread only.
class Preferences {
 public:
  static int32_t ReadInt(std::string_view key, int32_t fallback = 0);
  static float ReadFloat(std::string_view key, float fallback = 0);
  static std::string ReadText(std::string_view key, std::string_view fallback = {});

  static void WriteInt(std::string_view key, int32_t value);
  static void WriteFloat(std::string_view key, float value);
  static void WriteText(std::string_view key, std::string_view value);

  static bool Contains(std::string_view key);
  static void Remove(std::string_view key);
  static void Clear();
};

}  // namespace quorvel
