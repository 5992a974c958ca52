/*
 * Drives a message panel and a bonus round intro frame by frame through a simulated world and
 * checks their texts, timing and events. The base fixture feeds the localization manager a small
 * in-memory string table, so each expected text follows from a key and its arguments. The intro
 * fixture builds on it with an animator, a start button and a completion counter. Nothing advances
 * by itself: time passes only when a test steps the world, so state is checked on either side of a
 * frame.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "poker/panels/bonus_round_intro_controller.h"
#include "poker/panels/message_panel.h"
#include "ui/localization/localization_manager.h"
#include "ui/palette/color_palette.h"
#include "ui/widgets/button_state_handler.h"

namespace {

constexpr float kFrame = 0.1f;  // ten frames a second keep the timings easy to read

struct PanelFixture : ::testing::Test {
  engine::World world;
  LocalizationManager* strings =
      world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  MessagePanel* panel = nullptr;
  engine::Label* label = nullptr;

  PanelFixture() {
    // The loader ignores the requested name and returns the same table each time. The escaped
    // angle brackets come out of the XML as a real colour tag around the {0} placeholder.
    strings->resourceLoader = [](std::string_view) -> std::optional<std::string> {
      return "<resources><string name=\"hint\">Find &lt;color={0}&gt;a pair&lt;/color&gt;</string>"
             "<string name=\"other\">Second {0}</string>"
             "<string name=\"bonus\">Beat it in {0} seconds</string></resources>";
    };
    strings->SetLanguage(SupportedLocales::English);
    engine::SceneObject* o = world.CreateObject("Message");
    label = o->AddComponent<engine::Label>();
    label->SetText("template text");
    panel = o->AddComponent<MessagePanel>();
    panel->_messageLabel = label;
  }
  // Adding 0.5 rounds to the nearest whole frame, so 2.9 s gives 29 steps even when the float
  // division lands just under 29.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) world.Step(kFrame);
  }
};

TEST_F(PanelFixture, BeforeItsFirstFrameAMessageIsShownUnformatted) {
  panel->SetMessage("hint", true);
  EXPECT_EQ(label->Text(), "Find <color={0}>a pair</color>");
  world.Step(kFrame);  // the first frame clears the label and makes the default argument
  EXPECT_EQ(label->Text(), "");
  panel->SetMessage("hint", true);
  const std::string hex =
      ColorPaletteManager::Hexify(ColorPaletteManager::ThemeColor(ColorPaletteLookups::MessageHighlight));
  EXPECT_EQ(label->Text(), "Find <color=" + hex + ">a pair</color>")
      << "the default argument is the highlight colour, usable in a colour tag";
  panel->SetMessage("other", true, {engine::FormatArg(7)});
  EXPECT_EQ(label->Text(), "Second 7");
}

TEST_F(PanelFixture, ATimedMessageStaysItsFullTimeAndANewOneStartsAgain) {
  world.Step(kFrame);
  panel->SetMessage("other", false, {engine::FormatArg("A")});
  Seconds(2.0f);
  EXPECT_EQ(label->Text(), "Second A");
  panel->SetMessage("other", false, {engine::FormatArg("B")});  // after 2 s: 3 s more
  // 2.9 s after B is 4.9 s after A. A countdown left over from A would have ended at 3 s and
  // emptied the label by now.
  Seconds(2.9f);
  EXPECT_EQ(label->Text(), "Second B");
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_EQ(label->Text(), "");
  EXPECT_FALSE(panel->AutoHidePending());
}

TEST_F(PanelFixture, AnIndefiniteMessageCancelsThePendingAutoHide) {
  world.Step(kFrame);
  panel->SetMessage("other", false, {engine::FormatArg(1)});
  Seconds(1);
  panel->SetMessage("other", true, {engine::FormatArg(2)});
  EXPECT_FALSE(panel->AutoHidePending());
  // Ten seconds is far beyond the 3 s of a timed message, so a countdown still running would show
  // here.
  Seconds(10);
  EXPECT_EQ(label->Text(), "Second 2");
}

TEST_F(PanelFixture, ClearingEmptiesAtOnceWhileTheCountdownRunsOut) {
  world.Step(kFrame);
  panel->SetMessage("other", false, {engine::FormatArg(1)});
  Seconds(1);
  panel->ClearMessage();
  EXPECT_EQ(label->Text(), "");
  EXPECT_TRUE(panel->AutoHidePending());
  // ClearMessage leaves the countdown running, so a text put on the label from elsewhere is wiped
  // when it ends: 1 s plus 2.2 s is past the 3 s mark.
  label->SetText("set elsewhere");
  Seconds(2.2f);
  EXPECT_EQ(label->Text(), "") << "the countdown ran out and cleared the label";
}

struct IntroFixture : PanelFixture {
  BonusRoundIntroController* intro = nullptr;
  engine::Button* start = nullptr;
  engine::Animator* animator = nullptr;
  engine::Label* instructions = nullptr;
  int completed = 0;

  IntroFixture() {
    engine::SceneObject* root = world.CreateObject("Intro");
    // The root starts inactive so that the tests can see Enter activate it.
    root->SetActive(false);
    engine::SceneObject* content = world.CreateObject("Content", root);
    animator = root->AddComponent<engine::Animator>(BonusRoundIntroController::DefaultAnimatorController());
    intro = root->AddComponent<BonusRoundIntroController>();
    intro->_animator = animator;
    intro->_instructionsTextKey = "bonus";
    instructions = world.CreateObject("Instructions", root)->AddComponent<engine::Label>();
    intro->_instructionsTextLabel = instructions;
    // Inside the content, which the animation shows: the handler is not set up before that.
    engine::SceneObject* button = world.CreateObject("Start", content);
    start = button->AddComponent<engine::Button>();
    intro->_startButtonHandler = button->AddComponent<ButtonStateHandler>();
    // Wires the button as a screen would: a press calls Exit, and the completion event follows
    // once the exit has run.
    start->onClick.AddListener([this] { intro->Exit(); });
    intro->_onCompleted.Add([this] {
      ++completed;
      EXPECT_FALSE(intro->IsShown()) << "no longer shown when the event is raised";
    });
    // The play log belongs to a shared instance, so it is emptied here to count only the plays of
    // the current test.
    engine::AudioToolkit::Instance().ClearPlayLog();
  }
};

TEST_F(IntroFixture, EnterShowsThePanelAndEnablesStartAfterItsAnimation) {
  // The arguments are formatted into the label at once, while the root is still inactive.
  intro->SetInstructionsTextArgs({engine::FormatArg(10)});
  EXPECT_EQ(instructions->Text(), "Beat it in 10 seconds");
  intro->Enter();
  EXPECT_TRUE(intro->Owner()->ActiveSelf());
  EXPECT_TRUE(intro->IsShown());
  EXPECT_FALSE(start->Interactable());
  Seconds(0.5f);
  intro->Enter();  // ignored while shown: the first call's timing holds
  // 0.5 s plus 0.4 s is 0.9 s after the first Enter, one frame short. Had the second Enter
  // restarted the timing, the button would stay disabled until 1.5 s.
  Seconds(0.4f);
  EXPECT_FALSE(start->Interactable());
  world.Step(kFrame);
  EXPECT_TRUE(start->Interactable()) << "1 s after the first Enter";
  world.Step(kFrame);
  EXPECT_TRUE(animator->IsInState("Shown"));
}

TEST_F(IntroFixture, StartRunsTheExitAndRaisesTheCompletionOneSecondLater) {
  intro->Enter();
  // 1.2 s is past the 1 s at which the button becomes usable, a precondition for the press below.
  Seconds(1.2f);
  ASSERT_TRUE(start->Interactable());
  start->Press();
  EXPECT_FALSE(start->Interactable()) << "at once";
  EXPECT_EQ(engine::AudioToolkit::Instance().CountPlays("NQ_Larkmoor_Match_BonusHand"), 1);
  Seconds(0.9f);
  EXPECT_EQ(completed, 0);
  world.Step(kFrame);
  EXPECT_EQ(completed, 1) << "1 s after the press";
  EXPECT_TRUE(intro->Owner()->ActiveSelf()) << "the object stays; the animation hides it";
  EXPECT_FALSE(intro->Owner()->FindChild("Content")->ActiveSelf());
  intro->Enter();
  EXPECT_TRUE(intro->IsShown()) << "it can come in again";
}

}  // namespace
