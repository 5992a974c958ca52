#pragma once
// The tutorials' shared screen pieces, built in code at the 1080 × 1920 reference.
//
// "Prefabs/Tutorials/TutorialLayer": the layer every tutorial draws in, stretched over its
// parent (which must be under a canvas) as a canvas of its own with sorting order
// `kLayerSortingOrder`, above the screens. Its children, in drawing order, each with the link tag
// of its name:
//   "TutorialBlocker"      a transparent full-screen image that swallows input while enabled
//                          (off at first); steps put their masks under it
//   "TutorialContentRoot"  where the director creates the steps
//   "TutorialPopup"        the tutorial popup: a panel that fits its text, one or two buttons
//   "SkipTutorial"         the skip control (hidden at first), with "SkipFETutorialButton"
//                          (bottom right, on the home screens) and "SkipGameTutorialButton" (top
//                          right, in a game)
//
// Screens that tutorials highlight keep to three bands of sorting orders: their own canvases
// below `kOverlaySortingOrder`, the dimming overlay at it, the raised canvases at
// `kRaisedSortingOrder`; the layer draws above them all.
//
// Step templates build their arrows and masks with `BuildArrow` and `BuildMask`.

#include <memory>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/math.h"
#include "ui/tutorials/tutorial_widgets.h"

namespace engine {
class SceneObject;
class TemplateRegistry;
class World;
}  // namespace engine

namespace TutorialTemplates {

inline constexpr const char* kTutorialLayer = "Prefabs/Tutorials/TutorialLayer";
inline constexpr int kOverlaySortingOrder = 50;
inline constexpr int kRaisedSortingOrder = 100;
inline constexpr int kLayerSortingOrder = 150;

void RegisterTemplates(engine::TemplateRegistry& registry);

struct LayerParts {
  engine::SceneObject* root = nullptr;
  engine::Image* blocker = nullptr;
  engine::SceneObject* contentRoot = nullptr;
  TutorialPopup* popup = nullptr;
  engine::SceneObject* skip = nullptr;
  SkipTutorialButton* skipFrontEnd = nullptr;
  SkipTutorialButton* skipGame = nullptr;
  engine::SceneObject* skipFrontEndButton = nullptr;  // the pressable part of each
  engine::SceneObject* skipGameButton = nullptr;
  engine::SceneObject* popupButton1 = nullptr;
  engine::SceneObject* popupButton2 = nullptr;
};
LayerParts FindParts(engine::SceneObject* layer);

// A pointer arrow (`TutorialArrow` with its animator), hanging from its parent's top edge:
// centre x, distance of its tip's end from the top, and the direction it points in degrees
// (0 points down, 90 to the right, 180 up, -90 to the left). Shown at once; hide it with its
// object or a TutorialObjectHelper.
engine::SceneObject* BuildArrow(engine::SceneObject* parent, const std::string& name, float x,
                                float top, float rotation,
                                TutorialArrow::Modes mode = TutorialArrow::Modes::Default);

// A dimming mask over a box hanging from its parent's top edge (centre x, distance from the top,
// size): a dark picture that also swallows the touches on what it covers.
engine::SceneObject* BuildMask(engine::SceneObject* parent, const std::string& name, float x,
                               float top, engine::Vector2 size);

// The arrow's animator: trigger "Enter" from the hidden state into the move of integer "Mode"
// (0 a nudge along the arrow, 1 a tap, 2 a sideways swipe), trigger "Exit" back out.
std::shared_ptr<const engine::AnimatorController> ArrowAnimatorController();

}  // namespace TutorialTemplates
