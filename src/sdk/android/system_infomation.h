#pragma once

#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/platform/device.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"
#include "foundation/values/timer.h"

namespace quorvel {

enum class SimulatorType {
  NotSimulator,
  MorvatMobileGameAssistant,
  Leidian,
  Yeshen,
  Mumu,
  Hamawan,
  Tiantian,
  Landie,
  Other
};

/// The device's facts as the Java side reports them, and the battery poll. Scripts see it as a static class.
class SystemInfomation : public Singleton<SystemInfomation> {
 public:
  /// A failure of the Java side is passed on; the facts that it had not given yet are then the engine's.
  void Init();
  /// Reads the battery every five seconds.
  void Tick(float deltaTime);
  static void GetSimCardSigualLevel(int32_t& card1, int32_t& card2, bool finish);

  std::string deviceModel;
  /// In megabytes.
  int32_t systemMemorySize = 0;
  int32_t processorCount = 0;
  /// In megahertz.
  int32_t processorFrequency = 0;
  /// A `SimulatorType`.
  int32_t simulatorType = 0;
  DeviceKind deviceType = DeviceKind::Unknown;
  /// Told of each changed reading; the level is from 0 to 1.
  Callback<void(float, BatteryState)> OnBatteryUpdate;

 private:
  float _batteryLevel = 0, _prevBatteryLevel = 0;
  Counter _counter{5000};
  BatteryState _batteryStatus = BatteryState::Unknown, _prevBatteryStatus = BatteryState::Unknown;
};

void DescribeSystemInfomation(reflect::Registry& types);

}  // namespace quorvel
