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
//
// Each queued log carries a key of its own, so that the back end can tell a resent log from a
// new one (a batch whose answer was lost is sent again): the member "LogKey", a GUID text,
// appended as the last member of the log's JSON object when it joins the queue. The game's own
// members and the shared members before it stay exactly as the game wrote them; the key then
// travels with the log in the file, in the held files and in every resend. A log queued when its
// game ends also carries when it was played, "PlayedAt" (UTC milliseconds since 1970), just
// before the key, so that its history counts from then however late it is sent.
//
// Logs the back end refuses on their own, again and again, are set aside (not dropped) in
// "RejectedGameLogs.json", same format, so that they cannot hold up the logs behind them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OfflineGameLogs {

inline constexpr std::string_view HeldFolder = "HeldGameLogs";
inline constexpr std::string_view KeyMember = "LogKey";
inline constexpr std::string_view PlayedAtMember = "PlayedAt";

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

// The log's key; empty when it has none (or is no JSON object).
std::string KeyOf(std::string_view log);
// The log with a new key as its last member (after "PlayedAt" when `playedAtMs` is given and
// the log has no time); nothing when the log is not a JSON object. A log that has a key keeps
// it, and is returned as it is.
std::optional<std::string> WithKey(std::string_view log, std::optional<int64_t> playedAtMs = std::nullopt);
// Gives every log without a key one; true when any changed.
bool KeyAll(std::vector<std::string>& logs);

// Appends the logs to "RejectedGameLogs.json" (each kept on one line); false (logged) on failure.
bool SetAside(const std::vector<std::string>& logs);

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
