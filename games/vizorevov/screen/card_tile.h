#pragma once
// One card of the Vizo Revov grid (and of the fixed hand rows elsewhere), and the deck skins
// that dress tiles for a card.
//
// CardTile: a suit image, a value image tinted with the card colour over an untinted shadow of
// it, an outline, a darkening overlay, the hit box that receives the pointer (tagged
// "TileHitBox") and an animator with the triggers "TileEnter", "TileExit", "TileConsumed",
// "TileShuffle", "Hidden", the bool "Selected" and the float "Random".
// - Visuals are stored with the tile and shown now (`SetVisuals`) or later
//   (`SetDeferredVisualValues`, then `SetVisualsToDeferredValues`).
// - `SetSelected` changes "Selected" and draws a new "Random" only when the value changes; the
//   outline shows exactly when the tile is not selected and an outline is wanted (`Highlight`).
//   `Exit` drops a wanted outline.
// - `Enter(shuffled, disableSequenceAnimation, sequenceIndex)`: a pending delayed entry stops;
//   an unshuffled tile shows its stored face now; the entry trigger is "TileShuffle" (shuffled)
//   or "TileEnter". Without the stagger the trigger is set now; with it "TileExit" (shuffled) or
//   "Hidden" is set now, and after 0.2 s × sequenceIndex (at least one frame) the entry trigger,
//   then 0.1 s later the stored face (a shuffled tile shows its new face then).
// - The consumed and leave animations end with the event "ExitAnimComplete", which calls
//   `CardExitCallback`: the board counts the five played tiles out with it.
//
// CardBuilder (a deck skin): the suit sprites, thirteen value sprites (index 0 the ace, 1 the
// two, ..., 12 the king) and the red and black colours. `GenerateCard` dresses a tile: clubs
// and spades black, diamonds and hearts red, another suit no suit sprite and the engine's black.
// CardDeckChooser: the skins on the board and the one in use. CardHandBuilderController: a fixed
// row of tiles dressed with a hand, and two texts.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "games/vizorevov/card.h"

class CardTile : public engine::Component, public engine::AnimationEventReceiver {
 public:
  static constexpr const char* kHitBoxTag = "TileHitBox";

  engine::Handle<engine::Image> BackgroundSuitImage;
  engine::Handle<engine::Image> CardValue;
  engine::Handle<engine::Image> CardValueShadow;
  engine::Handle<engine::Image> _highlightRenderer;
  engine::Handle<engine::SceneObject> _darkenState;
  engine::Handle<engine::Animator> _animator;
  engine::Handle<engine::SceneObject> HitBox;
  std::function<void()> CardExitCallback;
  float _enterAnimationSequenceSpacing = 0.2f;
  float _shuffleAnimationChangeVisualsDelay = 0.1f;

  int TileIndex = 0;
  VizoRevov::Card Card;
  engine::Vector2 GridLocation{0, 0};
  bool Selected() const { return _selected; }

  void Init(float hitboxSize);
  void SetVisuals(engine::Color color, const std::string& valueSprite,
                  const std::string& suitSprite);
  void SetDeferredVisualValues(engine::Color color, std::string valueSprite,
                               std::string suitSprite);
  void SetVisualsToDeferredValues();
  void SetSelected(bool selected);
  void Highlight(bool highlight);
  void SetHighlightColor(engine::Color color);
  void Darken(bool darken);
  void Enable();
  void Disable();
  void Enter(bool shuffled, bool disableSequenceAnimation, int sequenceIndex);
  void CancelEnterRoutine();
  void Exit();
  void Consume();
  void RegisterCardExitCallback(std::function<void()> callback) {
    CardExitCallback = std::move(callback);
  }
  void ExitAnimComplete();

  bool OnAnimationEvent(const engine::AnimationEvent& event) override;

  // What shows (for checks and tools).
  bool OutlineShown() const;
  bool Darkened() const;
  bool HighlightActive() const { return _highlightActive; }
  bool HitBoxActive() const;
  bool EnterPending() const { return _delayEnterRoutine.IsRunning(); }
  // Still coming in: its entry waits, or its entry or shuffle animation plays.
  bool Entering() const;
  const std::string& StoredValueSprite() const { return _valueSprite; }
  const std::string& StoredSuitSprite() const { return _suitSprite; }

 private:
  engine::Routine DelayedEnter(float delay, const char* trigger);
  void SetTrigger(const char* trigger);
  void ShowOutline(bool shown);

  bool _selected = false;
  bool _highlightActive = false;
  engine::RoutineHandle _delayEnterRoutine;
  std::string _suitSprite, _valueSprite;
  engine::Color _cardColor = engine::Color::Black();
};

class CardBuilder : public engine::Component {
 public:
  std::string _heartsImage = "suit_h";
  std::string _diamondsImage = "suit_d";
  std::string _clubsImage = "suit_c";
  std::string _spadesImage = "suit_s";
  std::vector<std::string> _cardNumberImages = {
      "value_A", "value_2", "value_3", "value_4", "value_5", "value_6", "value_7",
      "value_8", "value_9", "value_T", "value_J", "value_Q", "value_K"};
  engine::Color _red{1, 0, 0, 1};
  engine::Color _black = engine::Color::Black();

  void GenerateCard(CardTile& cardTile, const VizoRevov::Card& cardData, bool deferSettingVisuals);
};

class CardDeckChooser : public engine::Component {
 public:
  std::vector<engine::Handle<CardBuilder>> _cardDecks;
  int _currentDeck = 0;

  CardBuilder* CurrentDeck() const;
};

class CardHandBuilderController : public engine::Component {
 public:
  std::vector<engine::Handle<CardTile>> _cardTiles;
  engine::Handle<CardBuilder> _cardBuilder;
  engine::Handle<engine::Label> _title;
  engine::Handle<engine::Label> _message;

  void Init(const std::string& title, const std::string& message,
            const std::vector<VizoRevov::Card>& hand);
};
