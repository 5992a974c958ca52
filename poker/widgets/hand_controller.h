#pragma once
// One row of card views (a player's hole cards or the board) with its deal animation, fold chip,
// two outlines, win particles and one of four labels.
//
// The animator takes the trigger "Enter" (the cards come in), the trigger "Exit" (they leave) and
// the bool "Flipped" (face down). Faces come from CardSprites; a missing card leaves its view as
// it was. The games drive every operation; parts that are not wired are skipped.

#include <optional>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "poker/cards.h"
#include "poker/widgets/hand_label_handler.h"

namespace engine {
class Animator;
class ParticleEmitter;
class SceneObject;
}  // namespace engine

class HandOutlineHandler;

namespace TablePoker {

class CardController;

class HandController : public engine::Component {
 public:
  enum class LabelModes : int { Default = 0, HandIndex = 1, Equity = 2, HandRank = 3 };

  // Scene wiring.
  engine::Handle<engine::Animator> _animator;
  std::vector<engine::Handle<CardController>> _cardControllers;  // in display order
  engine::Handle<engine::SceneObject> _foldChip;
  engine::Handle<HandOutlineHandler> _outlineHandler;
  engine::Handle<HandLabelHandler> _defaultLabelHandler;
  engine::Handle<HandLabelHandler> _handIndexLabelHandler;
  engine::Handle<HandLabelHandler> _equityLabelHandler;
  engine::Handle<HandLabelHandler> _handRankLabelHandler;
  std::vector<engine::Handle<engine::ParticleEmitter>> _winParticles;

  // The deal sound, then face down or up, then "Enter"; with cards, their faces first. "Enter"
  // and "Exit" cancel each other: the later one decides, a pending "Exit" never takes the new
  // cards away.
  void PlaceCards(bool flipped);
  void PlaceCards(std::span<const std::optional<Card>> cards, bool flipped);
  void PlaceCards(const std::vector<Card>& cards, bool flipped);
  // Card i's faces on view i, for as many as both have; views beyond the cards are untouched.
  // A card with a suit other than c, d, h, s is logged and clears its view's card.
  void PopulateCardInfo(std::span<const std::optional<Card>> cards);
  void PopulateCardInfo(const std::vector<Card>& cards);
  // The bool "Flipped"; only while the view and its parents are active.
  void SetFlipped(bool flipped);
  // "Exit" (a pending "Enter" cancelled); only while the view and its parents are active.
  void RemoveCards();
  // The views whose card is in the list stay bright; the others (and empty views) are dimmed.
  void SetFade(const std::vector<Card>& cards);
  void TurnOffFade();
  // Clears every view's card and hides the fold chip.
  void ClearCards();
  void ShowFoldChip(bool show);
  void HideFoldChip();
  // The mode's handler becomes the current label (an unknown mode keeps the current one); every
  // handler is shown when its mode is the given one and hidden otherwise.
  void SetLabelMode(LabelModes mode);
  // On the current label, when there is one.
  void SetLabelVisible(bool visible);
  void SetLabelState(HandLabelHandler::States state);
  void SetLabelText(const std::string& text);
  void SetPrimaryOutlineVisible(bool show);
  void SetSecondaryOutlineVisible(bool show);
  // Plays every win particle system, and the ones below each.
  void ActivateWinParticles();

  HandLabelHandler* CurrentLabel() const { return _currentLabelHandler.Get(); }

 private:
  void Trigger(const char* name, const char* cancelled);

  engine::Handle<HandLabelHandler> _currentLabelHandler;
};

}  // namespace TablePoker
