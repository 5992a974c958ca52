#pragma once
// The statistics answers as the service first worked them out: from every stored log of the
// player's game, read and added up on each call. Tests hold the service's answers, worked out
// from the tallies it keeps, against these.

#include <cstdint>
#include <string>
#include <vector>

#include "server/game_logs.h"

namespace stats_oracle {

// The "GetStats" result for the logs of `gameType`, oldest first; `now` on the player's clock.
server::games::Json Statistics(const std::string& gameType,
                               const std::vector<server::games::PlayedLog>& logs, int64_t now);

// The record the service keeps of these logs of the game (oldest first), added up here.
server::games::StatsRecord RecordOf(const server::games::GameRules& game,
                                    const std::vector<server::games::PlayedLog>& logs);

}  // namespace stats_oracle
