#pragma once
// The HTTP JSON API without the sockets: routes a request to its handler and turns the result
// into an answer. docs/server.md documents every endpoint.
//
// For each request, in this order:
//   1. the route: an unknown path is EndpointNotFound, a known path with another method
//      MethodNotAllowed (HEAD is answered as GET, the HTTP layer sending no body);
//   2. a session route needs "Authorization: Bearer <ticket>" naming an unexpired session
//      (NotAuthenticated otherwise); the handler sees that session's account and title only;
//   3. a POST needs a JSON content type, a body within the route's size limit and a body that is
//      a JSON object nested at most 32 levels (UnsupportedMediaType, BodyTooLarge, InvalidJson);
//   4. the handler validates every member before it writes anything;
//   5. a storage failure answers ServiceUnavailable, any other failure InternalError; neither
//      shows internal text to the client.
// Handlers run on many threads at once; the service keeps no state between requests but the
// leaderboards it answers from memory (leaderboard_view.h) and the sessions its store found
// lately (storage/session_cache.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "server/api_error.h"
#include "server/leaderboard_view.h"
#include "server/request_reader.h"
#include "server/server_settings.h"
#include "server/storage/store.h"

namespace server {

struct ApiRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // without the query
  std::string query;   // after "?", as sent
  std::string contentType;
  std::string authorization;
  std::string cookie;  // the Cookie header
  std::string forwardedFor;  // X-Forwarded-For, its lines joined by commas; read only from trusted proxies
  std::string remoteAddress;
  std::string body;
};

struct ApiResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;  // Set-Cookie and the like
};

// The answer to a body over an endpoint's own limit.
ApiError EndpointBodyTooLarge(size_t limit);

// The client of a request from `remoteAddress`: the peer itself, or for one of `trustedProxies`
// the address its X-Forwarded-For list names (`forwardedFor`, its lines joined by commas).
std::string ClientAddressOf(const std::string& remoteAddress, const std::string& forwardedFor,
                            const std::vector<std::string>& trustedProxies);

// Milliseconds since 1970 (UTC).
using Clock = std::function<int64_t()>;
int64_t SystemClockMs();

class Service {
 public:
  enum class Access { Public, Session };
  // Whether one account's requests on a session route are handled one at a time, in the order
  // they came (the writes that wait for each other on the account's rows): the HTTP layer
  // lets them wait without a worker (HttpServer::TurnKey).
  enum class Turns { Any, PerAccount };

  struct Call {
    const Json& body;
    RequestReader& reader;
    const SessionRecord* session;  // set for session routes
    std::string pathTitleId;       // the {titleId} segment, when the route has one
    std::string clientAddress;
    int64_t now;
    const ApiRequest& request;
    // The {name} segments of the route's pattern, in order.
    std::vector<std::pair<std::string, std::string>> pathValues;
    // The value of the {name} segment; empty when the route has none.
    std::string PathValue(std::string_view name) const;
    // What the per-address limits count the client by (AddressKey: an IPv6 client by its /64).
    std::string ClientKey() const;
  };
  // A JSON answer (status 200), an error, or a whole answer of the handler's own (a page, or
  // JSON with cookies).
  using Result = std::variant<Json, ApiError, ApiResponse>;
  using Handler = std::function<Result(Call&)>;

  struct RouteInfo {
    std::string method;
    std::string pattern;  // "/v1/titles/{titleId}/login/email"; any "{name}" segment matches one
    Access access;
    size_t maxBodyBytes;
    Turns turns = Turns::Any;
  };

  Service(Store& store, const ServerSettings& settings, Clock clock = SystemClockMs);

  ApiResponse Handle(const ApiRequest& request);
  // The body limit of the route a request goes to: its own for a POST route, else no limit of
  // the service's (the largest size_t).
  size_t BodyLimit(const std::string& method, const std::string& path) const;

  // The turn key of a request (HttpServer::TurnKey): its account's on a PerAccount route with a
  // valid session, else empty.
  std::string TurnKey(const ApiRequest& request);

  // `maxBodyBytes` 0 takes the settings' default for an endpoint.
  void AddRoute(std::string method, std::string pattern, Access access, size_t maxBodyBytes,
                Handler handler, Turns turns = Turns::Any);
  std::vector<RouteInfo> Routes() const;

  Store& Data() { return store_; }
  // The leaderboards' reads; every score and display name stored is handed to it after its
  // commit.
  LeaderboardView& Boards() { return boards_; }
  const ServerSettings& Settings() const { return settings_; }
  int64_t Now() const { return clock_(); }
  bool KnowsTitle(const std::string& titleId) const;

 private:
  struct Route {
    RouteInfo info;
    std::vector<std::string> segments;
    Handler handler;
  };
  const Route* Match(const std::vector<std::string>& segments,
                     std::vector<std::pair<std::string, std::string>>& values, bool& pathKnown,
                     const std::string& method) const;
  std::string ClientAddress(const ApiRequest& request) const;
  // The session of the request's "Authorization: Bearer <ticket>"; absent when it names none.
  std::optional<SessionRecord> SessionOf(const ApiRequest& request, int64_t now);

  Store& store_;
  LeaderboardView boards_{store_};
  ServerSettings settings_;
  Clock clock_;
  std::vector<Route> routes_;
};

// The endpoints of accounts and logins (service_accounts.cpp), of player data, title data and
// events (service_data.cpp), of the server scripts and leaderboards (service_games.cpp; the
// operator's scripts answer from service_prizes.cpp), and of the stand-in card-room operator's
// site and API (service_operator.cpp).
void AddAccountRoutes(Service& service);
void AddDataRoutes(Service& service);
void AddGameRoutes(Service& service);
void AddOperatorRoutes(Service& service);

}  // namespace server
