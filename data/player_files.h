#pragma once
// The player's local files in the persistent data folder, and the one way they are read and
// written:
//
// - Writes replace the whole file atomically (engine::files::WriteAllText): a crash leaves the
//   old text or the new one, never a mix.
// - A read whose text the caller's parser refuses (not JSON, a member of the wrong kind, an
//   empty or truncated file) is reported on the engine log and the file is kept aside: renamed
//   to "<name>.corrupt-<n>" (the first free n from 1) beside it, so no later save overwrites it
//   and it can be looked at. The caller then starts from its defaults.
//
//   auto read = PlayerFiles::Read(path, [](std::string_view text) {
//     return ProgressionState::Deserialize(text).has_value(); });
//   if (read.status == PlayerFiles::ReadStatus::Read) ... read.text ...

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PlayerFiles {

// File names under the persistent data folder.
inline constexpr std::string_view ProgressionFile = "Progression.json";
inline constexpr std::string_view TutorialProgressFile = "TutorialProgress.json";
inline constexpr std::string_view ClaimedPrizesFile = "ClaimedPrizes.json";
inline constexpr std::string_view OfflineGameLogsFile = "OfflineGameLogs.json";
inline constexpr std::string_view RejectedGameLogsFile = "RejectedGameLogs.json";
inline constexpr std::string_view AnalyticsEventsFile = "AnalyticsEvents.json";

// "<persistent data folder>/<fileName>".
std::string PathOf(std::string_view fileName);

enum class ReadStatus {
  Missing,    // no file: nothing stored yet
  Read,       // `text` holds the accepted content
  KeptAside,  // refused or unreadable; moved to `keptAsidePath` (empty when even that failed)
};

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string text;
  std::string keptAsidePath;
};

// Judges a file's text: true to accept it.
using Acceptor = std::function<bool(std::string_view text)>;

// Reads `path` and lets `accept` judge the text (see above).
ReadResult Read(std::string_view path, const Acceptor& accept);

// Moves the file aside as "<path>.corrupt-<n>" and reports `reason`; the new path, or nothing
// when the file could not be moved (reported too; the file then stays where it is).
std::optional<std::string> KeepAside(std::string_view path, std::string_view reason);

// Replaces the file's content atomically; false (engine error) on failure, the old file kept.
bool Write(std::string_view path, std::string_view text);

// Removes the file; a missing file is fine.
void Delete(std::string_view path);

// Files of one JSON object per line, each line ended by a line break (the game-log queue, the
// analytics cache). Reading: no file gives no lines; blank lines are skipped; a line that is not
// a JSON object is dropped, and the file is then kept aside (see above) so nothing of it is
// lost: the caller writes the good lines back.
struct LinesResult {
  std::vector<std::string> lines;
  bool keptAside = false;
};
LinesResult ReadObjectLines(std::string_view path);
// Replaces the file with the lines, atomically; false (logged) on failure.
bool WriteLines(std::string_view path, const std::vector<std::string>& lines);

}  // namespace PlayerFiles
