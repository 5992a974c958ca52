// trainer-server: the game's back-end service as its own process.
//
//   trainer-server --listen 127.0.0.1:8470 --db sqlite:/var/lib/trainer/data.sqlite3 --title 5A2B9
//   trainer-server --settings server.json --db postgresql://trainer@db/trainer
//
// Flags override the settings file. SIGINT or SIGTERM stops it after running requests end.

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "server/embedded_server.h"

namespace {

// The defaults named here are only text: a flag that is not given leaves the setting as it stands,
// so a changed default has to be changed here too.
constexpr const char* kUsage =
    "usage: trainer-server [--settings FILE] [--listen HOST:PORT] [--db sqlite:FILE | --db "
    "postgresql://...]\n"
    "                      [--title ID]... [--tls-cert FILE --tls-key FILE] [--threads N] "
    "[--db-pool N]\n"
    "  --settings FILE   JSON settings (titles, title data, limits; see docs/server.md)\n"
    "  --listen HOST:PORT  address to serve (default 127.0.0.1, any free port; 0 = any)\n"
    "  --db URL          sqlite:FILE or a PostgreSQL URI\n"
    "  --title ID        a title this server serves (repeatable; adds to the settings file's;\n"
    "                    default: the game's own, 9F2C4 and 5A2B9)\n"
    "  --tls-cert FILE, --tls-key FILE  serve HTTPS with this PEM certificate and key\n"
    "  --threads N       requests handled at once: worker threads (default 64)\n"
    "  --db-pool N       database connections for writes (default 8; reads: twice as many)\n";

// The titles the game itself asks for in production (resources/Settings/Backend.json): the
// real-prize build's and the free build's. Served when no title is given.
constexpr const char* kGameTitles[] = {"9F2C4", "5A2B9"};

// Takes a whole decimal number from 1 to 4096 and leaves `out` alone otherwise. "64x" fails
// because strtol stops at the x, and a number too large for long comes back as LONG_MAX or
// LONG_MIN, which the range turns down. As 0 is never accepted, main can use it for "not given".
bool ParseCount(const std::string& text, int& out) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 1 || value > 4096) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  server::ServerSettings settings;
  std::string settingsFile;
  std::vector<std::string> extraTitles;
  bool listenGiven = false;
  // Flags are gathered in locals first and applied after the settings file is read, so they win
  // wherever they stand on the command line.
  std::string listen, db, cert, key;
  int threads = 0, pool = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the argument after the flag and moves `i` past it, so that the loop does not read the
    // value as a flag. False when the flag is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--settings") {
      ok = value(settingsFile);
    } else if (arg == "--listen") {
      ok = value(listen);
      listenGiven = true;
    } else if (arg == "--db") {
      ok = value(db);
    } else if (arg == "--title") {
      ok = value(text);
      // Without a value this adds an empty id, but the check of `ok` below ends the program before
      // it is used.
      extraTitles.push_back(text);
    } else if (arg == "--tls-cert") {
      ok = value(cert);
    } else if (arg == "--tls-key") {
      ok = value(key);
    } else if (arg == "--threads") {
      ok = value(text) && ParseCount(text, threads);
    } else if (arg == "--db-pool") {
      ok = value(text) && ParseCount(text, pool);
    } else {
      std::fprintf(stderr, "trainer-server: unknown argument %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "trainer-server: %s needs a valid value\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }

  std::string error;
  if (!settingsFile.empty() && !server::LoadSettingsFile(settingsFile, settings, &error)) {
    std::fprintf(stderr, "trainer-server: %s\n", error.c_str());
    return 2;
  }
  // Tested by `listenGiven`, not by the text: an empty address reaches the parser, where an empty
  // --db or --tls-cert counts as not given.
  if (listenGiven && !server::ParseListenAddress(listen, settings.host, settings.port)) {
    std::fprintf(stderr, "trainer-server: --listen needs HOST:PORT\n");
    return 2;
  }
  if (!db.empty()) settings.database = db;
  for (const std::string& id : extraTitles) settings.titles.push_back({id, {}});
  // Checked once both the file's titles and the flags' are in, so either source keeps the game's
  // own from being added.
  if (settings.titles.empty()) {
    for (const char* id : kGameTitles) settings.titles.push_back({id, {}});
    std::fprintf(stderr, "trainer-server: no --title given: serving the game's own titles %s and %s\n",
                 kGameTitles[0], kGameTitles[1]);
  }
  if (!cert.empty()) settings.tlsCertificate = cert;
  if (!key.empty()) settings.tlsPrivateKey = key;
  if (threads) settings.threads = threads;
  if (pool) settings.databasePool = pool;
  if (settings.database.empty()) {
    std::fprintf(stderr, "trainer-server: --db is required\n%s", kUsage);
    return 2;
  }

  // Signals go to one waiting thread, not to whichever worker happens to run.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before Start: threads inherit the mask of the thread that creates them, and sigwait
  // below needs both signals blocked.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Otherwise a write to a socket whose peer has closed could end the whole process; now it fails
  // with EPIPE.
  std::signal(SIGPIPE, SIG_IGN);

  // Each connection is an open file: allow what the cap needs, as far as the hard limit goes.
  rlimit files{};
  rlim_t wanted = static_cast<rlim_t>(settings.connections.maxConnections) + 1024;
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < wanted) {
    // With a cap of 10000, 11024 files are wanted; a hard limit of 4096 gives 4096. This only
    // raises the soft limit, and comes before Start, which fits the connection cap to it.
    files.rlim_cur = std::min(wanted, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
  }

  auto running = server::EmbeddedServer::Start(settings, &error);
  if (!running) {
    std::fprintf(stderr, "trainer-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("trainer-server: listening on %s (%s, schema %d)\n", running->BaseUrl().c_str(),
              settings.database.starts_with("sqlite:") ? "sqlite" : "postgresql",
              running->SchemaVersion());
  // Output to a pipe or file is buffered, and the wait below would hold this line back until the
  // stop.
  std::fflush(stdout);
  if (running->ConnectionCap() < settings.connections.maxConnections)
    std::fprintf(stderr, "trainer-server: the limit of open files allows %d connections, not %d\n",
                 running->ConnectionCap(), settings.connections.maxConnections);
  int signal = 0;
  // A signal that came during Start is still pending and is taken here at once. The signals stay
  // blocked afterwards, so a second one does not cut Stop short.
  sigwait(&stopSignals, &signal);
  running->Stop();
  std::printf("trainer-server: stopped\n");
  return 0;
}
