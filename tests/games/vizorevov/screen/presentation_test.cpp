/*
 * Checks what the Vizo Revov screen shows and when: card tiles, dealing and refilling, the legend,
 * the scoring feedback and the banners over the board. Most tests open a seeded game, let the bot
 * trace a hand and step the world frame by frame, comparing the view, the sound log and the
 * scoring log at moments just before and just after a change is due. Where the cards matter, the
 * top row is placed in the model first and the view is rebuilt from it. The hand-to-beat text and
 * the popup styles are tested without a game, in worlds built by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/screen/hand_legend.h"
#include "games/vizorevov/screen/scoring_visuals.h"
#include "screen_fixture.h"
#include "support/vizorevov_bot.h"
#include "ui/localization/localization_manager.h"
#include "ui/palette/color_palette.h"

namespace {

using Rank = PokerHand::Rank;
using Style = GridBoardPopupDriver::PopupStyle;
using Tier = VizoRevov::TopResultModifier;
using testing_support::VizoRevovBot;

// The default of -1 gives the card no board cell, which is enough for tests that only dress a
// single tile. Cards meant for PlaceTopRow need their cell, 0 to 4.
VizoRevov::Card C(int value, char16_t suit, int cell = -1) {
  VizoRevov::Card c(value, suit);
  c.SetPosition(cell);
  return c;
}

struct PresentationFixture : vr_screen::ScreenFixture {
  // Null until Start, or a test that calls Open itself, creates it for the opened screen.
  std::unique_ptr<VizoRevovBot> bot;
  void Start(int seed) {
    Open(seed);
    bot = std::make_unique<VizoRevovBot>(world, parts);
    WaitReady();
  }
  // Returns at once if the board is ready already, so it can follow any step that may have locked
  // the board. The limit of 900 frames is 15 seconds of game time.
  void WaitReady() {
    for (int i = 0; i < 900 && !bot->BoardReady(); ++i) world.Step(kFrame);
    ASSERT_TRUE(bot->BoardReady());
  }
  int Plays(const char* sound) { return engine::AudioToolkit::Instance().CountPlays(sound); }
  // The first card in play that the shown banner of `style` lies over (what the board's mask
  // lets show of the card), or "".
  std::string CardUnder(GridBoardPopupDriver::PopupStyle style) {
    engine::SceneObject* tiles = parts.board->Owner()->FindChild("Tiles");
    // An empty result also comes from a missing Tiles object or a banner that is not shown, so
    // callers check both on their own before they trust an empty answer.
    if (!tiles || !parts.popups->Showing(style)) return "";
    const engine::Rect window = tiles->GetComponent<engine::RectTransform>()->WorldRect();
    const engine::Rect banner =
        parts.popups->GetObject(style)->GetComponent<engine::RectTransform>()->WorldRect();
    for (const auto& h : parts.board->CardTiles()) {
      CardTile* tile = h.Get();
      // A tile that is gone or inactive is not in play and cannot be covered.
      if (!tile || !tile->Owner()->ActiveInHierarchy()) continue;
      // The card is clipped to the Tiles area first, so the part of a falling card that is still
      // outside it does not count.
      const engine::Rect card = engine::Rect::Intersection(
          tile->Owner()->GetComponent<engine::RectTransform>()->WorldRect(), window);
      const engine::Rect both = engine::Rect::Intersection(banner, card);
      // Both sizes must be positive: rectangles that merely share an edge give a width or height
      // of 0 and are no overlap.
      if (both.width > 0 && both.height > 0)
        return engine::NameOf(style) + " over the card of cell " + std::to_string(tile->TileIndex);
    }
    return "";
  }
  CardTile* NewTile() {
    // Makes a loose tile from the screen's own template, outside the board's 25. It needs no dealt
    // board, so tests of a single tile skip Start.
    return engine::TemplateRegistry::Of(world).Instantiate<CardTile>(VizoRevovScreen::kCardTile,
                                                                     game->Canvas());
  }
  // A dealt board whose top row is the given five cards (as the tutorials place theirs).
  void PlaceTopRow(const std::vector<VizoRevov::Card>& row) {
    // The model has to change before PlaceAllCards, which builds the tiles from it. The wait lets
    // the new cards land, since the board takes no trace until then.
    parts.main->CurrentBoardState()->dataModel.PlaceExplicitCards(row);
    parts.board->PlaceAllCards(false);
    WaitReady();
  }
};

// --- card tiles and the deck skin ---------------------------------------------------------------

TEST_F(PresentationFixture, ATileShowsItsOutlineOnlyWhenWantedAndNotSelected) {
  CardTile* tile = NewTile();
  ASSERT_NE(tile, nullptr);
  tile->Init(150);
  EXPECT_FALSE(tile->OutlineShown());
  tile->Highlight(true);
  EXPECT_TRUE(tile->OutlineShown());
  tile->SetSelected(true);
  EXPECT_FALSE(tile->OutlineShown()) << "a selected tile never shows it";
  tile->SetSelected(false);
  EXPECT_TRUE(tile->OutlineShown()) << "wanted again once deselected";
  // Exit clears the wish for an outline. Selecting and deselecting makes the tile decide again,
  // which would bring the outline back if the wish were still stored.
  tile->Exit();
  tile->SetSelected(true);
  tile->SetSelected(false);
  EXPECT_FALSE(tile->OutlineShown()) << "Exit dropped the wish";

  engine::Animator* animator = tile->_animator.Get();
  tile->SetSelected(true);
  // The animator's Random value is drawn when the selection changes. Five repeated calls with the
  // same state must leave it alone, or a selected tile would keep changing its animation.
  const float random = animator->GetFloat("Random");
  for (int i = 0; i < 5; ++i) tile->SetSelected(true);
  EXPECT_EQ(animator->GetFloat("Random"), random) << "an unchanged state draws nothing";
  EXPECT_TRUE(animator->GetBool("Selected"));
}

// A deferred card is stored on the tile first and shown only by SetVisualsToDeferredValues, so
// each case checks the stored names, the unchanged image and then the result.
TEST_F(PresentationFixture, TheDeckSkinDressesATileByValueAndSuit) {
  CardTile* tile = NewTile();
  CardBuilder builder;
  // Neither colour is a pure one, so the black set here can be told from Color::Black(), which a
  // card of an unknown suit gets.
  builder._red = engine::Color(0.8f, 0.1f, 0.1f, 1);
  builder._black = engine::Color(0.1f, 0.1f, 0.1f, 1);
  struct Case {
    VizoRevov::Card card;
    const char* value;
    const char* suit;
    engine::Color colour;
  };
  // Values run from 2 to 14, with 14 for the ace and T for the ten. The last case has a suit the
  // deck does not know: its value is still shown, with no suit sprite and in plain black.
  const Case cases[] = {
      {C(14, u's'), "value_A", "suit_s", builder._black},  // the ace is the first sprite
      {C(13, u'h'), "value_K", "suit_h", builder._red},    // the king the thirteenth
      {C(2, u'c'), "value_2", "suit_c", builder._black},
      {C(10, u'd'), "value_T", "suit_d", builder._red},
      {C(7, u'x'), "value_7", "", engine::Color::Black()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card.ToString());
    builder.GenerateCard(*tile, c.card, true);
    EXPECT_EQ(tile->StoredValueSprite(), c.value);
    EXPECT_EQ(tile->StoredSuitSprite(), c.suit);
    EXPECT_NE(tile->CardValue.Get()->SpriteName(), c.value) << "deferred: not shown yet";
    tile->SetVisualsToDeferredValues();
    EXPECT_EQ(tile->CardValue.Get()->SpriteName(), c.value);
    EXPECT_EQ(tile->CardValueShadow.Get()->SpriteName(), c.value);
    EXPECT_EQ(tile->BackgroundSuitImage.Get()->SpriteName(), c.suit);
    EXPECT_EQ(tile->CardValue.Get()->GetColor(), c.colour);
    // Empties the tile so that the next case does not start with this card's sprites.
    tile->SetVisuals(engine::Color::White(), "", "");
  }
}

TEST_F(PresentationFixture, AStaggeredShuffleEntryTurnsTheFaceLate) {
  CardTile* tile = NewTile();
  CardBuilder builder;
  // The nine is shown at once and the queen is only stored, so the sprite name tells which face is
  // up at each moment.
  builder.GenerateCard(*tile, C(9, u'c'), false);
  builder.GenerateCard(*tile, C(12, u'h'), true);  // the new face, waiting
  world.Step(kFrame);
  engine::Animator* animator = tile->_animator.Get();
  // The tile takes position 3 in the stagger. At 0.2 seconds a position it starts to turn after
  // 0.6 seconds, and its face changes 0.1 seconds later.
  tile->Enter(true, false, 3);
  EXPECT_TRUE(animator->GetBool("TileExit")) << "at once";
  Frames(36);  // 0.6 s
  EXPECT_FALSE(animator->IsInState("Shuffle"));
  EXPECT_EQ(tile->CardValue.Get()->SpriteName(), "value_9");
  Frames(2);
  EXPECT_TRUE(animator->IsInState("Shuffle")) << "just over 0.6 s";
  EXPECT_EQ(tile->CardValue.Get()->SpriteName(), "value_9") << "the old face still turns";
  Frames(6);
  EXPECT_EQ(tile->CardValue.Get()->SpriteName(), "value_Q") << "0.1 s later";
  EXPECT_FALSE(tile->EnterPending());
}

// --- placing, falling and refilling -------------------------------------------------------------

TEST_F(PresentationFixture, TheFirstDealEntersAtOnceAndTakesInputWhenTheLastCardLands) {
  // Calls Open directly, because Start would wait until the cards have landed and miss the fall
  // this test watches.
  Open(606);
  bot = std::make_unique<VizoRevovBot>(world, parts);
  for (int i = 0; i < 600 && parts.board->CardTiles().size() < 25; ++i) world.Step(kFrame);
  ASSERT_EQ(parts.board->CardTiles().size(), 25u);
  for (auto& h : parts.board->CardTiles()) EXPECT_FALSE(h.Get()->EnterPending()) << "no stagger";
  EXPECT_EQ(parts.board->NumFallingCards(), 25);
  EXPECT_TRUE(parts.board->gridBoardInactive());
  // The fall takes half a second, or 30 frames: after 25 the board is still locked, after 33 it is
  // open.
  Frames(25);
  EXPECT_TRUE(parts.board->gridBoardInactive()) << "still falling";
  Frames(8);
  EXPECT_FALSE(parts.board->gridBoardInactive()) << "half a second: landed";
  EXPECT_EQ(parts.board->NumFallingCards(), 0);
}

TEST_F(PresentationFixture, ATopRowHandDropsNothingAndRefillsInStaggeredOrder) {
  Start(8080);
  // Five hearts that are not in sequence make a flush. The top row has no cards above it, so
  // removing it leaves nothing to fall.
  PlaceTopRow({C(2, u'h', 0), C(5, u'h', 1), C(8, u'h', 2), C(11, u'h', 3), C(13, u'h', 4)});
  engine::AudioToolkit::Instance().ClearPlayLog();
  bot->Trace({0, 1, 2, 3, 4});
  ASSERT_EQ(parts.main->ScoringTracker()->GameLog()->ScoringLogs().size(), 1u);
  EXPECT_EQ(parts.main->ScoringTracker()->GameLog()->ScoringLogs()[0].rank,
            static_cast<int>(Rank::Flush));
  // 0.4 s of leaving, then 0.5 s with nothing falling, then the five refill cards.
  Frames(50);
  // The refill is due 0.9 seconds after the release, at frame 54. There is no drop sound at frame
  // 50 and one at frame 58.
  EXPECT_EQ(Plays("NQ_Larkmoor_Cards_Drop_Short"), 0);
  Frames(8);
  EXPECT_EQ(Plays("NQ_Larkmoor_Cards_Drop_Short"), 1);
  EXPECT_EQ(parts.board->NumFallingCards(), 5);
  // Only the five new tiles in cells 0 to 4 wait for their entry; the other twenty stayed where
  // they were.
  for (int cell = 0; cell < 25; ++cell)
    EXPECT_EQ(parts.board->TileAt(cell)->EnterPending(), cell < 5) << cell;
  // Each refill card turns up 0.2 s after the one before (its face 0.1 s after its entry).
  Frames(13);
  // About 0.28 seconds into the refill, card 0 has turned at 0.1 and card 1 is due at 0.3. Twelve
  // frames later, at about 0.48, card 1 has turned and card 2 is due at 0.5.
  EXPECT_FALSE(parts.board->TileAt(0)->EnterPending());
  EXPECT_TRUE(parts.board->TileAt(1)->EnterPending());
  Frames(12);
  EXPECT_FALSE(parts.board->TileAt(1)->EnterPending());
  EXPECT_TRUE(parts.board->TileAt(2)->EnterPending());
  WaitReady();
}

// The tutorials' demo drag: a second's wait, one cell every half second under the usual
// rules (the select sound each), the hand played, and the caller told two seconds later.
TEST_F(PresentationFixture, TheDemoDragTracesAndPlaysTheGivenCells) {
  Start(7070);
  // Nine to king of clubs, a straight flush, so the rank in the log proves that all five cells
  // were traced and played.
  PlaceTopRow({C(9, u'c', 0), C(10, u'c', 1), C(11, u'c', 2), C(12, u'c', 3), C(13, u'c', 4)});
  engine::AudioToolkit::Instance().ClearPlayLog();
  bool done = false;
  // The callback writes to a local variable, which stays alive because all the stepping happens
  // inside this test.
  parts.board->AutoDragOverTiles({0, 1, 2, 3, 4}, [&] { done = true; });
  Seconds(0.9f);
  EXPECT_EQ(parts.board->NumSelectedTiles(), 0);
  Seconds(0.2f);
  EXPECT_EQ(parts.board->NumSelectedTiles(), 1);
  EXPECT_TRUE(parts.board->InactiveLocked()) << "the player's input waits meanwhile";
  // The time is now 2.6 seconds. Cells were taken at 1.0, 1.5, 2.0 and 2.5, so four are selected
  // and the fifth follows at 3.0.
  Seconds(1.5f);
  EXPECT_EQ(parts.board->NumSelectedTiles(), 4);
  Seconds(1.1f);  // the fifth cell, half a second, and the release
  const auto& logs = parts.main->ScoringTracker()->GameLog()->ScoringLogs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].rank, static_cast<int>(Rank::StraightFlush));
  EXPECT_EQ(Plays("NQ_Larkmoor_Cards_Select"), 6) << "five cells and the play";
  EXPECT_FALSE(done);
  // The hand was released at 3.5 seconds and the callback is due at 5.5; this wait ends at 5.6.
  Seconds(1.9f);
  EXPECT_TRUE(done);
}

TEST_F(PresentationFixture, ARefillDueAfterTheBoardWasEmptiedNeverComes) {
  Start(9090);
  auto hand = bot->FindBest();
  bot->Trace(*hand);
  // Empties the board right after the release, while the played tiles are still leaving and the
  // refill is still to come.
  parts.board->RemoveAllCards();
  engine::AudioToolkit::Instance().ClearPlayLog();
  // Three seconds is well past the 0.9 at which the refill would have sounded. With no cards to
  // land, the board also stays inactive.
  Seconds(3);
  EXPECT_EQ(Plays("NQ_Larkmoor_Cards_Drop_Short"), 0);
  EXPECT_TRUE(parts.board->AllCardsRemoved());
  EXPECT_TRUE(parts.board->gridBoardInactive());
}

TEST_F(PresentationFixture, HighlightsLightTheListedCellsAndDarkenTheOthers) {
  Start(1111);
  // Cells 3 and 4 are disabled beforehand, so their active hit boxes below show that highlighting
  // switches a tile on again. Cell 9 is the listed tile that was never disabled.
  for (int cell : {3, 4}) parts.board->TileAt(cell)->Disable();
  parts.board->HighlightCards({3, 4, 9}, false);
  for (int cell = 0; cell < 25; ++cell) {
    CardTile* tile = parts.board->TileAt(cell);
    const bool listed = cell == 3 || cell == 4 || cell == 9;
    EXPECT_EQ(tile->Darkened(), !listed) << cell;
    if (listed) {
      EXPECT_TRUE(tile->HitBoxActive()) << cell;
      EXPECT_FALSE(tile->OutlineShown()) << "status false: no outline";
    }
  }
  // With status true the listed tile also gets its outline, which ClearHighlights must take away.
  parts.board->HighlightCards({12}, true);
  EXPECT_TRUE(parts.board->TileAt(12)->OutlineShown());
  parts.board->ClearHighlights();
  EXPECT_FALSE(parts.board->TileAt(12)->OutlineShown());
}

// --- the legend ---------------------------------------------------------------------------------

TEST_F(PresentationFixture, TheLegendShowsValuesAgainstTheirBaseAndPulsesThePlayedRank) {
  Start(2222);
  // Finds a row by its object name, which is the rank's localization key, and gives null if there
  // is none. The cast is needed because all returns of a lambda without a declared return type
  // must have the same type.
  auto rowOf = [&](Rank rank) {
    for (HandLegendBaseValue* row :
         parts.legend->_mainGameLegend.Get()->GetComponentsInChildren<HandLegendBaseValue>(true))
      if (row->Owner()->Name() == PokerHand::GetLocalizationKeyOfHandRank(rank)) return row;
    return static_cast<HandLegendBaseValue*>(nullptr);
  };
  auto theme = [](ColorPaletteLookups r) { return ColorPaletteManager::ThemeColor(r); };
  HandLegendBaseValue* high = rowOf(Rank::HighCard);
  // A high card is worth nothing, so its row shows a dash in place of a number.
  EXPECT_EQ(high->_valueSequencedLabel.Get()->TextLabel()->Text(), "-");
  EXPECT_EQ(high->_backingImage.Get()->GetColor(), theme(ColorPaletteLookups::Divider));

  auto pair = bot->FindHand(Rank::Pair);
  ASSERT_TRUE(pair);
  bot->Trace(*pair);
  Frames(1);
  // The animators do not follow the numbers of Rank: the pair is rank 1, but its animator has
  // index 8.
  EXPECT_TRUE(parts.legend->_mainGameAnimators[8].Get()->IsInState("Pulse")) << "the pair's row";
  Seconds(3.5f);  // the feedback has run: values moved
  HandLegendBaseValue* pairRow = rowOf(Rank::Pair);
  // Playing a rank lowers its value, so the pair is now below the 25 it started with and its row
  // takes the muted colours.
  EXPECT_LT(parts.main->ScoringTracker()->GetCurrentScoringValueForRank(Rank::Pair), 25);
  EXPECT_EQ(pairRow->_headerLabel.Get()->GetColor(), theme(ColorPaletteLookups::SubTitle));
  EXPECT_EQ(pairRow->_backingImage.Get()->GetColor(), theme(ColorPaletteLookups::Divider));
  // Whether the bot's pair earned a tier depends on the deal. Only a tiered hand raises the other
  // ranks, so the colour expected of the flush row follows from the log.
  const bool tiered =
      parts.main->ScoringTracker()->GameLog()->ScoringLogs()[0].topResult != Tier::None;
  HandLegendBaseValue* flush = rowOf(Rank::Flush);
  EXPECT_EQ(flush->_valueSequencedLabel.Get()->TextLabel()->GetColor(),
            theme(tiered ? ColorPaletteLookups::ProgressPositive : ColorPaletteLookups::BodyPrimary))
      << "a tiered pair raises the other ranks";
  // The text is compared a second after the colour, which gives the label time to arrive at the
  // new value.
  Seconds(1);
  EXPECT_EQ(flush->_valueSequencedLabel.Get()->TextLabel()->Text(),
            engine::Format("{0:n0}", parts.main->ScoringTracker()->GetCurrentScoringValueForRank(Rank::Flush)));
}

// The hand to beat is named in the player's language, as the legend names it.
TEST(HandToBeat, TheTemplateTextNamesTheHandInCapitals) {
  // Keeps culture changes made by the language switches below from reaching other tests.
  engine::ScopedCulture culture(engine::CurrentCulture());
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  engine::World world;
  auto* localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  // The names have their own joining characters: a no-break space in the English full house and a
  // non-breaking hyphen in the Russian one. An ordinary space or hyphen would not match.
  struct Case {
    SupportedLocales locale;
    Rank rank;
    const char* text;
  } cases[] = {
      {SupportedLocales::English, Rank::FullHouse, "BEAT A FULL\u00a0HOUSE"},  // the name on one line
      {SupportedLocales::Italian, Rank::FullHouse, "BATTI UN FULL"},
      {SupportedLocales::Spanish, Rank::FullHouse, "SUPERA UN FULL"},
      {SupportedLocales::German, Rank::FourOfAKind, "SCHLAGE EIN VIERLING"},
      {SupportedLocales::Russian, Rank::FullHouse, "ПОБЕЙТЕ ФУЛЛ\u2011ХАУС"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(localization->SetLanguage(c.locale));
    VizoRevov::ScoringTracker::SetHandToBeat(c.rank);
    engine::SceneObject* o = world.CreateObject("Label");
    // The object is switched on last, so the label already holds the template when the helper
    // becomes active and puts the name in. The text is checked without a step of the world.
    o->SetActive(false);
    o->AddComponent<engine::Label>()->SetText(localization->GetString("vizorevov_hand_to_beat"));
    o->AddComponent<HandToBeatHelper>();
    o->SetActive(true);
    EXPECT_EQ(o->GetComponent<engine::Label>()->Text(), c.text);
  }
  // The hand to beat is static and outlives this world, so it is set back for the tests that
  // follow.
  VizoRevov::ScoringTracker::SetHandToBeat(Rank::HighCard);
  world.DestroyImmediate(localization->Owner());
  engine::SetResourceRoot("");
}

// --- scoring feedback ---------------------------------------------------------------------------

TEST_F(PresentationFixture, FeedbackPlaysOneHandAtATime) {
  Start(3333);
  auto first = bot->FindBest();
  bot->Trace(*first);
  // Taken right after the release, as the start for measuring how long the first hand's feedback
  // lasts.
  const int released = world.time().FrameCount();
  WaitReady();  // under a second: the first hand's feedback is still playing
  auto second = bot->FindBest();
  // Read before the second trace, because playing a hand changes the values. The log must hold
  // this earlier number.
  const int valueBefore = parts.main->ScoringTracker()->GetCurrentScoringValueForRank(
      parts.main->CurrentBoardState()->dataModel.GetHandChoice(*second).HandRank());
  bot->Trace(*second);
  const auto& logs = parts.main->ScoringTracker()->GameLog()->ScoringLogs();
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[1].basePoints, valueBefore) << "scored at once, with the values before the update";
  auto* director = parts.main->_scoringVisualDirector.Get();
  EXPECT_EQ(director->Waiting(), 1u) << "queued behind the first";
  // The first hand's feedback takes 3 s (2 s without a tier) from its release.
  const bool firstTiered = logs[0].topResult != Tier::None;
  // Up to 240 frames, or 4 seconds, which is longer than the 3 that a tiered hand needs.
  for (int i = 0; i < 240 && director->Waiting() > 0; ++i) world.Step(kFrame);
  EXPECT_EQ(director->Waiting(), 0u);
  // (each wait counts from the frame after it starts: a few frames more)
  EXPECT_NEAR(static_cast<float>(world.time().FrameCount() - released), (firstTiered ? 3.0f : 2.0f) * 60,
              6);
  // Waiting does not count the hand being played, so it can be 0 while the queue is not yet empty.
  EXPECT_FALSE(director->IsQueueEmpty()) << "the second one plays now";
  Seconds(3.2f);
  EXPECT_TRUE(director->IsQueueEmpty());
  // Compares the number the label is heading for, which does not depend on how far its counting
  // has got.
  EXPECT_EQ(static_cast<int>(parts.main->_totalPointsLabel.Get()->TargetValue()),
            parts.main->ScoringTracker()->GameLog()->TotalScore());
}

// The tier and points banners of a scored hand cover none of the cards in play, in any frame of
// their show (their pop-in overshoot included), and a hand traced under them is played.
TEST_F(PresentationFixture, AScoredHandsBannersStayClearOfTheCardsAndTracingGoesOn) {
  Start(12345);
  // CardUnder finds no overlap when Tiles is missing, so without this check the test could pass
  // without measuring anything.
  ASSERT_NE(parts.board->Owner()->FindChild("Tiles"), nullptr);
  int shownFrames = 0;
  std::string overlap;
  auto check = [&] {
    // A frame that shows both banners counts twice. Only the first overlap is kept, as its text
    // names the style and the cell.
    for (Style style : {Style::HandValue, Style::Modifier}) {
      if (!parts.popups->Showing(style)) continue;
      ++shownFrames;
      if (overlap.empty()) overlap = CardUnder(style);
    }
  };
  // Steps one frame at a time with a check after each, since an overlap during the pop-in may last
  // only a few frames.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      world.Step(kFrame);
      check();
    }
  };

  auto first = bot->FindBest();
  ASSERT_TRUE(first);
  bot->Trace(*first);
  for (int i = 0; i < 240 && !parts.popups->Showing(Style::HandValue); ++i) frames(1);
  ASSERT_TRUE(parts.popups->Showing(Style::HandValue)) << "the best hand has a tier";
  // The board is ready again while the first hand's tier banner is still up, which is the moment
  // the second trace needs.
  for (int i = 0; i < 240 && !bot->BoardReady(); ++i) frames(1);
  ASSERT_TRUE(parts.popups->Showing(Style::HandValue));
  auto second = bot->FindBest();
  ASSERT_TRUE(second);
  bot->Trace(*second);
  EXPECT_EQ(parts.main->ScoringTracker()->GameLog()->ScoringLogs().size(), 2u)
      << "a hand traced while the banners show is played";
  frames(7 * 60);  // both hands' feedback
  // More than 180 sightings show that the banners really were on screen, so that an empty overlap
  // means something.
  EXPECT_GT(shownFrames, 3 * 60);
  EXPECT_EQ(overlap, "");
}

TEST_F(PresentationFixture, AnUntieredHandSkipsTheShoutButShowsThePoints) {
  Start(4444);
  auto* director = parts.main->_scoringVisualDirector.Get();
  // The log is filled by hand and given straight to the director, so no hand is played and the
  // result does not depend on the deal. Its topResult is left as constructed, with no tier.
  VizoRevov::GameLog::ScoringLog untiered;
  untiered.hand = parts.main->CurrentBoardState()->dataModel.GetHandChoice(*bot->FindHand(Rank::Pair));
  untiered.rank = 1;
  untiered.basePoints = 25;
  untiered.totalPoints = 25;
  engine::AudioToolkit::Instance().ClearPlayLog();
  director->AddScoringLog(untiered);
  // No shout is up at 1.1 seconds, and the points are there by 1.4.
  Seconds(1.1f);
  EXPECT_FALSE(parts.popups->Showing(Style::HandValue));
  Seconds(0.3f);
  ASSERT_TRUE(parts.popups->Showing(Style::Modifier));
  auto* sums = parts.popups->GetObject(Style::Modifier)->GetComponent<ScoringPopupModifierHelper>();
  // With no multiplier the base score stands alone, so the multiplier and its sign are both
  // disabled.
  EXPECT_EQ(sums->_baseScores[0].Get()->Text(), "25");
  EXPECT_FALSE(sums->_modifiers[0].Get()->Enabled());
  EXPECT_FALSE(sums->_signs[0].Get()->Enabled());
  EXPECT_TRUE(sums->_standardIndicator.Get()->ActiveSelf());
  for (const char* tier : {"NQ_Larkmoor_Match_Nuts", "NQ_Larkmoor_Match_Great",
                           "NQ_Larkmoor_Match_Nice", "NQ_Larkmoor_Match_Ok"})
    EXPECT_EQ(Plays(tier), 0);
}

// A rejected hand's banner stays clear of the cards; a second later it and the popups are gone.
TEST_F(PresentationFixture, ARejectedHandsBannerStaysClearOfTheCardsAndGoesASecondLater) {
  Start(5555);
  auto* director = parts.main->_scoringVisualDirector.Get();
  auto hand = bot->FindBest();
  bot->Trace(*hand);
  // By now the tier banner of the played hand is up, so the test can show that a rejection clears
  // it too.
  Seconds(1.2f);
  ASSERT_TRUE(parts.popups->Showing(Style::HandValue));
  // Calls the handler directly, which avoids playing through to the bonus round.
  director->OnBonusHandRejected(*parts.main->CurrentBoardState());
  EXPECT_TRUE(parts.popups->Showing(Style::RejectedHand));
  // Clear of the cards for the whole show, its pop-in overshoot included.
  std::string overlap;
  // These 60 frames are the full second the banner lasts; the short wait after the loop steps just
  // past its end.
  for (int i = 0; i < 60; ++i) {
    world.Step(kFrame);
    if (overlap.empty()) overlap = CardUnder(Style::RejectedHand);
  }
  EXPECT_EQ(overlap, "");
  Seconds(0.05f);
  EXPECT_FALSE(parts.popups->Showing(Style::HandValue));
  EXPECT_FALSE(parts.popups->Showing(Style::RejectedHand));
}

TEST(GridPopups, StylesShowTheirObjectsFilledFromTheLog) {
  // French puts a comma before decimals and a no-break space between thousands, so numbers
  // formatted without regard to the culture would fail.
  engine::ScopedCulture french{*engine::Culture::Find("fr")};
  engine::World world;
  engine::SceneObject* layer = world.CreateObject("Popups");
  auto* driver = layer->AddComponent<GridBoardPopupDriver>();
  engine::SceneObject* value = world.CreateObject("HandValue", layer);
  auto* shout = value->AddComponent<ScoringPopupHandValueHelper>();
  // The order matters: the shout-outs are picked by index, from 0 for the nuts to 3 for the low
  // tier.
  for (const char* n : {"Nut", "High", "Medium", "Low"})
    shout->_handValueShoutouts.emplace_back(world.CreateObject(n, value));
  shout->_bonusValueShoutout = world.CreateObject("Bonus", value);
  engine::SceneObject* modifier = world.CreateObject("Modifier", layer);
  auto* sums = modifier->AddComponent<ScoringPopupModifierHelper>();
  auto label = [&](const char* n) { return world.CreateObject(n, modifier)->AddComponent<engine::Label>(); };
  // Unlike the plain labels, the base score needs a RectTransform, because its position is changed
  // when it stands alone.
  auto ui = [&](const char* n) {
    engine::SceneObject* o = engine::CreateUIObject(world, n, modifier);
    return o->AddComponent<engine::Label>();
  };
  sums->_baseScores = {ui("Base")};
  // Starts away from the centre, so an x of 0 later can only come from the popup code.
  sums->_baseScores[0].Get()->GetRectTransform()->SetAnchoredPosition({-165, -26});
  sums->_modifiers = {label("Times")};
  sums->_signs = {label("Sign")};
  sums->_streakIndicator = world.CreateObject("Streak", modifier);
  sums->_standardIndicator = world.CreateObject("Standard", modifier);
  sums->_bonusIndicator = world.CreateObject("BonusRound", modifier);
  driver->_popupObjects = {{Style::HandValue, value}, {Style::Modifier, modifier}};
  // Called once the objects are registered; it hides the whole layer until a popup is asked for.
  driver->Initialize();
  EXPECT_FALSE(layer->ActiveSelf());

  struct Case {
    Tier tier;
    int shown;  // index of the shout-out shown; 4: the bonus one
  };
  // The same objects serve all cases in turn, so each activation must also switch off what the one
  // before it showed. The bonus tier lies outside the four and has its own object.
  for (const Case c : {Case{Tier::Nut, 0}, Case{Tier::Low, 3}, Case{Tier::BonusHand20, 4}}) {
    VizoRevov::GameLog::ScoringLog log;
    log.topResult = c.tier;
    driver->ActivateGridBoardPopup(Style::HandValue, &log);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(shout->_handValueShoutouts[static_cast<size_t>(i)].Get()->ActiveSelf(), i == c.shown);
    EXPECT_EQ(shout->_bonusValueShoutout.Get()->ActiveSelf(), c.shown == 4);
  }
  // The points in the language's marks, centred when they stand alone; the label over them
  // names what paid: the bonus round, a streak, or plain points.
  struct Sum {
    const char* what;
    int base;
    // A modifier of 0 means the hand was not multiplied.
    float modifier;
    int streak;
    Tier tier;
    const char* baseText;
    const char* timesText;  // null: no multiplier shown
    const char* label;      // the indicator shown
  } sums_[] = {
      {"streak", 600, 3.25f, 3, Tier::Nut, "600", "3,25", "Streak"},
      {"plain points alone", 29, 0, 1, Tier::None, "29", nullptr, "Standard"},
      {"thousands", 3328, 0, 0, Tier::None, "3\u00A0328", nullptr, "Standard"},
      {"bonus hand in a streak", 1200, 0, 5, Tier::BonusHand20, "1\u00A0200", nullptr, "BonusRound"},
      {"multiplied again", 500, 4, 0, Tier::Nut, "500", "4", "Standard"},
  };
  // The cases also settle which label wins: a streak count of 3 shows the streak, counts of 0 and
  // 1 show plain points, and a bonus tier shows the bonus round even with a count of 5.
  for (const Sum& c : sums_) {
    VizoRevov::GameLog::ScoringLog log;
    log.basePoints = c.base;
    log.modifier = c.modifier;
    log.streakCount = c.streak;
    log.topResult = c.tier;
    driver->ActivateGridBoardPopup(Style::Modifier, &log);
    engine::Label* base = sums->_baseScores[0].Get();
    EXPECT_EQ(base->Text(), c.baseText) << c.what;
    EXPECT_EQ(sums->_modifiers[0].Get()->Enabled(), c.timesText != nullptr) << c.what;
    if (c.timesText) {
      EXPECT_EQ(sums->_modifiers[0].Get()->Text(), c.timesText) << c.what;
    }
    const bool alone = c.timesText == nullptr;
    EXPECT_EQ(base->HAlign(), alone ? engine::HorizontalAlignment::Center : engine::HorizontalAlignment::Right)
        << c.what;
    // Where a multiplied sum stands is the render test's to measure, by its drawn line.
    if (alone) EXPECT_EQ(base->GetRectTransform()->AnchoredPosition().x, 0.0f) << c.what;
    // Checks all three indicators each time, so exactly one may be on.
    for (const auto& [name, indicator] : {std::pair{"Streak", sums->_streakIndicator},
                                          std::pair{"Standard", sums->_standardIndicator},
                                          std::pair{"BonusRound", sums->_bonusIndicator}})
      EXPECT_EQ(indicator.Get()->ActiveSelf(), std::string(name) == c.label) << c.what << ": " << name;
  }

  ZJDebug::Capture capture;
  // No object was registered for this style, so the driver logs an error that names it.
  driver->ActivateGridBoardPopup(Style::TimesUp);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Missing Object for TimesUp"));
  driver->DeactivateGridBoardPopups();
  EXPECT_FALSE(value->ActiveSelf());
  EXPECT_FALSE(modifier->ActiveSelf());
}

}  // namespace
