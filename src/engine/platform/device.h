#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

// Scripts and stored settings rely on the numbers of these enumerations.

enum class DeviceKind { Unknown, Handheld, Console, Desktop };
enum class BatteryState { Unknown, Charging, Discharging, NotCharging, Full };
enum class Reachability { None, Carrier, LocalNetwork };
enum class ProcessorArchitecture { Unknown, X86, X64, Arm32, Arm64 };

// clang-format off
enum class DeviceLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English, Estonian, Faroese,
  Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean, Latvian,
  Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish,
  Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown
};
// clang-format on

/// The enumerator's own name.
std::string_view NameOf(DeviceKind kind);
std::string_view NameOf(BatteryState state);
std::string_view NameOf(Reachability reachability);
std::string_view NameOf(DeviceLanguage language);

/// The language of a POSIX locale name such as "pt_BR.UTF-8".
DeviceLanguage LanguageOfLocale(std::string_view locale);

/// What the game is told about the machine. It starts as the desktop's own facts; tests and tools may change any.
struct DeviceFacts {
  std::string model;
  std::string name;
  /// The same on every run of one machine; a digest, so it does not give the machine's own id away.
  std::string identifier;
  DeviceKind kind = DeviceKind::Desktop;
  std::string operatingSystem;
  std::string operatingSystemFamily = "Linux";

  std::string processorType;
  ProcessorArchitecture architecture = ProcessorArchitecture::X64;
  int32_t processorCount = 1;
  int32_t processorMegahertz = 0;
  int32_t memoryMegabytes = 0;

  /// From 0 to 1, or -1 without a battery.
  float batteryLevel = -1;
  BatteryState batteryState = BatteryState::Unknown;
  Reachability reachability = Reachability::LocalNetwork;
  DeviceLanguage language = DeviceLanguage::English;
  /// Seconds without input until the screen sleeps; -1 for never, -2 for the system's setting.
  int32_t sleepTimeout = -2;
  /// Whether the screen takes fingers; the desktop's does not.
  bool touchSupported = false;
  /// Whether pictures can be drawn into textures and processed; every device that runs ES 3 can.
  bool imageEffectsSupported = true;

  std::string packageName = "com.quorvel.client";
  std::string versionName = "1.0.0";
  int32_t versionCode = 1;
};

/// The process's memory, in bytes.
struct MemoryStatistics {
  int64_t resident = 0;
  /// What the allocator has handed out, and what it holds from the system in all.
  int64_t allocated = 0;
  int64_t reserved = 0;

  int64_t UnusedReserved() const { return reserved - allocated; }
};

/// The machine that the game runs on. Main thread only.
class Device {
 public:
  static DeviceFacts& Facts();
  static MemoryStatistics Memory();

  static std::string Clipboard();
  static void SetClipboard(std::string_view text);
  /// A window connects the desktop's clipboard; without one (or with empty functions) the text stays in the process.
  static void ConnectClipboard(std::function<std::string()> read, std::function<void(const std::string&)> write);

  /// Opens a file with the desktop's program for its kind: `opener` (by default "xdg-open") runs with the path as its
  /// one argument, through no shell, and is not waited for. A missing opener is logged as a warning.
  static bool OpenWithDefaultProgram(const std::string& path, const std::string& opener = "xdg-open");
};

}  // namespace quorvel
