/*
 * Works on plain lists of records and keeps no state between calls. Two functions trim the records
 * around the player, after removing those the top already holds. TopEight instead builds a fixed
 * set of eight, with IndexOf to find the player and WindowOfFive to choose the rows around them.
 */
#include "app/leaderboards/leaderboard_join.h"

#include <algorithm>

namespace LeaderboardJoin {

namespace {

void DropPlayersOf(const Entries& top, Entries& proximal) {
  std::erase_if(proximal, [&](const PlayerLeaderboardEntry& e) {
    return std::any_of(top.begin(), top.end(),
                       [&](const PlayerLeaderboardEntry& t) { return t.Id == e.Id; });
  });
}

// Only grows the list: the larger of the two sizes is used, so a longer input is not cut.
Entries Padded(Entries entries, size_t size) {
  entries.resize(std::max(entries.size(), size));
  return entries;
}

}  // namespace

int IndexOf(const Entries& entries, const std::string& id) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].Id == id) return static_cast<int>(i);
  return -1;
}

Entries AroundPlayer(const Entries& top, Entries proximal, const std::string& playerId,
                     bool hasPlayed) {
  DropPlayersOf(top, proximal);
  if (!hasPlayed) {
    auto it = std::find_if(proximal.begin(), proximal.end(), [&](const PlayerLeaderboardEntry& e) {
      return e.Id == playerId && e.StatValue == 0;
    });
    if (it != proximal.end()) proximal.erase(it);
  }
  return proximal;
}

Entries ResultsAroundPlayer(const Entries& top, Entries proximal, size_t maxShown) {
  DropPlayersOf(top, proximal);
  // Seven records with maxShown 4 lose indexes 3 to 5, leaving 0, 1, 2 and 6. A maxShown of 0
  // means no limit.
  if (maxShown > 0 && proximal.size() > maxShown)
    proximal.erase(proximal.begin() + static_cast<long>(maxShown) - 1, proximal.end() - 1);
  return proximal;
}

Entries WindowOfFive(const Entries& proximal, int p) {
  const int c = static_cast<int>(proximal.size());
  if (c <= 3) return Entries(5);
  if (p <= 1) return Padded(Entries(proximal.begin(), proximal.begin() + std::min(c, 5)), 5);
  // With c = 7 and p = 4 this gives records 2 to 6; p = 5 would run past the end, so it falls
  // through to the last five.
  if (p <= c - 3) return Entries(proximal.begin() + (p - 2), proximal.begin() + (p + 3));
  return Padded(Entries(proximal.end() - std::min(c, 5), proximal.end()), 5);
}

Entries TopEight(const Entries& top, const Entries& proximal, const std::string& playerId) {
  const int playerIndex = IndexOf(top, playerId);
  const auto firstEight = [&] {
    return Entries(top.begin(), top.begin() + std::min<size_t>(top.size(), 8));
  };
  if ((playerIndex >= 0 && playerIndex < 8) || top.size() < 8) return Padded(firstEight(), 8);
  const int around = IndexOf(proximal, playerId);
  if (around < 0) return firstEight();
  // The top has at least eight records here, so taking three is in range, and the window always
  // has five, which makes eight.
  Entries joined(top.begin(), top.begin() + 3);
  Entries window = WindowOfFive(proximal, around);
  joined.insert(joined.end(), window.begin(), window.end());
  return joined;
}

}  // namespace LeaderboardJoin
