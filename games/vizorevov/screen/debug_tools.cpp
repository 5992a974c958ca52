/*
 * Debug panels for a running game: one shortens the game clock, one logs recent scores, and one
 * names the nth strongest hand on the board. Each button handler looks up its target when pressed
 * and reports a missing one by a log or a text. The hand lookup has two inputs: with a mouse each
 * press moves to the next hand, otherwise a number pad is opened and OnFrame waits for it to close
 * before reading the number.
 */
#include "games/vizorevov/screen/debug_tools.h"

#include <charconv>
#include <optional>

#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/vizorevov_stats_data.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/text/format.h"
#include "engine/ui/input.h"
#include "engine/ui/touch_keyboard.h"
#include "framework/links/nq_link_collection.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/game_timer_controller.h"
#include "games/vizorevov/grid_solver.h"
#include "games/vizorevov/screen/vizorevov_main.h"

namespace Larkmoor::Scripts::VizoRevov {

void VizoRevovDebugMenu::EndGameEarlyPressed() {
  GameTimerController* timer = _gameTimer.Get();
  // The assigned timer has priority; the link collection is searched only when there is none, and
  // it may be absent itself.
  if (!timer) {
    NQLinkCollection* links = NQLinkCollection::Instance();
    timer = links ? links->GetLinkedComponent<GameTimerController>(kTimerLink) : nullptr;
  }
  if (timer) timer->OverrideDuration(kEndEarlySeconds);
  else ZJDebug::LogError("VizoRevovDebugMenu: no game timer");
  ShowHide();
}

}  // namespace Larkmoor::Scripts::VizoRevov

void GPP_StatsDebugMenu::OnStart() {
  if (engine::Button* button = _showStatsButton.Get())
    button->onClick.AddBoundListener(this, [this] { ShowStats(); });
  engine::SceneObject* database = _vizoRevovDatabase.Get();
  // Without an assigned database the owner of the cached minigame data is used. The lookup uses
  // find because the cache is const, and a missing entry simply leaves the data unset until
  // ShowStats reports it.
  if (!database) {
    const LocalCache& cache = PersistentDataStorage::LocalCache();
    const auto found = cache.MinigameData.find(MiniGames::GameType::VizoRevov);
    if (found != cache.MinigameData.end() && found->second.Get())
      database = found->second.Get()->Owner();
  }
  if (database) _vizoRevovData = database->GetComponentInChildren<VizoRevovData>(true);
}

void GPP_StatsDebugMenu::ShowStats() {
  ZJDebug::Log("Printing Stats Test " + std::string(40, '-'));
  VizoRevovData* data = _vizoRevovData.Get();
  // Fetched again on each press, so statistics replaced since the last one are picked up. The cast
  // gives null for statistics of another type, which ends in the error below.
  _vizoRevovStatsData = data ? std::dynamic_pointer_cast<VizoRevovStatsData>(data->Stats) : nullptr;
  if (!_vizoRevovStatsData) {
    ZJDebug::LogError("GPP_StatsDebugMenu: no Vizo Revov statistics");
    return;
  }
  ZJDebug::Log("Print last ten scores");
  const auto& recent = _vizoRevovStatsData->VizoRevovRecentGames;
  // The number of rows comes from the score history, while the printed values come from the recent
  // games.
  const size_t rows = _vizoRevovStatsData->VizoRevovHistory.Scores.size();
  for (size_t i = 0; i < rows; ++i) {
    // A short recent-games list (a malformed record) ends the listing instead of overrunning.
    if (i >= recent.size()) break;
    ZJDebug::Log(engine::Format("{0}", recent[i]));
  }
}

void NthBestHand::OnEnabled() {
  // Enabling can happen more than once; a second listener would make one press advance the count
  // by two.
  if (_wired) return;
  _wired = true;
  _handCount = 0;
  if (engine::Button* button = _getNthHand.Get())
    button->onClick.AddBoundListener(this, [this] { OnButton(); });
}

void NthBestHand::OnButton() {
  if (engine::InputState::Of(world()).MousePresent()) {
    // Incremented before use, so the first press asks for hand 1.
    ShowNthHand(++_handCount);
    return;
  }
  engine::TouchScreenKeyboard::Of(world()).Open("", engine::TouchScreenKeyboard::Type::NumberPad,
                                                kPadCharacters);
  _padOpen = true;
}

void NthBestHand::OnFrame() {
  if (!_padOpen) return;
  const engine::TouchScreenKeyboard& pad = engine::TouchScreenKeyboard::Of(world());
  // The pad is polled each frame, and nothing is read while it is still visible.
  if (pad.GetStatus() == engine::TouchScreenKeyboard::Status::Visible) return;
  _padOpen = false;
  // Closed in some way other than Done: the earlier result text stays.
  if (pad.GetStatus() != engine::TouchScreenKeyboard::Status::Done) return;
  const std::string typed = pad.Text();
  if (engine::Label* result = _resultText.Get()) result->SetText(typed);
  int n = 0;
  // Does not throw: n stays 0 if the text has no leading number or one too large for an int, and
  // "12a" gives 12.
  std::from_chars(typed.data(), typed.data() + typed.size(), n);
  ShowNthHand(n);
}

bool NthBestHand::ShowNthHand(int n) {
  VizoRevovMain* main = _vizoRevovMain.Get();
  const VizoRevov::BoardState* state = main ? main->CurrentBoardState() : nullptr;
  // Stays empty both when there is no board state and when the solver finds no such hand, so the
  // two cases show the same message and return false.
  std::optional<VizoRevov::Hand> hand;
  if (state) hand = GridSolver::NthBestHand(state->dataModel, n);
  if (engine::Label* result = _resultText.Get())
    result->SetText(hand ? std::to_string(n) + "th strongest hand: " + hand->PrintHand()
                         : std::string("The requested value exceeds the number of hands"));
  return hand.has_value();
}
