// Each game's info popup, opened by a tap on the statistics screen's info button in each of the
// seven languages: its headings, texts and tutorial buttons are the string tables' texts for the
// game's sections, every section fits the card without scrolling (or, where its texts stand at
// the smallest size that reads, the list scrolls to the rest), the title's copy stands over
// the title and the pointer under the info button; the close cross stands above the scrolling
// list; the close cross, the backdrop and a tutorial button do what they say. Vizo Revov's popup
// goes on, past its sections, to its example hands: ten rows from Royal Flush down, each named
// and explained in the language over its five cards.
// Pictures: screenshots/info-popup-<game>-<code>.png (and -hands- for the rows, scrolled to).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/home/home_templates.h"
#include "app/leaderboards/leaderboard_fixture.h"
#include "app/states/main_state_director.h"
#include "app/statsscreen/mini_game_stats_screen.h"
#include "app/statsscreen/stats_screen_templates.h"
#include "engine/render/font_system.h"
#include "engine/ui/input.h"
#include "engine/ui/scroll_rect.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "games/vizorevov/screen/card_tile.h"
#include "games/vizorevov/screen/game_screen.h"
#include "poker/widgets/card_sprites.h"
#include "ui/header/info_popup_template.h"
#include "ui/input/larkmoor_input_module.h"
#include "support/screenshot.h"
#include "ui/localization/localizer.h"
#include "ui/tutorials/tutorial_services.h"

using GameType = MiniGames::GameType;
using testing_support::BackendOp;
using testing_support::FakeAnswer;

namespace {

struct Locale {
  SupportedLocales locale;
  const char* code;
};
constexpr Locale kLocales[] = {{SupportedLocales::English, "en"},    {SupportedLocales::German, "de"},
                               {SupportedLocales::Spanish, "es"},    {SupportedLocales::French, "fr"},
                               {SupportedLocales::Italian, "it"},    {SupportedLocales::Portuguese, "pt"},
                               {SupportedLocales::Russian, "ru"}};

struct Popup {
  GameType game;
  const char* name;
  std::vector<std::pair<const char*, const char*>> sections;  // heading key, text key
  int tutorials;
  bool hands = false;  // the example hands follow the sections
};
const Popup kPopups[] = {
    {GameType::VizoRevov,
     "vizorevov",
     {{"info_how_to_play", "vizorevov_info_rules"},
      {"info_scoring", "vizorevov_info_scoring"},
      {"vizorevov_info_bonus_title", "vizorevov_info_bonus"}},
     2,
     true},
    {GameType::ZudorovodIviz,
     "zudorovodiviz",
     {{"info_how_to_play", "strongest_hand_info_rounds"},
      {"strongest_hand_info_choose_title", "strongest_hand_info_choose"},
      {"strongest_hand_info_rate_title", "strongest_hand_info_rate"},
      {"info_scoring", "strongest_hand_info_scoring"},
      {"strongest_hand_info_lightning_title", "strongest_hand_info_lightning"}},
     3},
    {GameType::VuzOvIzIver,
     "vuzoviziver",
     {{"info_how_to_play", "all_in_or_fold_info_rules"}, {"info_scoring", "all_in_or_fold_info_scoring"}},
     1},
};

// Replays asked for, in order.
struct ReplayRecorder : NoTutorials {
  std::vector<std::pair<GameType, int>> replays;
  void GetTutorialProgress(GameType, int& current, int& total) override {
    current = 0;
    total = 3;
  }
  void ReplayTutorial(GameType game, int index) override { replays.emplace_back(game, index); }
};

engine::SceneObject* Child(engine::SceneObject* o, std::initializer_list<const char*> path) {
  for (const char* step : path) o = o ? o->FindChild(step) : nullptr;
  return o;
}

std::string Text(engine::SceneObject* o, const char* child) {
  engine::SceneObject* c = o ? o->FindChild(child) : nullptr;
  auto* label = c ? c->GetComponent<engine::Label>() : nullptr;
  return label ? label->Text() : "<none>";
}

struct InfoPopupFixture : testing_support::LeaderboardFixture {
  MiniGameStatsScreenController* screen = nullptr;
  ReplayRecorder recorder;

  InfoPopupFixture() {
    world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
    engine::CreateEventSystem(world)->Owner()->AddComponent<LarkmoorInputModule>();
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
    RegisterHomeTemplates(templates);
    RegisterMiniGameArtTemplates(templates, ShippedMiniGameData());
    RegisterStatsScreenTemplates(world);
    VizoRevovScreen::RegisterTemplates(templates);
    ZudorovodIvizScreen::RegisterTemplates(templates);
    VuzOvIzIverScreen::RegisterTemplates(templates);
    backend.SetDefault(BackendOp::GetStatsData, FakeAnswer::Success());
    TutorialServices::SetProvider(&recorder);
  }
  ~InfoPopupFixture() override { TutorialServices::ClearProvider(&recorder); }

  void SetUp() override {
    ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
  }

  void Open(GameType game) {
    Game(game);
    screen = Make<MiniGameStatsScreenController>(StateTemplatePath(BaseGameStates::MiniGameStatsState),
                                                 canvas.object);
    screen->_popupCanvas = engine::UiRect(canvas.object);
    screen->Initialize(game, nullptr, StatsState::PlayHistory);
    Wait(0.5f);
  }
  void Close() {
    world.Destroy(screen->Owner());
    Wait(0.1f);
  }
  void Tap(engine::SceneObject* o) {
    engine::InputState& input = engine::InputState::Of(world);
    const engine::Vector2 at = o->GetComponent<engine::RectTransform>()->WorldRect().center();
    input.PointerDown(engine::kMouseLeft, at);
    Wait(kDelta);
    input.PointerUp(engine::kMouseLeft, at);
    Wait(kDelta);
  }
  engine::SceneObject* PopupObject() const {
    InfoPopupController* popup = screen->InfoPopup();
    return popup ? popup->Owner() : nullptr;
  }
};

}  // namespace

TEST_F(InfoPopupFixture, EachGamesPopupShowsItsRulesAndScoringInEveryLanguage) {
  for (const Locale& locale : kLocales) {
    ASSERT_TRUE(localization->SetLanguage(locale.locale));
    for (const Popup& expected : kPopups) {
      SCOPED_TRACE(std::string(expected.name) + " in " + locale.code);
      Open(expected.game);
      engine::SceneObject* button = screen->_titleInfoButton->Owner();
      ASSERT_TRUE(button->ActiveInHierarchy());
      Tap(button);
      engine::SceneObject* popup = PopupObject();
      ASSERT_NE(popup, nullptr);
      ASSERT_TRUE(popup->ActiveInHierarchy());
      Wait(0.5f);  // the sections have popped in

      engine::SceneObject* card = Child(popup, {"Safe", "InfoBox", "Card"});
      engine::SceneObject* list = Child(card, {"Viewport", "Content"});
      ASSERT_NE(list, nullptr);
      std::vector<engine::SceneObject*> sections = list->Children();
      ASSERT_EQ(sections.size(), expected.sections.size() + (expected.hands ? 1 : 0));
      engine::SceneObject* hands = expected.hands ? sections.back() : nullptr;
      if (hands) sections.pop_back();
      for (size_t i = 0; i < sections.size(); ++i) {
        const auto [heading, text] = expected.sections[i];
        EXPECT_TRUE(localization->HasTranslationForKey(heading)) << heading;
        EXPECT_TRUE(localization->HasTranslationForKey(text)) << text;
        EXPECT_EQ(Text(sections[i], "Heading"), localization->GetString(heading));
        EXPECT_EQ(Text(sections[i], "Text"), localization->GetString(text));
        // Nothing wider than its line.
        for (const char* part : {"Heading", "Text"}) {
          auto* label = sections[i]->FindChild(part)->GetComponent<engine::Label>();
          EXPECT_LE(label->TextBounds().width, label->GetRectTransform()->GetRect().width + 0.5f)
              << part << " " << i;
        }
      }
      // Every section is in view without scrolling (the example hands scroll into view), unless
      // the texts stand at the smallest size that reads: then the list scrolls to the rest.
      engine::RectTransform* viewport = engine::UiRect(card->FindChild("Viewport"));
      const float lastBottom = engine::UiRect(sections.back())->WorldRect().yMin();
      if (lastBottom < viewport->WorldRect().yMin() - 0.5f) {
        const auto* text = sections[0]->FindChild("Text")->GetComponent<engine::Label>();
        EXPECT_EQ(text->FontSize(), InfoPopupTemplates::kSmallestText);
        auto* scroll = viewport->Owner()->GetComponent<engine::ScrollRect>();
        ASSERT_TRUE(scroll && scroll->Vertical());
      }
      // The close cross stands above the list's view, so nothing scrolls under it.
      const engine::Rect cross = engine::UiRect(card->FindChild("CloseButton"))->WorldRect();
      EXPECT_GE(cross.yMin(), viewport->WorldRect().yMax());
      if (hands) {
        SCOPED_TRACE("example hands");
        EXPECT_EQ(Text(hands, "Heading"), localization->GetString("vizorevov_info_hands_title"));
        std::vector<engine::SceneObject*> rows;
        for (engine::SceneObject* c : hands->Children())
          if (c->GetComponent<CardHandBuilderController>()) rows.push_back(c);
        ASSERT_EQ(rows.size(), 10u);
        for (size_t r = 0; r < rows.size(); ++r) {
          const std::string n = std::to_string(r + 1);
          EXPECT_TRUE(localization->HasTranslationForKey("vizorevov_info_hand_" + n)) << n;
          EXPECT_EQ(Text(rows[r], "Title"), localization->GetString("vizorevov_info_hand_title_" + n));
          EXPECT_EQ(Text(rows[r], "Message"), localization->GetString("vizorevov_info_hand_" + n));
          auto* message = rows[r]->FindChild("Message")->GetComponent<engine::Label>();
          EXPECT_LE(message->TextBounds().height, message->GetRectTransform()->GetRect().height + 0.5f) << n;
          EXPECT_EQ(rows[r]->GetComponent<CardHandBuilderController>()->_cardTiles.size(), 5u);
        }
        // Royal flush first, ten to ace of spades; high card last.
        auto value = [&](size_t row, size_t card) {
          CardTile* tile = rows[row]->GetComponent<CardHandBuilderController>()->_cardTiles[card].Get();
          return tile->CardValue->SpriteName() + " " + tile->BackgroundSuitImage->SpriteName();
        };
        EXPECT_EQ(value(0, 0), "value_T suit_s");
        EXPECT_EQ(value(0, 4), "value_A suit_s");
        EXPECT_EQ(value(9, 0), "value_A suit_s");
        if (locale.locale == SupportedLocales::Italian) {
          EXPECT_EQ(Text(rows[3], "Title"), "FULL");
          EXPECT_EQ(Text(rows[3], "Message"), "Tre carte dello stesso valore e altre due carte di uno stesso valore");
        }
        // Scrolled to the end, the last row is in view.
        auto* scroll = card->FindChild("Viewport")->GetComponent<engine::ScrollRect>();
        scroll->SetVerticalNormalizedPosition(0);
        Wait(0.2f);
        EXPECT_GE(engine::UiRect(rows.back())->WorldRect().yMin(), viewport->WorldRect().yMin() - 1.0f);
        testing_support::TakeScreenshot(world, std::string("info-popup-") + expected.name + "-hands-" +
                                                   locale.code + ".png");
        scroll->SetVerticalNormalizedPosition(1);
        Wait(0.2f);
      }

      engine::SceneObject* tutorials = card->FindChild("Tutorials");
      ASSERT_NE(tutorials, nullptr);
      for (int i = 0; i < 3; ++i) {
        engine::SceneObject* b = tutorials->FindChild("Tutorial" + std::to_string(i));
        ASSERT_EQ(b != nullptr, i < expected.tutorials) << i;
        if (b)
          EXPECT_EQ(b->GetComponentInChildren<engine::Label>()->Text(),
                    localization->GetString("tutorial_tutorial_number", {engine::FormatArg(i + 1)}));
      }

      // The title's copy stands where the title stands, with its name; the pointer is under the
      // info button.
      InfoPopupController* controller = screen->InfoPopup();
      engine::SceneObject* copy = controller->TitleCopy();
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(Text(copy, "Name"), screen->_titleText->Text());
      EXPECT_NEAR(copy->Position().y, screen->_titleRoot->Position().y, 0.5f);
      EXPECT_NEAR(controller->_infoPoint->Owner()->Position().x, button->Position().x, 1.0f);

      testing_support::TakeScreenshot(world, std::string("info-popup-") + expected.name + "-" +
                                                 locale.code + ".png");
      Tap(card->FindChild("CloseButton"));
      EXPECT_FALSE(popup->ActiveSelf());
      Close();
    }
  }
}

TEST_F(InfoPopupFixture, TheBackdropAndTheButtonCloseThePopupTheButtonReopensItATutorialButtonReplays) {
  Open(GameType::ZudorovodIviz);
  engine::SceneObject* button = screen->_titleInfoButton->Owner();
  Tap(button);
  engine::SceneObject* popup = PopupObject();
  ASSERT_NE(popup, nullptr);
  // A tap beside the card, on the dim, closes it; a tap on the card does not.
  Tap(Child(popup, {"Safe", "InfoBox", "Card", "Viewport"}));
  EXPECT_TRUE(popup->ActiveSelf());
  engine::InputState& input = engine::InputState::Of(world);
  input.PointerDown(engine::kMouseLeft, {8, 8});
  Wait(kDelta);
  input.PointerUp(engine::kMouseLeft, {8, 8});
  Wait(kDelta);
  EXPECT_FALSE(popup->ActiveSelf());

  // The info button brings the same popup back, and a tap on it (on the title's copy) closes it.
  Tap(button);
  EXPECT_EQ(PopupObject(), popup);
  EXPECT_TRUE(popup->ActiveSelf());
  Tap(button);
  EXPECT_FALSE(popup->ActiveSelf());

  // Its last tutorial button closes it and asks for that replay.
  Tap(button);
  ASSERT_TRUE(popup->ActiveSelf());
  Tap(Child(popup, {"Safe", "InfoBox", "Card", "Tutorials", "Tutorial2"}));
  EXPECT_FALSE(popup->ActiveSelf());
  ASSERT_EQ(recorder.replays.size(), 1u);
  EXPECT_EQ(recorder.replays[0], std::make_pair(GameType::ZudorovodIviz, 2));
}
