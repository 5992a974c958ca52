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

#include "server/storage/store.h"

namespace server {

std::optional<OperatorUserRecord> ConfirmOperatorSession(Store& store, const std::string& token,
                                                         const std::string& signature,
                                                         const std::string& webId, int64_t now);

}  // namespace server
