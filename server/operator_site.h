#pragma once
// The stand-in card-room operator's sessions, as the game's endpoints check them.
//
// An operator session is three cookies the operator sets at its login: "KQTK" (a random token),
// "KQSG" (a second random value, its signature) and "WBID" (the user's web id). Only the
// hashes of the two random values are stored. A session is valid while all three match a
// stored session that has neither ended (logged out) nor expired.

#include <cstdint>
#include <optional>
#include <string>

#include "server/service.h"
#include "server/storage/store.h"

namespace server {

// The answers of the scripts "GetVardelUserInfo" and "ClaimPrizeRequest" for the session's
// account, their members read from `parameter` (service_prizes.cpp). A malformed session member
// is no session; the claim's PrizeIndex (0 to 999) and PrizeId are checked (faults in
// `parameter`, and the answer is a refusal).
Json OperatorUserInfo(Service& service, const Service::Call& call, RequestReader& parameter);
Json OperatorClaimPrize(Service& service, const Service::Call& call, RequestReader& parameter);

std::optional<OperatorUserRecord> ConfirmOperatorSession(Store& store, const std::string& token,
                                                         const std::string& signature,
                                                         const std::string& webId, int64_t now);

}  // namespace server
