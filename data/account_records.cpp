/*
 * Builds the field tables that describe the account records at run time, pairing each field's text
 * name with its member pointer. Every table is a function-local static: the first call builds it,
 * with concurrent first callers waiting for it, and later calls return a reference to the same
 * object. The text names are separate from the C++ members, so renaming a member leaves its text
 * name unchanged.
 */
#include "data/account_records.h"

const engine::TypeInfo& InitialAccountState::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<InitialAccountState>("InitialAccountState")
          .Field("tutorialCount", &InitialAccountState::tutorialCount)
          .Field("ProgressJson", &InitialAccountState::ProgressJson)
          .Done();
  return type;
}

const engine::TypeInfo& PlayerLeaderboardEntry::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<PlayerLeaderboardEntry>("PlayerLeaderboardEntry")
          .Field("DisplayName", &PlayerLeaderboardEntry::DisplayName)
          .Field("Position", &PlayerLeaderboardEntry::Position)
          .Field("StatValue", &PlayerLeaderboardEntry::StatValue)
          .Field("Id", &PlayerLeaderboardEntry::Id)
          .Done();
  return type;
}

const engine::TypeInfo& LeaderboardResultData::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<LeaderboardResultData>("LeaderboardResultData")
          .Field("Leaderboard", &LeaderboardResultData::Leaderboard)
          .Done();
  return type;
}

const engine::TypeInfo& UserInfoResponse::StaticType() {
  // The operator's answer is read by member name, so these strings have to match its spelling,
  // including case.
  static const engine::TypeInfo type = engine::TypeInfo::Build<UserInfoResponse>("UserInfoResponse")
                                           .Field("signedIn", &UserInfoResponse::signedIn)
                                           .Field("rmOkay", &UserInfoResponse::rmOkay)
                                           .Field("errorCode", &UserInfoResponse::errorCode)
                                           .Done();
  return type;
}
