/*
 * Tests the round clock, which keeps two countdowns: a whole-second number for the label and a
 * smooth time that drains the fill and decides the expiry. TimerRig wires a bare clock to a
 * two-state animator and steps it in quarter seconds, while TickRig uses the built widget to hear
 * its ticks. World time advances with the pump, but the wall clock, which measures time away from
 * the window, moves only when a test changes it. Expected frames are counted from the one in which
 * the timing starts, since that frame already takes its share of the smooth time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/ui/ui_builder.h"
#include "games/holdem/round_timer_view.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "poker/poker_services.h"
#include "support/frame_pump.h"

using testing_support::FramePump;

namespace {

// Hidden --Enter--> Shown --Exit--> Hidden.
std::shared_ptr<engine::AnimatorController> ShowHideController() {
  auto c = std::make_shared<engine::AnimatorController>("Timer");
  c->AddState("Hidden");
  c->AddState("Shown");
  // With ToSelf(false) a repeated Enter does not restart Shown, and a repeated Exit does not
  // restart Hidden.
  c->AddAnyStateTransition("Shown", {engine::AnimatorCondition::Trigger("Enter")}).ToSelf(false);
  c->AddAnyStateTransition("Hidden", {engine::AnimatorCondition::Trigger("Exit")}).ToSelf(false);
  return c;
}

// A clock widget in a world pumped at four frames a second, with a wall clock of its own.
struct TimerRig {
  engine::World world;
  // In seconds, and separate from the pumped time; the starting value is arbitrary because only
  // differences count.
  double wall = 1000;
  FramePump pump{world, 0.25f};
  ZudorovodIvizTimer* timer = nullptr;
  engine::Image* fill = nullptr;
  engine::Label* text = nullptr;
  engine::Animator* animator = nullptr;
  std::vector<int> expiries;  // frames
  std::vector<std::string> sounds;

  TimerRig() {
    world.SetWallClock([this] { return wall; });
    engine::SceneObject* root = world.CreateObject("TimerCircle");
    fill = root->AddComponent<engine::Image>();
    animator = root->AddComponent<engine::Animator>(ShowHideController());
    text = world.CreateObject("Seconds", root)->AddComponent<engine::Label>();
    timer = root->AddComponent<ZudorovodIvizTimer>();
    timer->_fillImage = fill;
    timer->_timeText = text;
    timer->_animator = animator;
    timer->_gradient = engine::ColorGradient::Fade(engine::Color(0, 1, 0), engine::Color(1, 0, 0));
    TablePoker::PokerServices::SetSoundPlayer([this](const std::string& s) { sounds.push_back(s); });
    pump.Frames(1);
  }
  // The player captures the rig, so it must be cleared before the rig's sounds are gone.
  ~TimerRig() { TablePoker::PokerServices::SetSoundPlayer(nullptr); }

  // Starts a timing of `seconds` inside the next frame; returns that frame.
  int Start(float seconds, bool reset = true) {
    // SetTime comes first because a timing with reset begins from the length it sets. Without
    // reset, seconds is not used and the length set earlier stays.
    return pump.InFrame([this, seconds, reset] {
      if (reset) timer->SetTime(seconds);
      timer->StartTiming(reset, [this] { expiries.push_back(pump.Frame()); });
    });
  }
  void RunUntil(int frame) {
    while (pump.Frame() < frame) pump.Frames(1);
  }
  bool Shown() const { return animator->IsInState("Shown"); }
};

TEST(RoundTimer, TwelveSecondsCountDownOncePerSecondAndExpireOnce) {
  TimerRig rig;
  const int start = rig.Start(12);
  EXPECT_EQ(rig.text->Text(), "12");
  for (int second = 1; second <= 11; ++second) {
    // Four frames of 0.25 s make one second, so the label shows 11 at start + 4 and 1 at start +
    // 44.
    rig.RunUntil(start + 4 * second);
    EXPECT_EQ(rig.text->Text(), std::to_string(12 - second)) << "after " << second << " s";
  }
  EXPECT_TRUE(rig.Shown());
  // The smooth time drops below 0 in the frame after it reaches 0 (the start's own frame
  // already counted one quarter second), and the clock expires in the frame after that.
  rig.RunUntil(start + 48);
  EXPECT_TRUE(rig.expiries.empty());
  rig.RunUntil(start + 49);
  ASSERT_EQ(rig.expiries.size(), 1u);
  EXPECT_EQ(rig.expiries[0], start + 49);
  EXPECT_FALSE(rig.timer->IsRunning());
  // Five more seconds prove that the callback is not repeated and leave the animator time to reach
  // Hidden.
  rig.pump.Frames(20);
  EXPECT_EQ(rig.expiries.size(), 1u);
  EXPECT_FALSE(rig.Shown());
}

TEST(RoundTimer, FillDrainsAndTurnsAlongTheGradient) {
  TimerRig rig;
  const int start = rig.Start(10);
  EXPECT_FLOAT_EQ(rig.fill->FillAmount(), 9.75f / 10);
  // The starting frame and 19 more are 20 quarters, so 5 of 10 s are left; halfway along the green
  // to red gradient, both channels are 0.5.
  rig.RunUntil(start + 19);  // 5 s counted
  EXPECT_FLOAT_EQ(rig.fill->FillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(rig.fill->GetColor().r, 0.5f);
  EXPECT_FLOAT_EQ(rig.fill->GetColor().g, 0.5f);
}

TEST(RoundTimer, StoppedOneSecondBeforeTheEndNeverExpires) {
  TimerRig rig;
  const int start = rig.Start(12);
  // By this frame 44 quarters, or 11 s, are counted and the smooth time is 1.
  rig.RunUntil(start + 43);
  rig.pump.InFrame([&] { rig.timer->StopTiming(); });
  rig.pump.Frames(40);
  EXPECT_TRUE(rig.expiries.empty());
  EXPECT_FALSE(rig.Shown());
}

TEST(RoundTimer, PausingFreezesBothCountdowns) {
  TimerRig rig;
  const int start = rig.Start(12);
  rig.RunUntil(start + 16);
  const std::string shown = rig.text->Text();
  const float fill = rig.fill->FillAmount();
  rig.pump.InFrame([&] { rig.timer->SetPaused(true); });
  // The pause takes hold in frame start + 17 and lasts through start + 36, which is 20 frames; the
  // expiry moves by the same 20, from start + 49 to start + 69.
  rig.pump.Frames(19);  // 5 s paused in all
  EXPECT_EQ(rig.text->Text(), shown);
  EXPECT_FLOAT_EQ(rig.fill->FillAmount(), fill);
  rig.pump.InFrame([&] { rig.timer->SetPaused(false); });
  rig.RunUntil(start + 49 + 20);
  ASSERT_EQ(rig.expiries.size(), 1u);
  EXPECT_EQ(rig.expiries[0], start + 49 + 20) << "the expiry comes 5 s later";
}

// Time away from the window: the clock pauses, and the whole seconds away are charged when the
// window is back, in full and never below 0.1 s.
TEST(RoundTimer, TimeAwayFromTheWindowIsChargedInWholeSeconds) {
  struct Row {
    const char* name;
    double away;
    float left;  // both countdowns afterwards
  };
  const Row rows[] = {
      {"8.7 s away with 10 s left: 8 s charged", 8.7, 2.0f},
      {"a minute away: the round ends as soon as the window is back", 60, 0.1f},
      {"an hour and 5 s away: charged in full", 3605, 0.1f},
      {"half a second away: nothing charged", 0.5, 10.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TimerRig rig;
    rig.Start(10);
    rig.world.SetFocus(false);
    EXPECT_TRUE(rig.timer->AwayFromWindow());
    // These frames are 2 s of world time but add nothing to the wall clock, so they are not
    // charged: the row with half a second away still ends at 10.
    rig.pump.Frames(8);  // the app may keep running meanwhile; the clock waits
    EXPECT_EQ(rig.text->Text(), "10");
    rig.wall += row.away;
    rig.world.SetFocus(true);
    EXPECT_FALSE(rig.timer->AwayFromWindow());
    EXPECT_FLOAT_EQ(rig.timer->TimeRemaining(), row.left);
    // The return sets the smooth time from the whole-second one: the starting frame had brought it
    // to 9.75, yet with nothing charged it reads 10 again.
    EXPECT_FLOAT_EQ(rig.timer->PerFrameTimeRemaining(), row.left);
  }
}

TEST(RoundTimer, ALongAbsenceExpiresTheClockRightAfterTheWindowIsBack) {
  TimerRig rig;
  rig.Start(10);
  rig.world.SetFocus(false);
  rig.wall += 60;
  rig.world.SetFocus(true);
  const int back = rig.pump.Frame();
  rig.pump.Frames(2);
  ASSERT_EQ(rig.expiries.size(), 1u);
  // The charge leaves 0.1 s. The first frame takes that to -0.15 and the second sees it below 0
  // and expires.
  EXPECT_EQ(rig.expiries[0], back + 2);
}

TEST(RoundTimer, FocusIsIgnoredWhenPausedUnstartedOrRegainedWithoutALoss) {
  {
    TimerRig rig;
    rig.world.SetFocus(false);
    EXPECT_FALSE(rig.timer->AwayFromWindow()) << "never started";
  }
  {
    TimerRig rig;
    rig.Start(10);
    // The clock is already paused when focus goes, so the 5 s away are not charged.
    rig.timer->SetPaused(true);
    rig.world.SetFocus(false);
    rig.wall += 5;
    rig.world.SetFocus(true);
    EXPECT_FLOAT_EQ(rig.timer->TimeRemaining(), 10);
  }
  {
    TimerRig rig;
    rig.world.SetFocus(false);
    rig.Start(10);
    rig.wall += 5;
    rig.world.SetFocus(true);  // lost before the timing began: nothing recorded
    EXPECT_FLOAT_EQ(rig.timer->TimeRemaining(), 10);
  }
}

TEST(RoundTimer, StartingWithoutResetKeepsTheSmoothTimeButRestartsTheNumber) {
  TimerRig rig;
  rig.Start(10);
  rig.world.SetFocus(false);
  rig.wall += 4;
  rig.world.SetFocus(true);
  EXPECT_FLOAT_EQ(rig.timer->TimeRemaining(), 6);
  // The label goes back to the 10 set at first, while the smooth time carries on from 6 and loses
  // the starting frame's quarter second, giving 5.75.
  rig.Start(10, /*reset=*/false);
  EXPECT_EQ(rig.text->Text(), "10");
  EXPECT_FLOAT_EQ(rig.timer->PerFrameTimeRemaining(), 5.75f);
}

TEST(RoundTimer, DisabledTimerNeitherShowsNorExpires) {
  TimerRig rig;
  rig.timer->DisableTimer = true;
  rig.Start(1);
  // Five seconds, far beyond the 1 s the clock was set to.
  rig.pump.Frames(20);
  EXPECT_FALSE(rig.timer->IsRunning());
  EXPECT_FALSE(rig.Shown());
  EXPECT_TRUE(rig.expiries.empty());
}

TEST(RoundTimer, AnExpiryThatStartsTheNextTimingKeepsItRunning) {
  TimerRig rig;
  int expired = 0;
  rig.pump.InFrame([&] {
    rig.timer->SetTime(1);
    rig.timer->StartTiming(true, [&] {
      ++expired;
      // This runs inside the expiry of the first timing, so the clock must finish its own stopping
      // before it calls back, or it would stop the timing begun here. No SetTime is needed, as the
      // reset returns to the 1 s set before.
      rig.timer->StartTiming(true, [&] { ++expired; });
    });
  });
  // A 1 s timing expires five frames after its start, so six frames cover the first expiry and
  // leave the second timing running.
  rig.pump.Frames(6);
  EXPECT_EQ(expired, 1);
  EXPECT_TRUE(rig.timer->IsRunning());
  rig.pump.Frames(6);
  EXPECT_EQ(expired, 2);
  EXPECT_FALSE(rig.timer->IsRunning());
}

TEST(RoundTimer, StartMessageShowsTheClockWithAFullFill) {
  TimerRig rig;
  rig.fill->SetFillAmount(0.3f);
  rig.timer->ShowGameStartMessage("GO!");
  EXPECT_EQ(rig.text->Text(), "GO!");
  EXPECT_FLOAT_EQ(rig.fill->FillAmount(), 1);
  EXPECT_EQ(rig.sounds, std::vector<std::string>{"NQ_Larkmoor_Go"});
  // The animator takes up the Enter trigger when the world steps, so the state is checked a frame
  // after the message.
  rig.pump.Frames(1);
  EXPECT_TRUE(rig.Shown());

  // Building this second rig points the sound player at its own list, which is why the first rig's
  // sounds are checked earlier.
  TimerRig quiet;
  quiet.timer->SkipCountdownMessage = true;
  quiet.timer->ShowGameStartMessage("GO!");
  EXPECT_EQ(quiet.text->Text(), "");
  EXPECT_TRUE(quiet.sounds.empty());
}

}  // namespace

// The real widget in a world at 20 frames a second: which numbers each tick of the last seconds
// came on. The ticks are the seconds' animation sounding the clock's tick.
struct TickRig {
  engine::World world;
  testing_support::FramePump pump{world, 0.05f};
  ZudorovodIvizTimer* timer = nullptr;
  std::vector<std::string> ticks;  // the number shown when each tick was heard
  // Counts the ticks already recorded since the log was cleared. It is not reset when a test
  // clears ticks, or old plays would be recorded again.
  int heard = 0;

  TickRig() {
    engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
    timer = BuildRoundTimerView(world, canvas.object);
    // The toolkit is one shared instance, so plays logged by earlier tests must go for Count to
    // begin at 0 like heard.
    engine::AudioToolkit::Instance().ClearPlayLog();
    pump.Frames(1);
  }
  int Count() const { return engine::AudioToolkit::Instance().CountPlays("NQ_Larkmoor_Match_Countdown"); }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame; without it, a quotient just under 24 for 1.2 s would
    // be cut to 23.
    for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) {
      pump.Frames(1);
      // Reading the label right after each frame pairs a tick with the number on show. Two ticks
      // in one second would put the same number in the list twice.
      for (; heard < Count(); ++heard) ticks.push_back(timer->_timeText->Text());
    }
  }
  void Start(float seconds) {
    pump.InFrame([&] {
      timer->SetTime(seconds);
      timer->StartTiming(true, {});
    });
  }
};

TEST(RoundTimerTicks, TheLastFiveSecondsTickOnceEachWhileTheClockRuns) {
  TickRig rig;
  rig.Start(12);
  rig.Run(14);
  EXPECT_EQ(rig.ticks, (std::vector<std::string>{"5", "4", "3", "2", "1"}));

  // A pause holds the ticks back; a clock stopped by an answer ticks no more; the next round's
  // clock ticks again.
  rig.ticks.clear();
  rig.Start(6);
  rig.Run(1.5f);  // 5 shows
  rig.pump.InFrame([&] { rig.timer->SetPaused(true); });
  rig.Run(3);
  EXPECT_EQ(rig.ticks, (std::vector<std::string>{"5"}));
  rig.pump.InFrame([&] { rig.timer->SetPaused(false); });
  // With the 1.5 s before the pause the clock has run about 2.7 s of 6: 4 came up at 2 s, and 3 is
  // not due until 3 s.
  rig.Run(1.2f);
  rig.pump.InFrame([&] { rig.timer->StopTiming(); });
  rig.Run(5);
  EXPECT_EQ(rig.ticks, (std::vector<std::string>{"5", "4"}));
  rig.Start(3);
  rig.Run(4);
  // The 5 and 4 are left from the stopped clock; the 3 s clock adds the rest, its opening 3
  // included.
  EXPECT_EQ(rig.ticks, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
}
