#pragma once
// Vizo Revov's developer tools (built into the game screen in debug builds only).
//
// - `VizoRevovDebugMenu` (a DebugMenu): `EndGameEarlyPressed` sets the game clock (link "Timer",
//   else the clock on the screen's root) to 5 seconds left, so the main game or the bonus round
//   ends about five seconds later through its normal end; then the menu closes.
// - `GPP_StatsDebugMenu`: when it starts, its button shows the statistics, and it takes the
//   VizoRevovData among the children of `_vizoRevovDatabase` (the local cache's registered Vizo
//   Revov statistics component when unset). `ShowStats` writes to the developer log: "Printing
//   Stats Test " and a row of hyphens; "Print last ten scores"; then, one line per row of the
//   history's `Scores`, the recent-game score of that index. No statistics: an error line.
// - `NthBestHand`: the n-th strongest hand of the running board (GridSolver::NthBestHand). With a
//   mouse each press of its button asks for the next place (1, 2, ...); without one the press
//   opens the number pad (5 digits) and the typed place is asked for when the pad closes done.
//   The result text: "<n>th strongest hand: " and the hand, or the error.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "ui/settings/debug_menu.h"

class GameTimerController;
class VizoRevovData;
class VizoRevovStatsData;
class VizoRevovMain;

namespace Larkmoor::Scripts::VizoRevov {

class VizoRevovDebugMenu : public DebugMenu {
 public:
  static constexpr const char* kTimerLink = "Timer";
  static constexpr int kEndEarlySeconds = 5;

  engine::Handle<GameTimerController> _gameTimer;

  void EndGameEarlyPressed();

  std::string TypeName() const override { return "Larkmoor.Scripts.VizoRevov.VizoRevovDebugMenu"; }

 protected:
  void OnEnabled() override { OnMenuEnabled(); }
};

}  // namespace Larkmoor::Scripts::VizoRevov

class GPP_StatsDebugMenu : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> _vizoRevovDatabase;
  engine::Handle<engine::Button> _showStatsButton;

  void ShowStats();
  VizoRevovData* Data() const { return _vizoRevovData.Get(); }

  std::string TypeName() const override { return "GPP_StatsDebugMenu"; }

 protected:
  void OnStart() override;

 private:
  engine::Handle<VizoRevovData> _vizoRevovData;
  std::shared_ptr<VizoRevovStatsData> _vizoRevovStatsData;
};

class NthBestHand : public engine::Component {
 public:
  static constexpr int kPadCharacters = 5;

  engine::Handle<engine::Button> _getNthHand;
  engine::Handle<engine::Label> _resultText;
  engine::Handle<VizoRevovMain> _vizoRevovMain;

  // Finds the n-th strongest hand of the running board and shows it; false when there is none.
  bool ShowNthHand(int n);
  int HandCount() const { return _handCount; }

  std::string TypeName() const override { return "NthBestHand"; }

 protected:
  void OnEnabled() override;
  void OnFrame() override;

 private:
  void OnButton();

  int _handCount = 0;
  bool _padOpen = false;
  bool _wired = false;
};
