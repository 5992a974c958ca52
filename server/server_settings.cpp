/*
 * Lays a JSON settings file over a ServerSettings that already holds defaults, and parses listen
 * addresses. Read and ReadSeconds leave a value as it was when its member is absent or null, so a
 * file need only name what it changes. Loading stops at the first fault, whose text goes to the
 * caller, and range checks run last, on the merged values.
 */
#include "server/server_settings.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace server {
namespace {

using Json = nlohmann::json;

// Reads one member when present; false with `error` set when it has the wrong kind.
template <class T>
bool Read(const Json& object, const char* member, T& out, std::string& error) {
  // An absent or null member counts as success and leaves `out` alone, which is how defaults
  // survive.
  auto it = object.find(member);
  if (it == object.end() || it->is_null()) return true;
  try {
    out = it->get<T>();
    return true;
  } catch (const Json::exception&) {
    error = std::string("settings member \"") + member + "\" has the wrong kind";
    return false;
  }
}

// The file speaks in seconds and the settings in milliseconds. The current value seeds the read,
// so an absent member writes its default back: 900000 becomes 900 and then 900000 again. Defaults
// must therefore be whole seconds; one of 500 would become 0 and be refused even with the member
// absent.
bool ReadSeconds(const Json& object, const char* member, int64_t& outMs, std::string& error) {
  int64_t seconds = outMs / 1000;
  if (!Read(object, member, seconds, error)) return false;
  if (seconds <= 0) {
    error = std::string("settings member \"") + member + "\" must be above 0";
    return false;
  }
  outMs = seconds * 1000;
  return true;
}

// Appends to `titles` without clearing it, so titles the caller already set stay, as do those read
// before a faulty entry.
bool ReadTitles(const Json& list, std::vector<TitleSettings>& titles, std::string& error) {
  if (!list.is_array()) {
    error = "settings member \"titles\" must be an array";
    return false;
  }
  for (const Json& entry : list) {
    TitleSettings title;
    // The order matters: operator[] on a constant JSON object requires the key to exist, so
    // contains() has to come first.
    if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
      error = "each title needs an \"id\" string";
      return false;
    }
    title.id = entry["id"].get<std::string>();
    if (auto data = entry.find("titleData"); data != entry.end()) {
      if (!data->is_object()) {
        error = "\"titleData\" of title " + title.id + " must be an object";
        return false;
      }
      // A value is stored as text: a string as it is, anything else as its JSON.
      for (const auto& [key, value] : data->items())
        title.titleData.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
    }
    titles.push_back(std::move(title));
  }
  return true;
}

}  // namespace

// Writes `host` and `port` only on success. Port 0 is accepted, and ServerSettings uses it for any
// free port.
bool ParseListenAddress(const std::string& text, std::string& host, int& port) {
  // The last colon separates the port, since an IPv6 host holds colons of its own: "[::1]:8080"
  // splits into "[::1]" and "8080", and the brackets are then removed to leave "::1".
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  std::string h = text.substr(0, colon);
  if (h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  int p = -1;
  const char* begin = text.data() + colon + 1;
  const char* end = text.data() + text.size();
  auto [last, ec] = std::from_chars(begin, end, p);
  // The number must reach the end of the text, so "80x" is refused, and one too large for an int
  // is reported through `ec`. The host is tested again because "[]" is empty once its brackets are
  // gone.
  if (ec != std::errc() || last != end || p < 0 || p > 65535 || h.empty()) return false;
  host = h;
  port = p;
  return true;
}

// On failure `settings` may already hold members read before the fault, so the caller should not
// go on with it. Unknown members are ignored without a message. The password cost, the recovery
// token lifetime and defaultBodyBytes are not read from the file and keep the caller's values.
bool LoadSettingsFile(const std::string& path, ServerSettings& settings, std::string* error) {
  std::string ignored;
  // Lets the code below write its message unconditionally, even when the caller passed no `error`.
  std::string& message = error ? *error : ignored;
  std::ifstream in(path);
  if (!in) {
    message = "cannot read the settings file " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Exceptions are turned off here, so malformed JSON comes back as a discarded value, tested on
  // the next line.
  Json json = Json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    message = "the settings file " + path + " is not a JSON object";
    return false;
  }
  std::string listen;
  if (!Read(json, "listen", listen, message)) return false;
  // An absent or empty "listen" keeps the host and port already set.
  if (!listen.empty() && !ParseListenAddress(listen, settings.host, settings.port)) {
    message = "settings member \"listen\" must be HOST:PORT";
    return false;
  }
  // The || chain stops at the first member that fails, so the message names that one.
  if (!Read(json, "database", settings.database, message) ||
      !Read(json, "databasePool", settings.databasePool, message) ||
      !Read(json, "threads", settings.threads, message) ||
      !Read(json, "tlsCertificate", settings.tlsCertificate, message) ||
      !Read(json, "tlsPrivateKey", settings.tlsPrivateKey, message) ||
      !Read(json, "trustedProxies", settings.trustedProxies, message) ||
      !Read(json, "allowSkipDays", settings.allowSkipDays, message) ||
      !ReadSeconds(json, "ticketLifetimeSeconds", settings.ticketLifetimeMs, message))
    return false;
  // Unlike a single member read with Read, a section that is present but null is refused, here and
  // for the sections below.
  if (auto titles = json.find("titles"); titles != json.end())
    if (!ReadTitles(*titles, settings.titles, message)) return false;
  if (auto limits = json.find("limits"); limits != json.end()) {
    LimitSettings& l = settings.limits;
    // The object test comes first because the reads search the section by member name.
    if (!limits->is_object() || !Read(*limits, "failuresPerAccount", l.failuresPerAccount, message) ||
        !Read(*limits, "failuresPerAddress", l.failuresPerAddress, message) ||
        !Read(*limits, "failuresWhenTargeted", l.failuresWhenTargeted, message) ||
        !ReadSeconds(*limits, "failureWindowSeconds", l.failureWindowMs, message) ||
        !ReadSeconds(*limits, "playSecondsPerDay", l.playMsPerDay, message) ||
        !Read(*limits, "recoveriesPerEmail", l.recoveriesPerEmail, message) ||
        !Read(*limits, "recoveriesPerAddress", l.recoveriesPerAddress, message) ||
        !ReadSeconds(*limits, "recoveryWindowSeconds", l.recoveryWindowMs, message) ||
        !Read(*limits, "accountsPerAddress", l.accountsPerAddress, message) ||
        !ReadSeconds(*limits, "accountWindowSeconds", l.accountWindowMs, message) ||
        !Read(*limits, "playerDataKeys", l.playerDataKeys, message) ||
        !Read(*limits, "playerDataValueBytes", l.playerDataValueBytes, message) ||
        !Read(*limits, "playerDataBytes", l.playerDataBytes, message) ||
        !Read(*limits, "eventsPerDay", l.eventsPerDay, message) ||
        !Read(*limits, "eventBytesPerDay", l.eventBytesPerDay, message) ||
        !Read(*limits, "maxBodyBytes", l.maxBodyBytes, message) ||
        !Read(*limits, "maxHeaderBytes", l.maxHeaderBytes, message)) {
      // A failed read has already set its own message; an empty one means the section is not an
      // object. This relies on `error` being empty when the function is called, since nothing
      // clears it on entry.
      if (message.empty()) message = "settings member \"limits\" must be an object";
      return false;
    }
  }
  if (auto connections = json.find("connections"); connections != json.end()) {
    ConnectionSettings& c = settings.connections;
    if (!connections->is_object() || !Read(*connections, "maxConnections", c.maxConnections, message) ||
        !Read(*connections, "maxConnectionsPerAddress", c.maxConnectionsPerAddress, message) ||
        !ReadSeconds(*connections, "idleTimeoutSeconds", c.idleTimeoutMs, message) ||
        !ReadSeconds(*connections, "headerTimeoutSeconds", c.headerTimeoutMs, message) ||
        !ReadSeconds(*connections, "handshakeTimeoutSeconds", c.handshakeTimeoutMs, message) ||
        !ReadSeconds(*connections, "bodyTimeoutSeconds", c.bodyTimeoutMs, message) ||
        !ReadSeconds(*connections, "writeTimeoutSeconds", c.writeTimeoutMs, message)) {
      if (message.empty()) message = "settings member \"connections\" must be an object";
      return false;
    }
  }
  if (auto site = json.find("operator"); site != json.end()) {
    OperatorSiteSettings& o = settings.operatorSite;
    if (!site->is_object() || !Read(*site, "enabled", o.enabled, message) ||
        !Read(*site, "debugSessions", o.debugSessions, message) ||
        !Read(*site, "maintenance", o.maintenance, message) ||
        !ReadSeconds(*site, "sessionLifetimeSeconds", o.sessionLifetimeMs, message)) {
      if (message.empty()) message = "settings member \"operator\" must be an object";
      return false;
    }
  }
  // From here on the merged values are checked, so a bad value the caller set beforehand is
  // refused just like one from the file.
  if (settings.databasePool < 1 || settings.threads < 1) {
    message = "databasePool and threads must be at least 1";
    return false;
  }
  if (settings.connections.maxConnections < 1 || settings.connections.maxConnectionsPerAddress < 1) {
    message = "maxConnections and maxConnectionsPerAddress must be at least 1";
    return false;
  }
  const LimitSettings& l = settings.limits;
  if (l.accountsPerAddress < 1 || l.playerDataKeys < 1 || l.playerDataValueBytes < 1 ||
      l.playerDataBytes < 1 || l.eventsPerDay < 1 || l.eventBytesPerDay < 1) {
    message = "accountsPerAddress, playerDataKeys, playerDataValueBytes, playerDataBytes, "
              "eventsPerDay and eventBytesPerDay must be at least 1";
    return false;
  }
  if (settings.limits.maxHeaderBytes < 1024) {
    message = "maxHeaderBytes must be at least 1024";
    return false;
  }
  return true;
}

}  // namespace server
