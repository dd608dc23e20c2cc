#include "foundation/ipv6_converter.h"

#include <algorithm>

#include "engine/base/failure.h"
#include "engine/base/text/text.h"

namespace quorvel {

bool IPV6Converter::CheckIpv4Host(std::string_view host) {
  const std::vector<std::string> groups = text::Split(host, '.');
  return groups.size() == 4 && std::ranges::all_of(groups, [](const std::string& group) {
           return !group.empty() && group.size() <= 3 && group.find_first_not_of("0123456789") == group.npos;
         });
}

std::string IPV6Converter::ConvertIpv4HostToIpv6(std::string_view ipv4host) {
  if (!CheckIpv4Host(ipv4host)) Fail<RangeFailure>("Invalid ipv4host={0}", ipv4host);
  std::vector<std::string> groups = text::Split(ipv4host, '.');
  for (std::string& group : groups) group = DDToHEX(text::Parse<int>(group));
  return fmt::format("64:ff9b::{0}{1}:{2}{3}", groups[0], groups[1], groups[2], groups[3]);
}

std::string IPV6Converter::DDToHEX(int dd) { return fmt::format("{:02x}", dd); }

}  // namespace quorvel
