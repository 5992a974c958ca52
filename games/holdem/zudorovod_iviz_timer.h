#pragma once
// The round clock of both hold'em games: a round fill that drains every frame and changes colour,
// the whole seconds left, an expiry action, a pause, and the game's start message in the same
// widget.
//
// Two countdowns run per timing: the smooth time (reduced by each frame's delta; it drives the
// fill and decides the expiry, in the first frame in which it is below 0) and the stepped time
// (reduced by 1 each second; it drives the number, which shows it rounded up). A pause freezes
// both, the second under way included. Only a running (shown) clock calls its expiry action;
// `StopTiming` hides it and the countdowns go on without effect until the next `StartTiming`
// replaces them.
//
// Focus: when the window loses focus during a timing the clock pauses and remembers the moment;
// when it regains focus it charges the whole seconds spent away (days and hours included, never
// negative) to the stepped time, and both countdowns go on from that, but from no less than
// 0.1 s, so a long absence ends the round as soon as the player is back. A clock paused by the
// game, never started or already at 0 takes no notice of focus.
//
// The last seconds: while the clock runs, each whole second from `kTickSeconds` down to 1 that
// the number comes to gives `_tickAnimator` the trigger "Tick" (the number's pulse with its tick
// sound).

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/particles.h"

namespace engine {
class Animator;
class Image;
class Label;
}  // namespace engine

class ZudorovodIvizTimer : public engine::Component {
 public:
  // Presentation: the fill colour along the elapsed fraction (0 a full clock, 1 an empty one),
  // the fill image, the seconds text and the animator with the triggers "Enter" and "Exit".
  engine::ColorGradient _gradient;
  engine::Handle<engine::Image> _fillImage;
  engine::Handle<engine::Label> _timeText;
  engine::Handle<engine::Animator> _animator;
  engine::Handle<engine::Animator> _tickAnimator;
  static constexpr int kTickSeconds = 5;

  // Tutorials: no start message; StartTiming does nothing.
  bool SkipCountdownMessage = false;
  bool DisableTimer = false;

  // The clock's length; both remaining times become it.
  void SetTime(float seconds);
  // Shows the clock and starts counting (from the full length when resetTimer; the number always
  // restarts from the full length). Replaces any timing under way.
  void StartTiming(bool resetTimer, std::function<void()> onExpired);
  // Hides a running clock ("Exit"); its expiry action will not run.
  void StopTiming();
  // Unless SkipCountdownMessage: the "go" sound, the message in the seconds text, a full fill,
  // the clock shown.
  void ShowGameStartMessage(const std::string& message);
  // Activates the widget and shows it ("Enter" unless already shown).
  void ShowTimer();

  bool Paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }

  bool IsRunning() const { return _running; }
  float MaxTime() const { return _maxTime; }
  float PerFrameTimeRemaining() const { return _perFrameTimeRemaining; }
  float TimeRemaining() const { return _timeRemaining; }
  // Waiting for the window to come back.
  bool AwayFromWindow() const { return _awaySince.has_value(); }

 protected:
  void OnFocusChanged(bool hasFocus) override;

 private:
  engine::Routine PerFrameRoutine();
  engine::Routine PerSecondRoutine();
  void UpdateVisuals();
  void Expire();
  bool Frozen() const { return paused_ || _awaySince.has_value(); }
  void SetText(std::string text);

  float _maxTime = 0;
  float _perFrameTimeRemaining = 0;
  float _timeRemaining = 0;
  bool _running = false;
  bool paused_ = false;
  bool _everStarted = false;
  std::function<void()> _onExpired;
  int _timing = 0;  // counts StartTiming calls
  int _shownSeconds = -1;  // the number last shown; -1 after a StartTiming
  std::optional<double> _awaySince;  // wall-clock seconds when the window lost focus
};
