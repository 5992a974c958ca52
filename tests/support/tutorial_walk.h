#pragma once
// Watches a running tutorial frame by frame and keeps what it got in the player's way:
// - the open popup's panel meets one of the running step's subjects (what it explains) or the
//   skip control;
// - a shown pointer arrow meets the piece it points at or the text of one of its labels;
// - a shown spotlight's hole leaves out part of a subject.
// Each fault is kept once, with the step, the popup's message and the piece.
//
//   TutorialWalk* walk = TutorialWalk::Attach(world);
//   ... play the tutorials through ...
//   ExpectNothingInTheWay(*walk);

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/keep_alive.h"
#include "engine/ui/label.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "ui/tutorials/tutorial_state.h"
#include "ui/tutorials/tutorial_state_director.h"
#include "ui/tutorials/tutorial_widgets.h"

namespace testing_support {

class TutorialWalk : public engine::Component {
 public:
  // Kept through scene loads.
  static TutorialWalk* Attach(engine::World& world) {
    engine::SceneObject* o = world.CreateObject("TutorialWalk");
    o->AddComponent<NQDontDestroyOnLoad>();
    return o->AddComponent<TutorialWalk>();
  }

  const std::vector<std::string>& Faults() const { return faults_; }
  // "<step>: <message>" of every popup met open.
  const std::set<std::string>& Popups() const { return popups_; }
  // Steps met that named subjects, arrows met with a target, spotlights met lit.
  int SubjectsChecked() const { return subjectsChecked_; }
  int ArrowsChecked() const { return arrowsChecked_; }
  int SpotlightsChecked() const { return spotlightsChecked_; }

  static engine::Rect RectOf(engine::SceneObject* o) {
    engine::RectTransform* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->WorldRect() : engine::Rect{};
  }
  // Overlap of more than a pixel's width both ways.
  static std::string Span(const engine::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.xMin())) + "," +
           std::to_string(static_cast<int>(r.yMin())) + ")-(" +
           std::to_string(static_cast<int>(r.xMax())) + "," +
           std::to_string(static_cast<int>(r.yMax())) + ")";
  }
  static bool Meet(const engine::Rect& a, const engine::Rect& b) {
    const engine::Rect both = engine::Rect::Intersection(a, b);
    return both.width > 1 && both.height > 1;
  }

 protected:
  void OnLateFrame() override {
    if (!TutorialStateDirector::Exists()) return;
    TutorialState* step = TutorialStateDirector::Instance()->CurrentStep();
    if (!step || !step->Started()) return;
    const std::string name = step->Owner()->Name();
    std::vector<engine::SceneObject*> subjects;
    for (engine::SceneObject* s : step->Subjects())
      if (s->ActiveInHierarchy()) subjects.push_back(s);
    CheckPopup(name, subjects);
    CheckArrows(name);
    CheckSpotlights(name, subjects);
  }

 private:
  void Fault(const std::string& text) {
    if (std::find(faults_.begin(), faults_.end(), text) == faults_.end()) faults_.push_back(text);
  }

  void CheckPopup(const std::string& step, const std::vector<engine::SceneObject*>& subjects) {
    for (TutorialPopup* popup : world().FindAll<TutorialPopup>(false)) {
      if (!popup->IsOpen() || !popup->CanInteract() || !popup->_panelTransform.Get()) continue;
      const std::string message = popup->_text.Get() ? popup->_text->Text() : std::string();
      popups_.insert(step + ": " + message);
      const engine::Rect panel = popup->_panelTransform->WorldRect();
      // The skip control draws over the popup: the two stay apart.
      if (engine::SceneObject* skip =
              popup->Owner()->Parent()
                  ? popup->Owner()->Parent()->FindChild(TutorialState::kSkipLink)
                  : nullptr)
        if (skip->ActiveInHierarchy())
          for (engine::SceneObject* button : skip->Children())
            if (button->ActiveInHierarchy() && Meet(panel, RectOf(button)))
              Fault(step + ": the popup \"" + message + "\" " + Span(panel) +
                    " meets the skip control " + Span(RectOf(button)));
      for (engine::SceneObject* subject : subjects) {
        ++subjectsChecked_;
        if (Meet(panel, RectOf(subject)))
          Fault(step + ": the popup \"" + message + "\" " + Span(panel) + " covers " +
                subject->Name() + " " + Span(RectOf(subject)));
      }
    }
  }

  void CheckArrows(const std::string& step) {
    for (TutorialArrow* arrow : world().FindAll<TutorialArrow>(false)) {
      engine::SceneObject* target = arrow->_target.Get();
      if (!target || !target->ActiveInHierarchy()) continue;
      ++arrowsChecked_;
      // What is drawn: the moving picture of the arrow.
      engine::SceneObject* visual = arrow->Owner()->FindChild("Visual");
      const engine::Rect body = RectOf(visual ? visual : arrow->Owner());
      if (Meet(body, RectOf(target)))
        Fault(step + ": the arrow " + arrow->Owner()->Name() + " " + Span(body) + " covers " +
              target->Name() + " " + Span(RectOf(target)));
      std::vector<engine::Label*> labels = target->GetComponentsInChildren<engine::Label>();
      for (engine::Label* label : labels) {
        if (label->Text().empty() || !label->Enabled()) continue;
        const engine::Rect text = label->TextBounds();
        if (text.width <= 0) continue;
        engine::RectTransform* rect = label->GetRectTransform();
        const engine::Vector3 a = rect->LocalToWorld({text.xMin(), text.yMin(), 0});
        const engine::Vector3 b = rect->LocalToWorld({text.xMax(), text.yMax(), 0});
        const engine::Rect drawn = engine::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y),
                                                        std::max(a.x, b.x), std::max(a.y, b.y));
        if (Meet(body, drawn))
          Fault(step + ": the arrow " + arrow->Owner()->Name() + " " + Span(body) + " covers \"" +
                label->Text() + "\" of " + target->Name() + " " + Span(drawn));
      }
    }
  }

  void CheckSpotlights(const std::string& step, const std::vector<engine::SceneObject*>& subjects) {
    for (TutorialSpotlight* light : world().FindAll<TutorialSpotlight>(false)) {
      engine::SceneObject* above = light->Owner()->FindChild("Above");
      engine::SceneObject* below = light->Owner()->FindChild("Below");
      engine::SceneObject* left = light->Owner()->FindChild("Left");
      engine::SceneObject* right = light->Owner()->FindChild("Right");
      if (!above || !below || !left || !right) continue;
      ++spotlightsChecked_;
      const engine::Rect hole = engine::Rect::MinMax(RectOf(left).xMax(), RectOf(below).yMax(),
                                                     RectOf(right).xMin(), RectOf(above).yMin());
      if (subjects.empty())
        Fault(step + ": a spotlight " + light->Owner()->Name() + " with nothing named");
      for (engine::SceneObject* subject : subjects) {
        const engine::Rect r = RectOf(subject);
        if (r.xMin() < hole.xMin() - 1 || r.xMax() > hole.xMax() + 1 ||
            r.yMin() < hole.yMin() - 1 || r.yMax() > hole.yMax() + 1)
          Fault(step + ": the spotlight " + light->Owner()->Name() + " " + Span(hole) + " leaves " +
                subject->Name() + " " + Span(r) + " dimmed");
      }
    }
  }

  std::vector<std::string> faults_;
  std::set<std::string> popups_;
  int subjectsChecked_ = 0, arrowsChecked_ = 0, spotlightsChecked_ = 0;
};

// A failure for each fault the walk kept.
inline void ExpectNothingInTheWay(const TutorialWalk& walk) {
  for (const std::string& fault : walk.Faults()) ADD_FAILURE() << fault;
}

}  // namespace testing_support
