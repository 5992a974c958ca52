#pragma once
// The base of every tutorial step: a component on the root of a step template, which the tutorial
// director instantiates under its content root and starts.
//
// Life of a step:
// 1. `StartTutorial(onCompleted)`: stores the callback, adds a link updater to the step's own
//    object (its link fields, and those of everything else, are bound at once) and, exactly one
//    frame later, calls `OnTutorialStart`.
// 2. The step works on the screen: popups, masks, arrows, the game's own hooks. It calls
//    `TutorialReady` when the skip control may show.
// 3. `FinishTutorial` when its goal is met: the completion callback first (the director then
//    creates the next step, which starts a frame later, or ends the tutorial), then
//    `OnTutorialFinished`, then `CleanupTutorial`.
//    `SetSubjects` names what the step talks about at the moment (the pieces of the screen its
//    popup explains, or its spotlight lights): the popup is placed clear of them.
// 4. `CleanupTutorial`: the tutorial popup closes, the blocker image is disabled,
//    `OnTutorialCleanup` undoes the step's changes to the screen, and the step's object is
//    destroyed. A skip runs only this: the director calls it on the running step, and neither the
//    callback nor `OnTutorialFinished` runs. A step is cleaned up once; later calls do nothing.
//
// Links (tags): "MainStateDirector" the app's state director, "TutorialBlocker" the full-screen
// image that swallows input while enabled, "TutorialPopup", "SkipTutorial" the skip control.
// Subclasses with link fields of their own give their descriptor this class as base and register
// it (engine::TypeRegistry) at start-up, as this class's descriptor is (RegisterTutorialTypes).

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/graphic.h"
#include "framework/states/control_state_director.h"
#include "ui/tutorials/tutorial_widgets.h"

class TutorialState : public engine::Component {
 public:
  static constexpr const char* kBlockerLink = "TutorialBlocker";
  static constexpr const char* kSkipLink = "SkipTutorial";
  static constexpr const char* kMainStateDirectorLink = "MainStateDirector";

  engine::Handle<NQCore::StateManager::ControlStateDirector> _mainStateDirector;
  engine::Handle<engine::Image> _tutorialBlocker;
  engine::Handle<TutorialPopup> _tutorialPopup;
  engine::Handle<engine::SceneObject> _skipTutorialButton;
  // A step template may switch it off; steps test it before they act.
  bool IsActive = true;

  static const engine::TypeInfo& StaticType();

  void StartTutorial(std::function<void()> onTutorialCompleted);
  void CleanupTutorial();

  bool Started() const { return _started; }
  // What the step talks about now; the subjects still present.
  void SetSubjects(std::initializer_list<engine::SceneObject*> subjects);
  void SetSubjects(const std::vector<engine::SceneObject*>& subjects);
  std::vector<engine::SceneObject*> Subjects() const;
  bool CleanedUp() const { return _cleanedUp; }

 protected:
  virtual void OnTutorialStart() = 0;
  virtual void OnTutorialFinished() = 0;
  virtual void OnTutorialCleanup() = 0;

  void FinishTutorial();
  void TutorialReady();

  // Helpers for steps: the popup (when linked) and the blocker's switch.
  TutorialPopup* Popup() const { return _tutorialPopup.Get(); }
  void SetBlocker(bool enabled);
  void ClosePopup();

 private:
  engine::Routine WaitForNQLinks();

  std::function<void()> _onTutorialCompleted;
  std::vector<engine::Handle<engine::SceneObject>> _subjects;
  bool _started = false;
  bool _cleanedUp = false;
};

// Registers the descriptors of the tutorial classes with link fields (the step base, the
// director).
void RegisterTutorialTypes();
