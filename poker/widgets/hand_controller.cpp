/*
 * Drives one row of card views by passing each request on to the wired parts. The PlaceCards
 * overloads that take cards fill the faces through PopulateCardInfo, which gets sprite names from
 * CardSprites and hands them to each CardController; the animator then receives the flip and the
 * "Enter" trigger. Fading and clearing go to every view in turn. The label calls act on whichever
 * handler SetLabelMode picked last, so the mode has to be chosen before text or state is set.
 */
#include "poker/widgets/hand_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/data/enum_table.h"
#include "engine/ui/particles.h"
#include "framework/zj_debug.h"
#include "poker/poker_services.h"
#include "poker/widgets/card_controller.h"
#include "poker/widgets/card_sprites.h"
#include "poker/widgets/hand_outline_handler.h"
#include "ui/audio/audio_names.h"

namespace TablePoker {

namespace {
std::vector<std::optional<Card>> Optional(const std::vector<Card>& cards) {
  return {cards.begin(), cards.end()};
}
}  // namespace

void HandController::PlaceCards(bool flipped) {
  // This overload leaves the faces alone, so the row comes in with whatever its views already
  // show.
  PokerServices::PlaySound(engine::NameOf(AudioSFXNames::NQ_Larkmoor_AIOF_Hand_Deal));
  SetFlipped(flipped);
  Trigger("Enter", "Exit");
}

void HandController::PlaceCards(std::span<const std::optional<Card>> cards, bool flipped) {
  PokerServices::PlaySound(engine::NameOf(AudioSFXNames::NQ_Larkmoor_AIOF_Hand_Deal));
  PopulateCardInfo(cards);
  SetFlipped(flipped);
  Trigger("Enter", "Exit");
}

void HandController::PlaceCards(const std::vector<Card>& cards, bool flipped) {
  // The span passed on only points into this vector, so the vector is a named local that lives
  // until the call returns.
  const auto optional = Optional(cards);
  PlaceCards(std::span<const std::optional<Card>>(optional), flipped);
}

void HandController::PopulateCardInfo(std::span<const std::optional<Card>> cards) {
  // Without the sprite singleton no face or remembered card changes, yet PlaceCards still goes on
  // to flip the row and trigger "Enter".
  CardSprites* sprites = CardSprites::Instance();
  if (!sprites) return;
  for (size_t i = 0; i < cards.size() && i < _cardControllers.size(); ++i) {
    // Position counts here: with cards {A, none, B}, B goes to view 2 and view 1 keeps its old
    // face.
    if (!cards[i]) continue;
    CardController* view = _cardControllers[i].Get();
    if (!view) continue;
    const Card& card = *cards[i];
    const std::string& suit = sprites->SuitSprite(card.GetSuit());
    if (suit.empty())
      ZJDebug::LogError("CardPlacer::PlaceCards - Invalid suit " +
                        std::string(1, card.GetSuit()));
    // An invalid suit is still passed on, because SetCard forgets the card when either sprite name
    // is empty. A value outside 2 to 14 ends the same way, but without a log entry here.
    view->SetCard(card, sprites->ValueSprite(card.GetValue()), suit);
  }
}

void HandController::PopulateCardInfo(const std::vector<Card>& cards) {
  const auto optional = Optional(cards);
  PopulateCardInfo(std::span<const std::optional<Card>>(optional));
}

void HandController::SetFlipped(bool flipped) {
  if (!Owner()->ActiveInHierarchy()) return;
  if (engine::Animator* animator = _animator.Get()) animator->SetBool("Flipped", flipped);
}

void HandController::RemoveCards() {
  if (!Owner()->ActiveInHierarchy()) return;
  Trigger("Exit", "Enter");
}

void HandController::Trigger(const char* name, const char* cancelled) {
  engine::Animator* animator = _animator.Get();
  if (!animator) return;
  // The latest of "Enter" and "Exit" decides. A trigger the row could not take (cards put away
  // twice: no transition from Exit to Exit) would otherwise wait and take the next cards away.
  animator->ResetTrigger(cancelled);
  animator->SetTrigger(name);
}

void HandController::SetFade(const std::vector<Card>& cards) {
  // Each view checks its own card against the whole list, so the list's order is irrelevant and an
  // empty list dims the full row.
  for (const auto& view : _cardControllers)
    if (CardController* c = view.Get()) c->SetFadeByCard(cards);
}

void HandController::TurnOffFade() {
  for (const auto& view : _cardControllers)
    if (CardController* c = view.Get()) c->TurnOffFade();
}

void HandController::ClearCards() {
  for (const auto& view : _cardControllers)
    if (CardController* c = view.Get()) c->ClearCard();
  HideFoldChip();
}

void HandController::ShowFoldChip(bool show) {
  if (engine::SceneObject* chip = _foldChip.Get()) chip->SetActive(show);
}

void HandController::HideFoldChip() {
  ShowFoldChip(false);
}

void HandController::SetLabelMode(LabelModes mode) {
  const std::pair<LabelModes, engine::Handle<HandLabelHandler>*> handlers[] = {
      {LabelModes::Default, &_defaultLabelHandler},
      {LabelModes::HandIndex, &_handIndexLabelHandler},
      {LabelModes::Equity, &_equityLabelHandler},
      {LabelModes::HandRank, &_handRankLabelHandler},
  };
  // The current handler is switched before visibility is applied. If the chosen mode has no wired
  // handler, the current label becomes empty and later label calls do nothing. An unknown mode
  // hides all four but keeps the current one, which SetLabelVisible(true) can show again.
  for (const auto& [m, handler] : handlers)
    if (m == mode) _currentLabelHandler = *handler;
  for (const auto& [m, handler] : handlers)
    if (HandLabelHandler* label = handler->Get()) label->SetVisible(m == mode);
}

void HandController::SetLabelVisible(bool visible) {
  // This overrides the visibility that SetLabelMode set, for the current label only; the next
  // SetLabelMode call shows that mode's label again.
  if (HandLabelHandler* label = CurrentLabel()) label->SetVisible(visible);
}

void HandController::SetLabelState(HandLabelHandler::States state) {
  if (HandLabelHandler* label = CurrentLabel()) label->SetState(state);
}

void HandController::SetLabelText(const std::string& text) {
  if (HandLabelHandler* label = CurrentLabel()) label->SetValueText(text);
}

void HandController::SetPrimaryOutlineVisible(bool show) {
  if (HandOutlineHandler* outlines = _outlineHandler.Get()) outlines->SetPrimaryOutlineVisible(show);
}

void HandController::SetSecondaryOutlineVisible(bool show) {
  if (HandOutlineHandler* outlines = _outlineHandler.Get())
    outlines->SetAlternateOutlineVisible(show);
}

void HandController::ActivateWinParticles() {
  for (const auto& handle : _winParticles) {
    engine::ParticleEmitter* emitter = handle.Get();
    if (!emitter) continue;
    // The search starts at the emitter's own object and covers the systems below it. An emitter
    // that is listed itself and also sits below another listed one gets Play once for each.
    for (engine::ParticleEmitter* system :
         emitter->Owner()->GetComponentsInChildren<engine::ParticleEmitter>(true))
      system->Play();
  }
}

}  // namespace TablePoker
