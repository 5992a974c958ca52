#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Whole loops whose events one update fires at most; a huge delta skips the rest.
constexpr int kMaxLoopsPerUpdate = 64;

SceneObject* FindByPath(SceneObject* root, std::string_view path) {
  SceneObject* at = root;
  while (at && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty()) at = at->FindChild(std::string(part));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at;
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
  SetController(std::move(controller));
}

std::string Animator::Who() const {
  return "Animator on '" + (Owner() ? Owner()->Name() : std::string("?")) + "'";
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
  if (warned_.insert(key).second) log::Warning(Who() + ": " + text);
}

// --- set-up

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  Build();
  if (live_) {
    EnsureTargets();
    ApplyPose();
  }
}

void Animator::Build() {
  params_.clear();
  transitions_.clear();
  bindings_.clear();
  stateTracks_.clear();
  stateAnimates_.clear();
  defaults_.clear();
  blending_ = false;
  targetsResolved_ = false;
  needsRestart_ = false;
  current_ = next_ = Playback{};
  ++serial_;
  if (!controller_) return;
  const AnimatorController& c = *controller_;
  ResetParameters();

  auto addTransition = [&](const AnimatorTransition& def) {
    Transition t;
    t.def = &def;
    t.from = def.from.empty() ? -1 : c.StateIndex(def.from);
    t.to = c.StateIndex(def.to);
    if ((!def.from.empty() && t.from < 0) || t.to < 0) {
      log::Warning("AnimatorController '" + c.Name() + "': transition '" +
                   (def.from.empty() ? std::string("any state") : def.from) + "' -> '" + def.to +
                   "' names an unknown state; dropped");
      return;
    }
    for (const auto& cond : def.conditions) {
      const AnimatorParameter* p = c.FindParameter(cond.parameter);
      t.params.push_back(p ? static_cast<int>(p - c.Parameters().data()) : -1);
    }
    transitions_.push_back(std::move(t));
  };
  for (const auto& def : c.Transitions())
    if (def.from.empty()) addTransition(def);
  for (const auto& def : c.Transitions())
    if (!def.from.empty()) addTransition(def);

  // One binding per (path, property) over all states' clips.
  int offset = 0;
  for (const auto& state : c.States()) {
    std::vector<int> tracks;
    if (state.clip) {
      for (const auto& track : state.clip->Tracks()) {
        int found = -1;
        for (size_t i = 0; i < bindings_.size(); ++i)
          if (bindings_[i].path == track.path && bindings_[i].property == track.property) {
            found = static_cast<int>(i);
            break;
          }
        if (found < 0) {
          Binding b;
          b.path = track.path;
          b.property = track.property;
          b.ref = FindAnimatedProperty(track.property);
          if (!b.ref) {
            WarnOnce("property:" + track.property,
                     "no animated property named '" + track.property + "'; its tracks are skipped");
          } else {
            b.width = b.ref.Width();
            b.offset = offset;
            offset += b.width;
          }
          found = static_cast<int>(bindings_.size());
          bindings_.push_back(std::move(b));
        }
        const Binding& b = bindings_[static_cast<size_t>(found)];
        if (b.ref && static_cast<int>(track.curves.size()) != b.width) {
          WarnOnce("width:" + state.clip->Name() + ":" + track.path + ":" + track.property,
                   "clip '" + state.clip->Name() + "' track '" + track.path + ":" + track.property +
                       "' has " + std::to_string(track.curves.size()) + " curves for " +
                       std::to_string(b.width) + " channels; skipped");
          found = -1;
        } else if (!b.ref) {
          found = -1;
        }
        tracks.push_back(found);
      }
    }
    stateTracks_.push_back(std::move(tracks));
  }
  for (auto& tracks : stateTracks_) {
    std::vector<char> animates(bindings_.size(), 0);
    for (int b : tracks)
      if (b >= 0) animates[static_cast<size_t>(b)] = 1;
    stateAnimates_.push_back(std::move(animates));
  }
  defaults_.assign(static_cast<size_t>(offset), 0.0f);
  valuesA_.assign(static_cast<size_t>(offset), 0.0f);
  valuesB_.assign(static_cast<size_t>(offset), 0.0f);
  haveA_.assign(bindings_.size(), 0);
  haveB_.assign(bindings_.size(), 0);
  current_.state = c.DefaultStateIndex();
}

void Animator::ResetParameters() {
  params_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->Parameters())
    params_.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
}

void Animator::ResolveTarget(Binding& b) {
  if (!b.ref || !Owner()) return;
  SceneObject* target = FindByPath(Owner(), b.path);
  if (!target) {
    WarnOnce("path:" + b.path, "no object at path '" + b.path + "'; its tracks are skipped");
    return;
  }
  b.target = target;
  b.resolved = true;
  if (!b.hasDefaults)
    b.hasDefaults = ReadAnimatedProperty(b.ref, *target, &defaults_[static_cast<size_t>(b.offset)]);
}

void Animator::EnsureTargets() {
  // Not before the first OnEnabled: a template builder may not have added the targets yet.
  if (targetsResolved_ || !controller_ || !live_) return;
  targetsResolved_ = true;
  for (auto& b : bindings_)
    if (!b.target) ResolveTarget(b);
}

void Animator::OnEnabled() {
  live_ = true;
  if (!controller_) return;
  EnsureTargets();
  if (needsRestart_) {
    needsRestart_ = false;
    EnterState(controller_->DefaultStateIndex(), 0);
  }
  ApplyPose();
}

void Animator::OnDisabled() {
  live_ = false;
  if (keepStateOnDisable_ || !controller_) return;
  ResetParameters();
  needsRestart_ = true;
}

void Animator::Rebind() {
  if (!controller_) return;
  ResetParameters();
  targetsResolved_ = false;
  EnsureTargets();
  needsRestart_ = false;
  EnterState(controller_->DefaultStateIndex(), 0);
  ApplyPose();
}

// --- parameters

bool Animator::AcceptsChanges(const char* operation) const {
  if (!controller_) {
    WarnOnce("nocontroller", std::string("has no controller; ") + operation + " ignored");
    return false;
  }
  if (!IsActiveAndEnabled()) {
    if (warned_.insert("inactive").second)
      log::Info(Who() + ": not active; " + operation + " and later changes ignored until it is");
    return false;
  }
  return true;
}

int Animator::ParameterIndex(std::string_view name,
                             std::initializer_list<AnimatorParameterType> types,
                             const char* operation) const {
  if (!controller_) return -1;
  const auto& list = controller_->Parameters();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].name != name) continue;
    for (auto t : types)
      if (list[i].type == t) return static_cast<int>(i);
    WarnOnce("type:" + std::string(name), "parameter '" + std::string(name) + "' is a " +
                                              ToString(list[i].type) + "; " + operation +
                                              " ignored");
    return -1;
  }
  WarnOnce("param:" + std::string(name),
           "parameter '" + std::string(name) + "' does not exist; " + operation + " ignored");
  return -1;
}

void Animator::SetTrigger(std::string_view name) {
  if (!AcceptsChanges("SetTrigger")) return;
  int i = ParameterIndex(name, {AnimatorParameterType::Trigger}, "SetTrigger");
  if (i >= 0) params_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  if (!AcceptsChanges("ResetTrigger")) return;
  int i = ParameterIndex(name, {AnimatorParameterType::Trigger}, "ResetTrigger");
  if (i >= 0) params_[static_cast<size_t>(i)] = 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (!AcceptsChanges("SetBool")) return;
  int i = ParameterIndex(name, {AnimatorParameterType::Bool}, "SetBool");
  if (i >= 0) params_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
  int i = ParameterIndex(name, {AnimatorParameterType::Bool, AnimatorParameterType::Trigger},
                         "GetBool");
  return i >= 0 && params_[static_cast<size_t>(i)] != 0;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (!AcceptsChanges("SetInteger")) return;
  int i = ParameterIndex(name, {AnimatorParameterType::Int}, "SetInteger");
  if (i >= 0) params_[static_cast<size_t>(i)] = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) const {
  int i = ParameterIndex(name, {AnimatorParameterType::Int}, "GetInteger");
  return i >= 0 ? static_cast<int>(params_[static_cast<size_t>(i)]) : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (!AcceptsChanges("SetFloat")) return;
  int i = ParameterIndex(name, {AnimatorParameterType::Float}, "SetFloat");
  if (i >= 0) params_[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
  int i = ParameterIndex(name, {AnimatorParameterType::Float}, "GetFloat");
  return i >= 0 ? params_[static_cast<size_t>(i)] : 0.0f;
}

bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) != nullptr;
}

// --- states

float Animator::StateSpeed(int state) const {
  const AnimatorState& s = controller_->States()[static_cast<size_t>(state)];
  float speed = s.speed;
  if (!s.speedParameter.empty()) {
    const AnimatorParameter* p = controller_->FindParameter(s.speedParameter);
    if (p && p->type == AnimatorParameterType::Float)
      speed *= params_[static_cast<size_t>(p - controller_->Parameters().data())];
  }
  return std::isfinite(speed) && speed > 0 ? speed : 0.0f;
}

float Animator::NormalizedTime(const Playback& pb) const {
  if (pb.state < 0) return 0;
  const AnimatorState& s = controller_->States()[static_cast<size_t>(pb.state)];
  float length = s.Length();
  if (length <= 0) return pb.ended ? 1.0f : 0.0f;
  return static_cast<float>(pb.loops) + pb.local / length;
}

AnimatorStateInfo Animator::Info(const Playback& pb) const {
  AnimatorStateInfo info;
  if (!controller_ || pb.state < 0) return info;
  const AnimatorState& s = controller_->States()[static_cast<size_t>(pb.state)];
  info.name = s.name;
  info.normalizedTime = NormalizedTime(pb);
  info.length = s.Length();
  info.speed = StateSpeed(pb.state);
  info.loop = s.Loop();
  return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
  return Info(current_);
}

AnimatorStateInfo Animator::GetNextStateInfo() const {
  return blending_ ? Info(next_) : AnimatorStateInfo{};
}

bool Animator::IsInState(std::string_view name) const {
  return controller_ && current_.state >= 0 &&
         controller_->States()[static_cast<size_t>(current_.state)].name == name;
}

float Animator::GetClipLength(std::string_view clipName) const {
  return controller_ ? controller_->ClipLength(clipName) : 0.0f;
}

void Animator::EnterState(int state, float normalizedTime) {
  ++serial_;
  blending_ = false;
  current_ = Playback{};
  current_.state = state;
  if (state < 0) return;
  const AnimatorState& s = controller_->States()[static_cast<size_t>(state)];
  float nt = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime : 0.0f;
  float length = s.Length();
  if (length > 0) {
    if (s.Loop()) {
      current_.loops = static_cast<int>(std::floor(nt));
      current_.local = (nt - static_cast<float>(current_.loops)) * length;
    } else {
      current_.local = nt * length;
      current_.ended = nt >= 1;
    }
  }
  WriteDefaultsExcept(state);
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  if (!controller_) {
    WarnOnce("nocontroller", "has no controller; Play ignored");
    return;
  }
  int state = controller_->StateIndex(stateName);
  if (state < 0) {
    WarnOnce("state:" + std::string(stateName), "no state named '" + std::string(stateName) + "'");
    return;
  }
  EnsureTargets();
  EnterState(state, normalizedTime);
  ApplyPose();
}

void Animator::WriteDefaultsExcept(int state) {
  if (state < 0 || !targetsResolved_) return;
  const auto& animates = stateAnimates_[static_cast<size_t>(state)];
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    if (animates[i] || !b.hasDefaults) continue;
    if (SceneObject* target = b.target.Get())
      WriteAnimatedProperty(b.ref, *target, &defaults_[static_cast<size_t>(b.offset)]);
  }
}

// --- time and events

void Animator::OnFrame() {
  Update(unscaled_ ? time().UnscaledDeltaTime() : time().DeltaTime());
}

void Animator::Update(float delta) {
  if (!controller_ || current_.state < 0) return;
  EnsureTargets();
  float d = std::isfinite(delta) && delta > 0 ? delta : 0.0f;
  d *= std::isfinite(speed_) && speed_ > 0 ? speed_ : 0.0f;
  uint64_t serial = serial_;

  if (blending_) {
    Advance(current_, d * StateSpeed(current_.state), false);
    if (!Advance(next_, d * StateSpeed(next_.state), true) || serial != serial_) return;
    blendElapsed_ += d;
    if (blendElapsed_ >= blendDuration_) {
      blending_ = false;
      current_ = next_;
      WriteDefaultsExcept(current_.state);
    }
    ApplyPose();
    return;
  }

  if (!Advance(current_, d * StateSpeed(current_.state), true) || serial != serial_) return;
  TryTransition();
  ApplyPose();
}

// Moves `pb` on by `delta` seconds of clip time, then fires the events passed. False when a
// receiver changed the state or stopped the animator.
bool Animator::Advance(Playback& pb, float delta, bool fireEvents) {
  const AnimatorState& s = controller_->States()[static_cast<size_t>(pb.state)];
  std::shared_ptr<const AnimationClip> clip = s.clip;  // kept alive while receivers run
  bool fire = fireEvents && clip && !clip->Events().empty();
  float length = s.Length();
  uint64_t serial = serial_;

  if (length <= 0) {
    // A zero-length clip: one pass that ends at the first update.
    if (pb.ended) return true;
    pb.ended = true;
    return !fire || FireRange(*clip, 0, 0, true, serial);
  }

  float from = pb.local;
  if (!s.Loop()) {
    float to = from + delta;
    bool wasEnded = pb.ended;
    pb.local = to;
    if (to >= length) pb.ended = true;
    if (!fire || wasEnded) return true;
    return to >= length ? FireRange(*clip, from, length, true, serial)
                        : FireRange(*clip, from, to, false, serial);
  }

  double total = static_cast<double>(from) + delta;
  long long wraps = static_cast<long long>(std::floor(total / length));
  double rest = total - static_cast<double>(wraps) * length;
  pb.loops = static_cast<int>(std::min<long long>(pb.loops + wraps, 1 << 30));
  pb.local = std::clamp(static_cast<float>(rest), 0.0f, std::nextafter(length, 0.0f));
  if (!fire) return true;
  if (wraps == 0) return FireRange(*clip, from, pb.local, false, serial);
  if (!FireRange(*clip, from, length, true, serial)) return false;
  long long whole = std::min<long long>(wraps - 1, kMaxLoopsPerUpdate);
  for (long long i = 0; i < whole; ++i)
    if (!FireRange(*clip, 0, length, true, serial)) return false;
  return FireRange(*clip, 0, pb.local, false, serial);
}

bool Animator::FireRange(const AnimationClip& clip, float from, float to, bool includeEnd,
                         uint64_t serial) {
  bool wasActive = IsActiveAndEnabled();
  for (const AnimationEvent& e : clip.Events()) {
    if (e.time < from) continue;
    if (includeEnd ? e.time > to : e.time >= to) break;
    Dispatch(e);
    if (serial != serial_ || IsDestroyed() || (wasActive && !IsActiveAndEnabled())) return false;
  }
  return true;
}

void Animator::AddEventReceiver(std::string function, const Component* owner,
                                EventCallback callback) {
  if (!callback) return;
  Receiver r;
  r.function = std::move(function);
  r.owner = Handle<Component>(const_cast<Component*>(owner));
  r.bound = owner != nullptr;
  r.callback = std::move(callback);
  receivers_.push_back(std::move(r));
}

void Animator::AddEventReceiver(std::string function, const Component* owner,
                                std::function<void()> callback) {
  if (!callback) return;
  AddEventReceiver(std::move(function), owner,
                   EventCallback([cb = std::move(callback)](const AnimationEvent&) { cb(); }));
}

void Animator::RemoveEventReceivers(const Component* owner) {
  std::erase_if(receivers_, [&](const Receiver& r) { return r.bound && r.owner.Get() == owner; });
}

void Animator::Dispatch(const AnimationEvent& event) {
  bool handled = false;
  bool stale = false;
  auto snapshot = receivers_;
  for (const Receiver& r : snapshot) {
    if (r.function != event.function) continue;
    if (r.bound && !r.owner.Get()) {
      stale = true;
      continue;
    }
    handled = true;
    r.callback(event);
  }
  if (Owner() && !IsDestroyed()) {
    for (AnimationEventReceiver* receiver : Owner()->GetComponents<AnimationEventReceiver>()) {
      auto* c = dynamic_cast<Component*>(receiver);
      if (c && c->IsDestroyed()) continue;
      if (receiver->OnAnimationEvent(event)) handled = true;
    }
  }
  if (stale) std::erase_if(receivers_, [](const Receiver& r) { return r.bound && !r.owner.Get(); });
  if (!handled)
    WarnOnce("event:" + event.function, "animation event '" + event.function + "' has no receiver");
}

// --- transitions

bool Animator::ConditionsHold(const Transition& t) const {
  const auto& conditions = t.def->conditions;
  for (size_t i = 0; i < conditions.size(); ++i) {
    int p = t.params[i];
    if (p < 0) return false;
    float v = params_[static_cast<size_t>(p)];
    const AnimatorCondition& c = conditions[i];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = v != 0;
        break;
      case ConditionMode::IfNot:
        ok = v == 0;
        break;
      case ConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case ConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::TryTransition() {
  int current = current_.state;
  for (const Transition& t : transitions_) {
    if (t.from >= 0 && t.from != current) continue;
    const AnimatorTransition& def = *t.def;
    if (t.from < 0 && t.to == current && !def.canTransitionToSelf) continue;
    if (def.conditions.empty() && !def.exitTime) continue;  // could never be meant to fire
    if (def.exitTime && NormalizedTime(current_) < *def.exitTime) continue;
    if (!ConditionsHold(t)) continue;
    // The transition consumes the triggers it names.
    for (size_t i = 0; i < def.conditions.size(); ++i)
      if (def.conditions[i].type == AnimatorParameterType::Trigger && t.params[i] >= 0 &&
          controller_->Parameters()[static_cast<size_t>(t.params[i])].type ==
              AnimatorParameterType::Trigger)
        params_[static_cast<size_t>(t.params[i])] = 0;
    if (def.duration > 0) {
      ++serial_;
      blending_ = true;
      blendElapsed_ = 0;
      blendDuration_ = def.duration;
      next_ = Playback{};
      next_.state = t.to;
    } else {
      EnterState(t.to, 0);
    }
    return true;
  }
  return false;
}

// --- pose

void Animator::Sample(const Playback& pb, std::vector<float>& values,
                      std::vector<char>& have) const {
  std::fill(have.begin(), have.end(), 0);
  if (pb.state < 0) return;
  const AnimatorState& s = controller_->States()[static_cast<size_t>(pb.state)];
  if (!s.clip) return;
  float t = s.Loop() ? pb.local : std::min(pb.local, s.clip->Length());
  const auto& tracks = s.clip->Tracks();
  const auto& map = stateTracks_[static_cast<size_t>(pb.state)];
  for (size_t i = 0; i < tracks.size(); ++i) {
    int bi = map[i];
    if (bi < 0) continue;
    const Binding& b = bindings_[static_cast<size_t>(bi)];
    if (!b.resolved) continue;
    for (int ch = 0; ch < b.width; ++ch)
      values[static_cast<size_t>(b.offset + ch)] =
          tracks[i].curves[static_cast<size_t>(ch)].Evaluate(t);
    have[static_cast<size_t>(bi)] = 1;
  }
}

void Animator::ApplyPose() {
  if (!controller_ || current_.state < 0 || !targetsResolved_) return;
  Sample(current_, valuesA_, haveA_);
  float w = 0;
  if (blending_) {
    Sample(next_, valuesB_, haveB_);
    w = blendDuration_ > 0 ? std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f) : 1.0f;
  }
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    bool a = haveA_[i] != 0;
    bool n = blending_ && haveB_[i] != 0;
    if (!a && !n) continue;
    SceneObject* target = b.target.Get();
    if (!target) continue;
    float* out = &valuesA_[static_cast<size_t>(b.offset)];
    const float* other = &valuesB_[static_cast<size_t>(b.offset)];
    if (a && n) {
      for (int ch = 0; ch < b.width; ++ch) out[ch] += (other[ch] - out[ch]) * w;
    } else if (n) {
      out = &valuesB_[static_cast<size_t>(b.offset)];
    }
    WriteAnimatedProperty(b.ref, *target, out);
  }
}

}  // namespace engine
