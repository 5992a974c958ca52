#include "engine/anim/animator_controller.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

const char* ToString(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Trigger:
      return "trigger";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Float:
      return "float";
  }
  return "?";
}

namespace {
AnimatorCondition Make(ConditionMode mode, std::string name, float threshold,
                       AnimatorParameterType type) {
  AnimatorCondition c;
  c.mode = mode;
  c.parameter = std::move(name);
  c.threshold = threshold;
  c.type = type;
  return c;
}
}  // namespace

AnimatorCondition AnimatorCondition::Trigger(std::string name) {
  return Make(ConditionMode::If, std::move(name), 0, AnimatorParameterType::Trigger);
}
AnimatorCondition AnimatorCondition::IsTrue(std::string name) {
  return Make(ConditionMode::If, std::move(name), 0, AnimatorParameterType::Bool);
}
AnimatorCondition AnimatorCondition::IsFalse(std::string name) {
  return Make(ConditionMode::IfNot, std::move(name), 0, AnimatorParameterType::Bool);
}
AnimatorCondition AnimatorCondition::IntEquals(std::string name, int value) {
  return Make(ConditionMode::Equals, std::move(name), static_cast<float>(value),
              AnimatorParameterType::Int);
}
AnimatorCondition AnimatorCondition::IntNotEquals(std::string name, int value) {
  return Make(ConditionMode::NotEqual, std::move(name), static_cast<float>(value),
              AnimatorParameterType::Int);
}
AnimatorCondition AnimatorCondition::IntGreater(std::string name, int value) {
  return Make(ConditionMode::Greater, std::move(name), static_cast<float>(value),
              AnimatorParameterType::Int);
}
AnimatorCondition AnimatorCondition::IntLess(std::string name, int value) {
  return Make(ConditionMode::Less, std::move(name), static_cast<float>(value),
              AnimatorParameterType::Int);
}
AnimatorCondition AnimatorCondition::FloatGreater(std::string name, float value) {
  return Make(ConditionMode::Greater, std::move(name), value, AnimatorParameterType::Float);
}
AnimatorCondition AnimatorCondition::FloatLess(std::string name, float value) {
  return Make(ConditionMode::Less, std::move(name), value, AnimatorParameterType::Float);
}

AnimatorState& AnimatorController::AddState(std::string name,
                                            std::shared_ptr<const AnimationClip> clip,
                                            float speed) {
  if (FindState(name))
    log::Warning("AnimatorController '" + name_ + "': state '" + name +
                 "' added twice; the first one is used");
  AnimatorState s;
  s.name = std::move(name);
  s.clip = std::move(clip);
  s.speed = speed;
  states_.push_back(std::move(s));
  return states_.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions) {
  DeclareFrom(conditions);
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  transitions_.push_back(std::move(t));
  return transitions_.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(
    std::string to, std::vector<AnimatorCondition> conditions) {
  return AddTransition({}, std::move(to), std::move(conditions));
}

void AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                      float defaultValue) {
  for (auto& p : parameters_)
    if (p.name == name) {
      p.type = type;
      p.defaultValue = defaultValue;
      return;
    }
  parameters_.push_back({std::move(name), type, defaultValue});
}

void AnimatorController::DeclareFrom(const std::vector<AnimatorCondition>& conditions) {
  for (const auto& c : conditions) {
    const AnimatorParameter* p = FindParameter(c.parameter);
    if (!p) {
      parameters_.push_back({c.parameter, c.type, 0});
    } else if (p->type != c.type) {
      log::Warning("AnimatorController '" + name_ + "': parameter '" + c.parameter + "' is a " +
                   ToString(p->type) + ", used as a " + ToString(c.type));
    }
  }
}

void AnimatorController::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (clip) extraClips_.push_back(std::move(clip));
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
  for (auto& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  int i = StateIndex(name);
  return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

int AnimatorController::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::DefaultStateIndex() const {
  if (states_.empty()) return -1;
  if (!defaultState_.empty()) {
    int i = StateIndex(defaultState_);
    if (i >= 0) return i;
  }
  return 0;
}

std::vector<std::shared_ptr<const AnimationClip>> AnimatorController::Clips() const {
  std::vector<std::shared_ptr<const AnimationClip>> out;
  auto add = [&](const std::shared_ptr<const AnimationClip>& c) {
    if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  };
  for (auto& s : states_) add(s.clip);
  for (auto& c : extraClips_) add(c);
  return out;
}

float AnimatorController::ClipLength(std::string_view clipName) const {
  float length = 0;
  for (auto& c : Clips())
    if (c->Name() == clipName) length = c->Length();
  return length;
}

}  // namespace engine
