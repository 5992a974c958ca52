/*
 * Turns an already parsed HTTP request into an answer, without touching a socket. The constructor
 * fills one route table, the health check first and then the groups of endpoints, and every later
 * lookup goes through Match. Handle finds the route, checks session and body, runs the handler and
 * converts what it returns or throws into an ApiResponse. BodyLimit and TurnKey make the same
 * match on their own, so the HTTP layer can ask about a request apart from Handle. The table has
 * no lock, so routes must be added before requests are handled on other threads.
 */
#include "server/service.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <exception>
#include <limits>

#include "server/address_key.h"
#include "server/ascii.h"
#include "server/json_parse.h"
#include "server/security.h"

namespace server {
namespace {

// Repeated, leading and trailing slashes yield no segment, so "/v1//health/" and "/v1/health" both
// become {"v1", "health"} and reach the same route. Percent escapes are not decoded here.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < path.size()) {
    if (path[at] == '/') {
      ++at;
      continue;
    }
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    out.push_back(path.substr(at, end - at));
    at = end;
  }
  return out;
}

ApiResponse Answer(const ApiError& error) {
  ApiResponse answer;
  answer.status = HttpStatusOf(error.code);
  answer.body = ErrorBody(error);
  return answer;
}

ApiResponse Fail(ApiErrorCode code, std::string message) {
  return Answer(ApiError{code, std::move(message), {}});
}

bool IsJsonContentType(std::string_view type) {
  const std::string lower = ascii::Lower(type);
  size_t end = lower.find(';');
  // Without a semicolon end is npos and substr keeps the whole text. "Application/JSON ;
  // charset=utf-8" is lowered, cut at the semicolon and stripped of the blank before it, and so
  // matches.
  std::string_view media = std::string_view(lower).substr(0, end);
  while (!media.empty() && media.back() == ' ') media.remove_suffix(1);
  return media == "application/json";
}

// Requests nest a few levels; a body nested deeper is refused before it is parsed, since
// writing a parsed value out again recurses once per level (a crafted body of brackets would
// exhaust a handler thread's stack).
constexpr int kMaxJsonDepth = 32;

// The entries of an X-Forwarded-For list, blanks trimmed, empty ones left out.
std::vector<std::string> ForwardedEntries(const std::string& list) {
  std::vector<std::string> entries;
  // Takes unsigned char because std::isspace is undefined for the negative values a plain char can
  // hold.
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  size_t start = 0;
  // For "a, b" (size 4) start goes 0, 2, 5 and the loop ends. With <= a trailing comma gives one
  // more, empty entry, which is dropped below.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string entry = list.substr(start, comma - start);
    entry.erase(entry.begin(), std::find_if(entry.begin(), entry.end(), notSpace));
    entry.erase(std::find_if(entry.rbegin(), entry.rend(), notSpace).base(), entry.end());
    if (!entry.empty()) entries.push_back(std::move(entry));
    start = comma + 1;
  }
  return entries;
}

}  // namespace

ApiError EndpointBodyTooLarge(size_t limit) {
  return {ApiErrorCode::BodyTooLarge,
          "The request body is larger than this endpoint's limit of " + std::to_string(limit) +
              " bytes.",
          {}};
}

int64_t SystemClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The settings are copied, but the store is kept by reference and must outlive the service. The
// account handlers capture this object's address, so they would still point here after a copy or
// move.
Service::Service(Store& store, const ServerSettings& settings, Clock clock)
    : store_(store), settings_(settings), clock_(std::move(clock)) {
  AddRoute("GET", "/v1/health", Access::Public, 0,
           [](Call&) -> Result { return Json{{"Status", "ok"}}; });
  AddAccountRoutes(*this);
  AddDataRoutes(*this);
  AddGameRoutes(*this);
  if (settings_.operatorSite.enabled) AddOperatorRoutes(*this);
}

std::string Service::Call::ClientKey() const { return AddressKey(clientAddress); }

std::string Service::Call::PathValue(std::string_view name) const {
  for (const auto& [key, value] : pathValues)
    if (key == name) return value;
  return {};
}

// Match takes the first route that fits, so a literal pattern must be added before a {name}
// pattern of the same method and length that would also accept its path.
void Service::AddRoute(std::string method, std::string pattern, Access access,
                       size_t maxBodyBytes, Handler handler, Turns turns) {
  Route route;
  route.info = {std::move(method), std::move(pattern), access,
                maxBodyBytes ? maxBodyBytes : settings_.limits.defaultBodyBytes, turns};
  // Reads the pattern back from route.info, since the parameter has been moved from.
  route.segments = Split(route.info.pattern);
  route.handler = std::move(handler);
  routes_.push_back(std::move(route));
}

std::vector<Service::RouteInfo> Service::Routes() const {
  std::vector<RouteInfo> out;
  for (const Route& r : routes_) out.push_back(r.info);
  return out;
}

bool Service::KnowsTitle(const std::string& titleId) const {
  return std::any_of(settings_.titles.begin(), settings_.titles.end(),
                     [&](const TitleSettings& t) { return t.id == titleId; });
}

// Callers must start pathKnown at false, as it is only ever set to true here. A null result with
// pathKnown true means that the path exists under other methods only, which Handle answers with
// MethodNotAllowed. The returned pointer holds until another route is added, and values is written
// only on a match.
const Service::Route* Service::Match(const std::vector<std::string>& segments,
                                     std::vector<std::pair<std::string, std::string>>& values,
                                     bool& pathKnown, const std::string& method) const {
  for (const Route& route : routes_) {
    if (route.segments.size() != segments.size()) continue;
    std::vector<std::pair<std::string, std::string>> captured;
    bool same = true;
    for (size_t i = 0; i < segments.size() && same; ++i) {
      const std::string& part = route.segments[i];
      // "{titleId}" against "T1" captures ("titleId", "T1"). A bare "{}" is too short to hold a
      // name and is compared as literal text.
      if (part.size() > 2 && part.front() == '{' && part.back() == '}')
        captured.emplace_back(part.substr(1, part.size() - 2), segments[i]);
      else
        same = part == segments[i];
    }
    if (!same) continue;
    pathKnown = true;
    // The search goes on after a wrong method, because a later route may hold the same path under
    // the right one.
    if (route.info.method != method && !(method == "HEAD" && route.info.method == "GET")) continue;
    values = std::move(captured);
    return &route;
  }
  return nullptr;
}

// Each proxy appends the address it was reached from, so only the entries after the last
// untrusted one are known to be true: that one is the client (whatever the client wrote before
// it). A list of trusted proxies only names its first as the client.
std::string ClientAddressOf(const std::string& remoteAddress, const std::string& forwardedFor,
                            const std::vector<std::string>& trustedProxies) {
  auto trusted = [&](const std::string& address) {
    return std::any_of(trustedProxies.begin(), trustedProxies.end(),
                       [&](const std::string& proxy) { return SameAddress(proxy, address); });
  };
  // Any peer can write this header, so it is read only when the connection itself comes from a
  // trusted proxy.
  if (forwardedFor.empty() || !trusted(remoteAddress)) return remoteAddress;
  const std::vector<std::string> entries = ForwardedEntries(forwardedFor);
  // Walks from the newest entry back. With P1 and P2 trusted and the list "X, C, P1" received from
  // P2, P1 is skipped and C is returned; X is not looked at.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    if (!trusted(*entry)) return *entry;
  return entries.empty() ? remoteAddress : entries.front();
}

std::string Service::ClientAddress(const ApiRequest& request) const {
  return ClientAddressOf(request.remoteAddress, request.forwardedFor, settings_.trustedProxies);
}

size_t Service::BodyLimit(const std::string& method, const std::string& path) const {
  std::vector<std::pair<std::string, std::string>> values;
  bool pathKnown = false;
  const Route* route = Match(Split(path), values, pathKnown, method);
  if (!route || route->info.method != "POST") return std::numeric_limits<size_t>::max();
  return route->info.maxBodyBytes;
}

// The store is asked by the ticket's SHA-256, the same digest MakeSession puts into a new session.
// Malformed tickets are dropped before the lookup.
std::optional<SessionRecord> Service::SessionOf(const ApiRequest& request, int64_t now) {
  const std::string prefix = "Bearer ";
  if (!request.authorization.starts_with(prefix)) return std::nullopt;
  std::string ticket = request.authorization.substr(prefix.size());
  if (!IsTokenText(ticket)) return std::nullopt;
  return store_.FindSession(Sha256Hex(ticket), now);
}

std::string Service::TurnKey(const ApiRequest& request) {
  std::vector<std::pair<std::string, std::string>> values;
  bool pathKnown = false;
  const Route* route = Match(Split(request.path), values, pathKnown, request.method);
  if (!route || route->info.access != Access::Session || route->info.turns != Turns::PerAccount)
    return {};
  // A storage failure here costs the request only its turn: Handle looks the session up itself and
  // answers its own SqlError with ServiceUnavailable.
  try {
    // Kept for a few seconds once found: the handler's own check reads it from memory.
    if (auto session = SessionOf(request, clock_())) return "account:" + session->accountId;
  } catch (const SqlError&) {
  }
  return {};
}

ApiResponse Service::Handle(const ApiRequest& request) {
  std::vector<std::pair<std::string, std::string>> pathValues;
  bool pathKnown = false;
  const Route* route = Match(Split(request.path), pathValues, pathKnown, request.method);
  if (!route) {
    if (pathKnown) return Fail(ApiErrorCode::MethodNotAllowed, "This endpoint does not take " + request.method + ".");
    return Fail(ApiErrorCode::EndpointNotFound, "There is no such endpoint.");
  }
  try {
    // One clock reading serves the whole request, so the session check and the handler work with
    // the same time.
    int64_t now = clock_();
    std::optional<SessionRecord> session;
    if (route->info.access == Access::Session) {
      if (!request.authorization.starts_with("Bearer "))
        return Fail(ApiErrorCode::NotAuthenticated, "A session ticket is required: log in first.");
      session = SessionOf(request, now);
      if (!session)
        return Fail(ApiErrorCode::NotAuthenticated,
                    "The session ticket is not valid or has expired: log in again.");
    }
    // Any method but POST leaves this empty object in place, so the handler's reader always works
    // on an object.
    Json body = Json::object();
    if (request.method == "POST") {
      if (!IsJsonContentType(request.contentType))
        return Fail(ApiErrorCode::UnsupportedMediaType, "The request body must be application/json.");
      if (request.body.size() > route->info.maxBodyBytes)
        return Answer(EndpointBodyTooLarge(route->info.maxBodyBytes));
      if (!JsonNestsWithin(request.body, kMaxJsonDepth))
        return Fail(ApiErrorCode::InvalidJson,
                    "The request body nests deeper than " + std::to_string(kMaxJsonDepth) + " levels.");
      body = ParseJson(request.body);
      if (body.is_discarded() || !body.is_object())
        return Fail(ApiErrorCode::InvalidJson, "The request body must be a JSON object.");
    }
    RequestReader reader(body);
    std::string titleId;
    for (const auto& [name, value] : pathValues)
      if (name == "titleId") titleId = value;
    // The call refers to locals of this function, so a handler must not keep it, its reader or its
    // session after returning. The path values are moved only after the loop above has read them.
    Call call{body,    reader, session ? &*session : nullptr, titleId, ClientAddress(request), now,
              request, std::move(pathValues)};
    Result result = route->handler(call);
    if (auto* error = std::get_if<ApiError>(&result)) return Answer(*error);
    if (auto* own = std::get_if<ApiResponse>(&result)) return std::move(*own);
    ApiResponse answer;
    // Json is the one alternative left after the two tests above, and the answer keeps its default
    // status of 200.
    answer.body = DumpJson(std::get<Json>(result));
    return answer;
  } catch (const SqlError& e) {
    // The route's pattern is logged instead of the path sent, so failures of one endpoint read
    // alike whatever ids the path held.
    std::fprintf(stderr, "trainer-server: storage failure on %s: %s\n", route->info.pattern.c_str(), e.what());
    return Fail(ApiErrorCode::ServiceUnavailable, "The service cannot reach its storage; try again shortly.");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trainer-server: failure on %s: %s\n", route->info.pattern.c_str(), e.what());
    return Fail(ApiErrorCode::InternalError, "The service failed to answer this request.");
  }
}

}  // namespace server
