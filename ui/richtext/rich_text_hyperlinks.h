#pragma once
// Clickable links of a rich-text label (`<link="id">…</link>`), with hover and visited colours.
//
// - After every frame's updates (skipping the first pass after it is enabled) the link under
//   the pointer is coloured `HoverColor` (with `ChangeColorOnHover`); a link the pointer left
//   gets back `ClickedColor` when it was clicked since the component was enabled, else
//   `UnclickedColor`.
// - A click on a link logs "Link Clicked: " + its id and raises `OnLinkClicked` with the id.
//   Nothing is opened here: screens hand the id to `LinkOpener` (link_opener.h), which accepts
//   only the app's own link ids and web addresses.
// - Hit tests go through the camera of the label's canvas (`_camera`, the screen metrics'
//   camera, when the canvas is not an overlay).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"

class RichTextHyperlinks : public engine::Component, public engine::IPointerClickHandler {
 public:
  using OnLinkClickedDelegate = std::function<void(const std::string& linkId)>;

  bool ChangeColorOnHover = true;
  engine::Color32 UnclickedColor{119, 170, 221, 255};
  engine::Color32 HoverColor{60, 120, 255, 255};
  engine::Color32 ClickedColor{70, 75, 200, 255};

  engine::Event<const std::string&> OnLinkClicked;

  void OnPointerClick(engine::PointerEventData& e) override;

  int CurrentLink() const { return _currentLink; }
  const std::vector<int>& ClickedLinkIndexes() const { return _clickedLinkIndexes; }
  engine::Label* Text() const { return _text.Get(); }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnLateFrame() override;

 private:
  const engine::Camera* HitCamera() const;
  int LinkAt(engine::Vector2 screen) const;
  void ColorLink(int linkIndex, engine::Color32 color);

  engine::Handle<engine::Label> _text;
  engine::Handle<engine::Camera> _camera;
  int _currentLink = -1;
  std::vector<int> _clickedLinkIndexes;
  bool _skipFirstFrame = true;
};
