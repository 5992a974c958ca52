// Writes the service's table of what a Vuz Ov Iz Iver round can give a player who folds to
// better spots (server/game_vuzoviziver_rounds.inc), for the round and board states of the
// service's tuning (server/game_tuning.h), from every spot's exact chance:
//   cmake --build build --target vuzoviziver_rounds && build/tools/vuzoviziver_rounds [OUTPUT]

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/vuzoviziver_rounds.h"

int main(int argc, char** argv) {
  namespace vr = VuzOvIzIverRounds;
  const std::string output =
      argc > 1 ? argv[1] : std::string(TRAINER_SOURCE_DIR) + "/server/game_vuzoviziver_rounds.inc";
  const vr::Round round = vr::ServiceRound();
  const vr::Deal deal = vr::DealOf(vr::WinChances(), round.boardStates);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << vr::RoundValuesSource(deal, round.clock, round.boardStates);
  if (!out.flush()) {
    std::fprintf(stderr, "vuzoviziver_rounds: cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("%s: a spot's mean chance %.6f; a round gives at most %.6f\n", output.c_str(),
              vr::MeanChance(deal), vr::RoundValue(deal, round.clock, 0));
  return 0;
}
