#pragma once
// Watches a running tutorial frame by frame and keeps what it got in the player's way:
// - the open popup's panel meets one of the running step's subjects (what it explains) or the
//   skip control;
// - a shown pointer arrow meets the piece it points at or the text of one of its labels;
// - a shown spotlight's hole leaves out part of a subject;
// - with `checkSkipButton`: the game's skip button, at the widest its word makes it in any
//   language, comes within a margin of a label's text, a button or the edge of another element
//   of the screen, dimmed or not (it stands on a spot free on every step).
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
#include "engine/ui/graphic.h"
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

  bool checkSkipButton = false;

  const std::vector<std::string>& Faults() const { return faults_; }
  // "<step>: <message>" of every popup met open.
  const std::set<std::string>& Popups() const { return popups_; }
  // Steps met that named subjects, arrows met with a target, spotlights met lit.
  int SubjectsChecked() const { return subjectsChecked_; }
  int ArrowsChecked() const { return arrowsChecked_; }
  int SpotlightsChecked() const { return spotlightsChecked_; }
  int SkipButtonsChecked() const { return skipsChecked_; }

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
    if (checkSkipButton) CheckSkipButton(name);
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
        const engine::Rect drawn = DrawnText(label);
        if (drawn.width > 0 && Meet(body, drawn))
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

  static engine::Rect DrawnText(engine::Label* label) {
    const engine::Rect text = label->TextBounds();
    if (text.width <= 0) return {};
    engine::RectTransform* rect = label->GetRectTransform();
    const engine::Vector3 a = rect->LocalToWorld({text.xMin(), text.yMin(), 0});
    const engine::Vector3 b = rect->LocalToWorld({text.xMax(), text.yMax(), 0});
    return engine::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                std::max(a.y, b.y));
  }
  static bool Under(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
    for (; o; o = o->Parent())
      if (o == ancestor) return true;
    return false;
  }
  static bool Holds(const engine::Rect& outer, const engine::Rect& inner) {
    return outer.xMin() <= inner.xMin() && outer.yMin() <= inner.yMin() &&
           outer.xMax() >= inner.xMax() && outer.yMax() >= inner.yMax();
  }

  void CheckSkipButton(const std::string& step) {
    for (SkipTutorialButton* skip : world().FindAll<SkipTutorialButton>(false)) {
      if (skip->_isFETutorialButton || !skip->Owner()->ActiveInHierarchy()) continue;
      engine::RectTransform* holder = skip->Owner()->GetComponent<engine::RectTransform>();
      const engine::Rect now = RectOf(skip->Owner());
      if (!holder || holder->SizeDelta().x <= 0 || now.width <= 0) continue;
      ++skipsChecked_;
      const float unit = now.width / holder->SizeDelta().x;
      const float widest = SkipTutorialButton::kWidest * unit, margin = 8 * unit;
      const float pivot = now.xMin() + holder->Pivot().x * now.width;
      const engine::Rect area = engine::Rect::MinMax(
          pivot - holder->Pivot().x * widest - margin, now.yMin() - margin,
          pivot + (1 - holder->Pivot().x) * widest + margin, now.yMax() + margin);
      const std::string at = step + ": the skip button " + Span(area) + " ";
      for (engine::Label* label : world().FindAll<engine::Label>(false)) {
        if (!label->Enabled() || label->Text().empty() || !label->Owner()->ActiveInHierarchy() ||
            Under(label->Owner(), skip->Owner()))
          continue;
        const engine::Rect drawn = DrawnText(label);
        if (drawn.width > 0 && Meet(area, drawn))
          Fault(at + "covers \"" + label->Text() + "\" " + Span(drawn));
      }
      for (engine::Graphic* graphic : world().FindAll<engine::Graphic>(false)) {
        engine::SceneObject* o = graphic->Owner();
        if (dynamic_cast<engine::Label*>(graphic) || !graphic->Enabled() ||
            !o->ActiveInHierarchy() || graphic->EffectiveColor().a < 0.3f ||
            Under(o, skip->Owner()))
          continue;
        // A translucent disc is a glow on the background, not an element.
        const auto* image = dynamic_cast<engine::Image*>(graphic);
        if (image && (image->SpriteName() == "circle" || image->SpriteName() == "ring") &&
            graphic->EffectiveColor().a < 0.95f)
          continue;
        const engine::Rect r = RectOf(o);
        if (Meet(area, r) && !Holds(r, area)) Fault(at + "meets " + o->Name() + " " + Span(r));
      }
    }
  }

  std::vector<std::string> faults_;
  std::set<std::string> popups_;
  int subjectsChecked_ = 0, arrowsChecked_ = 0, spotlightsChecked_ = 0, skipsChecked_ = 0;
};

// A failure for each fault the walk kept.
inline void ExpectNothingInTheWay(const TutorialWalk& walk) {
  for (const std::string& fault : walk.Faults()) ADD_FAILURE() << fault;
}

}  // namespace testing_support
