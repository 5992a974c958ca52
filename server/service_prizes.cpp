// What the game's server scripts "GetVardelUserInfo" and "ClaimPrizeRequest" ask of the
// card-room operator: whether the player's operator session is signed in with the real-money
// form done, and the claim of a prize slot. Both read the operator session the player's web
// view holds and trust it only for the operator user linked to the session's account.
//
// Answers (the shapes the game reads):
//   account check: {"signedIn": bool, "rmOkay": bool, "errorCode": 0}
//   claim:         {"signedIn": bool, "prizeOkay": bool, "errorCode": int}, the code 0 (not
//                  signed in), 1 (the real-money form is not done), 5 (the slot was claimed with
//                  another prize, or the catalogue cannot be read), 11000 (no such slot, or the
//                  slot offers another prize).

#include "server/operator_site.h"
#include "server/rules.h"
#include "server/service.h"

namespace server {
namespace {

constexpr int kRealMoneyFormNotComplete = 1;
constexpr int kClaimFailed = 5;
constexpr int kInvalidPrizeId = 11000;
constexpr int64_t kMaxPrizeIndex = 999;

struct CheckedSession {
  std::optional<OperatorUserRecord> user;  // the linked operator user of a valid session
  std::string ipAddress;
};

// Text members that may hold anything the web page left in its cookies: a malformed one is
// no session, not a fault.
RequestReader::TextRule Lenient() {
  RequestReader::TextRule rule;
  rule.minLength = 0;
  rule.maxLength = 4096;
  rule.check = [](std::string_view text) -> std::string {
    for (unsigned char c : text)
      if (c < 0x20 || c == 0x7f) return "must not hold control characters";
    return "";
  };
  return rule;
}

// Reads the operator session members and the player's address; the user when the session is
// valid and its user is linked to the session's account.
CheckedSession ReadSession(Service& service, const Service::Call& call, RequestReader& parameter) {
  const RequestReader::TextRule lenient = Lenient();
  std::string ip = parameter.OptionalText("IpAddress", lenient, "").value_or("");
  std::string token = parameter.OptionalText("Token", lenient, "").value_or("");
  std::string signature = parameter.OptionalText("Signature", lenient, "").value_or("");
  std::string webId = parameter.OptionalText("WebId", lenient, "").value_or("");
  CheckedSession checked{std::nullopt, ip};
  if (!parameter.Ok()) return checked;
  auto user = ConfirmOperatorSession(service.Data(), token, signature, webId, call.now);
  if (user && service.Data().OperatorUserOf(call.session->accountId) == user->id) checked.user = user;
  return checked;
}

// The catalogue's slots: the prize id each one offers; nothing when it cannot be read.
std::optional<std::vector<std::string>> PrizeAssignments(Service& service, const std::string& titleId) {
  auto stored = service.Data().GetTitleData(titleId, {"PrizeDefinitions"});
  if (stored.empty()) return std::nullopt;
  Json catalogue = Json::parse(stored[0].value, nullptr, false);
  if (!catalogue.is_object()) return std::nullopt;
  auto slots = catalogue.find("PrizeAssignments");
  if (slots == catalogue.end() || !slots->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const Json& id : *slots) out.push_back(id.is_string() ? id.get<std::string>() : std::string());
  return out;
}

}  // namespace

Json OperatorUserInfo(Service& service, const Service::Call& call, RequestReader& parameter) {
  CheckedSession checked = ReadSession(service, call, parameter);
  bool signedIn = checked.user.has_value();
  bool rmOkay = signedIn && checked.user->rmCompletedAt.has_value();
  return Json{{"signedIn", signedIn}, {"rmOkay", rmOkay}, {"errorCode", 0}};
}

Json OperatorClaimPrize(Service& service, const Service::Call& call, RequestReader& parameter) {
  auto prizeIndex = parameter.Integer("PrizeIndex", 0, kMaxPrizeIndex);
  auto prizeId = parameter.Text("PrizeId", rules::DataKey());
  CheckedSession checked = ReadSession(service, call, parameter);
  auto answer = [](bool signedIn, bool okay, int code) {
    return Json{{"signedIn", signedIn}, {"prizeOkay", okay}, {"errorCode", code}};
  };
  if (!parameter.Ok()) return answer(false, false, kClaimFailed);
  if (!checked.user) return answer(false, false, 0);
  if (!checked.user->rmCompletedAt) return answer(true, false, kRealMoneyFormNotComplete);
  auto slots = PrizeAssignments(service, call.session->titleId);
  if (!slots) return answer(true, false, kClaimFailed);
  if (static_cast<size_t>(*prizeIndex) >= slots->size() || (*slots)[static_cast<size_t>(*prizeIndex)] != *prizeId)
    return answer(true, false, kInvalidPrizeId);
  Store::PrizeClaim claim{call.session->accountId, *prizeIndex,       *prizeId,
                          checked.user->id,        checked.ipAddress, call.clientAddress};
  switch (service.Data().ClaimPrize(claim, slots->size(), call.now)) {
    case Store::ClaimResult::Granted:
    case Store::ClaimResult::AlreadyGranted: return answer(true, true, 0);
    case Store::ClaimResult::SlotTaken: break;
  }
  return answer(true, false, kClaimFailed);
}

}  // namespace server
