// The instruction line of a Zudorovod Iviz round on the real game screen: the verdict on the
// answer, the showdown's line and sound for each outcome of the picked or rated hand, and the
// time-up line. Each case plays one round of a scenario of the test's own with pointer taps:
// three players, the whole board and every hand given, so the showdown is fixed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "games/holdem/zudorovod_iviz_timer.h"
#include "games/holdem/zudorovodiviz/screen/equity_meter.h"
#include "games/holdem/zudorovodiviz/screen/round_managers.h"
#include "screen_fixture.h"
#include "ui/localization/localization_manager.h"

namespace {

using zi_screen::ScreenFixture;

// The showdown on the board 2c 7d 9s 4h Jc, by its winner code: the three hands (seats 0, 1, 2)
// and the rank of seat 0's best hand. The winning hand is a pair in each.
struct Showdown {
  const char* hands;
  const char* seatZeroRank;
};
Showdown ShowdownOf(int code) {
  switch (code) {
    case 0:
      return {"Ah,Ad,5h,6d,Qh,Qd", "match_pair"};  // seat 0's aces win
    case 1:
      return {"5h,6d,Ah,Ad,Qh,Qd", "match_highCard"};  // seat 1's aces win; seat 0 holds jack high
    case 3:
      return {"Kh,Kd,Ks,Kc,5h,6d", "match_pair"};  // seats 0 and 1 split with kings
    default:
      return {"5h,6d,Kh,Kd,Ks,Kc", "match_highCard"};  // 5: seats 1 and 2 split, seat 0 loses
  }
}

// The arguments of a line: the win and loss colours, the winning hand's rank (W), seat 0's rank
// (S), the rated band (G), the hand's own band (A), the correct seat's equity cut down (E).
enum class Arg { Win, Loss, W, S, G, A, E };

struct Case {
  const char* name;
  bool rate;
  int code;
  std::vector<std::string> equities;  // percent texts; a rate line gives seat 0's only
  int answer;                         // the seat picked (choose) or the rating (rate); -1: none
  const char* confirmKey;
  std::vector<Arg> confirmArgs;
  const char* showdownKey;  // "": the line is cleared; null: it stays as the deal left it
  std::vector<Arg> showdownArgs;
  const char* sound;  // the showdown's; null: none
};

constexpr const char* kRight = "NQ_Larkmoor_SH_CorrectOutcome";
constexpr const char* kUnlucky = "NQ_Larkmoor_SH_UnluckyOutcome";
using A = Arg;

// Three players: Weak below 33, Good below 50, Strong from 50.
const std::vector<Case> kCases = {
    // A Weak rating is a fold.
    {"a fold of a weak hand that loses",
     true,
     1,
     {"20"},
     0,
     "strongest_hand_rate_correct_choice",
     {A::Win, A::G},
     "strongest_hand_rate_fold_expected_lose",
     {A::Win, A::W},
     kUnlucky},
    {"a fold of a weak hand whose opponents split the pot",
     true,
     5,
     {"20"},
     0,
     "strongest_hand_rate_correct_choice",
     {A::Win, A::G},
     "strongest_hand_correct_two_way_push_win",
     {A::Win, A::W},
     kUnlucky},
    {"a fold of a weak hand that would have split",
     true,
     3,
     {"20"},
     0,
     "strongest_hand_rate_correct_choice",
     {A::Win, A::G},
     "strongest_hand_rate_unlucky_push_win",
     {A::Loss, A::Win, A::S},
     kUnlucky},
    {"a fold of a weak hand that would have won",
     true,
     0,
     {"20"},
     0,
     "strongest_hand_rate_correct_choice",
     {A::Win, A::G},
     "strongest_hand_rate_fold_unexpected_win",
     {A::Loss, A::Win, A::S},
     kUnlucky},
    {"a fold of a good hand that would have won",
     true,
     0,
     {"40"},
     0,
     "strongest_hand_wrong_fold",
     {A::Loss, A::A},
     "strongest_hand_rate_fold_expected_win",
     {A::Loss, A::Win, A::S},
     kUnlucky},
    {"a fold of a strong hand whose opponents split the pot",
     true,
     5,
     {"70"},
     0,
     "strongest_hand_wrong_fold",
     {A::Loss, A::A},
     "strongest_hand_rate_fold_unexpected_lose",
     {A::Win, A::Win, A::W, A::S},
     kRight},
    // Good or Strong: the hand is played.
    {"a weak hand rated Good that wins",
     true,
     0,
     {"20"},
     1,
     "strongest_hand_wrong_choice",
     {A::G, A::A},
     "strongest_hand_rate_lucky_win",
     {A::Win, A::S},
     kRight},
    {"a weak hand rated Strong that loses",
     true,
     1,
     {"20"},
     2,
     "strongest_hand_wrong_choice",
     {A::G, A::A},
     "strongest_hand_rate_expected_lose",
     {A::Loss, A::Win, A::W, A::S},
     kUnlucky},
    {"a weak hand rated Good that splits",
     true,
     3,
     {"20"},
     1,
     "strongest_hand_wrong_choice",
     {A::G, A::A},
     "strongest_hand_correct_two_way_push_win",
     {A::Win, A::S},
     kRight},
    {"a weak hand rated Good whose opponents split the pot",
     true,
     5,
     {"20"},
     1,
     "strongest_hand_wrong_choice",
     {A::G, A::A},
     nullptr,
     {},
     nullptr},
    {"a strong hand rated Good that wins",
     true,
     0,
     {"70"},
     1,
     "strongest_hand_wrong_choice",
     {A::G, A::A},
     "strongest_hand_rate_expected_win",
     {A::Win, A::S},
     kRight},
    {"a strong hand rated Strong that splits",
     true,
     3,
     {"70"},
     2,
     "strongest_hand_rate_correct_choice",
     {A::Win, A::G},
     "strongest_hand_correct_two_way_push_win",
     {A::Win, A::S},
     kRight},
    {"a good hand rated Good whose opponents split the pot",
     true,
     5,
     {"40"},
     1,
     "strongest_hand_rate_correct_choice",
     {A::Win, A::G},
     "strongest_hand_rate_unlucky_lose",
     {A::Loss, A::Win, A::W, A::S},
     kUnlucky},
    // The choose round: seat 0 picked; the equities decide whether that was right.
    {"a right pick that splits",
     false,
     3,
     {"40", "35", "25"},
     0,
     "strongest_hand_correct_choice",
     {A::Win, A::E},
     "strongest_hand_correct_two_way_push_win",
     {A::Win, A::S},
     kRight},
    {"a right pick that loses",
     false,
     1,
     {"45.9", "30", "24.1"},
     0,
     "strongest_hand_correct_choice",
     {A::Win, A::E},
     "strongest_hand_unlucky_lose",
     {A::Loss, A::Win, A::W, A::S},
     kUnlucky},
    {"a wrong pick that loses",
     false,
     1,
     {"20", "61.7", "18.3"},
     0,
     "strongest_hand_wrong_choice_2",
     {A::Loss, A::E},
     "strongest_hand_expected_lose",
     {A::Loss, A::Win, A::W, A::S},
     kUnlucky},
    {"a right pick that wins",
     false,
     0,
     {"70", "20", "10"},
     0,
     "strongest_hand_correct_choice",
     {A::Win, A::E},
     "strongest_hand_expected_win",
     {A::Win, A::S},
     kRight},
    {"a wrong pick that wins",
     false,
     0,
     {"30", "50", "20"},
     0,
     "strongest_hand_wrong_choice_2",
     {A::Loss, A::E},
     "strongest_hand_lucky_win",
     {A::Win, A::S},
     kRight},
    {"a pick whose opponents split the pot",
     false,
     5,
     {"34", "33", "33"},
     0,
     "strongest_hand_correct_choice",
     {A::Win, A::E},
     "",
     {},
     nullptr},
    // No answer before the clock runs out: a rate round says what the hand was.
    {"a rate round's clock runs out",
     true,
     0,
     {"40"},
     -1,
     "strongest_hand_time_up_rating",
     {A::A},
     nullptr,
     {},
     nullptr},
    {"a choose round's clock runs out",
     false,
     0,
     {"40", "35", "25"},
     -1,
     "strongest_hand_time_up",
     {},
     nullptr,
     {},
     nullptr},
};

std::string Line(const Case& c) {
  std::string line =
      std::string(c.rate ? "1" : "2") + ",3,5," + ShowdownOf(c.code).hands + ",2c,7d,9s,4h,Jc";
  for (int seat = 0; seat < 3; ++seat)
    line +=
        "," + (seat < static_cast<int>(c.equities.size()) ? c.equities[static_cast<size_t>(seat)]
                                                          : std::string("0"));
  return line;
}

float Equity(const Case& c, int seat) {
  return std::stof(c.equities[static_cast<size_t>(seat)]);
}
int Band(float equity) {
  return equity < 33 ? 0 : equity < 50 ? 1 : 2;
}

struct Messages : ScreenFixture {
  std::string Text(const char* key) const {
    return LocalizationManager::Instance()->GetString(key);
  }
  std::string Expected(const Case& c, const char* key, const std::vector<Arg>& args) {
    if (args.empty())
      return LocalizationManager::Instance()->GetString(key, parts.message->DefaultArgs());
    int correctSeat = 0;
    for (int seat = 1; seat < static_cast<int>(c.equities.size()); ++seat)
      if (Equity(c, seat) > Equity(c, correctSeat)) correctSeat = seat;
    std::vector<engine::FormatArg> values;
    for (Arg a : args) switch (a) {
        case Arg::Win:
          values.emplace_back(parts.choose->WinColor());
          break;
        case Arg::Loss:
          values.emplace_back(parts.choose->LossColor());
          break;
        case Arg::W:
          values.emplace_back(Text("match_pair"));
          break;
        case Arg::S:
          values.emplace_back(Text(ShowdownOf(c.code).seatZeroRank));
          break;
        case Arg::G:
          values.emplace_back(Text(EquityGuessResult::GetStrengthKey(c.answer).c_str()));
          break;
        case Arg::A:
          values.emplace_back(Text(EquityGuessResult::GetStrengthKey(Band(Equity(c, 0))).c_str()));
          break;
        case Arg::E:
          values.emplace_back(static_cast<int>(std::floor(Equity(c, correctSeat))));
          break;
      }
    return LocalizationManager::Instance()->GetString(key, values);
  }
  static bool Shown(engine::SceneObject* o) { return zi_bot::Bot::Shown(o); }
  void Tap(engine::SceneObject* o) { zi_bot::Bot::Tap(world, o); }
  // On through the session's start, the showdown's continue, the score card and the next-round
  // button until a question is open with its clock running.
  bool ToQuestion() {
    for (int i = 0; i < 40 * 60; ++i) {
      if (Manager().RoundInProgress() && parts.timer->IsRunning()) return true;
      if (parts.introStart->ActiveInHierarchy() && !Manager().RoundInProgress()) {
        Tap(parts.introStart);
        continue;
      }
      engine::SceneObject* next = nullptr;
      for (engine::SceneObject* button :
           {parts.continueButton, parts.scoreCardNext, parts.nextRoundButton})
        if (Shown(button)) next = button;
      if (next)
        Tap(next);
      else
        world.Step(kFrame);
    }
    return false;
  }
};

TEST_F(Messages, TheVerdictTheShowdownAndTheTimeUpLines) {
  Open();
  Manager().NumberOfRounds = static_cast<int>(kCases.size()) + 1;
  std::string rateLines, chooseLines;
  std::vector<int> index;
  int rates = 0, chooses = 0;
  for (const Case& c : kCases) {
    (c.rate ? rateLines : chooseLines) += Line(c) + "\n";
    index.push_back(c.rate ? rates++ : chooses++);
  }
  Manager().Game()->LoadScenarios(rateLines + chooseLines);
  ASSERT_EQ(Manager().Game()->RateSingleHandScenarios().size(), static_cast<size_t>(rates));
  ASSERT_EQ(Manager().Game()->ChooseZudorovodIvizScenarios().size(), static_cast<size_t>(chooses));

  for (size_t i = 0; i < kCases.size(); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.name);
    Manager()._forcedScenario = ZudorovodIvizGameManager::ScenarioId{index[i], c.rate ? 0 : 1, 7};
    ASSERT_TRUE(ToQuestion());
    ASSERT_EQ(Manager().Game()->GetRoundType(),
              c.rate ? RoundType::RateSingleHand : RoundType::ChooseZudorovodIviz);
    if (c.answer < 0) {
      // A rate round keeps its answer on the table, the rating and the meter, until the
      // player deals, as an answered one does; a choose round goes on to its showdown.
      engine::SceneObject* after = c.rate ? parts.dealButton : parts.nextRoundButton;
      ASSERT_TRUE(WaitFor([&] { return Shown(after); }, 20)) << "the clock runs out";
      EXPECT_EQ(parts.message->Text(), Expected(c, c.confirmKey, c.confirmArgs));
      if (!c.rate) continue;
      EXPECT_TRUE(parts.equityMeter->Owner()->ActiveInHierarchy()) << "the hand's equity";
      EXPECT_FALSE(WaitFor([&] { return !parts.equityMeter->Owner()->ActiveInHierarchy(); }, 3))
          << "the answer stays until the player deals";
      Tap(parts.dealButton);
      ASSERT_TRUE(WaitFor([&] { return Shown(parts.nextRoundButton); }, 10)) << "the showdown";
      EXPECT_EQ(parts.message->Text(), Expected(c, c.confirmKey, c.confirmArgs))
          << "the rating stays with the showdown";
      continue;
    }
    for (int tries = 0; tries < 30 && !Manager().CurrentRoundManager()->IsSelectionMade(); ++tries)
      Tap(c.rate ? parts.ratingButtons[c.answer] : parts.handButtons[c.answer]);
    ASSERT_TRUE(Manager().CurrentRoundManager()->IsSelectionMade());
    EXPECT_EQ(parts.message->Text(), Expected(c, c.confirmKey, c.confirmArgs)) << "the verdict";
    ASSERT_TRUE(WaitFor([&] { return Shown(parts.dealButton); }, 5));
    engine::AudioToolkit::Instance().ClearPlayLog();
    Tap(parts.dealButton);
    ASSERT_TRUE(WaitFor([&] { return Shown(parts.continueButton); }, 10)) << "the showdown";
    const std::string shown = parts.message->Text();
    if (!c.showdownKey)
      EXPECT_EQ(shown, Expected(c, "strongest_hand_dealing", {})) << "the deal's line stays";
    else if (!*c.showdownKey)
      EXPECT_EQ(shown, "") << "the line is cleared";
    else
      EXPECT_EQ(shown, Expected(c, c.showdownKey, c.showdownArgs));
    EXPECT_EQ(Played(kRight), c.sound == kRight);
    EXPECT_EQ(Played(kUnlucky), c.sound == kUnlucky);
  }
}

}  // namespace
