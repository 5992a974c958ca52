/*
 * Defines plain records with defaults, equality and a StaticType descriptor, shared by the
 * data-layer tests. The structs hold the data and default values, while records.cpp lists the
 * fields for the engine. The defaults matter as much as the types, because tests compare the
 * written text literally and expect missing members to fall back to them.
 */
#pragma once
// Records shaped like the app's game logs and tuning data, for the data-layer tests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/enum_table.h"
#include "engine/data/ordered_map.h"
#include "engine/data/type_info.h"

namespace fixture {

// Values are 0, 1 and 2 in this order, and the JSON tests rely on those numbers.
enum class LeaderboardPeriod : int32_t { Daily, Weekly, AllTime };
ENGINE_ENUM(LeaderboardPeriod, "LeaderboardPeriod", Daily, Weekly, AllTime)

struct MiniGames {
  // Nested in a struct, so the name given to the macro below is written with a plus sign between
  // the outer and the inner type.
  enum class GameType : int32_t { none, VizoRevov, ZudorovodIviz, VuzOvIzIver };
};
ENGINE_ENUM(MiniGames::GameType, "MiniGames+GameType", none, VizoRevov, ZudorovodIviz, VuzOvIzIver)
using GameType = MiniGames::GameType;

struct Leaderboard {
  std::string Name;
  std::string ID;
  LeaderboardPeriod ResetPeriod = LeaderboardPeriod::Daily;
  bool operator==(const Leaderboard&) const = default;
  static const engine::TypeInfo& StaticType();
};

// The base record of every game log.
struct SerializedData {
  int32_t TotalScore = 0;
  // Unset is different from empty: it is written as null. Inside this struct and those derived
  // from it, the name GameType means this member, not the enumeration alias above.
  std::optional<std::string> GameType;
  std::optional<std::string> RunType;
  std::vector<Leaderboard> Leaderboards;
  // Makes the record polymorphic, so tests can own a derived log through a base pointer and use
  // dynamic_cast on it.
  virtual ~SerializedData() = default;
  bool operator==(const SerializedData&) const = default;
  static const engine::TypeInfo& StaticType();
};

struct VizoRevovSerializedData : SerializedData {
  int32_t BonusStatus = 0;
  int32_t StreakLength = 0;
  int32_t NumHandsPlayed = 0;
  // The parentheses matter: ten zeros. With braces it would be a list of the two numbers 10 and 0.
  std::vector<int32_t> HandRankHistogram = std::vector<int32_t>(10, 0);
  int32_t BestHandScore = 0;
  std::vector<int32_t> BestHandCardValues = std::vector<int32_t>(5, -1);
  // The defaulted comparison includes the SerializedData part, so a difference in TotalScore is
  // noticed too.
  bool operator==(const VizoRevovSerializedData&) const = default;
  static const engine::TypeInfo& StaticType();
};

struct Inner {
  float Weight = 0.5f;
  std::string Label = "inner";
  bool operator==(const Inner&) const = default;
  static const engine::TypeInfo& StaticType();
};

// One field of every supported kind.
struct Everything {
  float Speed = 0.1f;
  float Whole = 3.0f;
  double Ratio = 0.25;
  float Big = 1e20f;
  // 2 to the power 40, too large for 32 bits, so a narrowed integer would show.
  int64_t Long = 1099511627776;
  // Above 127, so reading the byte as signed would give a different number.
  uint8_t Byte = 200;
  bool On = true;
  std::string Text = "a\"b\\c\n\u00e9";
  GameType Game = GameType::VizoRevov;
  GameType GameByName = GameType::ZudorovodIviz;
  std::optional<int32_t> Maybe;
  std::vector<float> Floats = {1.5f, -0.125f};
  std::vector<std::optional<std::string>> Times = {std::nullopt,
                                                   std::string("01/02/2024 10:00:00")};
  Inner Nested;
  std::vector<Inner> NestedList;
  // Inserted with value 3 before value 1, so sorted output would not match.
  engine::OrderedMap<GameType, int32_t> Progress = {{GameType::VuzOvIzIver, 2},
                                                    {GameType::VizoRevov, 3}};
  engine::OrderedMap<std::string, LeaderboardPeriod> Periods;
  engine::Json Extra = engine::Json::object();
  bool operator==(const Everything&) const = default;
  static const engine::TypeInfo& StaticType();
};

}  // namespace fixture
