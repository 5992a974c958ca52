// A whole leaderboard in one read, for the service's boards in memory (see store.h).

#include "server/storage/store.h"

namespace server {

std::vector<BoardScore> Store::BoardScores(const std::string& titleId, const std::string& statistic,
                                           int64_t periodKey) {
  SqlResult r = db_.Query(
      "SELECT s.account_id, a.display_name, s.score, s.reached_at FROM leaderboard_scores s"
      " JOIN accounts a ON a.id = s.account_id"
      " WHERE s.title_id = $1 AND s.statistic = $2 AND s.period_key = $3",
      {titleId, statistic, periodKey});
  std::vector<BoardScore> out;
  out.reserve(r.rows.size());
  for (const SqlRow& row : r.rows)
    out.push_back({row.Text(0), row.OptionalText(1), row.Int(2), row.Int(3)});
  return out;
}

}  // namespace server
