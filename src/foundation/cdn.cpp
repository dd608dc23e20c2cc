/*
 * Joins a platform root, a fixed folder and the caller's path into one address, so `SetUrl` has to
 * run before the first request or the default root is used.
 */
#include "foundation/cdn.h"

#include <chrono>

#include "foundation/path_tools.h"

namespace quorvel {

std::string CDN::GetProductDataFileURL(std::string_view filePath) const {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  // Ticks last 100 ns, so calls a second apart differ by 10,000,000.
  const auto now = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  return fmt::format("{}/{}/{}?ver={}", PlatformRoot(), PathTools::ProductDataDir, filePath, now.count());
}

std::string CDN::GetGameDataFileURL(std::string_view filePath, std::string_view md5) const {
  // Without `md5` the query goes entirely: "a.txt" stays "a.txt".
  return fmt::format("{}/{}/update_version/{}{}{}", PlatformRoot(), PathTools::GameDataDir, filePath,
                     md5.empty() ? "" : "?ver=", md5);
}

std::string CDN::GetResourceDataFileURL(std::string_view relativePath) const {
  return fmt::format("{}/update_version/{}", PlatformRoot(), relativePath);
}

std::string CDN::PlatformRoot() const { return _url + "resource/" + PathTools::GetCurrentPlatformString(); }

}  // namespace quorvel
