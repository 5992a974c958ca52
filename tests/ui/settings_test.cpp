/*
 * Presses buttons in the settings popup and the debug menus and checks what is shown, played and
 * reported, and in which order. The fixture puts a SettingsMenu on a canvas; a test opens the
 * popup with CreateSettingsMenu, reaches its buttons by path and steps the world where an effect
 * needs a frame. The game callbacks, the preferences and the screen change write to one journal,
 * so their order compares as a list. The audio toolkit, the preferences provider and
 * WithoutDirector outlive a test, so the fixture sets them up and puts them back. The toggle and
 * debug tests build their own worlds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "ui/settings/debug_menu.h"
#include "ui/settings/settings_popup.h"
#include "ui/settings/settings_popup_template.h"
#include "ui/settings/sound_preferences.h"

namespace {

// Writes into a journal it does not own, which must outlive it. It keeps no on/off state, so a
// test sees that a store was asked for, not which value was stored.
struct RecordingPreferences : ISoundPreferences {
  std::vector<std::string>* journal;
  explicit RecordingPreferences(std::vector<std::string>* j) : journal(j) {}
  void ToggleMusicOn() override { journal->push_back("store music"); }
  void ToggleSfxOn() override { journal->push_back("store sfx"); }
};

// The order of the members matters: preferences takes the address of journal, so journal is
// declared first and destroyed later.
struct SettingsFixture : ::testing::Test {
  engine::World world;
  engine::AudioToolkit& toolkit = engine::AudioToolkit::Instance();
  std::vector<std::string> journal;
  RecordingPreferences preferences{&journal};
  SettingsMenu* menu = nullptr;

  SettingsFixture() {
    RegisterSettingsTemplates(engine::TemplateRegistry::Of(world));
    engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
    menu = canvas.object->AddComponent<SettingsMenu>();
    menu->OnQuitGame = [this] { journal.push_back("game quits"); };
    menu->OnRestartGame = [this] { journal.push_back("game restarts"); };
    SoundPreferences::SetProvider(&preferences);
    // The toolkit is a singleton. Volume, mute and play log are set here so that an earlier test
    // cannot change the switches' first state or the play counts.
    toolkit.SetCategoryVolume(engine::AudioToolkit::kMusicCategory, 0.8f);
    toolkit.SetMuted(false);
    toolkit.ClearPlayLog();
    // A static hook that captures this fixture. The destructor has to empty it, or a later call
    // would reach a destroyed journal.
    SettingsPopup::WithoutDirector = [this](bool quit) {
      journal.push_back(quit ? "to the home screen" : "restart the state");
    };
  }
  ~SettingsFixture() override {
    SoundPreferences::ClearProvider(&preferences);
    SettingsPopup::WithoutDirector = nullptr;
    toolkit.SetMuted(false);
    toolkit.SetCategoryVolume(engine::AudioToolkit::kMusicCategory, 0.8f);
  }
  // Null until the first CreateSettingsMenu. The helpers below use the result unchecked, so a test
  // must open the menu before calling them.
  SettingsPopup* Popup() { return menu->Popup(); }
  // Walks down from the popup's root one child name at a time: "Frame/Fill/Settings/Quit" looks up
  // Frame, then Fill, then Settings, then Quit, and presses the button there. A missing name ends
  // only this helper, since ASSERT_NE returns from the function it stands in; the calling test
  // goes on.
  void Press(const char* path) {
    engine::SceneObject* o = Popup()->Owner();
    std::string rest = path;
    while (!rest.empty()) {
      size_t slash = rest.find('/');
      // Without a slash the length is npos, so substr takes the whole of the last name.
      o = o->FindChild(rest.substr(0, slash));
      ASSERT_NE(o, nullptr) << path;
      rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    o->GetComponent<engine::Button>()->Press();
  }
  bool Shown(const char* panel) {
    return Popup()->Owner()->FindChild("Frame")->FindChild("Fill")->FindChild(panel)->ActiveSelf();
  }
  // These two read the popup's toggles rather than the toolkit, so a test can compare what is
  // shown with the volume or mute behind it.
  bool MusicShowsOn() { return Popup()->_musicToggle.Get()->IsOn(); }
  bool SoundShowsOn() { return Popup()->_sfxToggle.Get()->IsOn(); }
  float MusicVolume() { return toolkit.GetCategoryVolume(engine::AudioToolkit::kMusicCategory); }
};

constexpr const char* kMusicSwitch = "Frame/Fill/Settings/Music/Switch";
constexpr const char* kSoundSwitch = "Frame/Fill/Settings/Sound/Switch";

TEST_F(SettingsFixture, OpeningTwiceMakesOnePopupAndResetsItsPanels) {
  menu->CreateSettingsMenu();
  SettingsPopup* first = Popup();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(menu->IsOpen());
  Press("Frame/Fill/Settings/Quit");
  EXPECT_FALSE(Shown("Settings"));
  EXPECT_TRUE(Shown("Confirm"));
  Press("Frame/Fill/Confirm/Cancel");  // keeps playing: closed, no sound
  EXPECT_FALSE(menu->IsOpen());
  menu->CreateSettingsMenu();
  EXPECT_EQ(Popup(), first);
  EXPECT_TRUE(Shown("Settings")) << "the settings again, not the confirmation";
  EXPECT_FALSE(Shown("Confirm"));
  // One soft sound for each of the two openings; Cancel adds none. The single click comes from the
  // Quit press.
  EXPECT_EQ(toolkit.CountPlays("NQ_Larkmoor_Menu_Soft"), 2);
  EXPECT_EQ(toolkit.CountPlays("NQ_Larkmoor_Menu_Click"), 1);

  // The popup is still open from the second call, so this also shows that CreateSettingsMenu
  // applies the flag to a popup already on screen.
  menu->_showExitButton = false;
  menu->CreateSettingsMenu();
  EXPECT_FALSE(Popup()->_exitButton.Get()->ActiveSelf());
}

// The switch shows on at 0.8 and off at 0 and at 0.5, but a press goes by whether there is any
// volume: from 0 it sets 0.8, from 0.8 or 0.5 it sets 0. So at 0.5 the switch shows off both
// before and after the press.
TEST_F(SettingsFixture, TheMusicSwitchFollowsAndSetsTheMusicVolume) {
  struct Case {
    float volume;      // before opening
    bool shownOn;      // at opening
    float afterPress;  // volume after one press
    bool onAfter;
  };
  for (const Case c : {Case{0.8f, true, 0, false}, Case{0, false, 0.8f, true},
                       Case{0.5f, false, 0, false}}) {
    SCOPED_TRACE(c.volume);
    toolkit.SetCategoryVolume(engine::AudioToolkit::kMusicCategory, c.volume);
    menu->CreateSettingsMenu();
    EXPECT_EQ(MusicShowsOn(), c.shownOn);
    journal.clear();
    Press(kMusicSwitch);
    EXPECT_EQ(MusicVolume(), c.afterPress);
    EXPECT_EQ(MusicShowsOn(), c.onAfter);
    EXPECT_EQ(journal, std::vector<std::string>{"store music"});
    // Closes the popup so that the next case opens it again and the switch reads the new volume.
    Popup()->KeepPlaying();
  }
  EXPECT_EQ(toolkit.CountPlays("qr_audio_sh_resultsButton_v1"), 3);
}

// The switch shows the opposite of the mute flag: on means not muted. Both directions ask the
// preferences to store, hence two equal entries.
TEST_F(SettingsFixture, TheSoundSwitchInvertsTheMuteAndStoresIt) {
  menu->CreateSettingsMenu();
  EXPECT_TRUE(SoundShowsOn());
  Press(kSoundSwitch);
  EXPECT_TRUE(toolkit.IsMuted());
  EXPECT_FALSE(SoundShowsOn());
  Press(kSoundSwitch);
  EXPECT_FALSE(toolkit.IsMuted());
  EXPECT_TRUE(SoundShowsOn());
  EXPECT_EQ(journal, (std::vector<std::string>{"store sfx", "store sfx"}));
  Popup()->KeepPlaying();
  // Changed while the popup is closed, so no press tells the switch about it.
  toolkit.SetMuted(true);
  menu->CreateSettingsMenu();
  EXPECT_FALSE(SoundShowsOn()) << "read from the toolkit at opening";
}

// Pressing Yes must first stop the sounds, then call the game, then change the screen. The first
// two are checked inside the callback; the journal's order proves the last.
TEST_F(SettingsFixture, ConfirmingStopsTheSoundsThenRunsTheGameCallbackThenChangesScreen) {
  struct Case {
    const char* button;
    const char* message;
    std::vector<std::string> journal;
  };
  const Case cases[] = {
      {"Frame/Fill/Settings/Quit", "settings_game_confirm_quit",
       {"game quits", "to the home screen"}},
      {"Frame/Fill/Settings/Restart", "settings_game_confirm_reset",
       {"game restarts", "restart the state"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    journal.clear();
    menu->CreateSettingsMenu();
    Press(c.button);
    EXPECT_EQ(Popup()->_confirmationPanelMessage.Get()->Text(), c.message)
        << "no string table: the key shows";
    // Drops the sounds of opening and of the first button, so that the front of the log is the
    // first request made by Yes.
    toolkit.ClearPlayLog();
    // The callbacks see the sounds already stopped.
    Popup()->OnQuitGame = Popup()->OnRestartGame = [this, &c] {
      ASSERT_FALSE(toolkit.PlayLog().empty());
      EXPECT_EQ(toolkit.PlayLog().front().request, engine::AudioRequest::StopAll);
      journal.push_back(c.journal[0]);
    };
    Press("Frame/Fill/Confirm/Yes");
    EXPECT_EQ(journal, c.journal);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(toolkit.CountPlays("NQ_Larkmoor_Button_Play"), 1);
  }
}

TEST_F(SettingsFixture, DismissClosesOnlyAnOpenPopupAndTheMenuTakesItsPopupAlong) {
  menu->Dismiss();  // none yet: nothing
  EXPECT_EQ(toolkit.CountPlays("NQ_Larkmoor_Menu_Soft"), 0);
  menu->CreateSettingsMenu();
  menu->Dismiss();
  EXPECT_FALSE(menu->IsOpen());
  menu->Dismiss();  // already closed: no second sound
  // One sound from opening and one from the first Dismiss; the second Dismiss adds nothing.
  EXPECT_EQ(toolkit.CountPlays("NQ_Larkmoor_Menu_Soft"), 2);
  // Taken while the menu still exists, because Popup() goes through it. A handle can be asked
  // after the object has gone, where a plain pointer would dangle.
  engine::Handle<engine::SceneObject> popup(Popup()->Owner());
  world.Destroy(menu->Owner());
  world.Step(0.02f);
  EXPECT_EQ(popup.Get(), nullptr);
}

engine::Rect WorldRectOf(engine::SceneObject* o) {
  return o->GetComponent<engine::RectTransform>()->WorldRect();
}

// While the menu holds the game an opaque cover lies over the board's pieces (the smallest
// rectangle round them all), just under the popup, and follows them; it goes in the frame after
// the menu has closed, with the hold.
TEST_F(SettingsFixture, WhileItHoldsTheGameACoverHidesTheBoardUnderThePopup) {
  // Anchors and pivot are at the bottom left, so the cards span x 100 to 500 and y 300 to 500, the
  // board x 300 to 450 and y 50 to 150. Round both lies a rectangle 400 wide (100 to 500) and 450
  // high (50 to 500).
  engine::SceneObject* root = menu->Owner();
  engine::SceneObject* cards = engine::CreateUIObject(world, "Cards", root);
  engine::PlaceRect(cards->GetComponent<engine::RectTransform>(), {0, 0}, {0, 0}, {100, 300},
                    {400, 200}, {0, 0});
  engine::SceneObject* board = engine::CreateUIObject(world, "Board", root);
  engine::PlaceRect(board->GetComponent<engine::RectTransform>(), {0, 0}, {0, 0}, {300, 50},
                    {150, 100}, {0, 0});
  menu->_coveredAreas = {cards, board};
  std::vector<bool> paused;
  menu->SetGamePaused = [&](bool p) { paused.push_back(p); };

  // Works the rectangle out anew at each call, so it is also right after the board has moved.
  auto around = [&] {
    const engine::Rect a = WorldRectOf(cards), b = WorldRectOf(board);
    return engine::Rect::MinMax(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()),
                                std::max(a.xMax(), b.xMax()), std::max(a.yMax(), b.yMax()));
  };
  menu->CreateSettingsMenu();
  engine::SceneObject* cover = menu->Cover();
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->ActiveInHierarchy());
  EXPECT_TRUE(menu->HoldsGame());
  EXPECT_EQ(WorldRectOf(cover), around());
  EXPECT_EQ(WorldRectOf(cover).width, 400);
  EXPECT_EQ(WorldRectOf(cover).height, 450);
  EXPECT_EQ(cover->Parent(), Popup()->Owner()->Parent());
  EXPECT_EQ(cover->SiblingIndex() + 1, Popup()->Owner()->SiblingIndex()) << "just under the popup";
  for (engine::Graphic* g : cover->GetComponentsInChildren<engine::Graphic>())
    EXPECT_EQ(g->EffectiveColor().a, 1.0f) << g->Owner()->Name() << " lets the cards through";

  // The board now spans y 0 to 100, so the rectangle grows to 500 high. The cover catches up in
  // the next step, not in this call.
  board->GetComponent<engine::RectTransform>()->SetAnchoredPosition({300, 0});
  world.Step(0.02f);
  EXPECT_EQ(WorldRectOf(cover), around()) << "it follows the board";
  EXPECT_EQ(WorldRectOf(cover).height, 500);

  Press("Frame/Fill/Settings/KeepPlaying");
  EXPECT_TRUE(menu->HoldsGame());
  world.Step(0.02f);
  EXPECT_FALSE(menu->HoldsGame());
  EXPECT_FALSE(cover->ActiveInHierarchy());
  EXPECT_EQ(paused, (std::vector<bool>{true, false}));

  menu->CreateSettingsMenu();
  EXPECT_EQ(menu->Cover(), cover) << "one cover, shown again";
  EXPECT_TRUE(cover->ActiveInHierarchy());
  engine::Handle<engine::SceneObject> gone(cover);
  // Destroys the component alone. The canvas object stays, so the cover can only have gone with
  // the menu.
  world.Destroy(menu);
  world.Step(0.02f);
  EXPECT_EQ(gone.Get(), nullptr) << "the menu takes its cover along";
}

// A menu without a board to hide makes no cover.
TEST_F(SettingsFixture, NoBoardNoCover) {
  // No covered areas are set here; the menu still holds the game, so the hold does not depend on a
  // cover.
  menu->CreateSettingsMenu();
  EXPECT_EQ(menu->Cover(), nullptr);
  EXPECT_TRUE(menu->HoldsGame());
}

// A wait of game time stands still in the frames in which the menu holds the game; without a
// menu it is an ordinary wait.
TEST_F(SettingsFixture, AWaitStandsStillWhileTheMenuHoldsTheGame) {
  // doneAt stays -1 while the wait runs and then keeps the frame in which it ended.
  struct Waiter : engine::Component {
    int doneAt = -1;
    engine::Routine Wait(engine::Handle<SettingsMenu> m, float seconds) {
      co_await SettingsMenu::WaitSeconds(m, time(), seconds);
      doneAt = time().FrameCount();
    }
  };
  auto* held = world.CreateObject("Held")->AddComponent<Waiter>();
  auto* free = world.CreateObject("Free")->AddComponent<Waiter>();
  world.Step(0);
  const int start = world.time().FrameCount();
  held->StartRoutine(held->Wait(engine::Handle<SettingsMenu>(menu), 1.0f));
  free->StartRoutine(free->Wait({}, 1.0f));
  for (int i = 0; i < 2; ++i) world.Step(0.25f);
  menu->CreateSettingsMenu();
  for (int i = 0; i < 8; ++i) world.Step(0.25f);  // 2 s behind the menu
  // 1 s at 0.25 s per frame is four frames; the open menu does not slow a wait that was given an
  // empty handle.
  EXPECT_EQ(free->doneAt, start + 4);
  EXPECT_EQ(held->doneAt, -1);
  Press("Frame/Fill/Settings/KeepPlaying");
  // Stops as soon as the wait is over; the bound of four frames makes a wait that hangs fail
  // instead of looping for ever.
  for (int i = 0; i < 4 && held->doneAt < 0; ++i) world.Step(0.25f);
  EXPECT_EQ(held->doneAt, start + 2 + 8 + 2) << "the half second left, from the frame after closing";
}

// Off puts the knob at -30.2 with the first colour, on at 30.2 with the second. With a single
// object in the list there is no pair to swap, so it must stay active even though it is the knob
// itself.
TEST(SettingsToggle, FewerThanTwoObjectsStillMovesAndColoursTheKnob) {
  engine::World world;
  engine::SceneObject* o = engine::CreateUIObject(world, "Toggle");
  engine::Image* knob = engine::CreateImage(o, "Knob");
  auto* toggle = o->AddComponent<SettingsToggle>();
  toggle->_sliderTransform = knob->GetRectTransform();
  toggle->_sliderImage = knob;
  toggle->_sliderColors = {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1)};
  toggle->_toggleGameObjects = {knob->Owner()};
  toggle->SetToggle(false);
  EXPECT_EQ(knob->GetRectTransform()->AnchoredPosition().x, -30.2f);
  EXPECT_EQ(knob->GetColor(), engine::Color(1, 0, 0, 1));
  toggle->Toggle();
  EXPECT_EQ(knob->GetRectTransform()->AnchoredPosition().x, 30.2f);
  EXPECT_EQ(knob->GetColor(), engine::Color(0, 1, 0, 1));
  EXPECT_TRUE(knob->Owner()->ActiveSelf()) << "one object is left alone";
}

TEST(DebugMenuBase, ShowHideFlipsTheMenuObject) {
  struct Menu : DebugMenu {
    void OnEnabled() override { OnMenuEnabled(); }
  };
  engine::World world;
  engine::SceneObject* o = world.CreateObject("Debug");
  auto* version = o->AddComponent<engine::Label>();
  auto* menu = o->AddComponent<Menu>();
  menu->_versionLabel = version;
  // The label was assigned after the component was added, so switching off and on runs OnEnabled
  // again with the label in place.
  menu->SetEnabled(false);
  menu->SetEnabled(true);
  EXPECT_TRUE(menu->MenuUp());
  // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
  // version itself open.
  EXPECT_EQ(version->Text().rfind("Version ", 0), 0u);
  // The menu component sits on the object it hides, so ShowHide must also work while its own
  // object is inactive.
  menu->ShowHide();
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_FALSE(menu->MenuUp());
  menu->ShowHide();
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_TRUE(menu->MenuUp()) << "shown again, the menu is up: the next press closes it";
  menu->ShowHide();
  EXPECT_FALSE(o->ActiveSelf());
}

// Presses of the primary pointer on the area count; the menu flips on the third, then every second.
TEST(OpenDebugArea, TogglesOnTheThirdPressThenEverySecond) {
  engine::World world;
  engine::SceneObject* menu = nullptr;
  OpenDebug* open = nullptr;
  {
    engine::ConstructionScope built(world);  // as a template builds them
    menu = world.CreateObject("Menu");
    open = world.CreateObject("TapArea")->AddComponent<OpenDebug>();
    open->_debugMenu = menu;
  }
  world.Step(0.02f);
  EXPECT_FALSE(menu->ActiveSelf()) << "hidden when the area is created";
  engine::InputState& input = engine::InputState::Of(world);
  // ListenForClick has to run in the frame that sees the pointer go down, so it follows the first
  // step. The release and second step make the next press a new one.
  auto press = [&](int pointer) {
    input.PointerDown(pointer, {10, 10});
    world.Step(0.02f);
    open->ListenForClick();
    input.PointerUp(pointer, {10, 10});
    world.Step(0.02f);
  };
  std::string shown;
  for (int i = 0; i < 7; ++i) {
    press(engine::kMouseLeft);
    shown += menu->ActiveSelf() ? '1' : '0';
  }
  // Press 3 shows the menu, 5 hides it and 7 shows it again; 1, 2, 4 and 6 change nothing.
  EXPECT_EQ(shown, "0011001");
  // The flip at press 7 started a new pair. The right button and the call without a press add
  // nothing, so the next left press is the first of the pair and the one after it hides the menu.
  press(engine::kMouseRight);
  open->ListenForClick();  // no press this frame
  press(engine::kMouseLeft);
  EXPECT_TRUE(menu->ActiveSelf()) << "only primary presses count";
  press(engine::kMouseLeft);
  EXPECT_FALSE(menu->ActiveSelf());
}

}  // namespace
