/*
 * Tells whether the machine counts as online, asking an installed source or else scanning the
 * network interfaces and keeping that result for one second.
 */
#include "engine/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <utility>

namespace engine::net {

namespace {

std::function<bool()>& Source() {
  static std::function<bool()> source;
  return source;
}

struct Cached {
  std::chrono::steady_clock::time_point at;
  bool value = false;
};
std::optional<Cached>& Cache() {
  static std::optional<Cached> cache;
  return cache;
}

}  // namespace

bool HasNetworkInterface() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
    // An interface may come without an address, so this must precede the read of sa_family.
    if (!i->ifa_addr) continue;
    const int family = i->ifa_addr->sa_family;
    const unsigned flags = i->ifa_flags;
    found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) &&
            (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return found;
}

bool IsInternetReachable() {
  if (Source()) return Source()();
  const auto now = std::chrono::steady_clock::now();
  auto& cache = Cache();
  // An empty cache or a result one second old leads to a new scan.
  if (!cache || now - cache->at >= std::chrono::seconds(1))
    cache = Cached{now, HasNetworkInterface()};
  return cache->value;
}

void SetReachabilitySource(std::function<bool()> source) {
  Source() = std::move(source);
  // Without this, a return to the default test could give a result from before the switch.
  Cache().reset();
}

}  // namespace engine::net
