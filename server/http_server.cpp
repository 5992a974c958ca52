#include "server/http_server.h"

#include <sys/resource.h>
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
// when the connection is told to start, once the client's first record has been read: until then
// a connection costs what a plain one does.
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
  // `received`: the bytes the client sent first, read before the stream started.
  template <class Buffers, class Token>
  auto async_handshake(asio::ssl::stream_base::handshake_type type, const Buffers& received,
                       Token&& token) {
    return tls_->async_handshake(type, received, std::forward<Token>(token));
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
// A TLS connection's first record (the ClientHello) is read into a buffer that grows with the
// bytes that came, before any TLS state is made. Then it waits for a turn to make one: at most
// this many handshakes hold a TLS state at once (the others wait, in the order they came), and
// one client address (a trusted proxy excepted) has at most this many connections holding one
// or waiting for one (those past it are closed).
constexpr int kHandshakesAtOnce = 256;
constexpr int kHandshakesPerAddress = 8;
// A TLS record's header, and the most its plaintext (a ClientHello) may hold (RFC 8446 5.1).
constexpr size_t kRecordHeaderBytes = 5;
constexpr size_t kMostRecordBytes = 16384;
// A body is read in pieces of up to this size, through a buffer given back once it is read.
constexpr size_t kBodyReadBytes = 64 * 1024;
// Waiting before accepting again after a failure (such as no file left).
constexpr int kAcceptRetryMs = 50;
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
  Connection(std::string address, bool proxy) : address_(std::move(address)), proxy_(proxy) {}
  virtual ~Connection() = default;
  // Ends the connection once it has answered the request it is handling, if any.
  virtual void StopSoon() = 0;
  // Its turn to make a TLS state came, while it waited for one.
  virtual void HandshakeTurn() {}
  const std::string& Address() const { return address_; }
  bool Proxy() const { return proxy_; }

  // Where its handshake stands among the others'; kept by Core, under its handshake mutex.
  enum class Handshake { None, Waiting, Running };
  struct Waiter {
    Connection* connection;
    std::weak_ptr<Connection> alive;
  };
  Handshake handshake = Handshake::None;
  std::list<Waiter>::iterator waiting;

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
  int open = 0;
  std::unordered_map<std::string, int> perAddress;
  std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;

  std::mutex bodyMutex;
  BodyRoom smallBodies;
  BodyRoom largeBodies;

  std::mutex handshakeMutex;
  int handshakes = 0;  // holding a TLS state
  std::unordered_map<std::string, int> handshakesPerAddress;  // holding one or waiting
  std::list<Connection::Waiter> handshakeQueue;

  asio::io_context io{kIoThreads};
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
    return std::find(proxies.begin(), proxies.end(), address) != proxies.end();
  }

  // Counts a new connection in; false when a cap is reached or the server stops.
  bool Admit(const std::string& address, bool proxy) {
    std::lock_guard lock(mutex);
    if (stopping || open >= cap) return false;
    if (!proxy) {
      auto it = perAddress.find(address);
      if (it != perAddress.end() && it->second >= settings.connections.maxConnectionsPerAddress)
        return false;
      ++perAddress[address];
    }
    ++open;
    return true;
  }

  // Registers an admitted connection for `Stop`; false when the server began to stop.
  bool Register(const std::shared_ptr<Connection>& connection) {
    std::lock_guard lock(mutex);
    if (stopping) return false;
    connections.emplace(connection.get(), connection);
    return true;
  }

  void Leave(Connection* connection) {
    std::lock_guard lock(mutex);
    connections.erase(connection);
    --open;
    if (!connection->Proxy()) {
      auto it = perAddress.find(connection->Address());
      if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    }
    changed.notify_all();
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

  enum class Turn { Now, Later, Refused };

  // A connection whose ClientHello was read asks to make its TLS state: now, later (it is
  // told by HandshakeTurn), or never (its address has too many handshakes).
  Turn AskHandshake(const std::shared_ptr<Connection>& connection) {
    std::lock_guard lock(handshakeMutex);
    if (!connection->Proxy()) {
      int& mine = handshakesPerAddress[connection->Address()];
      if (mine >= kHandshakesPerAddress) return Turn::Refused;
      ++mine;
    }
    if (handshakes < kHandshakesAtOnce) {
      ++handshakes;
      connection->handshake = Connection::Handshake::Running;
      return Turn::Now;
    }
    connection->handshake = Connection::Handshake::Waiting;
    connection->waiting = handshakeQueue.insert(handshakeQueue.end(), {connection.get(), connection});
    return Turn::Later;
  }

  // The handshake of `connection` ended (or it closed): its place goes to the first that waits.
  void EndHandshake(Connection& connection) {
    std::shared_ptr<Connection> next;
    {
      std::lock_guard lock(handshakeMutex);
      if (!DropHandshake(connection)) return;
      while (!handshakeQueue.empty() && !next) {
        Connection::Waiter first = handshakeQueue.front();
        handshakeQueue.pop_front();
        first.connection->handshake = Connection::Handshake::None;
        next = first.alive.lock();
        if (!next) {
          // Ending: its destructor, waiting for this lock, finds nothing left to end.
          ForgetHandshakeOf(*first.connection);
          continue;
        }
        next->handshake = Connection::Handshake::Running;
        ++handshakes;
      }
    }
    if (next) next->HandshakeTurn();
  }

  // Under the handshake mutex. True when `connection` gave back a running handshake's place.
  bool DropHandshake(Connection& connection) {
    const Connection::Handshake was = connection.handshake;
    if (was == Connection::Handshake::None) return false;
    connection.handshake = Connection::Handshake::None;
    ForgetHandshakeOf(connection);
    if (was == Connection::Handshake::Waiting) {
      handshakeQueue.erase(connection.waiting);
      return false;
    }
    --handshakes;
    return true;
  }

  void ForgetHandshakeOf(const Connection& connection) {
    if (connection.Proxy()) return;
    auto it = handshakesPerAddress.find(connection.Address());
    if (it != handshakesPerAddress.end() && --it->second <= 0) handshakesPerAddress.erase(it);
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

  void Accept();
  void Welcome(tcp::socket socket);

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
  StreamConnection(Core& core, Stream stream, std::string address, bool proxy)
      : Connection(std::move(address), proxy),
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
        if (!self->closed_) self->StartTls();
      });
    }
  }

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

  // The client's first record, read as its bytes come (all within the header time-out from
  // the first) into a buffer of their size; anything but a TLS handshake record ends the
  // connection.
  void ReadHello() {
    ErrorCode ec;
    Socket().non_blocking(true, ec);
    while (!ec) {
      const size_t ready = Socket().available(ec);
      if (ec) break;
      const size_t had = hello_.size();
      const size_t whole = had < kRecordHeaderBytes ? kRecordHeaderBytes : kRecordHeaderBytes + HelloRecordBytes();
      // At least a byte, to see the end of the stream.
      hello_.resize(had + std::clamp<size_t>(ready, 1, whole - had));
      const size_t got = Socket().read_some(asio::buffer(hello_.data() + had, hello_.size() - had), ec);
      hello_.resize(had + got);
      if (hello_.size() >= kRecordHeaderBytes) {
        if (!IsHandshakeRecord()) return Close();
        if (hello_.size() == kRecordHeaderBytes + HelloRecordBytes()) return OnHello();
      }
    }
    if (ec != asio::error::would_block) return Close();  // the client closed, or failed
    Socket().async_wait(tcp::socket::wait_read, [self = this->shared_from_this()](const ErrorCode& ec) {
      if (ec || self->closed_) return self->Close();
      self->ReadHello();
    });
  }

  size_t HelloRecordBytes() const {
    return static_cast<size_t>(static_cast<unsigned char>(hello_[3])) << 8 |
           static_cast<unsigned char>(hello_[4]);
  }
  bool IsHandshakeRecord() const {
    const size_t length = HelloRecordBytes();
    return hello_[0] == 0x16 && hello_[1] == 0x03 && length > 0 && length <= kMostRecordBytes;
  }

  void OnHello() {
    switch (core_.AskHandshake(this->shared_from_this())) {
      case Core::Turn::Now: return StartTls();
      case Core::Turn::Later: return;  // HandshakeTurn, or the header time-out
      case Core::Turn::Refused: return Close();
    }
  }

  // The TLS state is made, given the record read, and the handshake bounded by its time-out.
  void StartTls() {
    stream_.Start();
    Deadline(Limits().handshakeTimeoutMs);
    stream_.async_handshake(asio::ssl::stream_base::server, asio::buffer(hello_),
                            [self = this->shared_from_this()](const ErrorCode& ec, size_t) {
                              if (self->closed_) return;
                              self->core_.EndHandshake(*self);
                              std::string().swap(self->hello_);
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
    hold_.client = Proxy() ? ClientAddressOf(Address(), ForwardedFor(request), core_.settings.trustedProxies)
                           : Address();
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
  std::string hello_;  // a TLS connection's first record, until its handshake ends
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
    Accept();
  });
}

// A connection over a cap is dropped here, before anything is read or allocated for it.
void Core::Welcome(tcp::socket socket) {
  ErrorCode ec;
  tcp::endpoint peer = socket.remote_endpoint(ec);
  if (ec) return;
  std::string address = peer.address().to_string();
  bool proxy = IsTrustedProxy(address);
  if (!Admit(address, proxy)) return;
  socket.set_option(tcp::no_delay(true), ec);
  if (tls)
    Launch(std::make_shared<StreamConnection<LazyTlsStream>>(
        *this, LazyTlsStream(std::move(socket), *tls), std::move(address), proxy));
  else
    Launch(std::make_shared<StreamConnection<tcp::socket>>(*this, std::move(socket),
                                                           std::move(address), proxy));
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
    core.changed.wait_for(lock, std::chrono::seconds(60), [&] { return core.open == 0; });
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
