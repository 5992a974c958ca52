/*
 * Keeps game logs on disk as one JSON object per line and gives each a key. Reading and writing of
 * lines is left to PlayerFiles, and the pending, held and rejected lists share one format. Hold
 * and SetAside append by reading the whole file, adding to the list in memory and writing
 * everything back. KeyOf and WithKey parse a log only to inspect it; a key is added by editing the
 * text.
 */
#include "data/offline_game_logs.h"

#include <algorithm>
#include <cstdio>

#include "data/player_files.h"
#include "engine/data/json.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/files.h"
#include "engine/text/guid.h"

namespace OfflineGameLogs {

namespace {

// Keeps letters, digits, '-' and '_'; every other byte becomes %XX, so the name stays one
// plain file name whatever the id holds.
std::string EncodeFileName(std::string_view id) {
  std::string out;
  // Unsigned, so a byte above 0x7F prints as two hex digits: the UTF-8 bytes C3 A9 become
  // "%C3%A9". '%' is itself encoded, as "%25", so two different ids never encode to the same text.
  for (unsigned char c : id) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

ReadResult Read(std::string_view path) {
  PlayerFiles::LinesResult read = PlayerFiles::ReadObjectLines(path);
  return {std::move(read.lines), read.keptAside};
}

bool Write(std::string_view path, const std::vector<std::string>& logs) {
  return PlayerFiles::WriteLines(path, logs);
}

std::string KeyOf(std::string_view log) {
  engine::Json parsed;
  if (!engine::json::Parse(log, parsed) || !parsed.is_object()) return {};
  auto key = parsed.find(std::string(KeyMember));
  return key != parsed.end() && key->is_string() ? key->get<std::string>() : std::string();
}

std::optional<std::string> WithKey(std::string_view log, std::optional<int64_t> playedAtMs) {
  engine::Json parsed;
  if (!engine::json::Parse(log, parsed) || !parsed.is_object()) return std::nullopt;
  if (auto key = parsed.find(std::string(KeyMember)); key != parsed.end() && key->is_string())
    return std::string(log);
  // Inserted as text before the closing brace, so the game's own text stays byte for byte.
  const size_t close = log.find_last_of('}');
  // With playedAtMs 5, {"a":1} becomes {"a":1,"PlayedAt":5,"LogKey":"<guid>"}. An empty object
  // gets no leading comma, which would make it invalid JSON.
  std::string keyed(log.substr(0, close));
  if (!parsed.empty()) keyed += ',';
  if (playedAtMs && !parsed.contains(std::string(PlayedAtMember)))
    keyed += "\"" + std::string(PlayedAtMember) + "\":" + std::to_string(*playedAtMs) + ",";
  keyed += "\"" + std::string(KeyMember) + "\":\"" + engine::NewGuid() + "\"}";
  return keyed;
}

bool KeyAll(std::vector<std::string>& logs) {
  bool changed = false;
  for (std::string& log : logs) {
    if (!KeyOf(log).empty()) continue;
    // An entry that is not a JSON object yields nothing here; it stays in the list untouched and
    // does not count as a change.
    if (std::optional<std::string> keyed = WithKey(log)) {
      log = std::move(*keyed);
      changed = true;
    }
  }
  return changed;
}

bool SetAside(const std::vector<std::string>& logs) {
  if (logs.empty()) return true;
  const std::string path = PlayerFiles::PathOf(PlayerFiles::RejectedGameLogsFile);
  std::vector<std::string> kept = Read(path).logs;
  for (std::string log : logs) {
    // The file holds one log per line, so a line break inside a log would split it when read back.
    // Valid JSON has raw line breaks only between tokens, where a space means the same.
    std::replace(log.begin(), log.end(), '\n', ' ');
    std::replace(log.begin(), log.end(), '\r', ' ');
    kept.push_back(std::move(log));
  }
  return PlayerFiles::WriteLines(path, kept);
}

std::string HeldPath(std::string_view accountId) {
  // '+' never comes out of the encoding, so no account id can name the no-account file.
  const std::string name = accountId.empty() ? "+no-account" : EncodeFileName(accountId);
  return engine::PersistentDataPath() + "/" + std::string(HeldFolder) + "/" + name + ".json";
}

bool Hold(std::string_view accountId, const std::vector<std::string>& logs) {
  if (logs.empty()) return true;
  const std::string path = HeldPath(accountId);
  std::vector<std::string> held = Read(path).logs;
  held.insert(held.end(), logs.begin(), logs.end());
  // The folder has to exist before the write, as nothing earlier in this function creates it.
  engine::files::CreateDirectories(engine::PersistentDataPath() + "/" + std::string(HeldFolder));
  return Write(path, held);
}

std::vector<std::string> ReadHeld(std::string_view accountId) {
  return Read(HeldPath(accountId)).logs;
}

void ForgetHeld(std::string_view accountId) {
  PlayerFiles::Delete(HeldPath(accountId));
}

}  // namespace OfflineGameLogs
