/*
 * Pins down which build and market the program runs as, and the texts and numbers that stand for
 * them outside the code. Command-line flags are parsed into a BuildVariant, ApplyBuildVariant
 * copies it into LocalCache's static fields, and the locale checks then follow those fields. The
 * statics belong to the whole process and the first test expects their defaults, so a test that
 * applies another variant must put the earlier one back. The remaining tests fix the prizing
 * enumerations' descriptions and codes, and the JSON form of two account records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/account_records.h"
#include "data/build_variant.h"
#include "data/local_cache.h"
#include "ui/localization/supported_locales.h"
#include "data/prizing_error_codes.h"
#include "engine/data/json.h"
#include "framework/zj_debug.h"

using Args = std::vector<std::string>;

TEST(BuildVariant, TheDefaultIsTheRealPrizeBuildForFrance) {
  const BuildVariant variant;
  EXPECT_EQ(variant.buildType, BuildType::RealPrizing);
  EXPECT_EQ(variant.prizingType, PrizingType::France);
  EXPECT_EQ(LocalCache::BuildType, BuildType::RealPrizing);
  EXPECT_EQ(LocalCache::PrizingType, PrizingType::France);
  EXPECT_FALSE(LocalCache::Debug);
}

TEST(BuildVariant, CommandLineFlagsSelectTheBuildAndMarket) {
  struct Row {
    Args args;
    BuildVariant variant;
    Args rest;
    // Expected twice over: as the number of messages in the parsed result and as the number of
    // error lines logged.
    int errors;
  };
  const BuildVariant rmFrance;
  // In the last row "--build" is followed by another flag, which is not taken as its value: that
  // costs one error, the build stays RealPrizing, and "--market es" is still read as Spain.
  const Row rows[] = {
      {{}, rmFrance, {}, 0},
      {{"--build", "f2p"}, {BuildType::F2P, PrizingType::France}, {}, 0},
      {{"--build=RM", "--market=generic"}, {BuildType::RealPrizing, PrizingType::Generic}, {}, 0},
      {{"--market", "ES", "--build", "F2P"}, {BuildType::F2P, PrizingType::Spain}, {}, 0},
      {{"--market", "de"}, {BuildType::RealPrizing, PrizingType::Germany}, {}, 0},
      // Other arguments pass through in order.
      {{"--data-dir-was-taken", "--market", "fr", "scene", "--buildx", "f2p"},
       rmFrance,
       {"--data-dir-was-taken", "scene", "--buildx", "f2p"},
       0},
      // The last valid value wins; a bad one keeps what was there.
      {{"--build", "f2p", "--build", "rm"}, rmFrance, {}, 0},
      {{"--build", "f2p", "--build", "free"}, {BuildType::F2P, PrizingType::France}, {}, 1},
      // Bad or missing values.
      {{"--market", "uk"}, rmFrance, {}, 1},
      {{"--build="}, rmFrance, {}, 1},
      {{"--build"}, rmFrance, {}, 1},
      {{"--build", "--market", "es"}, {BuildType::RealPrizing, PrizingType::Spain}, {}, 1},
  };
  for (const Row& r : rows) {
    std::string trace;
    for (const std::string& a : r.args) trace += a + " ";
    SCOPED_TRACE(trace);
    // A new capture for each row, so that the count below holds this row's errors alone.
    ZJDebug::Capture log;
    const BuildVariantArguments parsed = ParseBuildVariantArguments(r.args);
    EXPECT_EQ(parsed.variant, r.variant);
    EXPECT_EQ(parsed.rest, r.rest);
    EXPECT_EQ(static_cast<int>(parsed.errors.size()), r.errors);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), r.errors);
  }
}

TEST(BuildVariant, ApplyingAVariantSetsTheCachesStaticChoices) {
  // The checks below are EXPECTs, which carry on after a failure, so the restoring call at the end
  // is still reached. An ASSERT here could return early and leave the later tests on the wrong
  // variant.
  const BuildVariant saved = LocalCache::CurrentBuildVariant();
  LocalCache::ApplyBuildVariant(
      ParseBuildVariantArguments({"--build", "f2p", "--market", "es"}).variant);
  EXPECT_EQ(LocalCache::BuildType, BuildType::F2P);
  EXPECT_EQ(LocalCache::PrizingType, PrizingType::Spain);
  EXPECT_FALSE(LocalCache::Debug);
  // The locales a build offers follow the variant: German is a real-prize locale only.
  EXPECT_EQ(LocaleUtil::CurrentBuild(), LocaleUtil::Build::F2P);
  EXPECT_FALSE(LocaleUtil::IsValid(SupportedLocales::German));
  EXPECT_TRUE(LocaleUtil::IsValid(SupportedLocales::Italian));
  // The same two locales now swap: German becomes valid and Italian stops being so.
  LocalCache::ApplyBuildVariant({BuildType::RealPrizing, PrizingType::Germany});
  EXPECT_TRUE(LocaleUtil::IsValid(SupportedLocales::German));
  EXPECT_FALSE(LocaleUtil::IsValid(SupportedLocales::Italian));
  LocalCache::ApplyBuildVariant(saved);
  EXPECT_EQ(LocalCache::CurrentBuildVariant(), saved);
}

TEST(PrizingEnumerations, DescriptionsAreWhatLeavesTheApp) {
  EXPECT_EQ(engine::DescriptionOf(PrizingType::Germany), "DE");
  EXPECT_EQ(engine::DescriptionOf(PrizingType::Spain), "ES");
  EXPECT_EQ(engine::DescriptionOf(PrizingType::France), "FR");
  EXPECT_EQ(engine::DescriptionOf(PrizingType::Generic), "Generic");
  EXPECT_EQ(engine::DescriptionOf(PrizingErrorCodes::UnknownError), "User aborted");
  EXPECT_EQ(engine::DescriptionOf(PrizingErrorCodes::TulveLogoutTimeout),
            "Timeout Error - Trying To logout of tulve");
  EXPECT_EQ(static_cast<int>(PrizingErrorCodes::InvalidPrizeId), 11000);
  // Adding or removing a member breaks this count, a reminder to look at its description and
  // number as well.
  EXPECT_EQ(engine::EnumTableOf<PrizingErrorCodes>().Entries().size(), 18u);
}

// Code 0 means no error, a code that is a member's number gives that member, and everything else,
// negative codes included, falls back to BackendClaimPrizeError.
TEST(PrizingEnumerations, AClaimCodeIsItsMemberOrABackendClaimError) {
  struct Row {
    // 64 bits wide so that the last row fits: cut down to 32 bits, 4294978296 would become 11000
    // and pass for InvalidPrizeId.
    int64_t code;
    std::optional<PrizingErrorCodes> error;
  };
  const Row rows[] = {
      {0, std::nullopt},
      {7, PrizingErrorCodes::NeedToCreateAccountWarning},
      {16, PrizingErrorCodes::TulveLogoutTimeout},
      {11000, PrizingErrorCodes::InvalidPrizeId},
      {17, PrizingErrorCodes::BackendClaimPrizeError},
      {-1, PrizingErrorCodes::BackendClaimPrizeError},
      {4294978296LL, PrizingErrorCodes::BackendClaimPrizeError},  // 11000 + 2^32
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(PrizingErrorFromClaimCode(r.code), r.error);
  }
}

TEST(AccountRecords, JsonFormsUseGameNamesAndNulls) {
  InitialAccountState state;
  EXPECT_EQ(engine::json::Serialize(state), R"({"tutorialCount":null,"ProgressJson":null})");
  // The optional has to hold a value before Set can be called on it; until then it serializes as
  // null.
  state.tutorialCount.emplace();
  state.tutorialCount->Set(MiniGames::GameType::VuzOvIzIver, 2);
  state.tutorialCount->Set(MiniGames::GameType::VizoRevov, 100);
  state.ProgressJson = "{}";
  const std::string text = engine::json::Serialize(state);
  // ProgressJson is a string that happens to hold JSON, so it is written in quotes and not as a
  // nested object.
  EXPECT_EQ(text, R"({"tutorialCount":{"VuzOvIzIver":2,"VizoRevov":100},"ProgressJson":"{}"})");
  InitialAccountState back;
  ASSERT_TRUE(engine::json::Deserialize(text, back));
  EXPECT_EQ(back.tutorialCount, state.tutorialCount);
  EXPECT_EQ(back.ProgressJson, state.ProgressJson);

  LeaderboardResultData board;
  EXPECT_TRUE(board.Leaderboard.empty());
  // The empty display name must come out as "", not as null.
  board.Leaderboard.push_back({"", 12, 4500, "A1B2"});
  EXPECT_EQ(engine::json::Serialize(board),
            R"({"Leaderboard":[{"DisplayName":"","Position":12,"StatValue":4500,"Id":"A1B2"}]})");
}
