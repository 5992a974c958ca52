// Pictures of the prizes screen at 1080 × 1920 in French (the France market): the chest grid
// with locked, unlocked and claimed chests, the chest popup before and after opening, the
// offline message, and the Spanish legal notice in Spanish (screenshots/ in the build folder).
// The offline message, the notice and the free build's challenge cards are read off their
// pictures: the texts they draw, where.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/prizes/prize_screen_fixture.h"
#include "engine/render/font_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/scroll_rect.h"
#include "support/drawn_text.h"
#include "support/scoped_build_variant.h"
#include "support/screenshot.h"
#include "ui/localization/supported_locales.h"

using testing_support::BackendOp;
using testing_support::Drawn;
using testing_support::DrawnText;
using testing_support::FakeAnswer;
using testing_support::PrizeScreenFixture;
using testing_support::TakeScreenshot;
using testing_support::Words;

namespace {

// Draws the prizes screen offscreen and compares what the pictures hold with what the scene says
// should be there. A test sets up progress and claims through the fixture, waits for the entrance
// animations, takes a screenshot and passes it with a label to Drawn, which gives the text read,
// its ink and its box. Ink above a threshold means visible and zero means hidden; boxes are
// compared with card frames for placement. World y grows upwards, so "below" means a yMax smaller
// than the other's yMin. Snapshots are stills: a later change to the scene needs a new one.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() &&
         inner.yMin() >= outer.yMin() && inner.yMax() <= outer.yMax();
}

// Passes a null object on as a null label, so a FindChild call can be its argument directly. The
// callers that dereference the result rely on the child and its label being there.
engine::Label* LabelOf(engine::SceneObject* o) {
  return o ? o->GetComponent<engine::Label>() : nullptr;
}

// The static runs the installation once per process, however many fixtures are built, and later
// calls return the first result.
bool Fonts() {
  static const bool installed = engine::InstallDefaultFonts();
  return installed;
}

struct PrizeScreenRender : PrizeScreenFixture {
  // The comma operator runs Fonts() before the base constructor gets its locale, so the fonts are
  // installed by the time the fixture builds the screen. Calling it in the constructor body alone
  // would be too late, as the base is complete by then.
  PrizeScreenRender() : PrizeScreenFixture((Fonts(), SupportedLocales::French)) {
    EXPECT_TRUE(Fonts()) << "the DejaVu fonts are needed for the pictures";
  }
};

struct SpanishPrizeScreenRender : PrizeScreenFixture {
  // Same order as above: fonts first, then the base fixture in Spanish.
  SpanishPrizeScreenRender() : PrizeScreenFixture((Fonts(), SupportedLocales::Spanish)) {}
};

}  // namespace

// The first active label under `root` that holds `text`, or null.
engine::Label* LabelHolding(engine::SceneObject* root, const std::string& text) {
  // A null root gives null rather than a crash, so callers handle "no such object" and "no such
  // text" the same way.
  if (!root) return nullptr;
  // The match is on the whole text, so a label that holds the words inside a longer string is not
  // found. The hierarchy check also drops a label whose own object is on but whose parent is off.
  for (engine::Label* label : root->GetComponentsInChildren<engine::Label>(false))
    if (label->Owner()->ActiveInHierarchy() && label->Text() == text) return label;
  return nullptr;
}

// The chests of the grid's first three rows each draw their state's word and their prize; the
// popup draws its chest's prize only once it is open.
TEST_F(PrizeScreenRender, TheChestGridAndTheChestPopup) {
  // Five completed challenges unlock chests 0 to 4. The claimed list then names slots 0 and 3, so
  // those two are opened, 1, 2 and 4 wait for a tap, and 5 to 8 stay locked.
  Complete(5);
  Show({std::vector<std::string>{"freeroll_5", "", "", "ticket_25"}});
  // The picture is a still, so the grid's entrance has to be over before it is taken.
  Wait(1.5f);
  const engine::Snapshot grid = TakeScreenshot(world, "prizes-grid-fr.png").shot;
  ASSERT_FALSE(grid.Empty());
  using State = PrizingGridElement::PrizingStates;
  // Nine entries for three rows of three; chests further down are not checked, as they need not be
  // in the picture.
  const std::vector<State> states{State::Opened, State::Chest,  State::Chest,
                                  State::Opened, State::Chest,  State::Locked,
                                  State::Locked, State::Locked, State::Locked};
  // Indexed by the numeric value of the state: locked is 0, to be opened is 1, claimed is 2. A
  // reordered PrizingStates needs the same reordering here.
  const char* words[] = {"prizes_chest_locked", "prizes_chest_tap_to_open", "prizes_chest_claimed"};
  for (size_t i = 0; i < states.size(); ++i) {
    PrizingGridElement* chest = Element(i);
    EXPECT_EQ(chest->State(), states[i]) << "chest " << i;
    for (size_t w = 0; w < std::size(words); ++w) {
      // The label is looked up by its localized text, so a chest that doesn't hold a word gives
      // null and counts as no ink. That passes for the two words that must be hidden and fails for
      // the one that must show.
      engine::Label* label = LabelHolding(chest->Owner(), localization->GetString(words[w]));
      const bool shown = w == static_cast<size_t>(states[i]);
      const int ink = label ? Drawn(grid, *label).ink : 0;
      if (shown)
        EXPECT_GT(ink, 20) << "chest " << i << " shows " << words[w];
      else
        EXPECT_EQ(ink, 0) << "chest " << i << " shows " << words[w];
    }
    // The prize's name is read for locked chests too: it has to be legible in each of the three
    // states.
    const DrawnText prize = Drawn(grid, *chest->_ticketName);
    EXPECT_EQ(prize.text, chest->_ticketName->Text()) << "chest " << i;
    EXPECT_FALSE(prize.text.empty()) << "chest " << i;
    EXPECT_GT(prize.ink, 20) << "chest " << i;
  }

  ClaimChest(1);
  // A fatal assertion inside ClaimChest leaves that helper only, so the test has to stop itself
  // here before it uses a popup that may not be open.
  if (HasFatalFailure()) return;
  const engine::Snapshot closed = TakeScreenshot(world, "prizes-chest-popup-closed-fr.png").shot;
  engine::SceneObject* popup = chestPopup->Owner();
  const std::string prizeName = "Ticket 10 €";
  // Searches the popup again at each call, because the prompt's text changes between the closed
  // and the open chest. A text that no active label holds counts as zero ink.
  auto inkOf = [&](const engine::Snapshot& shot, const char* key) {
    engine::Label* label = LabelHolding(popup, localization->GetString(key));
    return label ? Drawn(shot, *label).ink : 0;
  };
  EXPECT_GT(inkOf(closed, "chest_reward_title"), 20);
  EXPECT_GT(inkOf(closed, "chest_reward_tap_to_open"), 20);
  EXPECT_EQ(inkOf(closed, "chest_reward_tap_to_continue"), 0);
  // A label may already hold the prize's name while the chest is closed; what counts is that none
  // of it is painted. With no such active label the loop has nothing to check.
  for (engine::Label* label : popup->GetComponentsInChildren<engine::Label>(false))
    if (label->Text() == prizeName) EXPECT_EQ(Drawn(closed, *label).ink, 0) << "closed, the prize is hidden";

  chestPopup->_continueButton->Press();
  // Longer than the opening, so the second picture shows the chest at rest with its new prompt.
  Wait(1.2f);
  const engine::Snapshot open = TakeScreenshot(world, "prizes-chest-popup-fr.png").shot;
  EXPECT_GT(inkOf(open, "chest_reward_your_prize"), 20);
  EXPECT_GT(inkOf(open, "chest_reward_tap_to_continue"), 20);
  EXPECT_EQ(inkOf(open, "chest_reward_tap_to_open"), 0);
  ChestRewardPopupElement* chest = chestPopup->Chest();
  ASSERT_NE(chest, nullptr);
  // The prize is written in two places, on the ticket and on the chest, and both must be readable
  // once it is open.
  for (engine::Label* prize : {chest->_ticketPrizeLabel.Get(), chest->_chestPrizeLabel.Get()}) {
    ASSERT_NE(prize, nullptr);
    const DrawnText drawn = Drawn(open, *prize);
    EXPECT_EQ(drawn.text, prizeName);
    EXPECT_GT(drawn.ink, 20) << prize->Owner()->Name();
  }
}

// The chest's opening, drawn frame by frame: in every frame the chest shows open, the prize's
// picture shows in it above the chest's front, and it rises; opened, the prize's name reads whole
// over the rim. In three languages (the popup's words are localized; the prize's are data).
struct ChestOpeningRender : PrizeScreenFixture, ::testing::WithParamInterface<SupportedLocales> {
  // The language comes from the test's parameter, which is already set when the fixture is
  // constructed; the fonts again go first.
  ChestOpeningRender() : PrizeScreenFixture((Fonts(), GetParam())) {}
};

TEST_P(ChestOpeningRender, TheChestShowsThePrizeInEveryFrameItIsOpen) {
  // Goes into the picture's file name, so the three languages don't overwrite each other's
  // screenshots.
  const std::string language = engine::NameOf(GetParam());
  Complete(5);
  Show();
  ClaimChest(1);  // a Vizo Revov chest: "Ticket 10 €"
  if (HasFatalFailure()) return;
  engine::SceneObject* openLid = ChestPart({"OpenLid"});
  engine::SceneObject* front = ChestPart({"RimTop"});
  engine::SceneObject* prize = ChestPart({"OpenLid", "Prize"});
  ASSERT_TRUE(openLid && front);
  ASSERT_NE(prize, nullptr) << "a prize inside the chest";
  engine::Image* picture = nullptr;
  const MiniGames::MiniGameData* game = MiniGames::GetMiniGameData(MiniGames::GameType::VizoRevov);
  // Inactive children are searched as well, since the chest is still closed at this point. The
  // image is recognised by its game's sprite, not by an object name.
  for (engine::Image* image : prize->GetComponentsInChildren<engine::Image>(true))
    if (image->SpriteName() == game->PrizeSprite) picture = image;
  ASSERT_NE(picture, nullptr);
  auto* name = prize->GetComponentInChildren<engine::Label>(true);
  ASSERT_NE(name, nullptr);
  // Pixels of the game's colour where the picture lies above the chest's front.
  auto pictureInk = [&](const engine::Snapshot& shot) {
    // The rectangles are read at each call because the prize moves during the opening. The scan
    // starts at the higher of the picture's bottom and the front's top, so a picture wholly behind
    // the front gives an empty loop and 0.
    const engine::Rect at = picture->GetRectTransform()->WorldRect();
    const float above = front->GetComponent<engine::RectTransform>()->WorldRect().yMax();
    const engine::Color32 tint = game->Color.ToColor32();
    int ink = 0;
    // Samples every second pixel both ways, about a quarter of the area: 150 hits stand for
    // roughly 600 pixels.
    for (float y = std::max(at.yMin(), above) + 1; y < at.yMax(); y += 2)
      for (float x = at.xMin(); x < at.xMax(); x += 2) {
        const engine::Color32 p = shot.AtScreenPoint(x, y);
        // The three channel differences are added up and must stay under 60. A pixel 19 off in
        // each channel sums to 57 and counts; 20 off in each sums to 60 and doesn't.
        ink += std::abs(p.r - tint.r) + std::abs(p.g - tint.g) + std::abs(p.b - tint.b) < 60;
      }
    return ink;
  };
  auto renderer = engine::Renderer::CreateOffscreen(engine::Screen::Width(), engine::Screen::Height());
  ASSERT_TRUE(renderer);
  renderer->DrawWorld(world);
  // Also the baseline for the loop below: with zero hits here, the hits counted later come from
  // the prize and not from something else of a similar colour.
  EXPECT_EQ(pictureInk(renderer->Capture()), 0) << "closed: nothing of the prize shows";

  // One press starts the opening; from here the test steps the frames itself instead of waiting.
  chestPopup->_continueButton->Press();
  int openFrames = 0;
  float firstTop = 0, lastTop = 0;
  for (int frame = 1; frame <= 60; ++frame) {
    pump.Frames(1);
    const float lid = openLid->GetComponent<engine::CanvasGroup>()->Alpha();
    // Frames 3, 6, 9 up to 60 are candidates, 20 at most, and those with the lid's alpha under 0.9
    // are skipped. Drawing and capturing fewer frames keeps the test quick.
    if (lid < 0.9f || frame % 3) continue;  // drawn where the chest looks open, every third frame
    renderer->DrawWorld(world);
    EXPECT_GT(pictureInk(renderer->Capture()), 150) << "frame " << frame << ": the open chest is empty";
    const float top = prize->GetComponentInChildren<engine::Image>()->GetRectTransform()->WorldRect().yMax();
    // Keeps the prize's top edge from the first and the last drawn frame, from which the rise is
    // measured after the loop.
    if (openFrames++ == 0) firstTop = top;
    lastTop = top;
    if (openFrames == 2) TakeScreenshot(world, "prizes-chest-opening-" + language + ".png");
  }
  // At least nine of the 20 candidate frames must have been open; otherwise the checks in the loop
  // could pass by hardly running.
  EXPECT_GT(openFrames, 8);
  EXPECT_GT(lastTop - firstTop, 60) << "the prize rises out of the chest";
  // Lets the last of the movement finish, so the name is read at its resting place.
  Wait(0.2f);
  const auto opened = TakeScreenshot(world, "prizes-chest-opened-" + language + ".png");
  const testing_support::DrawnText drawn = Drawn(opened.shot, *name);
  EXPECT_EQ(drawn.text, "Ticket 10 €");
  EXPECT_GT(drawn.ink, 100);
  EXPECT_GT(drawn.box.yMin(), front->GetComponent<engine::RectTransform>()->WorldRect().yMax())
      << "the name clear of the chest's front";
}

// The generator names each instance after its language instead of an index, which makes a failing
// language visible in the test's name.
INSTANTIATE_TEST_SUITE_P(Languages, ChestOpeningRender,
                         ::testing::Values(SupportedLocales::French, SupportedLocales::English,
                                           SupportedLocales::German),
                         [](const auto& info) { return engine::NameOf(info.param); });

// The free build's challenges: one card per game, each game's challenges in one row. Read off
// the picture: the screen's title, each card's game name inside its frame, and the captions of
// the challenges in the card's row.
TEST_F(PrizeScreenRender, TheFreeBuildsChallengeCards) {
  // Two completed challenges, which the expected counts of open cells further down depend on.
  Complete(2);
  // The free build has to be set before BuildPrizingScreen runs, since the screen is laid out for
  // the build in force. The market is passed on unchanged.
  testing_support::ScopedBuildVariant build({BuildType::F2P, LocalCache::PrizingType});
  // The fixture's own screen is hidden so that it isn't drawn together with the free one on the
  // same canvas.
  screenObject->SetActive(false);
  engine::SceneObject* free = engine::CreateUIObject(world, "FreePrizingScreen", canvas.object);
  engine::UiRect(free)->Stretch();
  {
    // The scope covers the building alone and closes before the controller is fetched and
    // initialized.
    engine::ConstructionScope built(world);
    BuildPrizingScreen(world, free);
  }
  auto* controller = free->GetComponent<PrizingScreenController>();
  controller->Initialize(PrizingData::Deserialize(kCatalogue, std::nullopt));
  header->Owner()->SetAsLastSibling();
  Wait(1.5f);
  const auto picture = TakeScreenshot(world, "prizes-challenges-free-fr.png");
  ASSERT_FALSE(picture.shot.Empty());

  const DrawnText title = Drawn(picture.shot, *LabelOf(controller->_screenContent->Owner()->FindChild("Title")));
  EXPECT_EQ(Words(title.text), Words(localization->GetString("prizes_title")));
  EXPECT_GT(title.ink, 100);
  ChallengeGridView* view = controller->_challengeGrid.Get();
  const std::vector<MiniGames::MiniGameData>& games = MiniGames::GetMiniGameDataList();
  // Fatal, because the loop below uses one index for the games, the containers, the titles and the
  // expected counts.
  ASSERT_EQ(view->_gridContainers.size(), games.size());
  // The fixture's challenges per game, and those open (the first two of the first game done):
  // the others show their lock instead of a caption.
  const size_t challenges[] = {5, 3, 4}, open[] = {2, 1, 1};
  // Holds the lower edge of whatever was checked last: the title first, then each card's frame. A
  // card passes when its top is below that edge, which proves both the order and that nothing
  // overlaps.
  float above = title.box.yMin();
  for (size_t i = 0; i < games.size(); ++i) {
    SCOPED_TRACE(games[i].DisplayNameKey);
    SequencedContainer* cells = view->_gridContainers[i].Get();
    // The container of the cells and the frame are siblings under the card, so the frame is
    // reached through the parent.
    engine::SceneObject* card = cells->Owner()->Parent();
    const engine::Rect frame = card->FindChild("Frame")->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_TRUE(Inside(frame, {0, 0, 1080, 1920})) << "on the screen";
    EXPECT_LT(frame.yMax(), above) << "below the one above";
    above = frame.yMin();
    const DrawnText name = Drawn(picture.shot, *LabelOf(view->_gridTitles[i].Get()));
    EXPECT_EQ(name.text, localization->GetString(games[i].DisplayNameKey));
    EXPECT_GT(name.ink, 50);
    EXPECT_TRUE(Inside(name.box, frame));
    std::vector<ChallengeGridElement*> row = cells->Owner()->GetComponentsInChildren<ChallengeGridElement>();
    ASSERT_EQ(row.size(), challenges[i]);
    size_t captions = 0;
    for (ChallengeGridElement* cell : row) {
      SCOPED_TRACE(cell->ChallengeDefinition()->Id);
      engine::Label* caption = nullptr;
      // Inactive labels are included, because a locked cell's caption exists but is switched off;
      // without them the lookup would fail for exactly those cells.
      for (engine::Label* label : cell->Owner()->GetComponentsInChildren<engine::Label>(true))
        if (label->Owner()->Name() == "Caption") caption = label;
      engine::Image* lock = nullptr;
      for (engine::Image* image : cell->Owner()->GetComponentsInChildren<engine::Image>(true))
        if (image->Owner()->Name() == "Lock") lock = image;
      ASSERT_TRUE(caption && lock);
      if (!caption->Owner()->ActiveInHierarchy()) {
        EXPECT_TRUE(lock->Owner()->ActiveInHierarchy()) << "a cell shows its caption or its lock";
        // A locked cell has no caption to read, so it is left out of the count.
        continue;
      }
      const DrawnText drawn = Drawn(picture.shot, *caption);
      ++captions;
      EXPECT_EQ(drawn.text, caption->Text());
      EXPECT_GT(drawn.ink, 20);
      EXPECT_TRUE(Inside(drawn.box, frame));
      EXPECT_LT(drawn.box.yMax(), name.box.yMin()) << "under the game's name";
    }
    // Ties the picture to the progress: a caption too many or too few means a cell shows the wrong
    // side.
    EXPECT_EQ(captions, open[i]);
  }
}

TEST_F(PrizeScreenRender, TheOfflineMessage) {
  Complete(2);
  // Null data is the offline case. The two completed challenges would otherwise unlock chests, so
  // the empty grid comes from the missing data and not from missing progress.
  screen->Initialize(nullptr);
  Wait(1.0f);
  const auto picture = TakeScreenshot(world, "prizes-offline-fr.png");
  ASSERT_FALSE(picture.shot.Empty());
  EXPECT_TRUE(grid->Elements().empty()) << "no chests";
  engine::SceneObject* card = grid->_offlineMessage->Owner()->FindChild("Card");
  ASSERT_TRUE(card);
  const engine::Rect cardRect = card->GetComponent<engine::RectTransform>()->WorldRect();
  EXPECT_TRUE(Inside(cardRect, {0, 0, 1080, 1920})) << "on the screen";
  const DrawnText message = Drawn(picture.shot, *LabelOf(card->FindChild("Text")));
  EXPECT_EQ(Words(message.text), Words(localization->GetString("prizes_offline_message")));
  EXPECT_GT(message.ink, 200);
  EXPECT_TRUE(Inside(message.box, cardRect));
  // The button's text is read from the picture as well, so a button without a legible label fails.
  const DrawnText retry =
      Drawn(picture.shot, *card->FindChild("RetryButton")->GetComponentInChildren<engine::Label>());
  EXPECT_EQ(retry.text, localization->GetString("offline_retry"));
  EXPECT_GT(retry.ink, 50);
  EXPECT_TRUE(Inside(retry.box, cardRect));
  EXPECT_LT(retry.box.yMax(), message.box.yMin()) << "the button under the message";
}

// The fixture's own screen stays up behind the notice, so the text is read over a realistic
// background.
TEST_F(SpanishPrizeScreenRender, TheSpanishLegalNotice) {
  Complete(2);
  Show();
  auto* notice = engine::TemplateRegistry::Of(world).Instantiate<SpainPrizingPopup>(
      kSpainPrizingPopupTemplate, canvas.object);
  ASSERT_TRUE(notice);
  Wait(1.0f);
  const auto picture = TakeScreenshot(world, "prizes-spain-notice-es.png");
  ASSERT_FALSE(picture.shot.Empty());
  // Fixes the template's nesting, Panel then Card; the title and the button are looked up directly
  // under the card.
  engine::SceneObject* card = notice->Owner()->FindChild("Panel")->FindChild("Card");
  const engine::Rect cardRect = card->GetComponent<engine::RectTransform>()->WorldRect();
  const DrawnText title = Drawn(picture.shot, *LabelOf(card->FindChild("Title")));
  EXPECT_EQ(Words(title.text), Words(localization->GetString("spain_notice_title")));
  EXPECT_GT(title.ink, 100);
  EXPECT_TRUE(Inside(title.box, cardRect));
  // The notice in Spanish, from its first line at the top of its scroll view.
  const DrawnText text = Drawn(picture.shot, *notice->_noticeText);
  EXPECT_EQ(Words(text.text), Words(localization->GetString("spain_notice_text")));
  EXPECT_GT(text.ink, 1000);
  const engine::Rect view =
      notice->_scrollView->Owner()->GetComponent<engine::RectTransform>()->WorldRect();
  // The text's top must lie within 40 units of the view's top. A notice that opened scrolled down
  // would have its first line outside the view.
  EXPECT_NEAR(text.box.yMax(), view.yMax(), 40) << "read from the top";
  EXPECT_LT(title.box.yMin(), 1920);
  // Together with the button's check below, this fixes the order from top to bottom: title, text,
  // button.
  EXPECT_GT(title.box.yMin(), view.yMax()) << "the title above the text";
  const DrawnText confirm = Drawn(
      picture.shot, *card->FindChild("ConfirmButton")->GetComponentInChildren<engine::Label>());
  EXPECT_EQ(Words(confirm.text), Words(localization->GetString("spain_notice_confirm")));
  EXPECT_GT(confirm.ink, 50);
  EXPECT_LT(confirm.box.yMax(), view.yMin()) << "the button under the text";
}
