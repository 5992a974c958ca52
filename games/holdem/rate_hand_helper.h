#pragma once
// A seat's outcome of a hold'em showdown, from the table's winner code (see
// TablePoker::PokerGameResults): a sole win, a loss, a share of a split pot (PushWin), or seat 1
// losing to a pot that its two opponents split (PushLoss).

class RateHandHelper {
 public:
  enum class HandOutcome : int { Win = 0, Loss = 1, PushWin = 2, PushLoss = 3, Error = 4 };

  // Error for a seat outside 0..2 or a code outside 0..6.
  //   code  seat 0    seat 1   seat 2
  //   0     Win       Loss     Loss
  //   1     Loss      Win      Loss
  //   2     Loss      Loss     Win
  //   3     PushWin   PushWin  Loss
  //   4     PushWin   Loss     PushWin
  //   5     PushLoss  PushWin  PushWin
  //   6     PushWin   PushWin  PushWin
  static HandOutcome GetHandOutcome(int winnerCode, int seat);

  // Win or PushWin: the seat takes the pot or a share of it.
  static bool WonOrSplit(HandOutcome outcome) {
    return outcome == HandOutcome::Win || outcome == HandOutcome::PushWin;
  }
  // Loss or PushLoss.
  static bool Lost(HandOutcome outcome) {
    return outcome == HandOutcome::Loss || outcome == HandOutcome::PushLoss;
  }

  RateHandHelper() = delete;
};
