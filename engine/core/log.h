#pragma once
// The engine's own log. Most app code logs through its facade instead; the engine log carries
// engine errors (a routine that threw, a routine started on an inactive object) and the few
// messages the app sends here on purpose.
//
// - Messages go to every registered sink; with no sink but the default, warnings and errors are
//   printed to stderr (info too when ENGINE_LOG_VERBOSE is set).
// - A `LogCapture` records messages for a test and silences the default printer meanwhile.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

namespace log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

using Sink = std::function<void(LogLevel, std::string_view)>;
int AddSink(Sink sink);  // returns a token for RemoveSink
void RemoveSink(int token);
}  // namespace log

// Records engine log messages while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  bool Contains(LogLevel level, std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  int token_;
};

}  // namespace engine
