#pragma once
// The service's HTTP/1.1 layer (HTTPS with a certificate): an event-driven server whose few I/O
// threads hold every connection, and a pool of `threads` workers that run the handler, which may
// block on storage. An idle or slow connection costs its socket and a small buffer, never a
// worker.
//
// - Connections are capped in all and per client (ConnectionSettings; a client is counted by its
//   AddressKey); a connection over a cap is closed at once, before anything is read, unless at
//   the cap in all its client holds fewer than another, one of whose connections it replaces
//   (ConnectionShares).
// - Time-outs: a request's first byte (after connecting and between kept-alive requests), its
//   headers, its body, and sending the answer. A connection past one is closed.
// - A connection's requests are answered one at a time, in the order sent (pipelined ones too).
//   A request that cannot be read whole is answered (431 headers too large, 413 body too large,
//   400 unreadable or framed faultily, 501 in a transfer coding not read here) and the
//   connection is closed after that answer.
// - Bodies are held by the memory they take as their bytes arrive, bounded per client (the
//   peer, or the client a trusted proxy names) and in all, small bodies in a room of their own;
//   a body over a bound answers 503. An endpoint's own body limit (`BodyLimit`) is answered from
//   the announced length, before the body is read.
// - HTTPS: a connection's first record (the ClientHello) waits whole in the kernel before its
//   TLS state is made; handshakes holding a TLS state are capped per client and in all, shared
//   between clients (HandshakePlaces: the others wait, a stalled one gives its place to a client
//   holding fewer) and bounded by their own time-out.
// - After a flood of connections closes, the memory they took is given back to the system.
// - Chunked bodies: trailer fields are not taken as headers; they, the chunk extensions and the
//   headers count against the header limit together.
// - Requests that the handler's `TurnKey` names alike are handled one at a time, in order.
// - `Stop` stops accepting, closes the connections waiting for a request, lets the running
//   requests finish and answer, then returns. Safe to call twice.

#include <functional>
#include <memory>
#include <string>

#include "server/server_settings.h"
#include "server/service.h"

namespace server {

class HttpServer {
 public:
  // Requests with a large body (batches of game logs) handled at once, at most, besides up to
  // kBulkRequestsAtWriter more that wait for the database's writer thread (SQLite, when
  // `Start` is told its writes wait for one); the others
  // wait in the server for their turn. Fewer batches that compete for the processors at once
  // leave them to the short requests sooner; those at the writer are committed together.
  static constexpr int kBulkRequestsAtOnce = 8;
  static constexpr int kBulkRequestsAtWriter = 8;

  using Handler = std::function<ApiResponse(const ApiRequest&)>;
  // The largest body that the handler takes for a method and (decoded) path; the settings'
  // `maxBodyBytes` applies whatever it says.
  using BodyLimit = std::function<size_t(const std::string& method, const std::string& path)>;

  // Requests with the same non-empty key are handled one at a time, in the order they came
  // (one account's writes, which would wait for each other in storage): one that comes while
  // another of its key is handled waits in the server, holding no worker and no place among
  // the large requests handled at once, so that one key's requests never hold up the others'.
  using TurnKey = std::function<std::string(const ApiRequest&)>;

  // Binds and listens before it returns. Null with `error` set when TLS or the address fails.
  static std::unique_ptr<HttpServer> Start(const ServerSettings& settings, Handler handler,
                                           std::string* error, BodyLimit bodyLimit = {},
                                           bool writesWaitForWriter = false, TurnKey turnKey = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  void Stop();
  int Port() const;
  bool Tls() const;
  // The cap on open connections in force: the setting, lowered to fit the limit of open files.
  int ConnectionCap() const;

 private:
  struct Impl;
  explicit HttpServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
