/*
 * Compares what LargePages reports with what the kernel says: sysfs tells whether large pages can
 * be had, and /proc/self/smaps whether the mapping under a fresh block carries the hg flag. The
 * test is skipped when that block lies outside the [heap] mapping.
 */
#include "engine/base/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

namespace quorvel {
namespace {

bool SystemOffersLargePages() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  // The kernel brackets the mode in force: "always [madvise] never" gives true, "always madvise
  // [never]" false, as does a file that cannot be read.
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

/// The line that names the mapping holding `address`, and its flags.
std::pair<std::string, std::string> MappingAt(const void* address) {
  const auto where = reinterpret_cast<uintptr_t>(address);
  std::ifstream maps("/proc/self/smaps");
  std::string mapping;
  for (std::string line; std::getline(maps, line);) {
    const size_t dash = line.find('-');
    if (dash != std::string::npos && line.find(' ') > dash && std::isxdigit(static_cast<unsigned char>(line[0]))) {
      const uintptr_t from = std::stoull(line.substr(0, dash), nullptr, 16);
      const uintptr_t to = std::stoull(line.substr(dash + 1), nullptr, 16);
      // A header whose range misses the address clears the mapping, so the VmFlags line that
      // follows it is passed over.
      mapping = from <= where && where < to ? line : "";
    } else if (!mapping.empty() && line.starts_with("VmFlags:")) {
      return {mapping, line};
    }
  }
  return {};
}

TEST(LargePages, TheHeapAsksForThem) {
  LargePages::Start();
  // The second call checks that starting twice is allowed.
  LargePages::Start();
  const auto block = std::make_unique<char[]>(64);
  const auto [mapping, flags] = MappingAt(block.get());
  // A sanitizer's allocator keeps its blocks elsewhere.
  if (!mapping.ends_with("[heap]")) {
    GTEST_SKIP() << "the blocks do not come from the heap";
  }
  ASSERT_EQ(LargePages::InUse(), SystemOffersLargePages());
  if (LargePages::InUse()) {
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
  }
  block[63] = 1;
  EXPECT_EQ(block[63], 1);
}

}  // namespace
}  // namespace quorvel
