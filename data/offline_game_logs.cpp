#include "data/offline_game_logs.h"

#include <cstdio>

#include "data/player_files.h"
#include "engine/data/json.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/files.h"

namespace OfflineGameLogs {

namespace {

bool IsLogLine(std::string_view line) {
  engine::Json parsed;
  return engine::json::Parse(line, parsed) && parsed.is_object();
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Keeps letters, digits, '-' and '_'; every other byte becomes %XX, so the name stays one
// plain file name whatever the id holds.
std::string EncodeFileName(std::string_view id) {
  std::string out;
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

std::string Join(const std::vector<std::string>& logs) {
  std::string text;
  for (const std::string& log : logs) {
    text += log;
    text += '\n';
  }
  return text;
}

}  // namespace

ReadResult Read(std::string_view path) {
  ReadResult result;
  bool bad = false;
  PlayerFiles::ReadResult read = PlayerFiles::Read(path, [&](std::string_view text) {
    std::vector<std::string> logs;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!IsBlank(line)) {
        if (IsLogLine(line))
          logs.emplace_back(line);
        else
          bad = true;
      }
      start = end + 1;
    }
    result.logs = std::move(logs);
    return !bad;
  });
  result.keptAside = read.status == PlayerFiles::ReadStatus::KeptAside;
  return result;
}

bool Write(std::string_view path, const std::vector<std::string>& logs) {
  return PlayerFiles::Write(path, Join(logs));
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
