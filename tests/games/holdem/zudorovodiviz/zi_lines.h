#pragma once
// Scenario lines for tests.

#include <string>

namespace zi_test {

// A rate line: player 1 holds As Kd, no board, equity `equity` (a decimal text).
inline std::string RateLine(int players, const std::string& equity) {
  return "1," + std::to_string(players) + ",0,As,Kd,0n,0n,0n,0n,0n,0n,0n,0n,0n," + equity +
         ",0n,0n";
}

// A choose line with every hand given, no board, and the three equities (decimal texts).
inline std::string ChooseLine(int players, const std::string& e1, const std::string& e2,
                              const std::string& e3) {
  return "2," + std::to_string(players) + ",0,As,Kd,Qh,Qs," + (players == 3 ? "7c,2d" : "0n,0n") +
         ",0n,0n,0n,0n,0n," + e1 + "," + e2 + "," + e3;
}

}  // namespace zi_test
