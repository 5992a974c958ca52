/*
 * Builds the descriptors that tell the engine's data layer the names, order and members of the
 * fixture records. Each StaticType builds its descriptor on the first call, keeps it in a
 * function-local static and returns the same object from then on, so callers can compare
 * descriptors by address. The order of the Field calls is part of the contract: it is the order of
 * the JSON text and of the lists that the tests compare.
 */
#include "records.h"

namespace fixture {

// ResetPeriod has to stay third, because the type tests pick it as Fields()[2]. The full name is
// free text and need not match the C++ name; it appears in messages and is the key for registry
// lookups.
const engine::TypeInfo& Leaderboard::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<Leaderboard>("MiniGames+Leaderboard")
                                           .Field("Name", &Leaderboard::Name)
                                           .Field("ID", &Leaderboard::ID)
                                           .Field("ResetPeriod", &Leaderboard::ResetPeriod)
                                           .Done();
  return type;
}

// Build gets no base type here, so Base() is null. Records that name this one as their base list
// these four fields after their own.
const engine::TypeInfo& SerializedData::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<SerializedData>("GameLogBase+SerializedData")
          .Field("TotalScore", &SerializedData::TotalScore)
          .Field("GameType", &SerializedData::GameType)
          .Field("RunType", &SerializedData::RunType)
          .Field("Leaderboards", &SerializedData::Leaderboards)
          .Done();
  return type;
}

// Naming SerializedData as the second template argument links the two descriptors. Only own fields
// are listed; the inherited ones follow them, which puts TotalScore at index 6 after the six
// below.
const engine::TypeInfo& VizoRevovSerializedData::StaticType() {
  using R = VizoRevovSerializedData;
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R, SerializedData>("VizoRevov.GameLog+VizoRevovSerializedData")
          .Field("BonusStatus", &R::BonusStatus)
          .Field("StreakLength", &R::StreakLength)
          .Field("NumHandsPlayed", &R::NumHandsPlayed)
          .Field("HandRankHistogram", &R::HandRankHistogram)
          .Field("BestHandScore", &R::BestHandScore)
          .Field("BestHandCardValues", &R::BestHandCardValues)
          .Done();
  return type;
}

// Used both as a single nested record and as a list element in Everything, so its name and fields
// serve both cases.
const engine::TypeInfo& Inner::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<Inner>("Fixture.Inner")
                                           .Field("Weight", &Inner::Weight)
                                           .Field("Label", &Inner::Label)
                                           .Done();
  return type;
}

// ByName changes how enumeration values are written: GameByName gives "ZudorovodIviz" where Game
// gives a number, and the values of Periods become names. Progress needs no flag, since
// enumeration keys are written as names anyway. A field added to the struct but not here would be
// compared by operator== yet never written or read.
const engine::TypeInfo& Everything::StaticType() {
  using R = Everything;
  static const engine::TypeInfo type = engine::TypeInfo::Build<R>("Fixture.Everything")
                                           .Field("Speed", &R::Speed)
                                           .Field("Whole", &R::Whole)
                                           .Field("Ratio", &R::Ratio)
                                           .Field("Big", &R::Big)
                                           .Field("Long", &R::Long)
                                           .Field("Byte", &R::Byte)
                                           .Field("On", &R::On)
                                           .Field("Text", &R::Text)
                                           .Field("Game", &R::Game)
                                           .Field("GameByName", &R::GameByName, engine::ByName)
                                           .Field("Maybe", &R::Maybe)
                                           .Field("Floats", &R::Floats)
                                           .Field("Times", &R::Times)
                                           .Field("Nested", &R::Nested)
                                           .Field("NestedList", &R::NestedList)
                                           .Field("Progress", &R::Progress)
                                           .Field("Periods", &R::Periods, engine::ByName)
                                           .Field("Extra", &R::Extra)
                                           .Done();
  return type;
}

}  // namespace fixture
