#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// Gives the address by which an IPv6-only network with NAT64 reaches an IPv4 host (RFC 6052).
class IPV6Converter {
 public:
  /// Four dotted groups of one to three digits; their values are not checked.
  static bool CheckIpv4Host(std::string_view host);
  /// Whether the host is an IPv4 address that the well-known prefix 64:ff9b::/96 may carry: a global one, and none of
  /// the loopback, private, link-local, shared, documentation, benchmark, multicast or reserved blocks (RFC 6052,
  /// section 3.1). A translator would take any other out of this machine and its network.
  static bool IsGlobalIpv4Host(std::string_view host);
  /// Throws for a host that fails the check.
  static std::string ConvertIpv4HostToIpv6(std::string_view ipv4host);
  /// At least two lower-case hexadecimal digits.
  static std::string DDToHEX(int dd);
};

}  // namespace quorvel
