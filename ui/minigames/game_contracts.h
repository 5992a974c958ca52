#pragma once
// The three contracts every mini-game implements.
//
// - `MiniGameInitializer`: on the root of the game's screen template. The gameplay state calls
//   `Initialize` once, right after instantiating the screen; the game starts its session and
//   calls `sessionComplete` exactly once, with its finished log, when the session ends.
//   `sessionKept` (set by the gameplay state before `Initialize`) takes a finished session the
//   player leaves without the results screen (playing again at once, or quitting or restarting
//   from the settings once it has ended): it is recorded like any finished game.
// - `MinigameResultsBase`: on the root of the game's results panel template. The results screen
//   calls `Init` once with the last session's log; the panel casts it to its own log type.
// - `GameLogBase`: a finished session. `Serialize` gives the JSON text the app queues for the
//   back end. Every game writes the same base members after its own:
//
//     {<game's own members>,"TotalScore":1234,"GameType":"VizoRevov","RunType":null,
//      "Leaderboards":[{"Name":"Daily","ID":"VizoRevov_Daily","ResetPeriod":0},...]}
//
//   A game derives its record from `GameLogBase::SerializedData` (describing it with
//   `engine::TypeInfo::Build<Own, SerializedData>`), fills the base members with
//   `FillBaseData`, its own members, and returns `WriteSerializedData(record)`:
//
//     std::string GameLog::Serialize() const {
//       OwnSerializedData data;
//       FillBaseData(data, MiniGames::GameType::VizoRevov);
//       data.BonusStatus = GetBonusStatus();
//       return WriteSerializedData(data);
//     }
//
// Logs are shared: the local cache keeps the last session, the results panel reads it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/json.h"
#include "engine/data/type_info.h"
#include "framework/zj_debug.h"
#include "ui/minigames/mini_games.h"

class GameLogBase {
 public:
  virtual ~GameLogBase() = default;

  // The log as JSON text (also logged as "SerializedData: " + text).
  virtual std::string Serialize() const = 0;
  // The session's total score.
  virtual int32_t TotalScore() const = 0;

 protected:
  // The base members of every game's record; a game's record derives from it.
  struct SerializedData {
    int32_t TotalScore = 0;
    std::string GameType;                // the game's value name
    std::optional<std::string> RunType;  // never set: always null
    std::vector<MiniGames::Leaderboard> Leaderboards;
    static const engine::TypeInfo& StaticType();
  };

  // TotalScore from this log, GameType as `game`'s value name, Leaderboards copied from the
  // game's registry entry (empty when the registry has no entry, which it logs); RunType stays
  // null.
  void FillBaseData(SerializedData& data, MiniGames::GameType game) const;

  // Compact JSON of the record (own members first, then the base members); logs
  // "SerializedData: " + text.
  template <class Record>
  static std::string WriteSerializedData(const Record& record) {
    static_assert(std::is_base_of_v<SerializedData, Record>,
                  "a game's record derives from GameLogBase::SerializedData");
    std::string text = engine::json::Serialize(record);
    ZJDebug::Log("SerializedData: " + text);
    return text;
  }
};

class MiniGameInitializer : public engine::Component {
 public:
  using SessionComplete = std::function<void(std::shared_ptr<GameLogBase>)>;
  virtual void Initialize(SessionComplete sessionComplete) = 0;

  SessionComplete sessionKept;
};

class MinigameResultsBase : public engine::Component {
 public:
  virtual void Init(std::shared_ptr<GameLogBase> gameLog) = 0;
};
