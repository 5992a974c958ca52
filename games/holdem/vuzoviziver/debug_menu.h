#pragma once
// The Vuz Ov Iz Iver screen's developer panel (debug builds only): a status line the game manager
// writes ("Round in progress...", "Will win if you go in.", ...), a switch that makes every spot
// deal fixed cards instead of random ones, and the version (DebugMenu).
//
// Debug cards are written as the value in decimal followed by the suit: "14s" is the ace of
// spades, "10h" the ten of hearts. The board takes common cards 0 to 4, the player player cards
// 0 and 1, the opponent opponent cards 0 and 1. A list that is too short or holds a text that is
// no card is logged, and the spot is dealt at random.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "poker/cards.h"
#include "poker/table.h"
#include "ui/settings/debug_menu.h"

namespace VuzOvIzIver {

class VuzOvIzIverDebugMenu : public DebugMenu {
 public:
  engine::Handle<engine::Label> WinOrLoseText;
  // A royal flush on the board: both play it and split the pot.
  std::vector<std::string> debugCommonCards = {"14s", "13s", "12s", "11s", "10s"};
  std::vector<std::string> debugPlayerCards = {"2d", "3c"};
  std::vector<std::string> debugOpponentCards = {"4h", "5h"};
  engine::Handle<engine::Label> _debugScenarioButton;

  bool UseDebugScenario() const { return _useDebugScenario; }
  void ToggleDebugScenario();

  // The forced board and hands; none (logged) when the lists do not hold enough cards.
  std::optional<std::vector<TablePoker::Card>> GetDebugCommonCards() const;
  std::optional<TablePoker::Table::ForcedHands> GetPlayerCards() const;

  // "14s" -> the ace of spades; none for anything else.
  static std::optional<TablePoker::Card> ParseDebugCard(const std::string& text);

  void SetStatusText(const std::string& text);

 protected:
  void OnEnabled() override;

 private:
  void WriteToggleLabel();

  bool _useDebugScenario = false;
};

}  // namespace VuzOvIzIver
