/*
 * Gathers device facts, polls the battery and exposes both to scripts. Init fills the fields from
 * the engine and then overwrites them from a Java class, while Tick reads the battery from the
 * engine alone. The script side sees static members, each of which reaches the one singleton
 * instance.
 */
#include "sdk/android/system_infomation.h"

#include "engine/base/math/numeric.h"
#include "engine/platform/java_bridge.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

constexpr std::string_view _SYSTEM_INFO_CLASS_NAME = "com.common.SystemInfo";

// Binds one field as a static script property. The field is a template argument, so the lambdas
// capture nothing, and they look up the instance at each access.
template <auto kField>
void DescribeFact(auto& facts, const char* name) {
  using Type = std::remove_reference_t<decltype(SystemInfomation::Instance().*kField)>;
  facts.StaticProperty(
      name, [] { return SystemInfomation::Instance().*kField; },
      [](Type value) { SystemInfomation::Instance().*kField = std::move(value); });
}

}  // namespace

void SystemInfomation::Init() {
  const DeviceFacts& device = Device::Facts();
  deviceModel = device.model;
  systemMemorySize = device.memoryMegabytes;
  processorCount = device.processorCount;
  processorFrequency = device.processorMegahertz;
  // The engine's facts supply no simulator type, so this value stands until Java gives one.
  simulatorType = static_cast<int32_t>(SimulatorType::NotSimulator);
  deviceType = device.kind;

  const Ref<JavaPeer> java = JavaBridge::Open(_SYSTEM_INFO_CLASS_NAME);
  deviceModel = java->Field<std::string>("deviceModel");
  systemMemorySize = java->Field<int32_t>("systemMemorySize");
  processorCount = java->Field<int32_t>("processorCount");
  // Java's value is a thousand times finer than the field's unit; 2419200 becomes 2419, the
  // remainder being dropped.
  processorFrequency = java->Field<int32_t>("processorFrequency") / 1000;
  simulatorType = java->Field<int32_t>("simulatorType");
  // The number is cast unchecked, so Java's numbering has to match DeviceKind.
  deviceType = static_cast<DeviceKind>(java->Field<int32_t>("deviceType"));
}

void SystemInfomation::Tick(float deltaTime) {
  // Seconds become whole milliseconds for the counter: a tick of 0.25 adds 250.
  if (!_counter.Increase(ToInt(deltaTime * 1000))) return;
  _counter.Reset();
  _batteryLevel = Device::Facts().batteryLevel;
  _batteryStatus = Device::Facts().batteryState;
  // The previous values start at 0 and Unknown, so a first reading that differs from them is
  // reported as a change.
  if (_batteryLevel == _prevBatteryLevel && _batteryStatus == _prevBatteryStatus) return;
  if (OnBatteryUpdate) OnBatteryUpdate(_batteryLevel, _batteryStatus);
  // Stored even when no callback is set, so a callback added later hears only of the next change.
  _prevBatteryLevel = _batteryLevel;
  _prevBatteryStatus = _batteryStatus;
}

// A class of the bridge needs no closing, so `finish` has nothing to do.
void SystemInfomation::GetSimCardSigualLevel(int32_t& card1, int32_t& card2, bool /*finish*/) {
  // Read afresh at each call; if the second field fails, card1 has already been written.
  const Ref<JavaPeer> java = JavaBridge::Open(_SYSTEM_INFO_CLASS_NAME);
  card1 = java->Field<int32_t>("SimCard1Sigual");
  card2 = java->Field<int32_t>("SimCard2Sigual");
}

void DescribeSystemInfomation(reflect::Registry& types) {
  using enum SimulatorType;
  types.Enum<NotSimulator, MorvatMobileGameAssistant, Leidian, Yeshen, Mumu, Hamawan, Tiantian, Landie, Other>(
      "SimulatorType");
  auto facts = types.StaticClass("SystemInfomation");
  // Init and Tick need an instance and are wrapped in lambdas; GetSimCardSigualLevel is static and
  // is bound directly.
  facts.StaticMethod("Init", [] { SystemInfomation::Instance().Init(); })
      .StaticMethod("Tick", [](float deltaTime) { SystemInfomation::Instance().Tick(deltaTime); })
      .StaticMethod("GetSimCardSigualLevel", &SystemInfomation::GetSimCardSigualLevel);
  DescribeFact<&SystemInfomation::deviceModel>(facts, "deviceModel");
  DescribeFact<&SystemInfomation::systemMemorySize>(facts, "systemMemorySize");
  DescribeFact<&SystemInfomation::processorCount>(facts, "processorCount");
  DescribeFact<&SystemInfomation::processorFrequency>(facts, "processorFrequency");
  DescribeFact<&SystemInfomation::simulatorType>(facts, "simulatorType");
  DescribeFact<&SystemInfomation::deviceType>(facts, "deviceType");
  // Bound like the plain fields, so a script's assignment replaces the whole callback.
  DescribeFact<&SystemInfomation::OnBatteryUpdate>(facts, "OnBatteryUpdate");
}

}  // namespace quorvel
