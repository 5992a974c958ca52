#pragma once
// The app-wide log facade. In this build every log operation writes nothing anywhere; callers
// still build their texts, and tests can watch them through a `ZJDebug::Capture`.
//
// - Every operation accepts anything, a null text or context included, and never fails.
// - `LogFormat` / `LogErrorFormat` build their text with the composite formatter (engine/text)
//   only while a capture watches; a faulty format gives the formatter's best-effort text and no
//   message anywhere.
// - The component part names the log file: when a `ZJDebug` component starts, `LogPath()` is
//   the persistent data folder + "/zjlog.txt". Nothing writes that file; `GetLog` reads it and
//   `ResetLogFile` deletes it.

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/text/format.h"

class ZJDebug : public engine::Component {
 public:
  // A log text: any string, or a C string that may be null (read as "").
  class Text {
   public:
    Text(const char* text) : text_(text ? std::string_view(text) : std::string_view()) {}
    Text(std::string_view text) : text_(text) {}
    Text(const std::string& text) : text_(text) {}
    std::string_view view() const { return text_; }

   private:
    std::string_view text_;
  };

  static constexpr std::string_view kLogFileName = "zjlog.txt";
  static constexpr std::string_view kEmptyLog = "Empty";

  static void Log(Text log) { Emit(engine::LogLevel::Info, log.view()); }
  static void Log(Text log, const engine::Object* context) { Log(log); }
  static void LogWarning(Text log) { Emit(engine::LogLevel::Warning, log.view()); }
  static void LogWarning(Text log, const engine::Object* context) { LogWarning(log); }
  static void LogError(Text log) { Emit(engine::LogLevel::Error, log.view()); }
  static void LogError(Text log, const engine::Object* context) { LogError(log); }
  static void LogException(const std::exception& exception,
                           const engine::Object* context = nullptr);

  template <class... Args>
  static void LogFormat(Text format, const Args&... args) {
    if (!Watched()) return;
    const engine::FormatArg list[] = {engine::FormatArg(), engine::FormatArg(args)...};
    EmitFormatted(engine::LogLevel::Info, format.view(),
                  std::span<const engine::FormatArg>(list).subspan(1));
  }
  template <class... Args>
  static void LogErrorFormat(Text format, const Args&... args) {
    if (!Watched()) return;
    const engine::FormatArg list[] = {engine::FormatArg(), engine::FormatArg(args)...};
    EmitFormatted(engine::LogLevel::Error, format.view(),
                  std::span<const engine::FormatArg>(list).subspan(1));
  }

  // The log file's full path; empty until a ZJDebug component has started.
  static const std::string& LogPath();
  // Deletes the log file; nothing happens when it is missing or the path is not set yet.
  static void ResetLogFile();
  // The whole text of the log file, or "Empty" when there is none.
  static std::string GetLog();
  // Tests: forget the path, as before any component started.
  static void ClearLogPathForTesting();

  // Sees every text given to the facade while it lives (tests only; the facade itself is silent).
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<engine::LogEntry>& Entries() const { return entries_; }
    bool Contains(engine::LogLevel level, std::string_view fragment) const;
    bool Contains(std::string_view fragment) const;
    int Count(engine::LogLevel level) const;
    // How many entries have exactly this text.
    int CountExact(std::string_view text) const;
    void Clear() { entries_.clear(); }

   private:
    friend class ZJDebug;
    std::vector<engine::LogEntry> entries_;
    Capture* previous_ = nullptr;
  };

 protected:
  void OnStart() override;

 private:
  static bool Watched();
  static void Emit(engine::LogLevel level, std::string_view text);
  static void EmitFormatted(engine::LogLevel level, std::string_view format,
                            std::span<const engine::FormatArg> args);
};
