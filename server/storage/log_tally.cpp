/*
 * Merges tallies of game logs and turns them into a line of text and back. The text has four parts
 * split by semicolons: the count, then three comma-separated lists of any length. Reading accepts
 * empty lists as writing leaves them, and refuses the whole text if one number is malformed.
 */
#include "server/storage/log_tally.h"

#include <algorithm>
#include <charconv>

namespace server {
namespace {

template <class T>
void Grow(std::vector<T>& values, size_t size) {
  if (values.size() < size) values.resize(size, T{});
}

template <class T>
void Write(std::string& out, const std::vector<T>& values) {
  char buffer[32];
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    // Doubles come out in the shortest text that reads back as the same value.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, values[i]);
    out.append(buffer, end);
  }
}

template <class T>
bool Read(std::string_view text, std::vector<T>& values) {
  values.clear();
  // An empty list is written as no text, which the number parser below would refuse.
  if (text.empty()) return true;
  for (;;) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    T value{};
    auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (ec != std::errc() || end != item.data() + item.size()) return false;
    values.push_back(value);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

// The shorter list is first padded with zeros: sums 1,2 plus 3 give 4,2. A negative high added to
// an empty list therefore leaves 0.
void LogTally::Add(const LogTally& later) {
  games += later.games;
  Grow(sums, later.sums.size());
  Grow(highs, later.highs.size());
  Grow(fractions, later.fractions.size());
  for (size_t i = 0; i < later.sums.size(); ++i) sums[i] += later.sums[i];
  for (size_t i = 0; i < later.highs.size(); ++i) highs[i] = std::max(highs[i], later.highs[i]);
  for (size_t i = 0; i < later.fractions.size(); ++i) fractions[i] += later.fractions[i];
}

std::string LogTally::ToText() const {
  std::string out = std::to_string(games);
  out += ';';
  Write(out, sums);
  out += ';';
  Write(out, highs);
  out += ';';
  Write(out, fractions);
  return out;
}

std::optional<LogTally> LogTally::FromText(std::string_view text) {
  std::string_view parts[4];
  for (size_t i = 0; i < 4; ++i) {
    // The last part takes all that is left, so a further semicolon ends up in a number and fails
    // there. An empty tally, "0;;;", splits into "0" and three empty lists.
    size_t end = i < 3 ? text.find(';') : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    parts[i] = text.substr(0, end);
    text.remove_prefix(i < 3 ? end + 1 : end);
  }
  LogTally tally;
  auto [end, ec] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), tally.games);
  if (ec != std::errc() || end != parts[0].data() + parts[0].size()) return std::nullopt;
  if (!Read(parts[1], tally.sums) || !Read(parts[2], tally.highs) ||
      !Read(parts[3], tally.fractions))
    return std::nullopt;
  return tally;
}

}  // namespace server
