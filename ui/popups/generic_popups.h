#pragma once
// The two app-wide popups, one laid out for one button and one for two, found through the links
// "GenericOneButtonPopup" and "GenericTwoButtonPopup".
//
// `Create()` returns the linked object's popup component, or null (logged) when no registry
// exists or nothing is linked under the name; callers check before calling Init.
//
// Templates ("Prefabs/Popups/GenericOneButtonPopup", "Prefabs/Popups/GenericTwoButtonPopup",
// registered by `RegisterPopupTemplates`): a full-screen root (put it under an overlay canvas)
// with the link tag, a canvas group, an animator whose states "Hidden", "In" and "Out" answer
// the triggers "In" and "Out" (0.17 s fades and scales), the animator handler and the popup.
// Children: "Blocker" (a dimming image that swallows input), "Frame"/"Panel" (the message box)
// with "Message" and the button row "Buttons" ("Button1", and "Button2" in the two-button
// layout), each button wired to the popup's press handler. The root is built inactive: a popup
// is closed until an Init opens it. Colours come from the palette (ColorPaletteManager::
// ThemeColor).

#include <memory>

#include "engine/anim/animator_controller.h"
#include "engine/ui/ui_builder.h"
#include "ui/popups/popup_base.h"

namespace engine {
class SceneObject;
class TemplateRegistry;
class World;
}  // namespace engine

class GenericOneButtonPopup : public PopupBase {
 public:
  static constexpr const char* kLinkName = "GenericOneButtonPopup";
  static constexpr const char* kTemplate = "Prefabs/Popups/GenericOneButtonPopup";
  static GenericOneButtonPopup* Create();
};

class GenericTwoButtonPopup : public PopupBase {
 public:
  static constexpr const char* kLinkName = "GenericTwoButtonPopup";
  static constexpr const char* kTemplate = "Prefabs/Popups/GenericTwoButtonPopup";
  static GenericTwoButtonPopup* Create();
};

// One button of a popup's button row, 360 × 124: the primary one highlighted, the other on the
// banner colour with a gold rim; its label shrinks to fit.
engine::ButtonParts BuildPopupButton(engine::SceneObject* row, const char* name, bool primary);
// The popup's buttons in its row: "Button1" (primary, `OnButtonPressed`) and, with `twoButtons`,
// "Button2" to its left (`OnButton2Pressed`).
void BuildPopupButtons(PopupBase* popup, engine::SceneObject* row, bool twoButtons);

// The animator controller of the popup templates (shared).
std::shared_ptr<const engine::AnimatorController> PopupAnimatorController();

engine::SceneObject* BuildGenericOneButtonPopup(engine::World& world, engine::SceneObject* parent);
engine::SceneObject* BuildGenericTwoButtonPopup(engine::World& world, engine::SceneObject* parent);
void RegisterPopupTemplates(engine::TemplateRegistry& registry);
