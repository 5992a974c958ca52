#pragma once
// Per-object animation state machine (see animator_controller.h for states, parameters and
// transitions, animation_clip.h for tracks and events).
//
// Each frame (OnFrame, with the scaled frame delta; the unscaled one after
// SetUpdateUnscaled(true)) the animator:
//   1. advances its state by delta × animator speed × state speed (a state's speed times its
//      speed parameter; negative speeds count as 0), firing the events that time passes;
//   2. takes at most one transition (none while a cross-fade runs), from any state first;
//   3. writes the sampled tracks to their targets (during a cross-fade, a property that both
//      states animate gets the blend of both).
//
// Parameters:
// - A trigger stays set until a transition that names it fires; that transition resets every
//   trigger it names. A trigger set while no transition can use it stays set, and fires the
//   first transition that can (as the engine we replace does). ResetTrigger clears it.
// - A parameter set after the animator's OnFrame in a frame is seen in the next frame.
// - Unknown names (or the wrong kind: SetBool on an int) are ignored with one warning per name.
// - Setting parameters while the animator is not active and enabled does nothing (logged once).
//   When it is disabled or its object deactivated, its parameters go back to their defaults and
//   it restarts in the default state when it is enabled again, unless SetKeepStateOnDisable.
//
// States and events:
// - A state entered by a transition or by Play starts its clip at time 0 (or the time Play
//   names). It advances from the next update; events at time 0 fire then.
// - Each event fires once per pass of the clip, even when one delta jumps past several events
//   or past the clip's end; an event at the clip's length fires when the pass ends. A looping
//   clip starts a new pass each loop and fires its events again. During a cross-fade only the
//   state being entered fires events.
// - Events go to the receivers added for their function name (skipped once their component is
//   destroyed) and to every `AnimationEventReceiver` component on the animator's object. An
//   event that nobody handles is reported once per name. When a receiver changes the state
//   (Play, Rebind, a new controller) or deactivates the object, the events still due in that
//   update are dropped.
//
// Tracks and defaults:
// - Track targets are found by path when the animator is first enabled (missing targets and
//   unknown property names are reported once and skipped); Rebind looks up missing ones again.
// - The values of every animated property are captured at that time. Entering a state writes
//   those defaults back to the properties the new state does not animate.
//
// The controller is shared; everything per object (parameters, time, targets) lives here.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animated_property.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;

// A component on an animator's object that receives its animation events.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // True when the event was for this receiver.
  virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

struct AnimatorStateInfo {
  std::string name;          // empty: no state
  float normalizedTime = 0;  // passes done plus the fraction of the current one
  float length = 0;          // seconds of one pass
  float speed = 1;           // the state's speed times its speed parameter
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
 public:
  using EventCallback = std::function<void(const AnimationEvent&)>;

  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);

  // Replaces the controller: parameters at their defaults, default state at time 0.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* Controller() const { return controller_.get(); }
  bool HasController() const { return controller_ != nullptr; }

  // --- parameters
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;  // also reads whether a trigger is set
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // --- playback
  // Jumps to the state at once (no cross-fade) at the given normalized time.
  void Play(std::string_view stateName, float normalizedTime = 0);
  // Parameters at their defaults, the default state at time 0, missing targets looked up again.
  void Rebind();
  // Advances by `delta` seconds (before speeds), as OnFrame does each frame.
  void Update(float delta);

  AnimatorStateInfo GetCurrentStateInfo() const;
  AnimatorStateInfo GetNextStateInfo() const;  // the state being cross-faded to; empty otherwise
  bool IsInTransition() const { return blending_; }
  bool IsInState(std::string_view name) const;

  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  void SetKeepStateOnDisable(bool keep) { keepStateOnDisable_ = keep; }
  void SetUpdateUnscaled(bool unscaled) { unscaled_ = unscaled; }

  // Length in seconds of the controller's last clip with that name; 0 when there is none.
  float GetClipLength(std::string_view clipName) const;

  // --- events
  // `owner` null: the receiver lives as long as the animator.
  void AddEventReceiver(std::string function, const Component* owner, EventCallback callback);
  void AddEventReceiver(std::string function, const Component* owner,
                        std::function<void()> callback);
  template <class T>
  void AddEventReceiver(std::string function, T* owner, void (T::*method)()) {
    AddEventReceiver(std::move(function), owner,
                     std::function<void()>([owner, method] { (owner->*method)(); }));
  }
  void RemoveEventReceivers(const Component* owner);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  struct Playback {
    int state = -1;
    int loops = 0;    // completed passes of a looping clip
    float local = 0;  // seconds into the current pass (past the length once a one-shot ended)
    bool ended = false;
  };
  struct Binding {
    std::string path;
    std::string property;
    AnimatedPropertyRef ref;
    Handle<SceneObject> target;
    bool resolved = false;
    bool hasDefaults = false;
    int offset = 0;  // into the value buffers
    int width = 0;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = -1;
    const AnimatorTransition* def = nullptr;
    std::vector<int> params;  // parameter index per condition; -1 when unknown
  };
  struct Receiver {
    std::string function;
    Handle<Component> owner;
    bool bound = false;
    EventCallback callback;
  };

  void Build();
  void ResetParameters();
  void EnsureTargets();
  void ResolveTarget(Binding& b);
  void EnterState(int state, float normalizedTime);
  void WriteDefaultsExcept(int state);
  void ApplyPose();
  void Sample(const Playback& pb, std::vector<float>& values, std::vector<char>& have) const;
  bool Advance(Playback& pb, float delta, bool fireEvents);
  bool FireRange(const AnimationClip& clip, float from, float to, bool includeEnd, uint64_t serial);
  void Dispatch(const AnimationEvent& event);
  bool TryTransition();
  bool ConditionsHold(const Transition& t) const;
  float StateSpeed(int state) const;
  float NormalizedTime(const Playback& pb) const;
  AnimatorStateInfo Info(const Playback& pb) const;
  int ParameterIndex(std::string_view name, std::initializer_list<AnimatorParameterType> types,
                     const char* operation) const;
  bool AcceptsChanges(const char* operation) const;
  void WarnOnce(const std::string& key, const std::string& text) const;
  std::string Who() const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> params_;
  std::vector<Transition> transitions_;  // any-state ones first
  std::vector<Binding> bindings_;
  std::vector<std::vector<int>> stateTracks_;     // per state: binding per clip track (-1: none)
  std::vector<std::vector<char>> stateAnimates_;  // per state: which bindings it writes
  std::vector<float> defaults_, valuesA_, valuesB_;
  std::vector<char> haveA_, haveB_;
  Playback current_, next_;
  bool blending_ = false;
  float blendElapsed_ = 0;
  float blendDuration_ = 0;
  float speed_ = 1;
  bool keepStateOnDisable_ = false;
  bool unscaled_ = false;
  bool live_ = false;  // between OnEnabled and OnDisabled
  bool targetsResolved_ = false;
  bool needsRestart_ = false;
  uint64_t serial_ = 0;  // bumped on every state entry
  std::vector<Receiver> receivers_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
