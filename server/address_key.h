#pragma once
// What the per-address limits count a client by (connections, TLS handshakes, bodies held, new
// accounts, failed logins, recoveries): an IPv4 address as it is, an IPv6 address by its /64
// (one subscriber's network, in which a client may take any address it likes), and an
// IPv4-mapped IPv6 address ("::ffff:192.0.2.7", what a dual-stack socket reports for an IPv4
// peer) as the IPv4 address.

#include <string>
#include <string_view>

namespace server {

// The address in its usual text: an IPv4-mapped IPv6 address as its IPv4 address, an IPv6
// address in its shortest lower-case form, a zone ("%eth0") dropped. Text that is not an address
// is given back as it is.
std::string CanonicalAddress(std::string_view address);

// The key of the client at `address`: the canonical IPv4 address, or the IPv6 /64 as
// "2001:db8:7:1::/64". Text that is not an address is its own key.
std::string AddressKey(std::string_view address);

// Whether two texts name the same address (an IPv4-mapped IPv6 address is its IPv4 address).
bool SameAddress(std::string_view a, std::string_view b);

}  // namespace server
