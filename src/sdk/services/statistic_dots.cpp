/*
 * Routes analytics events to a Java class or into a map, and stores events in JSON files for a
 * later run. The dispatcher picks an overload by argument types, and an implementation overrides
 * only the forms it handles. Cached attribution events go back through the same dispatcher, so an
 * implementation has to be installed before they are sent.
 */
#include "sdk/services/statistic_dots.h"

#include "engine/reflect/registry.h"
#include "foundation/persistence/json_serializer.h"
#include "sdk/android/android_helper.h"

namespace quorvel {

NativeStatisticDotManager::NativeStatisticDotManager() : javaClass(JavaBridge::Open(JavaClassName)) {}

void NativeStatisticDotManager::AddDot(const std::string& key, const std::string& value) {
  javaClass->Call("AddDot", {key, value});
}

void AttributionStatisticDotManager::AddDot(const DotTexts& keys, const DotTexts& values, const std::string&) {
  purchaseEvent.clear();
  // Pairs run to the end of the shorter list: keys a, b, c with values 1, 2 give a=1 and b=2. A
  // repeated key keeps its last value.
  for (size_t i = 0; i < std::min(keys.size(), values.size()); ++i) purchaseEvent[keys[i]] = values[i];
}

void CacheDotFileUtil::WriteHVNQDotCacheFile(const std::vector<HVNQValueInfo>& list) {
  if (!list.empty()) JsonSerializer::Serialize(HVNQDotFileName, list);
}

void CacheDotFileUtil::WriteAttributionDotCacheFile(const std::vector<AttributionValueInfo>& list) {
  if (!list.empty()) JsonSerializer::Serialize(AttributionDotFileName, list);
}

void CacheDotFileUtil::CheckAttributionSend() {
  if (!files::IsFile(AttributionDotFileName)) return;
  // A file that yields no list is left in place.
  const auto dots = JsonSerializer::Deserialize<std::vector<AttributionValueInfo>>(AttributionDotFileName);
  if (!dots) return;
  for (const AttributionValueInfo& dot : *dots) StatisticDotManager::Instance().AddDot(dot.key, dot.value);
  // Removal comes after the loop, so an exception while reporting leaves the file for another try.
  files::Remove(AttributionDotFileName);
}

void DescribeStatisticDots(reflect::Registry& types) {
  using Dots = StatisticDotManager;
  types.Class<IStatisticDotManager>("IStatisticDotManager");
  // A template has no single address, so each form that scripts may call is instantiated by name
  // here.
  types.Class<Dots>("StatisticDotManager")
      .StaticProperty("Instance", &Dots::Instance)
      .Method("SetImpl", &Dots::SetImpl)
      .Method("AddDot", &Dots::AddDot<int32_t>)
      .Method("AddDot", &Dots::AddDot<std::string>)
      .Method("AddDot", &Dots::AddDot<std::string, std::string>)
      .Method("AddDot", &Dots::AddDot<DotTexts, DotTexts>)
      .Method("AddDot", &Dots::AddDot<DotTexts, DotTexts, std::string>);
  types.Struct<HVNQValueInfo>("HVNQValueInfo")
      .Field("tag", &HVNQValueInfo::tag)
      .Field("state", &HVNQValueInfo::state)
      .Field("msg", &HVNQValueInfo::msg)
      .Field("authorize", &HVNQValueInfo::authorize)
      .Field("finish", &HVNQValueInfo::finish)
      .Field("timeStamp", &HVNQValueInfo::timeStamp);
  types.Struct<AttributionValueInfo>("AttributionValueInfo")
      .Field("key", &AttributionValueInfo::key)
      .Field("value", &AttributionValueInfo::value);
}

}  // namespace quorvel
