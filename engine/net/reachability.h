#pragma once
// Whether the internet counts as reachable.
//
// By default: the machine has a network interface that is up, running and not a loopback one,
// with an IPv4 or IPv6 address (looked at most once a second). A source set with
// `SetReachabilitySource` answers instead: the app sets one when its back end runs on this
// machine, tests set fixed answers. Main thread.

#include <functional>

namespace engine::net {

bool IsInternetReachable();
// Null goes back to the default test.
void SetReachabilitySource(std::function<bool()> source);
// The default test, uncached.
bool HasNetworkInterface();

}  // namespace engine::net
