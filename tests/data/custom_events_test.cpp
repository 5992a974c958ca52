// The analytics events: what each of the 22 sends in each build, and the cache that keeps
// events of signed-out play (across a restart) until the next login.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/custom_events.h"
#include "data/hub_fixture.h"
#include "engine/scene/data_folder.h"
#include "framework/zj_debug.h"
#include "ui/helpers/project_version.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::HubFixture;
using CE = CustomEvents;
using GameType = MiniGames::GameType;

namespace {

// One event as its sender builds it, paired with the JSON members expected at the start of the
// sent body.
struct EventCase {
  std::string_view key;
  CE::Parameters body;
  std::string own;  // the sender's own members, as sent
};

// Booleans are sent as the strings "True" and "False" and most numbers as strings too, but
// location and unclaimed_prizes are bare numbers. France goes out as location 2, so renumbering
// PrizingType would change what is sent.
std::vector<EventCase> AllEvents() {
  // Read at the time of the call, as are the bodies that take LocalCache::BuildType, so the list
  // must be built after the variant is applied and again for each build.
  const std::string build = "\"build_type\":\"" + engine::NameOf(LocalCache::BuildType) + "\"";
  return {
      {CE::GameFinished::Key, CE::GameFinished::Body(GameType::VizoRevov, 3, true, false),
       R"("game_type":"VizoRevov","game_level":"3","level_up":"True","reward_unlocked":"False")"},
      {CE::PersonalizedAccount::Key, CE::PersonalizedAccount::Body(SupportedLocales::French, 12),
       R"("language":"French","number_of_games_played":"12")"},
      {CE::CreatedVardelAccount::Key,
       CE::CreatedVardelAccount::Body(SupportedLocales::Spanish, PrizingType::France, 7),
       R"("language":"Spanish","location":2,"number_of_games_played":"7")"},
      {CE::VardelAccountAttempt::Key, CE::VardelAccountAttempt::Body(true),
       R"("account_created":"True")"},
      {CE::PrizeBoxInitiated::Key, CE::PrizeBoxInitiated::Body("Gift card", "vizorevov_score_5000"),
       R"("prize_name":"Gift card","challenge_name":"vizorevov_score_5000")"},
      {CE::PrizeBoxOpened::Key, CE::PrizeBoxOpened::Body("Gift card", "vizorevov_score_5000"),
       R"("prize_name":"Gift card","challenge_name":"vizorevov_score_5000")"},
      {CE::TutorialSkipped::Key, CE::TutorialSkipped::Body(std::string(CE::FrontEndTutorial), 2),
       R"("tutorial_type":"Front End","progression":"2")"},
      {CE::TutorialCompleted::Key, CE::TutorialCompleted::Body("ZudorovodIviz"),
       R"("tutorial_type":"ZudorovodIviz")"},
      {CE::FirstDisplay::Key, CE::FirstDisplay::Body(LocalCache::BuildType), build},
      {CE::RegisterButton::Key, CE::RegisterButton::Body(LocalCache::BuildType), build},
      {CE::LoginButton::Key, CE::LoginButton::Body(LocalCache::BuildType), build},
      {CE::RegisterBackButton::Key, CE::RegisterBackButton::Body(LocalCache::BuildType), build},
      {CE::LoginBackButton::Key, CE::LoginBackButton::Body(LocalCache::BuildType), build},
      {CE::SkipLogin::Key, CE::SkipLogin::Body(LocalCache::BuildType), build},
      {CE::ForgotPasswordButton::Key, CE::ForgotPasswordButton::Body(false),
       R"("account_exists":"False")"},
      {CE::AgeGate::Key, CE::AgeGate::Body(true), R"("passed":"True")"},
      {CE::TutorialIntro::Key, CE::TutorialIntro::Body(true, false),
       R"("swiped":"True","tapped_ok":"False")"},
      {CE::TutorialChallenges::Key, CE::TutorialChallenges::Body(true, 3),
       R"("tapped_ok":"True","tapped_challenges":"3")"},
      {CE::ChallengeTapped::Key, CE::ChallengeTapped::Body("vizorevov_win_bonus_hand", true, false),
       R"("challenge_id":"vizorevov_win_bonus_hand","challenge_completed":"True","tutorial":"False")"},
      {CE::GameStarted::Key, CE::GameStarted::Body(GameType::VuzOvIzIver),
       R"("minigame":"VuzOvIzIver")"},
      {CE::PrizesViewed::Key, CE::PrizesViewed::Body(2), R"("unclaimed_prizes":2)"},
      {CE::PrizingError::Key, CE::PrizingError::Body(PrizingErrorCodes::TulvePageTimeout),
       R"("error_code":"11")"},
  };
}

struct EventsFixture : HubFixture {
  // Initialized before the constructor body runs. The destructor puts it back even when an ASSERT
  // ends a test early, so no test here has to restore the variant itself.
  BuildVariant saved = LocalCache::CurrentBuildVariant();
  EventsFixture() { MakeHub(); }
  ~EventsFixture() override { LocalCache::ApplyBuildVariant(saved); }
  // Takes the body by value, so a temporary can be passed in and the sender works on this copy.
  void Send(std::string_view key, CE::Parameters body) {
    CE::SendCustomEvent(std::string(key), body);
  }
  // Picks the event writes out of the recorded back-end calls, in call order, as pairs of event
  // name and JSON body. A call is recorded when it is made, so a test can look at it without
  // running a frame, whatever the answer will be.
  std::vector<std::pair<std::string, std::string>> Writes() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& c : backend.Calls())
      if (c.op == BackendOp::WritePlayerEvent) out.emplace_back(c.args[0], c.args[1]);
    return out;
  }
};

}  // namespace

TEST_F(EventsFixture, EachEventSendsItsParametersThenTheCommonOnesOfItsBuild) {
  // Signed in before anything is sent, as events would otherwise go to the cache. The name given
  // here is the username expected in each body.
  backend.SignIn("0123456789ABCDEF", "Aleksa");
  const std::string version = ProjectVersion::VersionNumber();
  for (BuildType build : {BuildType::RealPrizing, BuildType::F2P}) {
    SCOPED_TRACE(engine::NameOf(build));
    LocalCache::ApplyBuildVariant({build, PrizingType::France});
    // Without this the second build's writes would follow the first build's 22 and the indexes
    // below would no longer match.
    backend.ClearCalls();
    const std::vector<EventCase> events = AllEvents();
    // A set, so two rows that share a key would bring the count below 22.
    std::set<std::string_view> keys;
    for (const EventCase& e : events) {
      keys.insert(e.key);
      Send(e.key, e.body);
    }
    EXPECT_EQ(keys.size(), 22u);
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), events.size()) << "sent at once while logged in";
    // Starts with a comma because it follows the event's own members. For F2P the age gate event
    // ends up as "passed", "build_number" and "username"; the real-prize build adds "prizing_type"
    // with the market's description, FR.
    const std::string common = R"(,"build_number":")" + version + R"(","username":"Aleksa")" +
                               (build == BuildType::RealPrizing ? R"(,"prizing_type":"FR")" : "");
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(writes[i].first, events[i].key);
      EXPECT_EQ(writes[i].second, "{" + events[i].own + common + "}");
    }
  }
  EXPECT_TRUE(CE::CachedEvents().empty());

  backend.ClearCalls();
  CE::CreateTutorialCompletedEvent(std::string(CE::FrontEndTutorial));
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].first, "tutorial_completed");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check that leaves the rest of the body open.
  EXPECT_EQ(Writes()[0].second.rfind(R"({"tutorial_type":"Front End","build_number":)", 0), 0u);
}

// Events of signed-out play carry the guest name of their moment, wait in a file (so a restart
// keeps them) and go out unchanged, in order, after the next login.
TEST_F(EventsFixture, SignedOutEventsWaitInTheCacheAcrossARestartUntilTheNextLogin) {
  Send(CE::AgeGate::Key, CE::AgeGate::Body(true));
  Send(CE::PrizesViewed::Key, CE::PrizesViewed::Body(4));
  EXPECT_TRUE(Writes().empty());
  const std::vector<CE::Event> cached = CE::CachedEvents();
  ASSERT_EQ(cached.size(), 2u);
  // Nobody is signed in, so the username is "Guest " with nothing after the space. The common
  // members are already in the cached body, which is why a later login does not alter them.
  EXPECT_EQ(cached[1].body, R"({"unclaimed_prizes":4,"build_number":")" +
                                ProjectVersion::VersionNumber() +
                                R"(","username":"Guest ","prizing_type":"FR"})");
  // One JSON object per line, each line closed by a newline, with the body embedded as an object
  // and not as a quoted string.
  EXPECT_EQ(env.dir.Get("AnalyticsEvents.json"),
            R"({"EventName":"age_gate","Body":)" + cached[0].body + "}\n" +
                R"({"EventName":"prizes_viewed","Body":)" + cached[1].body + "}\n");

  // A restart reads them back from the file.
  const std::string folder = engine::PersistentDataPath();
  // Pointing the data path at another folder stands in for the restart: the cache follows the
  // path, so it is empty there and has to be read from the file once the path is back.
  engine::SetPersistentDataPath(env.dir / "elsewhere");
  EXPECT_TRUE(CE::CachedEvents().empty());
  engine::SetPersistentDataPath(folder);
  EXPECT_EQ(CE::CachedEvents(), cached);

  CE::SendCachedEvents();  // still signed out: they stay
  EXPECT_EQ(CE::CachedEvents(), cached);

  backend.SignIn("0123456789ABCDEF");
  // No explicit SendCachedEvents from here on: the hub's start with a signed-in back end, followed
  // by one frame, must be enough to get the cached events out.
  hub->Init({});
  pump.Frames(1);
  const auto writes = Writes();
  ASSERT_EQ(writes.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(writes[i].first, cached[i].key);
    EXPECT_EQ(writes[i].second, cached[i].body) << "as cached: the guest name of then";
  }
  EXPECT_TRUE(CE::CachedEvents().empty());
  // An emptied cache removes its file and does not leave an empty one behind.
  EXPECT_FALSE(std::filesystem::exists(env.dir / "AnalyticsEvents.json"));
}

TEST_F(EventsFixture, TheCacheIsBoundedAndAFailedSendIsNotRetried) {
  std::string full;  // a cache filled by earlier runs
  // Fills the cache exactly to its limit, numbering the events from 0 so that the checks can tell
  // which ones were dropped.
  for (size_t i = 0; i < CE::MaxCachedEvents; ++i)
    full += R"({"EventName":"tutorial_challenges","Body":{"tapped_challenges":")" +
            std::to_string(i) + "\"}}\n";
  env.dir.Put("AnalyticsEvents.json", full);
  ZJDebug::Capture capture;
  // Each of these finds the cache full and pushes out the oldest event: 1000 drops 0, 1001 drops 1
  // and 1002 drops 2, which leaves 3 in front and the size unchanged.
  for (int i = 0; i < 3; ++i)
    Send(CE::TutorialChallenges::Key, CE::TutorialChallenges::Body(false, 1000 + i));
  const std::vector<CE::Event> cached = CE::CachedEvents();
  ASSERT_EQ(cached.size(), CE::MaxCachedEvents);
  EXPECT_EQ(cached.front().body, R"({"tapped_challenges":"3"})") << "the oldest three went";
  // Only a search, because an event sent here also carries the common members, unlike the lines
  // written by hand above.
  EXPECT_NE(cached.back().body.find(R"("tapped_challenges":"1002")"), std::string::npos);
  EXPECT_EQ(capture.CountExact("The analytics cache is full; its oldest event is dropped: "
                               "tutorial_challenges"),
            3);

  backend.SignIn();
  // Makes each event write fail, so the failure message must be logged once for each event sent.
  backend.SetDefault(BackendOp::WritePlayerEvent, FakeAnswer::Failure("events: service down"));
  CE::SendCachedEvents();
  pump.Frames(2);
  EXPECT_EQ(Writes().size(), CE::MaxCachedEvents);
  EXPECT_TRUE(CE::CachedEvents().empty()) << "issued: gone, whatever the answers";
  EXPECT_EQ(capture.CountExact("events: service down"), static_cast<int>(CE::MaxCachedEvents));
  // Sent directly, as the player is signed in. Its failure must not put it in the cache either, so
  // the total grows by exactly one.
  Send(CE::AgeGate::Key, CE::AgeGate::Body(false));
  pump.Frames(2);
  EXPECT_EQ(Writes().size(), CE::MaxCachedEvents + 1) << "one try, no retry";
  EXPECT_TRUE(CE::CachedEvents().empty());
}

// The second line is valid JSON but has no EventName, and the third is not JSON at all. Reading
// the cache drops both, rewrites the file with the good line alone and leaves a ".corrupt-1" file
// beside it.
TEST_F(EventsFixture, ACacheFileLineThatDoesNotReadIsDroppedAndTheOthersKept) {
  const std::string good = R"({"EventName":"age_gate","Body":{"passed":"True"}})";
  env.dir.Put("AnalyticsEvents.json", good + "\n{\"Body\":{}}\nnot json\n");
  const std::vector<CE::Event> cached = CE::CachedEvents();
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0], (CE::Event{"age_gate", R"({"passed":"True"})"}));
  EXPECT_EQ(env.dir.Get("AnalyticsEvents.json"), good + "\n");
  EXPECT_TRUE(std::filesystem::exists(env.dir / "AnalyticsEvents.json.corrupt-1"));
}
