// What the per-address limits count a client by: an IPv6 client by its /64, an IPv4-mapped
// address as IPv4; and trusted proxies known in either form of their address.

#include <gtest/gtest.h>

#include "server/address_key.h"
#include "server/service.h"

using server::AddressKey;
using server::CanonicalAddress;

namespace {

TEST(AddressKey, AnIpv6ClientIsCountedByItsSlash64AndAnIpv4MappedOneAsIpv4) {
  struct Case {
    const char* address;
    const char* key;
    const char* canonical;
  };
  const Case cases[] = {
      {"192.0.2.7", "192.0.2.7", "192.0.2.7"},
      {"::ffff:192.0.2.7", "192.0.2.7", "192.0.2.7"},
      {"::FFFF:c000:0207", "192.0.2.7", "192.0.2.7"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64", "2001:db8:1:2:3:4:5:6"},
      {"2001:DB8:1:2::9", "2001:db8:1:2::/64", "2001:db8:1:2::9"},
      {"2001:0db8:0001:0002:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64", "2001:db8:1:2:ffff:ffff:ffff:ffff"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64", "2001:db8:1:3::1"},
      {"2001:db8::", "2001:db8::/64", "2001:db8::"},
      {"::1", "::/64", "::1"},
      {"fe80::1%eth0", "fe80::/64", "fe80::1"},
      // Not an address: its own key, as sent.
      {"unknown", "unknown", "unknown"},
      {"192.0.2.7:443", "192.0.2.7:443", "192.0.2.7:443"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(AddressKey(c.address), c.key);
    EXPECT_EQ(CanonicalAddress(c.address), c.canonical);
  }
  EXPECT_TRUE(server::SameAddress("10.0.0.2", "::ffff:10.0.0.2"));
  EXPECT_TRUE(server::SameAddress("2001:DB8::1", "2001:db8:0::1"));
  EXPECT_FALSE(server::SameAddress("2001:db8::1", "2001:db8::2"));
}

TEST(AddressKey, ATrustedProxyIsKnownInEitherFormOfItsAddress) {
  // A dual-stack listener reports an IPv4 proxy in its IPv4-mapped form.
  EXPECT_EQ(server::ClientAddressOf("::ffff:10.0.0.2", "2001:db8::7", {"10.0.0.2"}), "2001:db8::7");
  EXPECT_EQ(server::ClientAddressOf("10.0.0.2", "198.51.100.4, ::ffff:10.0.0.3", {"10.0.0.2", "10.0.0.3"}),
            "198.51.100.4");
  EXPECT_EQ(server::ClientAddressOf("10.0.0.9", "2001:db8::7", {"10.0.0.2"}), "10.0.0.9");
}

}  // namespace
