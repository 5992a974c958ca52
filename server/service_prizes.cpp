// What the game asks of the card-room operator for its prizes: whether the player's operator
// session is signed in with the real-money form done, and the claim of a prize slot. Both read
// the operator session the player's web view holds and trust it only for the operator user
// linked to the session's account.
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

using Call = Service::Call;
using Result = Service::Result;

constexpr int kRealMoneyFormNotComplete = 1;
constexpr int kClaimFailed = 5;
constexpr int kInvalidPrizeId = 11000;
constexpr int64_t kMaxPrizeIndex = 999;

struct CheckedSession {
  std::optional<OperatorUserRecord> user;  // the linked operator user of a valid session
  std::string ipAddress;
};

// Reads the operator session members and the player's address; the user when the session is
// valid and its user is linked to the session's account.
std::optional<CheckedSession> ReadSession(Service& service, Call& call) {
  RequestReader& reader = call.reader;
  auto ip = reader.Text("IpAddress", rules::IpAddress());
  auto token = reader.Text("Token", rules::Token());
  auto signature = reader.Text("Signature", rules::Token());
  auto webId = reader.Text("WebId", rules::OperatorWebId());
  if (!reader.Ok()) return std::nullopt;
  CheckedSession checked{std::nullopt, *ip};
  auto user = ConfirmOperatorSession(service.Data(), *token, *signature, *webId, call.now);
  if (user && service.Data().OperatorUserOf(call.session->accountId) == user->id) checked.user = user;
  return checked;
}

Result UserInfo(Service& service, Call& call) {
  auto checked = ReadSession(service, call);
  if (!checked) return call.reader.Error();
  bool signedIn = checked->user.has_value();
  bool rmOkay = signedIn && checked->user->rmCompletedAt.has_value();
  return Json{{"signedIn", signedIn}, {"rmOkay", rmOkay}, {"errorCode", 0}};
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

Result ClaimPrize(Service& service, Call& call) {
  RequestReader& reader = call.reader;
  int64_t prizeIndex = -1;
  auto index = call.body.find("PrizeIndex");
  if (index == call.body.end() || !index->is_number_integer() || index->get<int64_t>() < 0 ||
      index->get<int64_t>() > kMaxPrizeIndex)
    reader.Fault("PrizeIndex", "PrizeIndex must be a whole number from 0 to " + std::to_string(kMaxPrizeIndex) + ".");
  else
    prizeIndex = index->get<int64_t>();
  auto prizeId = reader.Text("PrizeId", rules::DataKey());
  auto checked = ReadSession(service, call);
  if (!checked || !reader.Ok()) return reader.Error();

  auto answer = [](bool signedIn, bool okay, int code) {
    return Json{{"signedIn", signedIn}, {"prizeOkay", okay}, {"errorCode", code}};
  };
  if (!checked->user) return answer(false, false, 0);
  if (!checked->user->rmCompletedAt) return answer(true, false, kRealMoneyFormNotComplete);
  auto slots = PrizeAssignments(service, call.session->titleId);
  if (!slots) return answer(true, false, kClaimFailed);
  if (static_cast<size_t>(prizeIndex) >= slots->size() || (*slots)[static_cast<size_t>(prizeIndex)] != *prizeId)
    return answer(true, false, kInvalidPrizeId);
  Store::PrizeClaim claim{call.session->accountId, prizeIndex,       *prizeId,
                          checked->user->id,       checked->ipAddress, call.clientAddress};
  switch (service.Data().ClaimPrize(claim, slots->size(), call.now)) {
    case Store::ClaimResult::Granted:
    case Store::ClaimResult::AlreadyGranted: return answer(true, true, 0);
    case Store::ClaimResult::SlotTaken: break;
  }
  return answer(true, false, kClaimFailed);
}

}  // namespace

void AddPrizeRoutes(Service& service) {
  using Access = Service::Access;
  Service* s = &service;
  service.AddRoute("POST", "/v1/operator/user-info", Access::Session, 0,
                   [s](Call& call) { return UserInfo(*s, call); });
  service.AddRoute("POST", "/v1/operator/claim-prize", Access::Session, 0,
                   [s](Call& call) { return ClaimPrize(*s, call); });
}

}  // namespace server
