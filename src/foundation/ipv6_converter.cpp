/*
 * Checks dotted IPv4 text, tells whether it names a globally reachable address, and rewrites it as
 * IPv6 text under 64:ff9b::. CheckIpv4Host looks at the shape alone, and both other steps call it
 * before they parse a group. The conversion does not ask whether the address is global, so that
 * question is left to its caller.
 */
#include "foundation/ipv6_converter.h"

#include <algorithm>

#include "engine/base/failure.h"
#include "engine/base/text/text.h"

namespace quorvel {

bool IPV6Converter::CheckIpv4Host(std::string_view host) {
  const std::vector<std::string> groups = text::Split(host, '.');
  return groups.size() == 4 && std::ranges::all_of(groups, [](const std::string& group) {
           // The limit of three digits also keeps the later parsing to int within 999, so it
           // cannot overflow.
           return !group.empty() && group.size() <= 3 && group.find_first_not_of("0123456789") == group.npos;
         });
}

bool IPV6Converter::IsGlobalIpv4Host(std::string_view host) {
  if (!CheckIpv4Host(host)) return false;
  uint32_t address = 0;
  for (const std::string& group : text::Split(host, '.')) {
    const int value = text::Parse<int>(group);
    if (value > 255) return false;
    // The first group ends up in the top byte: 192, 168, 1 and 5 become 0xC0A80105.
    address = address << 8 | static_cast<uint32_t>(value);
  }
  struct Block {
    uint32_t start;
    int length;
  };
  // The special-purpose blocks that are not globally reachable.
  constexpr Block kNotGlobal[] = {
      {0x00000000, 8},   // "this network"
      {0x0A000000, 8},   // private
      {0x64400000, 10},  // shared, behind carrier-grade NAT
      {0x7F000000, 8},   // loopback
      {0xA9FE0000, 16},  // link-local
      {0xAC100000, 12},  // private
      {0xC0000000, 24},  // protocol assignments
      {0xC0000200, 24},  // documentation
      {0xC0586300, 24},  // 6to4 relay anycast
      {0xC0A80000, 16},  // private
      {0xC6120000, 15},  // benchmarking
      {0xC6336400, 24},  // documentation
      {0xCB007100, 24},  // documentation
      {0xE0000000, 4},   // multicast
      {0xF0000000, 4},   // reserved, and the limited broadcast address
  };
  return std::ranges::none_of(kNotGlobal, [&](const Block& block) {
    // Shifting drops the host bits, so just the leading `length` bits are compared. 0xAC140001 and
    // 0xAC100000 both give 0xAC1 after a shift by 20, so that address is private. A length of 0
    // must not be listed, as a 32-bit value cannot be shifted by 32.
    return (address >> (32 - block.length)) == (block.start >> (32 - block.length));
  });
}

std::string IPV6Converter::ConvertIpv4HostToIpv6(std::string_view ipv4host) {
  if (!CheckIpv4Host(ipv4host)) Fail<RangeFailure>("Invalid ipv4host={0}", ipv4host);
  std::vector<std::string> groups = text::Split(ipv4host, '.');
  for (std::string& group : groups) group = DDToHEX(text::Parse<int>(group));
  // Two groups fill one 16-bit part, so the padding to two digits matters: 192, 0, 2 and 5 give
  // c000:0205.
  return fmt::format("64:ff9b::{0}{1}:{2}{3}", groups[0], groups[1], groups[2], groups[3]);
}

std::string IPV6Converter::DDToHEX(int dd) { return fmt::format("{:02x}", dd); }

}  // namespace quorvel
