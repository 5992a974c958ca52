#pragma once
// A five-card hand shown as a row from card texts ("Th", "2s"), with an optional name and
// description, and the provider that fills rows of example hands.
//
// `HandInfo::Initialize(name, description, cards)`: both labels get the texts as given (already
// localized), then the cards as `Initialize(cards)`: card i shows its suit sprite and its value
// sprite, both tinted in the card's colour (`CardSprites`; the sprites are white art), and the
// same value sprite as the shadow, which keeps its own colour. The row must have at least as many card images as texts; images past the texts are
// left alone.
//
// `HandInfoProvider`, when created: one row from `_handInfoPrefab` under its own object per
// `_handContent` entry, in order, with the entry's name and description keys localized.
//
// "Prefabs/HandInfo" is a row (1000 × 190 at the 1080 × 1920 reference): five cards on the
// left, the name and the description to their right.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"

namespace engine {
class TemplateRegistry;
}

class HandInfo : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Image>> _cardSuits, _cardRanks, _cardRankShadows;
  engine::Handle<engine::Label> _handNameText, _handDescText;

  void Initialize(const std::string& handName, const std::string& handDesc, const std::vector<std::string>& cards);
  void Initialize(const std::vector<std::string>& cards);
};

class HandInfoProvider : public engine::Component {
 public:
  struct HandInfoContent {
    std::string HandName;  // localization key
    std::string HandDesc;  // localization key
    std::vector<std::string> Cards;
  };

  std::string _handInfoPrefab = "Prefabs/HandInfo";
  std::vector<HandInfoContent> _handContent;

 protected:
  void OnCreated() override;
};

inline constexpr const char* kHandInfoTemplate = "Prefabs/HandInfo";

void RegisterHandInfoTemplates(engine::TemplateRegistry& registry);
