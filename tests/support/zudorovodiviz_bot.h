#pragma once
// A player of whole Zudorovod Iviz sessions on the real game screen: it taps the screen's
// buttons and hands with pointer input, one frame of 1/60 s at a time, following a plan for each
// regular round (a right answer, a wrong one, or none until the clock runs out) and for the
// lightning phase (so many right answers, then a wrong one or none at all).

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/screen/round_managers.h"
#include "games/holdem/zudorovodiviz/screen/round_score.h"
#include "ui/widgets/button_state_handler.h"

namespace zi_bot {

enum class Answer { Right, Wrong, TimeOut };

struct Plan {
  std::vector<Answer> rounds;  // one per regular round; missing entries answer right
  int lightningRight = 0;      // right lightning answers
  bool lightningEndsWrong = true;  // then a wrong answer; else no answer until the clock is out
};

class Bot {
 public:
  // Where a tap on an object lands (in the app, its point on the screen); by default the middle
  // of its world rectangle.
  using ScreenPoint = std::function<engine::Vector2(engine::SceneObject*)>;

  Bot(engine::World& world, ZudorovodIvizScreen::ScreenParts parts, Plan plan,
      ScreenPoint pointOf = {})
      : world_(world), parts_(parts), plan_(std::move(plan)), pointOf_(std::move(pointOf)) {}

  // Plays one frame: at most one tap, or one frame of waiting.
  void Step() {
    ZudorovodIvizGameManager* m = parts_.manager;
    if (Tappable(parts_.introStart) && !m->RoundInProgress()) return Tap(parts_.introStart);
    if (m->RoundInProgress()) {
      if (const auto guess = Guess()) return TapAnswer(*guess);
    }
    for (engine::SceneObject* button : {parts_.dealButton, parts_.continueButton,
                                        parts_.nextRoundButton, parts_.scoreCardNext})
      if (Shown(button)) return Tap(button);
    world_.Step(kFrame);
  }
  // Plays until `done` or `seconds` of game time have passed; false on the time limit.
  bool PlayUntil(const std::function<bool()>& done, float seconds = 600) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  int Answers() const { return answers_; }
  // A press and release on the object (where `pointOf` puts it), a frame each.
  void Tap(engine::SceneObject* o) { TapAt(world_, pointOf_ ? pointOf_(o) : Middle(o)); }
  static void Tap(engine::World& world, engine::SceneObject* o) { TapAt(world, Middle(o)); }
  static void TapAt(engine::World& world, engine::Vector2 at) {
    auto& input = engine::InputState::Of(world);
    input.PointerDown(engine::kMouseLeft, at);
    world.Step(kFrame);
    input.PointerUp(engine::kMouseLeft, at);
    world.Step(kFrame);
  }
  // A button that is on and shows (its state handler visible).
  static bool Shown(engine::SceneObject* o) {
    if (!Tappable(o)) return false;
    auto* handler = o->GetComponent<ButtonStateHandler>();
    return handler && handler->IsVisible();
  }
  static constexpr float kFrame = 1.0f / 60.0f;

 private:
  // The answer the plan asks for now, or none (a time-out).
  std::optional<int> Guess() {
    ZudorovodIvizGameManager* m = parts_.manager;
    ZudorovodIvizGame* game = m->Game();
    Answer want = Answer::Right;
    if (m->LightningRound()) {
      const int asked = m->_lightningRoundRound;
      if (asked > plan_.lightningRight)
        want = plan_.lightningEndsWrong ? Answer::Wrong : Answer::TimeOut;
    } else {
      const size_t round = static_cast<size_t>(m->CurrentRoundNumber - 1);
      if (round < plan_.rounds.size()) want = plan_.rounds[round];
    }
    if (want == Answer::TimeOut) return std::nullopt;
    const int options = game->GetRoundType() == RoundType::RateSingleHand ? 3 : game->GetPlayerCount();
    for (int g = 0; g < options; ++g)
      if (auto verdict = game->CheckEquityGuess(g); verdict && verdict->GuessWasCorrect() == (want == Answer::Right))
        return g;
    return std::nullopt;
  }
  void TapAnswer(int guess) {
    ++answers_;
    const bool rate = parts_.manager->Game()->GetRoundType() == RoundType::RateSingleHand;
    Tap(rate ? parts_.ratingButtons[guess] : parts_.handButtons[guess]);
  }
  static bool Tappable(engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }
  static engine::Vector2 Middle(engine::SceneObject* o) {
    return o->GetComponent<engine::RectTransform>()->WorldRect().center();
  }
  engine::World& world_;
  ZudorovodIvizScreen::ScreenParts parts_;
  Plan plan_;
  ScreenPoint pointOf_;
  int answers_ = 0;
};

}  // namespace zi_bot
