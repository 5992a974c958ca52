#pragma once
// The Vizo Revov clock: a start message and start delay, then the phase's duration counted down
// frame by frame, a time bar, callbacks per whole second and at the end, a pause, a forced end
// when a bonus hand is played, and time spent away from the app charged to the clock.
//
// The seconds shown are the time left rounded up, so the clock never reads 0 while time is
// left: a 60-second phase shows 60 at its start, 59 from one second in, …, 1 for its last
// second, and ends exactly `duration` seconds after it began, showing 0. Each whole second the
// display comes to raises `OnTimerInterval` with it (duration, …, 1), in a frame in which the
// clock runs. The bar drains with the same time. A pause holds the time left exactly (the
// second under way included).
//
// Time away is charged in full (hours and days too) and never negative: the charge is the
// wall-clock time between losing and regaining focus minus the game time that went by
// meanwhile (an app that kept running has already counted it), in whole seconds; a charge that
// spends the time left ends the phase in the next frame. After the phase has ended, `TimeIsUp`
// is true until the next `StartGame`, and a played hand no longer ends anything.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "games/vizorevov/board_state.h"
#include "games/vizorevov/wall_clock.h"

class GameTimerController : public engine::Component {
 public:
  enum class VizoRevovVariant { MainGame = 0, BonusHand = 1 };

  // What the clock shows: the touch blocker over the board, the seconds text (also the start
  // message), the tutorials' info text shown instead of it, and the time bar's fill.
  class View {
   public:
    virtual ~View() = default;
    virtual void SetBlocking(bool blocking) = 0;
    virtual void SetSecondsText(std::string_view text, bool visible) = 0;
    virtual void SetInfoText(std::string_view text, bool visible) = 0;
    virtual void SetBarFill(float ratio) = 0;
  };

  // Callbacks the owner sets per phase (each may be empty), and their sound twins, raised right
  // after them.
  std::function<void()> OnCountdownComplete;
  std::function<void(int duration)> OnGameInitialized;
  std::function<void(bool forced)> OnGameCompleted;
  std::function<void(int secondsLeft)> OnTimerInterval;
  engine::Event<> OnCountdownCompleteSFX;
  engine::Event<bool> OnGameCompletedSFX;
  engine::Event<int> OnTimerIntervalSFX;

  void SetView(View* view) { view_ = view; }
  void SetWallClock(std::shared_ptr<VizoRevov::WallClock> clock);
  void SetStartDelays(float mainGame, float bonusHand) {
    gameStartDelayMain_ = mainGame;
    gameStartDelayBonus_ = bonusHand;
  }

  // Empties the seconds display.
  void Initialize();
  // Starts a phase: blocker on, the start message, the start delay, then the countdown.
  // Stops whatever was running.
  void StartGame(VizoRevovVariant variant, int duration, float interval);
  void ClearVisuals();
  // Ends the phase: both counting routines stop, blocker on, OnGameCompleted(forced).
  void EndGame();
  // Sets the time left (starting the count when it is not running).
  void OverrideDuration(int seconds);
  // Empty text: the seconds display is shown; otherwise the info text replaces it.
  void OverrideTimerText(std::string_view text);
  // In the bonus round, while counting: stops the clock at once, forced.
  void OnHandPlayed(VizoRevov::BoardState& state);

  bool Paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }

  // Seconds counting (after the start delay, before the end).
  bool IsCounting() const { return activeMainTimerRoutine_.IsRunning(); }
  // The phase has ended; no hand may be scored until the next phase starts.
  bool TimeIsUp() const { return timeIsUp_; }
  // The seconds shown: the time left rounded up.
  int SecondsLeft() const { return timer_; }
  float TimeLeft() const { return perFrameTimer_; }
  VizoRevovVariant Variant() const { return variant_; }

  // What the view was last told.
  bool BlockerOn() const { return blocking_; }
  const std::string& SecondsText() const { return secondsText_; }
  bool SecondsTextVisible() const { return secondsVisible_; }
  const std::string& InfoText() const { return infoText_; }
  bool InfoTextVisible() const { return infoVisible_; }
  float BarFill() const { return barFill_; }

  std::string TypeName() const override { return "GameTimerController"; }

 protected:
  void OnFocusChanged(bool hasFocus) override;
  void OnPauseChanged(bool paused) override;

 private:
  engine::Routine StartDelayRoutine(int phase);
  engine::Routine CountingRoutine();
  void StartCounting();
  void ShowTimeLeft();
  void SetBlocking(bool on);
  void SetSecondsText(std::string text);
  void SetBarFill(float ratio);

  View* view_ = nullptr;
  std::shared_ptr<VizoRevov::WallClock> clock_ = VizoRevov::WallClock::System();
  float gameStartDelayMain_ = 2;
  float gameStartDelayBonus_ = 1;
  int gameDuration_ = 60;
  float countdownInterval_ = 1;  // kept; the tick is always one second
  int timer_ = 0;            // the seconds shown
  float perFrameTimer_ = 0;  // the time left
  bool timerForcedComplete_ = false;
  bool timeIsUp_ = false;
  std::optional<VizoRevov::WallClock::TimePoint> pausedTime_;
  float gameTimeAtFocusLoss_ = 0;
  VizoRevovVariant variant_ = VizoRevovVariant::MainGame;
  engine::RoutineHandle activeMainTimerRoutine_;
  int phase_ = 0;
  bool paused_ = false;

  bool blocking_ = false;
  std::string secondsText_;
  bool secondsVisible_ = true;
  std::string infoText_;
  bool infoVisible_ = false;
  float barFill_ = 0;
};

// Toggles the timer's pause when its button is clicked.
class PauseGameButton : public engine::Component {
 public:
  void SetTimer(engine::SceneObject* timer) { timer_ = timer; }
  // The button's click.
  void OnPauseButtonClicked();

  std::string TypeName() const override { return "PauseGameButton"; }

 private:
  engine::Handle<engine::SceneObject> timer_;
};
