/*
 * Deals a hold'em round, finds each player's best five of seven and decides the showdown. A table
 * starts either empty, to be filled by DealHands and DealBoard, or from a text row that already
 * places some cards. Cards placed from a row or a forced list are taken out of _deck, so later
 * random draws cannot repeat them. GetPokerGameResults needs two cards per player and a full
 * board; it asks FindBestHand for each seat and compares the hands in pairs.
 */
#include "poker/table.h"

#include <algorithm>
#include <cctype>

#include "framework/zj_debug.h"
#include "poker/hand_evaluator.h"
#include "poker/poker_services.h"

namespace TablePoker {

namespace {

// Brings the count to the nearest supported one: 0 becomes 2 and 5 becomes 3, each with an error
// log.
int ClampPlayerCount(int numPlayers) {
  if (numPlayers >= 2 && numPlayers <= 3) return numPlayers;
  int count = numPlayers < 2 ? 2 : 3;
  ZJDebug::LogError("Table - " + std::to_string(numPlayers) + " players are not supported; using " +
                    std::to_string(count) + ".");
  return count;
}

// A decimal integer with optional surrounding white space and sign.
std::optional<int> ParseInt(const std::string& text) {
  size_t i = 0, end = text.size();
  while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Blank text or a sign alone ends here and counts as no number.
  if (i == end) return std::nullopt;
  long long value = 0;
  for (; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Tested after every digit, so a long run of digits is refused long before value could
    // overflow; 1000000 still passes.
    if (value > 1000000) return std::nullopt;
  }
  return static_cast<int>(negative ? -value : value);
}

// Only text that is not a number falls back to 2 here. A number such as 7 is passed on and brought
// into range by ClampPlayerCount.
int PlayerCountOfRow(const std::vector<std::string>& parameters) {
  std::optional<int> count;
  if (parameters.size() > 1) count = ParseInt(parameters[1]);
  if (!count) {
    ZJDebug::LogError("Table - The scenario's player count '" +
                      (parameters.size() > 1 ? parameters[1] : std::string()) +
                      "' is not a number; using 2.");
    return 2;
  }
  return *count;
}

}  // namespace

PokerGameResults::PokerGameResults(int winner, std::optional<Hand> p1Hand,
                                   std::optional<Hand> p2Hand, std::optional<Hand> p3Hand)
    : Winner(winner), BestHands{std::move(p1Hand), std::move(p2Hand), std::move(p3Hand)} {}

const Hand* PokerGameResults::WinningHand() const {
  int seat;
  // A split code picks the lowest seat among the tied players, whose hands are equally strong.
  switch (Winner) {
    case 0:
    case 3:
    case 4:
    case 6:
      seat = 0;
      break;
    case 1:
    case 5:
      seat = 1;
      break;
    case 2:
      seat = 2;
      break;
    default:
      return nullptr;
  }
  // The pointer leads into this object's BestHands, so it is valid only as long as the results
  // object is, and until that hand is replaced.
  return BestHands[seat] ? &*BestHands[seat] : nullptr;
}

// _playerHands is declared before _playerCount and so is initialized first; the count is read from
// its clamped size. Swapping the two members would read a vector that is not yet built.
Table::Table(int numPlayers)
    : _playerHands(ClampPlayerCount(numPlayers)),
      _playerCount(static_cast<int>(_playerHands.size())) {}

Table::Table(const std::vector<std::string>& parameters) : Table(PlayerCountOfRow(parameters)) {
  // Card columns 3..13; columns for a third player only at a three-player table.
  const int lastColumn = 13;
  auto columnText = [&](int column) -> const std::string* {
    if (column >= static_cast<int>(parameters.size())) return nullptr;
    return &parameters[column];
  };
  // Indexed directly by column number, so entries 0 to 2 stay unused.
  std::vector<bool> holdsCard(lastColumn + 1, false);
  for (int column = 3; column <= lastColumn; ++column) {
    const std::string* text = columnText(column);
    if (!text) continue;
    bool isCard = Card::FromText(*text).has_value();
    // Columns 7 and 8 belong to the third player. Letting them through at a two-player table would
    // index _playerHands[2], past its end.
    if (isCard && _playerCount < 3 && (column == 7 || column == 8)) {
      ZJDebug::LogWarning("Table - Card '" + *text + "' in column " + std::to_string(column) +
                          " has no third player; it stays in the deck.");
      continue;
    }
    holdsCard[column] = isCard;
  }

  struct Placed {
    int column;
    Card card;
  };
  std::vector<Placed> placed;
  // The walk goes over the deck, not the row, so each card is matched once. If columns 3 and 9
  // name the same card, column 3 gets it and board slot 0 stays open.
  for (int index = 0; index < _deck.GetDeckSize();) {
    const Card card = _deck.Cards()[index];
    const std::string text = card.ToString();
    int match = -1;
    for (int column = 3; column <= lastColumn && match < 0; ++column)
      if (holdsCard[column] && *columnText(column) == text) match = column;
    if (match < 0) {
      ++index;
      continue;
    }
    placed.push_back({match, card});
    _deck.RemoveCard(index);  // the next card moves into this index
  }

  for (const Placed& p : placed) {
    // Two columns make one hand: 3 and 4 give player 0, 5 and 6 player 1, 7 and 8 player 2.
    // Columns 9 to 13 become board slots 0 to 4.
    if (p.column <= 8)
      _playerHands[(p.column - 3) / 2].AddToHand(p.card);
    else
      _board.SetBoardCard(p.column - 9, p.card);
  }
}

void Table::DealHands() {
  DealHandCards(nullptr);
}
void Table::DealHands(const ForcedHands& forcedCards) {
  DealHandCards(&forcedCards);
}

// A null pointer means random draws. The list length is checked before any card moves, so a short
// list leaves deck and hands as they were.
void Table::DealHandCards(const ForcedHands* forcedCards) {
  if (forcedCards && static_cast<int>(forcedCards->size()) < _playerCount) {
    ZJDebug::LogError("Table::DealHands - Forced cards for " + std::to_string(forcedCards->size()) +
                      " of " + std::to_string(_playerCount) + " players.");
    return;
  }
  for (int player = 0; player < _playerCount; ++player) {
    for (int i = 0; i < 2; ++i) {
      if (forcedCards) {
        const Card& card = (*forcedCards)[player][i];
        // Taken out of the deck so that a later random draw, such as for the board, cannot produce
        // it again.
        _deck.RemoveCard(card);
        _playerHands[player].AddToHand(card);
      } else if (std::optional<Card> card = _deck.GetRandomCard()) {
        _playerHands[player].AddToHand(*card);
      } else {
        // An empty deck ends the deal; cards already handed out stay where they are.
        return;
      }
    }
  }
}

void Table::DealBoard(int cardCount) {
  DealBoardSlots(cardCount, nullptr);
}
void Table::DealBoard(int cardCount, const std::vector<Card>& forcedCards) {
  DealBoardSlots(cardCount, &forcedCards);
}

void Table::DealBoardSlots(int cardCount, const std::vector<Card>* forcedCards) {
  if (cardCount <= 0) return;
  // With three cards on the board, two more make 5 and pass; three more make 6 and are refused.
  // Passing this check also means that enough empty slots exist for the search below.
  if (_board.GetBoardSize() + cardCount > 5) {
    ZJDebug::LogError("Too many board cards!");
    return;
  }
  // The empty slots to fill, lowest first. On a board filled from slot 0 up these are the
  // slots from the number of occupied ones upward.
  std::vector<int> slots;
  for (int slot = 0; slot < 5 && static_cast<int>(slots.size()) < cardCount; ++slot)
    if (!_board.GetBoardCards()[slot]) slots.push_back(slot);
  // Forced cards are indexed by board slot, not by order of dealing: dealing the turn alone into
  // slot 3 needs a list of at least four cards. slots is ascending and not empty here, so back()
  // is the highest index that will be read.
  if (forcedCards && static_cast<int>(forcedCards->size()) <= slots.back()) {
    ZJDebug::LogError("Table::DealBoard - No forced card for board slot " +
                      std::to_string(slots.back()) + ".");
    return;
  }
  for (int slot : slots) {
    if (forcedCards) {
      const Card& card = (*forcedCards)[slot];
      _deck.RemoveCard(card);
      _board.SetBoardCard(slot, card);
    } else if (std::optional<Card> card = _deck.GetRandomCard()) {
      _board.SetBoardCard(slot, *card);
    } else {
      return;
    }
  }
}

void Table::DealFullBoard() {
  // On a full board this asks for 0 cards, and DealBoardSlots returns at once.
  DealBoard(5 - _board.GetBoardSize());
}

void Table::PlayCommunityCardDealSounds(int cardNumber) {
  switch (cardNumber) {
    case 3:
      PokerServices::PlaySound("NQ_Larkmoor_AIOF_Flop");
      break;
    case 4:
      PokerServices::PlaySound("NQ_Larkmoor_AIOF_Turn");
      break;
    case 5:
      PokerServices::PlaySound("NQ_Larkmoor_AIOF_River");
      break;
    default:
      break;
  }
}

const std::array<std::array<int, 5>, 21>& Table::IndexSets() {
  // There are 21 ways to choose five of seven positions. The order matters: the search keeps the
  // first of equally strong sets, so reordering the rows would change which cards are returned.
  static const std::array<std::array<int, 5>, 21> sets = {{
      {0, 1, 2, 3, 4}, {0, 1, 2, 3, 5}, {0, 1, 2, 3, 6}, {0, 1, 2, 4, 5}, {0, 1, 2, 4, 6},
      {0, 1, 2, 5, 6}, {0, 1, 3, 4, 5}, {0, 1, 3, 4, 6}, {0, 1, 3, 5, 6}, {0, 1, 4, 5, 6},
      {0, 2, 3, 4, 5}, {0, 2, 3, 4, 6}, {0, 2, 3, 5, 6}, {0, 2, 4, 5, 6}, {0, 3, 4, 5, 6},
      {1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}, {1, 2, 3, 5, 6}, {1, 2, 4, 5, 6}, {1, 3, 4, 5, 6},
      {2, 3, 4, 5, 6},
  }};
  return sets;
}

Hand Table::FindBestHandReference(const std::array<Card, 2>& playerCards,
                                  const std::array<Card, 5>& boardCards) {
  const Card seven[7] = {boardCards[0], boardCards[1],  boardCards[2], boardCards[3],
                         boardCards[4], playerCards[0], playerCards[1]};
  auto build = [&](const std::array<int, 5>& set) {
    Hand hand;
    for (int position : set) hand.AddToHand(seven[position]);
    return hand;
  };
  const auto& sets = IndexSets();
  // The first set is the five board cards alone, so when no hole card improves on the board, the
  // board itself is the result.
  Hand best = build(sets[0]);
  for (size_t i = 1; i < sets.size(); ++i) {
    Hand candidate = build(sets[i]);
    // CompareRanks gives 1 when the left hand is stronger. Accepting a tie here would replace the
    // earlier set and break the order that FindBestHand must match.
    if (candidate.CompareRanks(best) == 1) best = std::move(candidate);
  }
  return best;
}

Hand Table::FindBestHand(const std::array<Card, 2>& playerCards,
                         const std::array<Card, 5>& boardCards) {
  // Same layout as in FindBestHandReference, because the evaluator answers with positions in this
  // array; both must change together.
  const Card seven[7] = {boardCards[0], boardCards[1],  boardCards[2], boardCards[3],
                         boardCards[4], playerCards[0], playerCards[1]};
  uint8_t codes[7];
  // One bit per card code; the 52 codes fit in 64 bits, which is also why the shifted 1 below has
  // to be 64 bits wide.
  uint64_t seen = 0;
  for (int i = 0; i < 7; ++i) {
    int code = seven[i].Index();
    // Cards outside the 52, or the same card twice, take the step-by-step search.
    if (code < 0 || (seen >> code & 1)) return FindBestHandReference(playerCards, boardCards);
    seen |= uint64_t{1} << code;
    codes[i] = static_cast<uint8_t>(code);
  }
  const HandEvaluator& evaluator = HandEvaluator::Get();
  HandEvaluator::BestFive five = evaluator.BestFiveOfSeven(codes);
  Hand best;
  best.handCards.reserve(5);
  for (uint8_t position : five.positions) best.handCards.push_back(seven[position]);
  // The cards went straight into handCards and not through AddToHand, so the rank is set here from
  // the strength the evaluator has already found.
  best.SetKnownRank(evaluator.ToHandRank(five.strength));
  return best;
}

Hand Table::FindBestHand(int playerIndex) const {
  const Hand* hand = GetPlayerHand(playerIndex);
  if (!hand) return Hand();
  // This check is what allows the code below to read two hole cards and dereference all five slots
  // without testing each one.
  if (hand->GetHandSize() < 2 || _board.GetBoardSize() < 5) {
    ZJDebug::LogError("Table::FindBestHand - Player " + std::to_string(playerIndex + 1) + " has " +
                      std::to_string(hand->GetHandSize()) + " cards and the board " +
                      std::to_string(_board.GetBoardSize()) + "; seven are needed.");
    return Hand();
  }
  const auto& slots = _board.GetBoardCards();
  return FindBestHand({hand->GetCards()[0], hand->GetCards()[1]},
                      {*slots[0], *slots[1], *slots[2], *slots[3], *slots[4]});
}

PokerGameResults Table::GetPokerGameResults() const {
  Hand b1 = FindBestHand(0);
  Hand b2 = FindBestHand(1);
  // The result is 1 when the left hand is stronger, 2 when the right one is, and anything else
  // counts as a tie.
  int c = b1.CompareRanks(b2);
  if (_playerCount != 3) {
    int winner = c == 1 ? 0 : c == 2 ? 1 : 3;
    return PokerGameResults(winner, std::move(b1), std::move(b2), std::nullopt);
  }
  // The stronger of the first two hands meets the third, and the loser is already out. For
  // example, player 1 beating player 2 and then tying player 3 gives code 4.
  Hand b3 = FindBestHand(2);
  int winner;
  if (c == 1) {
    int d = b1.CompareRanks(b3);
    winner = d == 1 ? 0 : d == 2 ? 2 : 4;
  } else if (c == 2) {
    int d = b2.CompareRanks(b3);
    winner = d == 1 ? 1 : d == 2 ? 2 : 5;
  } else {
    // Players 1 and 2 are tied, so player 1's hand stands for both: beating player 3 gives the
    // split 3, and another tie gives 6.
    int d = b1.CompareRanks(b3);
    winner = d == 1 ? 3 : d == 2 ? 2 : 6;
  }
  return PokerGameResults(winner, std::move(b1), std::move(b2), std::move(b3));
}

Hand* Table::GetPlayerHand(int index) {
  // Reuses the range check of the const overload. Casting const away is sound because this
  // overload runs on a non-const table.
  return const_cast<Hand*>(static_cast<const Table*>(this)->GetPlayerHand(index));
}

const Hand* Table::GetPlayerHand(int index) const {
  if (index < 0 || index >= static_cast<int>(_playerHands.size())) {
    ZJDebug::LogError("Table::GetPlayerHand - No player " + std::to_string(index) + " (" +
                      std::to_string(_playerHands.size()) + " players).");
    return nullptr;
  }
  return &_playerHands[index];
}

std::string Table::DescribeTable(int playerCount, int gameType, bool showAll) const {
  std::string text(8, ' ');
  for (const auto& slot : _board.GetBoardCards()) {
    text += '[';
    text += slot ? slot->ToString() : std::string("--");
    text += ']';
  }
  text += "\n\n";
  // The playerCount argument sets how many columns are printed, not how many hands exist, so a
  // player beyond the table's hands gets empty text instead of an index past the end.
  auto handText = [&](int player) {
    const Hand* hand =
        player < static_cast<int>(_playerHands.size()) ? &_playerHands[player] : nullptr;
    return hand ? hand->ToString() : std::string();
  };
  // In this mode the other players' cards are masked as [--] whether or not they have been dealt.
  if (gameType == 1 && !showAll) {
    text += "YOU: " + handText(0) + "\t";
    text += "P2: [--]\t";
    if (playerCount > 2) text += "P3: [--]";
  } else {
    text += "P1: " + handText(0) + "\t";
    text += "P2: " + handText(1) + "\t";
    if (playerCount > 2) text += "P3: " + handText(2);
  }
  text += "\n";
  return text;
}

void Table::PrintTable(int playerCount, int gameType, bool showAll) const {
  std::string picture = DescribeTable(playerCount, gameType, showAll);
  (void)picture;
}

}  // namespace TablePoker
