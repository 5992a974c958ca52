/*
 * Fills the results panel from a finished game's log and replays the entrance animation of the
 * info screen. Init writes each figure to its label, then hands the same log to the round tracker;
 * a label or tracker that is not set is skipped.
 */
#include "games/holdem/zudorovodiviz/screen/results_panel.h"

#include "engine/core/scene_object.h"
#include "engine/text/format.h"
#include "framework/zj_debug.h"
#include "games/holdem/zudorovodiviz/game_log.h"
#include "games/holdem/zudorovodiviz/screen/scoring_visuals.h"

void ZudorovodIvizResults::Init(std::shared_ptr<GameLogBase> gameLog) {
  // An empty pointer also casts to null, so a missing log takes the same refusal as a log of
  // another game.
  auto* log = dynamic_cast<const ZudorovodIviz::GameLog*>(gameLog.get());
  if (!log) {
    ZJDebug::LogError("ZudorovodIvizResults: the last session is not a Zudorovod Iviz game");
    return;
  }
  const engine::Culture& culture = engine::CurrentCulture();
  auto write = [&](const engine::Handle<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.Get()) l->SetText(text);
  };
  auto outOfTen = [&](int n) { return engine::Format(culture, "<color=#FFD700>{0}</color>/10", n); };
  auto number = [&](int n) { return engine::Format(culture, "{0}", n); };
  write(_choicesText, outOfTen(log->GetNumberOfCorrectChoices()));
  write(_outcomesText, outOfTen(log->GetNumberOfCorrectOutcomes()));
  write(_niceChoicesText, number(log->GetNumberOfNiceChoices()));
  write(_greatChoicesText, number(log->GetNumberOfGreatChoices()));
  write(_highStreakText, number(log->GetHighStreak()));
  // Rounds times the prize for one: with 3 lightning rounds counted and a prize of 50, the label
  // reads 150.
  write(_lightningRoundText, number(log->GetNumberOfLightningRounds() * log->LightningRoundPrize()));
  if (engine::SceneObject* tracker = _roundTracker.Get())
    if (auto* controller = tracker->GetComponent<ZudorovodIvizRoundTrackerController>()) {
      controller->ShowAll();
      controller->PopulateResultsScreen(*log);
    }
}

void ZudorovodIvizInfoScreenController::OnEnabled() {
  // Handles whose animator is gone are passed over, and the rest still play.
  for (auto& handle : _animators)
    if (engine::Animator* animator = handle.Get()) animator->SetTrigger("Enter");
}
