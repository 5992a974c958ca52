#pragma once
// Client connections of their own for tests and benchmarks of the service's HTTP layer, from a
// chosen loopback address (any 127.x.y.z reaches the loopback device; `OpenSilentConnection`
// takes an IPv6 one too):
// - `RawConnection` sends bytes as given (partial requests, pipelines, oversized headers) and
//   reads answers with a time limit. One per thread.
// - `OpenSilentConnection` connects, sends a few bytes (or none) and leaves the socket open: the
//   idle and slow clients of the tests, cheap enough to hold by the thousand.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// g++ 12 warns of an uninitialised optional inside the answer parser (a false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#pragma GCC diagnostic pop

namespace testing_support {

// The socket's descriptor, or -1 when it could not connect or send. From an IPv6 address
// (such as "::1" or an address of a /64 on the loopback device) it connects to [::1]:`port`.
inline int OpenSilentConnection(int port, const std::string& from, std::string_view bytes = {}) {
  const bool v6 = from.find(':') != std::string::npos;
  int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  bool ok = false;
  if (v6) {
    sockaddr_in6 source{}, target{};
    source.sin6_family = target.sin6_family = AF_INET6;
    target.sin6_port = htons(static_cast<uint16_t>(port));
    target.sin6_addr = in6addr_loopback;
    ok = inet_pton(AF_INET6, from.c_str(), &source.sin6_addr) == 1 &&
         ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
         ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
  } else {
    sockaddr_in source{}, target{};
    source.sin_family = target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    ok = inet_pton(AF_INET, from.c_str(), &source.sin_addr) == 1 &&
         inet_pton(AF_INET, "127.0.0.1", &target.sin_addr) == 1 &&
         ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
         ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
  }
  ok = ok && (bytes.empty() ||
              ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()));
  if (!ok) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class RawConnection {
 public:
  using Answer = boost::beast::http::response<boost::beast::http::string_body>;
  using Milliseconds = std::chrono::milliseconds;

  explicit RawConnection(int port, const std::string& from = "127.0.0.1") {
    namespace ip = boost::asio::ip;
    boost::system::error_code ec;
    socket_.open(ip::tcp::v4(), ec);
    if (!ec) socket_.bind({ip::make_address(from, ec), 0}, ec);
    if (!ec) socket_.connect({ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)}, ec);
    connected_ = !ec;
    if (ec) error_ = ec.message();
  }

  bool Connected() const { return connected_; }
  // Why the last call failed.
  const std::string& Error() const { return error_; }

  // False when the bytes could not all be sent within `wait`.
  bool Send(std::string_view bytes, Milliseconds wait = Milliseconds(5000)) {
    auto ec = RunFor(
        [&](auto handler) {
          boost::asio::async_write(socket_, boost::asio::buffer(bytes.data(), bytes.size()), handler);
        },
        wait);
    if (ec) error_ = ec.message();
    return !ec;
  }

  // The next answer; nothing when the connection closed or no whole answer came within `wait`.
  // `head`: the answer to a HEAD request (headers only).
  std::optional<Answer> Read(Milliseconds wait = Milliseconds(5000), bool head = false) {
    boost::beast::http::response_parser<boost::beast::http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    parser.skip(head);
    auto ec = RunFor(
        [&](auto handler) { boost::beast::http::async_read(socket_, buffer_, parser, handler); },
        wait);
    if (ec) {
      error_ = ec.message();
      return std::nullopt;
    }
    return parser.release();
  }

  // Whether the server closes the connection within `wait`; anything it sends first is dropped.
  bool ClosedWithin(Milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    buffer_.clear();
    for (;;) {
      auto left = std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      char chunk[4096];
      auto ec = RunFor([&](auto handler) { socket_.async_read_some(boost::asio::buffer(chunk), handler); },
                       left);
      if (ec == boost::asio::error::timed_out) return false;
      if (ec) return true;  // end of stream or reset
    }
  }

 private:
  // Starts an operation and runs it for at most `wait`; a late one is cancelled (timed_out).
  template <class Start>
  boost::system::error_code RunFor(Start&& start, Milliseconds wait) {
    boost::system::error_code result;
    bool done = false;
    start([&](const boost::system::error_code& ec, size_t) {
      result = ec;
      done = true;
    });
    io_.restart();
    io_.run_for(wait);
    if (done) return result;
    boost::system::error_code ignored;
    socket_.cancel(ignored);
    io_.restart();
    io_.run();
    return boost::asio::error::timed_out;
  }

  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_{io_};
  boost::beast::flat_buffer buffer_;
  bool connected_ = false;
  std::string error_;
};

}  // namespace testing_support
