#pragma once
// What a server process is told at start: where to listen, which database, which titles, and
// the limits it applies. `trainer-server` fills it from its flags and an optional settings file;
// the app fills it for the embedded server.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/security.h"

namespace server {

struct TitleSettings {
  std::string id;
  // Title data written at start (key, text); existing keys are overwritten.
  std::vector<std::pair<std::string, std::string>> titleData;
};

struct LimitSettings {
  // Wrong passwords within the window: an address may fail `failuresPerAccount` times on one
  // account and `failuresPerAddress` times in all before its e-mail logins are refused. An
  // account that failed `failuresPerAccount` times from all addresses together is targeted:
  // each address may then fail only `failuresWhenTargeted` times on it, while an address that
  // has not failed on it still logs in with the right password. Unknown device and custom ids
  // (logins without CreateAccount) and refused operator sessions count per address on their
  // own, up to `failuresPerAddress`; a login that may create its account is never refused for
  // them.
  int64_t failuresPerAccount = 10;
  int64_t failuresPerAddress = 100;
  int64_t failuresWhenTargeted = 3;
  int64_t failureWindowMs = 15 * 60 * 1000;
  // The play time an account's game logs may add up to per day (each log counts the least time
  // its game takes; a sliding allowance that refills at this rate). Logs beyond it are answered
  // "try later" and stay in the client's queue.
  int64_t playMsPerDay = 24LL * 60 * 60 * 1000;
  // Recovery requests per e-mail address and per client address within the window.
  int64_t recoveriesPerEmail = 3;
  int64_t recoveriesPerAddress = 20;
  int64_t recoveryWindowMs = 60 * 60 * 1000;
  // Accounts made by logins from one client address within the window (many players may share
  // an address); a login that finds its account is never counted or refused.
  int64_t accountsPerAddress = 100;
  int64_t accountWindowMs = 60 * 60 * 1000;
  // What one account may store. Player data: keys, the bytes of one value, and the bytes of
  // all its keys and values together. Player events per day (UTC, the service's clock): how
  // many, and the bytes of their names and bodies.
  int64_t playerDataKeys = 32;
  int64_t playerDataValueBytes = 64 * 1024;
  int64_t playerDataBytes = 256 * 1024;
  int64_t eventsPerDay = 10000;
  int64_t eventBytesPerDay = 4 * 1024 * 1024;
  // Request bodies: the largest any request may send, and the default for an endpoint.
  size_t maxBodyBytes = 1024 * 1024;
  size_t defaultBodyBytes = 16 * 1024;
  // The request line and headers together; over it the answer is 431.
  size_t maxHeaderBytes = 8 * 1024;
};

// The HTTP layer's connections (docs/server.md). A connection past a time-out is closed.
struct ConnectionSettings {
  // Open connections in all, and per client (the socket's peer, an IPv6 one by its /64; trusted
  // proxies are not capped per address). A connection over a cap is closed at once, unless at
  // the cap in all its client holds at least two fewer than the client holding the most (one
  // of whose connections is closed instead). The total is also kept below the process's limit
  // of open files.
  int maxConnections = 20000;
  int maxConnectionsPerAddress = 256;
  // Waiting for a request's first byte: after connecting and between kept-alive requests.
  int64_t idleTimeoutMs = 5 * 1000;
  // From a request's first byte to the end of its headers; on HTTPS, from the connection's
  // first byte to the end of its ClientHello and its turn to make a TLS state.
  int64_t headerTimeoutMs = 10 * 1000;
  // A TLS handshake, from the TLS state made for it to its end.
  int64_t handshakeTimeoutMs = 5 * 1000;
  // The whole body, after the headers.
  int64_t bodyTimeoutMs = 30 * 1000;
  // Sending the whole answer.
  int64_t writeTimeoutMs = 10 * 1000;
};

// The stand-in card-room operator served under /operator (docs/server.md).
struct OperatorSiteSettings {
  bool enabled = true;
  // A session for a user name without a password (the debug builds' fake operator login).
  // Never on a server players reach.
  bool debugSessions = false;
  // The site shows its maintenance notice.
  bool maintenance = false;
  int64_t sessionLifetimeMs = 12LL * 60 * 60 * 1000;
};

struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::string database;  // "sqlite:FILE" or "postgresql://..."
  int databasePool = 8;
  int threads = 64;  // requests handled at once (worker threads; connections are not bound to one)
  std::vector<TitleSettings> titles;
  // HTTPS when both are set (PEM files).
  std::string tlsCertificate;
  std::string tlsPrivateKey;
  // Addresses of load balancers whose X-Forwarded-For names the client.
  std::vector<std::string> trustedProxies;
  int64_t ticketLifetimeMs = 24LL * 60 * 60 * 1000;
  int64_t recoveryTokenLifetimeMs = 60LL * 60 * 1000;
  PasswordCost passwordCost = PasswordCost::Interactive();
  // Whether "SkipDays" may move a player's clock ahead: a debug feature, off for a production
  // service (tests and the debug build's embedded service turn it on).
  bool allowSkipDays = false;
  LimitSettings limits;
  ConnectionSettings connections;
  OperatorSiteSettings operatorSite;
};

// Reads a settings file (JSON, see docs/server.md) over `settings`; false with `error` set when
// the file cannot be read or a member has the wrong kind.
bool LoadSettingsFile(const std::string& path, ServerSettings& settings, std::string* error);

// Parses "HOST:PORT"; false when malformed.
bool ParseListenAddress(const std::string& text, std::string& host, int& port);

}  // namespace server
