// The screen furniture: the header's show and hide, its back and prizes buttons, the spinner's
// placement, the loading screen's spinner, and the info popup and title bar.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/data/type_info.h"
#include "engine/scene/templates.h"
#include "engine/ui/camera.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "framework/flow/core_main_scene_flow_manager.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "framework/states/control_state.h"
#include "framework/states/control_state_director.h"
#include "support/frame_pump.h"
#include "ui/audio/audio_names.h"
#include "ui/header/header_controller.h"
#include "ui/header/header_templates.h"
#include "ui/header/info_screens.h"
#include "ui/header/loading_screens.h"
#include "ui/richtext/rich_text_fitters.h"
#include "ui/screen/camera_and_canvas_values.h"
#include "ui/screen/screen_fitting.h"
#include "ui/tutorials/tutorial_services.h"

namespace {

using NQCore::StateManager::ControlState;
using NQCore::StateManager::ControlStateDirector;
using testing_support::FramePump;

// The prize notification as the progression keeps it, with a journal of its calls.
struct Notification : IPrizeNotification {
  // The tests set this flag directly to prepare a case, which leaves no journal entry, because
  // only the setter writes one. That is why a journal can begin with "notification off".
  bool on = false;
  // Borrowed, not owned. While it is null the setter still changes the flag but records nothing.
  std::vector<std::string>* journal = nullptr;
  bool ShouldShowPrizeNotification() const override { return on; }
  void SetShouldShowPrizeNotification(bool value) override {
    on = value;
    if (journal) journal->push_back(value ? "notification on" : "notification off");
  }
};

// A director over two plain states ("Home" first) and the header built from its template.
struct Furniture {
  // The pump is constructed from the world, so the world has to stay declared before it: members
  // are initialised in declaration order.
  engine::World world;
  FramePump pump{world};
  ControlStateDirector* director = nullptr;
  HeaderController* header = nullptr;
  Notification notification;
  // One list for two sources, the notification setter and the director's state changes, so that a
  // test can check the order between them as well as the entries themselves.
  std::vector<std::string> journal;

  Furniture() {
    engine::TypeRegistry::Global().Register<HeaderController>();
    engine::TypeRegistry::Global().Register<InfoScreenTitleController>();
    // The link collection is reached through a static instance. A fresh one is made for each
    // fixture and dropped in the destructor, so the tags of one test don't reach the next.
    NQLinkCollection& links = NQLinkCollection::MakeNew();
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
    RegisterHeaderTemplates(templates);
    // The same string serves as template name, object name and state id. The lambda keeps a copy
    // of the pointer, which stays good after the loop because it points to a string literal.
    for (const char* name : {"Home", "PrizingState"})
      templates.Register(name, [name](engine::World& w, engine::SceneObject* parent) {
        engine::SceneObject* root = engine::CreateUIObject(w, name, parent);
        root->AddComponent<ControlState>()->_stateId = name;
        return root;
      });
    engine::SceneObject* canvas = engine::CreateCanvas(world, "Canvas").object;
    director = world.CreateObject("Director")->AddComponent<ControlStateDirector>();
    director->Owner()->AddComponent<NQLinks::NQLinkTag>("MainStateDirector");
    director->_availableStates = {{{{"Home", "Home"}, {"PrizingState", "PrizingState"}}, ""}};
    director->_startState = "Home";
    director->_instantiatedObjectRoot = canvas;
    director->NQInitialize();
    director->ActivateStartState();
    // Subscribed only after the start state was activated, so the journal begins with what the
    // test itself does. The prizes test relies on this: it expects exactly two entries and none
    // for "Home".
    director->OnStateChanged.Add([this](const std::string& name) { journal.push_back("state " + name); });
    header = templates.Instantiate<HeaderController>(kHeaderTemplate, canvas);
    // By now the header exists and the director's tag is about to be registered, so both ends of
    // the link are in place when the pass over the world resolves it. Keep these two calls after
    // the header is instantiated.
    links.Register(director->Owner()->GetComponent<NQLinks::NQLinkTag>());
    links.LinkTagsToCodeAttributes(world);
    notification.journal = &journal;
    // The provider is a raw pointer to a member of this fixture, so a Furniture must stay at one
    // address until its destructor has run.
    PrizeNotifications::SetProvider(&notification);
    pump.Frames(1);
  }
  ~Furniture() {
    // Withdraws the pointer set in the constructor before the notification member is destroyed.
    // Otherwise the static registration would outlive the object it points to.
    PrizeNotifications::ClearProvider(&notification);
    NQLinkCollection::DropInstance();
  }
  // Adds up the steps whose target is in progress at this moment. It is a snapshot, not a total of
  // past plays, so the tests sample it one frame after a call, while a step that was started is
  // still running.
  int Plays(SequenceHandler* handler) const {
    int playing = 0;
    for (const SequenceInfo& step : handler->Sequences()) playing += step.TargetElement->InProgress();
    return playing;
  }
};

// Four calls are checked: a Show and a Hide that change something, and a repeat of each that must
// not. Each first animation is given time to finish before its repeat, so that a running step can
// only come from the repeat.
TEST(Header, ShowAndHidePlayOnlyOnAChange) {
  Furniture f;
  EXPECT_FALSE(f.header->Owner()->ActiveSelf()) << "hidden until a screen shows it";
  f.notification.on = true;
  f.header->Show();
  EXPECT_TRUE(f.header->Owner()->ActiveSelf());
  EXPECT_TRUE(f.header->_headerGroup->BlocksRaycasts());
  EXPECT_TRUE(f.header->_headerGroup->Interactable());
  EXPECT_TRUE(f.header->_prizesNotification->ActiveSelf()) << "the dot follows the notification";
  f.pump.Frames(1);
  EXPECT_EQ(f.Plays(f.header->_sequenceIn.Get()), 1);
  // Sixty frames let the show animation run out. Without them, the count after the second Show
  // could still see the first one playing.
  f.pump.Frames(60);
  // The flag is turned off while the dot is lit. If the second Show read the provider again the
  // dot would go out, so a dot that stays lit proves the call did nothing.
  f.notification.on = false;
  f.header->Show();
  f.pump.Frames(1);
  EXPECT_EQ(f.Plays(f.header->_sequenceIn.Get()), 0) << "a second Show plays nothing";
  EXPECT_TRUE(f.header->_prizesNotification->ActiveSelf()) << "nor looks at the dot again";
  // No frame is pumped between Hide and the next three checks, so the group has to stop taking
  // input within the call itself, before the out sequence has played.
  f.header->Hide();
  EXPECT_FALSE(f.header->_headerGroup->BlocksRaycasts());
  EXPECT_FALSE(f.header->_headerGroup->Interactable());
  EXPECT_TRUE(f.header->Owner()->ActiveSelf()) << "hidden, yet the object stays active";
  f.pump.Frames(1);
  EXPECT_EQ(f.Plays(f.header->_sequenceOut.Get()), 1);
  // The out sequence must also have ended before Hide is repeated, for the same reason as after
  // Show.
  f.pump.Frames(60);
  f.header->Hide();
  f.pump.Frames(1);
  EXPECT_EQ(f.Plays(f.header->_sequenceOut.Get()), 0) << "Hide on a hidden header does nothing";
}

TEST(Header, TheBackButtonTakesThePrizesButtonsPlaceWithOneListener) {
  Furniture f;
  f.header->Show();
  // One counter for each listener, so that a press shows which of them ran and not only that
  // something did.
  int first = 0, second = 0;
  f.header->SetBackButton(true, [&] { ++first; });
  f.header->SetBackButton(true, [&] { ++second; });
  EXPECT_TRUE(f.header->_backButton->Owner()->ActiveSelf());
  EXPECT_FALSE(f.header->_prizesButton->Owner()->ActiveSelf());
  f.header->_backButton->Press();
  EXPECT_EQ(first, 0) << "the earlier listener is gone";
  EXPECT_EQ(second, 1);
  // A listener is handed over together with false. The count of 0 below shows that it was not
  // added and that the second listener was removed too.
  f.header->SetBackButton(false, [&] { ++first; });
  EXPECT_FALSE(f.header->_backButton->Owner()->ActiveSelf());
  EXPECT_TRUE(f.header->_prizesButton->Owner()->ActiveSelf());
  EXPECT_EQ(f.header->_backButton->onClick.RuntimeListenerCount(), 0u);
}

// The order matters because both effects go into one journal: the notification has to be cleared
// first and the state change reported after it. Two separate flags could not tell the two orders
// apart.
TEST(Header, ThePrizesButtonClearsTheNotificationBeforeAskingForThePrizesState) {
  Furniture f;
  // Set on the field and not through the setter, so the journal is still empty when the button is
  // pressed.
  f.notification.on = true;
  f.header->Show();
  f.pump.Frames(30);
  f.header->_prizesButton->Press();
  // The state change is not expected within the press itself; two frames are allowed for the
  // director to carry it out.
  f.pump.Frames(2);
  EXPECT_FALSE(f.header->_prizesNotification->ActiveSelf());
  EXPECT_EQ(f.journal, (std::vector<std::string>{"notification off", "state PrizingState"}));
}

// Covers both ways of placing the spinner. A fraction is turned into a height on the reference
// transform, and an anchor object is followed through the camera, which is why this test needs a
// main camera, a world-space canvas and the metrics that connect them.
TEST(LoadingSpinner, PlacedByFractionOrByAnAnchorSeenThroughTheCamera) {
  engine::Screen::ResetToDefaults();
  engine::Screen::SetSize(1080, 1920);
  engine::TypeRegistry::Global().Register<CameraAndCanvasValues>();
  NQLinkCollection& links = NQLinkCollection::MakeNew();
  engine::World world;
  engine::SceneObject* cameraObject = world.CreateObject("Main Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetMain(true);
  camera->SetClipPlanes(1, 10000);
  cameraObject->AddComponent<OffsetCameraPosition>();
  cameraObject->AddComponent<NQLinks::NQLinkTag>(CameraAndCanvasValues::kCameraLink);
  engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas", engine::RenderMode::WorldSpace);
  canvas.object->AddComponent<NQLinks::NQLinkTag>(CameraAndCanvasValues::kCanvasLink);
  auto* metrics = world.CreateObject("Metrics")->AddComponent<CameraAndCanvasValues>();
  // Both tags are registered before the links are resolved, and the metrics initialise only after
  // that. CameraAndCanvasValues names the camera and the canvas by the link constants used on the
  // tags above.
  links.Register(cameraObject->GetComponent<NQLinks::NQLinkTag>());
  links.Register(canvas.object->GetComponent<NQLinks::NQLinkTag>());
  links.LinkTagsToCodeAttributes(world);
  metrics->NQInitialize();
  auto* size = canvas.object->AddComponent<ScreenSize>();  // the canvas centred on the camera
  size->_useClampedScreenSize = false;
  size->NQInitialize();
  world.Step(1.0f / 60);
  RegisterHeaderTemplates(engine::TemplateRegistry::Of(world));
  auto* spinner = engine::TemplateRegistry::Of(world).Instantiate<LoadingSpinnerController>(
      kLoadSpinnerTemplate, canvas.object);
  // The spinner's root is stretched over the canvas and the layout forced at once, so that the
  // height read next is a laid-out one.
  engine::UiRect(spinner->Owner())->Stretch();
  engine::Canvas::ForceUpdateCanvases();
  const float height = spinner->_screenReferenceTransform->Height();
  // With a height of 0 the two clamping checks below would both expect y = 0 and could no longer
  // tell the top from the bottom, so the test stops here in that case.
  ASSERT_GT(height, 0);

  // The first argument is the scale, the second the fraction of the height. 1.5 is limited to 1
  // and gives y = height; -0.25 further down is limited to 0 and gives y = 0.
  spinner->EnableSpinner(0.5f, 1.5f);
  EXPECT_TRUE(spinner->IsShowing());
  EXPECT_FLOAT_EQ(spinner->_spinner->AnchoredPosition().y, height) << "the fraction is clamped to 1";
  EXPECT_EQ(spinner->_spinner->Owner()->LocalScale().x, 0.5f);
  spinner->EnableSpinner(1, -0.25f);
  EXPECT_FLOAT_EQ(spinner->_spinner->AnchoredPosition().y, 0) << "and to 0";
  spinner->DisableSpinner();
  EXPECT_FALSE(spinner->IsShowing());

  engine::SceneObject* anchor = engine::CreateUIObject(world, "Anchor", canvas.object);
  // A 10 by 10 rect in the middle of the canvas. The step that follows lets the new object settle
  // before its position is read through the camera.
  engine::PlaceRect(engine::UiRect(anchor), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  world.Step(1.0f / 60);
  spinner->EnableSpinner(0.5f, anchor);
  // In this overload 0 means the centre of the view, whereas a fraction of 0 also yields y = 0 but
  // for the low end of the range. The two overloads therefore measure from different origins.
  EXPECT_NEAR(spinner->_spinner->AnchoredPosition().x, 0, 0.01f) << "the centre of the view";
  EXPECT_NEAR(spinner->_spinner->AnchoredPosition().y, 0, 0.01f);
  // Moving the anchor by (300, -200) must move the spinner by the same amount, which shows that
  // the way through the camera and back keeps both scale and sign. The tolerance is wider here
  // than at the centre, 0.5 instead of 0.01.
  engine::UiRect(anchor)->SetAnchoredPosition({300, -200});
  world.Step(1.0f / 60);
  spinner->EnableSpinner(0.5f, anchor);
  EXPECT_NEAR(spinner->_spinner->AnchoredPosition().x, 300, 0.5f);
  EXPECT_NEAR(spinner->_spinner->AnchoredPosition().y, -200, 0.5f);
  // Link collection and screen size are static state, so both are put back for the tests that run
  // after this one.
  NQLinkCollection::DropInstance();
  engine::Screen::ResetToDefaults();
}

TEST(LoadingScreen, ItsSpinnerIsMadeOnceAndGoesWhenTheScreenIsSwitchedOff) {
  engine::World world;
  RegisterHeaderTemplates(engine::TemplateRegistry::Of(world));
  engine::SceneObject* canvas = engine::CreateCanvas(world, "Canvas").object;
  engine::SceneObject* cover = engine::TemplateRegistry::Of(world).Instantiate(kLoadingScreenTemplate, canvas);
  auto* screen = cover->GetComponent<LoadingScreenController>();
  // The spinner already exists after instantiation, before NQInitialize has been called on the
  // cover.
  ASSERT_TRUE(screen->SpinnerInstance());
  EXPECT_EQ(screen->SpinnerInstance()->Parent(), screen->_rmLoadingSpinnerHolder.Get());
  EXPECT_EQ(screen->SpinnerInstance()->LocalScale().x, 0.5f);
  EXPECT_FALSE(screen->_QMBranding->ActiveSelf());
  cover->GetComponent<NQLoadingScreen>()->NQInitialize();
  EXPECT_EQ(NQLoadingScreen::Instance(), cover->GetComponent<NQLoadingScreen>());
  EXPECT_TRUE(cover->ActiveSelf()) << "shown when it initialises";
  // A handle and not a plain pointer: it can still be asked after the object is destroyed, and
  // then gives null.
  engine::Handle<engine::SceneObject> spinner(screen->SpinnerInstance());
  NQLoadingScreen::Instance()->Hide();
  world.Step(1.0f / 60);
  EXPECT_FALSE(spinner.Get()) << "destroyed with the cover switched off";
  NQLoadingScreen::Instance()->Show();
  world.Step(1.0f / 60);
  EXPECT_FALSE(screen->SpinnerInstance()) << "not made again";
}

// Replays as the tutorial director would, noting whether the popup was still open.
struct Replays : ITutorialServices {
  engine::Handle<engine::SceneObject> popup;
  // Each entry holds the game's name, the index and whether the popup was active at the moment of
  // the call. The popup's state has to be read here, because after the test's call returns the
  // order can no longer be seen.
  std::vector<std::string> calls;
  void GetTutorialProgress(GameType, int& current, int& total) override { current = total = 0; }
  void SkipTutorials(const std::vector<GameType>&) override {}
  void ReplayTutorial(GameType game, int index) override {
    calls.push_back(engine::NameOf(game) + " " + std::to_string(index) +
                    (popup->ActiveSelf() ? " (popup open)" : " (popup closed)"));
  }
  bool TutorialInProgress() const override { return false; }
};

TEST(InfoPopup, ATutorialButtonClosesThePopupWithItsSoundBeforeTheReplay) {
  engine::World world;
  engine::SceneObject* canvas = engine::CreateCanvas(world, "Canvas").object;
  auto* popup = engine::CreateUIObject(world, "InfoPopup", canvas)->AddComponent<InfoPopupController>();
  Replays replays;
  replays.popup = popup->Owner();
  TutorialServices::SetProvider(&replays);
  // The audio toolkit is one shared instance, so plays logged by earlier tests are removed before
  // counting.
  engine::AudioToolkit::Instance().ClearPlayLog();
  popup->OnTutorialButton(2);
  // Withdrawn before the ASSERT below can leave the test early, since the provider points to a
  // local variable.
  TutorialServices::ClearProvider(&replays);
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
  EXPECT_EQ(engine::AudioToolkit::Instance().CountPlays(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Menu_Soft)), 1);
  ASSERT_EQ(replays.calls.size(), 1u);
  // Only the end of the entry is compared: index 2 is the one given to OnTutorialButton, and the
  // popup must already be closed. The game's name is left open.
  EXPECT_NE(replays.calls[0].find("2 (popup closed)"), std::string::npos) << replays.calls[0];
}

// The popup makes its own copy of the title and then moves its pointer to the horizontal position
// of the marker inside that copy.
TEST(InfoPopup, TheTitleIsCopiedFromItsTemplateAndThePointerMovesUnderItsMarker) {
  engine::World world;
  engine::SceneObject* canvas = engine::CreateCanvas(world, "Canvas").object;
  engine::TemplateRegistry::Of(world).Register("Title", [](engine::World& w, engine::SceneObject* parent) {
    engine::SceneObject* root = engine::CreateUIObject(w, "Title", parent);
    root->AddComponent<TemplateInstance>()->_templatePath = "Title";
    engine::CreateLabel(root, "Text", "template text");
    engine::SceneObject* marker = engine::CreateUIObject(w, "InfoMark", root);
    engine::PlaceRect(engine::UiRect(marker), {0.5f, 0.5f}, {0.5f, 0.5f}, {240, 30}, {10, 10});
    marker->AddComponent<RichTextInlinePositioner>();
    return root;
  });
  engine::SceneObject* title = engine::TemplateRegistry::Of(world).Instantiate("Title", canvas);
  // The text is changed on the instance after the template has built it, so the copy must carry
  // the current text and not "template text".
  title->FindChild("Text")->GetComponent<engine::Label>()->SetText("Vizo Revov");
  auto* popup = engine::CreateUIObject(world, "InfoPopup", canvas)->AddComponent<InfoPopupController>();
  popup->_titleHolder = engine::CreateUIObject(world, "Holder", popup->Owner());
  popup->_infoPoint = engine::UiRect(engine::CreateUIObject(world, "Point", popup->Owner()));
  popup->_infoPoint->SetAnchoredPosition({0, -50});
  world.Step(1.0f / 60);
  // The position passed in is far from the marker, so it shows which value wins: x becomes the
  // marker's 240, not 999, and y stays at the pointer's own -50, neither 999 nor the marker's 30.
  popup->Initialize(title, {999, 999});
  ASSERT_TRUE(popup->TitleCopy());
  EXPECT_EQ(popup->TitleCopy()->Parent(), popup->_titleHolder.Get());
  EXPECT_EQ(popup->TitleCopy()->FindChild("Text")->GetComponent<engine::Label>()->Text(), "Vizo Revov");
  EXPECT_NEAR(popup->_infoPoint->Owner()->LocalPosition().x, 240, 0.5f);
  EXPECT_NEAR(popup->_infoPoint->Owner()->LocalPosition().y, -50, 0.5f) << "its own y stays";
}

TEST(InfoScreenTitle, TheBackButtonAsksForTheStateItWasGiven) {
  Furniture f;
  // Placed beside the header, under the same canvas. The holder carries the screen controller and
  // is also the parent for the title, so the title can be found among its children.
  engine::SceneObject* holder = engine::CreateUIObject(f.world, "Holder", f.header->Owner()->Parent());
  auto* screen = holder->AddComponent<InfoScreenControllerBase>();
  screen->_infoScreenTitle = kInfoScreenTitleTemplate;
  screen->_infoScreenTitleHolder = holder;
  screen->Init("Vizo Revov", "PrizingState");
  auto* title = holder->GetComponentInChildren<InfoScreenTitleController>();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->_title->Text(), "Vizo Revov");
  title->OnBackButtonPressed();
  // As with the prizes button, the request takes effect in the following frames, so the state is
  // read only after two of them.
  f.pump.Frames(2);
  EXPECT_EQ(f.director->CurrentStateName(), "PrizingState");
}

}  // namespace
