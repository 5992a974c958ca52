#include "server/http_server.h"

#include <malloc.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "server/address_key.h"
#include "server/client_shares.h"
#include "server/storage/database.h"

namespace server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;
struct HeldBody;
using Request = http::request<HeldBody>;
using Response = http::response<http::string_body>;
using TlsStream = beast::ssl_stream<tcp::socket>;

// TLS over a socket whose TLS state (the session and its record buffers, some 90 KB) is made
// when the connection is told to start, once the client's first record has come: until then a
// connection costs what a plain one does.
class LazyTlsStream {
 public:
  using executor_type = tcp::socket::executor_type;

  LazyTlsStream(tcp::socket socket, asio::ssl::context& context)
      : socket_(std::move(socket)), context_(&context) {}

  bool Started() const { return tls_.has_value(); }
  void Start() { tls_.emplace(std::move(socket_), *context_); }

  executor_type get_executor() { return next_layer().get_executor(); }
  tcp::socket& next_layer() { return tls_ ? tls_->next_layer() : socket_; }

  // Only once started.
  template <class Token>
  auto async_handshake(asio::ssl::stream_base::handshake_type type, Token&& token) {
    return tls_->async_handshake(type, std::forward<Token>(token));
  }
  template <class Token>
  auto async_shutdown(Token&& token) {
    return tls_->async_shutdown(std::forward<Token>(token));
  }
  template <class Buffers, class Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    return tls_->async_read_some(buffers, std::forward<Token>(token));
  }
  template <class Buffers, class Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    return tls_->async_write_some(buffers, std::forward<Token>(token));
  }

 private:
  tcp::socket socket_;
  asio::ssl::context* context_;
  std::optional<TlsStream> tls_;
};

// The threads that read and write every connection; handlers run on the workers.
constexpr int kIoThreads = 2;
// Files the process keeps open besides its connections: the listener, logs, and per database
// connection a socket or a database file with its journal files.
constexpr int kReservedFiles = 32;
constexpr int kFilesPerDatabaseConnection = 4;
// After an answer that ends a connection, what the client still sends is read and dropped for
// up to this long, so that a reset does not destroy the answer before the client reads it.
constexpr int64_t kLingerMs = 2000;
// Request bodies held in memory at once (being read, waiting for a worker or being handled),
// counted by the memory they take as their bytes arrive, per client (the peer, or the client a
// trusted proxy names) and in all. Small bodies (up to kSmallBodyBytes, or the largest body when
// that is less) have a room of their own, which large ones never take: in all, room for this many
// of the largest small body, from one client this many. Large bodies: in all this many of the
// largest body, from one client this many. A body that would pass a bound answers 503.
constexpr size_t kSmallBodyBytes = 16 * 1024;
constexpr size_t kSmallBodiesHeld = 512;
constexpr size_t kSmallBodiesHeldPerAddress = 16;
constexpr size_t kBodiesHeld = 64;
constexpr size_t kBodiesHeldPerAddress = 4;
// The first read of a TLS connection idle after an answer (a plain one, and a TLS one before
// its first byte, wait for data without a buffer).
constexpr size_t kFirstTlsRead = 4096;
// A TLS connection's first record (the ClientHello) waits in the socket's receive queue, in the
// kernel, until it is whole; the process holds none of it. Then it waits for a turn to make a TLS
// state: at most this many handshakes hold one at once (HandshakePlaces: a place that frees goes
// to the client with the fewest handshakes), and one client (AddressKey; a trusted proxy
// excepted) has at most this many connections holding one or waiting for one (those past it are
// closed). While all places are taken, a handshake that has run this long gives its place to a
// waiting client with fewer handshakes than its own: a real client answers the server's first
// flight within a round trip, a stalled one holds its place from strangers no longer.
constexpr int kHandshakesAtOnce = 256;
constexpr int kHandshakesPerAddress = 8;
constexpr int64_t kHandshakeGraceMs = 500;
// A TLS record's header, and the most its plaintext (a ClientHello) may hold (RFC 8446 5.1).
constexpr size_t kRecordHeaderBytes = 5;
constexpr size_t kMostRecordBytes = 16384;
// A body is read in pieces of up to this size, through a buffer given back once it is read.
constexpr size_t kBodyReadBytes = 64 * 1024;
// Waiting before accepting again after a failure (such as no file left).
constexpr int kAcceptRetryMs = 50;
// Connections closed to make room for a client holding fewer (ConnectionShares) whose sockets
// may still be open at once: the cap in all is passed by at most this many, within the files
// kept in reserve.
constexpr int kMostDisplaced = kReservedFiles / 2;
// Once the open connections fall to half of their peak since the memory was last given back,
// and at least this many have gone, the memory that the allocator keeps free is given back to
// the system (after a flood of connections it would otherwise stay with the process), this long
// after, so that what the going connections still free (their TLS states) goes back too.
constexpr int kTrimAfterConnections = 64;
constexpr int64_t kTrimDelayMs = 1000;
// Asio keeps the state it makes for each socket it watches once the socket closes (for the next
// one) and never frees it. Made one at a time beside each new connection's own memory, those
// states would keep every page of the connections' memory after they close; they are made
// ahead instead, side by side: for this many more sockets than are open, each time the open
// connections come within a quarter of those made.
constexpr int kSocketStatesAhead = 1024;
// A request whose body passes this size (a batch of game logs) is handled by the bulk workers,
// whose threads run at a lower processor priority (this much nicer): a flood of large requests
// leaves the processors to the short ones (sessions, leaderboards) first. At most
// kBulkRequestsAtOnce of them are handled at once, in the order they came, not counting up to
// kBulkRequestsAtWriter that wait for the database's writer thread (they need no processor
// meanwhile, and the writer commits the writes that wait together); the others wait their turn.
constexpr size_t kBulkBodyBytes = 16 * 1024;
constexpr int kBulkNice = 5;

// Lets in at most `limit` at once, first come first in: one that leaves hands its place to the
// first that waits, which alone is woken.
class Admission {
 public:
  explicit Admission(int limit) : limit_(limit) {}
  void Enter() {
    std::unique_lock lock(mutex_);
    if (inside_ < limit_ && waiting_.empty()) {
      ++inside_;
      return;
    }
    Waiter self;
    waiting_.push_back(&self);
    self.turn.wait(lock, [&] { return self.in; });
  }
  void Leave() {
    std::lock_guard lock(mutex_);
    if (waiting_.empty()) {
      --inside_;
      return;
    }
    Waiter* next = waiting_.front();
    waiting_.pop_front();
    next->in = true;
    next->turn.notify_one();  // under the lock: `next` lives until it has it again
  }

 private:
  struct Waiter {
    std::condition_variable turn;
    bool in = false;
  };
  std::mutex mutex_;
  const int limit_;
  int inside_ = 0;
  std::deque<Waiter*> waiting_;
};

// Lowers the calling thread's processor priority by kBulkNice, once per thread.
void RunAsBulk() {
  thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  const auto thread = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(19, nice + kBulkNice));
}

std::string Text(beast::string_view text) { return std::string(text.data(), text.size()); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path with "%XX" escapes decoded; a malformed escape stays as sent.
std::string PercentDecoded(beast::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    int high = -1, low = -1;
    if (text[i] == '%' && i + 2 < text.size()) {
      high = HexValue(text[i + 1]);
      low = HexValue(text[i + 2]);
    }
    if (high >= 0 && low >= 0) {
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

ApiResponse ErrorAnswer(ApiErrorCode code, std::string message) {
  ApiResponse answer;
  answer.status = HttpStatusOf(code);
  answer.body = ErrorBody({code, std::move(message), {}});
  return answer;
}

bool IsHttpError(const ErrorCode& ec) {
  return ec.category() == http::make_error_code(http::error::bad_target).category();
}

struct Core;
class Connection;

// What one connection's body holds of the budget of bodies.
struct BodyHold {
  Core* core = nullptr;
  std::string client;  // the request's client address, whose share it takes
  size_t bytes = 0;
  bool large = false;    // in the room of large bodies
  bool refused = false;  // a growth found the budget used up

  // False (and `refused`) when `more` does not fit; `mayRefuse` false takes it regardless.
  bool Grow(size_t more, bool mayRefuse);
  void Release();
};

// A request body that takes memory only as its bytes arrive (never ahead of them up to an
// announced length); each growth is charged to the connection's hold before it is made.
struct HeldBody {
  struct value_type {
    std::string text;
    BodyHold* hold = nullptr;
  };

  static std::uint64_t size(const value_type& body) { return body.text.size(); }

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>& length, ErrorCode& ec) {
      length_ = length;
      ec = {};
    }

    template <class Buffers>
    size_t put(const Buffers& buffers, ErrorCode& ec) {
      std::string& text = body_.text;
      const size_t extra = beast::buffer_bytes(buffers);
      const size_t needed = text.size() + extra;
      if (needed > text.capacity()) {
        // Doubling, but never past the announced length.
        uint64_t target = std::max(needed, 2 * text.capacity());
        if (length_) target = std::min<uint64_t>(target, std::max<uint64_t>(*length_, needed));
        const size_t before = text.capacity();
        if (body_.hold && !body_.hold->Grow(target - before, true)) {
          ec = asio::error::no_buffer_space;
          return 0;
        }
        // A new string of its own: `reserve` would double past the announced length.
        std::string grown;
        grown.reserve(target);
        grown.append(text);
        text.swap(grown);
        if (body_.hold && text.capacity() > target) body_.hold->Grow(text.capacity() - target, false);
      }
      for (auto piece : beast::buffers_range_ref(buffers))
        text.append(static_cast<const char*>(piece.data()), piece.size());
      ec = {};
      return extra;
    }

    void finish(ErrorCode& ec) { ec = {}; }

   private:
    value_type& body_;
    boost::optional<std::uint64_t> length_;
  };
};

// A request's transfer codings, every Transfer-Encoding line in order.
enum class Codings {
  Chunked,  // chunked alone
  Faulty,   // not ending in chunked, or chunked twice: the body's end is unknown
  Unknown,  // chunked last, after a coding not read here (such as gzip)
};

Codings CodingsOf(const http::fields& fields) {
  std::vector<std::string> codings;
  for (auto [line, end] = fields.equal_range(http::field::transfer_encoding); line != end; ++line) {
    const beast::string_view value = line->value();
    size_t start = 0;
    while (start <= value.size()) {
      size_t comma = value.find(',', start);
      if (comma == beast::string_view::npos) comma = value.size();
      beast::string_view coding = value.substr(start, comma - start);
      coding = coding.substr(0, coding.find(';'));  // its parameters
      while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
      while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
      if (!coding.empty()) codings.push_back(Text(coding));
      start = comma + 1;
    }
  }
  const auto chunked = [](const std::string& coding) { return beast::iequals(coding, "chunked"); };
  if (codings.empty() || !chunked(codings.back()) ||
      std::any_of(codings.begin(), codings.end() - 1, chunked))
    return Codings::Faulty;
  return codings.size() == 1 ? Codings::Chunked : Codings::Unknown;
}

// Every line of X-Forwarded-For, in order, as one list: a proxy may add a line of its own.
std::string ForwardedFor(const http::fields& fields) {
  std::string list;
  for (auto [line, end] = fields.equal_range("X-Forwarded-For"); line != end; ++line)
    list += (list.empty() ? "" : ",") + Text(line->value());
  return list;
}

// The request parser, which also notes a field line folded onto the next (obs-fold): the parser
// itself joins such a value into one, and a peer may read it otherwise.
class RequestParser : public http::request_parser<HeldBody> {
 public:
  bool Folded() const { return folded_; }

 private:
  void on_field_impl(http::field name, beast::string_view nameText, beast::string_view value,
                     ErrorCode&) override {
    // The name lies in the bytes being parsed, and after it the rest of its line, the line's
    // end and the byte that follows (the parser has looked at it): a space or tab there is a fold.
    const char* at = nameText.data() + nameText.size();
    while (at[0] != '\r' || at[1] != '\n') ++at;
    if (at[2] == ' ' || at[2] == '\t') folded_ = true;
    get().insert(name, nameText, value);
  }

  bool folded_ = false;
};

constexpr const char* kFoldedLine = "A header field line cannot be folded onto the next line.";

// Why a request's header fields cannot be read one way only (RFC 9112 sections 3.2 and 5.2), or
// nothing.
const char* FieldFault(const http::fields& fields, unsigned version, bool folded) {
  if (folded) return kFoldedLine;
  const size_t hosts = fields.count(http::field::host);
  if (hosts == 0 && version >= 11) return "An HTTP/1.1 request must name its host in a Host header.";
  if (hosts > 1) return "A request cannot have more than one Host header.";
  if (fields.count(http::field::authorization) > 1)
    return "A request cannot have more than one Authorization header.";
  return nullptr;
}

// The bytes of a header's fields as sent ("Name: value\r\n").
size_t FieldBytes(const http::fields& fields) {
  size_t bytes = 0;
  for (const auto& field : fields) bytes += field.name_string().size() + field.value().size() + 4;
  return bytes;
}

class Connection {
 public:
  // `key`: its client's (AddressKey of the peer), empty for a trusted proxy.
  Connection(std::string address, std::string key, bool proxy)
      : address_(std::move(address)), proxy_(proxy) {
    share.connection = this;
    share.key = key;
    handshake.connection = this;
    handshake.key = std::move(key);
  }
  virtual ~Connection() = default;
  // Ends the connection once it has answered the request it is handling, if any.
  virtual void StopSoon() = 0;
  // Its turn to make a TLS state came, while it waited for one.
  virtual void HandshakeTurn() {}
  // Its handshake gives its place to another client's: it ends, unless it ended meanwhile.
  virtual void HandshakeDisplaced() {}
  // Null once it is going (its destructor runs).
  virtual std::shared_ptr<Connection> Alive() = 0;
  const std::string& Address() const { return address_; }
  bool Proxy() const { return proxy_; }

  // Its share of the connections, and its place among the handshakes; kept by Core, under its
  // mutex and its handshake mutex.
  struct Share : ConnectionShares::Member {
    Connection* connection = nullptr;
  } share;
  struct Handshake : HandshakePlaces::Member {
    Connection* connection = nullptr;
  } handshake;

 private:
  std::string address_;
  bool proxy_;
};

// What every connection of one server shares. The bookkeeping comes first: it outlives the
// I/O context, whose destruction may end the last connections.
struct Core {
  // Bodies held by the clients of one room, and its bounds.
  struct BodyRoom {
    size_t budget = 0;
    size_t perClient = 0;
    size_t bytes = 0;
    std::unordered_map<std::string, size_t> clients;

    bool Fits(const std::string& client, size_t more) const {
      if (bytes + more > budget) return false;
      auto it = clients.find(client);
      return (it == clients.end() ? 0 : it->second) + more <= perClient;
    }
    void Add(const std::string& client, size_t more) {
      bytes += more;
      clients[client] += more;
    }
    void Remove(const std::string& client, size_t less) {
      bytes -= less;
      auto it = clients.find(client);
      if (it != clients.end() && (it->second -= less) == 0) clients.erase(it);
    }
  };

  ServerSettings settings;
  HttpServer::Handler handler;
  HttpServer::TurnKey turnKey;
  int cap = 0;
  size_t smallBody = 0;  // the largest small body
  HttpServer::BodyLimit bodyLimit;

  std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  std::optional<ConnectionShares> shares;
  int peakOpen = 0;  // since the memory was last given back
  std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;

  std::mutex bodyMutex;
  BodyRoom smallBodies;
  BodyRoom largeBodies;

  std::mutex handshakeMutex;
  HandshakePlaces handshakes{kHandshakesAtOnce, kHandshakesPerAddress, kHandshakeGraceMs};

  asio::io_context io{kIoThreads};
  // Looks again, when a running handshake's grace ends, whether it gives its place to a waiting one.
  asio::strand<asio::io_context::executor_type> handshakeStrand{io.get_executor()};
  asio::steady_timer handshakeTimer{handshakeStrand};
  int64_t handshakeTimerAt = 0;  // on handshakeStrand; 0: not set
  asio::steady_timer trimTimer{handshakeStrand};
  bool trimDue = false;  // on handshakeStrand
  std::optional<asio::ssl::context> tls;
  tcp::acceptor acceptor{asio::make_strand(io)};
  asio::steady_timer acceptRetry{acceptor.get_executor()};
  asio::executor_work_guard<asio::io_context::executor_type> keepRunning{io.get_executor()};
  std::unique_ptr<asio::thread_pool> workers;
  std::unique_ptr<asio::thread_pool> bulkWorkers;
  std::unique_ptr<Admission> bulkAdmission;  // handled, not waiting for the writer
  std::unique_ptr<Admission> bulkInFlight;   // handled or waiting for the writer
  std::vector<std::thread> ioThreads;
  int port = 0;

  bool IsTrustedProxy(const std::string& address) const {
    const auto& proxies = settings.trustedProxies;
    return std::any_of(proxies.begin(), proxies.end(),
                       [&](const std::string& proxy) { return SameAddress(proxy, address); });
  }

  // Counts a new connection of `key` in (empty: a trusted proxy's); false when a cap is reached
  // or the server stops. At the cap in all it may take the place of a connection of a client
  // that holds more, which is asked to end.
  bool Admit(const std::string& key) {
    std::shared_ptr<Connection> displaced;
    {
      std::lock_guard lock(mutex);
      if (stopping) return false;
      ConnectionShares::Member* other = nullptr;
      if (!shares->Admit(key, other)) return false;
      peakOpen = std::max(peakOpen, shares->Open());
      if (other) {
        auto it = connections.find(static_cast<Connection::Share*>(other)->connection);
        if (it != connections.end()) displaced = it->second.lock();  // else it is going already
      }
    }
    if (displaced) displaced->StopSoon();
    return true;
  }

  // Registers an admitted connection for `Stop`; false when the server began to stop.
  bool Register(const std::shared_ptr<Connection>& connection) {
    std::lock_guard lock(mutex);
    if (stopping) return false;
    connections.emplace(connection.get(), connection);
    shares->Join(connection->share);
    return true;
  }

  void Leave(Connection* connection) {
    bool trim = false;
    {
      std::lock_guard lock(mutex);
      connections.erase(connection);
      shares->Leave(connection->share);
      const int open = shares->Open();
      if (open * 2 <= peakOpen && peakOpen - open >= kTrimAfterConnections && !stopping) {
        peakOpen = open;
        trim = true;
      }
      changed.notify_all();
    }
    if (trim && !io.stopped()) asio::post(handshakeStrand, [this] { TrimSoon(); });
  }

  // On handshakeStrand. The trim runs on a worker: it walks the allocator's every arena.
  void TrimSoon() {
    if (std::exchange(trimDue, true)) return;
    trimTimer.expires_after(std::chrono::milliseconds(kTrimDelayMs));
    trimTimer.async_wait([this](const ErrorCode& ec) {
      trimDue = false;
      if (!ec) asio::post(*workers, [] { malloc_trim(0); });
    });
  }

  // Grows `hold` by `more`; a body that passes the largest small one moves to the large room.
  bool HoldBody(BodyHold& hold, size_t more, bool mayRefuse) {
    std::lock_guard lock(bodyMutex);
    const bool large = hold.large || hold.bytes + more > smallBody;
    BodyRoom& room = large ? largeBodies : smallBodies;
    const size_t moving = large && !hold.large ? hold.bytes : 0;
    if (mayRefuse && !room.Fits(hold.client, more + moving)) return false;
    if (moving > 0) smallBodies.Remove(hold.client, moving);
    room.Add(hold.client, more + moving);
    hold.large = large;
    hold.bytes += more;
    return true;
  }
  void ReleaseBody(BodyHold& hold) {
    std::lock_guard lock(bodyMutex);
    (hold.large ? largeBodies : smallBodies).Remove(hold.client, hold.bytes);
    hold.bytes = 0;
    hold.large = false;
  }

  static int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }

  // A connection whose ClientHello came asks to make its TLS state: now, later (it is told by
  // HandshakeTurn), or never (its client has too many handshakes).
  HandshakePlaces::Turn AskHandshake(Connection& connection) {
    HandshakePlaces::Turn turn;
    {
      std::lock_guard lock(handshakeMutex);
      turn = handshakes.Ask(connection.handshake, SteadyMs());
    }
    if (turn == HandshakePlaces::Turn::Later) LookAgain();
    return turn;
  }

  // Rebalance on its strand, while the I/O runs (the last connections may end as it is destroyed).
  void LookAgain() {
    if (!io.stopped()) asio::post(handshakeStrand, [this] { Rebalance(); });
  }

  // The handshake of `connection` ended (or it closed): its place goes to the one whose turn it is.
  void EndHandshake(Connection& connection) {
    std::shared_ptr<Connection> next;
    bool waiting = false;
    {
      std::lock_guard lock(handshakeMutex);
      if (!handshakes.Leave(connection.handshake)) return;
      while (HandshakePlaces::Member* turn = handshakes.Next(SteadyMs())) {
        next = static_cast<Connection::Handshake*>(turn)->connection->Alive();
        if (next) break;
        // Going: its destructor, waiting for this lock, finds nothing left to end.
        handshakes.Leave(*turn);
      }
      waiting = handshakes.Waiting() > 0;
    }
    if (next) next->HandshakeTurn();
    if (waiting) LookAgain();
  }

  bool HandshakeDisplaced(const Connection& connection) {
    std::lock_guard lock(handshakeMutex);
    return handshakes.Displaced(connection.handshake);
  }

  // On handshakeStrand: a running handshake gives its place to a waiting one of a client with
  // fewer, once its grace has passed (the timer looks again then).
  void Rebalance() {
    std::shared_ptr<Connection> displaced;
    int64_t again = 0;
    {
      std::lock_guard lock(handshakeMutex);
      if (HandshakePlaces::Member* member = handshakes.Displace(SteadyMs(), again))
        displaced = static_cast<Connection::Handshake*>(member)->connection->Alive();
    }
    // A going one gives its place back by itself.
    if (displaced) displaced->HandshakeDisplaced();
    if (again == 0 || (handshakeTimerAt != 0 && handshakeTimerAt <= again)) return;
    handshakeTimerAt = again;
    handshakeTimer.expires_at(std::chrono::steady_clock::time_point(std::chrono::milliseconds(again)));
    handshakeTimer.async_wait([this](const ErrorCode& ec) {
      if (ec) return;  // set again meanwhile
      handshakeTimerAt = 0;
      Rebalance();
    });
  }

  // The body limit of a request's endpoint, within the limit of every request.
  size_t BodyLimitOf(const std::string& method, const std::string& path) const {
    size_t limit = settings.limits.maxBodyBytes;
    if (bodyLimit) limit = std::min(limit, bodyLimit(method, path));
    return limit;
  }

  // The requests that wait for the turn of their key, by key; a key present has its turn taken.
  std::mutex turnsMutex;
  std::unordered_map<std::string, std::deque<std::function<void()>>> turns;

  // The request's turn key; empty when it has none (or the key could not be told).
  std::string TurnKeyOf(const ApiRequest& request) {
    if (!turnKey) return {};
    try {
      return turnKey(request);
    } catch (const std::exception&) {
      return {};  // the handler answers what went wrong
    }
  }
  // Takes the key's turn when it is free; else queues `wait()` (the request, handed to a worker
  // again when its turn comes) and answers false.
  template <class MakeWaiter>
  bool TakeTurn(const std::string& key, MakeWaiter&& wait) {
    std::lock_guard lock(turnsMutex);
    auto [at, free] = turns.try_emplace(key);
    if (free) return true;
    at->second.push_back(wait());
    return false;
  }
  // Hands the key's turn to the first request waiting for it, or frees it.
  void PassTurn(const std::string& key) {
    std::function<void()> next;
    {
      std::lock_guard lock(turnsMutex);
      auto at = turns.find(key);
      if (at == turns.end()) return;
      if (at->second.empty()) {
        turns.erase(at);
        return;
      }
      next = std::move(at->second.front());
      at->second.pop_front();
    }
    next();
  }

  ApiResponse Run(const ApiRequest& request) {
    try {
      return handler(request);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "trainer-server: failure on %s: %s\n", request.path.c_str(), e.what());
    } catch (...) {
      std::fprintf(stderr, "trainer-server: failure on %s\n", request.path.c_str());
    }
    return ErrorAnswer(ApiErrorCode::InternalError, "The service failed to answer this request.");
  }

  int socketStates = 0;  // made ahead, on the acceptor's strand

  void Accept();
  void Welcome(tcp::socket socket);
  void MakeSocketStatesAhead();

  template <class C>
  void Launch(std::shared_ptr<C> connection) {
    if (!Register(connection)) return;  // dropped: its destructor counts it out
    auto executor = connection->Executor();
    asio::dispatch(executor, [connection = std::move(connection)] { connection->Begin(); });
  }
};

bool BodyHold::Grow(size_t more, bool mayRefuse) {
  if (!core->HoldBody(*this, more, mayRefuse)) {
    refused = true;
    return false;
  }
  return true;
}

void BodyHold::Release() {
  if (bytes > 0) core->ReleaseBody(*this);
  refused = false;
}

// One client connection, on its own strand. `Stream` is a TCP socket or TLS over one.
template <class Stream>
class StreamConnection : public Connection,
                         public std::enable_shared_from_this<StreamConnection<Stream>> {
  static constexpr bool kTls = std::is_same_v<Stream, LazyTlsStream>;

 public:
  StreamConnection(Core& core, Stream stream, std::string address, std::string key, bool proxy)
      : Connection(std::move(address), std::move(key), proxy),
        core_(core),
        stream_(std::move(stream)),
        timer_(stream_.get_executor()),
        buffer_(core.settings.limits.maxHeaderBytes + kBodyReadBytes) {
    hold_.core = &core;
    // Chunk extensions count against the header limit, with the headers.
    chunkHeader_ = [this](std::uint64_t, beast::string_view extensions, ErrorCode& ec) {
      extensionBytes_ += extensions.size();
      if (headerBytes_ + extensionBytes_ > core_.settings.limits.maxHeaderBytes)
        ec = http::error::header_limit;
    };
  }
  ~StreamConnection() override {
    if constexpr (kTls) core_.EndHandshake(*this);
    ReleaseBody();
    core_.Leave(this);
  }

  void Begin() {
    if (closed_) return;  // stopped before it began
    WaitForRequest();
  }

  auto Executor() { return stream_.get_executor(); }

  void HandshakeTurn() override {
    if constexpr (kTls) {
      asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
        if (self->closed_) return;
        // A client that went while it waited is given no TLS state: its place goes on.
        if (self->PeerClosed()) return self->Close();
        self->StartTls();
      });
    }
  }

  void HandshakeDisplaced() override {
    asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
      if (!self->closed_ && self->core_.HandshakeDisplaced(*self)) self->Close();
    });
  }

  std::shared_ptr<Connection> Alive() override { return this->weak_from_this().lock(); }

  void StopSoon() override {
    asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
      self->stopping_ = true;
      if (self->phase_ == Phase::Idle || self->phase_ == Phase::Reading ||
          self->phase_ == Phase::Closing)
        self->Close();
    });
  }

 private:
  enum class Phase { Idle, Reading, Handling, Writing, Closing };

  const ConnectionSettings& Limits() const { return core_.settings.connections; }
  tcp::socket& Socket() { return beast::get_lowest_layer(stream_); }

  void WaitForRequest() {
    if (closed_) return;
    if (stopping_) return Close();
    phase_ = Phase::Idle;
    share.busy = false;
    if (buffer_.size() > 0) return ReadHeader();  // pipelined: already here
    buffer_.shrink_to_fit();
    Deadline(Limits().idleTimeoutMs);
    auto self = this->shared_from_this();
    if constexpr (kTls) {
      if (!stream_.Started()) {
        Socket().async_wait(tcp::socket::wait_read, [self](const ErrorCode& ec) {
          if (ec || self->closed_) return self->Close();
          self->phase_ = Phase::Reading;
          self->Deadline(self->Limits().headerTimeoutMs);
          self->ReadHello();
        });
        return;
      }
      stream_.async_read_some(buffer_.prepare(kFirstTlsRead),
                              [self](const ErrorCode& ec, size_t n) {
                                self->buffer_.commit(n);
                                if (ec || self->closed_) return self->Close();
                                self->ReadHeader();
                              });
    } else {
      stream_.async_wait(tcp::socket::wait_read, [self](const ErrorCode& ec) {
        if (ec || self->closed_) return self->Close();
        self->ReadHeader();
      });
    }
  }

  // The client's first record is left in the socket's receive queue, where the kernel holds it,
  // until it is whole (all within the header time-out from its first byte): the socket is told
  // to report data only once it holds the bytes still needed. Anything but a TLS handshake
  // record ends the connection.
  void ReadHello() {
    const int fd = Socket().native_handle();
    unsigned char header[kRecordHeaderBytes];
    const ssize_t got = ::recv(fd, header, sizeof header, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0) return Close();  // the client closed
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Close();
    size_t needed = kRecordHeaderBytes;
    if (got == static_cast<ssize_t>(kRecordHeaderBytes)) {
      const size_t length = static_cast<size_t>(header[3]) << 8 | header[4];
      if (header[0] != 0x16 || header[1] != 0x03 || length == 0 || length > kMostRecordBytes)
        return Close();
      needed += length;
    }
    int queued = 0;
    if (got > 0 && ::ioctl(fd, FIONREAD, &queued) == 0 && static_cast<size_t>(queued) >= needed)
      return OnHello();
    // Woken before that: the client closed its side, or failed.
    if (got > 0 && PeerClosed()) return Close();
    if (!ReportAt(needed)) return Close();
    Socket().async_wait(tcp::socket::wait_read, [self = this->shared_from_this()](const ErrorCode& ec) {
      if (ec || self->closed_) return self->Close();
      self->ReadHello();
    });
  }

  // Whether the client closed its side of the connection (or it failed), whatever it sent first.
  bool PeerClosed() {
    pollfd state{Socket().native_handle(), POLLRDHUP, 0};
    return ::poll(&state, 1, 0) == 1 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR));
  }

  // The least the socket holds before it reports data to read.
  bool ReportAt(size_t bytes) {
    const int at = static_cast<int>(bytes);
    return ::setsockopt(Socket().native_handle(), SOL_SOCKET, SO_RCVLOWAT, &at, sizeof at) == 0;
  }

  void OnHello() {
    if (!ReportAt(1)) return Close();
    switch (core_.AskHandshake(*this)) {
      case HandshakePlaces::Turn::Now: return StartTls();
      case HandshakePlaces::Turn::Later: return;  // HandshakeTurn, or the header time-out
      case HandshakePlaces::Turn::Refused: return Close();
    }
  }

  // The TLS state is made, reads the record from the socket, and the handshake is bounded by
  // its time-out.
  void StartTls() {
    stream_.Start();
    Deadline(Limits().handshakeTimeoutMs);
    stream_.async_handshake(asio::ssl::stream_base::server,
                            [self = this->shared_from_this()](const ErrorCode& ec) {
                              if (self->closed_) return;
                              self->core_.EndHandshake(*self);
                              if (ec) return self->Close();
                              self->WaitForRequest();
                            });
  }

  void ReadHeader() {
    phase_ = Phase::Reading;
    version_ = 11;
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(core_.settings.limits.maxHeaderBytes));
    parser_->body_limit(core_.settings.limits.maxBodyBytes);
    parser_->on_chunk_header(chunkHeader_);
    parser_->get().body().hold = &hold_;
    header_.reset();
    headerBytes_ = 0;
    extensionBytes_ = 0;
    Deadline(Limits().headerTimeoutMs);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](const ErrorCode& ec, size_t bytes) {
                              self->OnHeader(ec, bytes);
                            });
  }

  void OnHeader(const ErrorCode& ec, size_t headerBytes) {
    if (closed_) return;
    if (ec) return OnReadError(ec);
    Request& request = parser_->get();
    version_ = request.version();
    headerBytes_ = headerBytes;
    if (const char* fault = FieldFault(request, version_, parser_->Folded()))
      return Refuse(ApiErrorCode::InvalidJson, fault);
    if (request.count(http::field::transfer_encoding) > 0) {
      // HTTP/1.0 has no Transfer-Encoding: its framing is faulty (RFC 9112 section 6.1).
      if (version_ < 11)
        return Refuse(ApiErrorCode::InvalidJson,
                      "An HTTP/1.0 request cannot be sent with a Transfer-Encoding.");
      // What the parser takes for chunks is read as chunks, and nothing else.
      switch (parser_->chunked() ? CodingsOf(request) : Codings::Faulty) {
        case Codings::Chunked: break;
        // A body framed by codings that do not end in chunks has no length that can be known:
        // read as headers, it would pass for the next request.
        case Codings::Faulty:
          return Refuse(ApiErrorCode::InvalidJson,
                        "The request's Transfer-Encoding is not read here: it must end in chunked, once.");
        case Codings::Unknown:
          return Refuse(ApiErrorCode::NotAvailable,
                        "The request's Transfer-Encoding is not read here: only chunked is.");
      }
    }
    // The headers as they came: trailer fields of chunks are not headers.
    if (parser_->chunked()) header_.emplace(request.base());
    hold_.client = Proxy() ? AddressKey(ClientAddressOf(Address(), ForwardedFor(request),
                                                        core_.settings.trustedProxies))
                           : share.key;
    beast::string_view target = request.target();
    bodyLimit_ = core_.BodyLimitOf(Text(request.method_string()),
                                   PercentDecoded(target.substr(0, target.find('?'))));
    announced_ = kBodyReadBytes;
    if (auto length = parser_->content_length()) {
      if (*length > bodyLimit_) return RefuseBody();
      announced_ = static_cast<size_t>(*length);
    }
    parser_->body_limit(bodyLimit_);
    if (version_ >= 11 && !parser_->is_done() &&
        beast::iequals(request[http::field::expect], "100-continue")) {
      interim_.emplace(http::status::continue_, version_);
      Deadline(Limits().writeTimeoutMs);
      http::async_write(stream_, *interim_,
                        [self = this->shared_from_this()](const ErrorCode& ec, size_t) {
                          self->interim_.reset();
                          if (ec || self->closed_) return self->Close();
                          self->ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    if (parser_->is_done()) return OnBody();
    // Reads grow only as asked: without room made here a body comes 512 bytes at a time.
    buffer_.reserve(std::min(buffer_.max_size(), buffer_.size() + std::min(announced_, kBodyReadBytes)));
    Deadline(Limits().bodyTimeoutMs);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](const ErrorCode& ec, size_t) {
                       if (self->closed_) return;
                       if (ec) return self->OnReadError(ec);
                       self->OnBody();
                     });
  }

  void OnBody() {
    if (header_) {
      const size_t trailerBytes = FieldBytes(parser_->get().base()) - FieldBytes(*header_);
      if (headerBytes_ + extensionBytes_ + trailerBytes > core_.settings.limits.maxHeaderBytes)
        return Refuse(ApiErrorCode::HeadersTooLarge, "The request headers are too large.");
    }
    if (parser_->Folded()) return Refuse(ApiErrorCode::InvalidJson, kFoldedLine);  // in a trailer
    Dispatch();
  }

  void OnReadError(const ErrorCode& ec) {
    if (hold_.refused)
      return Refuse(ApiErrorCode::ServiceUnavailable, "The service is busy; try again shortly.");
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
      return Refuse(ApiErrorCode::HeadersTooLarge, "The request headers are too large.");
    if (ec == http::error::body_limit) return RefuseBody();
    // A request cut short by the client or a time-out has no one to answer.
    if (ec == http::error::end_of_stream || ec == http::error::partial_message || !IsHttpError(ec))
      return Close();
    Refuse(ApiErrorCode::InvalidJson, "The request could not be read.");
  }

  // Answers a request that could not be read whole; the connection ends after the answer.
  void Refuse(ApiErrorCode code, std::string message) {
    parser_.reset();
    keepAlive_ = false;
    headOnly_ = false;
    Send(ErrorAnswer(code, std::move(message)));
  }

  void RefuseBody() {
    if (bodyLimit_ < core_.settings.limits.maxBodyBytes)
      return Refuse(ApiErrorCode::BodyTooLarge, EndpointBodyTooLarge(bodyLimit_).message);
    Refuse(ApiErrorCode::BodyTooLarge, "The request body is too large.");
  }

  void Dispatch() {
    CancelDeadline();
    phase_ = Phase::Handling;
    share.busy = true;
    Request request = parser_->release();
    parser_.reset();
    if (header_) request.base() = std::move(*header_);
    header_.reset();
    keepAlive_ = request.keep_alive();
    headOnly_ = request.method() == http::verb::head;
    ApiRequest api;
    api.method = Text(request.method_string());
    beast::string_view target = request.target();
    size_t question = target.find('?');
    api.path = PercentDecoded(target.substr(0, question));
    if (question != beast::string_view::npos) api.query = Text(target.substr(question + 1));
    api.contentType = Text(request[http::field::content_type]);
    api.authorization = Text(request[http::field::authorization]);
    api.cookie = Text(request[http::field::cookie]);
    api.forwardedFor = ForwardedFor(request);
    api.remoteAddress = Address();
    api.body = std::move(request.body().text);
    Handle(std::move(api), std::nullopt);
  }

  // Hands the request to a worker. `turn`: the request holds the turn of its key (see
  // HttpServer::TurnKey), passed on from the request before it.
  void Handle(ApiRequest api, std::optional<std::string> turn) {
    const bool bulk = api.body.size() > kBulkBodyBytes;
    asio::post(bulk ? *core_.bulkWorkers : *core_.workers,
               [self = this->shared_from_this(), api = std::move(api), bulk,
                turn = std::move(turn)]() mutable {
      Core& core = self->core_;
      if (bulk) RunAsBulk();
      std::string key;
      if (turn) {
        key = std::move(*turn);
      } else {
        key = core.TurnKeyOf(api);
        // Another request of the key is being handled: this one waits for its turn without a
        // worker, and is handed to one again when its turn comes.
        if (!key.empty() && !core.TakeTurn(key, [&] {
              return [self, api = std::move(api), key]() mutable { self->Handle(std::move(api), key); };
            }))
          return;
      }
      // Without admissions, the bulk workers are as many as may be handled at once.
      const bool admitted = bulk && core.bulkAdmission;
      if (admitted) {
        core.bulkInFlight->Enter();
        core.bulkAdmission->Enter();
      }
      bool inside = admitted;
      auto leave = [&] {
        if (std::exchange(inside, false)) core.bulkAdmission->Leave();
      };
      std::optional<OnWaitForWriter> waiting;
      if (admitted) waiting.emplace(leave);
      ApiResponse answer = core.Run(api);  // answers its own failures
      waiting.reset();
      leave();
      if (admitted) core.bulkInFlight->Leave();
      if (!key.empty()) core.PassTurn(key);
      asio::post(self->stream_.get_executor(), [self, answer = std::move(answer)]() mutable {
        self->Send(std::move(answer));
      });
    });
  }

  void Send(ApiResponse answer) {
    if (closed_) return;
    ReleaseBody();
    phase_ = Phase::Writing;
    response_.emplace();
    Response& response = *response_;
    response.version(version_);
    response.result(static_cast<unsigned>(answer.status));
    response.set(http::field::cache_control, "no-store");
    for (const auto& [name, value] : answer.headers) response.insert(name, value);
    response.set(http::field::content_type, answer.contentType);
    response.body() = std::move(answer.body);
    response.keep_alive(keepAlive_ && !stopping_);
    response.prepare_payload();
    // An answer to HEAD has no body, whatever the service answered.
    if (headOnly_) response.body().clear();
    Deadline(Limits().writeTimeoutMs);
    http::async_write(stream_, response,
                      [self = this->shared_from_this()](const ErrorCode& ec, size_t) {
                        bool keep = self->response_->keep_alive();
                        self->response_.reset();
                        if (ec || self->closed_) return self->Close();
                        if (!keep) return self->Finish();
                        self->WaitForRequest();
                      });
  }

  // Ends the connection after its last answer: the TLS close, then our side of TCP, then what
  // the client still sends is dropped until it closes too (or the linger time ends).
  void Finish() {
    phase_ = Phase::Closing;
    share.busy = false;
    if (stopping_) return Close();
    Deadline(kLingerMs);
    if constexpr (kTls) {
      stream_.async_shutdown([self = this->shared_from_this()](const ErrorCode&) {
        if (self->closed_) return;
        self->Drain();
      });
    } else {
      Drain();
    }
  }

  void Drain() {
    ErrorCode ignored;
    Socket().shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    Socket().async_read_some(buffer_.prepare(kFirstTlsRead),
                             [self = this->shared_from_this()](const ErrorCode& ec, size_t) {
                               if (ec || self->closed_) return self->Close();
                               self->Drain();
                             });
  }

  void Close() {
    if (closed_) return;
    closed_ = true;
    phase_ = Phase::Closing;
    CancelDeadline();
    ErrorCode ignored;
    Socket().shutdown(tcp::socket::shutdown_both, ignored);
    Socket().close(ignored);
    ReleaseBody();
    if constexpr (kTls) core_.EndHandshake(*this);
  }

  void Deadline(int64_t ms) {
    uint64_t id = ++deadline_;
    timer_.expires_after(std::chrono::milliseconds(ms));
    timer_.async_wait([self = this->shared_from_this(), id](const ErrorCode& ec) {
      if (!ec && id == self->deadline_) self->Close();
    });
  }

  void CancelDeadline() {
    ++deadline_;
    timer_.cancel();
  }

  void ReleaseBody() { hold_.Release(); }

  Core& core_;
  Stream stream_;
  asio::steady_timer timer_;
  beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  std::function<void(std::uint64_t, beast::string_view, ErrorCode&)> chunkHeader_;
  // The headers of a chunked request, kept apart from the trailer fields the parser adds.
  std::optional<http::request_header<>> header_;
  BodyHold hold_;
  size_t bodyLimit_ = 0;
  size_t announced_ = 0;  // the body's length, or a read's size when it comes in chunks
  size_t headerBytes_ = 0;
  size_t extensionBytes_ = 0;
  std::optional<Response> response_;
  std::optional<http::response<http::empty_body>> interim_;
  Phase phase_ = Phase::Idle;
  uint64_t deadline_ = 0;
  unsigned version_ = 11;
  bool keepAlive_ = false;
  bool headOnly_ = false;
  bool stopping_ = false;
  bool closed_ = false;
};

void Core::Accept() {
  acceptor.async_accept(asio::make_strand(io), [this](const ErrorCode& ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    // A client gone before it was taken is no fault of the listener; anything else (no file
    // left above all) is given a moment to pass.
    if (ec && ec != asio::error::connection_aborted) {
      acceptRetry.expires_after(std::chrono::milliseconds(kAcceptRetryMs));
      acceptRetry.async_wait([this](const ErrorCode& wait) {
        if (!wait) Accept();
      });
      return;
    }
    if (!ec) Welcome(std::move(socket));
    MakeSocketStatesAhead();
    Accept();
  });
}

// Each socket registered here takes a state from asio's pool or makes one; closed, it gives the
// state back to the pool. At most as many sockets as the cap allows are open meanwhile.
void Core::MakeSocketStatesAhead() {
  int open = 0;
  {
    std::lock_guard lock(mutex);
    open = shares->Open();
  }
  const int most = cap + kMostDisplaced;
  if (open + kSocketStatesAhead / 4 < socketStates || socketStates >= most) return;
  const int target = std::min(open + kSocketStatesAhead, most);
  ErrorCode ec;
  const auto protocol = acceptor.local_endpoint(ec).protocol();
  if (ec) return;
  std::vector<tcp::socket> ahead;
  ahead.reserve(static_cast<size_t>(std::max(0, target - open)));
  for (int i = open; i < target; ++i) {
    const int fd = ::dup(acceptor.native_handle());
    if (fd < 0) break;  // no file left: as many as there were
    ahead.emplace_back(io);
    ahead.back().assign(protocol, fd, ec);
    if (ec) {
      ::close(fd);
      break;
    }
  }
  socketStates = std::max(socketStates, open + static_cast<int>(ahead.size()));
}

// A connection over a cap is dropped here, before anything is read or allocated for it.
void Core::Welcome(tcp::socket socket) {
  ErrorCode ec;
  tcp::endpoint peer = socket.remote_endpoint(ec);
  if (ec) return;
  // An IPv4 client of a dual-stack listener as IPv4.
  std::string address = CanonicalAddress(peer.address().to_string());
  bool proxy = IsTrustedProxy(address);
  std::string key = proxy ? std::string() : AddressKey(address);
  if (!Admit(key)) return;
  socket.set_option(tcp::no_delay(true), ec);
  if (tls)
    Launch(std::make_shared<StreamConnection<LazyTlsStream>>(
        *this, LazyTlsStream(std::move(socket), *tls), std::move(address), std::move(key), proxy));
  else
    Launch(std::make_shared<StreamConnection<tcp::socket>>(*this, std::move(socket),
                                                           std::move(address), std::move(key), proxy));
}

// The cap on connections that the process's limit of open files allows.
int FileLimitedCap(const ServerSettings& settings) {
  int cap = settings.connections.maxConnections;
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    long spare = static_cast<long>(files.rlim_cur) - kReservedFiles -
                 kFilesPerDatabaseConnection * settings.databasePool;
    cap = static_cast<int>(std::min<long>(cap, std::max<long>(spare, 16)));
  }
  return cap;
}

}  // namespace

struct HttpServer::Impl {
  Core core;
  std::mutex stopMutex;
  bool stopped = false;
};

HttpServer::HttpServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<HttpServer> HttpServer::Start(const ServerSettings& settings, Handler handler,
                                              std::string* error, BodyLimit bodyLimit,
                                              bool writesWaitForWriter, TurnKey turnKey) {
  std::string ignored;
  std::string& message = error ? *error : ignored;
  auto impl = std::make_unique<Impl>();
  Core& core = impl->core;
  core.settings = settings;
  core.handler = std::move(handler);
  core.cap = FileLimitedCap(settings);
  core.shares.emplace(core.cap, settings.connections.maxConnectionsPerAddress, kMostDisplaced);
  const size_t largest = std::max<size_t>(settings.limits.maxBodyBytes, 1);
  core.smallBody = std::min(largest, kSmallBodyBytes);
  core.smallBodies.budget = kSmallBodiesHeld * core.smallBody;
  core.smallBodies.perClient = kSmallBodiesHeldPerAddress * core.smallBody;
  core.largeBodies.budget = kBodiesHeld * largest;
  core.largeBodies.perClient = kBodiesHeldPerAddress * largest;
  core.bodyLimit = std::move(bodyLimit);
  core.turnKey = std::move(turnKey);

  if (!settings.tlsCertificate.empty() || !settings.tlsPrivateKey.empty()) {
    core.tls.emplace(asio::ssl::context::tls_server);
    asio::ssl::context& tls = *core.tls;
    tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                    asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                    asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
    // A connection waiting between requests gives its record buffers back.
    SSL_CTX_set_mode(tls.native_handle(), SSL_MODE_RELEASE_BUFFERS);
    ErrorCode ec;
    tls.use_certificate_chain_file(settings.tlsCertificate, ec);
    if (!ec) tls.use_private_key_file(settings.tlsPrivateKey, asio::ssl::context::pem, ec);
    if (ec || SSL_CTX_check_private_key(tls.native_handle()) != 1) {
      message = "the TLS certificate or private key cannot be read";
      return nullptr;
    }
  }

  const std::string where = settings.host + ":" + std::to_string(settings.port);
  ErrorCode ec;
  tcp::resolver resolver(core.io);
  auto found = resolver.resolve(settings.host, std::to_string(settings.port),
                                tcp::resolver::passive | tcp::resolver::numeric_service, ec);
  if (ec || found.empty()) {
    message = "cannot listen on " + where;
    return nullptr;
  }
  tcp::endpoint endpoint = found.begin()->endpoint();
  core.acceptor.open(endpoint.protocol(), ec);
  if (!ec) core.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) core.acceptor.bind(endpoint, ec);
  if (!ec) core.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    message = "cannot listen on " + where + ": " + ec.message();
    return nullptr;
  }
  core.port = core.acceptor.local_endpoint(ec).port();

  core.workers = std::make_unique<asio::thread_pool>(static_cast<size_t>(std::max(1, settings.threads)));
  const int atOnce = std::clamp(settings.threads, 1, HttpServer::kBulkRequestsAtOnce);
  if (writesWaitForWriter) {
    // As many threads as the other workers: those past the admission wait in it, or for the
    // writer.
    core.bulkWorkers = std::make_unique<asio::thread_pool>(static_cast<size_t>(std::max(1, settings.threads)));
    core.bulkAdmission = std::make_unique<Admission>(atOnce);
    core.bulkInFlight = std::make_unique<Admission>(atOnce + HttpServer::kBulkRequestsAtWriter);
  } else {
    core.bulkWorkers = std::make_unique<asio::thread_pool>(static_cast<size_t>(atOnce));
  }
  asio::post(core.acceptor.get_executor(), [&core] { core.Accept(); });
  for (int i = 0; i < kIoThreads; ++i)
    core.ioThreads.emplace_back([&core] {
      for (;;) {
        try {
          core.io.run();
          return;
        } catch (const std::exception& e) {
          std::fprintf(stderr, "trainer-server: connection failure: %s\n", e.what());
        }
      }
    });
  return std::unique_ptr<HttpServer>(new HttpServer(std::move(impl)));
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Stop() {
  std::lock_guard once(impl_->stopMutex);
  if (impl_->stopped) return;
  impl_->stopped = true;
  Core& core = impl_->core;
  asio::post(core.acceptor.get_executor(), [&core] {
    ErrorCode ignored;
    core.acceptor.close(ignored);
    core.acceptRetry.cancel();
  });
  std::vector<std::shared_ptr<Connection>> open;
  {
    std::lock_guard lock(core.mutex);
    core.stopping = true;
    for (auto& [raw, weak] : core.connections)
      if (auto connection = weak.lock()) open.push_back(std::move(connection));
  }
  for (auto& connection : open) connection->StopSoon();
  open.clear();
  {
    // Every path of a connection has a deadline but a handler's; wait for those as long as a
    // client may wait for an answer.
    std::unique_lock lock(core.mutex);
    core.changed.wait_for(lock, std::chrono::seconds(60), [&] { return core.shares->Open() == 0; });
  }
  core.keepRunning.reset();
  core.io.stop();
  for (auto& thread : core.ioThreads) thread.join();
  core.workers->join();
  core.bulkWorkers->join();
}

int HttpServer::Port() const { return impl_->core.port; }
bool HttpServer::Tls() const { return impl_->core.tls.has_value(); }
int HttpServer::ConnectionCap() const { return impl_->core.cap; }

}  // namespace server
