// Logins, sessions, account details and account recovery.

#include "server/display_name.h"
#include "server/operator_site.h"
#include "server/password_limits.h"
#include "server/rules.h"
#include "server/security.h"
#include "server/service.h"

namespace server {
namespace {

using Call = Service::Call;
using Result = Service::Result;

// The extra data a client wants with its login. Both flags false has the same effect as sending no
// InfoRequest: LoginAnswer then sends PlayerInfo as null.
struct InfoRequest {
  bool titleData = false;
  bool accountInfo = false;
};

InfoRequest ReadInfoRequest(RequestReader& reader) {
  InfoRequest info;
  if (const Json* members = reader.OptionalObject("InfoRequest")) {
    // The nested object gets a reader of its own. The callers test only the outer reader's Ok(),
    // so the inner one has to be handed over to it before this function returns.
    RequestReader inner(*members);
    info.titleData = inner.Flag("TitleData", false);
    info.accountInfo = inner.Flag("AccountInfo", false);
    reader.Absorb("InfoRequest", inner);
  }
  return info;
}

// An absent value is sent as an explicit null, so the member itself is present in the answer
// either way.
Json OrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json AccountInfo(Service& service, const AccountRecord& account) {
  Json info;
  info["AccountId"] = account.id;
  info["Username"] = OrNull(account.username);
  info["TitleDisplayName"] = OrNull(account.displayName);
  info["PrivateEmail"] = OrNull(account.email);
  info["Language"] = OrNull(account.language);
  info["CreatedAt"] = account.createdAt;
  // A default Json is null, so a kind of link the account lacks is sent as null. Operator links
  // match none of the tests below and are left out of the answer.
  Json custom, android, ios;
  for (const LinkRecord& link : service.Data().FirstLinks(account.id)) {
    if (link.kind == LinkKind::CustomId) custom = link.linkId;
    if (link.kind == LinkKind::AndroidDevice) android = link.linkId;
    if (link.kind == LinkKind::IosDevice) ios = link.linkId;
  }
  info["CustomId"] = custom;
  info["AndroidDeviceId"] = android;
  info["IosDeviceId"] = ios;
  return info;
}

// Shared by the logins of every kind. The plain ticket leaves the service here; the store was
// given its hash only, so a client that loses the ticket has to log in again.
Json LoginAnswer(Service& service, const AccountRecord& account, const std::string& ticket,
                 int64_t expiresAt, bool created, const InfoRequest& request) {
  Json answer;
  answer["AccountId"] = account.id;
  answer["SessionTicket"] = ticket;
  answer["TicketExpiresAt"] = expiresAt;
  answer["NewlyCreated"] = created;
  if (!request.titleData && !request.accountInfo) {
    answer["PlayerInfo"] = nullptr;
    return answer;
  }
  Json info;
  if (request.titleData) {
    // Starts as an object so that a title without data gives {}. A default Json would give null,
    // which here means that the data was not asked for.
    Json data = Json::object();
    for (const DataRecord& entry : service.Data().AllTitleData(account.titleId))
      data[entry.key] = entry.value;
    info["TitleData"] = data;
  } else {
    info["TitleData"] = nullptr;
  }
  info["AccountInfo"] = request.accountInfo ? AccountInfo(service, account) : Json(nullptr);
  answer["PlayerInfo"] = info;
  return answer;
}

ApiError TitleNotFound() { return {ApiErrorCode::TitleNotFound, "This title does not exist.", {}}; }

// The session names an account that has been removed since it began.
ApiError AccountGone() {
  return {ApiErrorCode::AccountNotFound, "The session's account no longer exists.", {}};
}

// HashPassword signals failure with an empty string. AddCredentials and CompleteRecovery answer
// with this error before they change anything in the store, so an empty hash is not saved as a
// password.
ApiError PasswordNotStored() {
  return {ApiErrorCode::InternalError, "The password could not be stored.", {}};
}

ApiError TooManyFailures() {
  return {ApiErrorCode::TooManyRequests,
          "Too many failed logins: wait a few minutes and try again.", {}};
}

// Failed logins are counted in separate scopes: device, custom-id and operator logins per
// address ("login-address"), and wrong passwords per address, per account and per (account,
// address) pair, so that password guessing never refuses the other kinds of login.
std::string AddressScope(const std::string& address) { return "login-address:" + address; }
// The e-mail logins' wrong passwords (server/password_limits.h); a recovery clears the
// account's count.
constexpr const char* kPasswordKind = "password";
// CompleteRecovery clears the count by this name, so it must equal the per-account scope that
// PasswordLimits uses for kPasswordKind. For the account id "42" it is "password-account:42". If
// the two texts drifted apart, old failures would go on counting after a recovery.
std::string PasswordAccountScope(const std::string& accountId) {
  return std::string(kPasswordKind) + "-account:" + accountId;
}

// Creates both halves of a session: the plain ticket for the client, through the out parameter,
// and the record for the store with the ticket's hash and expiry. At a now of 1,000,000 and a
// lifetime of 3,600,000 the session expires at 4,600,000. Nothing is stored until the caller
// passes the record on.
Store::NewSession MakeSession(Service& service, int64_t now, std::string& ticket) {
  ticket = RandomToken();
  return {Sha256Hex(ticket), now + service.Settings().ticketLifetimeMs};
}

// Serves the custom-id, Android and iOS logins, which differ only in the kind of link and in the
// member that carries the id. One store call finds or makes the account and takes the new session
// along, so there is no separate AddSession as in EmailLogin.
Result LinkLogin(Service& service, Call& call, LinkKind kind, const char* idMember) {
  if (!service.KnowsTitle(call.pathTitleId)) return TitleNotFound();
  RequestReader& reader = call.reader;
  // Reading goes on after a bad member, so the optional may be empty until reader.Ok() has been
  // tested below. Only then may linkId be dereferenced.
  auto linkId = reader.Text(idMember, rules::LinkId());
  std::string model;
  // DeviceModel is read for the device logins only; for a custom id it is ignored and the model
  // stays empty.
  if (kind != LinkKind::CustomId)
    model = reader.OptionalText("DeviceModel", rules::DeviceModel(), "").value_or("");
  bool create = reader.Flag("CreateAccount", false);
  InfoRequest info = ReadInfoRequest(reader);
  if (!reader.Ok()) return reader.Error();

  const LimitSettings& limits = service.Settings().limits;
  Store& store = service.Data();
  const std::string addressScope = AddressScope(call.ClientKey());
  // A login that may make its account never fails, so it is never refused for failures: many
  // players share one address. The accounts it makes are counted per address (below).
  if (!create && store.Hits(addressScope, call.now, limits.failureWindowMs) >= limits.failuresPerAddress)
    return TooManyFailures();
  // The ticket and the new account id are drawn before it is known whether the login succeeds,
  // because the store call needs both. When it is refused or finds no account, they are simply
  // dropped.
  std::string ticket;
  Store::NewSession session = MakeSession(service, call.now, ticket);
  // Only a login that makes its account counts; one that finds it is never refused.
  const AccountCreationLimit creations{"accounts-address:" + call.ClientKey(),
                                       limits.accountsPerAddress, limits.accountWindowMs};
  auto login = store.LoginWithLink(call.pathTitleId, kind, *linkId, model, create, NewAccountId(),
                                   session, call.now, creations);
  // A refused login is still a present result, so it must be caught here, or the code below would
  // send a ticket for it.
  if (login && login->refused)
    return ApiError{ApiErrorCode::TooManyRequests,
                    "Too many new accounts from this address: try again later.", {}};
  if (!login) {
    // This is the count tested above. With failuresPerAddress at 3, the third miss within the
    // window is still answered AccountNotFound; the next try without CreateAccount finds 3 >= 3
    // and is refused.
    store.Hit(addressScope, call.now, limits.failureWindowMs);
    return ApiError{ApiErrorCode::AccountNotFound,
                    "No account is linked to this id; log in with CreateAccount to make one.", {}};
  }
  return LoginAnswer(service, login->account, ticket, session.expiresAt, login->created, info);
}

Result EmailLogin(Service& service, Call& call) {
  if (!service.KnowsTitle(call.pathTitleId)) return TitleNotFound();
  RequestReader& reader = call.reader;
  auto email = reader.Text("Email", rules::Email());
  auto password = reader.Text("Password", rules::LoginPassword());
  InfoRequest info = ReadInfoRequest(reader);
  if (!reader.Ok()) return reader.Error();

  Store& store = service.Data();
  PasswordLimits limits(store, service.Settings().limits, kPasswordKind, call.ClientKey(), call.now);
  // Asked before the account lookup and the password check, so an address over its limit costs
  // neither.
  if (limits.AddressRefused()) return TooManyFailures();
  auto account = store.FindAccountByEmail(call.pathTitleId, rules::EmailKey(*email));
  // The per-account count needs the account's id, which is known only from here on. That is why
  // the limits are asked in two steps, both of them before the password is verified.
  if (account) limits.SetAccount(account->id);
  if (limits.AccountRefused()) return TooManyFailures();

  // An unknown address, or an account without a password, goes through VerifyAgainstNothing at the
  // configured cost, so that a quick reply does not give away what the shared error text below
  // hides. Its result is not used and valid stays false.
  bool valid = false;
  if (account && account->passwordHash)
    valid = VerifyPassword(*account->passwordHash, *password);
  else
    VerifyAgainstNothing(*password, service.Settings().passwordCost);
  if (!valid) {
    limits.Failed();
    // One answer for an unknown address and a wrong password: the caller learns neither.
    return ApiError{ApiErrorCode::InvalidEmailOrPassword,
                    "The e-mail address or the password is not correct.", {}};
  }
  // Only an account that was found and has a password hash can make valid true, so account may be
  // dereferenced from here on.
  limits.Succeeded();
  std::string ticket;
  Store::NewSession session = MakeSession(service, call.now, ticket);
  store.AddSession(account->id, account->titleId, session, call.now);
  account->lastLoginAt = call.now;
  return LoginAnswer(service, *account, ticket, session.expiresAt, false, info);
}

// The values that together prove an operator session. One may be absent after a bad request, so
// callers test reader.Ok() before they dereference them for ConfirmOperatorSession.
struct OperatorSession {
  std::optional<std::string> token, signature, webId;
};

OperatorSession ReadOperatorSession(RequestReader& reader) {
  // A braced list is evaluated from left to right, so the members are read in the order Token,
  // Signature, WebId.
  return {reader.Text("Token", rules::Token()), reader.Text("Signature", rules::Token()),
          reader.Text("WebId", rules::OperatorWebId())};
}

ApiError OperatorSessionNotValid() {
  return {ApiErrorCode::OperatorSessionNotValid,
          "The operator session is not valid or has ended: log in to the operator again.", {}};
}

// Logs in to the account linked to the operator user of a valid operator session.
Result OperatorLogin(Service& service, Call& call) {
  if (!service.KnowsTitle(call.pathTitleId)) return TitleNotFound();
  RequestReader& reader = call.reader;
  OperatorSession operatorSession = ReadOperatorSession(reader);
  InfoRequest info = ReadInfoRequest(reader);
  if (!reader.Ok()) return reader.Error();

  const LimitSettings& limits = service.Settings().limits;
  Store& store = service.Data();
  const std::string addressScope = AddressScope(call.ClientKey());
  // This login cannot make an account, so unlike LinkLogin it applies the failure limit without a
  // condition. The scope is shared: failed device and custom-id logins from the same address count
  // here too.
  if (store.Hits(addressScope, call.now, limits.failureWindowMs) >= limits.failuresPerAddress)
    return TooManyFailures();
  auto user = ConfirmOperatorSession(store, *operatorSession.token, *operatorSession.signature,
                                     *operatorSession.webId, call.now);
  if (!user) {
    // Only an operator session that fails to confirm counts as a failure. A valid one whose user
    // has no linked account gets AccountNotFound below without adding to the count.
    store.Hit(addressScope, call.now, limits.failureWindowMs);
    return OperatorSessionNotValid();
  }
  std::string ticket;
  Store::NewSession session = MakeSession(service, call.now, ticket);
  // Creation is off and the new account id is empty, since this call may only find an existing
  // link. It searches by the same user id that LinkOperator hands to the store.
  auto login = store.LoginWithLink(call.pathTitleId, LinkKind::Operator, user->id, "", false, "", session,
                                   call.now);
  if (!login)
    return ApiError{ApiErrorCode::AccountNotFound, "No account is linked to this operator account yet.", {}};
  return LoginAnswer(service, login->account, ticket, session.expiresAt, false, info);
}

// Links the operator user of a valid operator session to the session's account.
Result LinkOperator(Service& service, Call& call) {
  // A session route: the account comes from the ticket and not from the path, so no title is
  // checked here.
  RequestReader& reader = call.reader;
  OperatorSession operatorSession = ReadOperatorSession(reader);
  if (!reader.Ok()) return reader.Error();
  Store& store = service.Data();
  auto user = ConfirmOperatorSession(store, *operatorSession.token, *operatorSession.signature,
                                     *operatorSession.webId, call.now);
  if (!user) return OperatorSessionNotValid();
  using Outcome = Store::OperatorLinkResult;
  // Linking the same pair again is no error: AlreadyLinked goes on like Linked, so a client may
  // repeat a request whose answer it lost. The other outcomes return from inside the switch.
  switch (store.LinkOperatorUser(call.session->accountId, user->id, user->username, user->email,
                                 rules::EmailKey(user->email), call.now)) {
    case Outcome::Linked:
    case Outcome::AlreadyLinked: break;
    case Outcome::UserLinkedElsewhere:
      return ApiError{ApiErrorCode::OperatorAccountLinked,
                      "This operator account belongs to another player account.", {}};
    case Outcome::AccountLinkedElsewhere:
      return ApiError{ApiErrorCode::AccountLinkedToOperator,
                      "This player account belongs to another operator account.", {}};
    case Outcome::NoAccount: return AccountGone();
  }
  // Read after the link, since the store was also given the operator user's name and e-mail
  // address and the answer shows what the account holds now. The account may be removed between
  // the two calls, hence the second AccountGone.
  auto account = store.FindAccount(call.session->accountId);
  if (!account) return AccountGone();
  // The leaderboards answer from memory, so they must be told of the account's name once the store
  // has it. This runs for AlreadyLinked as well.
  service.Boards().Rename(account->id, account->displayName);
  return Json{{"DisplayName", OrNull(account->displayName)}, {"Email", OrNull(account->email)}};
}

Result Logout(Service& service, Call& call) {
  // Deletes by the hash of the ticket that made this request, so the account's other sessions go
  // on.
  service.Data().DeleteSession(call.session->ticketHash);
  return Json::object();
}

Result AddCredentials(Service& service, Call& call) {
  RequestReader& reader = call.reader;
  auto username = reader.Text("Username", rules::Username());
  auto email = reader.Text("Email", rules::Email());
  auto password = reader.Text("Password", rules::NewPassword());
  if (!reader.Ok()) return reader.Error();
  // The cost of hashing is paid even when the name or the address turns out to be taken, because
  // only the store call below can tell.
  std::string hash = HashPassword(*password, service.Settings().passwordCost);
  if (hash.empty()) return PasswordNotStored();
  using Outcome = Store::CredentialsResult;
  // No lookup comes first: a name found free could be taken before the write. The address is
  // passed both as typed and as its EmailKey, the form FindAccountByEmail is asked with.
  switch (service.Data().AddCredentials(call.session->accountId, *username, *email,
                                        rules::EmailKey(*email), hash)) {
    case Outcome::Added: return Json{{"Username", *username}};
    case Outcome::AlreadySet:
      return ApiError{ApiErrorCode::AccountAlreadyHasCredentials,
                      "This account already has a user name and an e-mail address.", {}};
    case Outcome::UsernameTaken:
      return ApiError{ApiErrorCode::UsernameNotAvailable, "This user name is taken.",
                      {{"Username", {"This user name is taken."}}}};
    case Outcome::EmailTaken:
      return ApiError{ApiErrorCode::EmailAddressNotAvailable,
                      "This e-mail address is already in use.",
                      {{"Email", {"This e-mail address is already in use."}}}};
    case Outcome::NoAccount: break;
  }
  return AccountGone();
}

Result SetDisplayName(Service& service, Call& call) {
  RequestReader& reader = call.reader;
  // The raw text is read under loose limits. The real rules are applied to the prepared text,
  // which is also what gets stored, shown on the leaderboards and returned.
  auto raw = reader.Text("DisplayName", {0, 200, nullptr});
  std::optional<std::string> name;
  // Skipped when the raw read failed. The name is then empty, but reader.Ok() is false and the
  // function returns before dereferencing it.
  if (raw) name = reader.CheckText("DisplayName", Json(display_name::Prepare(*raw)), rules::DisplayName());
  if (!reader.Ok()) return reader.Error();
  if (!service.Data().SetDisplayName(call.session->accountId, *name))
    return AccountGone();
  // Done only after the store has accepted the name, so the leaderboards do not show one that was
  // never saved.
  service.Boards().Rename(call.session->accountId, *name);
  return Json{{"DisplayName", *name}};
}

Result SetLanguage(Service& service, Call& call) {
  auto language = call.reader.Text("Language", rules::Language());
  if (!call.reader.Ok()) return call.reader.Error();
  if (!service.Data().SetLanguage(call.session->accountId, *language))
    return AccountGone();
  return Json::object();
}

Result RequestRecovery(Service& service, Call& call) {
  if (!service.KnowsTitle(call.pathTitleId)) return TitleNotFound();
  RequestReader& reader = call.reader;
  auto email = reader.Text("Email", rules::Email());
  auto templateId = reader.Text("EmailTemplateId", rules::EmailTemplateId());
  if (!reader.Ok()) return reader.Error();

  const LimitSettings& limits = service.Settings().limits;
  Store& store = service.Data();
  const std::string emailKey = rules::EmailKey(*email);
  // Both counts go up before either is compared, so a refused request still counts against both.
  // They also precede the lookup, so asking about addresses without an account uses up the limit
  // too. The test below is >: with a limit of 3, a returned count of 3 passes and 4 is refused.
  int64_t byAddress = store.Hit("recovery-address:" + call.ClientKey(), call.now, limits.recoveryWindowMs);
  // Accounts are looked up per title, so the title is part of the scope: one e-mail address used
  // in two titles is counted separately in each.
  int64_t byEmail = store.Hit("recovery-email:" + call.pathTitleId + ":" + emailKey, call.now,
                              limits.recoveryWindowMs);
  if (byAddress > limits.recoveriesPerAddress || byEmail > limits.recoveriesPerEmail)
    return ApiError{ApiErrorCode::TooManyRequests,
                    "Too many recovery requests: wait an hour and try again.", {}};
  auto account = store.FindAccountByEmail(call.pathTitleId, emailKey);
  if (!account)
    return ApiError{ApiErrorCode::AccountNotFound, "No account uses this e-mail address.", {}};

  // The plain token goes into the mail's payload, while AddRecovery also gets its hash.
  // CompleteRecovery hashes the token it is sent and looks for that.
  std::string token = RandomToken();
  int64_t expiresAt = call.now + service.Settings().recoveryTokenLifetimeMs;
  Json payload;
  payload["Token"] = token;
  payload["Username"] = OrNull(account->username);
  payload["DisplayName"] = OrNull(account->displayName);
  payload["ExpiresAt"] = expiresAt;
  // The mail goes to the address stored with the account, not to the one in the request, which may
  // be spelled differently and still give the same EmailKey.
  OutboxRecord mail{0, call.pathTitleId, account->id, *account->email, *templateId,
                    DumpJson(payload), call.now};
  store.AddRecovery(Sha256Hex(token), mail, expiresAt);
  // The answer holds no token, so the caller has to be able to read the account's mail to go on.
  return Json::object();
}

Result CompleteRecovery(Service& service, Call& call) {
  if (!service.KnowsTitle(call.pathTitleId)) return TitleNotFound();
  RequestReader& reader = call.reader;
  auto token = reader.Text("Token", rules::Token());
  auto password = reader.Text("Password", rules::NewPassword());
  if (!reader.Ok()) return reader.Error();
  // Everything that can fail on the password's side comes before the token is consumed. A token
  // works once, so a rejected password or a failed hash leaves it usable for another try.
  std::string hash = HashPassword(*password, service.Settings().passwordCost);
  if (hash.empty()) return PasswordNotStored();
  Store& store = service.Data();
  auto accountId = store.ConsumeRecoveryToken(Sha256Hex(*token), call.now);
  if (!accountId)
    return ApiError{ApiErrorCode::InvalidRecoveryToken,
                    "This recovery link is not valid, was used already or has expired.", {}};
  // The password is replaced before the sessions are deleted. In the other order, a login with the
  // old password between the two steps would keep its session.
  store.SetPasswordHash(*accountId, hash);
  // Whoever held the old password loses the sessions it opened.
  store.DeleteSessionsOf(*accountId);
  // The old password's guesses no longer matter.
  store.ClearHits(PasswordAccountScope(*accountId));
  return Json::object();
}

}  // namespace

// The handlers capture the service's address and are stored in that same service, so the pointer
// holds for as long as the service stays where it is. The 0 in each call takes the default body
// limit from the settings.
void AddAccountRoutes(Service& service) {
  using Access = Service::Access;
  Service* s = &service;
  // Builds the handler for one kind of link. The member name is captured as a bare pointer, so it
  // must be a string literal or other text that lasts as long as the service.
  auto link = [s](LinkKind kind, const char* member) {
    return [s, kind, member](Call& call) { return LinkLogin(*s, call, kind, member); };
  };
  service.AddRoute("POST", "/v1/titles/{titleId}/login/custom-id", Access::Public, 0,
                   link(LinkKind::CustomId, "CustomId"));
  service.AddRoute("POST", "/v1/titles/{titleId}/login/android-device", Access::Public, 0,
                   link(LinkKind::AndroidDevice, "DeviceId"));
  service.AddRoute("POST", "/v1/titles/{titleId}/login/ios-device", Access::Public, 0,
                   link(LinkKind::IosDevice, "DeviceId"));
  service.AddRoute("POST", "/v1/titles/{titleId}/login/email", Access::Public, 0,
                   [s](Call& call) { return EmailLogin(*s, call); });
  service.AddRoute("POST", "/v1/titles/{titleId}/login/operator", Access::Public, 0,
                   [s](Call& call) { return OperatorLogin(*s, call); });
  service.AddRoute("POST", "/v1/titles/{titleId}/account-recovery", Access::Public, 0,
                   [s](Call& call) { return RequestRecovery(*s, call); });
  service.AddRoute("POST", "/v1/titles/{titleId}/account-recovery/complete", Access::Public, 0,
                   [s](Call& call) { return CompleteRecovery(*s, call); });
  // From here on the routes use Access::Session: Handle has set call.session before the handler
  // runs, and the handlers dereference it without a test. Changing one to Public would leave that
  // pointer null.
  service.AddRoute("POST", "/v1/session/logout", Access::Session, 0,
                   [s](Call& call) { return Logout(*s, call); });
  service.AddRoute("POST", "/v1/account/credentials", Access::Session, 0,
                   [s](Call& call) { return AddCredentials(*s, call); });
  service.AddRoute("POST", "/v1/account/link-operator", Access::Session, 0,
                   [s](Call& call) { return LinkOperator(*s, call); });
  service.AddRoute("POST", "/v1/account/display-name", Access::Session, 0,
                   [s](Call& call) { return SetDisplayName(*s, call); });
  service.AddRoute("POST", "/v1/account/language", Access::Session, 0,
                   [s](Call& call) { return SetLanguage(*s, call); });
}

}  // namespace server
