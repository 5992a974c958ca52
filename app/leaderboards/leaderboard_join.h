#pragma once
// How the leaderboard views join the board's top with the records around the player. Positions
// are the back end's and are never changed: a row shows its record's position + 1.

#include <string>
#include <vector>

#include "data/account_records.h"

namespace LeaderboardJoin {

using Entries = std::vector<PlayerLeaderboardEntry>;

// The index of the first record of `id` (-1 when none).
int IndexOf(const Entries& entries, const std::string& id);

// The statistics tab's rows around the player: the records of players already in the top
// rows are dropped; a player who never played this game is not listed with the 0 the back end
// ranks them with (the first such record of theirs is dropped).
Entries AroundPlayer(const Entries& top, Entries proximal, const std::string& playerId,
                     bool hasPlayed);

// The results leaderboard's rows around the player: the top's players dropped; of more than
// `maxShown` records the first `maxShown` - 1 and the last are kept.
Entries ResultsAroundPlayer(const Entries& top, Entries proximal, size_t maxShown = 4);

// The top-eight view's window of five around the player at `playerIndex` of `proximal` (-1:
// absent): five empty records when the list has 3 or fewer; the first five when the player is
// at 0 or 1 (or absent); records p - 2 to p + 2 in between; the last five at the end; short
// windows padded with empty records.
Entries WindowOfFive(const Entries& proximal, int playerIndex);

// The top-eight view's eight records: the top eight (padded with empty records) when the
// player is among them or the top has fewer than eight; else the top three followed by the
// window of five around the player, or the top eight when the player is not around either.
Entries TopEight(const Entries& top, const Entries& proximal, const std::string& playerId);

}  // namespace LeaderboardJoin
