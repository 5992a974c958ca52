#pragma once
// One leaderboard row, on the statistics screen's leaderboards tab and on the results screen.
//
// `Initialize(placement, score, playerName, localPlayer, resultsVariant)`:
// - placement = the locale's ordinal ("1<sup>st", "1<sup>er", "3°"), score = "N0", name shown
//   literally (rich-text tags in a name are text);
// - base look: the three texts `BodyPrimary`, the background `_backgroundFillColor`, the
//   placement background `_placementBackgroundFillColor`, the placement text not bold;
// - results variant: placement 1 → score, background and placement background `Points`, the
//   placement text `LabelBackgroundDefault`, the name `BodyHighlight` and bold; otherwise the
//   local player → background the game colour, the three texts `BodyHighlight`, the name bold;
// - statistics tab: the local player → placement background the game colour, the three texts
//   `BodyHighlight`, the name bold; then placements 1 to 3 show the score in `Points`;
// - the row is activated.
// The name draws at one size in every row: one too wide for its room ends in "…" (fitted again
// whenever the room's width changes).
// A placement is the back end's position + 1; rows never renumber.

#include <cstdint>
#include <string>

#include "data/account_records.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"

class LeaderboardItem : public engine::Component {
 public:
  engine::Handle<engine::Image> _backgroundFill;
  engine::Handle<engine::Image> _placementBackgroundFill;
  engine::Handle<engine::Label> _placementText;
  engine::Handle<engine::Label> _nameText;
  engine::Handle<engine::Label> _scoreText;
  engine::Color _backgroundFillColor = engine::Color::White();
  engine::Color _placementBackgroundFillColor = engine::Color::White();

  void Initialize(int32_t placement, int32_t score, const std::string& playerName,
                  bool localPlayer, bool resultsVariant);

 protected:
  void OnLateFrame() override;

 private:
  void FitName();

  std::string _fullName;
  float _fittedWidth = -1;  // the name's room when it was last fitted
};

namespace LeaderboardNames {

// The name a row shows for an entry: its display name, or the guest name of its account id
// when it has none.
std::string PlayerName(const PlayerLeaderboardEntry& entry);

}  // namespace LeaderboardNames
