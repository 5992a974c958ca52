/*
 * Log texts end in Emit, which appends them to the innermost live Capture and drops them when
 * there is none. Captures nest through one file-wide pointer: each remembers its predecessor and
 * puts it back when destroyed. The log file is a separate matter: OnStart sets the path that
 * GetLog and ResetLogFile work on.
 */
#include "framework/zj_debug.h"

#include "engine/scene/data_folder.h"
#include "engine/scene/files.h"

namespace {
ZJDebug::Capture* gCapture = nullptr;

// A function-local static is built on first use, so the path can be asked for even during static
// initialisation.
std::string& LogPathStorage() {
  static std::string path;
  return path;
}
}  // namespace

bool ZJDebug::Watched() {
  return gCapture != nullptr;
}

void ZJDebug::Emit(engine::LogLevel level, std::string_view text) {
  // The text is copied because the view may refer to a temporary that dies with the log call.
  if (gCapture) gCapture->entries_.push_back({level, std::string(text)});
}

void ZJDebug::EmitFormatted(engine::LogLevel level, std::string_view format,
                            std::span<const engine::FormatArg> args) {
  // TryFormat, not Format: a faulty format must not reach the engine log either.
  Emit(level, engine::TryFormat(format, args).text);
}

void ZJDebug::LogException(const std::exception& exception, const engine::Object* context) {
  Emit(engine::LogLevel::Error, exception.what());
}

void ZJDebug::OnStart() {
  LogPathStorage() = engine::PersistentDataPath() + "/" + std::string(kLogFileName);
}

const std::string& ZJDebug::LogPath() {
  return LogPathStorage();
}

void ZJDebug::ClearLogPathForTesting() {
  LogPathStorage().clear();
}

void ZJDebug::ResetLogFile() {
  if (LogPath().empty()) return;
  if (engine::files::FileExists(LogPath())) engine::files::DeleteFile(LogPath());
}

std::string ZJDebug::GetLog() {
  if (LogPath().empty()) return std::string(kEmptyLog);
  auto text = engine::files::ReadAllText(LogPath());
  return text ? *text : std::string(kEmptyLog);
}

ZJDebug::Capture::Capture() : previous_(gCapture) {
  gCapture = this;
}
ZJDebug::Capture::~Capture() {
  // This restores the right capture only when captures end in reverse order of creation, as scoped
  // locals do.
  gCapture = previous_;
}

bool ZJDebug::Capture::Contains(engine::LogLevel level, std::string_view fragment) const {
  for (auto& e : entries_)
    if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool ZJDebug::Capture::Contains(std::string_view fragment) const {
  for (auto& e : entries_)
    if (e.text.find(fragment) != std::string::npos) return true;
  return false;
}

int ZJDebug::Capture::Count(engine::LogLevel level) const {
  int n = 0;
  for (auto& e : entries_) n += e.level == level;
  return n;
}

int ZJDebug::Capture::CountExact(std::string_view text) const {
  int n = 0;
  for (auto& e : entries_) n += e.text == text;
  return n;
}
