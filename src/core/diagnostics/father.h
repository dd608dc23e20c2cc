#pragma once

#include <string>

namespace quorvel {

/// The game's hooks into process-wide notifications: uncaught exceptions and low memory.
class Father {
 public:
  /// Install and remove the two handlers; a second call does nothing.
  static void SaveUs();
  static void Thanks();

  /// A bridge to the Java side's logger. A class or method that the device lacks throws.
  struct AndroidLogger {
    static constexpr std::string_view kClassName = "com.brennix.qorvel.androidproxy.AndroidLogger";

    static void Logv(const std::string& content);
    static void Logi(const std::string& content);
    static void Logd(const std::string& content);
    static void Logw(const std::string& content);
    static void Loge(const std::string& content);
    static void Logwtf(const std::string& content);
    static void RegisteUncaughtExceptionHandler();
    static void UnregisteUncaughtExceptionHandler();
  };

  struct JavaUncaughtExceptionHandler {
    static void Registe() { AndroidLogger::RegisteUncaughtExceptionHandler(); }
    static void Unregiste() { AndroidLogger::UnregisteUncaughtExceptionHandler(); }
  };

  /// Seconds between two collections of unused resources, which low memory waits out too. The scripts reach it as
  /// `ResourceManager2.MIN_GC_TIME`.
  static inline float MIN_GC_TIME = 300;

 private:
  static inline bool _init = false;
};

}  // namespace quorvel
