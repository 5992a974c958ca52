#include "poker/value_states.h"

#include <cstdlib>
#include <unordered_map>

namespace TablePoker {

const ValueStates& ValueStates::Get() {
  static const ValueStates states;
  return states;
}

ValueStates::ValueStates() {
  const HandEvaluator& ev = HandEvaluator::Get();
  // The states of one level: value counts (a nibble per value) and their ids in order found.
  std::vector<uint64_t> level = {0};
  for (int cards = 0; cards <= 6; ++cards) {
    std::vector<uint64_t> nextLevel;
    std::unordered_map<uint64_t, State> ids;
    std::vector<State>* next = cards <= 5 ? &next_[static_cast<size_t>(cards)] : nullptr;
    std::vector<Strength>* strengths = cards == 4 ? &five_ : cards == 6 ? &seven_ : nullptr;
    if (next) next->assign(level.size() * 13, 0);
    if (strengths) strengths->assign(level.size() * 13, 0);
    for (size_t s = 0; s < level.size(); ++s) {
      for (int v = 0; v < 13; ++v) {
        const uint64_t counts = level[s];
        if ((counts >> (4 * v) & 0xF) == 4) continue;  // a fifth of a value: no state
        const uint64_t child = counts + (uint64_t{1} << (4 * v));
        if (strengths) {
          uint32_t key = 0;
          for (int w = 0; w < 13; ++w)
            key += static_cast<uint32_t>(child >> (4 * w) & 0xF) * HandEvaluator::RankKey(w);
          (*strengths)[s * 13 + static_cast<size_t>(v)] = ev.ValuesStrength(key);
        }
        if (!next) continue;
        auto [it, added] = ids.try_emplace(child, static_cast<State>(nextLevel.size()));
        if (added) nextLevel.push_back(child);
        (*next)[s * 13 + static_cast<size_t>(v)] = it->second;
      }
    }
    if (cards <= 5) level = std::move(nextLevel);
  }
  if (level.size() != 18395) std::abort();  // six-value multisets: the tables are inconsistent
}

}  // namespace TablePoker
