/*
 * Drives the generic popups through their life in simulated time and checks what is shown, which
 * callbacks run and when. PopupFixture builds both popups, registers their link tags so that
 * Create can find them, and collects callback names in a journal. Init opens a closed popup at
 * once; its buttons act after the show animation of 0.2 s, and a press runs the action and starts
 * the hide. Init on a popup that is still open is held back for about a quarter of a second, and
 * the newest call wins. GenericAnimatorHandler, which times showing and hiding, is also tested
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/text/culture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "framework/zj_debug.h"
#include "support/frame_pump.h"
#include "ui/localization/localization_manager.h"
#include "ui/popups/generic_animator_handler.h"
#include "ui/popups/generic_popups.h"
#include "ui/popups/popup_base.h"

using engine::LogLevel;
using testing_support::FramePump;

namespace {

constexpr float kDelta = 0.01f;

// The members are initialised in the order they are declared: the pump and the canvas need the
// world, and both popups need the canvas. Keep that order when adding members.
struct PopupFixture : ::testing::Test {
  engine::World world;
  FramePump pump{world, kDelta};
  engine::CanvasParts canvas = engine::CreateCanvas(world, "PopupOverlayCanvas");
  engine::SceneObject* twoRoot = BuildGenericTwoButtonPopup(world, canvas.object);
  engine::SceneObject* oneRoot = BuildGenericOneButtonPopup(world, canvas.object);
  std::vector<std::string> journal;

  PopupFixture() {
    NQLinkCollection& links = NQLinkCollection::MakeNew();
    links.Register(twoRoot->GetComponent<NQLinks::NQLinkTag>());
    links.Register(oneRoot->GetComponent<NQLinks::NQLinkTag>());
  }
  // The destructor body runs before the members are destroyed, so the registry goes while the
  // tagged objects still exist.
  ~PopupFixture() override { NQLinkCollection::DropInstance(); }

  // Rounds instead of truncating, because a float quotient such as 0.23 / 0.01 may fall just below
  // 23 and lose a frame.
  void Wait(float seconds) { pump.Frames(static_cast<int>(std::lround(seconds / kDelta))); }
  // Copies the text into the callback, which may run many frames later. The callback also holds
  // `this`, so it must not outlive the fixture.
  PopupBase::Callback Note(std::string what) {
    return [this, what] { journal.push_back(what); };
  }
  static std::string Message(PopupBase* p) { return p->_text->Text(); }
  static engine::Button* ButtonOf(const engine::Handle<engine::SceneObject>& o) {
    return o->GetComponent<engine::Button>();
  }
};

}  // namespace

TEST_F(PopupFixture, CreateFindsTheLinkedPopupsOrReportsNone) {
  GenericTwoButtonPopup* two = GenericTwoButtonPopup::Create();
  GenericOneButtonPopup* one = GenericOneButtonPopup::Create();
  ASSERT_NE(two, nullptr);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(two->Owner(), twoRoot);
  EXPECT_EQ(one->Owner(), oneRoot);
  EXPECT_FALSE(twoRoot->ActiveSelf()) << "closed until opened";
  EXPECT_FALSE(one->_button2) << "the one-button layout has no second button";

  // Replaces the registry that the constructor filled, so the popups exist but are no longer
  // linked.
  NQLinkCollection::MakeNew();  // an empty registry
  ZJDebug::Capture log;
  EXPECT_EQ(GenericOneButtonPopup::Create(), nullptr);
  // Having no registry at all must give the same null and the same error as an empty one. The
  // fixture's destructor calls DropInstance once more after this.
  NQLinkCollection::DropInstance();
  EXPECT_EQ(GenericTwoButtonPopup::Create(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No popup is linked as GenericOneButtonPopup"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No popup is linked as GenericTwoButtonPopup"));
}

TEST_F(PopupFixture, ButtonsWorkOnlyBetweenShowCompletionAndClose) {
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  pump.InFrame(
      [&] { popup->Init("Quit the game?", "Yes", "No", Note("yes"), Note("no"), Note("opened")); });
  // The opened callback runs on opening, not when the animation ends: CanInteract is still false
  // 0.15 s later.
  EXPECT_EQ(journal, std::vector<std::string>{"opened"});
  EXPECT_TRUE(twoRoot->ActiveInHierarchy());
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_EQ(Message(popup), "Quit the game?");
  EXPECT_EQ(popup->_buttonLabel->Text(), "Yes");
  EXPECT_EQ(popup->_button2Label->Text(), "No");

  // One row waits, then presses, then checks, so its expectations describe the state after the
  // press.
  struct Step {
    float wait;
    int button;  // 1, 2, or 0 for none
    std::vector<std::string> journal;
    bool open, active, canInteract;
  };
  // The waits add up: the presses at 0.10 and 0.15 s come too early, and at 0.20 s the popup is
  // usable. The press in the fourth row starts the hide, which is over 0.05 + 0.05 + 0.10 = 0.20 s
  // later.
  const Step steps[] = {
      {0.10f, 1, {"opened"}, true, true, false},        // before the show completes: refused
      {0.05f, 2, {"opened"}, true, true, false},        // 0.15 s: still refused
      {0.05f, 0, {"opened"}, true, true, true},         // 0.20 s: shown
      {0.00f, 2, {"opened", "no"}, true, true, false},  // runs once and closes
      {0.05f, 1, {"opened", "no"}, true, true, false},  // during the hide: refused
      {0.05f, 2, {"opened", "no"}, true, true, false},
      {0.10f, 0, {"opened", "no"}, false, false, false},  // hidden and deactivated
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++n);
    Wait(s.wait);
    // Goes through the button component as a click would, so a refused press leaves the journal
    // unchanged.
    if (s.button == 1) ButtonOf(popup->_button)->Press();
    if (s.button == 2) ButtonOf(popup->_button2)->Press();
    EXPECT_EQ(journal, s.journal);
    EXPECT_EQ(popup->IsOpen(), s.open);
    EXPECT_EQ(twoRoot->ActiveSelf(), s.active);
    EXPECT_EQ(popup->CanInteract(), s.canInteract);
  }
}

TEST_F(PopupFixture, ButtonActionThatReinitialisesReopensWithNewContentAfterTheDelay) {
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  // Calls Init from inside the button's own action, while the popup is still open and about to
  // close. That call must be kept for later instead of being lost in the close.
  auto followUp = [&] {
    journal.push_back("reset");
    popup->Init("Progress reset.", "OK", Note("ok"), Note("reopened"));
  };
  pump.InFrame([&] {
    popup->Init("Reset your progress?", "Reset", "Cancel", followUp, Note("cancel"), nullptr);
  });
  Wait(0.2f);
  ASSERT_TRUE(popup->CanInteract());
  pump.InFrame([&] { popup->OnButtonPressed(); });
  EXPECT_EQ(journal, std::vector<std::string>{"reset"});
  // Both hold at once: the popup is closing and a new content waits. Code that asks only IsExiting
  // would miss the second.
  EXPECT_TRUE(popup->HasPendingReinitialisation());
  EXPECT_TRUE(popup->IsExiting());

  Wait(0.2f);  // the hide has completed, the re-opening is still due
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_TRUE(twoRoot->ActiveSelf()) << "kept active for the coming re-opening";
  // The old text stays until the popup opens again, so the player does not see the content change
  // during the hide.
  EXPECT_EQ(Message(popup), "Reset your progress?");
  EXPECT_EQ(journal, std::vector<std::string>{"reset"});

  Wait(0.06f);  // 0.26 s after the press
  EXPECT_EQ(journal, (std::vector<std::string>{"reset", "reopened"}));
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_FALSE(popup->IsExiting());
  EXPECT_EQ(Message(popup), "Progress reset.");
  EXPECT_EQ(popup->_buttonLabel->Text(), "OK");
  EXPECT_FALSE(popup->_button2->ActiveSelf()) << "the one-button form hides the second button";
  // Opening again runs the whole show animation, so the new button is refused until a further 0.2
  // s have passed.
  EXPECT_FALSE(popup->CanInteract());
  Wait(0.2f);
  ButtonOf(popup->_button)->Press();
  EXPECT_EQ(journal, (std::vector<std::string>{"reset", "reopened", "ok"}));
}

// Without the waits' single extra frames the calls come at 0, 0.05, 0.13 and 0.21 s. The second
// and third would be due near 0.30 and 0.38 s, and the first check falls at about 0.44 s, so a
// delay that was not cancelled would already have changed the message.
TEST_F(PopupFixture, OnlyTheNewestOfSeveralInitsWhileOpenIsShownAQuarterSecondLater) {
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  pump.InFrame([&] { popup->Init("first", "A", "B", nullptr, nullptr, Note("first")); });
  Wait(0.05f);
  pump.InFrame([&] { popup->Init("second", "A", "B", nullptr, nullptr, Note("second")); });
  Wait(0.08f);
  // This call has no opened callback, so the message check, not the journal, would reveal it being
  // shown.
  pump.InFrame([&] { popup->Init("third", nullptr); });
  Wait(0.08f);
  pump.InFrame([&] { popup->Init("fourth", "C", "D", nullptr, nullptr, Note("fourth")); });
  Wait(0.23f);  // 0.24 s after the last call
  EXPECT_EQ(Message(popup), "first");
  EXPECT_EQ(journal, std::vector<std::string>{"first"});
  Wait(0.03f);
  EXPECT_EQ(Message(popup), "fourth");
  EXPECT_EQ(popup->_buttonLabel->Text(), "C");
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "fourth"}));
  EXPECT_FALSE(popup->HasPendingReinitialisation());
}

TEST_F(PopupFixture, InitOnAClosedPopupOpensAtOnceAndEachFormShowsItsButtons) {
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  // `row` is the object that holds the button layout; the other two flags are for the buttons
  // themselves.
  struct Row {
    const char* name;
    std::function<void()> init;
    bool row, button1, button2;
  };
  // The arguments choose the form: six give two buttons, four give one, two give none. The last
  // row repeats the first to show that parts hidden by a smaller form come back.
  const Row rows[] = {
      {"two buttons", [&] { popup->Init("m2", "a", "b", nullptr, nullptr, Note("m2")); }, true,
       true, true},
      {"one button", [&] { popup->Init("m1", "a", nullptr, Note("m1")); }, true, true, false},
      {"no button", [&] { popup->Init("m0", Note("m0")); }, false, true, false},
      {"two again", [&] { popup->Init("m2", "a", "b", nullptr, nullptr, Note("m2")); }, true, true,
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Emptied for each row, so a size of 1 means that this Init, and no earlier one, ran its
    // callback.
    journal.clear();
    pump.InFrame(r.init);
    EXPECT_EQ(journal.size(), 1u) << "opened at once";
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->_buttonLayout->ActiveSelf(), r.row);
    // ActiveSelf reads the object's own flag. In the form without buttons it stays true for the
    // first button although the layout row is off.
    EXPECT_EQ(popup->_button->ActiveSelf(), r.button1);
    EXPECT_EQ(popup->_button2->ActiveSelf(), r.button2);
    Wait(0.2f);
    if (!r.row) {
      // Nothing to click: the popup stays until code closes it.
      ButtonOf(popup->_button)->Press();
      Wait(0.5f);
      EXPECT_TRUE(popup->IsOpen());
      EXPECT_TRUE(twoRoot->ActiveSelf());
    }
    // The hide must finish before the next row starts; on a popup that is still open, Init would
    // be held back instead of opening at once.
    popup->ClosePopup();
    Wait(0.2f);
    EXPECT_FALSE(twoRoot->ActiveSelf());
    EXPECT_FALSE(popup->IsOpen());
  }
}

TEST_F(PopupFixture, TemplateAnimatorPlaysInAndOutAndFadesTheGroup) {
  GenericOneButtonPopup* popup = GenericOneButtonPopup::Create();
  auto* animator = oneRoot->GetComponent<engine::Animator>();
  auto* group = oneRoot->GetComponent<engine::CanvasGroup>();
  pump.InFrame([&] { popup->Init("Hello", "OK", nullptr, nullptr); });
  pump.Frames(1);
  EXPECT_TRUE(animator->IsInState("In"));
  Wait(0.2f);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  popup->ClosePopup();
  // The animator needs frames to take up the trigger and begin the fade, so state and alpha are
  // read after two of them.
  pump.Frames(2);
  EXPECT_TRUE(animator->IsInState("Out"));
  EXPECT_LT(group->Alpha(), 1.0f);
}

TEST(GenericAnimatorHandler, TriggersAndCompletionRules) {
  engine::World world;
  FramePump pump{world, kDelta};
  // The controller has an Idle state and two triggers but no transitions, so a trigger set by the
  // handler stays set and can be read with GetBool.
  auto controller = std::make_shared<engine::AnimatorController>("test");
  controller->AddState("Idle");
  controller->AddTrigger("In");
  controller->AddTrigger("Out");
  engine::SceneObject* o = world.CreateObject("handler");
  auto* animator = o->AddComponent<engine::Animator>(controller);
  auto* handler = o->AddComponent<GenericAnimatorHandler>();
  handler->_animator = animator;
  int shown = 0, hidden = 0;
  auto onShown = [&] { ++shown; };
  auto onHidden = [&] { ++hidden; };
  auto waitFrames = [&](float s) { pump.Frames(static_cast<int>(std::lround(s / kDelta))); };

  // First activation: runs without force.
  handler->Show(false, onShown);
  EXPECT_TRUE(animator->GetBool("In"));
  // Cleared by hand so that the check after the next Show can tell whether the trigger was set
  // again.
  animator->ResetTrigger("In");
  waitFrames(0.15f);
  EXPECT_EQ(shown, 0);
  waitFrames(0.05f);
  EXPECT_EQ(shown, 1);

  // Already shown, past the first activation: nothing, and the callback never comes.
  handler->Show(false, onShown);
  // A caller that relies on the callback has to pass force, because an unforced Show on a shown
  // handler drops it.
  EXPECT_FALSE(animator->GetBool("In"));
  waitFrames(0.5f);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(handler->IsShown());

  // A forced show restarts the wait: one completion only.
  handler->Show(true, onShown);
  waitFrames(0.1f);
  // The second call comes 0.1 s into the first wait. At 0.22 s from the first call nothing has
  // completed, and 0.12 + 0.08 = 0.20 s after the second the count rises by one.
  handler->Show(true, onShown);
  waitFrames(0.12f);
  EXPECT_EQ(shown, 1);
  waitFrames(0.08f);
  EXPECT_EQ(shown, 2);

  // Hide stops a pending show wait.
  handler->Show(true, onShown);
  // Both waits would end within the 0.3 s below, so the unchanged `shown` proves that the first
  // was cancelled.
  handler->Hide(false, onHidden);
  EXPECT_FALSE(handler->IsShown());
  waitFrames(0.3f);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(hidden, 1);

  // Hiding while hidden does nothing without force.
  handler->Hide(false, onHidden);
  waitFrames(0.3f);
  EXPECT_EQ(hidden, 1);

  // On an inactive object a hide never calls back, and the handler still counts as hidden.
  handler->Show(true);
  o->SetActive(false);
  handler->Hide(true, onHidden);
  EXPECT_FALSE(handler->IsShown());
  // Switching the object on again does not resume the hide: its callback is dropped, not
  // postponed.
  o->SetActive(true);
  waitFrames(0.5f);
  EXPECT_EQ(hidden, 1);
}

// The two-button popup as the players of the French build see it: shipped texts, laid out in
// the template without overflowing, the secondary action on the left, drawn over a dimmed screen.
TEST_F(PopupFixture, FrenchTwoButtonPopupFitsItsTexts) {
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  engine::ScopedCulture culture(engine::Culture::Invariant());
  auto* localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  ASSERT_TRUE(localization->SetLanguage(SupportedLocales::French));
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  pump.InFrame([&] {
    popup->Init(localization->GetString("settings_game_confirm_quit"),
                localization->GetString("settings_game_confirm_yes"),
                localization->GetString("settings_game_confirm_cancel"), nullptr, nullptr, nullptr);
  });
  Wait(0.3f);
  // Brings the layout up to date before the rectangles and text bounds below are measured.
  engine::UISystem::Of(world).Update();

  // The no-break space keeps the question mark on the line of the word before it, as French
  // typography asks.
  EXPECT_EQ(Message(popup), "Quitter cette partie\u00A0? Le score de cette partie sera perdu.");
  EXPECT_EQ(popup->_buttonLabel->Text(), "Oui");
  EXPECT_EQ(popup->_button2Label->Text(), "Annuler");
  // Box and text bounds are both in the label's own coordinates, with half a unit of tolerance.
  // The width check comes first because an empty text would fit in any box.
  for (engine::Label* label :
       {popup->_text.Get(), popup->_buttonLabel.Get(), popup->_button2Label.Get()}) {
    const engine::Rect box = label->GetRectTransform()->GetRect();
    const engine::Rect text = label->TextBounds();
    SCOPED_TRACE(label->Text());
    EXPECT_GT(text.width, 0);
    EXPECT_GE(text.xMin(), box.xMin() - 0.5f);
    EXPECT_LE(text.xMax(), box.xMax() + 0.5f);
    EXPECT_GE(text.yMin(), box.yMin() - 0.5f);
    EXPECT_LE(text.yMax(), box.yMax() + 0.5f);
  }
  // The right edge of button 2 lies before the left edge of button 1: the numbers do not follow
  // the order on screen.
  EXPECT_LT(popup->_button2->GetComponent<engine::RectTransform>()->WorldRect().xMax(),
            popup->_button->GetComponent<engine::RectTransform>()->WorldRect().xMin());

  // The canvas also carries the one-button popup, so items are kept only if they belong to this
  // one.
  std::vector<std::string> drawn;
  for (const engine::DrawItem& item : engine::UISystem::Of(world).BuildDrawList())
    if (item.graphic->Owner()->IsDescendantOf(twoRoot))
      drawn.push_back(item.graphic->Owner()->Name());
  // The list runs from back to front. Blocker comes first and so lies under the popup's other
  // parts, and each button comes before its text, which would otherwise be covered.
  EXPECT_EQ(drawn, (std::vector<std::string>{"Blocker", "Frame", "Panel", "Message", "Button2",
                                             "Rim", "Text", "Button1", "Text"}));
}
