#pragma once
// Shows the community cards of both hold'em games street by street (flop, turn, river), going on
// from the streets already shown, and reports the end of the requested streets.
//
// The card faces are set by the community hand view; the dealer shows the five card objects in
// order and drives their animator: the triggers "Flop", "Turn", "River" and "Exit" and the bool
// "FastMode". The street clips call OnDealFlopComplete, OnDealTurnComplete and
// OnDealRiverComplete at their end (animation events of those names, received from the
// animator). A completion that arrives while no deal waits for that street (a clip ending after
// the board has left, a repeated event) is ignored.
//
// While `_heldBy` (the game's settings menu) holds the game, a deal goes no further than the
// street on its way: the next street, or the deal's end, comes once the menu has closed.

#include <array>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/settings/settings_popup.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

class CommunityHandDealer : public engine::Component {
 public:
  static constexpr const char* kExitClipName = "GSH_CommunityCards_Exit";

  // Scene wiring.
  engine::Handle<engine::Animator> _animator;
  bool _fastAnimationMode = false;
  std::array<engine::Handle<engine::SceneObject>, 5> _cards;
  engine::Handle<SettingsMenu> _heldBy;

  // Seconds of the animator's exit clip (the last one of that name; 0 without one), read when
  // the dealer starts.
  float ExitAnimationLength = 0;

  // Shows the flop unless it is shown, then the turn when dealTurn and the river when dealRiver
  // (each unless shown), and runs onDealComplete when the requested streets are up: at once,
  // inside this call, when they already are.
  void DealCards(bool dealTurn, bool dealRiver, std::function<void()> onDealComplete);
  // The street clips' completion events.
  void OnDealFlopComplete();
  void OnDealTurnComplete();
  void OnDealRiverComplete();

  // Hides the five cards; no street shown, no deal waiting.
  void Reset();
  // The cards leave through the exit animation (when a street is shown); no street shown, no
  // deal waiting.
  void PlayExitAnim();

  bool FlopDealt() const { return _flopDealt; }
  bool TurnDealt() const { return _turnDealt; }
  bool RiverDealt() const { return _riverDealt; }
  // A deal is under way (its callback not yet run).
  bool Dealing() const { return _awaiting != Street::None; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  enum class Street { None, Flop, Turn, River };

  bool Held() const;
  // The street `street` is up: the deal goes on, now or once the menu lets it.
  void Landed(Street street);
  void ContinueAfterFlop();
  void ContinueAfterTurn();
  void Finish();
  void ShowCard(int index, bool show);
  void Trigger(const char* name);

  std::function<void()> _onDealComplete;
  bool _dealTurn = false;
  bool _dealRiver = false;
  bool _flopDealt = false;
  bool _turnDealt = false;
  bool _riverDealt = false;
  Street _awaiting = Street::None;
  Street _landedWhileHeld = Street::None;
};
