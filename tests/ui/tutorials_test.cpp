// The tutorial director and the step base on a stage of plain screens, with the player data in a
// fake (the real one, the data hub, is tested in tests/data).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/text/culture.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "support/frame_pump.h"
#include "support/tutorial_stage.h"
#include "support/tutorial_walk.h"
#include "ui/tutorials/tutorial_player_data.h"

namespace {

using GameType = MiniGames::GameType;
using Journal = std::vector<std::string>;
using testing_support::TutorialStage;
// The tests hang front-end definitions on the home and prize states and the game's definitions on
// the gameplay state.
constexpr const char* kHome = "MiniGameHomeState";
constexpr const char* kGameplay = "MiniGameGameplayState";
constexpr const char* kPrizes = "PrizingState";

using FakePlayerData = testing_support::FakeTutorialPlayerData;

// A step that writes its life into the journal; tests finish it through `Finish`.
class RecordingStep : public TutorialState {
 public:
  // Static because the steps are made by registered templates, which have no journal to hand over;
  // the fixture sets it before any step can exist.
  static inline Journal* journal = nullptr;
  std::string name;
  bool popupLinkedAtStart = false;
  int startFrame = -1;

  void Finish() { FinishTutorial(); }
  void Ready() { TutorialReady(); }

 protected:
  void OnTutorialStart() override {
    // Recorded at the start itself, since links found later would not prove that they were bound
    // before this call.
    popupLinkedAtStart = _tutorialPopup.Get() != nullptr && _mainStateDirector.Get() != nullptr;
    startFrame = time().FrameCount();
    journal->push_back("start " + name);
  }
  void OnTutorialFinished() override { journal->push_back("finished " + name); }
  void OnTutorialCleanup() override { journal->push_back("cleanup " + name); }
};

// A front-end definition whose trigger the test sets, counting how often it is asked.
class ScriptedDefinition : public FrontEndTutorialDefinition {
 public:
  ScriptedDefinition(std::vector<std::string> steps, int32_t priority, bool triggered)
      : FrontEndTutorialDefinition(kHome, std::move(steps), priority), triggered(triggered) {}
  bool IsTriggered(const std::string& state) const override {
    // Counted before the answer is worked out, so a refusal counts too and zero means the director
    // never asked. The base check still applies: a set trigger alone does not start the tutorial
    // in another state.
    ++asked;
    return triggered && TutorialDefinition::IsTriggered(state);
  }
  bool triggered;
  // Mutable because the director asks through a const function.
  mutable int asked = 0;
};

struct TutorialsFixture : ::testing::Test {
  engine::ScopedCulture culture{engine::Culture::Invariant()};
  // The journal and the player data are declared before the world and the stage, so they are
  // destroyed after them: a step that goes down with the world still has a journal to write to.
  Journal journal;
  FakePlayerData data;
  engine::World world;
  // Built in the constructor body and not as a plain member, so that the screen size, the player
  // data and the game source are set first.
  std::unique_ptr<TutorialStage> stage;
  std::shared_ptr<TutorialSet> frontEnd = std::make_shared<TutorialSet>();
  std::shared_ptr<TutorialSet> game = std::make_shared<TutorialSet>();

  TutorialsFixture() {
    engine::Screen::SetSize(1080, 1920);
    data.journal = &journal;
    RecordingStep::journal = &journal;
    TutorialPlayerData::SetProvider(&data);
    // The source holds a pointer to this fixture, which is why the destructor has to take it out
    // again.
    MiniGames::SetCurrentGameSource([this] { return data.current; });
    stage = std::make_unique<TutorialStage>(world);
    // The factory keeps only the pointer to the step's name; it points to a string literal, so it
    // stays valid after the loop and the array are gone.
    for (const char* step : {"A", "B", "C", "D"})
      engine::TemplateRegistry::Of(world).Register(
          std::string("Tests/Steps/") + step, [step](engine::World& w, engine::SceneObject* parent) {
            engine::SceneObject* root = engine::CreateUIObject(w, step, parent);
            // The name can be set after AddComponent because the step starts a frame later, and
            // only then is the name written to the journal.
            root->AddComponent<RecordingStep>()->name = step;
            return root;
          });
    for (const char* state : {kHome, kGameplay, kPrizes}) stage->AddState(state);
    game->GameType = GameType::VizoRevov;
  }
  ~TutorialsFixture() override {
    TutorialPlayerData::ClearProvider(&data);
    MiniGames::SetCurrentGameSource(nullptr);
    engine::Screen::ResetToDefaults();
  }
  static std::string Step(const char* name) { return std::string("Tests/Steps/") + name; }
  // Tests fill the definitions of both sets before calling this, and set any stored progress they
  // need first as well.
  void Create() { stage->Create({game}, frontEnd, frontEnd); }
  // Gives null when no step runs, so a test that goes on to use the result relies on a step being
  // there.
  RecordingStep* Running() { return dynamic_cast<RecordingStep*>(stage->director->CurrentStep()); }
  int Progress(GameType g) { return TutorialProgressJson::ValueOf(data.progress, g); }
  Journal Take() {
    Journal j = std::move(journal);
    // A moved-from vector is only promised to be valid, not empty, so it is cleared. The journal
    // object itself stays where it is, and the pointers held by the steps and the player data
    // remain good.
    journal.clear();
    return j;
  }
};

TEST_F(TutorialsFixture, StepsRunOneAfterAnotherAndTheEndCountsTheTutorial) {
  // Progress counts definitions, not steps: finishing A stores nothing, finishing B stores 1, and
  // finishing C in the second definition stores 2.
  game->Definitions = {std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("A"), Step("B")}),
                       std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("C")})};
  Create();
  stage->Go(kHome);
  EXPECT_EQ(stage->director->CurrentStateIndex(), -1) << "no front-end set";
  testing_support::FramePump pump(world, TutorialStage::kFrame);
  // InFrame hands back the number of the frame in which the state was requested; the start of the
  // step is measured against it below.
  const int created = pump.InFrame([&] { stage->stateDirector->RequestState(kGameplay); });
  RecordingStep* a = Running();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(stage->director->TutorialInProgress());
  EXPECT_TRUE(Take().empty()) << "the step starts a frame after it was made";
  stage->Frames(1);
  EXPECT_EQ(Take(), Journal{"start A"});
  EXPECT_EQ(a->startFrame, created + 1);
  EXPECT_TRUE(a->popupLinkedAtStart) << "links are bound before the start";
  a->Ready();
  EXPECT_TRUE(stage->layer.skip->ActiveSelf());

  a->Finish();
  // The next step exists before the finished one is cleaned up; both share this frame.
  EXPECT_EQ(Take(), (Journal{"finished A", "cleanup A"}));
  EXPECT_EQ(stage->layer.contentRoot->ChildCount(), 2u);
  EXPECT_FALSE(stage->layer.blocker->Enabled());
  stage->Frames(1);
  EXPECT_EQ(stage->layer.contentRoot->ChildCount(), 1u);
  EXPECT_EQ(Take(), Journal{"start B"});
  Running()->Finish();
  // The server copy is written before the file, and both before the hooks of the step that caused
  // them.
  EXPECT_EQ(Take(), (Journal{"server {\"none\":0,\"VizoRevov\":1}", "file {\"none\":0,\"VizoRevov\":1}",
                             "finished B", "cleanup B"}))
      << "progress is saved when the last step tells the director, before its own clean-up";
  EXPECT_FALSE(stage->director->TutorialInProgress());
  EXPECT_FALSE(stage->layer.skip->ActiveSelf());

  // The next visit plays the next definition.
  stage->Go(kHome);
  stage->Go(kGameplay);
  stage->Frames(1);
  EXPECT_EQ(Take(), Journal{"start C"});
  Running()->Finish();
  EXPECT_EQ(Progress(GameType::VizoRevov), 2);
  // Starting from -1 shows that both values were really filled in.
  int current = -1, total = -1;
  stage->director->GetTutorialProgress(GameType::VizoRevov, current, total);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(total, 2);
  // Drops the entries of step C, so that the check for an empty journal below sees only what the
  // next visit adds.
  Take();
  stage->Go(kHome);
  stage->Go(kGameplay);
  stage->Frames(1);
  EXPECT_TRUE(Take().empty()) << "every tutorial of the set is done";
}

TEST_F(TutorialsFixture, NothingStartsWhileSwitchedOffWhileRunningOrWithoutSteps) {
  game->Definitions = {std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("A")}),
                       std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("B")})};
  frontEnd->Definitions = {std::make_shared<FrontEndTutorialDefinition>(kHome, std::vector<std::string>{}, 0)};
  Create();
  data.active = false;
  stage->Go(kHome);
  stage->Go(kGameplay);
  // Index 1 is the definition with step B. The call starts nothing while the switch is off, but
  // the request is remembered and met further down.
  stage->director->ReplayTutorial(GameType::VizoRevov, 1);
  stage->Frames(3);
  EXPECT_FALSE(stage->director->TutorialInProgress()) << "the switch gates replays too";
  EXPECT_TRUE(Take().empty());

  data.active = true;
  stage->Go(kHome);
  EXPECT_FALSE(stage->director->TutorialInProgress()) << "a definition without steps never starts";
  EXPECT_EQ(Progress(GameType::none), 0);
  stage->Go(kGameplay);  // the replay asked for above comes now
  stage->Frames(1);
  // With a progress of 0 the definition with step A is the one due, so a start of B shows that the
  // waiting replay goes first.
  EXPECT_EQ(Take(), Journal{"start B"});
  stage->stateDirector->RestartState();  // a state change while a step runs starts nothing new
  stage->Frames(10);
  EXPECT_EQ(stage->director->CurrentStateIndex(), 0);
  EXPECT_EQ(Take(), Journal{});
}

TEST_F(TutorialsFixture, AHigherPriorityFrontEndTutorialThatIsTriggeredJumpsTheQueue) {
  auto due = std::make_shared<ScriptedDefinition>(std::vector{Step("A")}, 1, false);
  auto same = std::make_shared<ScriptedDefinition>(std::vector{Step("B")}, 1, true);
  auto lower = std::make_shared<ScriptedDefinition>(std::vector{Step("B")}, 0, true);
  auto higher = std::make_shared<ScriptedDefinition>(std::vector{Step("C")}, 5, true);
  auto last = std::make_shared<ScriptedDefinition>(std::vector{Step("D")}, 3, true);
  // With no progress, index 0 is due, at priority 1. Going down the list, priorities 1 and 0 do
  // not beat it; 5 at index 3 does, is asked and taken; 3 at index 4 does not beat 5. The progress
  // therefore jumps from 0 to 3.
  frontEnd->Definitions = {due, same, lower, higher, last};
  Create();
  stage->Go(kHome);
  // The counters tell more than the final choice would: priority is compared first, and the
  // trigger is consulted only for a definition that could win.
  EXPECT_EQ(same->asked, 0) << "equal priority: never asked";
  EXPECT_EQ(lower->asked, 0) << "lower priority: never asked";
  EXPECT_EQ(higher->asked, 1);
  EXPECT_EQ(last->asked, 0) << "not above the new choice";
  EXPECT_EQ(Progress(GameType::none), 3) << "the jump is stored at once";
  EXPECT_EQ(stage->director->CurrentDefinition(), higher.get());
  stage->Frames(1);
  EXPECT_EQ(Take(), Journal{"start C"});
  Running()->Finish();
  // One past the index that was played, 3 + 1, which leaves the definition at index 4 as the next
  // one due.
  EXPECT_EQ(Progress(GameType::none), 4) << "the definitions in between are never played";
}

TEST_F(TutorialsFixture, SkippingEndsTheTutorialAsFinishedAndLeavesTheGameplayState) {
  game->Definitions = {std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("A"), Step("B")}),
                       std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("C")})};
  // No template is registered for step E: skipping D has to end the whole home set, so the second
  // definition is never played.
  frontEnd->Definitions = {std::make_shared<FrontEndTutorialDefinition>(kPrizes, std::vector{Step("D")}, 0),
                           std::make_shared<FrontEndTutorialDefinition>(kPrizes, std::vector{Step("E")}, 0)};
  Create();
  stage->Go(kHome);
  stage->Go(kGameplay);
  stage->Frames(1);
  // The skip button appears only once the step reports itself ready, so this has to come before
  // the tap.
  Running()->Ready();
  ASSERT_TRUE(stage->layer.skipGame->Owner()->ActiveSelf()) << "the in-game skip button shows";
  ASSERT_FALSE(stage->layer.skipFrontEnd->Owner()->ActiveSelf());
  // Empties the journal of the start of A, leaving only what the skip itself writes.
  Take();
  stage->Tap(stage->layer.skipGameButton);
  EXPECT_EQ(Take(), (Journal{"cleanup A", "skipped VizoRevov 0", "server {\"none\":0,\"VizoRevov\":1}",
                             "file {\"none\":0,\"VizoRevov\":1}"}))
      << "no finish of the step, the progress before the skip in the event, counted as done";
  EXPECT_FALSE(stage->director->TutorialInProgress());
  EXPECT_FALSE(stage->layer.skip->ActiveSelf());
  // Gives the skip time to leave the gameplay state and the step's object time to be removed.
  stage->Frames(2);
  EXPECT_EQ(stage->StateName(), kHome);
  EXPECT_EQ(stage->layer.contentRoot->ChildCount(), 0u);
  stage->director->SkipCurrentTutorial();  // a late second press
  // Still 1: with no tutorial running, the second press neither counts the next definition nor
  // writes anything.
  EXPECT_EQ(Progress(GameType::VizoRevov), 1);
  EXPECT_TRUE(Take().empty());

  // On a home screen the skip stays there.
  stage->Go(kPrizes);
  stage->Frames(1);
  Running()->Ready();
  EXPECT_TRUE(stage->layer.skipFrontEnd->Owner()->ActiveSelf());
  EXPECT_FALSE(stage->layer.skipGame->Owner()->ActiveSelf());
  stage->Tap(stage->layer.skipFrontEndButton);
  stage->Frames(2);
  EXPECT_EQ(stage->StateName(), kPrizes);
  // A finished D would have stored 1, the number of definitions done. The special value stands in
  // for a count here, so every definition of the set lies behind it.
  EXPECT_EQ(Progress(GameType::none), TutorialProgressJson::kAllSkipped)
      << "a skipped home tutorial ends the home set";
  // The next visit starts none of the home set's later tutorials.
  stage->Go(kHome);
  stage->Go(kPrizes);
  stage->Frames(2);
  EXPECT_FALSE(stage->director->TutorialInProgress());
}

TEST_F(TutorialsFixture, ReplaysLeaveTheProgressAloneUnlessTheyPlayTheDueTutorial) {
  game->Definitions = {std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("A")}),
                       std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("B")})};
  frontEnd->Definitions = {std::make_shared<FrontEndTutorialDefinition>(kPrizes, std::vector{Step("D")}, 0)};
  // One definition is done, so index 0 with step A is an old tutorial and index 1 with step B is
  // the due one. The two replays below need both kinds.
  data.progress.Set(GameType::VizoRevov, 1);
  // Another game is current at first, so the replay has to switch the game as well as the state.
  data.current = GameType::ZudorovodIviz;
  Create();
  stage->Go(kHome);

  stage->director->ReplayTutorial(GameType::VizoRevov, 0);
  EXPECT_EQ(data.current, GameType::VizoRevov);
  // The replay asks for the gameplay state by itself. One frame brings the state, and the next one
  // starts the step.
  stage->Frames(1);
  ASSERT_EQ(stage->StateName(), kGameplay);
  stage->Frames(1);
  EXPECT_EQ(Take(), Journal{"start A"});
  Running()->Finish();
  EXPECT_EQ(Progress(GameType::VizoRevov), 1) << "a replay is not counted";
  EXPECT_FALSE(stage->director->ReplayInProgress());
  Take();

  stage->Go(kHome);
  stage->director->ReplayTutorial(GameType::VizoRevov, 1);  // the due one: played as it
  stage->Frames(2);
  EXPECT_EQ(Take(), (Journal{"start B"}));
  Running()->Finish();
  // Replaying the due definition counts like playing it: index 1 finished gives 2.
  EXPECT_EQ(Progress(GameType::VizoRevov), 2);

  // A replay whose request did not get through waits for its own game's state: it never starts
  // on a home screen.
  stage->Go(kHome);
  Take();
  // Leaves a state change pending, which makes the stage turn down the one the replay asks for
  // next.
  stage->stateDirector->RestartState();
  stage->director->ReplayTutorial(GameType::VizoRevov, 0);  // dropped: the restart is pending
  stage->Seconds(0.5f);
  ASSERT_EQ(stage->StateName(), kHome);
  EXPECT_FALSE(stage->director->TutorialInProgress());
  stage->Go(kPrizes);
  stage->Frames(1);
  EXPECT_EQ(Take(), Journal{"start D"}) << "the home screens' tutorial as usual";
  Running()->Finish();
  EXPECT_EQ(Progress(GameType::none), 1) << "and counted";
  stage->Go(kGameplay);
  stage->Frames(1);
  // Only the last entry is looked at, because the journal still holds the end of step D.
  EXPECT_EQ(journal.back(), "start A") << "the replay, in its own state";
  Running()->Finish();
  // Everything in the set was already done, so a start of A can only come from the replay, and
  // finishing it leaves the count at 2.
  EXPECT_EQ(Progress(GameType::VizoRevov), 2);
}

TEST_F(TutorialsFixture, SkipAllResetAndTheStoredCopies) {
  game->Definitions = {std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("A")})};
  Create();
  stage->director->SkipTutorials();
  // Every game type gets 100, those without a set and the home screens' "none" included.
  for (GameType g : TutorialProgressJson::AllGameTypes()) EXPECT_EQ(Progress(g), 100);
  int current = 0, total = 0;
  stage->director->GetTutorialProgress(GameType::VizoRevov, current, total);
  // The stored number is reported as it is and not cut down to the total, so here current is far
  // above the single definition.
  EXPECT_EQ(current, 100);
  EXPECT_EQ(total, 1);
  stage->director->GetTutorialProgress(GameType::VuzOvIzIver, current, total);
  EXPECT_EQ(total, 0) << "no set";
  // The last entry is the file copy, because the server copy is written just before it.
  EXPECT_EQ(journal.back(),
            R"(file {"none":100,"VizoRevov":100,"ZudorovodIviz":100,"VuzOvIzIver":100})");
  stage->director->ResetTutorialProgress();
  EXPECT_EQ(journal.back(), R"(file {"none":0,"VizoRevov":0,"ZudorovodIviz":0,"VuzOvIzIver":0})");
  // With a list, only the sets named in it are skipped; the others keep the 0 from the reset.
  stage->director->SkipTutorials({GameType::ZudorovodIviz});
  EXPECT_EQ(journal.back(), R"(file {"none":0,"VizoRevov":0,"ZudorovodIviz":100,"VuzOvIzIver":0})");

  // Sign-in: the larger of the two copies per set, every set listed.
  data.file = TutorialProgressJson::Parse(R"({"VizoRevov":2,"ZudorovodIviz":0})");
  // The file says 2 and 0 for the first two games, the argument 1 for the first and 3 for the
  // third. Per set that gives max(2, 1) = 2, then 0, then 3, and "none", which neither copy
  // mentions, becomes 0.
  stage->director->InitializeProgress(TutorialProgressJson::Parse(R"({"VizoRevov":1,"VuzOvIzIver":3})"));
  EXPECT_EQ(TutorialProgressJson::Serialize(data.progress),
            R"({"none":0,"VizoRevov":2,"ZudorovodIviz":0,"VuzOvIzIver":3})");
  // Without a file there is nothing to merge, so the result keeps just the one entry and is not
  // filled up with the other sets.
  data.file.reset();
  stage->director->InitializeProgress(TutorialProgressJson::Parse(R"({"VizoRevov":1})"));
  EXPECT_EQ(TutorialProgressJson::Serialize(data.progress), R"({"VizoRevov":1})") << "one copy, as it is";
  stage->director->InitializeProgress(std::nullopt);
  EXPECT_EQ(TutorialProgressJson::Serialize(data.progress), R"({"VizoRevov":1})") << "the file just written";
  // The call before had found the file written by an earlier one. With that gone too, there is no
  // copy left and the progress ends up empty.
  data.file.reset();
  stage->director->InitializeProgress(std::nullopt);
  EXPECT_TRUE(data.progress.empty());
}

TEST(TutorialProgressJson, ReadsOnlyProgressMaps) {
  struct Case {
    const char* text;
    bool valid;
  };
  // A single bad entry rejects the whole text. 4294967296 is 2 to the power of 32, which would
  // turn into 0 if it were cut to 32 bits instead of refused. Names are matched without regard to
  // case.
  const Case cases[] = {
      {R"({"none":0,"VizoRevov":2})", true},  {R"({})", true},
      {R"({"vizorevov":2})", true},            {R"({"VizoRevov":"2"})", false},
      {R"({"Chess":1})", false},               {R"({"VizoRevov":2.5})", false},
      {R"({"VizoRevov":4294967296})", false},  {R"([1,2])", false},
      {R"({"VizoRevov":1)", false},            {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TutorialProgressJson::Parse(c.text).has_value(), c.valid) << c.text;
  // The input names VizoRevov before "none", and that order is kept, although full listings put
  // "none" first.
  EXPECT_EQ(TutorialProgressJson::Serialize(*TutorialProgressJson::Parse(R"({"vizorevov":2,"none":1})")),
            R"({"VizoRevov":2,"none":1})")
      << "names as the game types spell them, in the stored order";
}

// --- the widgets -------------------------------------------------------------------------------

TEST(TutorialMaskHelper, ShowsExactlyTheListedMasks) {
  engine::World world;
  engine::SceneObject* root = world.CreateObject("Masks");
  auto* helper = root->AddComponent<TutorialMaskHelper>();
  engine::SceneObject* upper = world.CreateObject("Upper", root);
  engine::SceneObject* middle = world.CreateObject("Middle", root);
  engine::SceneObject* lower = world.CreateObject("Lower", root);
  helper->_upperMask = upper;
  helper->_middleMask = middle;
  helper->_lowerMask = lower;
  using M = TutorialMaskHelper::Mask;
  struct Case {
    std::vector<M> masks;
    bool upper, middle, lower;
  };
  // The helper is the same for all rows, so each call has to switch off what the row before left
  // on: the empty list comes right after the row that shows all three.
  const Case cases[] = {{{M::Upper, M::Lower}, true, false, true},
                        {{M::All}, true, true, true},
                        {{}, false, false, false},
                        {{M::Middle}, false, true, false}};
  for (const Case& c : cases) {
    helper->SetMask(c.masks);
    EXPECT_EQ(upper->ActiveSelf(), c.upper);
    EXPECT_EQ(middle->ActiveSelf(), c.middle);
    EXPECT_EQ(lower->ActiveSelf(), c.lower);
  }
  // Unlike SetMask, ShowHide touches only the masks it names, and All stands for the three of
  // them.
  helper->ShowHide(M::All, false);
  EXPECT_FALSE(upper->ActiveSelf() || middle->ActiveSelf() || lower->ActiveSelf());
  helper->ShowHide(M::Lower, true);
  EXPECT_TRUE(lower->ActiveSelf());
  helper->_middleMask = {};
  helper->SetMask({M::All});  // an unset mask is skipped
  // The upper mask was off before this call, so finding it on proves that the missing middle one
  // did not stop the rest.
  EXPECT_TRUE(upper->ActiveSelf());
}

TEST_F(TutorialsFixture, ThePopupPlacesItsPanelAndIgnoresCallsWhileNoTutorialRuns) {
  game->Definitions = {std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("A")})};
  Create();
  TutorialPopup* popup = stage->layer.popup;
  // The popup object exists as soon as the stage does, but it opens only for a running tutorial.
  popup->InitWithAnchor("a message", TutorialPopup::AnchorPosition::Middle, 0);
  EXPECT_FALSE(popup->IsOpen()) << "no tutorial runs";

  stage->Go(kGameplay);
  stage->Frames(1);
  const engine::Rect parent =
      popup->Owner()->GetComponent<engine::RectTransform>()->WorldRect();
  engine::RectTransform* panel = popup->_panelTransform.Get();
  popup->InitWithAnchor("one\ntwo", TutorialPopup::AnchorPosition::Top, 20);
  // Lets the popup finish opening and its layout settle before anything is measured.
  stage->Seconds(0.5f);
  ASSERT_TRUE(popup->IsOpen());
  const float twoLines = panel->SizeDelta().y;
  EXPECT_NEAR(parent.yMax() - panel->WorldRect().yMax(), 20, 0.5f) << "20 below the top edge";
  popup->InitWithAnchor("one", "ok", [] {}, TutorialPopup::AnchorPosition::Bottom, 30);
  stage->Seconds(0.5f);
  // For the bottom anchor the offset is counted upwards from the lower edge, for the top anchor
  // downwards from the upper one.
  EXPECT_NEAR(panel->WorldRect().yMin() - parent.yMin(), 30, 0.5f);
  EXPECT_NE(panel->SizeDelta().y, twoLines) << "the panel fits its new text";
  popup->InitWithAnchor("one", TutorialPopup::AnchorPosition::Middle, -40);
  stage->Seconds(0.5f);
  // For the middle anchor the offset is signed, and y grows upwards, so -40 puts the panel's
  // centre 40 units below that of its parent.
  EXPECT_NEAR(panel->WorldRect().center().y - parent.center().y, -40, 0.5f);
}

// Short of room (a block over all but a band at the bottom), the popup closes up before its
// message gets smaller, and the message never draws under 15 px: on a phone-shaped screen whose
// band holds the closed-up panel, and in a small window whose band holds nothing at full size.
TEST_F(TutorialsFixture, APopupShortOfRoomClosesUpFirstAndKeepsItsMessageReadable) {
  game->Definitions = {std::make_shared<TutorialDefinition>(kGameplay, std::vector{Step("A")})};
  Create();
  stage->Go(kGameplay);
  stage->Frames(1);
  TutorialPopup* popup = stage->layer.popup;
  engine::RectTransform* panel = popup->_panelTransform.Get();
  engine::Label* message = popup->_text.Get();
  auto open = [&] {
    popup->InitWithAnchor("A message long enough to take two lines of the popup, or three.", "ok", [] {},
                          TutorialPopup::AnchorPosition::Bottom, 0);
    stage->Seconds(0.5f);
    ASSERT_TRUE(popup->IsOpen());
  };
  open();
  // Measured before the block exists, so these are the font size and the height the popup takes
  // when it has all the room it wants.
  const float size = message->FontSize(), full = panel->SizeDelta().y;
  const auto* column = panel->Owner()->GetComponent<engine::VerticalLayoutGroup>();
  ASSERT_NE(column, nullptr);
  // Closing up halves the padding and the spacing. With a vertical padding of 80 and a spacing of
  // 20, for example, the panel would lose 40 + 10 = 50 units.
  const float closedUp = full - column->Padding().vertical() / 2 - column->Spacing() / 2;
  engine::SceneObject* block = engine::CreateUIObject(world, "Block", popup->Owner()->Parent());
  auto* rect = block->GetComponent<engine::RectTransform>();
  // Stretched over the whole parent; each case then raises the lower edge, and the band beneath it
  // is the free room.
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetOffsetMax({0, 0});
  // The popup keeps clear of the running step's subjects, and this makes the block one of them.
  Running()->SetSubjects({block});
  struct Case {
    const char* name;
    engine::Vector2 screen;
    float band;  // units free at the bottom
  };
  // The first band lies halfway between the two heights, plus a clearance on either side. With
  // heights of 400 and 350 that leaves 375 for the panel: too little at full size, enough when
  // closed up. The second band is lower than even the closed-up panel.
  const Case cases[] = {
      {"phone, room for the closed-up panel", {1080, 1920},
       (full + closedUp) / 2 + 2 * TutorialPopup::kClearance},
      {"small window, no room", {480, 854}, closedUp * 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    rect->SetOffsetMin({0, c.band});
    stage->Frames(2);
    // The popup is opened again so that it is fitted to the new screen and the new band.
    open();
    // Font sizes are in layout units; the scale turns them into pixels, and the limit of 15 is in
    // pixels. The small margin in the check is for rounding.
    const float scale = message->Owner()->LossyScale().y;
    EXPECT_GE(message->FontSize() * scale, 15 - 0.01f)
        << "drawn at " << message->FontSize() << " units, " << message->FontSize() * scale << " px";
    // Only the phone case promises an unchanged font and no overlap. In the small window the
    // message merely has to stay readable.
    if (c.screen.x == 1080) {
      EXPECT_FLOAT_EQ(message->FontSize(), size) << "closing up was enough";
      EXPECT_NEAR(panel->SizeDelta().y, closedUp, 0.5f);
      EXPECT_FALSE(testing_support::TutorialWalk::Meet(panel->WorldRect(), rect->WorldRect()));
    }
  }
}

TEST(TutorialArrow, EntersInItsModeWhenShown) {
  engine::World world;
  engine::SceneObject* parent = engine::CreateUIObject(world, "Parent");
  engine::SceneObject* arrow =
      TutorialTemplates::BuildArrow(parent, "Arrow", 0, 100, 0, TutorialArrow::Modes::Swipe);
  // One step gives the animator the chance to enter the state that belongs to its mode.
  world.Step(1.0f / 60);
  auto* animator = arrow->GetComponent<engine::Animator>();
  EXPECT_EQ(animator->GetInteger("Mode"), 2);
  EXPECT_TRUE(animator->IsInState("Swipe"));
}

}  // namespace
