#pragma once
// A world set up for tutorials, at the 1080 × 1920 reference: the link registry, the delayed-call
// invoker, a state director linked as "MainStateDirector" over simple screens (one template per
// state, each root a `StageState` that runs an optional set-up when activated), the tutorial
// layer on a canvas, and a tutorial director with the sets given. Build the data hub (or set a
// TutorialPlayerData provider) before `Create`, as the app does.
//
//   TutorialStage stage(world);
//   stage.AddState("MiniGameHomeState");
//   stage.AddState("MiniGameGameplayState", [](engine::SceneObject* screen) { ... });
//   stage.Create({gameSet}, frontEnd, frontEnd);
//   stage.Go("MiniGameHomeState");

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "framework/states/control_state.h"
#include "framework/states/control_state_director.h"
#include "ui/input/larkmoor_input_module.h"
#include "ui/tutorials/tutorial_player_data.h"
#include "ui/tutorials/tutorial_state.h"
#include "ui/tutorials/tutorial_state_director.h"
#include "ui/tutorials/tutorial_templates.h"

namespace testing_support {

// The player data in memory: saves, file writes and skip events go into `journal` when set.
struct FakeTutorialPlayerData : ITutorialPlayerData {
  bool active = true;
  TutorialProgress progress;
  MiniGames::GameType current = MiniGames::GameType::VizoRevov;
  std::optional<TutorialProgress> file;
  std::vector<std::string>* journal = nullptr;

  bool TutorialsActive() const override { return active; }
  TutorialProgress& TutorialProgressMap() override { return progress; }
  void MakeGameCurrent(MiniGames::GameType game) override { current = game; }
  void SetTutorialProgress(TutorialProgress p, std::function<void()>,
                           std::function<void(const std::string&)>) override {
    if (journal) journal->push_back("server " + TutorialProgressJson::Serialize(p));
  }
  std::optional<TutorialProgress> ReadTutorialProgressFile() override { return file; }
  bool WriteTutorialProgressFile(const TutorialProgress& p) override {
    if (journal) journal->push_back("file " + TutorialProgressJson::Serialize(p));
    file = p;
    return true;
  }
  void DeleteTutorialProgressFile() override { file.reset(); }
  void SendTutorialSkippedEvent(const std::string& type, int32_t progression) override {
    if (journal) journal->push_back("skipped " + type + " " + std::to_string(progression));
  }
};

class StageState : public NQCore::StateManager::ControlState {
 public:
  std::function<void(engine::SceneObject* screen)> setUp;

 protected:
  void HandleStartActivate(ActivationComplete onComplete) override {
    if (setUp) setUp(Owner());
    if (onComplete) onComplete();
  }
};

class TutorialStage {
 public:
  using SetUp = std::function<void(engine::SceneObject* screen)>;
  static constexpr float kFrame = 1.0f / 60.0f;

  // `eventSystem`: make an event system with the app's input module (false when the world has
  // one already).
  explicit TutorialStage(engine::World& world, bool eventSystem = true) : world_(world) {
    RegisterTutorialTypes();
    if (eventSystem) engine::CreateEventSystem(world)->Owner()->AddComponent<LarkmoorInputModule>();
    NQLinkCollection::MakeNew();
    engine::SceneObject* services = world.CreateObject("StageServices");
    invoker_ = services->AddComponent<NQInvoker>();
    invoker_->NQInitialize();
    canvas_ = engine::CreateCanvas(world, "StageCanvas").object;
    screens_ = engine::CreateUIObject(world, "Screens", canvas_);
    engine::UiRect(screens_)->Stretch();
    TutorialTemplates::RegisterTemplates(engine::TemplateRegistry::Of(world));
  }
  ~TutorialStage() { NQLinkCollection::DropInstance(); }

  // A state whose screen runs `setUp` when it becomes active.
  void AddState(const std::string& name, SetUp setUp = {}) {
    const std::string path = "Tests/Stage/" + name;
    engine::TemplateRegistry::Of(world_).Register(
        path, [name, setUp](engine::World& w, engine::SceneObject* parent) {
          engine::SceneObject* root = engine::CreateUIObject(w, name, parent);
          engine::UiRect(root)->Stretch();
          auto* state = root->AddComponent<StageState>();
          state->_stateId = name;
          state->setUp = setUp;
          return root;
        });
    states_.push_back({name, path});
  }

  // The state director, the tutorial layer and the tutorial director, linked and booted.
  void Create(std::vector<std::shared_ptr<const TutorialSet>> gameSets,
              std::shared_ptr<const TutorialSet> frontEndF2P = nullptr,
              std::shared_ptr<const TutorialSet> frontEndRM = nullptr) {
    engine::SceneObject* directorObject = world_.CreateObject("MainStateDirector");
    directorObject->AddComponent<NQLinks::NQLinkTag>("MainStateDirector");
    stateDirector = directorObject->AddComponent<NQCore::StateManager::ControlStateDirector>();
    stateDirector->_instantiatedObjectRoot = screens_;
    stateDirector->_availableStates = {{states_, "Stage"}};
    stateDirector->_startState = states_.empty() ? "None" : states_.front().StateId;

    layer = TutorialTemplates::FindParts(engine::TemplateRegistry::Of(world_).Instantiate(
        TutorialTemplates::kTutorialLayer, canvas_));

    // The director reads its sets when it is created.
    engine::SceneObject* tutorials = world_.CreateObject("TutorialStateDirector");
    tutorials->SetActive(false);
    tutorials->AddComponent<NQLinks::NQLinkTag>(TutorialStateDirector::kLinkName);
    director = tutorials->AddComponent<TutorialStateDirector>();
    director->_F2PFrontEndTurorialSet = std::move(frontEndF2P);
    director->_RMFrontEndTurorialSet = std::move(frontEndRM);
    director->_tutorialSet.push_back(nullptr);  // the front-end slot
    for (auto& set : gameSets) director->_tutorialSet.push_back(std::move(set));
    tutorials->SetActive(true);

    NQLinkCollection& links = *NQLinkCollection::Instance();
    links.Register(links.GatherLinkTags(world_));
    links.LinkTagsToCodeAttributes(world_);
    stateDirector->NQInitialize();
    director->NQInitialize();
  }

  // The start state (first call) or a request for `state`, then a frame.
  void Go(const std::string& state) {
    if (!stateDirector->CurrentState()) {
      stateDirector->_startState = state;
      stateDirector->ActivateStartState();
    } else {
      stateDirector->RequestState(state);
    }
    world_.Step(kFrame);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  // Steps frames until `done` (at most `limit` seconds); false on time-out.
  bool Until(const std::function<bool()>& done, float limit = 20) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      world_.Step(kFrame);
    }
    return done();
  }

  static engine::Vector2 CentreOf(engine::SceneObject* o) {
    return o->GetComponent<engine::RectTransform>()->WorldRect().center();
  }
  void Tap(engine::SceneObject* o) {
    engine::InputState& input = engine::InputState::Of(world_);
    const engine::Vector2 at = CentreOf(o);
    input.PointerDown(engine::kMouseLeft, at);
    world_.Step(kFrame);
    input.PointerUp(engine::kMouseLeft, at);
    world_.Step(kFrame);
  }
  // Taps the popup's first (right) or second (left) button once the popup takes presses.
  bool TapPopupButton(int button = 1) {
    if (!Until([&] { return layer.popup->IsOpen() && layer.popup->CanInteract(); }, 3)) return false;
    Tap(button == 1 ? layer.popupButton1 : layer.popupButton2);
    return true;
  }

  const std::string& StateName() const { return stateDirector->CurrentStateName(); }
  engine::SceneObject* Canvas() const { return canvas_; }

  NQCore::StateManager::ControlStateDirector* stateDirector = nullptr;
  TutorialStateDirector* director = nullptr;
  TutorialTemplates::LayerParts layer;

 private:
  engine::World& world_;
  NQInvoker* invoker_ = nullptr;
  engine::SceneObject* canvas_ = nullptr;
  engine::SceneObject* screens_ = nullptr;
  std::vector<NQCore::StateManager::StateInfo> states_;
};

}  // namespace testing_support
