#pragma once
// A row that shows a five-card hand from card texts ("Th", "As", see TablePoker::Card), with an
// optional name and description (the results panels show a game's best hands in such rows).
//
// - `Initialize(cards)`: for each text i, the suit sprite on suit image i, the value sprite on
//   value image i and on its shadow, and the card's colour on the value and suit images (the
//   sprites are white art, CardSprites). Images beyond the texts are left as they are; texts
//   beyond the images are ignored.
// - `Initialize(name, description, cards)`: the two labels show the texts as given, then the
//   cards as above.
// `BuildHandInfoRow` makes a row of card faces with both labels below it.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {
class Image;
class Label;
class SceneObject;
}  // namespace engine

class HandInfo : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Image>> _cardSuits;
  std::vector<engine::Handle<engine::Image>> _cardRanks;
  std::vector<engine::Handle<engine::Image>> _cardRankShadows;
  engine::Handle<engine::Label> _handNameText;
  engine::Handle<engine::Label> _handDescText;

  void Initialize(const std::string& handName, const std::string& handDesc,
                  const std::vector<std::string>& cards);
  void Initialize(const std::vector<std::string>& cards);
};

// Five card faces `cardWidth` wide side by side under `parent` (the row's width is theirs and
// their gaps), a name label and a description label below them (hidden until written).
HandInfo* BuildHandInfoRow(engine::World& world, engine::SceneObject* parent, const std::string& name,
                           float cardWidth = 120);
