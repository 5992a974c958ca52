#pragma once
// The game manager's record of one Vuz Ov Iz Iver round: how it ended, how often the player
// folded in it, and the seconds it has run (the clock runs on through folds).

namespace VuzOvIzIver {

class VuzOvIzIverRoundInfo {
 public:
  enum class OutcomeType : int { Unresolved = 0, Win = 1, Loss = 2 };

  OutcomeType Outcome = OutcomeType::Unresolved;
  int TimesFolded = 0;
  float TimeSpentInRound = 0;
};

}  // namespace VuzOvIzIver
