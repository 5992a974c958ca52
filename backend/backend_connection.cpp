/*
 * Turns the game's account, player-data and prize operations into requests to the back end and
 * keeps the signed-in account. Operations build a BackendCall and pass it to Send, which also
 * drops the session when the service no longer accepts its ticket. The device, e-mail and operator
 * logins go out without a session; on success they share one path that puts the ticket into the
 * transport and the account into members and preferences. The device pair kept in the preferences
 * lets a later silent login reach the same account. The transport is created at first use from the
 * current settings.
 */
#include "backend/backend_connection.h"

#include <sys/utsname.h>

#include <cctype>
#include <utility>

#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/prizing_data.h"
#include "engine/core/ascii.h"
#include "engine/core/bind.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/net/url.h"
#include "engine/scene/preferences.h"
#include "engine/text/format.h"
#include "engine/text/guid.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/zj_debug.h"
#include "ui/localization/localization_manager.h"
#include "ui/tutorials/tutorial_progress.h"

namespace {

using engine::Json;

engine::Preferences& Prefs() { return engine::Preferences::Default(); }

// Service error codes the connection reads.
constexpr int kInvalidParams = 1000;
constexpr int kAccountNotFound = 1001;
constexpr int kInvalidAccount = 1078;
constexpr int kInvalidEmailOrPassword = 1142;
constexpr int kNotAuthenticated = 1100;

std::string TitlePath(const std::string& titleId, std::string_view rest) {
  return "/v1/titles/" + titleId + std::string(rest);
}

// A missing member and one that is not a string both read as empty text, so callers test for
// empty() instead of telling the two apart.
std::string TextOf(const Json& object, const char* member) {
  auto it = object.find(member);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Empty text counts as blank, since the loop then finds nothing against it. The cast matters:
// isspace is undefined for the negative values a plain char can hold.
bool IsBlank(const std::string& text) {
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}


// The string-table key for an error the account screens show; empty when the game has none.
std::string AccountErrorKey(const BackendError& error) {
  // Only the first detail decides. With "Password" first and "Email" second the password text is
  // chosen; a member other than these three gives no key, and AccountErrorText then returns its
  // serviceText.
  if (error.code == kInvalidParams) {
    const std::string member = error.details.empty() ? std::string() : error.details.front().first;
    if (member == "Email") return "kestrune_sign_in_invalid_email";
    if (member == "Password") return "account_error_password_length";
    if (member == "DisplayName") return "valid_length_username";
    return "";
  }
  switch (error.code) {
    // Several errors share the code -1 and are told apart by name; InvalidAnswer() below makes one
    // of them.
    case -1:
      if (error.name == "ConnectionFailed" || error.name == "Timeout") return "account_error_no_connection";
      if (error.name == "InvalidAnswer") return "account_error_service";
      return "";
    case kAccountNotFound: return "kestrune_sign_in_email_does_not_exist";
    case 1003: return "account_error_email_taken";            // EmailAddressNotAvailable
    case 1004: return "account_error_name_taken";             // UsernameNotAvailable
    case 1005: return "account_error_has_credentials";        // AccountAlreadyHasCredentials
    case kInvalidEmailOrPassword: return "kestrune_sign_in_invalid_email_or_password";
    case kNotAuthenticated: return "account_error_signed_out";
    case 1101: return "account_error_too_many_requests";      // TooManyRequests
    case 1107:                                                // ServiceUnavailable
    case 1108: return "account_error_service";                // InternalError
    case 1111: return "server_error_vardel";                  // OperatorSessionNotValid
    case 1112: return "account_error_operator_linked";        // OperatorAccountLinked
    case 1113: return "account_error_account_linked";         // AccountLinkedToOperator
    default: return "";
  }
}

// Stands in for a service error when a login answers ok but lacks the account id or the ticket, so
// that OnLoginSuccess is not reached with either of them empty.
BackendError InvalidAnswer() {
  return {-1, "InvalidAnswer", "The back end's login answer lacks the account or the ticket.", {}};
}

}  // namespace

BackendConnection::BackendConnection() { UseSettings(BackendSettings::Load()); }

// The game's own text wins when the error maps to a key and the string table has that key. In
// every other case, including a missing localization manager, the caller gets serviceText back
// unchanged.
std::string BackendConnection::AccountErrorText(const BackendError& error, const std::string& serviceText) {
  const std::string key = AccountErrorKey(error);
  LocalizationManager* localization = LocalizationManager::Exists() ? LocalizationManager::Instance() : nullptr;
  if (key.empty() || !localization || !localization->HasTranslationForKey(key)) return serviceText;
  return localization->GetString(key);
}

BackendConnection::~BackendConnection() = default;

void BackendConnection::OnDestroyed() { transport_.reset(); }

// Works before and after the transport exists: an existing one is updated in place, otherwise
// Transport() applies the values when it creates one. The title id already chosen is not touched;
// that takes SetBackendEnvironment or SetTitleId.
void BackendConnection::UseSettings(BackendSettings settings) {
  settings_ = std::move(settings);
  // The two lists may differ in length. Slots without a setting become empty and surplus settings
  // are ignored: three slots and two addresses leave the third slot empty.
  for (size_t i = 0; i < _webURLs.size(); ++i)
    _webURLs[i] = i < settings_.WebUrls.size() ? settings_.WebUrls[i] : std::string();
  _defaultAffiliateCode = settings_.DefaultAffiliateCode;
  if (transport_) {
    transport_->SetTimeoutSeconds(settings_.RequestTimeoutSeconds);
    // An empty address in the settings keeps the one in use, which SetServiceUrl may have set.
    if (!settings_.ServiceUrl.empty()) transport_->SetServiceUrl(settings_.ServiceUrl);
  }
}

void BackendConnection::SetServiceUrl(std::string url) { Transport().SetServiceUrl(std::move(url)); }

BackendTransport& BackendConnection::Transport() const {
  if (!transport_) {
    transport_ = std::make_unique<BackendTransport>(world());
    transport_->SetTimeoutSeconds(settings_.RequestTimeoutSeconds);
    transport_->SetServiceUrl(settings_.ServiceUrl);
  }
  return *transport_;
}

void BackendConnection::Send(BackendCall call, std::function<void(const BackendAnswer&)> done) {
  // Read before the call is moved away, because the answer handler needs it. A login that fails
  // with kNotAuthenticated had no session, so it must not reset one. The reset runs before `done`,
  // so the caller's callback already sees the connection as lost.
  const bool withSession = call.withSession;
  Transport().Send(std::move(call), [this, withSession, done = std::move(done)](const BackendAnswer& answer) {
    if (withSession && !answer.ok && answer.error.code == kNotAuthenticated) {
      // The ticket expired or was revoked: not connected until the hub logs in again.
      Transport().ClearSessionTicket();
      ResetConnectionState();
    }
    done(answer);
  });
}

void BackendConnection::NQInitialize() {
  if (PersistentDataStorage* hub = PersistentDataStorage::Instance()) hub->SetBackEnd(this);
  // A stored title id wins over the settings. Without one, SetBackendEnvironment picks the
  // production title, saves it and deletes any stored device pair. The account fields restored
  // below only say who was signed in last; a ticket still has to come from a login.
  engine::Preferences& prefs = Prefs();
  if (prefs.HasKey(BackendEnvironmentKey))
    SetTitleId(prefs.GetString(BackendEnvironmentKey));
  else
    SetBackendEnvironment(DatabackendEnvironment::Production);
  if (prefs.HasKey(BackendIdKey)) _backendId = prefs.GetString(BackendIdKey);
  if (prefs.HasKey(UserNameKey)) _userName = prefs.GetString(UserNameKey);
  if (prefs.HasKey(UserEmailAddressKey)) _userEmailAddress = prefs.GetString(UserEmailAddressKey);
}

void BackendConnection::SetTitleId(const std::string& titleId) { titleId_ = titleId; }

// Deleting the device pair makes the next CreateAccountOrLogin invent a new device id and ask for
// an account to be created under the new title. The current ticket, account id and connection
// state stay as they are.
void BackendConnection::SetBackendEnvironment(DatabackendEnvironment environment) {
  engine::Preferences& prefs = Prefs();
  prefs.DeleteKey(DeviceTypeKey);
  prefs.DeleteKey(DeviceIdKey);
  std::string title;
  switch (environment) {
    case DatabackendEnvironment::QA: title = settings_.QATitleId; break;
    case DatabackendEnvironment::Development: title = settings_.DevTitleId; break;
    default:
      title = LocalCache::BuildType == BuildType::RealPrizing ? settings_.ProductionTitleId
                                                               : settings_.ProductionTitleIdF2P;
  }
  SetTitleId(title);
  prefs.SetString(BackendEnvironmentKey, title);
  prefs.Save();
}

// Works back from the title id, as the environment itself is not stored. The development title is
// compared first, so it wins if both titles are equal. A title that matches neither, such as one
// restored from the preferences after the settings changed, counts as Production.
DatabackendEnvironment BackendConnection::GetBackendEnvironment() {
  if (titleId_ == settings_.DevTitleId) return DatabackendEnvironment::Development;
  if (titleId_ == settings_.QATitleId) return DatabackendEnvironment::QA;
  return DatabackendEnvironment::Production;
}

// Reads what the last login answer brought along; before a login, or for a key that answer lacked,
// the result is empty.
std::string BackendConnection::GetTitleDataByKey(TitleDataKeys key) {
  const std::string* value = _titleData.Find(engine::NameOf(key));
  return value ? *value : std::string();
}

std::string BackendConnection::GetWebURL() {
  std::optional<std::string> code = PersistentDataStorage::LocalCache().InstallationAttributionCode;
  // A code of spaces alone counts as missing, so that the page address does not carry an empty
  // source.
  if (!code || IsBlank(*code)) {
    code = _defaultAffiliateCode;
    ZJDebug::LogWarning("Affiliate code could not be retrieved from the service. Falling back to default code: " +
                        *code + ".");
  }
  std::string locale;
  if (LocalizationManager::Exists()) locale = LocalizationManager::Instance()->GetCurrentLocaleString();
  // The segment is left out when the upper-cased locale equals the prizing type's description:
  // locale "xx" and description "XX" give "". Only the locale is upper-cased, so a description
  // with small letters never matches.
  std::string segment = engine::AsciiUpper(locale) == engine::DescriptionOf(LocalCache::PrizingType) ? "" : locale;
  std::string pattern = _webURLs[static_cast<size_t>(LocalCache::PrizingType)];
  // A pattern that begins with a slash is a path on the service, so the service's address goes in
  // front; others are used as they stand. The segment is the first format argument and the code
  // the second, both encoded so that a character such as "&" cannot split the address.
  if (pattern.starts_with("/")) pattern = ServiceUrl() + pattern;
  return engine::Format(pattern, engine::net::UrlEncode(segment), engine::net::UrlEncode(*code));
}

// --- logins

void BackendConnection::CreateAccountOrLogin(SuccessCallback onSuccess, FailureCallback onFailure) {
  // Queued before the check for a running login, so a second caller joins it. Two separate first
  // logins would each invent a device id and could end up with two accounts.
  _deviceLoginWaiters.push_back({std::move(onSuccess), std::move(onFailure)});
  if (_deviceLoginRunning) return;  // the running one answers this caller too
  _deviceLoginRunning = true;
  engine::Preferences& prefs = Prefs();
  std::string id;
  std::string deviceType;
  bool create = false;
  if (prefs.HasKey(DeviceIdKey) && prefs.HasKey(DeviceTypeKey)) {
    id = prefs.GetString(DeviceIdKey);
    deviceType = prefs.GetString(DeviceTypeKey);
  }
  // No stored pair, or one that names no device (an e-mail login to an account without one):
  // a new device id, so that the login still happens and answers.
  if (id.empty() || (deviceType != DeviceTypePC && deviceType != DeviceTypeAndroid &&
                     deviceType != DeviceTypeIOS)) {
    // The new id is stored only once the login has succeeded. If it fails, the next attempt
    // invents another one. The type must be one of the three known ones, or the saved pair would
    // be refused by the check above at the next login.
    id = engine::NewGuid();
    deviceType = DeviceTypeAndroid;
    create = true;
  }
  _connectionState = DataBackendConnectionState::AttemptingToConnect;

  // Every caller waiting then gets the answer, in the order they asked.
  auto waiters = [this] {
    // The flag is cleared and the list emptied before the first callback runs. A callback that
    // calls CreateAccountOrLogin again therefore starts a new login, and it does not change the
    // list being walked.
    _deviceLoginRunning = false;
    return std::exchange(_deviceLoginWaiters, {});
  };
  DeviceLogin(
      deviceType, id, create,
      [waiters] {
        for (LoginWaiter& w : waiters())
          if (w.onSuccess) w.onSuccess();
      },
      [waiters](const std::string& message) {
        for (LoginWaiter& w : waiters())
          if (w.onFailure) w.onFailure(message);
      });
}

void BackendConnection::DeviceLogin(const std::string& deviceType, const std::string& id,
                                    bool createAccount, SuccessCallback onSuccess,
                                    FailureCallback onFailure) {
  BackendCall call;
  call.withSession = false;
  call.idempotent = true;  // the same device id finds the same account
  // Asks for both parts that OnLoginSuccess reads under "PlayerInfo"; the e-mail and operator
  // logins ask for the account part alone.
  const Json info = {{"TitleData", true}, {"AccountInfo", true}};
  // The device type picks the path and the body: PC sends a "CustomId", the other two a "DeviceId"
  // with the device's model. A type other than PC or iOS goes to the Android path.
  if (deviceType == DeviceTypePC) {
    call.path = TitlePath(titleId_, "/login/custom-id");
    call.body = {{"CustomId", id}, {"CreateAccount", createAccount}, {"InfoRequest", info}};
  } else {
    call.path = TitlePath(titleId_, deviceType == DeviceTypeIOS ? "/login/ios-device" : "/login/android-device");
    call.body = {{"DeviceId", id}, {"DeviceModel", DeviceModel()}, {"CreateAccount", createAccount},
                 {"InfoRequest", info}};
  }
  // The type, id and callbacks are captured by copy, since the caller's variables are gone when
  // the answer arrives.
  Send(std::move(call), [this, deviceType, id, createAccount, onSuccess, onFailure](const BackendAnswer& answer) {
    // There is at most one retry: the repeated call passes createAccount as true, so the condition
    // below cannot hold again. It keeps the same id, and the callbacks move on to it, so each
    // waiting caller still gets one answer.
    if (!answer.ok) {
      // The stored device is unknown to the service (its data was reset): this is a first use
      // again, not a reason to stay offline for good.
      if (!createAccount && answer.error.code == kAccountNotFound)
        DeviceLogin(deviceType, id, true, onSuccess, onFailure);
      else
        OnLoginFailed(answer.error, onFailure);
      return;
    }
    if (TextOf(answer.data, "AccountId").empty() || TextOf(answer.data, "SessionTicket").empty()) {
      OnLoginFailed(InvalidAnswer(), onFailure);
      return;
    }
    StoreDeviceIdentity(deviceType, id);
    OnLoginSuccess(answer.data);
    if (onSuccess) onSuccess();
  });
}

// Both keys are always written together, even when empty. An e-mail login to an account without a
// device stores two empty texts, which CreateAccountOrLogin then treats as no usable pair.
void BackendConnection::StoreDeviceIdentity(const std::string& deviceType, const std::string& id) {
  engine::Preferences& prefs = Prefs();
  prefs.DeleteKey(DeviceTypeKey);
  prefs.DeleteKey(DeviceIdKey);
  prefs.SetString(DeviceTypeKey, deviceType);
  prefs.SetString(DeviceIdKey, id);
  prefs.Save();
}

// Shared by the device, e-mail and operator logins. The caller must have checked that "AccountId"
// and "SessionTicket" are not empty, because they are stored here without another look.
void BackendConnection::OnLoginSuccess(const Json& answer) {
  engine::Preferences& prefs = Prefs();
  // `info` may refer to this object, so it has to stay a named local until the function ends.
  const Json empty = Json::object();
  auto infoIt = answer.find("PlayerInfo");
  const Json& info = infoIt != answer.end() && infoIt->is_object() ? *infoIt : empty;
  _titleData.clear();
  if (auto data = info.find("TitleData"); data != info.end() && data->is_object())
    for (const auto& [key, value] : data->items())
      if (value.is_string()) _titleData[key] = value.get<std::string>();
  _backendId = TextOf(answer, "AccountId");
  prefs.SetString(BackendIdKey, *_backendId);
  Transport().SetSessionTicket(TextOf(answer, "SessionTicket"));
  // Without this part the user name and e-mail address keep their earlier values.
  if (auto account = info.find("AccountInfo"); account != info.end() && account->is_object()) {
    _userName = TextOf(*account, "TitleDisplayName");
    prefs.SetString(UserNameKey, _userName);
    _userEmailAddress = TextOf(*account, "PrivateEmail");
    if (!_userEmailAddress.empty()) prefs.SetString(UserEmailAddressKey, _userEmailAddress);
  }
  prefs.Save();
  _connectionState = DataBackendConnectionState::Connected;
}

// Serves the device login only. A failed e-mail or operator login calls its own callback and
// leaves the connection state alone, so a player who is already connected stays so.
void BackendConnection::OnLoginFailed(const BackendError& error, const FailureCallback& onFailure) {
  _connectionState = DataBackendConnectionState::ConnectionFailed;
  if (onFailure) onFailure(AccountErrorText(error, error.Spaced()));
}

void BackendConnection::LoginWithEmail(std::string email, std::string password,
                                       AccountIdCallback onSuccess,
                                       EmailLoginFailureCallback onFailure) {
  BackendCall call;
  call.path = TitlePath(titleId_, "/login/email");
  call.withSession = false;
  call.idempotent = true;
  call.body = {{"Email", email},
               {"Password", password},
               {"InfoRequest", {{"TitleData", false}, {"AccountInfo", true}}}};
  Send(std::move(call), [this, email, onSuccess, onFailure](const BackendAnswer& answer) {
    if (!answer.ok || TextOf(answer.data, "AccountId").empty() ||
        TextOf(answer.data, "SessionTicket").empty()) {
      const BackendError error = answer.ok ? InvalidAnswer() : answer.error;
      // The flag is wider than its name: codes 1001, 1078 and 1142 set it, and the last of these
      // also stands for a wrong password.
      bool missingAccount = error.code == kAccountNotFound || error.code == kInvalidAccount ||
                            error.code == kInvalidEmailOrPassword;
      if (onFailure) onFailure(AccountErrorText(error), missingAccount);
      return;
    }
    // Replaces the stored device pair, so the next silent login returns to this account and not to
    // the one this device used before.
    TakeDeviceIdentity(answer.data);
    OnLoginSuccess(answer.data);
    if (onSuccess) onSuccess(*_backendId);
    // The address the player typed takes the place of the one in the answer. onSuccess has already
    // run by now and saw the earlier value.
    _userEmailAddress = email;
    Prefs().SetString(UserEmailAddressKey, email);
    Prefs().Save();
  });
}

// Later silent logins use a device of the account an e-mail or operator login signed in to.
void BackendConnection::TakeDeviceIdentity(const Json& loginAnswer) {
  // The first id that is not empty wins, in the order custom, Android, iOS: an empty "CustomId"
  // with "AndroidDeviceId" "a1" stores the Android type and "a1". If none is found, both texts
  // stay empty and are stored that way.
  std::string deviceType, deviceId;
  auto info = loginAnswer.find("PlayerInfo");
  if (info != loginAnswer.end() && info->is_object()) {
    auto account = info->find("AccountInfo");
    if (account != info->end() && account->is_object()) {
      if (std::string id = TextOf(*account, "CustomId"); !id.empty()) {
        deviceType = DeviceTypePC;
        deviceId = id;
      } else if (std::string id = TextOf(*account, "AndroidDeviceId"); !id.empty()) {
        deviceType = DeviceTypeAndroid;
        deviceId = id;
      } else if (std::string id = TextOf(*account, "IosDeviceId"); !id.empty()) {
        deviceType = DeviceTypeIOS;
        deviceId = id;
      }
    }
  }
  StoreDeviceIdentity(deviceType, deviceId);
}

// --- the operator web account

void BackendConnection::LoginWithOperatorSession(std::string token, std::string signature, std::string webId,
                                                 AccountIdCallback onSuccess,
                                                 EmailLoginFailureCallback onFailure) {
  BackendCall call;
  call.path = TitlePath(titleId_, "/login/operator");
  call.withSession = false;
  call.idempotent = true;
  call.body = {{"Token", token},
               {"Signature", signature},
               {"WebId", webId},
               {"InfoRequest", {{"TitleData", false}, {"AccountInfo", true}}}};
  Send(std::move(call), [this, onSuccess, onFailure](const BackendAnswer& answer) {
    if (!answer.ok || TextOf(answer.data, "AccountId").empty() ||
        TextOf(answer.data, "SessionTicket").empty()) {
      const BackendError error = answer.ok ? InvalidAnswer() : answer.error;
      // Only kAccountNotFound sets the flag here, unlike in LoginWithEmail, as this login has no
      // password that could be wrong.
      if (onFailure) onFailure(AccountErrorText(error), error.code == kAccountNotFound);
      return;
    }
    TakeDeviceIdentity(answer.data);
    OnLoginSuccess(answer.data);
    if (onSuccess) onSuccess(*_backendId);
  });
}

// Adds the operator account to the account already signed in. No ticket, account id or device pair
// is taken from the answer, only the display name and the e-mail address.
void BackendConnection::LinkOperatorAccount(std::string token, std::string signature, std::string webId,
                                            SuccessCallback onSuccess, FailureCallback onFailure) {
  BackendCall call;
  call.path = "/v1/account/link-operator";
  call.idempotent = true;  // linking the same user twice links it once
  call.body = {{"Token", token}, {"Signature", signature}, {"WebId", webId}};
  Send(std::move(call), [this, onSuccess, onFailure](const BackendAnswer& answer) {
    if (!answer.ok) {
      if (onFailure) onFailure(AccountErrorText(answer.error));
      return;
    }
    engine::Preferences& prefs = Prefs();
    _userName = TextOf(answer.data, "DisplayName");
    prefs.SetString(UserNameKey, _userName);
    // An answer without an address keeps the one already known.
    if (std::string email = TextOf(answer.data, "Email"); !email.empty()) {
      _userEmailAddress = email;
      prefs.SetString(UserEmailAddressKey, email);
    }
    prefs.Save();
    if (onSuccess) onSuccess();
  });
}

// The device pair is deleted too; otherwise the next silent login would lead straight back to the
// account just left.
void BackendConnection::LogoutAccount() {
  engine::Preferences& prefs = Prefs();
  for (std::string_view key : {BackendIdKey, UserNameKey, UserEmailAddressKey, DeviceIdKey, DeviceTypeKey})
    prefs.DeleteKey(key);
  prefs.Save();
  _connectionState = DataBackendConnectionState::NotConnected;
  _userName.clear();
  _userEmailAddress.clear();
  _backendId.reset();
  // The request goes out before the ticket is cleared, as it is the session to be ended. It
  // bypasses Send on purpose: a late "not authenticated" answer would there clear the ticket of a
  // login made in the meantime.
  if (Transport().HasSessionTicket()) {
    // The service forgets the session too; nothing waits for its answer.
    Transport().Send({"/v1/session/logout", Json::object(), true, true}, {});
    Transport().ClearSessionTicket();
  }
}

// --- account details

void BackendConnection::AddAccountDetails(std::string userName, std::string email,
                                          std::string password, SuccessCallback onSuccess,
                                          FailureCallback errorCallBack) {
  // A known e-mail address is taken to mean that the account has credentials. Only the name is
  // then changed, and the email and password passed in are not used.
  if (!_userEmailAddress.empty()) {
    UpdateDisplayName(userName, std::move(onSuccess), std::move(errorCallBack));
    return;
  }
  BackendCall call;
  call.path = "/v1/account/credentials";
  // The account id is the login name; the player's chosen name becomes the display name.
  call.body = {{"Username", _backendId.value_or("")}, {"Email", email}, {"Password", password}};
  // Two requests in a row: the credentials, then the name. If only the name fails, errorCallBack
  // is called although the address is already stored; calling again then takes the short way above
  // and sends the name alone.
  Send(std::move(call), [this, userName, email, onSuccess, errorCallBack](const BackendAnswer& answer) {
    if (!answer.ok) {
      if (errorCallBack) errorCallBack(AccountErrorText(answer.error));
      return;
    }
    _userEmailAddress = email;
    Prefs().SetString(UserEmailAddressKey, email);
    Prefs().Save();
    UpdateDisplayName(userName, onSuccess, errorCallBack);
  });
}

void BackendConnection::UpdateDisplayName(const std::string& userName, SuccessCallback onSuccess,
                                          FailureCallback onFailure) {
  BackendCall call;
  call.path = "/v1/account/display-name";
  call.idempotent = true;
  call.body = {{"DisplayName", userName}};
  Send(std::move(call), [this, onSuccess, onFailure](const BackendAnswer& answer) {
    if (!answer.ok) {
      // Any parameter at fault here is the name.
      std::string text;
      if (answer.error.code == kInvalidParams)
        text = LocalizationManager::Exists()
                   ? LocalizationManager::Instance()->GetString("valid_length_username")
                   : std::string("valid_length_username");
      else
        text = AccountErrorText(answer.error);
      if (onFailure) onFailure(text);
      return;
    }
    // The name comes from the answer and not from userName, so what is shown and stored is the
    // form the service kept.
    _userName = TextOf(answer.data, "DisplayName");
    Prefs().SetString(UserNameKey, _userName);
    Prefs().Save();
    if (onSuccess) onSuccess();
  });
}

void BackendConnection::SetBackendLanguage(std::string localeCode, SuccessCallback onSuccess,
                                           FailureCallback onFailure) {
  BackendCall call;
  call.path = "/v1/account/language";
  call.idempotent = true;
  call.body = {{"Language", localeCode}};
  // Failure hands on the service's raw message, not a translated one as the account operations do.
  Send(std::move(call), [localeCode, onSuccess, onFailure](const BackendAnswer& answer) {
    if (!answer.ok) {
      ZJDebug::LogError(answer.error.message);
      if (onFailure) onFailure(answer.error.message);
      return;
    }
    ZJDebug::Log("Backend Language Set To " + localeCode);
    if (onSuccess) onSuccess();
  });
}

// --- account recovery

void BackendConnection::SendAccountRecoveryEmail(std::string emailAddress, SuccessCallback onSuccess,
                                                 CodeFailureCallback onFailure) {
  // Title and template are chosen together by environment. The request path below uses this title
  // and not titleId_, so the two settings must belong together.
  std::string title, templateId;
  switch (GetBackendEnvironment()) {
    case DatabackendEnvironment::Development:
      title = settings_.EmailTemplateLocIdDev;
      templateId = settings_.RecoveryEmailTemplateIdDev;
      break;
    case DatabackendEnvironment::QA:
      title = settings_.EmailTemplateLocIdQA;
      templateId = settings_.RecoveryEmailTemplateIdQA;
      break;
    default:
      title = settings_.EmailTemplateLocIdProd;
      templateId = settings_.RecoveryEmailTemplateIdProd;
  }
  BackendCall call;
  call.path = TitlePath(title, "/account-recovery");
  call.withSession = false;
  call.idempotent = false;  // a second request sends a second mail
  call.body = {{"Email", emailAddress}, {"EmailTemplateId", templateId}};
  ZJDebug::Log("Sending account recovery request with body " + call.body.dump());
  // The caller gets the error's number and has to choose the text itself.
  Send(std::move(call), [onSuccess, onFailure](const BackendAnswer& answer) {
    if (answer.ok) {
      if (onSuccess) onSuccess();
    } else if (onFailure) {
      onFailure(answer.error.code);
    }
  });
}

// --- player data

void BackendConnection::SetPlayerData(std::string_view key, std::string value,
                                      SuccessCallback onSuccess, FailureCallback onFailure) {
  // The common way to write player data: prizes, tutorial counts, progression and the e-mail
  // choice all come through here, one key per request.
  BackendCall call;
  call.path = "/v1/player-data/set";
  call.idempotent = true;  // the same value written twice is written once
  // The nested braces make "Data" an object with a single member: key "k" and value "v" give
  // {"Data": {"k": "v"}}.
  call.body = {{"Data", {{std::string(key), std::move(value)}}}};
  Send(std::move(call), [onSuccess, onFailure](const BackendAnswer& answer) {
    if (answer.ok) {
      if (onSuccess) onSuccess();
    } else if (onFailure) {
      onFailure(answer.error.Joined());
    }
  });
}

void BackendConnection::WritePlayerEvent(std::string eventName, std::string bodyJson,
                                         SuccessCallback onSuccess, FailureCallback onFailure) {
  BackendCall call;
  call.path = "/v1/events";
  call.idempotent = false;  // a second request records the event twice
  // With the last argument false, a malformed text gives a discarded value instead of an
  // exception.
  engine::Json body = engine::Json::parse(bodyJson, nullptr, false);
  call.body = {{"EventName", std::move(eventName)}};
  // An empty or malformed body does not stop the event: it is sent with its name alone and no
  // "Body" member.
  if (!bodyJson.empty() && !body.is_discarded()) call.body["Body"] = std::move(body);
  Send(std::move(call), [onSuccess, onFailure](const BackendAnswer& answer) {
    if (answer.ok) {
      if (onSuccess) onSuccess();
    } else if (onFailure) {
      onFailure(answer.error.Joined());
    }
  });
}

void BackendConnection::SetEmailPreferences(bool shareInfoWithQuellmark) {
  // The value is text because SetPlayerData takes strings. No callbacks are passed, so a failed
  // write is not reported to the caller.
  SetPlayerData(ShareInfoWithQuellmarkKey, shareInfoWithQuellmark ? "True" : "False", {}, {});
}

void BackendConnection::SetClaimedPrizes(std::string prizeJson, SuccessCallback onSuccess,
                                         FailureCallback onFailure) {
  SetPlayerData(ClaimedPrizesKey, std::move(prizeJson), std::move(onSuccess), std::move(onFailure));
}

void BackendConnection::SetTutorialProgress(TutorialCounts progress, SuccessCallback onSuccess,
                                            FailureCallback onFailure) {
  SetPlayerData(TutorialProgressKey, TutorialProgressJson::Serialize(progress), std::move(onSuccess),
                std::move(onFailure));
}

void BackendConnection::SaveProgression(std::string progressionJson, SuccessCallback onSuccess,
                                        FailureCallback onFailure) {
  SetPlayerData(LevelProgressKey, std::move(progressionJson), std::move(onSuccess), std::move(onFailure));
}

void BackendConnection::GetInitialAccountState(InitialStateCallback onSuccess, FailureCallback onFailure) {
  BackendCall call;
  call.path = "/v1/player-data/get";
  call.idempotent = true;
  call.body = {{"Keys", {std::string(LevelProgressKey), std::string(TutorialProgressKey)}}};
  Send(std::move(call), [onSuccess, onFailure](const BackendAnswer& answer) {
    if (!answer.ok) {
      if (onFailure) onFailure(answer.error.Joined());
      return;
    }
    InitialAccountState state;
    auto data = answer.data.find("Data");
    // Absent keys are not errors. "LevelProgress" stored as "" sets ProgressJson to empty text,
    // while an absent key leaves it at its default. Without a "Data" object the caller still gets
    // onSuccess, with a default state.
    if (data != answer.data.end() && data->is_object()) {
      if (std::string progress = TextOf(*data, "LevelProgress"); data->contains("LevelProgress"))
        state.ProgressJson = progress;
      if (data->contains("TutorialProgress")) {
        // Counts that cannot be read leave tutorialCount empty and log a warning; the rest of the
        // state is still delivered.
        state.tutorialCount = TutorialProgressJson::Parse(TextOf(*data, "TutorialProgress"));
        if (!state.tutorialCount) ZJDebug::LogWarning(BackendNames::InvalidTutorialDataWarning);
      }
    }
    if (onSuccess) onSuccess(state);
  });
}

// --- operations the service does not offer yet

void BackendConnection::NotAvailable(std::string_view operation,
                                     std::function<void(const std::string&)> fail) {
  // The failure is posted and not called directly, so the callback runs after the caller has
  // returned, as it would with a real request.
  std::string text = "NotAvailable The back end does not offer " + std::string(operation) + " yet.";
  engine::MainThreadQueue::Of(world()).Post(engine::BindTo(this, [fail, text] {
    if (fail) fail(text);
  }));
}

void BackendConnection::GetPrizingData(PrizingDataCallback onSuccess, FailureCallback onFailure) {
  // Both reads go out at once; the answer comes when both have returned.
  struct Join {
    // Must equal the number of requests that call `finish`. The first answer takes it from 2 to 1
    // and returns; the second takes it to 0 and reports. The order of the answers does not matter.
    // The struct is shared because both handlers outlive this function.
    int waiting = 2;
    std::optional<std::vector<std::string>> claimed;
    std::string catalogue;
    std::string error;
  };
  auto join = std::make_shared<Join>();
  auto finish = [join, onSuccess, onFailure] {
    if (--join->waiting > 0) return;
    if (!join->error.empty()) {
      if (onFailure) onFailure(join->error);
      return;
    }
    if (onSuccess) onSuccess(PrizingData::Deserialize(join->catalogue, join->claimed));
  };
  BackendCall claims;
  claims.path = "/v1/player-data/get";
  claims.idempotent = true;
  claims.body = {{"Keys", {std::string(ClaimedPrizesKey)}}};
  Send(std::move(claims), [join, finish](const BackendAnswer& answer) {
    // A failed read counts as no claim on the back end; the local file still counts.
    if (answer.ok) {
      auto data = answer.data.find("Data");
      std::string text = data != answer.data.end() && data->is_object() ? TextOf(*data, "ClaimedPrizes") : "";
      Json list = text.empty() ? Json() : Json::parse(text, nullptr, false);
      // Missing, empty or malformed text is not an array, so `claimed` stays unset, whereas a
      // stored "[]" sets it to an empty list. Entries that are not strings become empty texts:
      // ["a", 5] gives "a" and "".
      if (list.is_array()) {
        std::vector<std::string> ids;
        for (const Json& id : list) ids.push_back(id.is_string() ? id.get<std::string>() : std::string());
        join->claimed = std::move(ids);
      }
    }
    finish();
  });
  BackendCall catalogue;
  catalogue.path = "/v1/title-data/get";
  catalogue.idempotent = true;
  catalogue.body = {{"Keys", {std::string(PrizeDefinitionsKey)}}};
  Send(std::move(catalogue), [join, finish](const BackendAnswer& answer) {
    // Only a failed catalogue read fails the whole operation. An answer without definitions leaves
    // the catalogue text empty and still goes on to Deserialize.
    if (answer.ok) {
      auto data = answer.data.find("Data");
      if (data != answer.data.end() && data->is_object()) join->catalogue = TextOf(*data, "PrizeDefinitions");
    } else {
      join->error = answer.error.Joined();
    }
    // Has to run on success and failure alike; if one path skipped it, the count would never reach
    // 0 and the caller would get no answer.
    finish();
  });
}

// Gives the system name and machine type, for example "Linux x86_64", or "PC" when uname fails. It
// is sent along with iOS and Android device logins only.
std::string BackendConnection::DeviceModel() {
  utsname name{};
  if (uname(&name) != 0) return "PC";
  return std::string(name.sysname) + " " + name.machine;
}
