/*
 * Passes text on to the device's clipboard and describes that one call to the reflection registry
 * under the name Framework.ClipboardUtility.
 */
#include "foundation/helpers/clipboard_utility.h"

#include "engine/platform/device.h"
#include "engine/reflect/registry.h"

namespace quorvel {

void ClipboardUtility::CopyToClipboard(std::string_view text) { Device::SetClipboard(text); }

void DescribeClipboardUtility(reflect::Registry& types) {
  types.Class<ClipboardUtility>("Framework.ClipboardUtility")
      .StaticMethod("CopyToClipboard", &ClipboardUtility::CopyToClipboard);
}

}  // namespace quorvel
