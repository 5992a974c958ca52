#pragma once
// The tuner panels: they show the tree of tunables (tunables.h) and change it. Opening a panel
// rebuilds the tree (`EnumerateTunables`), so every opening shows current values.
//
// - `TunerUI_OnGUI`: an immediate-mode window with a "TUNER" button that opens and closes it;
//   open, a scrolling tree of sections (object, then component) that start collapsed, with a
//   button per method, a label and slider per int or float (from the marker's Min to Max; an
//   int takes the slider's value truncated toward zero) and a toggle per bool.
// - `TunerUI_Hololens`: the widget panel: a debug scroll list (debug_scroll_list_canvas.h) with
//   a `TunerUIPanel` of widget objects made from templates, one per node in tree order: object
//   buttons (visible), component buttons and tunable widgets (hidden until their button opens),
//   each with its own buttons (int ±1, float ±0.5, unclamped) and a game-pad hook (`UpdateJoy`).
//   The panel is meant to float in front of the camera; this engine draws it as a screen
//   overlay. Other code opens it through `ToggleUI`.
// Nodes whose component was destroyed are passed over.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/boot/bootstrappable.h"
#include "framework/debug/debug_gui.h"
#include "framework/tuner/tunables.h"

class ITunerUI {
 public:
  virtual ~ITunerUI() = default;
};

class BaseTunerUI : public engine::Component, public ITunerUI {
 public:
  // Closed: opens (enumerating afresh); open: closes.
  void ToggleUI();
  // Run the hooks alone: no state change, no enumeration.
  void OpenUI() { OnUIOpened(); }
  void CloseUI() { OnUIClosed(); }
  bool IsActive() const { return _isActive; }

 protected:
  virtual void OnUIOpened() {}
  virtual void OnUIClosed() {}
  bool _isActive = false;
};

class TunerUI_OnGUI : public BaseTunerUI, public IBootstrappable {
 public:
  void NQInitialize() override {}

  bool IsExpanded(const TunableGo& node) const;
  bool IsExpanded(const TunableMB& node) const;
  void SetExpanded(const TunableGo& node, bool expanded) { _goStates[&node] = expanded; }
  void SetExpanded(const TunableMB& node, bool expanded) { _mbStates[&node] = expanded; }
  engine::Vector2 ScrollPosition() const { return _scrollPos; }
  // What an int slider at `value` stores.
  static int IntFromSlider(float value) { return static_cast<int>(value); }

 protected:
  void OnCreated() override { DebugGui::EnsurePass(world()); }
  void OnGui() override;
  void OnUIOpened() override;
  void OnUIClosed() override;

 private:
  void DrawTree();
  void DrawTunable(BaseTunable& tunable);

  engine::Vector2 _scrollPos{};
  float _treeHeight = 0;  // of the rows drawn last frame
  std::shared_ptr<TunableDict> _shown;  // the tree the states belong to
  std::map<const TunableGo*, bool> _goStates;
  std::map<const TunableMB*, bool> _mbStates;
};

// Game-pad state; a subclass reads a device.
class PadInfo {
 public:
  static constexpr float MIN_DEAD_ZONE = 0.1f;
  static constexpr float MIN_DELTA_EPSILON = 0.1f;
  enum class Button {
    DPadUp, DPadDown, DPadLeft, DPadRight, Menu, View, A, B, X, Y, LeftBumper, RightBumper,
    LeftStick, RightStick, NumButtons
  };
  enum class AnalogButton {
    DPadX, DPadY, LeftStickX, LeftStickY, RightStickX, RightStickY, LeftTrigger, RightTrigger,
    NumButtons
  };
  static constexpr int kButtons = static_cast<int>(Button::NumButtons);
  static constexpr int kAnalog = static_cast<int>(AnalogButton::NumButtons);

  virtual ~PadInfo() = default;
  // PreUpdate, ReadButtons, PostUpdate.
  void Update();
  bool IsPressed(Button b) const { return m_boolButtonValues[Index(b)]; }
  bool IsJustPressed(Button b) const { return IsPressed(b) && !m_prevBoolButtonValues[Index(b)]; }
  bool IsJustReleased(Button b) const { return !IsPressed(b) && m_prevBoolButtonValues[Index(b)]; }
  float GetButtonValue(AnalogButton a, float dead = MIN_DEAD_ZONE) const;
  bool TryGetButtonValue(AnalogButton a, float& value, float dead = MIN_DEAD_ZONE) const;
  float GetButtonDelta(AnalogButton a, float epsilon = MIN_DELTA_EPSILON) const;

 protected:
  virtual void ReadButtons() = 0;
  virtual void PreUpdate();
  virtual void PostUpdate() {}
  static int Index(Button b) { return static_cast<int>(b); }
  static int Index(AnalogButton a) { return static_cast<int>(a); }

  bool m_boolButtonValues[kButtons] = {};
  bool m_prevBoolButtonValues[kButtons] = {};
  float m_analogButtonValues[kAnalog] = {};
  float m_prevAnalogButtonValues[kAnalog] = {};
  int m_padIndex = 0;
};

// The base of the widgets: a row of its children's elements.
class TunerUI_Component : public DebugGuiElement {
 public:
  engine::Handle<engine::SceneObject> SelectedIcon;
  int indent = 0;  // tree depth

  void SetSelected(bool selected);
  bool IsSelected() const { return _isSelected; }
  virtual void UpdateJoy(const PadInfo& pad) {}

  void DrawGui() override;
  bool DrawsChildren() const override { return true; }

 protected:
  // A widget of type W made from its template under `parent`, initialised with `node`
  // (W::Init) at tree depth `indent` and added to the parent button's children.
  template <class W, class N, class P>
  static W* Make(engine::SceneObject* parent, std::shared_ptr<TunableDict> tree, N& node,
                 P parentButton, int indent);

  bool _isSelected = false;
  std::shared_ptr<TunableDict> _tree;  // keeps its node alive
};

// The object and component buttons: open and close buttons, a name, and the widgets they
// show while open. A on the pad toggles them.
template <class Child>
class TunerUI_Folder : public TunerUI_Component {
 public:
  engine::Handle<DebugGuiButton> OpenButton, CloseButton;
  engine::Handle<DebugGuiText> Name;
  bool IsOpen = false;
  std::vector<engine::Handle<Child>> Children;

  virtual void OnOpenButton() = 0;
  virtual void OnCloseButton() = 0;
  void UpdateJoy(const PadInfo& pad) override {
    if (!pad.IsJustPressed(PadInfo::Button::A)) return;
    IsOpen ? OnCloseButton() : OnOpenButton();
  }

 protected:
  // Open: the close button shows; closed: the open button. The children show while open.
  void ShowOpen(bool open) {
    IsOpen = open;
    if (DebugGuiButton* b = OpenButton.Get()) b->Owner()->SetActive(!open);
    if (DebugGuiButton* b = CloseButton.Get()) b->Owner()->SetActive(open);
    for (const auto& child : Children)
      if (Child* c = child.Get()) c->Owner()->SetActive(open);
  }
};

class TunerUI_MBButton;

class TunerUI_GoButton : public TunerUI_Folder<TunerUI_MBButton> {
 public:
  static constexpr const char* kTemplate = "Prefabs/pfTunerGoButton";
  TunableGo* Tunable = nullptr;

  static TunerUI_GoButton* Create(engine::SceneObject* parent, std::shared_ptr<TunableDict> tree,
                                  TunableGo& node);
  void Init(TunableGo& node);
  // Closing also closes every component button.
  void OnOpenButton() override { ShowOpen(true); }
  void OnCloseButton() override;
};

class TunerUI_MBButton : public TunerUI_Folder<TunerUI_Component> {
 public:
  static constexpr const char* kTemplate = "Prefabs/pfTunerMbButton";
  TunableMB* Tunable = nullptr;

  static TunerUI_MBButton* Create(engine::SceneObject* parent, std::shared_ptr<TunableDict> tree,
                                  TunableMB& node, TunerUI_GoButton* parentButton);
  void Init(TunableMB& node);
  void OnOpenButton() override { ShowOpen(true); }
  void OnCloseButton() override { ShowOpen(false); }
};

// The int and float widgets: name, value, down and up buttons.
template <class N, class V>
class TunerUI_Number : public TunerUI_Component {
 public:
  engine::Handle<DebugGuiText> Name, ValueText;
  N* Tunable = nullptr;

  void Init(N& node);
  // DPad right/left: +1/-1; the right stick outside the dead zone adds its value times 100 (an
  // int truncated toward zero) on every call.
  void UpdateJoy(const PadInfo& pad) override;

 protected:
  void Add(V delta);
};

class TunerUI_Int : public TunerUI_Number<TunableInt, int> {
 public:
  static constexpr const char* kTemplate = "Prefabs/pfTunerInt";
  static TunerUI_Int* Create(engine::SceneObject* parent, std::shared_ptr<TunableDict> tree,
                             TunableInt& node, TunerUI_MBButton* parentButton);
  void OnUpButton() { Add(1); }
  void OnDownButton() { Add(-1); }
};

class TunerUI_Float : public TunerUI_Number<TunableFloat, float> {
 public:
  static constexpr const char* kTemplate = "Prefabs/pfTunerFloat";
  static TunerUI_Float* Create(engine::SceneObject* parent, std::shared_ptr<TunableDict> tree,
                               TunableFloat& node, TunerUI_MBButton* parentButton);
  void OnUpButton() { Add(0.5f); }
  void OnDownButton() { Add(-0.5f); }
};

class TunerUI_Bool : public TunerUI_Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/pfTunerBool";
  engine::Handle<DebugGuiText> Name, ButtonText;
  TunableBool* Tunable = nullptr;

  static TunerUI_Bool* Create(engine::SceneObject* parent, std::shared_ptr<TunableDict> tree,
                              TunableBool& node, TunerUI_MBButton* parentButton);
  void Init(TunableBool& node);
  void OnToggleButton();
  void UpdateJoy(const PadInfo& pad) override;
};

class TunerUI_Func : public TunerUI_Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/pfTunerFuncButton";
  engine::Handle<DebugGuiText> Name;
  TunableFunc* Tunable = nullptr;

  static TunerUI_Func* Create(engine::SceneObject* parent, std::shared_ptr<TunableDict> tree,
                              TunableFunc& node, TunerUI_MBButton* parentButton);
  void Init(TunableFunc& node);
  void OnFuncButton();
  void UpdateJoy(const PadInfo& pad) override;
};

class TunerUIPanel : public engine::Component, public IBootstrappable {
 public:
  // Builds one widget per node of the installed tuner's tree and selects the first.
  void NQInitialize() override;
  const std::vector<engine::Handle<TunerUI_Component>>& Widgets() const { return _tunerComponents; }
  int CurrentSelection() const { return _currentSelection; }

 private:
  std::vector<engine::Handle<TunerUI_Component>> _tunerComponents;
  int _currentSelection = -1;
};

class TunerUI_Hololens : public BaseTunerUI {
 public:
  static constexpr const char* ToggleTuner = "Prime Toggle Tweakers";
  void Initialize() {}
  engine::SceneObject* Canvas() const { return _worldTunerCanvas.Get(); }

 protected:
  void OnUIOpened() override;
  void OnUIClosed() override;

 private:
  engine::Handle<engine::SceneObject> _worldTunerCanvas;
};

// Registers the widget templates in `world` (those not registered yet).
void RegisterTunerTemplates(engine::World& world);
