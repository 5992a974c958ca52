// The stand-in card-room operator: its web pages and the API those pages call (log in, join,
// log out, the session, the real-money form), with its own users and sessions. The game's own
// endpoints confirm its sessions through ConfirmOperatorSession (service_prizes.cpp,
// service_accounts.cpp).

#include <ctime>
#include <map>

#include "server/ascii.h"
#include "server/operator_pages.h"
#include "server/operator_site.h"
#include "server/password_limits.h"
#include "server/rules.h"
#include "server/security.h"
#include "server/service.h"

namespace server {
namespace {

using Call = Service::Call;
using Result = Service::Result;

// Runs a small operator web site with its own users and cookie sessions. Signing up, logging in
// and the optional debug route all end in StartSession, which draws two random tokens, hands the
// store only their hashes and gives the plain values to the browser, with the user's id as a third
// cookie. Later requests pass through SessionOf, which reads the cookies and has
// ConfirmOperatorSession match all three against the stored session. Logout ends that session and
// empties the cookies, while the page handlers build HTML without needing one. Writing, reading
// and clearing share these cookie names.
constexpr const char* kTokenCookie = "KQTK";
constexpr const char* kSignatureCookie = "KQSG";
constexpr const char* kWebIdCookie = "WBID";

// Splits at each ";" and cuts each piece at its first "=": "a=1; b=x=y" gives a as "1" and b as
// "x=y". Pieces without a name or without "=" are dropped, and of two cookies with one name the
// first stays, because emplace does not overwrite.
std::map<std::string, std::string> ReadCookies(const std::string& header) {
  std::map<std::string, std::string> out;
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    std::string pair = rules::Trim(std::string_view(header).substr(at, end - at));
    size_t eq = pair.find('=');
    if (eq != std::string::npos && eq > 0) out.emplace(pair.substr(0, eq), pair.substr(eq + 1));
    // After the last piece `end` is the header's size, so this steps past it and ends the loop.
    at = end + 1;
  }
  return out;
}

// The decoded value of the query argument `name`; empty when there is none.
std::string QueryValue(const std::string& query, std::string_view name) {
  size_t at = 0;
  while (at < query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    std::string_view pair = std::string_view(query).substr(at, end - at);
    // Moves on before the `continue` below; otherwise a pair with another name would be read again
    // forever.
    at = end + 1;
    size_t eq = pair.find('=');
    // The name is compared undecoded, and the first pair that matches decides.
    if (eq == std::string_view::npos || pair.substr(0, eq) != name) continue;
    std::string value;
    std::string_view raw = pair.substr(eq + 1);
    for (size_t i = 0; i < raw.size(); ++i) {
      // Decodes only a "%" followed by two hex digits, so std::stoi below cannot throw; a cut-off
      // "%4" at the end stays as it is. "a%20b+c" becomes "a b c". The casts matter because
      // std::isxdigit is undefined for a negative char.
      if (raw[i] == '%' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
        value += static_cast<char>(std::stoi(std::string(raw.substr(i + 1, 2)), nullptr, 16));
        i += 2;
      } else {
        value += raw[i] == '+' ? ' ' : raw[i];
      }
    }
    return value;
  }
  return {};
}

// The language of a page: the address's locale segment, else the "LANG" cookie, else the
// market's own.
std::string PageLanguage(const std::string& segment, const std::map<std::string, std::string>& cookies,
                         const std::string& market) {
  // The code can come from the address or a cookie, so only 2 to 10 letters and hyphens pass:
  // "pt-BR" is taken and becomes "pt-br", while an empty text falls through to the next source.
  auto valid = [](const std::string& code) {
    if (code.size() < 2 || code.size() > 10) return false;
    for (char c : code)
      if (!ascii::IsAlpha(c) && c != '-') return false;
    return true;
  };
  if (valid(segment)) return ascii::Lower(segment);
  if (auto it = cookies.find("LANG"); it != cookies.end() && valid(it->second)) return ascii::Lower(it->second);
  // "int" is a market but not a language, so it falls back to English; the other markets double as
  // their own language code.
  return market == "int" ? "en" : market;
}

// The page handlers ask this before they build anything; another market gets NotFound().
bool KnownMarket(const std::string& market) {
  return market == "de" || market == "es" || market == "fr" || market == "int";
}

ApiResponse Page(std::string html) {
  ApiResponse page;
  page.body = std::move(html);
  page.contentType = "text/html; charset=utf-8";
  return page;
}

ApiResponse Static(std::string_view text, const char* type) {
  ApiResponse file;
  file.body = std::string(text);
  file.contentType = type;
  return file;
}

ApiError NotFound() { return {ApiErrorCode::EndpointNotFound, "There is no such page.", {}}; }

// Keeps the plain tokens of the request beside the user, since the store has only their hashes:
// Logout hashes the token again and SessionJson sends both back.
struct PageSession {
  OperatorUserRecord user;
  std::string token, signature;
};

// The session the request's cookies name, when it is valid.
std::optional<PageSession> SessionOf(Service& service, const Call& call) {
  auto cookies = ReadCookies(call.request.cookie);
  auto token = cookies.find(kTokenCookie), signature = cookies.find(kSignatureCookie),
       webId = cookies.find(kWebIdCookie);
  // All three cookies are needed; a partial set counts as no session.
  if (token == cookies.end() || signature == cookies.end() || webId == cookies.end()) return std::nullopt;
  auto user = ConfirmOperatorSession(service.Data(), token->second, signature->second, webId->second, call.now);
  if (!user) return std::nullopt;
  return PageSession{*user, token->second, signature->second};
}

// The value goes in unescaped, so it must not hold a ";" or a control character; callers pass
// random tokens, a user id or nothing. A lifetime of 0 makes the browser drop the cookie. The path
// keeps the cookies to addresses under /operator.
std::string CookieHeader(const char* name, const std::string& value, int64_t maxAgeSeconds, bool secure) {
  return std::string(name) + "=" + value + "; Path=/operator; Max-Age=" + std::to_string(maxAgeSeconds) +
         "; HttpOnly; SameSite=Lax" + (secure ? "; Secure" : "");
}

// Gives page scripts the tokens in the body, since HttpOnly keeps them from reading the cookies.
// "rmOkay" is true once the user has a completion time for the real-money form.
Json SessionJson(const PageSession& session) {
  return Json{{"signedIn", true},
              {"username", session.user.username},
              {"email", session.user.email},
              {"KQTK", session.token},
              {"KQSG", session.signature},
              {"WBID", session.user.id},
              {"rmOkay", session.user.rmCompletedAt.has_value()}};
}

// A new session for the user: the answer carries it and sets its cookies.
ApiResponse StartSession(Service& service, const Call& call, const OperatorUserRecord& user) {
  PageSession session{user, RandomToken(), RandomToken()};
  const OperatorSiteSettings& site = service.Settings().operatorSite;
  // Only hashes are handed to the store; the plain tokens leave in this answer and cannot be
  // recovered from the stored session.
  service.Data().AddOperatorSession({Sha256Hex(session.token), Sha256Hex(session.signature), user.id,
                                     call.now, call.now + site.sessionLifetimeMs});
  ApiResponse answer;
  answer.body = DumpJson(SessionJson(session));
  // Secure is set only when the service has a TLS certificate of its own: over plain HTTP a
  // browser may refuse such cookies, and the login would not last.
  bool secure = !service.Settings().tlsCertificate.empty();
  // Max-Age counts seconds: a lifetime of 3,600,000 ms becomes 3600, so cookies and stored session
  // run out together.
  int64_t maxAge = site.sessionLifetimeMs / 1000;
  // Each cookie needs its own Set-Cookie header, hence a list in which the name repeats.
  answer.headers = {{"Set-Cookie", CookieHeader(kTokenCookie, session.token, maxAge, secure)},
                    {"Set-Cookie", CookieHeader(kSignatureCookie, session.signature, maxAge, secure)},
                    {"Set-Cookie", CookieHeader(kWebIdCookie, user.id, maxAge, secure)}};
  return answer;
}

// Born on or before this day eighteen years ago (UTC).
bool Adult(const std::string& birthDate, int64_t nowMs) {
  std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
  std::tm today{};
  gmtime_r(&seconds, &today);
  char limit[16];
  // On 2026-02-28 the limit is "2008-02-28", so someone born on 2008-02-29 is refused that day and
  // accepted on 2026-03-01, when the limit is "2008-03-01".
  std::snprintf(limit, sizeof limit, "%04d-%02d-%02d", today.tm_year + 1900 - 18, today.tm_mon + 1, today.tm_mday);
  // Comparing as text gives date order only because both sides are zero-padded year-month-day.
  return birthDate <= std::string(limit);
}

// Serves both the address and the account limit, so the answer does not tell which one was
// reached.
ApiError TooManyFailures() {
  return {ApiErrorCode::TooManyRequests, "Too many failed logins: wait a few minutes and try again.", {}};
}

// The order matters: the address limit is asked before the user is looked up, the account limit
// before the password is checked, and the outcome is reported to the limits before the answer goes
// out.
Result Login(Service& service, Call& call) {
  RequestReader& reader = call.reader;
  // Looser than the sign-up rule on purpose of length alone: 1 to 64, with no further check given.
  auto username = reader.Text("Username", {1, 64, nullptr});
  auto password = reader.Text("Password", rules::LoginPassword());
  if (!reader.Ok()) return reader.Error();
  // The same limits as the game's e-mail logins, counted apart from them.
  Store& store = service.Data();
  PasswordLimits limits(store, service.Settings().limits, "operator-password", call.ClientKey(), call.now);
  if (limits.AddressRefused()) return TooManyFailures();
  auto user = store.FindOperatorUserByName(ascii::Lower(*username));
  // An unknown name has no account to count against, so only a found user is set here.
  if (user) limits.SetAccount(user->id);
  if (limits.AccountRefused()) return TooManyFailures();
  bool valid = false;
  // A user without a password hash, as DebugSession makes, cannot log in this way. That case and
  // an unknown name still go through a verification at the configured cost, and get the same
  // answer as a wrong password.
  if (user && user->passwordHash)
    valid = VerifyPassword(*user->passwordHash, *password);
  else
    VerifyAgainstNothing(*password, service.Settings().passwordCost);
  if (!valid) {
    limits.Failed();
    return ApiError{ApiErrorCode::InvalidEmailOrPassword, "The user name or the password is not correct.", {}};
  }
  limits.Succeeded();
  return StartSession(service, call, *user);
}

// Checks all fields, then hashes the password, then lets the store add the user. A successful
// sign-up is also a login.
Result Join(Service& service, Call& call) {
  RequestReader& reader = call.reader;
  auto username = reader.Text("Username", rules::OperatorUsername());
  auto email = reader.Text("Email", rules::Email());
  auto password = reader.Text("Password", rules::NewPassword());
  auto birthDate = reader.Text("BirthDate", rules::Date());
  auto market = reader.OptionalText("Market", rules::Market(), "int");
  // Comes before the Ok() test, so that the age fault is reported along with those of the other
  // fields.
  if (birthDate && !Adult(*birthDate, call.now)) reader.Fault("BirthDate", "Players must be 18 or over.");
  if (!reader.Ok()) return reader.Error();
  std::string hash = HashPassword(*password, service.Settings().passwordCost);
  // An empty hash means that hashing failed; going on would store a user with an unusable
  // password.
  if (hash.empty()) return ApiError{ApiErrorCode::InternalError, "The password could not be stored.", {}};
  OperatorUserRecord user{NewAccountId(), *username, *email, hash, *birthDate, *market, call.now, std::nullopt};
  // The store decides whether name and e-mail are free while adding, so there is no separate check
  // to fall out of step. It gets the lower-case name as key, while the record keeps the spelling
  // typed: "Anna" and "ANNA" are the same user name.
  switch (service.Data().AddOperatorUser(user, ascii::Lower(*username), rules::EmailKey(*email))) {
    case Store::OperatorJoinResult::Added: break;
    case Store::OperatorJoinResult::UsernameTaken:
      return ApiError{ApiErrorCode::UsernameNotAvailable, "This user name is taken.",
                      {{"Username", {"This user name is taken."}}}};
    case Store::OperatorJoinResult::EmailTaken:
      return ApiError{ApiErrorCode::EmailAddressNotAvailable, "This e-mail address is already in use.",
                      {{"Email", {"This e-mail address is already in use."}}}};
  }
  return StartSession(service, call, user);
}

// Opens a session by user name without a password, making the user when there is none. The e-mail
// is used only for a new user. AddOperatorRoutes adds this route only when the settings enable
// debug sessions.
Result DebugSession(Service& service, Call& call) {
  RequestReader& reader = call.reader;
  auto username = reader.Text("Username", rules::OperatorUsername());
  auto email = reader.Text("Email", rules::Email());
  if (!reader.Ok()) return reader.Error();
  Store& store = service.Data();
  auto user = store.FindOperatorUserByName(ascii::Lower(*username));
  if (!user) {
    // No password hash, so Login refuses this user; the birth date is a fixed adult one.
    OperatorUserRecord made{NewAccountId(), *username, *email, std::nullopt, "2000-01-01", "int", call.now,
                            std::nullopt};
    if (store.AddOperatorUser(made, ascii::Lower(*username), rules::EmailKey(*email)) !=
        Store::OperatorJoinResult::Added)
      return ApiError{ApiErrorCode::EmailAddressNotAvailable, "This e-mail address is already in use.", {}};
    user = made;
  }
  return StartSession(service, call, *user);
}

// Clears the cookies even when they name no valid session, so a stale set goes away too.
Result Logout(Service& service, Call& call) {
  if (auto session = SessionOf(service, call))
    service.Data().EndOperatorSession(Sha256Hex(session->token), call.now);
  ApiResponse answer;
  answer.body = "{}";
  bool secure = !service.Settings().tlsCertificate.empty();
  // A browser replaces a cookie only when name and path match, so clearing goes through the same
  // CookieHeader as setting.
  for (const char* name : {kTokenCookie, kSignatureCookie, kWebIdCookie})
    answer.headers.emplace_back("Set-Cookie", CookieHeader(name, "", 0, secure));
  return answer;
}

// Having no session is a normal answer here, not an error, so a page can ask before anyone logs
// in.
Result SessionInfo(Service& service, Call& call) {
  auto session = SessionOf(service, call);
  if (!session) return Json{{"signedIn", false}};
  return SessionJson(*session);
}

// The session is checked before any field is read, and the details are stored under that session's
// user. Nothing is stored unless every field passes.
Result RealMoneyForm(Service& service, Call& call) {
  auto session = SessionOf(service, call);
  if (!session) return ApiError{ApiErrorCode::NotAuthenticated, "Log in to the operator first.", {}};
  RequestReader& reader = call.reader;
  Json details = Json::object();
  // Reads one required field and keeps its trimmed value; a bad one leaves only a fault in the
  // reader, so the calls below carry on and report all faults at once.
  auto keep = [&](const char* member, const RequestReader::TextRule& rule) {
    if (auto value = reader.Text(member, rule)) details[member] = rules::Trim(*value);
  };
  keep("FirstName", rules::PlainText(60));
  keep("LastName", rules::PlainText(60));
  // The form does not ask for the birth date again: the one given at sign-up stands unless
  // the request brings another.
  if (auto birthDate = reader.OptionalText("BirthDate", rules::Date(), session->user.birthDate))
    details["BirthDate"] = rules::Trim(*birthDate);
  keep("Address", rules::PlainText(120));
  keep("City", rules::PlainText(60));
  keep("PostalCode", rules::PostalCode());
  keep("Country", rules::CountryCode());
  keep("IdNumber", rules::DocumentNumber());
  // The date is missing from `details` when it was faulted above, hence the contains() test. The
  // age is checked again because the request may have brought another date.
  if (details.contains("BirthDate") && !Adult(details["BirthDate"].get<std::string>(), call.now))
    reader.Fault("BirthDate", "Players must be 18 or over.");
  if (!reader.Ok()) return reader.Error();
  service.Data().CompleteRealMoneyForm(session->user.id, DumpJson(details), call.now);
  return Json{{"rmOkay", true}};
}

Result AccountPage(Service& service, Call& call) {
  std::string market = call.PathValue("market");
  if (!KnownMarket(market)) return NotFound();
  auto cookies = ReadCookies(call.request.cookie);
  std::string source = QueryValue(call.request.query, "source");
  // The source code is shown back only when it is a plain code.
  for (char c : source)
    if (!ascii::IsAlnum(c) && c != '-' && c != '_') source.clear();
  // A longer code is dropped whole rather than cut, since a shortened one would be a different
  // code.
  if (source.size() > 32) source.clear();
  std::string language = PageLanguage(call.PathValue("locale"), cookies, market);
  return Page(operator_pages::AccountPage(market, language, source, service.Settings().operatorSite.maintenance));
}

// Here the language comes from the "lang" argument instead of the path, under the same rules: a
// valid "lang=es" wins over the "LANG" cookie.
Result CashierPage(Service& service, Call& call) {
  std::string market = call.PathValue("market");
  if (!KnownMarket(market)) return NotFound();
  std::string lang = QueryValue(call.request.query, "lang");
  return Page(operator_pages::CashierPage(market, PageLanguage(lang, ReadCookies(call.request.cookie), market)));
}

}  // namespace

std::optional<OperatorUserRecord> ConfirmOperatorSession(Store& store, const std::string& token,
                                                         const std::string& signature,
                                                         const std::string& webId, int64_t now) {
  // Malformed values are turned away before any hashing or store query.
  if (!IsTokenText(token) || !IsTokenText(signature) || webId.empty()) return std::nullopt;
  auto session = store.FindOperatorSession(Sha256Hex(token), now);
  // Signature and user id must both belong to the session that the token found; a token paired
  // with another session's signature is refused.
  if (!session || session->signatureHash != Sha256Hex(signature) || session->userId != webId)
    return std::nullopt;
  // Reads the user anew on each call, so a change such as a completed form shows on the next
  // request.
  return store.FindOperatorUser(session->userId);
}

// The routes are all Public because these sessions are not the game's: a handler that needs one
// must call SessionOf itself, as RealMoneyForm does.
void AddOperatorRoutes(Service& service) {
  using Access = Service::Access;
  Service* s = &service;
  // Makes a handler that holds a view of the text, not a copy, so the text must live as long as
  // the routes; Static copies it for each answer.
  auto file = [](std::string_view text, const char* type) {
    return [text, type](Call&) -> Result { return Static(text, type); };
  };
  // Specific paths first: "/operator/{market}/{locale}" would take them too.
  service.AddRoute("GET", "/operator/static/tulve.js", Access::Public, 0,
                   file(operator_pages::Script(), "application/javascript; charset=utf-8"));
  service.AddRoute("GET", "/operator/static/tulve.css", Access::Public, 0,
                   file(operator_pages::Styles(), "text/css; charset=utf-8"));
  service.AddRoute("GET", "/operator/static/responsive.css", Access::Public, 0,
                   file(operator_pages::ResponsiveStyles(), "text/css; charset=utf-8"));
  service.AddRoute("POST", "/operator/api/login", Access::Public, 0,
                   [s](Call& call) { return Login(*s, call); });
  service.AddRoute("POST", "/operator/api/join", Access::Public, 0,
                   [s](Call& call) { return Join(*s, call); });
  service.AddRoute("POST", "/operator/api/logout", Access::Public, 0,
                   [s](Call& call) { return Logout(*s, call); });
  service.AddRoute("GET", "/operator/api/session", Access::Public, 0,
                   [s](Call& call) { return SessionInfo(*s, call); });
  service.AddRoute("POST", "/operator/api/rmf", Access::Public, 0,
                   [s](Call& call) { return RealMoneyForm(*s, call); });
  // Read once, when the routes are added: a later change of the setting neither adds nor removes
  // the route.
  if (service.Settings().operatorSite.debugSessions)
    service.AddRoute("POST", "/operator/api/debug-session", Access::Public, 0,
                     [s](Call& call) { return DebugSession(*s, call); });
  service.AddRoute("GET", "/operator/cashier/{market}", Access::Public, 0,
                   [s](Call& call) { return CashierPage(*s, call); });
  // The addresses with and without a locale share one handler, and PageLanguage fills in when no
  // valid locale was given.
  service.AddRoute("GET", "/operator/{market}", Access::Public, 0,
                   [s](Call& call) { return AccountPage(*s, call); });
  service.AddRoute("GET", "/operator/{market}/{locale}", Access::Public, 0,
                   [s](Call& call) { return AccountPage(*s, call); });
}

}  // namespace server
