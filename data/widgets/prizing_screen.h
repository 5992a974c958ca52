#pragma once
// The prizes screen's controller: `Initialize(prizingData)` builds the challenge grid from every
// game's challenges (the progression manager's `GetAllChallenges`) and then rebuilds the
// screen's layout at once. In the free build the scroll bar and the prize grid are hidden; the
// real-prize build's prize grid, when the screen has one, is initialised by it with the prize
// data (`IPrizeGrid`). A game whose challenges are not part of the build yet gets no card.
//
// Template "Prefabs/PrizingScreen" (`BuildPrizingScreen` fills a state's root): the title and a
// scrolling column with one challenge grid per game (titled by the game's name) in the free
// build, one grid for all in the real-prize build.

#include <memory>

#include "data/widgets/challenge_widgets.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

class PrizingData;

// The real-prize build's chest grid, as the prizes screen drives it.
class IPrizeGrid {
 public:
  virtual ~IPrizeGrid() = default;
  virtual void Initialize(const AchievementManager::Definitions& challenges,
                          const std::shared_ptr<PrizingData>& prizingData) = 0;
};

class PrizingScreenController : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> _screenContent;
  engine::Handle<engine::SceneObject> _prizingGrid;  // carries an IPrizeGrid; may be missing
  engine::Handle<ChallengeGridView> _challengeGrid;
  engine::Handle<engine::SceneObject> _scrollBar;
  engine::Handle<engine::ScrollRect> _scrollView;

  void Initialize(const std::shared_ptr<PrizingData>& prizingData);
};

void BuildPrizingScreen(engine::World& world, engine::SceneObject* root);
