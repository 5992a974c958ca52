#pragma once
// Watches a running tutorial frame by frame and keeps what it got in the player's way:
// - the open popup's panel meets one of the running step's subjects (what it explains) or the
//   skip control; while a hand on the table shows its result (its rank label), the hand that
//   won (the cards that stay bright, and the rank label of each hand they belong to) counts as
//   a subject too;
// - a popup opens (or takes a new message) while a card on the table is still moving: the
//   cards it talks about have not landed yet;
// - the board is covered by the in-game settings menu's cover while no menu holds the game (a
//   step's own hold of the clock must leave the board it teaches with in view);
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
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/keep_alive.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "poker/widgets/card_controller.h"
#include "poker/widgets/hand_controller.h"
#include "poker/widgets/hand_label_handler.h"
#include "ui/settings/settings_popup.h"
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
  // Popups met as they opened, and frames with a result on the table while one was open.
  int OpeningsChecked() const { return openingsChecked_; }
  int ResultsChecked() const { return resultsChecked_; }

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
    // The cards' places are kept every frame, so that a step's first frame compares with the
    // last one.
    const std::map<uint64_t, engine::Rect> cards = CardPlaces();
    Watch(cards);
    places_ = cards;
  }

 private:
  void Watch(const std::map<uint64_t, engine::Rect>& cards) {
    if (!TutorialStateDirector::Exists()) return;
    TutorialState* step = TutorialStateDirector::Instance()->CurrentStep();
    if (!step || !step->Started()) return;
    const std::string name = step->Owner()->Name();
    std::vector<engine::SceneObject*> subjects;
    for (engine::SceneObject* s : step->Subjects())
      if (s->ActiveInHierarchy()) subjects.push_back(s);
    std::vector<engine::SceneObject*> withResult = subjects;
    for (engine::SceneObject* s : ResultOnTheTable())
      if (std::find(withResult.begin(), withResult.end(), s) == withResult.end())
        withResult.push_back(s);
    CheckOpenings(name, cards);
    CheckPopup(name, withResult);
    for (SettingsMenu* menu : world().FindAll<SettingsMenu>(false))
      if (engine::SceneObject* cover = menu->Cover();
          cover && cover->ActiveInHierarchy() && !menu->HoldsGame())
        Fault(name + ": the board is covered with no menu open");
    CheckArrows(name);
    CheckSpotlights(name, subjects);
    if (checkSkipButton) CheckSkipButton(name);
  }

  // A card on its way out: it, or the row or board it lies in, plays an exit (on any of its
  // animators).
  static bool Leaving(engine::SceneObject* card) {
    int depth = 0;
    for (engine::SceneObject* o = card; o && depth < 4; o = o->Parent(), ++depth)
      for (const engine::Animator* animator : o->GetComponents<engine::Animator>())
        for (const char* state : {"Exit", "ExitFlipped", "Consumed"})
          if (animator->GetCurrentStateInfo().IsName(state) ||
              animator->GetNextStateInfo().IsName(state))
            return true;
    return false;
  }
  // The cards of the table as they are drawn now (a tile's picture, which its animations scale
  // and flip), those on their way out left aside: the grid's tiles and the hold'em cards.
  std::map<uint64_t, engine::Rect> CardPlaces() {
    std::map<uint64_t, engine::Rect> places;
    for (engine::Component* c : world().FindAll<engine::Component>(false)) {
      engine::SceneObject* o = c->Owner();
      if (!o->ActiveInHierarchy() ||
          (c->TypeName() != "CardTile" && !dynamic_cast<TablePoker::CardController*>(c)) ||
          Leaving(o))
        continue;
      engine::SceneObject* visual = o->FindChild("Visual");
      places[Key(o)] = RectOf(visual ? visual : o);
    }
    return places;
  }
  static uint64_t Key(const engine::SceneObject* o) {
    return (static_cast<uint64_t>(o->Id().index) << 32) | o->Id().generation;
  }
  static std::string NameOf(uint64_t key, engine::World& world) {
    for (engine::Component* c : world.FindAll<engine::Component>(false))
      if (Key(c->Owner()) == key) return c->Owner()->Name();
    return "a card";
  }

  // A popup that opens, or takes a new message, while a card still moves (or turns, or grows)
  // from one frame to the next.
  void CheckOpenings(const std::string& step, const std::map<uint64_t, engine::Rect>& now) {
    std::map<const TutorialPopup*, std::string> open;
    for (TutorialPopup* popup : world().FindAll<TutorialPopup>(false)) {
      if (!popup->IsOpen() || popup->IsExiting()) continue;
      const std::string message = popup->_text.Get() ? popup->_text->Text() : std::string();
      open[popup] = message;
      auto before = open_.find(popup);
      if (before != open_.end() && before->second == message) continue;
      ++openingsChecked_;
      for (const auto& [id, at] : now) {
        auto was = places_.find(id);
        if (was == places_.end()) continue;
        // More than a settling pulse: a card's centre moves by 2 units, or it grows or shrinks
        // (turns) by 3 %.
        const engine::Rect& then = was->second;
        const engine::Vector2 shift = at.center() - then.center();
        const bool moved = std::abs(shift.x) > 2 || std::abs(shift.y) > 2 ||
                           std::abs(at.width - then.width) > 0.03f * std::max(then.width, 1.0f) ||
                           std::abs(at.height - then.height) > 0.03f * std::max(then.height, 1.0f);
        if (moved) {
          Fault(step + ": the popup \"" + message + "\" opens while " + NameOf(id, world()) +
                " is still moving");
          break;
        }
      }
    }
    open_ = std::move(open);
  }

  // While a hand on the table shows its result (its rank label): the cards that stay bright,
  // and the rank labels of the hands they belong to.
  std::vector<engine::SceneObject*> ResultOnTheTable() {
    std::vector<TablePoker::HandController*> hands =
        world().FindAll<TablePoker::HandController>(false);
    auto rank = [](TablePoker::HandController* hand) -> engine::SceneObject* {
      HandLabelHandler* label = hand->CurrentLabel();
      return label && label == hand->_handRankLabelHandler.Get() &&
                     label->Owner()->ActiveInHierarchy()
                 ? label->Owner()
                 : nullptr;
    };
    std::vector<engine::SceneObject*> result;
    if (std::none_of(hands.begin(), hands.end(), [&](TablePoker::HandController* h) {
          return h->Owner()->ActiveInHierarchy() && rank(h);
        }))
      return result;
    ++resultsChecked_;
    for (TablePoker::HandController* hand : hands) {
      if (!hand->Owner()->ActiveInHierarchy()) continue;
      bool bright = false;
      for (const engine::Handle<TablePoker::CardController>& card : hand->_cardControllers)
        if (TablePoker::CardController* c = card.Get();
            c && c->Owner()->ActiveInHierarchy() && c->CurrentCard() && !c->Faded()) {
          result.push_back(c->Owner());
          bright = true;
        }
      if (bright && rank(hand)) result.push_back(rank(hand));
    }
    return result;
  }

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
  std::map<uint64_t, engine::Rect> places_;  // the cards' places in the last frame
  std::map<const TutorialPopup*, std::string> open_;     // the popups open then, by message
  int subjectsChecked_ = 0, arrowsChecked_ = 0, spotlightsChecked_ = 0, skipsChecked_ = 0;
  int openingsChecked_ = 0, resultsChecked_ = 0;
};

// A failure for each fault the walk kept.
inline void ExpectNothingInTheWay(const TutorialWalk& walk) {
  for (const std::string& fault : walk.Faults()) ADD_FAILURE() << fault;
}

}  // namespace testing_support
