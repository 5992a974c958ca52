/*
 * Looks up a seat's showdown outcome in a fixed table with winner codes as rows and seats as
 * columns.
 */
#include "games/holdem/rate_hand_helper.h"

RateHandHelper::HandOutcome RateHandHelper::GetHandOutcome(int winnerCode, int seat) {
  using O = HandOutcome;
  static constexpr O kTable[7][3] = {
      {O::Win, O::Loss, O::Loss},         {O::Loss, O::Win, O::Loss},
      {O::Loss, O::Loss, O::Win},         {O::PushWin, O::PushWin, O::Loss},
      {O::PushWin, O::Loss, O::PushWin},  {O::PushLoss, O::PushWin, O::PushWin},
      {O::PushWin, O::PushWin, O::PushWin},
  };
  // Both indices are checked before the lookup: code 5, seat 0 gives PushLoss, while code 7 gives
  // Error.
  if (winnerCode < 0 || winnerCode > 6 || seat < 0 || seat > 2) return O::Error;
  return kTable[winnerCode][seat];
}
