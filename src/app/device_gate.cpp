/*
 * Answers both questions about a device by looking up its model name in a fixed list, so a model
 * on neither list is accepted and keeps its normal pools.
 */
#include "app/device_gate.h"

#include <algorithm>
#include <span>

#include "engine/base/text/text.h"

namespace quorvel {
namespace {

// Whole names are compared, so each variant needs its own entry: "iPhone1,1" does not cover
// "iPhone1,2".
constexpr std::string_view kRefusedModels[] = {
    "xiaomi redmi 4a", "iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1", "iPhone3,2", "iPhone3,3",
    "iPhone4,1",       "iPhone5,3", "iPhone5,4", "iPhone5,1", "iPhone5,2", "iPhone6,1", "iPhone6,2",
    "iPad1,1",         "iPad2,1",   "iPad2,2",   "iPad2,3",   "iPad3,1",   "iPad3,2",   "iPad3,3",
    "iPad3,4",         "iPad3,5",   "iPad3,6",   "iPad4,1",   "iPad4,2",   "iPad4,3",   "iPad2,5",
    "iPad2,6",         "iPad2,7",   "iPad4,4",   "iPad4,5",   "iPad4,6",   "iPad4,7",   "iPad4,8",
    "iPad4,9",         "iPod1,1",   "iPod2,1",   "iPod3,1",   "iPod4,1",   "iPod5,1"};
// The lower-case spelling makes no difference: "iPhone7,2" matches the first entry.
constexpr std::string_view kSmallPoolModels[] = {"iphone7,2", "iphone7,1", "ipod7,1"};

bool IsListed(std::span<const std::string_view> models, std::string_view model) {
  return std::any_of(models.begin(), models.end(), [&](auto listed) { return text::EqualsIgnoreCase(listed, model); });
}

}  // namespace

bool IsRefusedDevice(std::string_view model) { return IsListed(kRefusedModels, model); }
bool NeedsSmallPools(std::string_view model) { return IsListed(kSmallPoolModels, model); }

}  // namespace quorvel
