#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// Gives the terminal a line to show below a warning's or a problem's first, such as that line in another language;
/// an empty answer shows none. The log's listeners, and so the log file, hear the entry as it was written.
using LogGloss = std::string (*)(std::string_view line);

/// Null for none.
void SetLogGloss(LogGloss gloss);

}  // namespace quorvel
