#pragma once
// The kernel's view of a loopback server's TCP connections, for tests that wait for a server to
// have taken its connections and read what its clients sent, instead of sleeping: `AllRead`
// holds once its listener has no connection waiting to be accepted, nothing waits unread on its
// side of a connection and every client's bytes have arrived; `HeldConnections` counts the
// connections that a process (the server) holds open; `AllArrived` is `AllRead` but for bytes that
// arrived and wait unread. The server listens on 127.0.0.1.
//
// The sockets come from the kernel's socket diagnostics (netlink), asked for those of the port
// alone: other tests' thousands of connections neither slow the look nor get in its way.

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct TcpSocket {
  unsigned state = 0;           // TCP_ESTABLISHED, TCP_LISTEN, …
  uint32_t rxQueue = 0;         // bytes not read yet; a listener's: connections not accepted yet
  uint32_t txQueue = 0;         // bytes not acknowledged yet
  uint32_t inode = 0;           // 0 when no process holds it
};

// The IPv4 TCP sockets bound to 127.0.0.1:`port` (`serverSide`), or connected to it; nothing
// when the kernel cannot be asked.
inline std::optional<std::vector<TcpSocket>> TcpSocketsOf(int port, bool serverSide) {
  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
    nlattr filter;
    inet_diag_bc_op ops[2];  // the port's test, then the port
  } ask{};
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  ask.request.sdiag_family = AF_INET;
  ask.request.sdiag_protocol = IPPROTO_TCP;
  ask.request.idiag_states = ~0u;
  ask.filter.nla_len = sizeof ask.filter + sizeof ask.ops;
  ask.filter.nla_type = INET_DIAG_REQ_BYTECODE;
  // Equal: on to the end (kept); else past it (dropped).
  ask.ops[0] = {static_cast<unsigned char>(serverSide ? INET_DIAG_BC_S_EQ : INET_DIAG_BC_D_EQ),
                sizeof ask.ops, sizeof ask.ops + 4};
  ask.ops[1] = {0, 0, static_cast<unsigned short>(port)};
  const uint32_t loopback = htonl(INADDR_LOOPBACK);
  std::vector<TcpSocket> found;
  bool done = ::send(fd, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask);
  bool failed = !done;
  alignas(nlmsghdr) char answer[64 * 1024];
  while (done && !failed) {
    const ssize_t got = ::recv(fd, answer, sizeof answer, 0);
    if (got <= 0) {
      failed = true;
      break;
    }
    int left = static_cast<int>(got);
    for (auto* h = reinterpret_cast<nlmsghdr*>(answer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
      if (h->nlmsg_type == NLMSG_DONE) {
        done = false;
        break;
      }
      if (h->nlmsg_type == NLMSG_ERROR) {
        failed = true;
        break;
      }
      const auto* m = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
      if ((serverSide ? m->id.idiag_src[0] : m->id.idiag_dst[0]) != loopback) continue;
      found.push_back({m->idiag_state, m->idiag_rqueue, m->idiag_wqueue, m->idiag_inode});
    }
  }
  ::close(fd);
  if (failed) return std::nullopt;
  return found;
}

// Whether the server on `port` has accepted every connection made to it and every byte its
// clients sent has arrived (those their sends have handed to the kernel), and with `read` been
// read too.
inline bool AllSettled(int port, bool read) {
  auto server = TcpSocketsOf(port, true);
  auto clients = TcpSocketsOf(port, false);
  if (!server || !clients) return false;
  for (const TcpSocket& s : *server)
    if (s.rxQueue > 0 && (read || s.state == TCP_LISTEN)) return false;  // not accepted, or unread
  for (const TcpSocket& s : *clients)
    if (s.state == TCP_ESTABLISHED && s.txQueue > 0) return false;  // still on its way
  return true;
}

// Every connection accepted and every byte sent read.
inline bool AllRead(int port) { return AllSettled(port, true); }

// Every connection accepted and every byte sent arrived, read or not (a TLS connection's first
// record waits whole in the kernel until its handshake may run).
inline bool AllArrived(int port) { return AllSettled(port, false); }

// What keeps `AllRead` false, for a failure's message.
inline std::string Unread(int port) {
  auto server = TcpSocketsOf(port, true);
  auto clients = TcpSocketsOf(port, false);
  if (!server || !clients) return "the kernel's socket diagnostics cannot be read";
  size_t waiting = 0, unread = 0, bytes = 0, sending = 0;
  for (const TcpSocket& s : *server) {
    if (s.state == TCP_LISTEN) waiting += s.rxQueue;
    else if (s.rxQueue > 0) ++unread, bytes += s.rxQueue;
  }
  for (const TcpSocket& s : *clients) sending += s.state == TCP_ESTABLISHED && s.txQueue > 0;
  return std::to_string(waiting) + " connections not accepted, " + std::to_string(unread) + " with " +
         std::to_string(bytes) + " bytes unread, " + std::to_string(sending) + " clients still sending";
}

// The connections to `port` that a process holds open (its listener not counted).
inline size_t HeldConnections(int port) {
  size_t held = 0;
  if (auto server = TcpSocketsOf(port, true))
    for (const TcpSocket& s : *server) held += s.state != TCP_LISTEN && s.inode != 0;
  return held;
}

// Waits until `done` holds, looking every few milliseconds; false when it has not within `limit`
// (a guard against a fault, far beyond what a loaded machine takes).
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace testing_support
