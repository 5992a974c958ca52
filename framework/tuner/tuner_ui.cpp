/*
 * Shows the tree of tunables from NQTunerProvider in two ways and writes edits back to its nodes.
 * ToggleUI enumerates the tree, then runs a hook: TunerUI_OnGUI keeps the tree and redraws it
 * through ImGui, while TunerUI_Hololens creates a canvas whose TunerUIPanel makes one widget
 * object per node. Those widgets are instantiated from the templates registered here, and their
 * buttons call back into the widget, which changes its node through SetValue or Invoke. Both views
 * refer to nodes by raw pointer, so each also holds a shared_ptr to the tree. PadInfo gives
 * UpdateJoy its button edges and stick values.
 */
#include "framework/tuner/tuner_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "framework/boot/nq_bootstrap_helper.h"
#include "framework/debug/debug_scroll_list_canvas.h"
#include "framework/debug/debug_templates.h"
#include "framework/tuner/nq_tuner_provider.h"
#include "framework/util/nq_go_helpers.h"

using engine::SceneObject;

namespace {

// Joins object and member names, as in "Player.MyInt". If the object is gone the row still gets a
// name, ".MyInt".
std::string RowName(const BaseTunable& t) {
  const SceneObject* go = t.Go.Get();
  return (go ? go->Name() : std::string()) + "." + t.Name;
}

// --- templates ---------------------------------------------------------------------------------

DebugGuiText* AddText(SceneObject* parent, const char* name, const std::string& text = {}) {
  SceneObject* go = parent->world().CreateObject(name, parent);
  auto* t = go->AddComponent<DebugGuiText>();
  t->text = text;
  return t;
}

// The label is a DebugGuiText on a child object of the button, which is why callers that need to
// change it later look it up below the button's owner.
DebugGuiButton* AddButton(SceneObject* parent, const char* name, const std::string& label,
                          std::function<void()> onClick) {
  SceneObject* go = parent->world().CreateObject(name, parent);
  auto* b = go->AddComponent<DebugGuiButton>();
  b->width = 90;
  AddText(go, "Text", label);
  b->onClick.AddPersistentListener(std::move(onClick));
  return b;
}

// Builds the row shared by object and component buttons. The order of creation matters, because
// TunerUI_Component::DrawGui lays the children out from left to right in child order.
template <class W>
SceneObject* OpenCloseWidget(engine::World& world, SceneObject* parent, const char* name) {
  SceneObject* root = world.CreateObject(name, parent);
  auto* w = root->AddComponent<W>();
  // The callbacks capture a handle rather than the raw pointer, so a click that arrives after the
  // widget is destroyed finds null and does nothing.
  engine::Handle<W> self(w);
  w->SelectedIcon = AddText(root, "SelectedIcon", ">")->Owner();
  w->OpenButton = AddButton(root, "OpenButton", "+", [self] {
    if (W* me = self.Get()) me->OnOpenButton();
  });
  w->CloseButton = AddButton(root, "CloseButton", "-", [self] {
    if (W* me = self.Get()) me->OnCloseButton();
  });
  w->Name = AddText(root, "Name");
  return root;
}

// Builds the row for a number: icon, name, value, then "-" and "+". The two step buttons are not
// stored in the widget, since nothing changes them after creation.
template <class W>
SceneObject* StepWidget(engine::World& world, SceneObject* parent, const char* name) {
  SceneObject* root = world.CreateObject(name, parent);
  auto* w = root->AddComponent<W>();
  engine::Handle<W> self(w);
  w->SelectedIcon = AddText(root, "SelectedIcon", ">")->Owner();
  w->Name = AddText(root, "Name");
  w->ValueText = AddText(root, "ValueText");
  AddButton(root, "DownButton", "-", [self] {
    if (W* me = self.Get()) me->OnDownButton();
  });
  AddButton(root, "UpButton", "+", [self] {
    if (W* me = self.Get()) me->OnUpButton();
  });
  return root;
}

}  // namespace

void RegisterTunerTemplates(engine::World& world) {
  auto& templates = engine::TemplateRegistry::Of(world);
  auto add = [&](const char* path, engine::TemplateBuilder builder) {
    // A path that is already registered keeps its builder, so calling this again for the same
    // world has no effect.
    if (!templates.Contains(path)) templates.Register(path, std::move(builder));
  };
  add(TunerUI_GoButton::kTemplate, [](engine::World& w, SceneObject* parent) {
    return OpenCloseWidget<TunerUI_GoButton>(w, parent, "TunerGoButton");
  });
  add(TunerUI_MBButton::kTemplate, [](engine::World& w, SceneObject* parent) {
    return OpenCloseWidget<TunerUI_MBButton>(w, parent, "TunerMbButton");
  });
  add(TunerUI_Int::kTemplate, [](engine::World& w, SceneObject* parent) {
    return StepWidget<TunerUI_Int>(w, parent, "TunerInt");
  });
  add(TunerUI_Float::kTemplate, [](engine::World& w, SceneObject* parent) {
    return StepWidget<TunerUI_Float>(w, parent, "TunerFloat");
  });
  add(TunerUI_Bool::kTemplate, [](engine::World& w, SceneObject* parent) {
    SceneObject* root = w.CreateObject("TunerBool", parent);
    auto* b = root->AddComponent<TunerUI_Bool>();
    engine::Handle<TunerUI_Bool> self(b);
    b->SelectedIcon = AddText(root, "SelectedIcon", ">")->Owner();
    b->Name = AddText(root, "Name");
    DebugGuiButton* toggle = AddButton(root, "ToggleButton", "", [self] {
      if (TunerUI_Bool* me = self.Get()) me->OnToggleButton();
    });
    // OnToggleButton rewrites this label with TRUE or FALSE, so the widget keeps a handle to it.
    // It stays blank until Init runs.
    b->ButtonText = toggle->Owner()->GetComponentInChildren<DebugGuiText>(true);
    return root;
  });
  add(TunerUI_Func::kTemplate, [](engine::World& w, SceneObject* parent) {
    SceneObject* root = w.CreateObject("TunerFuncButton", parent);
    auto* f = root->AddComponent<TunerUI_Func>();
    engine::Handle<TunerUI_Func> self(f);
    f->SelectedIcon = AddText(root, "SelectedIcon", ">")->Owner();
    DebugGuiButton* button = AddButton(root, "FuncButton", "", [self] {
      if (TunerUI_Func* me = self.Get()) me->OnFuncButton();
    });
    button->width = 0;
    // The button's own label serves as the widget's name, so Init writes the method name straight
    // onto the button.
    f->Name = button->Owner()->GetComponentInChildren<DebugGuiText>(true);
    return root;
  });
}

// --- base and immediate-mode window ------------------------------------------------------------

void BaseTunerUI::ToggleUI() {
  if (_isActive) {
    _isActive = false;
    OnUIClosed();
    return;
  }
  _isActive = true;
  // Must come before OnUIOpened, whose overrides read the provider's tree; in the other order they
  // would show the tree of the previous opening.
  NQTunerProvider::provider()->EnumerateTunables();
  OnUIOpened();
}

// A node without an entry counts as collapsed. The lookup uses find, so asking never adds an
// entry.
bool TunerUI_OnGUI::IsExpanded(const TunableGo& node) const {
  auto it = _goStates.find(&node);
  return it != _goStates.end() && it->second;
}

bool TunerUI_OnGUI::IsExpanded(const TunableMB& node) const {
  auto it = _mbStates.find(&node);
  return it != _mbStates.end() && it->second;
}

void TunerUI_OnGUI::OnUIOpened() {
  // The state maps are keyed by node address. Holding the tree here keeps those addresses valid
  // and unique for as long as the entries exist, even if the provider moves on to another tree.
  _shown = NQTunerProvider::provider()->GetTunables();
  _goStates.clear();
  _mbStates.clear();
  if (!_shown) return;
  // Tunables are leaves with nothing to expand, so no callback is passed for them.
  _shown->Iterate([this](TunableGo& go) { _goStates[&go] = false; },
                  [this](TunableMB& mb) { _mbStates[&mb] = false; }, nullptr);
}

void TunerUI_OnGUI::OnUIClosed() {
  _goStates.clear();
  _mbStates.clear();
  _shown.reset();
}

void TunerUI_OnGUI::OnGui() {
  if (!DebugGui::InFrame(world())) return;
  const float margin = 12 * DebugGui::ReferenceScale() + 4;
  ImGui::SetNextWindowPos({margin, margin}, ImGuiCond_Always);
  // The window is drawn in both states because the TUNER button lives in it. While closed its
  // background is fully transparent and only the button shows.
  ImGui::SetNextWindowBgAlpha(_isActive ? 0.85f : 0.0f);
  DebugGui::Panel window("Tuner", this,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
  bool resetScroll = false;
  // The toggle takes effect within this frame: opening goes on to draw the new tree below, closing
  // leaves at the next check.
  if (DebugGui::Button("TUNER", this)) {
    ToggleUI();
    _scrollPos = {};
    resetScroll = true;
  }
  if (!_isActive) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float width = std::min(display.x - 4 * margin, 1000 * DebugGui::ReferenceScale());
  // As tall as last frame's rows, up to 60 % of the screen; longer trees scroll.
  const float padding = 2 * ImGui::GetStyle().WindowPadding.y;
  // The lower bound leaves room for one row when no height has been measured yet. For example,
  // with padding 16, frame height 20 and a screen 1000 high, 0 gives 36, 300 gives 316 and 900
  // gives 600, which scrolls.
  const float height = std::clamp(_treeHeight + padding, ImGui::GetFrameHeight() + padding,
                                  display.y * 0.6f);
  ImGui::BeginChild("##TunerTree", {width, height}, true);
  // Has to be called between BeginChild and EndChild, since it acts on the current window and the
  // scroll position belongs to the child.
  if (resetScroll) ImGui::SetScrollY(0);
  DrawTree();
  // The cursor position is relative to the window's content and includes scrolling, so after the
  // last row it measures the whole tree and not just the visible part. Subtracting the top padding
  // leaves the rows alone.
  _treeHeight = ImGui::GetCursorPosY() - ImGui::GetStyle().WindowPadding.y;
  _scrollPos = {ImGui::GetScrollX(), ImGui::GetScrollY()};
  ImGui::EndChild();
}

void TunerUI_OnGUI::DrawTree() {
  if (!_shown) return;
  for (const auto& go : _shown->TunableGos) {
    if (!go->IsLive()) continue;
    bool open = IsExpanded(*go);
    // The toggle edits a local copy, and the test below uses that copy, so a section shows its
    // contents in the same frame in which it is opened.
    if (DebugGui::Toggle(go->Name, go.get(), &open)) SetExpanded(*go, open);
    if (!open) continue;
    ImGui::Indent();
    for (const auto& mb : go->MbList) {
      if (!mb->IsLive()) continue;
      bool mbOpen = IsExpanded(*mb);
      if (DebugGui::Toggle(mb->Name, mb.get(), &mbOpen)) SetExpanded(*mb, mbOpen);
      if (!mbOpen) continue;
      ImGui::Indent();
      for (const auto& t : mb->TunableList)
        if (t->IsLive()) DrawTunable(*t);
      ImGui::Unindent();
    }
    ImGui::Unindent();
  }
}

void TunerUI_OnGUI::DrawTunable(BaseTunable& tunable) {
  const std::string name = RowName(tunable);
  const float labelWidth = 600 * DebugGui::ReferenceScale();
  // The concrete type picks the control. A type that matches none of the casts draws nothing.
  if (auto* f = dynamic_cast<TunableFunc*>(&tunable)) {
    if (DebugGui::Button(name, f, {labelWidth, 0})) f->Invoke();
    return;
  }
  if (auto* b = dynamic_cast<TunableBool*>(&tunable)) {
    // The control works on a copy so that the change goes through SetValue.
    bool value = b->Value;
    if (DebugGui::Toggle(name, b, &value)) b->SetValue(value);
    return;
  }
  // Draws the label on the left and the slider from labelWidth to the right edge. It returns true
  // only when the user changed the value in this frame, so an idle slider never writes to the
  // component.
  auto slider = [&](const std::string& label, float min, float max, float& value, const char* format) {
    ImGui::TextUnformatted(label.c_str());
    DebugGui::Record("text", label);
    ImGui::SameLine(labelWidth);
    char id[32];
    // The id comes from the node's address, because two rows can have the same name and ImGui
    // would treat equal ids as one control. The "##" prefix keeps it from being displayed.
    std::snprintf(id, sizeof id, "##slider%p", static_cast<const void*>(&tunable));
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool changed = ImGui::SliderFloat(id, &value, min, max, format);
    DebugGui::Record("slider", name);
    return changed;
  };
  if (auto* i = dynamic_cast<TunableInt*>(&tunable)) {
    // The slider works on floats, which hold whole numbers exactly up to 16777216; larger ints may
    // lose their low digits on the way through. The label is formatted from the int itself.
    float value = static_cast<float>(i->Value);
    if (slider(engine::Format("{0} : {1}", name, i->Value), static_cast<float>(i->Attrib.Min),
               static_cast<float>(i->Attrib.Max), value, "%.0f"))
      i->SetValue(IntFromSlider(value));
    return;
  }
  if (auto* fl = dynamic_cast<TunableFloat*>(&tunable)) {
    float value = fl->Value;
    if (slider(engine::Format("{0} : {1}", name, fl->Value), fl->Attrib.Min, fl->Attrib.Max, value,
               "%.2f"))
      fl->SetValue(value);
  }
}

// --- pad ---------------------------------------------------------------------------------------

void PadInfo::Update() {
  // The current values must be saved before ReadButtons overwrites them, as IsJustPressed and
  // GetButtonDelta compare the two sets. Call this once per frame: a second call with a button
  // still held would end its just-pressed state early.
  PreUpdate();
  ReadButtons();
  PostUpdate();
}

// An override that doesn't call this version loses the previous values, and with them the press,
// release and delta results.
void PadInfo::PreUpdate() {
  std::copy(std::begin(m_boolButtonValues), std::end(m_boolButtonValues), m_prevBoolButtonValues);
  std::copy(std::begin(m_analogButtonValues), std::end(m_analogButtonValues),
            m_prevAnalogButtonValues);
}

// The dead zone includes its limits, so a value equal to dead gives 0. Values outside it are
// returned unscaled: with 0.1, an input of 0.3 stays 0.3.
float PadInfo::GetButtonValue(AnalogButton a, float dead) const {
  const float v = m_analogButtonValues[Index(a)];
  return v > dead || v < -dead ? v : 0;
}

// The raw value is stored even when the result is false: 0.05 with a dead zone of 0.1 returns
// false and leaves 0.05 in value.
bool PadInfo::TryGetButtonValue(AnalogButton a, float& value, float dead) const {
  value = m_analogButtonValues[Index(a)];
  return value > dead || value < -dead;
}

// Compares with the last update only, so slow movement is dropped and does not add up: with 0.1,
// steps of 0.05 give 0 every time.
float PadInfo::GetButtonDelta(AnalogButton a, float epsilon) const {
  const float d = m_analogButtonValues[Index(a)] - m_prevAnalogButtonValues[Index(a)];
  return d > epsilon || d < -epsilon ? d : 0;
}

// --- widgets -----------------------------------------------------------------------------------

void TunerUI_Component::SetSelected(bool selected) {
  if (SceneObject* icon = SelectedIcon.Get()) icon->SetActive(selected);
  _isSelected = selected;
}

void TunerUI_Component::DrawGui() {
  const float step = 40 * DebugGui::ReferenceScale();
  // The guard is needed because ImGui::Indent treats 0 as a request for its default spacing, which
  // would shift the top-level rows.
  if (indent > 0) ImGui::Indent(step * indent);
  bool first = true;
  for (SceneObject* child : Owner()->Children()) {
    // Hidden children are passed over before the SameLine step, so they leave no gap and the first
    // visible child starts the row.
    if (!child->ActiveInHierarchy()) continue;
    if (!first) ImGui::SameLine();
    first = false;
    // Lowers plain text to the baseline of the framed buttons beside it.
    if (child->GetComponent<DebugGuiText>()) ImGui::AlignTextToFramePadding();
    DebugGui::DrawTree(child);
  }
  if (indent > 0) ImGui::Unindent(step * indent);
}

// Returns null when the template yields no object or the object lacks a W, so callers must check
// the result. The parent only records the new child here; it doesn't show or hide it.
template <class W, class N, class P>
W* TunerUI_Component::Make(SceneObject* parent, std::shared_ptr<TunableDict> tree, N& node,
                           P parentButton, int indent) {
  engine::World& world = parent->world();
  DebugTemplates::Ensure(world);
  SceneObject* go = NQCore::NQGoHelpers::InstantiateGo(world, W::kTemplate);
  W* w = go ? go->GetComponent<W>() : nullptr;
  if (!w) return nullptr;
  go->SetParent(parent, false);
  // Stored before Init puts a raw node pointer into the widget.
  w->_tree = std::move(tree);
  w->indent = indent;
  w->Init(node);
  // Object buttons pass a literal nullptr, whose type has no Children member, so the branch must
  // be dropped at compile time. A typed parent pointer can still be null at run time.
  if constexpr (!std::is_null_pointer_v<P>)
    if (parentButton) parentButton->Children.emplace_back(w);
  return w;
}

TunerUI_GoButton* TunerUI_GoButton::Create(SceneObject* parent, std::shared_ptr<TunableDict> tree,
                                           TunableGo& node) {
  return Make<TunerUI_GoButton>(parent, std::move(tree), node, nullptr, 0);
}

void TunerUI_GoButton::Init(TunableGo& node) {
  Tunable = &node;
  if (DebugGuiText* n = Name.Get()) n->text = engine::Format("GO: {0}", node.Name);
  // No children exist yet, so this only sets which of the two buttons shows. The panel hides the
  // children as it creates them.
  ShowOpen(false);
}

void TunerUI_GoButton::OnCloseButton() {
  ShowOpen(false);
  // The panel puts every widget directly under one root, so hiding a component button doesn't hide
  // its tunables. Each component button must be closed as well, which also means that reopening
  // the object shows them all collapsed.
  for (const auto& child : Children)
    if (TunerUI_MBButton* mb = child.Get()) mb->OnCloseButton();
}

TunerUI_MBButton* TunerUI_MBButton::Create(SceneObject* parent, std::shared_ptr<TunableDict> tree,
                                           TunableMB& node, TunerUI_GoButton* parentButton) {
  return Make<TunerUI_MBButton>(parent, std::move(tree), node, parentButton, 1);
}

void TunerUI_MBButton::Init(TunableMB& node) {
  Tunable = &node;
  if (DebugGuiText* n = Name.Get()) n->text = engine::Format("MB: {0}", node.Name);
  ShowOpen(false);
}

template <class N, class V>
void TunerUI_Number<N, V>::Init(N& node) {
  Tunable = &node;
  if (DebugGuiText* t = Name.Get()) t->text = node.Name;
  if (DebugGuiText* t = ValueText.Get()) t->text = engine::Format("{0}", node.Value);
}

// The marker's range is not applied here: stepping up from 100 with a Max of 100 asks for 101. The
// text is then taken from the node, so it follows what the node holds.
template <class N, class V>
void TunerUI_Number<N, V>::Add(V delta) {
  if (!Tunable) return;
  Tunable->SetValue(Tunable->Value + delta);
  if (DebugGuiText* t = ValueText.Get()) t->text = engine::Format("{0}", Tunable->Value);
}

template <class N, class V>
void TunerUI_Number<N, V>::UpdateJoy(const PadInfo& pad) {
  // The pad steps by 1 for floats too, unlike the float widget's own buttons, which step by 0.5.
  if (pad.IsJustPressed(PadInfo::Button::DPadRight)) Add(1);
  if (pad.IsJustPressed(PadInfo::Button::DPadLeft)) Add(-1);
  const float stick = pad.GetButtonValue(PadInfo::AnalogButton::RightStickX, 0.1f);
  // The scaling comes before the cast, so an int gets a usable step: a stick at 0.5 adds 50 per
  // call. Casting first would turn any partial deflection into 0.
  if (stick != 0) Add(static_cast<V>(stick * 100));
}

// The member definitions are in this file, so both versions are instantiated here for the derived
// widgets and for other files that link against them.
template class TunerUI_Number<TunableInt, int>;
template class TunerUI_Number<TunableFloat, float>;

TunerUI_Int* TunerUI_Int::Create(SceneObject* parent, std::shared_ptr<TunableDict> tree,
                                 TunableInt& node, TunerUI_MBButton* parentButton) {
  // Depth 2 places tunables below object buttons at 0 and component buttons at 1.
  return Make<TunerUI_Int>(parent, std::move(tree), node, parentButton, 2);
}

TunerUI_Float* TunerUI_Float::Create(SceneObject* parent, std::shared_ptr<TunableDict> tree,
                                     TunableFloat& node, TunerUI_MBButton* parentButton) {
  return Make<TunerUI_Float>(parent, std::move(tree), node, parentButton, 2);
}

TunerUI_Bool* TunerUI_Bool::Create(SceneObject* parent, std::shared_ptr<TunableDict> tree,
                                   TunableBool& node, TunerUI_MBButton* parentButton) {
  return Make<TunerUI_Bool>(parent, std::move(tree), node, parentButton, 2);
}

void TunerUI_Bool::Init(TunableBool& node) {
  Tunable = &node;
  if (DebugGuiText* t = Name.Get()) t->text = engine::Format("Bool: {0}", node.Name);
  if (DebugGuiText* t = ButtonText.Get()) t->text = node.Value ? "TRUE" : "FALSE";
}

void TunerUI_Bool::OnToggleButton() {
  if (!Tunable) return;
  Tunable->SetValue(!Tunable->Value);
  if (DebugGuiText* t = ButtonText.Get()) t->text = Tunable->Value ? "TRUE" : "FALSE";
}

void TunerUI_Bool::UpdateJoy(const PadInfo& pad) {
  if (pad.IsJustPressed(PadInfo::Button::A)) OnToggleButton();
}

TunerUI_Func* TunerUI_Func::Create(SceneObject* parent, std::shared_ptr<TunableDict> tree,
                                   TunableFunc& node, TunerUI_MBButton* parentButton) {
  return Make<TunerUI_Func>(parent, std::move(tree), node, parentButton, 2);
}

void TunerUI_Func::Init(TunableFunc& node) {
  Tunable = &node;
  if (DebugGuiText* t = Name.Get()) t->text = node.Name;
}

void TunerUI_Func::OnFuncButton() {
  if (Tunable) Tunable->Invoke();
}

void TunerUI_Func::UpdateJoy(const PadInfo& pad) {
  if (pad.IsJustPressed(PadInfo::Button::A)) OnFuncButton();
}

// --- widget panel ------------------------------------------------------------------------------

void TunerUIPanel::NQInitialize() {
  std::shared_ptr<TunableDict> tree = NQTunerProvider::provider()->GetTunables();
  // Without a tree no widgets are made and the selection stays at -1.
  if (!tree) return;
  SceneObject* root = Owner();
  // Nodes arrive in tree order, parent before children, so the most recently created object and
  // component buttons are the parents of whatever comes next.
  TunerUI_GoButton* currentGo = nullptr;
  TunerUI_MBButton* currentMb = nullptr;
  // Collects widgets in creation order, which is the order the selection index refers to. A null
  // widget is skipped and takes no index.
  auto keep = [&](TunerUI_Component* w, bool visible) {
    if (!w) return;
    w->SetSelected(false);
    w->Owner()->SetActive(visible);
    _tunerComponents.emplace_back(w);
  };
  tree->Iterate(
      [&](TunableGo& go) {
        currentGo = TunerUI_GoButton::Create(root, tree, go);
        keep(currentGo, true);
      },
      [&](TunableMB& mb) {
        currentMb = TunerUI_MBButton::Create(root, tree, mb, currentGo);
        // Starts hidden to match the collapsed state set by the object button's Init; opening that
        // button shows it.
        keep(currentMb, false);
      },
      [&](BaseTunable& t) {
        // Each Create needs the concrete node type, hence the casts. An unmatched type leaves this
        // null, and keep ignores it.
        TunerUI_Component* w = nullptr;
        if (auto* f = dynamic_cast<TunableFunc*>(&t)) {
          w = TunerUI_Func::Create(root, tree, *f, currentMb);
        } else if (auto* i = dynamic_cast<TunableInt*>(&t)) {
          w = TunerUI_Int::Create(root, tree, *i, currentMb);
        } else if (auto* fl = dynamic_cast<TunableFloat*>(&t)) {
          w = TunerUI_Float::Create(root, tree, *fl, currentMb);
        } else if (auto* b = dynamic_cast<TunableBool*>(&t)) {
          w = TunerUI_Bool::Create(root, tree, *b, currentMb);
        }
        keep(w, false);
      });
  if (!_tunerComponents.empty()) {
    if (TunerUI_Component* first = _tunerComponents.front().Get()) first->SetSelected(true);
    _currentSelection = 0;
  }
}

void TunerUI_Hololens::OnUIOpened() {
  TunerUIPanel* panel = nullptr;
  DebugScrollListCanvas* canvas = DebugScrollListCanvas::Create<TunerUIPanel>(world(), panel, true, 5, 1);
  // The handle then stays empty, so a later close has nothing to destroy.
  if (!canvas) return;
  canvas->SetTitleText("TUNER");
  // The canvas is kept as a handle because it may be destroyed elsewhere before the panel closes;
  // OnUIClosed then finds null.
  _worldTunerCanvas = canvas->Owner();
  StartRoutine(NQBootstrapHelper::AutoBootstrapCR(this, canvas->Owner(), false));
}

void TunerUI_Hololens::OnUIClosed() {
  // The widgets live under the canvas and are not removed one by one. The next opening creates a
  // new canvas.
  if (SceneObject* canvas = _worldTunerCanvas.Get()) world().Destroy(canvas);
  _worldTunerCanvas.Reset();
}
