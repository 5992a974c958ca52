#pragma once
// The small widgets tutorial steps work with.
//
// - `TutorialPopup`: the tutorials' message panel (a PopupBase, so it shows and hides through its
//   animator handler). Every `Init…` localizes its keys (unless the texts come localized), opens
//   the popup and, once open, places its panel: after an immediate layout rebuild of
//   `_panelTransform` (so its height fits the new text), x is kept and
//     Top     anchors (0.5, 1), pivot centred, y = −height / 2 − margin (hanging below the top);
//     Middle  anchors and pivot centred, y = margin;
//     Bottom  anchors (0.5, 0), pivot centred, y = height / 2 + margin (standing above the bottom);
//   height being the panel's size delta along y. When the panel so placed meets one of the running
//   step's subjects (TutorialState::SetSubjects) or the shown skip control, it moves, centred, into
//   the band between them (or the screen's edges) nearest to that place that holds it with
//   `kClearance` to spare, or, when none does, into the tallest band, closed up (half the margins
//   above, below and between message and buttons) and its message made smaller until it fits
//   there, down to a size that reads (`kSmallestMessage`, and at least `kSmallestMessagePixels`
//   on the screen). Every placement starts from the popup's own sizes again. Calls made while no tutorial runs are
//   ignored, so a step that lingers after a skip cannot open it again. While it closes it takes no
//   taps.
// - `TutorialMaskHelper`: up to three dimming masks (upper, middle, lower); unset ones are
//   skipped. `ShowHide(mask, show)` switches one, or all three for `All`; `SetMask(list)` shows
//   exactly the listed ones (`All`: the three) and hides the others.
// - `TutorialObjectHelper`: shows or hides its one object (a step's pointer arrow).
// - `TutorialArrow`: with a `_target` (the piece of the screen it points at) it follows it, every
//   frame after the layout: its tip `_gap` short of the target's edge that faces it, so it never
//   covers the target's labels; without one it stays where it was placed. When enabled, sets the
//   animator's integer `_modeParameter` to `_mode` and fires `_enterTrigger` (the exit trigger is
//   left to the animation states).
// - `TutorialSpotlight`: a dimmed screen with a hole around the pieces it lights.
// - `SkipTutorialButton`: the skip buttons, one for the home screens (`_isFETutorialButton`) and
//   one in a game. The director subscribes `OnStateChanged` to the app's state changes: the
//   button's object is active exactly when (the state is the gameplay state) differs from
//   `_isFETutorialButton`. When enabled it refreshes its label; the game's button is as wide as
//   its word needs (148 to 240 units); its press skips the running tutorial.

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/enum_table.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "ui/localization/localizer.h"
#include "ui/popups/popup_base.h"
#include "ui/tutorials/tutorial_definition.h"

// A drag that starts on the popup goes to the running step when it takes drags (a step that lets
// the player swipe the screen under it passes them on).
class TutorialPopup : public PopupBase,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
 public:
  enum class AnchorPosition : int32_t { Top = 0, Middle = 1, Bottom = 2 };
  static constexpr const char* kLinkName = "TutorialPopup";

  engine::Handle<engine::RectTransform> _panelTransform;

  void InitWithAnchor(const std::string& messageKey, AnchorPosition anchorPosition,
                      float anchorMargin);
  void InitWithAnchor(const std::string& messageKey, const std::string& buttonKey,
                      Callback onButtonPressed, AnchorPosition anchorPosition, float anchorMargin);
  void InitWithAnchor(const std::string& messageKey, const std::string& button1Key,
                      const std::string& button2Key, Callback onButton1Pressed,
                      Callback onButton2Pressed, AnchorPosition anchorPosition, float anchorMargin);
  void InitWithAnchorAndMessageParam(const std::string& messageKey, const std::string& messageParam,
                                     const std::string& buttonKey, Callback onButtonPressed,
                                     AnchorPosition anchorPosition, float anchorMargin);
  void InitWithLocalizedMessage(const std::string& message, const std::string& button1,
                                const std::string& button2, Callback onButton1Pressed,
                                Callback onButton2Pressed, AnchorPosition anchorPosition,
                                float anchorMargin);

  static constexpr float kClearance = 16;
  static constexpr float kSmallestMessage = 30;
  static constexpr float kSmallestMessagePixels = 15;

  // The popup-opened step (public for tests).
  void SetAnchoredPosition(AnchorPosition anchorPosition, float anchorMargin);

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

 protected:
  // A closing popup lets taps through to what it uncovers.
  void OnLateFrame() override;

 private:
  static bool TutorialRunning();
  void KeepClearOfSubjects(engine::RectTransform* panel);
  float _messageSize = 0;  // the message's own font size, read at the first placement
  // The panel's own padding and spacing, read at the first placement; set back at each
  // (`compact` false) or closed up.
  void SetCompact(bool compact);
  bool _spacingRead = false;
  engine::RectOffset _padding;
  float _spacing = 0;
  Callback Placement(AnchorPosition anchorPosition, float anchorMargin);
};

ENGINE_ENUM(TutorialPopup::AnchorPosition, "TutorialPopup+AnchorPosition", Top, Middle, Bottom)

class TutorialMaskHelper : public engine::Component {
 public:
  enum class Mask : int32_t { Upper = 0, Middle = 1, Lower = 2, All = 3 };

  engine::Handle<engine::SceneObject> _upperMask;
  engine::Handle<engine::SceneObject> _middleMask;
  engine::Handle<engine::SceneObject> _lowerMask;

  void ShowHide(Mask mask, bool show);
  void SetMask(const std::vector<Mask>& maskStates);

 private:
  static void Show(const engine::Handle<engine::SceneObject>& mask, bool show);
};

ENGINE_ENUM(TutorialMaskHelper::Mask, "TutorialMaskHelper+Mask", Upper, Middle, Lower, All)

class TutorialObjectHelper : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> _tutorialObject;

  void ShowHide(bool show);
};

class TutorialArrow : public engine::Component {
 public:
  enum class Modes : int32_t { Default = 0, Tap = 1, Swipe = 2 };

  engine::Handle<engine::Animator> _animator;
  engine::Handle<engine::SceneObject> _target;
  float _gap = 8;
  std::string _enterTrigger = "Enter";
  std::string _exitTrigger = "Exit";
  std::string _modeParameter = "Mode";
  Modes _mode = Modes::Default;

  // The tip to the target's facing edge (nothing without a target on screen).
  void Follow();

 protected:
  void OnEnabled() override;
  void OnLateFrame() override { Follow(); }
};

// Everything dimmed but a hole that follows pieces of the screen (they may still be animating in),
// around all of them with `_margin` to spare, with an optional rectangle kept over the hole (a
// highlighted button). No target on screen: no hole.
class TutorialSpotlight : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SceneObject>> _targets;
  engine::Handle<engine::RectTransform> _fill;
  float _margin = 36;

  void Aim();

 protected:
  void OnLateFrame() override { Aim(); }
};

class SkipTutorialButton : public engine::Component {
 public:
  static constexpr const char* kFrontEndLinkName = "SkipFETutorialButton";
  static constexpr const char* kGameLinkName = "SkipGameTutorialButton";
  // The game button's width bounds: it fits its word between them.
  static constexpr float kNarrowest = 148, kWidest = 256;

  bool _isFETutorialButton = false;
  engine::Handle<Localizer> _text;

  void OnStateChanged(const std::string& state);
  // The button's press.
  void SkipCurrentTutorial();
  // Stands the button at `place` (its size kept).
  void Place(const SkipButtonPlace& place);

 protected:
  void OnEnabled() override;
  void OnLateFrame() override;

 private:
  std::string _fittedText;  // the game button's width is fitted to this text
};
