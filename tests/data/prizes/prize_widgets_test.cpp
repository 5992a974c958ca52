// The prizes screen: building the grid, the chests' states, the claim flow and its failures,
// the chest popup, the store link, and the Spanish legal notice.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "data/player_files.h"
#include "data/prizes/prize_screen_fixture.h"
#include "engine/render/sprite_painter.h"
#include "ui/localization/supported_locales.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::PrizeScreenFixture;
using State = PrizingGridElement::PrizingStates;

namespace {

// Drives the prizes screen through taps and scripted answers and checks its state without drawing
// it. Authentication and logout are fakes that queue callbacks, so a claim stops at each stage
// until the test answers: tap, authentication, claim request, page logout, then the chest popup or
// an error. A queue must hold an entry before it is answered, which is why short waits come before
// Logout. Tests that claim repeatedly clear the back end's calls first, since the helper expects
// exactly one request. Build and market are global settings, so tests that change them put them
// back.
struct PrizeWidgetsTest : PrizeScreenFixture {
  // Authentication answers.
  void AuthSucceeds() {
    ASSERT_FALSE(auth->pendingSuccess.empty());
    // The callback is taken out and both queues are popped before it runs. If it starts another
    // authentication, that new entry is then not the one removed. Success and failure are queued
    // in pairs, so popping one queue alone would leave later answers mismatched.
    auto done = auth->pendingSuccess.front();
    auth->pendingSuccess.pop_front();
    auth->pendingFailure.pop_front();
    done();
  }
  // Counterpart of AuthSucceeds: the same pair leaves the queues, but the failure callback runs,
  // with the given code.
  void AuthFails(PrizingErrorCodes code) {
    ASSERT_FALSE(auth->pendingFailure.empty());
    auto fail = auth->pendingFailure.front();
    auth->pendingSuccess.pop_front();
    auth->pendingFailure.pop_front();
    fail(code);
  }
  // Answers the oldest pending logout. Either callback may be empty, as when nobody waits for the
  // logout, and then the call just removes the entry.
  void Logout(bool ok) {
    ASSERT_FALSE(auth->logoutSuccess.empty());
    auto success = auth->logoutSuccess.front();
    auto failure = auth->logoutFailure.front();
    auth->logoutSuccess.pop_front();
    auth->logoutFailure.pop_front();
    if (ok && success) success();
    if (!ok && failure) failure();
  }
  // The chest popup's prompt under the chest.
  std::string Prompt() const {
    // Reads the label whether or not it is active; the tests check its visibility separately.
    return chestPopup->Chest()->_continueLabel->GetComponent<engine::Label>()->Text();
  }
  // The grid takes taps again, without the claim's web background and spinner.
  bool GridRestored() const {
    // Three things a claim changes and must undo: the blocked taps, the web background and the
    // spinner.
    return grid->Owner()->GetComponent<engine::CanvasGroup>()->BlocksRaycasts() &&
           !webBackground->ActiveSelf() && !spinner->Owner()->ActiveSelf();
  }
  // Kept apart from GridRestored because a granted claim gives the grid back first and the header
  // only after the chest popup has closed.
  bool ScreenRestored() const { return header->IsShowing() && GridRestored(); }
  // Claims slot `i` up to the claim answer; the intro popup is passed first.
  void ClaimUpToTheAnswer(size_t i, const std::string& answer) {
    // The answer is scripted before the tap, because the request goes out as soon as
    // authentication succeeds.
    backend.Script(BackendOp::ClaimPrizeRequest, FakeAnswer::Success().WithText(answer));
    Tap(i);
    if (onePopup->IsOpen()) PressPopup();
    AuthSucceeds();
    // Counts calls since the last ClearCalls, so a second claim in the same test needs its calls
    // cleared first. A failure here ends this helper, not the calling test.
    ASSERT_EQ(backend.CallCount(BackendOp::ClaimPrizeRequest), 1);
  }
};

}  // namespace

// Plays the offline start followed by a successful load on the same screen: null data first, then
// Show with real data.
TEST_F(PrizeWidgetsTest, WithoutPrizeDataTheOfflineMessageShowsAndALaterLoadBuildsTheGrid) {
  screen->Initialize(nullptr);
  EXPECT_TRUE(grid->_offlineMessage->Owner()->ActiveSelf());
  EXPECT_TRUE(grid->_retryButton->IsInteractable());
  EXPECT_TRUE(grid->Elements().empty());
  EXPECT_FALSE(webAccountScreen->ActiveSelf());
  grid->_retryButton->Press();
  // The button goes dead on the press, so a second press can't start another load while the first
  // is under way.
  EXPECT_FALSE(grid->_retryButton->IsInteractable());

  Show();
  // Data arriving later must take the message away as well as build the grid.
  EXPECT_FALSE(grid->_offlineMessage->Owner()->ActiveSelf());
  EXPECT_EQ(grid->Elements().size(), 12u);
  // Built once: a second set-up only plays the grid again.
  Show();
  EXPECT_EQ(grid->Elements().size(), 12u);
}

TEST_F(PrizeWidgetsTest, ElementsPairChallengesAndSlotsAndCountTheUnclaimedOnes) {
  Complete(4);
  // Ten slots for twelve challenges; slot 1 claimed on the back end.
  auto data = PrizingData::Deserialize(
      R"({"Definitions":[{"Id":"t","Name":"Ticket 5 €"}],"PrizeAssignments":["t","t","t","t","t","t","t","t","gone","t"]})",
      std::vector<std::string>{"", "t"});
  screen->Initialize(data);
  // The shorter list decides: twelve challenges and ten slots give ten elements.
  ASSERT_EQ(grid->Elements().size(), 10u);
  // Challenges 0 to 3 are done. Slot 1 is in the claimed list and so opened. Slot 3 lies past the
  // end of that two-entry list and counts as unclaimed.
  EXPECT_EQ(Element(0)->State(), State::Chest);
  EXPECT_EQ(Element(1)->State(), State::Opened);
  EXPECT_EQ(Element(3)->State(), State::Chest);
  EXPECT_EQ(Element(4)->State(), State::Locked);
  EXPECT_EQ(Element(8)->State(), State::Locked);  // no catalogue entry
  EXPECT_FALSE(Element(8)->TooltipInstance());
  EXPECT_EQ(Element(0)->_ticketName->Text(), "Ticket 5 €");
  // A locked one says how to unlock it; an open chest's tooltip is off until claimed.
  EXPECT_NE(Element(4)->TooltipInstance()->_tooltipText->Text().find("5"), std::string::npos);
  EXPECT_FALSE(Element(0)->TooltipInstance()->Enabled());
  // The event isn't read until the screen has had some frames to send it.
  Wait(0.1f);
  std::vector<std::string> viewed = Events("prizes_viewed");
  ASSERT_EQ(viewed.size(), 1u);
  // Slots 0, 2 and 3 are unlocked and unclaimed, which makes three; slot 1 is claimed and the rest
  // are locked.
  EXPECT_NE(viewed[0].find("\"unclaimed_prizes\":3"), std::string::npos) << viewed[0];
}

// A chest shows the picture of its challenge's game; the claim's analytics name the challenge by
// its asset, not by its id.
TEST_F(PrizeWidgetsTest, AChestShowsItsGamesPictureAndTheClaimNamesTheChallengesAsset) {
  Complete(12);
  Show();
  // The list's order is the grid's order: challenge i belongs to element i.
  const auto all = progression->GetAllChallenges();
  ASSERT_EQ(grid->Elements().size(), 12u);
  for (size_t i = 0; i < all.size(); ++i) {
    const MiniGames::MiniGameData* game = MiniGames::GetMiniGameData(all[i]->Challenge->GameType);
    SCOPED_TRACE(all[i]->Id);
    EXPECT_TRUE(engine::IsProceduralSprite(game->PrizeSprite)) << "a picture the renderer paints";
    EXPECT_EQ(Element(i)->_prizeImage->SpriteName(), game->PrizeSprite);
    // The sprite alone isn't enough: the game's colour has to be on the image too.
    EXPECT_EQ(Element(i)->_prizeImage->GetColor(), game->Color);
  }
  // Two games must differ in their sprites, or the loop above would also pass with one picture for
  // everything.
  EXPECT_NE(MiniGames::GetMiniGameData(MiniGames::GameType::VizoRevov)->PrizeSprite,
            MiniGames::GetMiniGameData(MiniGames::GameType::VuzOvIzIver)->PrizeSprite);
  Tap(0);
  PressPopup();  // the first chest's intro
  Wait(0.1f);
  const std::vector<std::string> started = Events("prize_box_initiated");
  // Authentication hasn't been answered yet, so the event marks the start of a claim and not its
  // success.
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started[0].find("\"challenge_name\":\"asset_vr_score_5000\""), std::string::npos) << started[0];
}

TEST_F(PrizeWidgetsTest, TheFirstChestExplainsItselfBeforeTheClaimStarts) {
  Complete(2);
  Show();
  // With two challenges done, slots 0 and 1 are open and 2 is the first locked one.
  Tap(2);  // locked: nothing
  EXPECT_FALSE(onePopup->IsOpen());
  Tap(0);
  ASSERT_TRUE(onePopup->IsOpen());
  EXPECT_NE(PopupText().find("prize chest"), std::string::npos) << PopupText();
  // The intro holds the claim back: authentication starts with the press that closes it.
  EXPECT_EQ(auth->authentications, 0);
  PressPopup();
  EXPECT_EQ(auth->authentications, 1);
  // While authentication runs the header is away, the web background and spinner are up, the grid
  // takes no taps and the claim's own music plays.
  EXPECT_FALSE(header->IsShowing());
  EXPECT_TRUE(webBackground->ActiveSelf());
  EXPECT_TRUE(spinner->Owner()->ActiveSelf());
  EXPECT_FALSE(grid->Owner()->GetComponent<engine::CanvasGroup>()->BlocksRaycasts());
  EXPECT_EQ(engine::AudioToolkit::Instance().CurrentMusic(), "qr_audio_music_fe_scoreScreen_v1");
  AuthFails(PrizingErrorCodes::NeedToLoginToAccountWarning);
  EXPECT_TRUE(ScreenRestored());
  // Closes the error popup, so the next check for an open popup isn't answered by this one.
  PressPopup();
  // The next chest starts at once.
  Tap(1);
  // The intro counts as seen even though the first claim failed: the second tap goes straight to
  // authentication.
  EXPECT_FALSE(onePopup->IsOpen());
  EXPECT_EQ(auth->authentications, 2);
}

TEST_F(PrizeWidgetsTest, EveryFailureShowsItsKeyAndNumber) {
  Complete(1);
  Show();
  // The call itself marks the intro as seen, so the taps in the loop below go straight to
  // authentication. Without it the first case would find no pending answer.
  ASSERT_TRUE(hub->IsFirstTimeOpeningChest());  // the intro is spent
  struct Case {
    std::function<void(PrizeWidgetsTest&)> fail;
    std::string key;
    std::string number;
  };
  // The message and the number are chosen separately. Being offline changes the message and keeps
  // the number: the failed address lookup is E2 either way. A failed claim request keeps the
  // message of its code but reports E5.
  const std::vector<Case> cases = {
      {[](PrizeWidgetsTest& t) { t.AuthFails(PrizingErrorCodes::NeedToCompleteRealMoneyForm); }, "prizing_real_money_form", "8"},
      {[](PrizeWidgetsTest& t) { t.AuthFails(PrizingErrorCodes::NeedToCreateAccountWarning); }, "prizing_create_account", "7"},
      {[](PrizeWidgetsTest& t) { t.AuthFails(PrizingErrorCodes::NeedToLoginToAccountWarning); }, "prizing_login_account", "6"},
      // Online, a failed public-address lookup is the location check failing, not the connection.
      {[](PrizeWidgetsTest& t) { t.AuthFails(PrizingErrorCodes::FailedToResolveClientIp); }, "prizing_location_check_failed", "2"},
      // No connection, whatever failed for it, says so and what to do.
      {[](PrizeWidgetsTest& t) {
         t.env.online = false;
         // The connection is back right after this call, so the message has to be chosen while the
         // failure is being handled and not when the popup is read.
         t.AuthFails(PrizingErrorCodes::FailedToResolveClientIp);
         t.env.online = true;
       },
       "prizing_no_connection", "2"},
      {[](PrizeWidgetsTest& t) {
         t.env.online = false;
         t.AuthFails(PrizingErrorCodes::NotLoggedInToBackend);
         t.env.online = true;
       },
       "prizing_no_connection", "3"},
      {[](PrizeWidgetsTest& t) { t.AuthFails(PrizingErrorCodes::TulvePageTimeout); }, "server_error_vardel", "11"},
      // The claim request failing, whatever its code: E5, and the page logs out unawaited.
      {[](PrizeWidgetsTest& t) {
         // Here authentication succeeds and the request behind it fails, so the claim fails one
         // stage later than in the cases above.
         t.backend.Script(BackendOp::ClaimPrizeRequest, FakeAnswer::Failure().WithPrizingError(PrizingErrorCodes::NotLoggedInToVardel));
         t.AuthSucceeds();
         t.Wait(0.1f);
         // A failed request still logs the page out, once; the loop resets this counter before
         // each case.
         EXPECT_EQ(t.auth->logouts, 1);
         t.Logout(true);
       },
       "server_error_vardel", "5"},
      {[](PrizeWidgetsTest& t) {
         t.backend.Script(BackendOp::ClaimPrizeRequest, FakeAnswer::Failure().WithPrizingError(PrizingErrorCodes::FailedToResolveClientIp));
         t.AuthSucceeds();
         t.Wait(0.1f);
         t.Logout(true);
       },
       "prizing_location_check_failed", "5"},
  };
  for (const Case& c : cases) {
    // Both counters start afresh, because the cases share one fixture and one chest.
    auth->logouts = 0;
    backend.ClearCalls();
    Tap(0);
    c.fail(*this);
    Wait(0.1f);
    EXPECT_TRUE(ScreenRestored()) << c.number;
    ASSERT_TRUE(onePopup->IsOpen()) << c.number;
    // The popup's whole text: the localized message, a line break, then E and the number.
    EXPECT_EQ(PopupText(), localization->GetString(c.key) + "\nE" + c.number);
    // A failure must leave the chest claimable; the next case taps the same one.
    EXPECT_EQ(Element(0)->State(), State::Chest);
    PressPopup();
  }
}

TEST_F(PrizeWidgetsTest, ARefusedClaimShowsItsOwnCodeOrFive) {
  Complete(1);
  Show();
  (void)hub->IsFirstTimeOpeningChest();
  // Codes 11000 and 1 are shown as they came. Zero, the unlisted 42 and an answer that isn't JSON
  // fall back to 5.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"signedIn":true,"prizeOkay":false,"errorCode":11000})", "11000"},
      {R"({"signedIn":true,"prizeOkay":false,"errorCode":1})", "1"},
      {R"({"signedIn":true,"prizeOkay":false,"errorCode":0})", "5"},
      {R"({"signedIn":true,"prizeOkay":false,"errorCode":42})", "5"},
      {"not json", "5"},
  };
  for (const auto& [answer, number] : cases) {
    backend.ClearCalls();
    ClaimUpToTheAnswer(0, answer);
    // Gives the refusal time to start the page logout, which the next line then answers.
    Wait(0.1f);
    Logout(true);
    Wait(0.05f);
    ASSERT_TRUE(onePopup->IsOpen()) << answer;
    EXPECT_EQ(PopupText(), localization->GetString("server_error_vardel") + "\nE" + number) << answer;
    EXPECT_TRUE(ScreenRestored());
    PressPopup();
  }
  // Checked after the last case, so none of the five refusals may have written a claim.
  EXPECT_FALSE(std::filesystem::exists(PrizingData::LocalFilePath()));
}

TEST_F(PrizeWidgetsTest, AGrantedClaimOpensTheChestRecordsTheSlotAndCountsEvenWhenTheLogoutFails) {
  Complete(3);
  auto data = Show();
  (void)hub->IsFirstTimeOpeningChest();
  backend.ClearCalls();
  // Scripted by hand instead of through ClaimUpToTheAnswer, because the request's arguments are
  // checked too.
  backend.Script(BackendOp::ClaimPrizeRequest, FakeAnswer::Success().WithText(R"({"signedIn":true,"prizeOkay":true,"errorCode":0})"));
  Tap(2);
  AuthSucceeds();
  ASSERT_EQ(backend.CallCount(BackendOp::ClaimPrizeRequest), 1);
  // The request carries the slot's index as text and the id of the prize assigned to it.
  EXPECT_EQ(backend.LastCall(BackendOp::ClaimPrizeRequest)->args[0], "2");
  EXPECT_EQ(backend.LastCall(BackendOp::ClaimPrizeRequest)->args[1], "bonus_20");
  Wait(0.1f);
  EXPECT_FALSE(chestPopup->IsOpen());  // the answer waits for the page logout
  // The prize is already granted, so a failed logout must not turn it into an error. A refused
  // claim treats the same failure differently and shows E16.
  Logout(false);
  EXPECT_TRUE(GridRestored());
  EXPECT_FALSE(header->IsShowing()) << "the chest popup covers the header";
  ASSERT_TRUE(chestPopup->IsOpen());
  EXPECT_FALSE(onePopup->IsOpen());
  // Recorded at once, before the popup closes.
  EXPECT_EQ(env.dir.Get("ClaimedPrizes.json"), R"(["","","bonus_20","","","","","","","","",""])");
  // The data in memory agrees with the file, at the same index.
  EXPECT_EQ(data->ClaimedPrizes[2], "bonus_20");
  Wait(0.05f);
  EXPECT_EQ(Events("prize_box_opened").size(), 1u);
  EXPECT_NE(Events("prize_box_opened")[0].find("Bonus 20"), std::string::npos);
  EXPECT_EQ(chestPopup->Chest()->_ticketPrizeLabel->Text(), "Bonus 20 €");
  // The claim is recorded, but the grid's chest keeps its closed look until the popup's chest has
  // been opened.
  EXPECT_EQ(Element(2)->State(), State::Chest);

  // Taps while the chest enters only click; the first accepted tap opens it.
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  // Clears the sounds of the claim itself, so the counts below cover the popup's four presses.
  audio.ClearPlayLog();
  chestPopup->_continueButton->Press();
  EXPECT_EQ(audio.CountPlays("NQ_Larkmoor_Menu_Click"), 1);
  EXPECT_EQ(audio.CountPlays("NQ_Larkmoor_Prize"), 0);
  // Outlasts the entrance; a press before that would again only click.
  Wait(1.1f);
  // Entered, still closed: the prompt still asks for the tap that opens it.
  EXPECT_FALSE(chestPopup->Chest()->_openLabel->ActiveSelf());
  ASSERT_TRUE(chestPopup->Chest()->_continueLabel->ActiveSelf());
  EXPECT_EQ(Prompt(), localization->GetString("chest_reward_tap_to_open"));
  chestPopup->_continueButton->Press();
  EXPECT_EQ(audio.CountPlays("NQ_Larkmoor_Prize"), 1);
  Wait(0.5f);
  chestPopup->_continueButton->Press();  // still opening: a click only
  EXPECT_EQ(Element(2)->State(), State::Chest);
  // With the half second before, 1.1 seconds have passed since the accepted tap, enough for the
  // opening to end and the grid's chest to change.
  Wait(0.6f);
  EXPECT_EQ(Element(2)->State(), State::Opened);
  EXPECT_TRUE(chestPopup->IsOpen());
  EXPECT_EQ(Prompt(), localization->GetString("chest_reward_tap_to_continue")) << "open: on to the next";
  chestPopup->_continueButton->Press();
  // The music changes back on the press itself, while the header waits for the popup to have gone.
  EXPECT_EQ(audio.CurrentMusic(), "jazz_relaxed_kit_demo_3");
  EXPECT_FALSE(header->IsShowing());
  Wait(1.1f);
  EXPECT_FALSE(chestPopup->IsOpen());
  EXPECT_TRUE(ScreenRestored()) << "the header back over a grid that takes taps";
  // The chest made for this claim is removed, so the next one starts with an empty container.
  EXPECT_EQ(chestPopup->_templateContainer->ChildCount(), 0u);
  // Four presses, four clicks: the tap that opens the chest clicks as well as playing the prize
  // sound.
  EXPECT_EQ(audio.CountPlays("NQ_Larkmoor_Menu_Click"), 4);
}

// Each game's chest holds the claimed prize in its open lid: the prize's name over the game's
// prize picture, hidden with the lid until the chest opens.
TEST_F(PrizeWidgetsTest, TheOpenedChestHoldsTheClaimedPrizeWithItsGamesPicture) {
  Complete(12);
  Show();
  (void)hub->IsFirstTimeOpeningChest();
  // One slot from each game, with the prize name the catalogue assigns to it.
  const struct {
    size_t slot;
    MiniGames::GameType game;
    const char* prize;
  } claims[] = {{2, MiniGames::GameType::VizoRevov, "Bonus 20 €"},
                {7, MiniGames::GameType::ZudorovodIviz, "Ticket 25 €"},
                {11, MiniGames::GameType::VuzOvIzIver, "Main Event 100 €"}};
  for (const auto& claim : claims) {
    SCOPED_TRACE(claim.prize);
    backend.ClearCalls();
    ClaimUpToTheAnswer(claim.slot, R"({"signedIn":true,"prizeOkay":true,"errorCode":0})");
    Wait(0.1f);
    Logout(true);
    // The chest has to finish entering, or the press below would click without opening it.
    Wait(1.1f);
    engine::SceneObject* prize = ChestPart({"OpenLid", "Prize"});
    ASSERT_NE(prize, nullptr) << "a prize inside the chest";
    engine::SceneObject* openLid = ChestPart({"OpenLid"});
    // The prize sits under the lid's canvas group, so an alpha of 0 hides it with the lid even
    // though its objects exist.
    EXPECT_EQ(openLid->GetComponent<engine::CanvasGroup>()->Alpha(), 0) << "closed: the prize is not seen";
    chestPopup->_continueButton->Press();
    Wait(1.1f);
    EXPECT_EQ(openLid->GetComponent<engine::CanvasGroup>()->Alpha(), 1);
    auto* name = prize->GetComponentInChildren<engine::Label>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text(), claim.prize);
    const MiniGames::MiniGameData* game = MiniGames::GetMiniGameData(claim.game);
    engine::Image* picture = nullptr;
    // Picked out by sprite, because the prize may hold other images. If several match, the last
    // one is used.
    for (engine::Image* image : prize->GetComponentsInChildren<engine::Image>())
      if (image->SpriteName() == game->PrizeSprite) picture = image;
    ASSERT_NE(picture, nullptr) << "the game's prize picture";
    EXPECT_EQ(picture->GetColor(), game->Color);
    chestPopup->_continueButton->Press();
    Wait(1.1f);
    // Fatal, since the next claim needs this popup gone and its tap to reach the grid.
    ASSERT_FALSE(chestPopup->IsOpen());
  }
}

TEST_F(PrizeWidgetsTest, ARefusedClaimWhoseLogoutFailedShowsE16AndRecordsNothing) {
  Complete(1);
  Show();
  (void)hub->IsFirstTimeOpeningChest();
  ClaimUpToTheAnswer(0, R"({"signedIn":true,"prizeOkay":false,"errorCode":11000})");
  Wait(0.1f);
  // Two failures meet here: the refusal with 11000 and then the logout. The later one is reported,
  // so the popup shows E16 and not E11000.
  Logout(false);
  ASSERT_TRUE(onePopup->IsOpen());
  EXPECT_EQ(PopupText(), localization->GetString("server_error_vardel") + "\nE16");
  EXPECT_FALSE(std::filesystem::exists(PrizingData::LocalFilePath()));
}

TEST_F(PrizeWidgetsTest, TheClaimedTooltipLinksToTheMarketsStorePage) {
  Complete(1);
  // The claimed list covers slot 0 alone, which is enough to make it opened and switch its tooltip
  // on.
  Show({std::vector<std::string>{"freeroll_5"}});
  ASSERT_EQ(Element(0)->State(), State::Opened);
  Tooltip* tooltip = Element(0)->TooltipInstance();
  ASSERT_TRUE(tooltip && tooltip->Enabled());
  ASSERT_TRUE(tooltip->_hyperlink);
  // The market is global, so it is kept here and put back after the loop.
  PrizingType saved = LocalCache::PrizingType;
  const std::pair<PrizingType, std::vector<std::string>> cases[] = {
      {PrizingType::France, {"https://apps.store.invalid/details?id=fr.vardel.poker"}},
      {PrizingType::Spain, {"https://apps.store.invalid/details?id=es.vardel.poker"}},
      {PrizingType::Generic, {}},
      {PrizingType::Germany, {}},
  };
  for (const auto& [market, pages] : cases) {
    opened.clear();
    // The tooltip is not rebuilt between cases, so the link has to read the market at the moment
    // of the click.
    LocalCache::PrizingType = market;
    tooltip->_hyperlink->OnLinkClicked.Invoke("store");
    // The whole list is compared: France and Spain open exactly one page, the other two markets
    // none.
    EXPECT_EQ(opened, pages);
  }
  LocalCache::PrizingType = saved;
}

TEST_F(PrizeWidgetsTest, TheFreeBuildHidesThePrizeGrid) {
  BuildType saved = LocalCache::BuildType;
  // Set before Show, because the grid is switched off while the screen is being set up.
  LocalCache::BuildType = BuildType::F2P;
  Show();
  EXPECT_FALSE(grid->Owner()->ActiveSelf());
  EXPECT_FALSE(screen->_scrollView->Enabled());
  EXPECT_TRUE(grid->Elements().empty());
  LocalCache::BuildType = saved;
}

// Each game's challenges in rows as even as their count allows, inside their card: five make
// one row (not four and one); the real-prize build's twelve make three rows of four.
TEST_F(PrizeWidgetsTest, ChallengeRowsAreEvenAndInsideTheirCard) {
  const BuildType saved = LocalCache::BuildType;
  struct Case {
    BuildType build;
    std::vector<std::vector<int>> rows;  // cells per row, per game card
  } cases[] = {{BuildType::F2P, {{5}, {3}, {4}}}, {BuildType::RealPrizing, {{4, 4, 4}}}};
  // The free case lists three cards of one row each; the real-prize case lists a single card
  // holding twelve cells in three rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::NameOf(c.build));
    LocalCache::BuildType = c.build;
    // The fixture's screen is the real-prize build's; the free build's is made here.
    engine::SceneObject* object = nullptr;
    // Points at the fixture's screen unless the free case replaces it, so the measuring below is
    // the same for both builds.
    PrizingScreenController* built = screen;
    if (c.build == BuildType::F2P) {
      object = engine::CreateUIObject(world, "FreePrizingScreen", canvas.object);
      engine::UiRect(object)->Stretch();
      {
        engine::ConstructionScope scope(world);
        BuildPrizingScreen(world, object);
      }
      built = object->GetComponent<PrizingScreenController>();
      built->Initialize(PrizingData::Deserialize(kCatalogue, std::nullopt));
    } else {
      Show();
    }
    // The positions are read from the laid-out scene, so the layout and entrance need time to
    // settle first.
    Wait(1);
    ChallengeGridView* challenges = built->_challengeGrid.Get();
    for (size_t card = 0; card < c.rows.size(); ++card) {
      SCOPED_TRACE("card " + std::to_string(card));
      SequencedContainer* container = challenges->_gridContainers[card].Get();
      const engine::Rect frame = container->Owner()->Parent()->FindChild("Frame")->GetComponent<engine::RectTransform>()->WorldRect();
      std::map<int, int> rows;  // row's y → cells
      for (ChallengeGridElement* cell : container->Owner()->GetComponentsInChildren<ChallengeGridElement>()) {
        const engine::Rect at = cell->Owner()->GetComponent<engine::RectTransform>()->WorldRect();
        // Cells count as one row when their centres round to the same whole y, so tiny differences
        // in float positions don't split a row.
        ++rows[static_cast<int>(std::lround(at.center().y))];
        EXPECT_GE(at.x, frame.x) << cell->ChallengeDefinition()->Id;
        EXPECT_LE(at.x + at.width, frame.x + frame.width) << cell->ChallengeDefinition()->Id;
      }
      std::vector<int> counts;
      // The map sorts by rising y and y grows upwards, so walking it backwards lists the rows from
      // top to bottom.
      for (auto it = rows.rbegin(); it != rows.rend(); ++it) counts.push_back(it->second);
      EXPECT_EQ(counts, c.rows[card]);
    }
    // Removes the free screen before the next case. For the real-prize build the pointer is null
    // and the fixture's screen stays.
    if (object) world.DestroyImmediate(object);
  }
  LocalCache::BuildType = saved;
}

TEST_F(PrizeWidgetsTest, TheSpanishNoticeShowsTheFixedTextOutsideEnglishAndSpanish) {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  for (SupportedLocales locale : {SupportedLocales::French, SupportedLocales::English, SupportedLocales::Spanish}) {
    // The language is set before the notice is made, as its text is chosen while it is set up.
    ASSERT_TRUE(localization->SetLanguage(locale));
    auto* notice = templates.Instantiate<SpainPrizingPopup>(kSpainPrizingPopupTemplate, canvas.object);
    Wait(0.1f);
    const std::string text = notice->_noticeText->Text();
    // French has a notice_text of its own choosing no part in this: the notice shows the fixed
    // Spanish text, while English and Spanish use their localized one.
    if (locale == SupportedLocales::French)
      EXPECT_EQ(text, SpainPrizingPopup::FixedSpanishText());
    else
      EXPECT_EQ(text, localization->GetString("spain_notice_text"));
    Wait(0.3f);
    EXPECT_TRUE(notice->_scrollView->Enabled());
    // Destroyed at once, so the next language's notice isn't made on top of this one.
    world.DestroyImmediate(notice->Owner());
  }
}

TEST_F(PrizeWidgetsTest, ConfirmingTheNoticeOfflineStoresItInTheLocalProgression) {
  // Disconnected before the notice exists, so confirming it can't reach the back end.
  backend.state = DataBackendConnectionState::NotConnected;
  auto* notice = engine::TemplateRegistry::Of(world).Instantiate<SpainPrizingPopup>(kSpainPrizingPopupTemplate, canvas.object);
  Wait(0.3f);
  // The handle can be asked whether its object still lives. The raw pointer can't, and must not be
  // used once the notice has destroyed itself.
  engine::Handle<SpainPrizingPopup> handle(notice);
  notice->OnConfirmButton();
  EXPECT_TRUE(Record().HasConfimedSpainRMPopup);
  // The key's spelling is part of the saved file's format and must match the field's name in the
  // record exactly.
  EXPECT_NE(env.dir.Get(std::string(PlayerFiles::ProgressionFile)).find("\"HasConfimedSpainRMPopup\":true"), std::string::npos);
  // Offline, the confirmation stays local: no save is sent to the back end.
  EXPECT_EQ(backend.CallCount(BackendOp::SaveProgression), 0);
  EXPECT_TRUE(handle);  // it hides first
  // Long enough for the hiding to end, after which the notice is destroyed and the handle turns
  // false.
  Wait(0.4f);
  EXPECT_FALSE(handle);
}
