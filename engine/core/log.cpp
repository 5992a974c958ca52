/*
 * Passes each message to the registered sinks and then, unless a capture is alive, to stderr. One
 * shared state holds the sinks, the token counter and the number of live captures. A LogCapture is
 * itself a sink that also raises that number while it lives. Nothing here locks, so calls must not
 * overlap between threads.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
  int token;
  log::Sink sink;
};

struct LogState {
  std::vector<SinkEntry> sinks;
  int nextToken = 1;
  // A count and not a flag, so that when nested captures end, printing resumes only after the last
  // one.
  int captures = 0;
  // Read once, when the state is first used; changing the variable afterwards has no effect.
  bool verbose = std::getenv("ENGINE_LOG_VERBOSE") != nullptr;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

}  // namespace

void log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // A sink may add or remove sinks; walk a copy.
  auto sinks = s.sinks;
  // Because of the copy, a sink added during this loop misses the current message, and one removed
  // during it still gets it.
  for (auto& e : sinks) e.sink(level, text);
  if (s.captures == 0 && (level != LogLevel::Info || s.verbose)) {
    // A string_view need not end in a null byte, so the length is passed explicitly.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
}

void log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void log::Error(std::string_view text) { Write(LogLevel::Error, text); }

int log::AddSink(Sink sink) {
  LogState& s = State();
  int token = s.nextToken++;
  s.sinks.push_back({token, std::move(sink)});
  return token;
}

void log::RemoveSink(int token) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [token](const SinkEntry& e) { return e.token == token; });
}

LogCapture::LogCapture() {
  ++State().captures;
  // The sink holds this object's address, which is why the class cannot be copied and the
  // destructor must remove the sink.
  token_ = log::AddSink([this](LogLevel l, std::string_view t) { entries_.push_back({l, std::string(t)}); });
}

LogCapture::~LogCapture() {
  log::RemoveSink(token_);
  --State().captures;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (auto& e : entries_)
    if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (auto& e : entries_) n += e.level == level;
  return n;
}

}  // namespace engine
