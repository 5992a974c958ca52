/*
 * Plays the panels that follow a finished game and builds the object tree they live in. Events
 * from the progression manager, or results kept from an earlier game, raise a show flag and fill a
 * panel; Activate then runs the Sequence coroutine, which walks the flagged states in order.
 * Panels time themselves with their own coroutine and report back through callbacks, while a tap
 * only raises a flag that Sequence reads once a frame. Kept results sit in one static slot shared
 * by the handlers and have to be taken before Activate.
 */
#include "data/widgets/post_game_celebrations.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "data/progression_manager.h"
#include "data/widgets/progress_widgets.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/world.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "framework/zj_debug.h"
#include "ui/look/app_look.h"

// --- PostGameCelebration ---------------------------------------------------------------------

void PostGameCelebration::PlayAnimation(Callback callback, bool isExiting) {
  // The state and callback are stored before the routine starts, because the routine reads both
  // from the members when its wait is over. A new call replaces the callback, so that of an
  // interrupted animation is dropped without being called.
  _isActive = true;
  _isExiting = isExiting;
  _currentCallback = std::move(callback);
  // Two waits at once would share _currentCallback: the older one would end first and fire the
  // newer animation's callback too early.
  if (_currentRoutine.IsRunning()) StopRoutine(_currentRoutine);
  _currentRoutine = StartRoutine(isExiting ? AnimationRoutine(_exitTrigger, _exitDuration)
                                           : AnimationRoutine(_enterTrigger, _enterDuration));
  OnPlayAnimation(isExiting);
}

// After a full animation _isActive is false, so a late skip does nothing. A skip during the wait
// runs the same OnAnimationDone hook as a natural end.
void PostGameCelebration::SkipAnimation() {
  if (!_isActive) return;
  if (_currentRoutine.IsRunning()) StopRoutine(_currentRoutine);
  OnAnimationDone(_isExiting);
}

engine::Routine PostGameCelebration::AnimationRoutine(std::string trigger, float duration) {
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(trigger);
  co_await engine::WaitSeconds{duration};
  // A moved-from std::function may still hold something, so the member is emptied by hand. Doing
  // both before the call means a callback stored during the call is not wiped afterwards.
  Callback callback = std::move(_currentCallback);
  _currentCallback = nullptr;
  if (callback) callback();
  // Cleared after the callback, so IsActive is still true inside it. Sequence relies on this flag
  // turning false to know that a panel has finished entering.
  _isActive = false;
  OnAnimationDone(_isExiting);
}

namespace {

// Reads one parameter by position and type, giving null when the list is too short or the slot
// holds another type. For {1200, true}, index 0 read as int32_t gives 1200, index 1 read as bool
// gives true, and index 0 read as bool gives null.
template <class T>
const T* ParameterAt(const std::vector<PostGameCelebration::Parameter>& parameters, size_t index) {
  return index < parameters.size() ? std::get_if<T>(&parameters[index]) : nullptr;
}

}  // namespace

void ScorePostGameCelebration::SetParameters(GameType, const std::vector<Parameter>& parameters) {
  const int32_t* score = ParameterAt<int32_t>(parameters, 0);
  const bool* isHighScore = ParameterAt<bool>(parameters, 1);
  // The count is only prepared here: shown at 0 with the score as its target. OnPlayAnimation
  // starts it when the panel enters, so the player sees it run. A missing score counts as 0.
  if (SequencedNumberLabel* label = _numberLabel.Get()) {
    label->SetPlayCountingSound(true);
    label->SetValueInstant(0);
    label->SetTargetValue(score ? static_cast<float>(*score) : 0.0f, false);
  }
  if (engine::SceneObject* badge = _highScoreIndicator.Get()) badge->SetActive(isHighScore && *isHighScore);
}

void ScorePostGameCelebration::OnPlayAnimation(bool isExiting) {
  if (isExiting) return;
  if (SequencedNumberLabel* label = _numberLabel.Get()) label->PlayAnimation(nullptr, 1);
}

void ExpPostGameCelebration::SetParameters(GameType game, const std::vector<Parameter>& parameters) {
  const int32_t* level = ParameterAt<int32_t>(parameters, 0);
  const ProgressionData::Level* previous = nullptr;
  const ProgressionData::Level* current = nullptr;
  if (level && ProgressionManager::Exists()) {
    ProgressionManager* manager = ProgressionManager::Instance();
    // Level 3, for example, looks up definitions 2 and 3 for the old and new names. A definition
    // that is not found leaves its label empty.
    previous = manager->GetLevelDefinition(game, *level - 1);
    current = manager->GetLevelDefinition(game, *level);
  }
  if (engine::Label* label = _previousLevelLabel.Get())
    label->SetText(previous ? engine::Format("{0}", previous->Name) : std::string());
  if (engine::Label* label = _currentLevelLabel.Get())
    label->SetText(current ? engine::Format("{0}", current->Name) : std::string());
  const std::pair<GameType, LevelBarDisplay*> bars[] = {
      {GameType::VizoRevov, _vizoRevovLevelBar.Get()},
      {GameType::ZudorovodIviz, _zudorovodIvizLevelBar.Get()},
      {GameType::VuzOvIzIver, _vuzOvIzIverLevelBar.Get()}};
  for (auto [barGame, bar] : bars) {
    if (!bar) continue;
    // At most one bar ends up active, the one of the given game, and a game outside this list
    // hides them all. The active object doubles as the record of the chosen game: OnAnimationDone
    // has no game argument and looks for it.
    bar->Owner()->SetActive(barGame == game);
    bar->Initialize();
  }
}

// Starts the fill only once the panel has entered, so it is not spent while the card is still
// fading in. The exit calls the same hook and must not start it again.
void ExpPostGameCelebration::OnAnimationDone(bool wasExiting) {
  if (wasExiting) return;
  const std::pair<LevelBarDisplay*, SequencedElement*> bars[] = {
      {_vizoRevovLevelBar.Get(), _vizoRevovSequence.Get()},
      {_zudorovodIvizLevelBar.Get(), _zudorovodIvizSequence.Get()},
      {_vuzOvIzIverLevelBar.Get(), _vuzOvIzIverSequence.Get()}};
  for (auto [bar, sequence] : bars) {
    if (!bar || !bar->Owner()->ActiveInHierarchy()) continue;
    bar->SetProgressValue(1);
    if (sequence) sequence->PlayAnimation(nullptr, 1);
  }
}

void ChallengePostGameCelebration::SetParameters(GameType game, const std::vector<Parameter>& parameters) {
  const std::string* id = ParameterAt<std::string>(parameters, 0);
  engine::RectTransform* container = _iconContainer.Get();
  if (!id || !container || !ProgressionManager::Exists()) return;
  std::shared_ptr<const ChallengeData> challenge = ProgressionManager::Instance()->GetChallengeData(game, *id);
  if (!challenge || challenge->IconPrefab.empty()) {
    ZJDebug::LogWarning("PostGameCelebrations: no icon for the challenge " + *id);
    return;
  }
  engine::SceneObject* icon = engine::TemplateRegistry::Of(world()).Instantiate(challenge->IconPrefab, container->Owner());
  if (!icon) return;
  // The icon becomes a centred square on the container's shorter side: a 440 by 300 container
  // would give 300 by 300, and the 440 by 440 one built below gives 440.
  const engine::Vector2 size = container->GetRect().size();
  const float side = std::min(size.x, size.y);
  engine::PlaceRect(icon->GetComponent<engine::RectTransform>(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {side, side});
}

// --- PostGameCelebrationsHandler -------------------------------------------------------------

void PostGameCelebrationsHandler::OnCreated() {
  for (PostGameCelebration* panel : {_scoreCelebration.Get(), _expCelebration.Get(), _challengeCelebration.Get()})
    if (panel) panel->Initialize();
  _skipRequested = false;
  if (!ProgressionManager::Exists()) return;
  ProgressionManager* manager = ProgressionManager::Instance();
  _scoreToken = manager->OnPostGameScoreUpdate.AddBound(Owner(), [this](GameType game, int32_t score, bool high) {
    OnPostGameScoreUpdate(game, score, high);
  });
  _levelToken = manager->OnLevelUp.AddBound(Owner(), [this](GameType game, int32_t level) { OnLevelUp(game, level); });
  _challengeToken = manager->OnAchievementCompleted.AddBound(
      Owner(), [this](GameType game, std::string id) { OnAchievementCompleted(game, id); });
  _subscribed = true;
}

// The tokens mean something only to the manager that gave them out, so nothing is removed when the
// handler never subscribed or the manager has gone first.
void PostGameCelebrationsHandler::OnDestroyed() {
  if (!_subscribed || !ProgressionManager::Exists()) return;
  ProgressionManager* manager = ProgressionManager::Instance();
  manager->OnPostGameScoreUpdate.Remove(_scoreToken);
  manager->OnLevelUp.Remove(_levelToken);
  manager->OnAchievementCompleted.Remove(_challengeToken);
  _subscribed = false;
}

void PostGameCelebrationsHandler::OnPostGameScoreUpdate(GameType game, int32_t score, bool isHighScore) {
  // A score of 0 is not celebrated, and it also lowers the flag if an earlier update had raised
  // it. The order in the braces is the one ScorePostGameCelebration::SetParameters reads: score at
  // 0, high-score flag at 1.
  _showScore = score != 0;
  if (PostGameCelebration* panel = _scoreCelebration.Get()) panel->SetParameters(game, {score, isHighScore});
}

void PostGameCelebrationsHandler::OnLevelUp(GameType game, int32_t level) {
  _showExp = true;
  if (PostGameCelebration* panel = _expCelebration.Get()) panel->SetParameters(game, {level});
}

void PostGameCelebrationsHandler::OnAchievementCompleted(GameType game, const std::string& challengeId) {
  _showChallenge = true;
  if (PostGameCelebration* panel = _challengeCelebration.Get()) panel->SetParameters(game, {challengeId});
}

namespace {

// The celebrations of games that left without their results screen, until a screen plays them.
std::optional<PostGameCelebrationsHandler::Earned>& Kept() {
  static std::optional<PostGameCelebrationsHandler::Earned> kept;
  return kept;
}

}  // namespace

// Listens only while update runs: the three temporary listeners write into earned, and what is
// announced after update returns is not caught. Within one update a later announcement of the same
// kind replaces the earlier.
PostGameCelebrationsHandler::Earned PostGameCelebrationsHandler::KeepCelebrationsOf(
    const std::function<void()>& update) {
  Earned earned;
  std::vector<std::function<void()>> unsubscribe;
  if (ProgressionManager::Exists()) {
    ProgressionManager* manager = ProgressionManager::Instance();
    const engine::EventToken score = manager->OnPostGameScoreUpdate.Add([&earned](GameType game, int32_t s, bool high) {
      earned.game = game;
      earned.score = std::pair{s, high};
    });
    const engine::EventToken level = manager->OnLevelUp.Add([&earned](GameType game, int32_t l) {
      earned.game = game;
      earned.level = l;
    });
    const engine::EventToken challenge = manager->OnAchievementCompleted.Add([&earned](GameType game, std::string id) {
      earned.game = game;
      earned.challenge = std::move(id);
    });
    // The listeners hold a reference to the local variable earned, so they have to be removed
    // before this method returns.
    unsubscribe.push_back([manager, score, level, challenge] {
      manager->OnPostGameScoreUpdate.Remove(score);
      manager->OnLevelUp.Remove(level);
      manager->OnAchievementCompleted.Remove(challenge);
    });
  }
  if (update) update();
  for (auto& undo : unsubscribe) undo();
  // A plain score is returned to the caller but not kept: 800 points without a record, a level or
  // a challenge leave the slot as it was.
  const bool high = earned.score && earned.score->second;
  if (!high && !earned.level && !earned.challenge) return earned;
  std::optional<Earned>& kept = Kept();
  // Another game's kept celebrations were shown on the home screen it passed through.
  if (!kept || kept->game != earned.game) kept = Earned{earned.game, {}, {}, {}};
  // Only scores flagged as high reach the slot. With 300 kept, a new 450 replaces it and a new 280
  // does not.
  if (high && (!kept->score || kept->score->first < earned.score->first)) kept->score = earned.score;
  if (earned.level && (!kept->level || *kept->level < *earned.level)) kept->level = earned.level;
  if (earned.challenge) kept->challenge = earned.challenge;
  return earned;
}

bool PostGameCelebrationsHandler::HasKeptCelebrations() { return Kept().has_value(); }

void PostGameCelebrationsHandler::ForgetKeptCelebrations() { Kept().reset(); }

void PostGameCelebrationsHandler::TakeKeptCelebrations() {
  // Moving from an optional leaves it holding a value, so the reset is what empties the slot. It
  // is emptied before the replay, so a second handler finds nothing to take.
  std::optional<Earned> kept = std::move(Kept());
  Kept().reset();
  if (!kept) return;
  // Replays go through the same methods as live events, so flag and panel are filled alike. Call
  // this before Activate, which calls back at once when no flag is up. The handler's own score of
  // 0 leaves _showScore false, so a kept score can take its place.
  if (kept->score && !_showScore) OnPostGameScoreUpdate(kept->game, kept->score->first, kept->score->second);
  if (kept->level && !_showExp) OnLevelUp(kept->game, *kept->level);
  if (kept->challenge && !_showChallenge) OnAchievementCompleted(kept->game, *kept->challenge);
}

void PostGameCelebrationsHandler::Activate(std::function<void()> onCompleteCallback) {
  // A restart stops the running sequence, and the completion callback that one held is not called.
  // The show flags stay up after playing, so calling again plays the same celebrations again.
  if (_routine.IsRunning()) StopRoutine(_routine);
  if (_showScore || _showExp || _showChallenge) {
    _routine = StartRoutine(Sequence(std::move(onCompleteCallback)));
    return;
  }
  if (onCompleteCallback) onCompleteCallback();
}

PostGameCelebration* PostGameCelebrationsHandler::PanelOf(States state) const {
  switch (state) {
    case States::Score: return _scoreCelebration.Get();
    case States::EXP: return _expCelebration.Get();
    case States::Challenge: return _challengeCelebration.Get();
    default: return nullptr;
  }
}

void PostGameCelebrationsHandler::OnEnterState(States state) {
  engine::Animator* overlay = _mainAnimator.Get();
  if (state == States::Begin) {
    if (overlay) overlay->SetTrigger(_enterTrigger);
  } else if (state == States::End) {
    if (overlay) overlay->SetTrigger(_exitTrigger);
  } else if (PostGameCelebration* panel = PanelOf(state)) {
    panel->PlayAnimation(nullptr, false);
  }
}

void PostGameCelebrationsHandler::OnExitState(States state, std::function<void()> callback) {
  PostGameCelebration* panel = PanelOf(state);
  if (panel) {
    panel->PlayExitAnimation(std::move(callback));
    return;
  }
  if (callback) callback();
}

// Goes through the enum in order, so the numeric values of States fix the playing order. With only
// the challenge flagged, Begin leads to 1, 2 and then 3, which is returned; from Challenge the
// loop has no value left below 4 and End comes back.
PostGameCelebrationsHandler::States PostGameCelebrationsHandler::NextState(States from) const {
  for (int s = static_cast<int>(from) + 1; s < static_cast<int>(States::End); ++s) {
    const auto state = static_cast<States>(s);
    if ((state == States::Score && _showScore) || (state == States::EXP && _showExp) ||
        (state == States::Challenge && _showChallenge))
      return state;
  }
  return States::End;
}

// One pass of the loop leaves the current state, enters the next and holds it for the display
// time. Begin has no panel, so its exit completes at once and the first pass goes straight to the
// first flagged state.
engine::Routine PostGameCelebrationsHandler::Sequence(std::function<void()> onComplete) {
  _currentState = States::Begin;
  OnEnterState(States::Begin);
  co_await engine::WaitSeconds{_enterDuration};
  while (_currentState < States::End) {
    // A panel may call back after this routine was stopped: only this exit's call counts.
    const int exit = ++_exitCount;
    _exitComplete = false;
    engine::Handle<PostGameCelebrationsHandler> self(this);
    OnExitState(_currentState, [self, exit] {
      if (PostGameCelebrationsHandler* handler = self.Get(); handler && handler->_exitCount == exit)
        handler->_exitComplete = true;
    });
    while (!_exitComplete && !_skipRequested) co_await engine::NextFrame{};
    // The request is spent here, so one tap hurries one step. This also drops a tap made while the
    // overlay was entering.
    _skipRequested = false;
    _currentState = NextState(_currentState);
    OnEnterState(_currentState);
    if (_currentState == States::End) break;
    // A panel is seen whole before a tap may hurry it on: taps while it enters do not count,
    // so a run of taps that skips the score cannot take the level-up along unseen.
    const PostGameCelebration* panel = PanelOf(_currentState);
    // The display time counts from the start of the enter animation: with 1 s and a 0.5 s entry,
    // about half a second is left in which a tap counts.
    float timer = _stateDisplayDuration;
    while (timer > 0) {
      // The request stays set after the break, so the exit wait at the top of the loop ends at
      // once too: the panel's exit still plays, but the next one enters without waiting for it.
      if (panel && panel->IsActive() && !panel->IsExiting())
        _skipRequested = false;
      else if (_skipRequested)
        break;
      timer -= time().DeltaTime();
      co_await engine::NextFrame{};
    }
  }
  co_await engine::WaitSeconds{_exitDuration};
  if (onComplete) onComplete();
}

// --- The template ----------------------------------------------------------------------------

namespace {

using engine::SceneObject;
using engine::Vector2;
using AppLook::Role;

constexpr Vector2 kCentre{0.5f, 0.5f};

// Hidden until "Enter", then faded and scaled in; "Exit" fades it out again.
std::shared_ptr<const engine::AnimatorController> CelebrationController(float scaleFrom) {
  engine::RegisterUIAnimatedProperties();
  auto c = std::make_shared<engine::AnimatorController>("PostGameCelebration");
  c->AddTrigger("Enter");
  c->AddTrigger("Exit");
  auto clip = [scaleFrom](const char* name, float from, float to, float length, bool scale) {
    auto out = std::make_shared<engine::AnimationClip>(name, length);
    out->AddCurve("", "alpha", engine::AnimationCurve::EaseInOut(0, from, length, to));
    if (scale) {
      // The direction follows from the alpha: with a scaleFrom of 0.85, Enter (0 to 1) grows from
      // 0.85 to 1 and Exit (1 to 0) shrinks from 1 to 0.85.
      const float s0 = from < to ? scaleFrom : 1;
      const float s1 = from < to ? 1 : scaleFrom;
      out->AddVector3Track("", "localScale", {{0.0f, {s0, s0, 1}}, {length, {s1, s1, 1}}});
    }
    return out;
  };
  c->AddState("Hidden", clip("Hidden", 0, 0, 0.1f, false));
  // A scaleFrom of 1 leaves the scale track out. At 0.45 s the clip ends just before the 0.5 s
  // that panels and handler wait for it by default.
  c->AddState("Enter", clip("Enter", 0, 1, 0.45f, scaleFrom != 1));
  c->AddState("Shown", clip("Shown", 1, 1, 0.1f, false));
  c->AddState("Exit", clip("Exit", 1, 0, 0.45f, scaleFrom != 1));
  c->SetDefaultState("Hidden");
  c->AddAnyStateTransition("Enter", {engine::AnimatorCondition::Trigger("Enter")});
  c->AddAnyStateTransition("Exit", {engine::AnimatorCondition::Trigger("Exit")});
  c->AddTransition("Enter", "Shown").WithExitTime(1);
  c->AddTransition("Exit", "Hidden").WithExitTime(1);
  return std::shared_ptr<const engine::AnimatorController>(std::move(c));
}

std::shared_ptr<const engine::AnimatorController> PanelController() {
  static const auto controller = CelebrationController(0.85f);
  return controller;
}

std::shared_ptr<const engine::AnimatorController> OverlayController() {
  static const auto controller = CelebrationController(1);
  return controller;
}

engine::RectTransform* RectOf(SceneObject* o) { return o->GetComponent<engine::RectTransform>(); }

// A celebration card centred on the screen, with its title; hidden until it enters.
template <class T>
T* Panel(engine::World& world, SceneObject* parent, const char* name, const char* titleKey) {
  SceneObject* root = engine::CreateUIObject(world, name, parent);
  AppLook::At(RectOf(root), kCentre, {0, 60}, {900, 760});
  // The cards lie over the tap area, so they let taps through to it. The group is also what the
  // controller's alpha curve fades.
  root->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
  auto* panel = root->AddComponent<T>();
  panel->_animator = root->AddComponent<engine::Animator>(PanelController());
  AppLook::Card(root, "Frame")->GetRectTransform()->Stretch();
  engine::Label* title = AppLook::KeyText(root, "Title", titleKey, 64, AppLook::Theme(Role::Points), true);
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -90}, {-80, 100});
  AppLook::FitText(title, 40);
  return panel;
}

ScorePostGameCelebration* ScorePanel(engine::World& world, SceneObject* parent) {
  auto* panel = Panel<ScorePostGameCelebration>(world, parent, "ScoreCelebration", "celebration_score");
  SceneObject* root = panel->Owner();
  engine::Label* number = AppLook::Text(root, "Score", "0", 150, AppLook::Theme(Role::BodyPrimary), true);
  AppLook::At(number->GetRectTransform(), kCentre, {0, 20}, {820, 200});
  number->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  auto* counter = number->Owner()->AddComponent<SequencedNumberLabel>();
  counter->_textLabel = number;
  // The same 0.45 s as the Enter clip, so the number reaches the score as the card arrives, before
  // taps begin to count.
  counter->SetDuration(0.45f);
  panel->_numberLabel = counter;
  engine::Image* badge = AppLook::Panel(root, "HighScore", AppLook::Theme(Role::Points), "panel_28");
  AppLook::At(badge->GetRectTransform(), {0.5f, 0}, {0, 150}, {560, 110});
  engine::Label* text = AppLook::KeyText(badge->Owner(), "Text", "results_new_high_score", 50,
                                         AppLook::Theme(Role::Background), true);
  engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-40, -10});
  AppLook::FitText(text, 30);
  panel->_highScoreIndicator = badge->Owner();
  badge->Owner()->SetActive(false);
  return panel;
}

ExpPostGameCelebration* ExpPanel(engine::World& world, SceneObject* parent) {
  auto* panel = Panel<ExpPostGameCelebration>(world, parent, "ExpCelebration", "celebration_level_up");
  SceneObject* root = panel->Owner();
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  SceneObject* bars = engine::CreateUIObject(world, "LevelBars", root);
  AppLook::At(RectOf(bars), kCentre, {0, -20}, {440, 440});
  struct Bar {
    MiniGames::GameType game;
    engine::Handle<LevelBarDisplay>* bar;
    engine::Handle<SequencedElement>* sequence;
  };
  // The slots point at the panel's own handles, so the loop fills the fields in place. A game
  // without data or without a registered shape keeps empty handles, which the panel's methods
  // skip; the shapes must therefore be registered before this panel is built.
  const Bar slots[] = {
      {MiniGames::GameType::VizoRevov, &panel->_vizoRevovLevelBar, &panel->_vizoRevovSequence},
      {MiniGames::GameType::ZudorovodIviz, &panel->_zudorovodIvizLevelBar, &panel->_zudorovodIvizSequence},
      {MiniGames::GameType::VuzOvIzIver, &panel->_vuzOvIzIverLevelBar, &panel->_vuzOvIzIverSequence}};
  for (const Bar& slot : slots) {
    const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(slot.game);
    if (!data || !templates.Contains(data->ShapeModel)) continue;
    auto* bar = templates.Instantiate<LevelBarDisplay>(data->ShapeModel, bars);
    if (!bar) continue;
    *slot.bar = bar;
    *slot.sequence = engine::Handle<SequencedElement>(bar->_fillMaterialHandler.Get());
    // The bars share one spot, so they stay hidden until SetParameters shows one.
    bar->Owner()->SetActive(false);
  }
  const engine::Color white = AppLook::Theme(Role::BodyPrimary);
  engine::Label* from = AppLook::Text(root, "PreviousLevel", "", 72, AppLook::WithAlpha(white, 0.6f), true);
  AppLook::At(from->GetRectTransform(), {0.5f, 0}, {-300, 120}, {200, 110});
  engine::Label* to = AppLook::Text(root, "CurrentLevel", "", 96, white, true);
  AppLook::At(to->GetRectTransform(), {0.5f, 0}, {300, 120}, {200, 120});
  for (engine::Label* label : {from, to})
    label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  engine::Label* arrow = AppLook::Text(root, "Arrow", "→", 72, AppLook::Theme(Role::Points), true);
  AppLook::At(arrow->GetRectTransform(), {0.5f, 0}, {0, 120}, {200, 110});
  arrow->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  panel->_previousLevelLabel = from;
  panel->_currentLevelLabel = to;
  return panel;
}

ChallengePostGameCelebration* ChallengePanel(engine::World& world, SceneObject* parent) {
  auto* panel = Panel<ChallengePostGameCelebration>(world, parent, "ChallengeCelebration", "celebration_challenge");
  SceneObject* icons = engine::CreateUIObject(world, "IconContainer", panel->Owner());
  AppLook::At(RectOf(icons), kCentre, {0, -40}, {440, 440});
  panel->_iconContainer = RectOf(icons);
  return panel;
}

SceneObject* BuildPostGameCelebrations(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "PostGameCelebrations", parent);
  RectOf(root)->Stretch();
  auto* handler = root->AddComponent<PostGameCelebrationsHandler>();
  SceneObject* overlay = engine::CreateUIObject(world, "Overlay", root);
  RectOf(overlay)->Stretch();
  overlay->AddComponent<engine::CanvasGroup>();
  handler->_mainAnimator = overlay->AddComponent<engine::Animator>(OverlayController());
  engine::Image* dim = AppLook::Panel(overlay, "Dim", engine::Color(0, 0, 0, 0.72f), "");
  dim->GetRectTransform()->Stretch();
  // A tap anywhere hurries the celebrations on.
  dim->SetRaycastTarget(true);
  auto* tap = dim->Owner()->AddComponent<engine::Button>();
  tap->SetTargetGraphic(dim);
  AppLook::OnClick(tap, handler, &PostGameCelebrationsHandler::SkipState);
  handler->_scoreCelebration = ScorePanel(world, root);
  handler->_expCelebration = ExpPanel(world, root);
  handler->_challengeCelebration = ChallengePanel(world, root);
  return root;
}

}  // namespace

void RegisterPostGameCelebrationTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kPostGameCelebrationsTemplate, BuildPostGameCelebrations);
}
