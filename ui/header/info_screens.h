#pragma once
// A game's info popup (opened from its statistics screen) and the title bar of a game's info
// screen.
//
// `InfoPopupController` (root of a game's `InfoPrefab`):
// - `Initialize(title, pointPosition)`: a copy of `title` goes under `_titleHolder`, standing
//   where `title` stands (the copy is built again from the template that made `title`, named by
//   its `TemplateInstance`, and takes over the texts of `title`'s labels and the colours of its
//   graphics, in hierarchy order); then the copy's inline marker (`RichTextInlinePositioner`)
//   follows the copied text, and `_infoPoint` moves so that its local x equals the marker's world
//   position in the space of `_infoPoint`'s parent, local y and z kept. `pointPosition` is not
//   used. A title without a template, or a copy without a marker, leaves the pointer where it is
//   (logged).
// - `OnTutorialButton(index)`: `OnClose`, then the tutorial director replays tutorial `index`
//   of the local cache's current game.
// - `OnClose`: the sound NQ_Larkmoor_Menu_Soft, then the popup's object is deactivated.
//
// `InfoScreenControllerBase::Init(title, previousStateName)`: the title bar template goes under
// its holder (template placement kept) and gets `Init` with both texts.
// `InfoScreenTitleController`: `Init` writes the title and keeps the state name; the back button
// (`OnBackButtonPressed`) requests that state through the director (link "MainStateDirector").
//
// `TemplateInstance` names the template an object was made from (builders add it to roots that
// others copy).

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "framework/states/control_state_director.h"

class TemplateInstance : public engine::Component {
 public:
  std::string _templatePath;
};

class InfoPopupController : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> _infoPoint;
  engine::Handle<engine::SceneObject> _titleHolder;

  void Initialize(engine::SceneObject* title, engine::Vector2 pointPosition);
  void OnTutorialButton(int32_t index);
  void OnClose();

  engine::SceneObject* TitleCopy() const { return _titleCopy.Get(); }

 private:
  engine::Handle<engine::SceneObject> _titleCopy;
};

class InfoScreenTitleController : public engine::Component {
 public:
  engine::Handle<NQCore::StateManager::ControlStateDirector> _mainStateDirector;  // link
  engine::Handle<engine::Label> _title;

  // Declares the director's link field; register it with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();

  void Init(const std::string& title, const std::string& previousStateName);
  void OnBackButtonPressed();
  const std::string& PreviousStateName() const { return _previousStateName; }

 private:
  std::string _previousStateName;
};

class InfoScreenControllerBase : public engine::Component {
 public:
  std::string _infoScreenTitle;  // template path
  engine::Handle<engine::SceneObject> _infoScreenTitleHolder;

  void Init(const std::string& title, const std::string& previousStateName);
};
