/*
 * Reads and writes the player's files and puts aside those that cannot be used. Read gives the
 * whole text to the caller's acceptor, and a file that is unreadable or turned down goes to
 * KeepAside. ReadObjectLines builds on Read with an acceptor that splits the text into JSON object
 * lines, and WriteLines produces that format. No state is kept between calls.
 */
#include "data/player_files.h"

#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/files.h"

namespace PlayerFiles {

std::string PathOf(std::string_view fileName) {
  return engine::PersistentDataPath() + "/" + std::string(fileName);
}

std::optional<std::string> KeepAside(std::string_view path, std::string_view reason) {
  const std::string from(path);
  std::optional<std::string> to = engine::files::SetAside(path, ".corrupt");
  if (to)
    engine::log::Error("Player file " + from + " " + std::string(reason) + "; kept aside as " + *to);
  else
    engine::log::Error("Player file " + from + " " + std::string(reason) +
                       "; it could not be kept aside and stays as it is");
  return to;
}

ReadResult Read(std::string_view path, const Acceptor& accept) {
  ReadResult result;
  // An absent file is not an error: the default result is returned and the acceptor is not called.
  if (!engine::files::FileExists(path)) return result;
  std::optional<std::string> text = engine::files::ReadAllText(path);
  if (!text) {
    result.status = ReadStatus::KeptAside;
    // The status is KeptAside even if the file could not be moved; the path is then empty.
    result.keptAsidePath = KeepAside(path, "could not be read").value_or("");
    return result;
  }
  if (!accept(*text)) {
    result.status = ReadStatus::KeptAside;
    result.keptAsidePath =
        KeepAside(path, text->empty() ? "is empty" : "does not read").value_or("");
    return result;
  }
  result.status = ReadStatus::Read;
  result.text = std::move(*text);
  return result;
}

bool Write(std::string_view path, std::string_view text) {
  return engine::files::WriteAllText(path, text);
}

void Delete(std::string_view path) {
  engine::files::DeleteFile(path);
}

namespace {

bool IsObjectLine(std::string_view line) {
  engine::Json parsed;
  return engine::json::Parse(line, parsed) && parsed.is_object();
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

LinesResult ReadObjectLines(std::string_view path) {
  LinesResult result;
  bool bad = false;
  // One bad line gets the whole file kept aside, yet the good lines are still returned: two
  // objects with a broken line between them give two lines and keptAside true.
  ReadResult read = Read(path, [&](std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // The file's own mark is dropped when it is read; so is a line's, or a line would read
      // otherwise once a rewrite makes it the first.
      if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
      if (!IsBlank(line)) {
        if (IsObjectLine(line))
          lines.emplace_back(line);
        else
          bad = true;
      }
      // Also ends the loop on a last line without a newline: for the text {} the end is 2 and
      // start becomes 3.
      start = end + 1;
    }
    result.lines = std::move(lines);
    return !bad;
  });
  result.keptAside = read.status == ReadStatus::KeptAside;
  return result;
}

// Ends each line with a newline. An empty list gives an empty text, which ReadObjectLines accepts
// as no lines.
bool WriteLines(std::string_view path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return Write(path, text);
}

}  // namespace PlayerFiles
