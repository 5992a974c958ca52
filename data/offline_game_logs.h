#pragma once
// The local file of game logs the back end has not accepted yet, "OfflineGameLogs.json" in the
// persistent data folder: UTF-8 text, one serialized game log (a one-line JSON object) per line,
// each line ended by a line break; an empty file means nothing is pending.
//
// Logs of a signed-out account are held apart, per account, in "HeldGameLogs/<account>.json"
// (same format; the account id is percent-encoded into the name), so they are never sent under
// the account that signs in next; they rejoin the pending logs when their own account signs in
// again. Logs played without any account are held as "HeldGameLogs/+no-account.json" (an empty
// account id) and go with whichever account signs in next.

#include <string>
#include <string_view>
#include <vector>

namespace OfflineGameLogs {

inline constexpr std::string_view HeldFolder = "HeldGameLogs";

// The logs in the file, in file order; no file gives none. Blank lines are skipped. A line that
// is not a JSON object is dropped, and the file is then reported and kept aside (player_files.h)
// so nothing of it is lost; the caller writes the good lines back.
struct ReadResult {
  std::vector<std::string> logs;
  bool keptAside = false;
};
ReadResult Read(std::string_view path);

// Replaces the file with the logs, atomically; false (logged) on failure.
bool Write(std::string_view path, const std::vector<std::string>& logs);

// "<persistent data folder>/HeldGameLogs/<encoded account id>.json"; an empty id names the logs
// of no account.
std::string HeldPath(std::string_view accountId);
// Adds the logs after those already held for the account; false (logged) on failure.
bool Hold(std::string_view accountId, const std::vector<std::string>& logs);
// The logs held for the account, oldest first.
std::vector<std::string> ReadHeld(std::string_view accountId);
// Removes the account's held logs (once they are safely pending again).
void ForgetHeld(std::string_view accountId);

}  // namespace OfflineGameLogs
