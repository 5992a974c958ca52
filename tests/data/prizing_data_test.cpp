// The prize data: the catalogue and the claims merged from the back end and the local file,
// the per-slot list, recording a claim, and sign-out.

#include "data/prizing_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/hub_fixture.h"
#include "data/player_files.h"
#include "framework/zj_debug.h"

using testing_support::BackendOp;
using testing_support::HubFixture;

namespace {

// Four definitions but three assignments: the slots come from PrizeAssignments, so p9 can be
// looked up yet belongs to no slot. "Other" stands for a member the reader does not know and must
// pass over.
constexpr const char* kThreeSlots =
    R"({"Definitions":[{"Id":"p1","Name":"Ticket 5 €"},{"Id":"p2","Name":"Ticket 10 €"},)"
    R"({"Id":"p3","Name":"Bonus 20 €"},{"Id":"p9","Name":"Freeroll"}],)"
    R"("PrizeAssignments":["p1","p2","p3"],"Other":true})";

struct PrizingDataTest : HubFixture {
  std::string LocalFile() const { return env.dir.Get(std::string(PlayerFiles::ClaimedPrizesFile)); }
  void PutLocal(const std::string& text) { env.dir.Put(std::string(PlayerFiles::ClaimedPrizesFile), text); }
};

}  // namespace

TEST_F(PrizingDataTest, TheBackEndsClaimsWinOverTheLocalFileSlotBySlot) {
  PutLocal(R"(["p1","","p3"])");
  // Slot 0 is blank at the back end, so the file's p1 stays; slot 1 takes p9; slot 2 lies past the
  // end of the back end's two entries, so the file's p3 stays.
  auto data = PrizingData::Deserialize(kThreeSlots, std::vector<std::string>{"", "p9"});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->ClaimedPrizes, (std::vector<std::string>{"p1", "p9", "p3"}));
  EXPECT_EQ(data->Definitions.size(), 4u);

  // Blank entries count as unclaimed everywhere; a longer list keeps to the slots.
  PutLocal(R"(["  ","p2"])");
  // The fourth entry, "p1", has no slot and is dropped. The blanks before it let the file's p2
  // through in slot 1, while the file's two spaces come out as an empty string.
  data = PrizingData::Deserialize(kThreeSlots, std::vector<std::string>{" ", "", "", "p1"});
  EXPECT_EQ(data->ClaimedPrizes, (std::vector<std::string>{"", "p2", ""}));
  data = PrizingData::Deserialize(kThreeSlots, std::nullopt);
  EXPECT_EQ(data->ClaimedPrizes, (std::vector<std::string>{"", "p2", ""}));
}

TEST_F(PrizingDataTest, ACatalogueThatDoesNotReadGivesNoData) {
  // PrizeAssignments must be present and hold only strings. Definitions may be left out, as the
  // accepted text below shows, but when present it must be a list whose Ids are strings.
  const char* bad[] = {"", "not json", "[]", R"({"Definitions":[]})", R"({"PrizeAssignments":"p1"})",
                       R"({"PrizeAssignments":["p1",2]})", R"({"Definitions":{},"PrizeAssignments":[]})",
                       R"({"Definitions":[{"Id":3}],"PrizeAssignments":[]})"};
  for (const char* text : bad) EXPECT_FALSE(PrizingData::Deserialize(text, std::nullopt)) << text;
  auto empty = PrizingData::Deserialize(R"({"PrizeAssignments":[]})", std::nullopt);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->GetPrizeList().empty());
}

TEST_F(PrizingDataTest, AnUnreadableLocalFileIsKeptAsideAndTheBackEndsClaimsStillShow) {
  PutLocal("[\"p1\", 7");
  engine::LogCapture log;
  auto data = PrizingData::Deserialize(kThreeSlots, std::vector<std::string>{"", "", "p3"});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->ClaimedPrizes, (std::vector<std::string>{"", "", "p3"}));
  EXPECT_FALSE(std::filesystem::exists(PrizingData::LocalFilePath()));
  EXPECT_EQ(env.dir.Get("ClaimedPrizes.json.corrupt-1"), "[\"p1\", 7");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ClaimedPrizes.json"));
}

TEST_F(PrizingDataTest, ASlotShowsThePrizeClaimedThereEvenWhenTheCatalogueMovedOn) {
  // Slot 0 was claimed as p9 although the catalogue now assigns p1, slot 1 holds an id without a
  // definition, and slot 2 is unclaimed and so falls back to its assignment, p3.
  auto data = PrizingData::Deserialize(kThreeSlots, std::vector<std::string>{"p9", "gone", ""});
  ZJDebug::Capture capture;
  auto list = data->GetPrizeList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0].Claimed);
  EXPECT_EQ(list[0].Prize->Name, "Freeroll");
  EXPECT_TRUE(list[1].Claimed);
  EXPECT_FALSE(list[1].Prize);
  EXPECT_FALSE(list[2].Claimed);
  EXPECT_EQ(list[2].Prize->Id, "p3");
  // Counted before the list is built again further down, so the one error belongs to "gone" alone.
  // That slot still reads as claimed, with a null Prize that callers must check for.
  ASSERT_EQ(capture.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "[Prizing] Prize Id gone not found"));
  // Ids match exactly.
  data->PrizeAssignments[2] = "P3";
  EXPECT_FALSE(data->GetPrizeList()[2].Prize);
}

TEST_F(PrizingDataTest, AClaimIsWrittenToTheFileFirstThenSentWhenLoggedIn) {
  MakeHub();
  auto data = PrizingData::Deserialize(kThreeSlots, std::nullopt);
  data->ClaimPrize(2, "p3");
  EXPECT_EQ(LocalFile(), R"(["","","p3"])");
  EXPECT_EQ(backend.CallCount(BackendOp::SetClaimedPrizes), 0);  // signed out: kept locally

  backend.SignIn();
  // The whole claim list is written and sent, not just the slot that changed, so the claim made in
  // slot 2 while signed out reaches the back end together with this one.
  data->ClaimPrize(0, "p1");
  EXPECT_EQ(LocalFile(), R"(["p1","","p3"])");
  ASSERT_EQ(backend.CallCount(BackendOp::SetClaimedPrizes), 1);
  EXPECT_EQ(backend.LastCall(BackendOp::SetClaimedPrizes)->args[0], R"(["p1","","p3"])");

  // A slot the catalogue does not have changes nothing.
  data->ClaimPrize(3, "p9");
  // Valid slots are 0 to 2, so 3 is the first index past the end and -1 the first below it.
  data->ClaimPrize(-1, "p9");
  EXPECT_EQ(LocalFile(), R"(["p1","","p3"])");
  EXPECT_EQ(backend.CallCount(BackendOp::SetClaimedPrizes), 1);
}

TEST_F(PrizingDataTest, AfterSignOutOnlyTheNextAccountsClaimsCount) {
  MakeHub();
  backend.SignIn();
  PrizingData::Deserialize(kThreeSlots, std::nullopt)->ClaimPrize(1, "p2");
  ASSERT_TRUE(std::filesystem::exists(PrizingData::LocalFilePath()));
  hub->Logout();
  EXPECT_FALSE(std::filesystem::exists(PrizingData::LocalFilePath()));
  // Slot 1 is blank here on purpose: a blank entry falls back to the local file, so a file that
  // outlived the sign-out would bring the earlier account's p2 into this list.
  auto next = PrizingData::Deserialize(kThreeSlots, std::vector<std::string>{"p1", "", ""});
  EXPECT_EQ(next->ClaimedPrizes, (std::vector<std::string>{"p1", "", ""}));
}
