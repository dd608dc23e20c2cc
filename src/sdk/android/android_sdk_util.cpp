/*
 * Passes payment orders and a capability query to the Java main class, and skips the call when
 * JavaMainClass gives none.
 */
#include "sdk/android/android_sdk_util.h"

namespace quorvel {
namespace {

// Fails instead of wrapping: 2147483648 would otherwise become a negative amount or role id. Both
// values are checked before the Java call starts.
int32_t Narrowed(int64_t value) {
  if (!std::in_range<int32_t>(value)) Fail<RangeFailure>("{} does not fit a Java int", value);
  return static_cast<int32_t>(value);
}

}  // namespace

void AndroidSdkUtil::PayOrder(const Text& goodId, int32_t goodNum, int64_t money, int32_t serverId, int32_t areaId,
                              int64_t roleId, const Text& desc, const Text& uuidString) {
  if (const Ref<JavaPeer> main = JavaMainClass()) {
    main->Call("PayOrder", {goodId, goodNum, Narrowed(money), serverId, areaId, Narrowed(roleId), desc, uuidString});
  }
}

std::string AndroidSdkUtil::GetDeviceCapability() {
  const Ref<JavaPeer> main = JavaMainClass();
  return main ? main->Call<std::string>("GetDeviceCapability") : "";
}

}  // namespace quorvel
