#pragma once
// A running service: database opened and migrated, titles registered, HTTP(S) served on its own
// threads until `Stop`. `trainer-server` runs one; the app starts one in-process on a SQLite
// file in its data folder and a loopback port (app/service/embedded_service.h).
//
// - `Start` binds before it returns, so the port is known and accepting at once; port 0 takes
//   any free port.
// - `Stop` (also the destructor) stops accepting, lets running requests finish and closes the
//   database. Safe to call twice.

#include <memory>
#include <string>

#include "server/server_settings.h"
#include "server/service.h"

namespace server {

class EmbeddedServer {
 public:
  // Null with `error` set when the database, the schema, TLS or the port fails.
  static std::unique_ptr<EmbeddedServer> Start(const ServerSettings& settings, std::string* error,
                                               Clock clock = SystemClockMs);
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  void Stop();
  // Blocks until `Stop` is called from another thread (or a signal handler's helper thread).
  void Wait();

  int Port() const;
  // The cap on open connections in force: the setting, or less to fit the limit of open files.
  int ConnectionCap() const;
  // "http://127.0.0.1:PORT" (https with TLS); the host as bound.
  std::string BaseUrl() const;
  int SchemaVersion() const;
  Store& Data();
  Service& Api();

 private:
  struct Impl;
  explicit EmbeddedServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
