/*
 * Checks the mini-game registry, the shipped entry list and the JSON record written by game logs.
 * The fixture tests fill a registry component's list and run NQInitialize, after which the static
 * lookups answer from that component. Two static hooks, one for the current game and one for the
 * real-prize build, steer some of the answers and are shared between tests. Failed lookups and
 * missing colours are reported through the log, so the tests count captured errors as part of the
 * result. The last test follows the whole path from a registry entry through its screen templates
 * to a finished game log and the results panel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/templates.h"
#include "framework/zj_debug.h"
#include "ui/minigames/game_contracts.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"

using engine::LogLevel;
using GameType = MiniGames::GameType;

namespace {

// Fills only what the registry and game-log tests read; screens, string keys and colours keep
// their defaults. The two progression strings differ so that a test can tell which build's data
// was picked.
MiniGames::MiniGameData Entry(GameType game, std::string name,
                              std::vector<MiniGames::Leaderboard> boards = {}) {
  MiniGames::MiniGameData d;
  d.MiniGame = game;
  d.DisplayName = std::move(name);
  d.Leaderboards = std::move(boards);
  d.F2PProgressionData = "f2p-levels";
  d.RMProgressionData = "rm-levels";
  return d;
}

// A registry component in its own world; the registry's hooks are reset around each test.
struct RegistryFixture : ::testing::Test {
  // Must stay declared before the registry pointer: members are initialised in declaration order,
  // and the registry is created inside this world.
  engine::World world;
  MiniGames* registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();

  RegistryFixture() {
    MiniGames::SetCurrentGameSource(nullptr);
    MiniGames::SetRealPrizingSource(nullptr);
  }
  // Tests install lambdas that capture their own locals by reference. Those locals are gone once
  // the test body returns, so a hook left in place would read dead variables in a later test.
  ~RegistryFixture() override {
    MiniGames::SetCurrentGameSource(nullptr);
    MiniGames::SetRealPrizingSource(nullptr);
  }
  // Replaces the whole list and makes this component the one the static lookups answer from.
  // Filling the list alone is not enough: before NQInitialize the lookups find nothing.
  void Use(std::vector<MiniGames::MiniGameData> list) {
    registry->_miniGameDataList = std::move(list);
    registry->NQInitialize();
  }
};

// The smallest game log: two members of its own, then the base members.
class TinyLog : public GameLogBase {
 public:
  // The Field calls name the members this record adds and fix their order in the JSON. Since the
  // type is built on SerializedData, the base's members follow: Rounds, Marks, then TotalScore and
  // the rest.
  struct TinySerializedData : SerializedData {
    int32_t Rounds = 0;
    std::vector<int32_t> Marks;
    static const engine::TypeInfo& StaticType() {
      // Built on the first call and kept for the whole program, so the returned reference stays
      // valid.
      static const engine::TypeInfo type =
          engine::TypeInfo::Build<TinySerializedData, SerializedData>("TinyLog+TinySerializedData")
              .Field("Rounds", &TinySerializedData::Rounds)
              .Field("Marks", &TinySerializedData::Marks)
              .Done();
      return type;
    }
  };

  TinyLog(GameType game, int32_t score) : game_(game), score_(score) {}
  int32_t TotalScore() const override { return score_; }
  std::string Serialize() const override {
    TinySerializedData data;
    // The leaderboards in the output come from the registry entry of this game, so the result
    // depends on the registry as well as on the log. Without an entry the lookup logs an error and
    // the list is written empty.
    FillBaseData(data, game_);
    data.Rounds = 3;
    data.Marks = {1, -1};
    return WriteSerializedData(data);
  }

 private:
  GameType game_;
  int32_t score_;
};

}  // namespace

// ---- Registry lookups ------------------------------------------------------------------------

TEST_F(RegistryFixture, LookupByGameTypeTakesTheFirstMatchingEntry) {
  // The same game is listed twice, at positions 0 and 2, so the display name shows which entry was
  // returned.
  Use({Entry(GameType::ZudorovodIviz, "first ZI"), Entry(GameType::VizoRevov, "VR"),
       Entry(GameType::ZudorovodIviz, "second ZI")});
  struct Row {
    GameType game;
    const char* found;  // display name; nullptr: no entry
    const char* error;  // logged error; nullptr: nothing logged
  };
  // Asking for none is a quiet miss, while asking for a real game that is not listed is an error.
  // The value 9 has no enumerator, so the message carries the number in place of a name.
  const Row rows[] = {
      {GameType::none, nullptr, nullptr},
      {GameType::VizoRevov, "VR", nullptr},
      {GameType::ZudorovodIviz, "first ZI", nullptr},
      {GameType::VuzOvIzIver, nullptr, "No Display Name Exists for: VuzOvIzIver"},
      {static_cast<GameType>(9), nullptr, "No Display Name Exists for: 9"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(engine::NameOf(r.game));
    // Made anew for each row, so the counts below cover this row's lookup alone.
    ZJDebug::Capture log;
    const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(r.game);
    if (r.found) {
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->DisplayName, r.found);
    } else {
      EXPECT_EQ(data, nullptr);
    }
    if (r.error) {
      // Together the two counts say that the expected message appears once and that no other error
      // comes with it.
      EXPECT_EQ(log.CountExact(r.error), 1);
      EXPECT_EQ(log.Count(LogLevel::Error), 1);
    } else {
      EXPECT_TRUE(log.Entries().empty());
    }
  }
  // The list is the registry's own, in editor order.
  EXPECT_EQ(&MiniGames::GetMiniGameDataList(), &registry->_miniGameDataList);
}

TEST_F(RegistryFixture, LookupWithoutArgumentFollowsTheCurrentGame) {
  Use({Entry(GameType::VizoRevov, "VR"), Entry(GameType::VuzOvIzIver, "VOIV")});
  GameType current = GameType::VuzOvIzIver;
  // The hook is asked again at each lookup. Because the lambda holds a reference, assigning to
  // current is enough to change the next answer without setting the source again.
  MiniGames::SetCurrentGameSource([&current] { return current; });
  ASSERT_NE(MiniGames::GetMiniGameData(), nullptr);
  EXPECT_EQ(MiniGames::GetMiniGameData()->DisplayName, "VOIV");
  current = GameType::VizoRevov;
  EXPECT_EQ(MiniGames::GetMiniGameData()->DisplayName, "VR");
  {
    ZJDebug::Capture log;
    current = GameType::ZudorovodIviz;
    EXPECT_EQ(MiniGames::GetMiniGameData(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Display Name Exists for: ZudorovodIviz"));
  }
  // Without a local cache there is no current game: nothing found, nothing logged.
  MiniGames::SetCurrentGameSource(nullptr);
  ZJDebug::Capture log;
  EXPECT_EQ(MiniGames::CurrentGame(), GameType::none);
  EXPECT_EQ(MiniGames::GetMiniGameData(), nullptr);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(RegistryFixture, LookupsNeedALiveInitialisedRegistry) {
  // Assigned directly and not through Use, because the first checks need a filled list on a
  // registry that is not yet initialised.
  registry->_miniGameDataList = {Entry(GameType::VizoRevov, "VR")};
  // A fresh world's registry has not run NQInitialize; an earlier test's registry is gone.
  {
    ZJDebug::Capture log;
    EXPECT_EQ(MiniGames::GetMiniGameData(GameType::VizoRevov), nullptr);
    EXPECT_TRUE(MiniGames::GetMiniGameDataList().empty());
    // One error for the two calls together, although both come back without data.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
  registry->NQInitialize();
  EXPECT_EQ(MiniGames::Registry(), registry);
  EXPECT_NE(MiniGames::GetMiniGameData(GameType::VizoRevov), nullptr);
  // The last registry initialised wins.
  MiniGames* second = world.CreateObject("Second")->AddComponent<MiniGames>();
  // The first registry is still alive here; initialising the second takes the lookups away from
  // it.
  second->_miniGameDataList = {Entry(GameType::VizoRevov, "second VR")};
  second->NQInitialize();
  EXPECT_EQ(MiniGames::GetMiniGameData(GameType::VizoRevov)->DisplayName, "second VR");
  // Destroying the current registry does not bring the earlier one back: Registry() is null
  // although the fixture's component still exists. The immediate form makes the object go before
  // the checks that follow.
  world.DestroyImmediate(second->Owner());
  ZJDebug::Capture log;
  EXPECT_EQ(MiniGames::Registry(), nullptr);
  EXPECT_EQ(MiniGames::GetMiniGameData(GameType::VizoRevov), nullptr);
  EXPECT_EQ(MiniGames::GetMiniGameData(GameType::none), nullptr);
  // The lookup of VizoRevov accounts for the error, since a lookup of none stays quiet.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(RegistryFixture, ProgressionDataFollowsTheBuild) {
  Use({Entry(GameType::VizoRevov, "VR")});
  const MiniGames::MiniGameData& data = *MiniGames::GetMiniGameData(GameType::VizoRevov);
  EXPECT_EQ(data.ProgressionData(), "rm-levels");  // unconnected: the real-prize build
  // The build is asked for at each ProgressionData call and not stored in the entry, so the same
  // entry gives the free-to-play data first and the real-prize data after the flag changes.
  bool realPrizing = false;
  MiniGames::SetRealPrizingSource([&realPrizing] { return realPrizing; });
  EXPECT_EQ(data.ProgressionData(), "f2p-levels");
  realPrizing = true;
  EXPECT_EQ(data.ProgressionData(), "rm-levels");
}

// ---- Shipped entries -------------------------------------------------------------------------

TEST(ShippedMiniGames, EntriesUseExistingKeysPaletteColoursAndStableLeaderboards) {
  // Has to come before the palette and the strings are loaded below, as both are looked up under
  // this root.
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  ZJDebug::Capture log;
  const std::vector<MiniGames::MiniGameData> list = ShippedMiniGameData();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // The loop further down indexes rows by position in this list, so a longer list must stop the
  // test here.
  ASSERT_EQ(list.size(), 3u);
  ColorPaletteData palette;
  ASSERT_TRUE(ColorPaletteData::LoadResource(ColorPaletteManager::kDefaultDataResource, palette));
  const std::string strings =
      engine::LoadTextResource("localization/values-en/strings").value_or("");
  ASSERT_FALSE(strings.empty());
  // The closing quote is part of the search text, so a key that is only the beginning of another
  // does not count: "vizorevov_game" would not be found in name="vizorevov_game_name".
  auto hasKey = [&strings](const std::string& key) {
    return strings.find("name=\"" + key + "\"") != std::string::npos;
  };

  struct Row {
    GameType game;
    const char* nameKey;
    const char* titleKey;
    ColorPaletteLookups colour;
  };
  // Matched to the list by index, so the order of the shipped entries is checked along with their
  // content.
  const Row rows[] = {
      {GameType::VizoRevov, "vizorevov_game_name", "vizorevov_game_title",
       ColorPaletteLookups::GameOneHighlight},
      {GameType::ZudorovodIviz, "strongest_hand_game_name", "strongest_hand_game_title",
       ColorPaletteLookups::GameTwoHighlight},
      {GameType::VuzOvIzIver, "all_in_or_fold_game_name", "all_in_or_fold_game_title",
       ColorPaletteLookups::GameThreeHighlight},
  };
  // Collects the ids across the games. insert().second is false for a repeated id, so all 3 × 3 =
  // 9 must differ.
  std::set<std::string> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    const MiniGames::MiniGameData& d = list[i];
    const Row& r = rows[i];
    const std::string game = engine::NameOf(r.game);
    SCOPED_TRACE(game);
    EXPECT_EQ(d.MiniGame, r.game);
    EXPECT_EQ(d.DisplayNameKey, r.nameKey);
    EXPECT_EQ(d.DisplayNameTitleKey, r.titleKey);
    EXPECT_TRUE(hasKey(d.DisplayNameKey));
    EXPECT_TRUE(hasKey(d.DisplayNameTitleKey));
    EXPECT_EQ(d.ColorLookup, r.colour);
    // Finds the palette record by the enumerator's name, as the palette stores its keys as text.
    // The pointer refers into palette.Data, which outlives the loop.
    const auto* record = [&]() -> const ColorPaletteData::ColorPaletteInfo* {
      for (const auto& info : palette.Data)
        if (info.LookupKey == engine::NameOf(r.colour)) return &info;
      return nullptr;
    }();
    ASSERT_NE(record, nullptr);
    // The entry carries the resolved colour beside its lookup key, and this keeps the two in
    // agreement.
    EXPECT_EQ(d.Color, record->ColorValue.ToColor());
    EXPECT_FALSE(d.DisplayName.empty());
    EXPECT_FALSE(d.Description.empty());
    // Screen paths are built from the enumerator's name, as in "MiniGames/VizoRevov/GameScreen",
    // so renaming an enumerator means changing these paths too.
    EXPECT_EQ(d.GameScreen, "MiniGames/" + game + "/GameScreen");
    EXPECT_EQ(d.ResultsScreen, "MiniGames/" + game + "/ResultsScreen");
    EXPECT_EQ(d.InfoPrefab, "MiniGames/" + game + "/InfoScreen");
    EXPECT_NE(d.F2PProgressionData, d.RMProgressionData);
    EXPECT_EQ(d.StatsIcons.size(), 7u);  // one per single figure of the statistics screen

    // One leaderboard per period, in period order, with ids "<game>_<period>".
    const char* periods[] = {"Daily", "Weekly", "AllTime"};
    ASSERT_EQ(d.Leaderboards.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
      // The cast relies on the periods being numbered 0, 1, 2 in the order of the names above. The
      // number also reaches the game log's JSON, where AllTime is written as 2.
      EXPECT_EQ(d.Leaderboards[p].ResetPeriod, static_cast<LeaderboardPeriod>(p));
      EXPECT_EQ(d.Leaderboards[p].ID, game + "_" + periods[p]);
      // A period's description is itself a key into the strings file, not text to show.
      EXPECT_TRUE(hasKey(engine::DescriptionOf(d.Leaderboards[p].ResetPeriod)));
      EXPECT_TRUE(ids.insert(d.Leaderboards[p].ID).second);
    }
  }
}

TEST(ShippedMiniGames, AColourMissingFromThePaletteFallsBackVisibly) {
  ColorPaletteData palette;
  // Holds one of the three colours the list asks for, so the entries at 0 and 2 must fall back and
  // the one at 1 must not.
  palette.Data = {{"GameTwoHighlight", {0.25f, 0.5f, 0.75f, 1}}};
  ZJDebug::Capture log;
  const std::vector<MiniGames::MiniGameData> list = ShippedMiniGameData(palette);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Color, ColorPaletteManager::kFallbackColor);
  EXPECT_EQ(list[1].Color, engine::Color(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(list[2].Color, ColorPaletteManager::kFallbackColor);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameOneHighlight"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameThreeHighlight"));
  // One error per missing colour, none for the colour that was found.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// ---- The game-log base record ----------------------------------------------------------------

TEST_F(RegistryFixture, GameLogsWriteTheirOwnMembersThenTheBaseMembers) {
  Use({Entry(GameType::ZudorovodIviz, "ZI",
             {{"Daily", "ZudorovodIviz_Daily", LeaderboardPeriod::Daily},
              {"All Time", "ZudorovodIviz_AllTime", LeaderboardPeriod::AllTime}}),
       Entry(GameType::VuzOvIzIver, "VOIV")});
  struct Row {
    GameType game;
    int32_t score;
    const char* json;
    int errors;
  };
  // The adjacent literals of a row join into one string without spaces or line breaks, and the
  // comparison is exact. A change in member order, spacing or number format therefore fails here.
  // Nothing in TinyLog sets RunType, which is written as null.
  const Row rows[] = {
      {GameType::ZudorovodIviz, 1234,
       R"({"Rounds":3,"Marks":[1,-1],"TotalScore":1234,"GameType":"ZudorovodIviz","RunType":null,)"
       R"("Leaderboards":[{"Name":"Daily","ID":"ZudorovodIviz_Daily","ResetPeriod":0},)"
       R"({"Name":"All Time","ID":"ZudorovodIviz_AllTime","ResetPeriod":2}]})",
       0},
      // An entry without leaderboards.
      {GameType::VuzOvIzIver, -5,
       R"({"Rounds":3,"Marks":[1,-1],"TotalScore":-5,"GameType":"VuzOvIzIver","RunType":null,)"
       R"("Leaderboards":[]})",
       0},
      // No registry entry: the lookup's error, and no leaderboards.
      {GameType::VizoRevov, 0,
       R"({"Rounds":3,"Marks":[1,-1],"TotalScore":0,"GameType":"VizoRevov","RunType":null,)"
       R"("Leaderboards":[]})",
       1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(engine::NameOf(r.game));
    ZJDebug::Capture log;
    const std::string text = TinyLog(r.game, r.score).Serialize();
    EXPECT_EQ(text, r.json);
    // Serialize also logs its text, once per call and not as an error, so the error count below
    // stays separate.
    EXPECT_EQ(log.CountExact("SerializedData: " + std::string(r.json)), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), r.errors);
  }
}

// ---- Contracts -------------------------------------------------------------------------------

namespace {

// A game that ends as soon as it starts: the callback runs inside Initialize, so the test can look
// at the result right after the call without running frames.
class TinyInitializer : public MiniGameInitializer {
 public:
  void Initialize(SessionComplete sessionComplete) override {
    sessionComplete(std::make_shared<TinyLog>(GameType::VizoRevov, 77));
  }
};

class TinyResults : public MinigameResultsBase {
 public:
  // Stays at -1 until Init gets a log it can read, which keeps "never shown" apart from a score of
  // 0.
  int shownScore = -1;
  void Init(std::shared_ptr<GameLogBase> gameLog) override {
    // The cast gives null both for a null log and for a log of another game's type; in either case
    // the shown score is left alone.
    if (auto* log = dynamic_cast<TinyLog*>(gameLog.get())) shownScore = log->TotalScore();
  }
};

}  // namespace

TEST_F(RegistryFixture, AGameScreenAndResultsPanelAreFoundThroughTheRegistryEntry) {
  MiniGames::MiniGameData entry = Entry(GameType::VizoRevov, "VR");
  entry.GameScreen = "MiniGames/Tiny/GameScreen";
  entry.ResultsScreen = "MiniGames/Tiny/ResultsScreen";
  // The braces copy the entry into the list, so entry keeps its paths for the registrations below.
  Use({entry});
  auto& templates = engine::TemplateRegistry::Of(world);
  templates.Register(entry.GameScreen, [](engine::World& w, engine::SceneObject* parent) {
    engine::SceneObject* root = w.CreateObject("GameScreen", parent);
    // The component has to be on the created instance, because Instantiate is later asked for it
    // by its base type.
    root->AddComponent<TinyInitializer>();
    return root;
  });
  templates.Register(entry.ResultsScreen, [](engine::World& w, engine::SceneObject* parent) {
    engine::SceneObject* root = w.CreateObject("Results", parent);
    root->AddComponent<TinyResults>();
    return root;
  });

  const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(GameType::VizoRevov);
  ASSERT_NE(data, nullptr);
  // The caller knows only the path from the entry and the contract's base class, never
  // TinyInitializer.
  auto* initializer = templates.Instantiate<MiniGameInitializer>(data->GameScreen);
  ASSERT_NE(initializer, nullptr);
  std::shared_ptr<GameLogBase> lastSession;
  int calls = 0;
  initializer->Initialize([&](std::shared_ptr<GameLogBase> log) {
    // Takes over a share of the log, which keeps it alive after the callback returns and until the
    // results panel reads it.
    lastSession = std::move(log);
    ++calls;
  });
  // Stops the test unless the session was reported exactly once, so that the log passed on below
  // is the one from this run.
  ASSERT_EQ(calls, 1);
  auto* results = templates.Instantiate<MinigameResultsBase>(data->ResultsScreen);
  ASSERT_NE(results, nullptr);
  results->Init(lastSession);
  EXPECT_EQ(static_cast<TinyResults*>(results)->shownScore, 77);
}
