/*
 * Runs the board as a state machine driven by animation events. DealCards starts the flop, or
 * picks up after the streets already out; a clip's completion event reaches Landed, which goes on
 * to the next requested street or to Finish, where the callback runs. _awaiting names the one
 * street whose event counts, the dealt flags remember the board between calls, and
 * _landedWhileHeld parks a completion until OnFrame finds the hold gone.
 */
#include "games/holdem/community_hand_dealer.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/data/enum_table.h"
#include "poker/poker_services.h"
#include "ui/audio/audio_names.h"

namespace {
void PlaySound(AudioSFXNames sound) {
  TablePoker::PokerServices::PlaySound(engine::NameOf(sound));
}
}  // namespace

void CommunityHandDealer::OnStart() {
  if (engine::Animator* animator = _animator.Get()) {
    ExitAnimationLength = animator->GetClipLength(kExitClipName);
    animator->SetBool("FastMode", _fastAnimationMode);
    animator->AddEventReceiver("OnDealFlopComplete", this, &CommunityHandDealer::OnDealFlopComplete);
    animator->AddEventReceiver("OnDealTurnComplete", this, &CommunityHandDealer::OnDealTurnComplete);
    animator->AddEventReceiver("OnDealRiverComplete", this,
                               &CommunityHandDealer::OnDealRiverComplete);
  }
  // This also clears the callback and the awaited street, so deals have to be requested after the
  // start.
  Reset();
}

void CommunityHandDealer::Trigger(const char* name) {
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(name);
}

// The index must be 0 to 4; a card handle that is unset or whose object is gone is skipped.
void CommunityHandDealer::ShowCard(int index, bool show) {
  if (engine::SceneObject* card = _cards[static_cast<size_t>(index)].Get()) card->SetActive(show);
}

void CommunityHandDealer::DealCards(bool dealTurn, bool dealRiver,
                                    std::function<void()> onDealComplete) {
  _dealTurn = dealTurn;
  _dealRiver = dealRiver;
  // A new request replaces the stored one, including a callback that has not run yet.
  _onDealComplete = std::move(onDealComplete);
  if (_flopDealt) {
    ContinueAfterFlop();
    return;
  }
  _awaiting = Street::Flop;
  // An exit asked for while the board was already out (a round without community cards) would
  // still be waiting and take the board away before its deal-complete event.
  if (engine::Animator* animator = _animator.Get()) animator->ResetTrigger("Exit");
  Trigger("Flop");
  // Hiding cards 3 and 4 matters after an exit, which shrinks the cards but leaves their objects
  // active.
  for (int i = 0; i < 5; ++i) ShowCard(i, i < 3);
  _flopDealt = true;
  PlaySound(AudioSFXNames::NQ_Larkmoor_SH_Flop);
}

void CommunityHandDealer::OnDealFlopComplete() {
  if (_awaiting == Street::Flop) Landed(Street::Flop);
}

void CommunityHandDealer::OnDealTurnComplete() {
  if (_awaiting == Street::Turn) Landed(Street::Turn);
}

void CommunityHandDealer::OnDealRiverComplete() {
  if (_awaiting == Street::River) Landed(Street::River);
}

// With no menu wired, or one already destroyed, the game counts as not held.
bool CommunityHandDealer::Held() const {
  const SettingsMenu* menu = _heldBy.Get();
  return menu && menu->HoldsGame();
}

void CommunityHandDealer::Landed(Street street) {
  if (Held()) {
    // _awaiting keeps its value, so Dealing() stays true and OnFrame can match the parked street.
    _landedWhileHeld = street;
    return;
  }
  _landedWhileHeld = Street::None;
  if (street == Street::Flop)
    ContinueAfterFlop();
  else if (street == Street::Turn)
    ContinueAfterTurn();
  else
    Finish();
}

void CommunityHandDealer::OnFrame() {
  // The comparison with _awaiting skips a parked street that a newer DealCards call has already
  // moved past.
  if (_landedWhileHeld != Street::None && _awaiting == _landedWhileHeld && !Held())
    Landed(_landedWhileHeld);
}

void CommunityHandDealer::ContinueAfterFlop() {
  // The river depends on the turn: DealCards(false, true, f) ends after the flop.
  if (!_dealTurn) {
    Finish();
    return;
  }
  if (_turnDealt) {
    ContinueAfterTurn();
    return;
  }
  _awaiting = Street::Turn;
  Trigger("Turn");
  ShowCard(3, true);
  ShowCard(4, false);
  _turnDealt = true;
  PlaySound(AudioSFXNames::NQ_Larkmoor_SH_Turn);
}

void CommunityHandDealer::ContinueAfterTurn() {
  if (!_dealRiver || _riverDealt) {
    Finish();
    return;
  }
  _awaiting = Street::River;
  Trigger("River");
  ShowCard(4, true);
  _riverDealt = true;
  PlaySound(AudioSFXNames::NQ_Larkmoor_SH_River);
}

void CommunityHandDealer::Finish() {
  // Cleared before the callback runs, so Dealing() is already false inside it and a deal it starts
  // keeps its own awaited street.
  _awaiting = Street::None;
  // The callback stays stored until the next deal, reset or exit; a copy runs, so a callback
  // that starts the next deal replaces it safely.
  if (std::function<void()> done = _onDealComplete) done();
}

void CommunityHandDealer::Reset() {
  for (int i = 0; i < 5; ++i) ShowCard(i, false);
  _onDealComplete = nullptr;
  _awaiting = _landedWhileHeld = Street::None;
  _flopDealt = _turnDealt = _riverDealt = false;
}

// Unlike Reset, this leaves the card objects active, because the exit clip still has to show them
// shrinking.
void CommunityHandDealer::PlayExitAnim() {
  _onDealComplete = nullptr;
  _awaiting = _landedWhileHeld = Street::None;
  // Nothing dealt, nothing to take away (the trigger would wait for the next deal).
  if (_flopDealt) Trigger("Exit");
  _flopDealt = _turnDealt = _riverDealt = false;
}
