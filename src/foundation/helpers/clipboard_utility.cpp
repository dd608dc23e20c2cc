#include "foundation/helpers/clipboard_utility.h"

#include "engine/platform/device.h"

namespace quorvel {

void ClipboardUtility::CopyToClipboard(std::string_view text) { Device::SetClipboard(text); }

}  // namespace quorvel
