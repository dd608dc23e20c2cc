#pragma once

#include <string_view>

namespace quorvel {

/// Defines the classes that the Java bridge starts with. The bridge calls it on first use.
void DefineDesktopJavaClasses();

/// The platform's downloader of the store's expansion files: "Fetch" starts it, and it reports to the SDK object.
inline constexpr std::string_view kExpansionFetcherClass = "com.common.ObbFetcher";

}  // namespace quorvel
