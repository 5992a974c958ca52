#pragma once
// The app-wide log facade. In this build every log operation writes nothing anywhere; callers
// still build their texts, and tests can watch them through a `ZJDebug::Capture`.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

class ZJDebug {
 public:
  static void Log(std::string_view log) { Emit(engine::LogLevel::Info, log); }
  static void LogWarning(std::string_view log) { Emit(engine::LogLevel::Warning, log); }
  static void LogError(std::string_view log) { Emit(engine::LogLevel::Error, log); }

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
    void Clear() { entries_.clear(); }

   private:
    friend class ZJDebug;
    std::vector<engine::LogEntry> entries_;
    Capture* previous_ = nullptr;
  };

 private:
  static void Emit(engine::LogLevel level, std::string_view text);
};
