#pragma once
// The state machine an `Animator` runs, defined in code and shared by every animator that uses
// it (build it once per template, then treat it as immutable).
//
// - States: a name, a clip (none: an empty state that lasts 1 s), a speed, and optionally a
//   float parameter that multiplies the speed. The default state is the first one added unless
//   `SetDefaultState` names another.
// - Parameters: triggers, bools, ints and floats, with defaults. Conditions declare the
//   parameters they name (a trigger condition a trigger, `IntEquals` an int, ...); declare the
//   others with AddTrigger/AddBool/AddInt/AddFloat.
// - Transitions: from a state, or from any state (`from` empty), to a state. A transition
//   fires when all its conditions hold and, with an exit time, once the source state's
//   normalized time (loops count: 1.5 is half-way through the second loop) has reached it.
//   A transition without conditions needs an exit time. `duration` is a cross-fade in seconds;
//   0 switches at once. Transitions from any state come first, then the current state's, each
//   group in the order added; the first that can fire does.
// - States and transitions may be added in any order; names are resolved when an animator
//   binds. Unknown names are reported then (engine log) and the transition is dropped.
// References returned by Add* stay valid while the controller lives.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Int, Float };

const char* ToString(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  float defaultValue = 0;  // bools: non-zero is true; ints: the integer value
};

enum class ConditionMode { If, IfNot, Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
  ConditionMode mode = ConditionMode::If;
  std::string parameter;
  float threshold = 0;
  AnimatorParameterType type = AnimatorParameterType::Trigger;

  static AnimatorCondition Trigger(std::string name);
  static AnimatorCondition IsTrue(std::string name);
  static AnimatorCondition IsFalse(std::string name);
  static AnimatorCondition IntEquals(std::string name, int value);
  static AnimatorCondition IntNotEquals(std::string name, int value);
  static AnimatorCondition IntGreater(std::string name, int value);
  static AnimatorCondition IntLess(std::string name, int value);
  static AnimatorCondition FloatGreater(std::string name, float value);
  static AnimatorCondition FloatLess(std::string name, float value);
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;
  float duration = 0;
  // From any state only: whether it may restart the state it leads to.
  bool canTransitionToSelf = true;

  AnimatorTransition& WithExitTime(float normalized) {
    exitTime = normalized;
    return *this;
  }
  AnimatorTransition& WithDuration(float seconds) {
    duration = seconds;
    return *this;
  }
  AnimatorTransition& ToSelf(bool allowed) {
    canTransitionToSelf = allowed;
    return *this;
  }
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1;
  std::string speedParameter;  // float parameter; empty: none

  // Seconds of one pass: the clip's length, 1 for a state without a clip.
  float Length() const { return clip ? clip->Length() : 1.0f; }
  bool Loop() const { return clip && clip->Loop(); }
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr,
                          float speed = 1.0f);
  void SetDefaultState(std::string name) { defaultState_ = std::move(name); }

  AnimatorTransition& AddTransition(std::string from, std::string to,
                                    std::vector<AnimatorCondition> conditions = {});
  AnimatorTransition& AddAnyStateTransition(std::string to,
                                            std::vector<AnimatorCondition> conditions = {});

  // Declares a parameter; declaring an existing name again updates its type and default.
  void AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
  void AddTrigger(std::string name) {
    AddParameter(std::move(name), AnimatorParameterType::Trigger);
  }
  void AddBool(std::string name, bool value = false) {
    AddParameter(std::move(name), AnimatorParameterType::Bool, value ? 1.0f : 0.0f);
  }
  void AddInt(std::string name, int value = 0) {
    AddParameter(std::move(name), AnimatorParameterType::Int, static_cast<float>(value));
  }
  void AddFloat(std::string name, float value = 0) {
    AddParameter(std::move(name), AnimatorParameterType::Float, value);
  }

  // A clip listed with the controller's clips without being a state's motion.
  void AddClip(std::shared_ptr<const AnimationClip> clip);

  const std::deque<AnimatorState>& States() const { return states_; }
  const std::deque<AnimatorTransition>& Transitions() const { return transitions_; }
  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const AnimatorParameter* FindParameter(std::string_view name) const;
  const AnimatorState* FindState(std::string_view name) const;
  int StateIndex(std::string_view name) const;  // -1 when unknown
  // The default state's index; -1 without states.
  int DefaultStateIndex() const;

  // Every clip the controller uses (states' clips in state order, then the added ones), each
  // clip object once. Names may repeat.
  std::vector<std::shared_ptr<const AnimationClip>> Clips() const;
  // Length of the last listed clip with that name; 0 when there is none.
  float ClipLength(std::string_view clipName) const;

 private:
  void DeclareFrom(const std::vector<AnimatorCondition>& conditions);

  std::string name_;
  std::deque<AnimatorState> states_;
  std::deque<AnimatorTransition> transitions_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<std::shared_ptr<const AnimationClip>> extraClips_;
  std::string defaultState_;
};

}  // namespace engine
