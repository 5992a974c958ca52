/*
 * Runs the game timer through main game and bonus round phases and checks on which frame each
 * second ticks, when the phase ends and what the clock shows. A Rig pumps its world by a fixed
 * step per frame and records the timer's callbacks with their frame numbers, so most expectations
 * are exact frame arithmetic. Play time comes from the pumped frames, while time out of focus
 * comes from a fake wall clock. The recorded lists keep growing across phases until a test clears
 * them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "games/vizorevov/game_timer_controller.h"
#include "support/frame_pump.h"

using testing_support::FramePump;
using Variant = GameTimerController::VizoRevovVariant;

namespace {

// A wall clock that stands still until Advance is called. Pumping frames does not move it, so a
// test where the app keeps running has to advance it by those frames' time as well.
class FakeClock : public VizoRevov::WallClock {
 public:
  TimePoint Now() const override { return now; }
  void Advance(double seconds) {
    // The cast keeps fractions to the clock's own resolution, so 2.9 s passes as 2.9 s here and
    // dropping the fraction is left to the timer. A negative value moves the clock back.
    now += std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(seconds));
  }
  TimePoint now = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 50);
};

// Frames of a quarter second, so a second is exactly four frames.
struct Rig {
  engine::World world;
  FramePump pump{world, 0.25f};
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  GameTimerController* timer = nullptr;
  std::vector<std::pair<int, int>> ticks;         // (frame, seconds left)
  std::vector<std::pair<int, bool>> completions;  // (frame, forced)
  // Ticks, ends and their sounds share one list, because frame numbers alone cannot tell the order
  // of events within a frame.
  std::vector<std::string> order;
  int countdownFrame = -1;
  int startFrame = -1;

  // The callbacks capture this, so a Rig must stay where it was built; a copy or move would leave
  // the timer reporting to the old object. The delays are 2 s for the main game and 1 s for the
  // bonus round, 8 and 4 frames at the default step.
  Rig() {
    timer = world.CreateObject("Timer")->AddComponent<GameTimerController>();
    timer->SetWallClock(clock);
    timer->SetStartDelays(2, 1);
    timer->OnTimerInterval = [this](int s) {
      ticks.push_back({pump.Frame(), s});
      order.push_back("tick");
    };
    timer->OnTimerIntervalSFX.Add([this](int) { order.push_back("tick sound"); });
    timer->OnGameCompleted = [this](bool forced) {
      completions.push_back({pump.Frame(), forced});
      order.push_back("end");
    };
    timer->OnGameCompletedSFX.Add([this](bool) { order.push_back("end sound"); });
    timer->OnCountdownComplete = [this] { countdownFrame = pump.Frame(); };
  }
  void Start(Variant v, int duration) {
    startFrame = pump.InFrame([&] { timer->StartGame(v, duration, 1); });
  }
  // Pumps until the timer has ticked `seconds` (or ended); returns that tick's frame.
  int RunToTick(int seconds) {
    // Recorded ticks are searched before the end is checked, so a tick that already happened
    // returns its old frame at once; after a restart, clear ticks or a value from the previous
    // phase may match. Gives -1 if the phase ends without that tick, or after 2000 frames.
    for (int i = 0; i < 2000; ++i) {
      for (auto& t : ticks)
        if (t.second == seconds) return t.first;
      if (!completions.empty()) return -1;
      pump.Frames(1);
    }
    return -1;
  }
  void RunToEnd() {
    // Returns at once if an end is already recorded, so clear completions before running a second
    // phase. The frame limit turns a timer that never ends into a failed check instead of a hang.
    for (int i = 0; i < 20000 && completions.empty(); ++i) pump.Frames(1);
  }
  // Runs `fn` in the frame `offset` frames after frame `from` (from + offset > current frame).
  void At(int from, int offset, const std::function<void()>& fn) {
    while (pump.Frame() < from + offset - 1) pump.Frames(1);
    // The loop stops one frame short because InFrame itself runs the next frame: with from 100 and
    // offset 2 it pumps to 101 and fn runs in 102.
    pump.InFrame(fn);
  }
  // Strictly after: a tick on the given frame itself is left out, so pass the frame before it to
  // include it.
  std::vector<int> TickValuesAfter(int frame) const {
    std::vector<int> v;
    for (auto& t : ticks)
      if (t.first > frame) v.push_back(t.second);
    return v;
  }
};

TEST(GameTimer, SixtySecondsTickFromSixtyToOneAndEndSixtySecondsAfterTheStart) {
  Rig rig;
  rig.Start(Variant::MainGame, 60);
  const int s = rig.startFrame;
  EXPECT_TRUE(rig.timer->BlockerOn());
  EXPECT_EQ(rig.timer->SecondsText(), "vizorevov_game_start_message");
  rig.pump.Frames(7);
  EXPECT_EQ(rig.countdownFrame, -1);
  EXPECT_TRUE(rig.timer->BlockerOn());
  rig.pump.Frames(1);
  EXPECT_EQ(rig.countdownFrame, s + 8) << "2 s start delay";
  EXPECT_FALSE(rig.timer->BlockerOn());
  EXPECT_EQ(rig.timer->SecondsText(), "60");

  rig.RunToEnd();
  ASSERT_EQ(rig.ticks.size(), 60u);
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(rig.ticks[static_cast<size_t>(i)].second, 60 - i);
    // One second is four frames: 60 falls on s + 8, 59 on s + 12 and 1 on s + 244. The end comes a
    // full second after the tick of 1, on s + 248.
    EXPECT_EQ(rig.ticks[static_cast<size_t>(i)].first, s + 8 + 4 * i);
  }
  ASSERT_EQ(rig.completions.size(), 1u);
  EXPECT_EQ(rig.completions[0], std::make_pair(s + 8 + 4 * 60, false)) << "60 s of play";
  EXPECT_EQ(rig.timer->SecondsText(), "0");
  EXPECT_TRUE(rig.timer->BlockerOn());
  EXPECT_TRUE(rig.timer->TimeIsUp());
  EXPECT_EQ(rig.order.front(), "tick");
  EXPECT_EQ(rig.order[1], "tick sound");
  EXPECT_EQ(rig.order[rig.order.size() - 2], "end");
  EXPECT_EQ(rig.order.back(), "end sound");
  rig.pump.Frames(20);
  EXPECT_EQ(rig.completions.size(), 1u);
  EXPECT_EQ(rig.timer->BarFill(), 0);
}

// Every frame of a phase, at a quarter second and at 60 frames a second: while time is left the
// clock shows it rounded up, never 0, and the bar drains with the same time; 0 shows once the
// phase is over, exactly its duration after the count began.
struct ShownCase {
  const char* name;
  Variant variant;
  int duration;
  float delta;
};

class GameTimerShown : public testing::TestWithParam<ShownCase> {};

TEST_P(GameTimerShown, NeverReadsZeroWhileTimeIsLeft) {
  const ShownCase& c = GetParam();
  Rig rig;
  rig.pump.SetDelta(c.delta);
  rig.Start(c.variant, c.duration);
  while (!rig.timer->IsCounting() && rig.completions.empty()) rig.pump.Frames(1);
  // Taken once counting has started, which leaves out the start delay and lets the remaining time
  // be worked out without asking the timer.
  const float began = rig.world.time().TimeSinceStart();
  std::set<std::string> shown;
  for (int i = 0; i < 20000 && rig.completions.empty(); ++i) {
    ASSERT_TRUE(rig.timer->IsCounting()) << c.name;
    const float left = c.duration - (rig.world.time().TimeSinceStart() - began);
    EXPECT_NE(rig.timer->SecondsText(), "0")
        << c.name << ": 0 while the clock still counts, " << c.duration - left << " s in";
    EXPECT_NEAR(rig.timer->BarFill() * static_cast<float>(c.duration), left, 0.01f) << c.name;
    shown.insert(rig.timer->SecondsText());
    rig.pump.Frames(1);
  }
  ASSERT_EQ(rig.completions.size(), 1u) << c.name;
  // The end can only fall on a frame, and steps of 1/60 do not add up to whole seconds exactly, so
  // one frame plus 1 % is allowed.
  EXPECT_NEAR(rig.world.time().TimeSinceStart() - began, static_cast<float>(c.duration), c.delta * 1.01f)
      << c.name << ": the phase lasts its duration";
  EXPECT_EQ(rig.timer->SecondsText(), "0") << c.name << ": time is up";
  EXPECT_EQ(shown.size(), static_cast<size_t>(c.duration)) << c.name << ": each second shown";
}

INSTANTIATE_TEST_SUITE_P(Cases, GameTimerShown,
                         testing::Values(ShownCase{"main_game", Variant::MainGame, 60, 0.25f},
                                         ShownCase{"bonus_round", Variant::BonusHand, 10, 0.25f},
                                         ShownCase{"main_game_at_60_fps", Variant::MainGame, 60, 1.0f / 60},
                                         ShownCase{"bonus_round_at_60_fps", Variant::BonusHand, 10, 1.0f / 60}),
                         [](const testing::TestParamInfo<ShownCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(GameTimer, BonusRoundTicksTenDownToOne) {
  Rig rig;
  rig.Start(Variant::BonusHand, 10);
  rig.RunToEnd();
  EXPECT_EQ(rig.countdownFrame, rig.startFrame + 4) << "bonus start delay of 1 s";
  ASSERT_EQ(rig.ticks.size(), 10u);
  EXPECT_EQ(rig.ticks.front().second, 10);
  EXPECT_EQ(rig.ticks.back().second, 1);
  EXPECT_EQ(rig.completions[0].first, rig.ticks.back().first + 4);
}

// A pause holds the clock exactly, the second under way included: the next tick and the end
// move by the pause's length, and the bar and the seconds stand still meanwhile.
struct PauseCase {
  int startAfterTick;  // frames after a tick (a second is 4 frames)
  int length;          // frames
};

class GameTimerPause : public testing::TestWithParam<PauseCase> {};

// Worked for a pause 2 frames after the tick of 50, 12 frames long: with that tick on frame t, the
// clock stops on t + 2 and resumes on t + 14 with 2 frames of the second left, so 49 comes on t +
// 16.
TEST_P(GameTimerPause, AddsThePauseToThePhase) {
  const PauseCase& c = GetParam();
  Rig rig;
  rig.Start(Variant::MainGame, 60);
  const int t = rig.RunToTick(50);
  rig.At(t, c.startAfterTick, [&] { rig.timer->SetPaused(true); });
  const float frozen = rig.timer->BarFill();
  const std::string seconds = rig.timer->SecondsText();
  rig.At(t, c.startAfterTick + c.length, [&] {
    EXPECT_EQ(rig.timer->BarFill(), frozen) << "the bar holds while paused";
    EXPECT_EQ(rig.timer->SecondsText(), seconds) << "and so do the seconds";
    rig.timer->SetPaused(false);
  });
  const int next = rig.RunToTick(49);
  EXPECT_EQ(next, t + 4 + c.length);
  rig.RunToEnd();
  EXPECT_EQ(rig.ticks.size(), 60u);
  EXPECT_EQ(rig.completions.at(0).first, rig.startFrame + 8 + 4 * 60 + c.length);
}

// PauseCase{4, 8} pauses in the very frame 49 is due: the tick has to be held back and come in the
// resuming frame, t + 12.
INSTANTIATE_TEST_SUITE_P(Cases, GameTimerPause,
                         testing::Values(PauseCase{2, 12},  // half a second in, 3 s long
                                         PauseCase{1, 2},   // over before the second ends
                                         PauseCase{3, 1}, PauseCase{4, 8}, PauseCase{2, 40}));

// Time away from the app is charged in full, never negative, and never twice when the app kept
// running meanwhile.
struct FocusCase {
  const char* name;
  double awaySeconds;
  int framesWhileAway;  // the app kept running for this many frames (the clock advances too)
  bool pausedWhileAway;
  int shownBack;  // the seconds shown once back, or 0: the phase ends
};

class GameTimerFocus : public testing::TestWithParam<FocusCase> {};

TEST_P(GameTimerFocus, ChargesTheTimeAway) {
  const FocusCase& c = GetParam();
  Rig rig;
  rig.Start(Variant::MainGame, 60);
  rig.RunToTick(50);
  // One frame past the tick leaves 49.75 s, shown as 50. Ten seconds away leave 39.75 s, shown as
  // 40; 2.9 s count as 2 and leave 47.75 s, shown as 48.
  rig.pump.Frames(1);
  if (c.pausedWhileAway) rig.timer->SetPaused(true);
  rig.world.SetFocus(false);
  rig.clock->Advance(c.awaySeconds);
  // These frames count down by themselves, so only the rest of the absence may be charged: 8
  // frames cover 2 s of the 10, the other 8 s are added, and the clock still shows 40.
  rig.pump.Frames(c.framesWhileAway);
  rig.world.SetFocus(true);
  // Lifted only after the focus is back, so the whole absence lies inside the pause and none of it
  // is charged.
  if (c.pausedWhileAway) rig.timer->SetPaused(false);
  // The seconds shown are the ones left the moment the player is back.
  EXPECT_EQ(rig.timer->SecondsText(), std::to_string(c.shownBack)) << c.name;
  const int back = rig.pump.Frame();
  rig.pump.Frames(12);
  std::vector<int> after = rig.TickValuesAfter(back);
  if (c.shownBack == 0) {
    EXPECT_TRUE(after.empty()) << c.name;
    ASSERT_EQ(rig.completions.size(), 1u) << c.name;
    EXPECT_EQ(rig.completions[0].first, back + 1) << c.name << ": ends in the next frame";
  } else {
    EXPECT_TRUE(rig.completions.empty()) << c.name;
    EXPECT_EQ(rig.timer->SecondsText(), std::to_string(c.shownBack - 3))
        << c.name << ": the clock runs on from there";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameTimerFocus,
                         testing::Values(FocusCase{"seventy_five_seconds", 75, 0, false, 0},
                                         FocusCase{"an_hour_and_ten_seconds", 3610, 0, false, 0},
                                         FocusCase{"two_days", 2 * 86400.0, 0, false, 0},
                                         FocusCase{"ten_seconds", 10, 0, false, 40},
                                         FocusCase{"fractions_are_dropped", 2.9, 0, false, 48},
                                         FocusCase{"clock_set_back", -100, 0, false, 50},
                                         FocusCase{"app_kept_running", 3, 12, false, 47},
                                         FocusCase{"app_ran_part_of_the_time", 10, 8, false, 40},
                                         FocusCase{"paused_while_away", 20, 0, true, 50}),
                         [](const testing::TestParamInfo<FocusCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(GameTimer, TimeAwayIsNotCarriedIntoTheNextPhase) {
  Rig rig;
  rig.Start(Variant::MainGame, 3);
  rig.RunToTick(2);
  rig.world.SetFocus(false);  // lost during the main game...
  rig.clock->Advance(100);
  rig.RunToEnd();  // ...which ends while away
  // With the old end still recorded, RunToTick(8) would give up at once, and the main game's ticks
  // would show up in the final list.
  rig.completions.clear();
  rig.ticks.clear();
  rig.Start(Variant::BonusHand, 10);
  rig.RunToTick(8);
  rig.world.SetFocus(true);  // back during the bonus round: nothing from before is charged
  rig.pump.Frames(8);
  // Eight frames after the tick of 8 bring 7 and 6. Had the 100 s been charged, the bonus round
  // would have ended before them.
  EXPECT_EQ(rig.TickValuesAfter(0), (std::vector<int>{10, 9, 8, 7, 6}));
}

TEST(GameTimer, PlayedBonusHandEndsTheRoundOnceAndForced) {
  Rig rig;
  VizoRevov::BoardState state(std::make_shared<engine::Random>(1), 5);
  rig.Start(Variant::BonusHand, 10);
  rig.pump.InFrame([&] { rig.timer->OnHandPlayed(state); });  // still in the start delay
  EXPECT_TRUE(rig.completions.empty());
  rig.RunToTick(7);
  const int frame = rig.pump.InFrame([&] { rig.timer->OnHandPlayed(state); });
  ASSERT_EQ(rig.completions.size(), 1u);
  EXPECT_EQ(rig.completions[0], std::make_pair(frame, true));
  EXPECT_TRUE(rig.timer->TimeIsUp());
  rig.pump.InFrame([&] { rig.timer->OnHandPlayed(state); });  // after time is up: nothing
  rig.pump.Frames(20);
  EXPECT_EQ(rig.completions.size(), 1u);
  EXPECT_EQ(rig.ticks.back().second, 7);
}

TEST(GameTimer, PlayedHandDoesNotTouchTheMainGameClock) {
  Rig rig;
  VizoRevov::BoardState state(std::make_shared<engine::Random>(1), 5);
  rig.Start(Variant::MainGame, 5);
  rig.RunToTick(3);
  rig.pump.InFrame([&] { rig.timer->OnHandPlayed(state); });
  rig.RunToEnd();
  EXPECT_EQ(rig.ticks.size(), 5u);
  EXPECT_FALSE(rig.completions.at(0).second);
}

TEST(GameTimer, OverrideDurationSetsTheTimeLeft) {
  Rig rig;
  rig.Start(Variant::MainGame, 60);
  const int t = rig.RunToTick(50);
  rig.pump.InFrame([&] { rig.timer->OverrideDuration(5); });
  rig.pump.Frames(1);
  // The bar is still measured against the 60 s the phase started with, so 5 s left fill one
  // twelfth of it.
  EXPECT_NEAR(rig.timer->BarFill(), 5.0f / 60.0f, 0.01f);
  EXPECT_EQ(rig.timer->SecondsText(), "5");
  rig.RunToEnd();
  EXPECT_EQ(rig.TickValuesAfter(t), (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(rig.completions.at(0).first, rig.ticks.back().first + 4);
}

TEST(GameTimer, OverrideDuringTheStartDelayLeavesOneCountdown) {
  Rig rig;
  rig.Start(Variant::MainGame, 4);
  rig.pump.InFrame([&] { rig.timer->OverrideDuration(5); });
  rig.RunToEnd();
  // After the start delay, one countdown from the phase's duration, one tick per second.
  std::vector<int> after = rig.TickValuesAfter(rig.countdownFrame - 1);
  // The filter is strict and the tick of 4 falls on the frame that completes the countdown, hence
  // the frame before it as the limit. A 5 here, or a second listed twice, would mean the override
  // had left a countdown of its own running.
  EXPECT_EQ(after, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(rig.completions.size(), 1u);
}

TEST(GameTimer, StartingAgainReplacesTheRunningPhase) {
  Rig rig;
  rig.Start(Variant::MainGame, 60);
  rig.RunToTick(58);
  // Drops the main game's 60, 59 and 58, so the list below holds the second phase alone. The
  // single completion then shows that the replaced phase never reported an end.
  rig.ticks.clear();
  rig.Start(Variant::BonusHand, 3);
  rig.RunToEnd();
  EXPECT_EQ(rig.TickValuesAfter(0), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(rig.completions.size(), 1u);
}

TEST(GameTimer, InfoTextReplacesTheSecondsAndPauseButtonToggles) {
  Rig rig;
  rig.timer->OverrideTimerText("Tutorial");
  EXPECT_FALSE(rig.timer->SecondsTextVisible());
  EXPECT_TRUE(rig.timer->InfoTextVisible());
  EXPECT_EQ(rig.timer->InfoText(), "Tutorial");
  rig.timer->OverrideTimerText("");
  EXPECT_TRUE(rig.timer->SecondsTextVisible());
  EXPECT_FALSE(rig.timer->InfoTextVisible());

  auto* button = rig.world.CreateObject("Pause")->AddComponent<PauseGameButton>();
  button->SetTimer(rig.timer->Owner());
  button->OnPauseButtonClicked();
  EXPECT_TRUE(rig.timer->Paused());
  button->OnPauseButtonClicked();
  EXPECT_FALSE(rig.timer->Paused());
}

}  // namespace
