/*
 * Reduces address texts to one spelling by parsing them to bytes and printing them again, so
 * different spellings of an address compare equal as strings.
 */
#include "server/address_key.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace server {
namespace {

struct Parsed {
  enum class Kind { None, V4, V6 } kind = Kind::None;
  in_addr v4{};
  in6_addr v6{};
};

Parsed Parse(std::string_view text) {
  Parsed parsed;
  text = text.substr(0, text.find('%'));  // an IPv6 zone
  if (text.empty() || text.size() > INET6_ADDRSTRLEN) return parsed;
  // `inet_pton` needs a terminated string, which a `string_view` does not promise.
  const std::string copy(text);
  if (inet_pton(AF_INET, copy.c_str(), &parsed.v4) == 1) {
    parsed.kind = Parsed::Kind::V4;
  } else if (inet_pton(AF_INET6, copy.c_str(), &parsed.v6) == 1) {
    parsed.kind = Parsed::Kind::V6;
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(parsed.v6.s6_addr, kMapped, sizeof kMapped) == 0) {
      parsed.kind = Parsed::Kind::V4;
      // The last four bytes are the IPv4 address, already in network order.
      std::memcpy(&parsed.v4, parsed.v6.s6_addr + 12, 4);
    }
  }
  return parsed;
}

std::string Text(const Parsed& parsed) {
  char text[INET6_ADDRSTRLEN] = {};
  if (parsed.kind == Parsed::Kind::V4) inet_ntop(AF_INET, &parsed.v4, text, sizeof text);
  else inet_ntop(AF_INET6, &parsed.v6, text, sizeof text);
  return text;
}

}  // namespace

std::string CanonicalAddress(std::string_view address) {
  const Parsed parsed = Parse(address);
  return parsed.kind == Parsed::Kind::None ? std::string(address) : Text(parsed);
}

std::string AddressKey(std::string_view address) {
  Parsed parsed = Parse(address);
  if (parsed.kind == Parsed::Kind::None) return std::string(address);
  if (parsed.kind == Parsed::Kind::V4) return Text(parsed);
  // Clears the lower 64 bits: "2001:db8:7:1:aa::5" becomes "2001:db8:7:1::/64".
  std::fill(parsed.v6.s6_addr + 8, parsed.v6.s6_addr + 16, 0);
  return Text(parsed) + "/64";
}

bool SameAddress(std::string_view a, std::string_view b) {
  // Compares whole addresses: two hosts in one /64 share an `AddressKey` but differ here. Texts
  // that are not addresses match only when identical.
  return a == b || CanonicalAddress(a) == CanonicalAddress(b);
}

}  // namespace server
