/*
 * Keeps one shared scale, colour and enabled flag for debug GUI drawing, and draws timed labels
 * and message boxes with it. The static calls change the shared state and pass it on to the GUI
 * pass that is open, if there is one. The Add methods only store what to show; OnGui then calls
 * Pass, which sets the scale, draws the stored items, ages them by the frame time and puts the
 * default scale back.
 */
#include "framework/debug/nq_gui_helper.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/gui_pass.h"
#include "engine/ui/screen.h"
#include "framework/debug/debug_gui.h"

namespace {

// The two stacks work differently: colorStack holds the colours to go back to, while enabledStack
// holds the pushed values themselves, with the current one on top.
struct GuiState {
  std::optional<float> guiMatrix;         // the scale applied last
  std::optional<float> defaultGuiMatrix;  // what ClearGuiMatrix puts back
  std::vector<engine::Color> colorStack;
  std::vector<bool> enabledStack;
  float scale = 1;
  engine::Color color = engine::Color::White();
  bool enabled = true;
};
GuiState& State() {
  static GuiState s;
  return s;
}

// Applies the state to the open GUI pass, if any.
void Apply() {
  // With no pass open the values are only remembered, and they reach a pass at the next change
  // made while one is open.
  if (engine::GuiPass* pass = engine::GuiPass::Current()) {
    pass->SetScale({State().scale, State().scale});
    pass->SetColor(State().color);
    pass->SetEnabled(State().enabled);
  }
}

}  // namespace

float NQGuiHelper::ButtonsRight() { return engine::Screen::Width() * 0.5f - 60; }
float NQGuiHelper::ButtonsBottomRow() { return engine::Screen::Height() * 0.5f - 5 - 20; }

void NQGuiHelper::SetGuiMatrix(float fScale) {
  GuiState& s = State();
  // Recorded on the first call only. From a scale of 1, setting 2, then 3, then clearing gives 1,
  // not 2.
  if (!s.defaultGuiMatrix) s.defaultGuiMatrix = s.scale;
  s.guiMatrix = fScale;
  s.scale = fScale;
  Apply();
}

void NQGuiHelper::ClearGuiMatrix() {
  GuiState& s = State();
  if (!s.defaultGuiMatrix) return;
  s.scale = *s.defaultGuiMatrix;
  Apply();
}

void NQGuiHelper::PushColor(engine::Color c) {
  GuiState& s = State();
  // Saves the colour being replaced: pushing red over white stores white, and PopColor brings it
  // back.
  s.colorStack.push_back(s.color);
  s.color = c;
  Apply();
}

void NQGuiHelper::PopColor() {
  GuiState& s = State();
  if (s.colorStack.empty()) {
    engine::log::Error("NQGuiHelper.PopColor: the colour stack is empty");
    return;
  }
  s.color = s.colorStack.back();
  s.colorStack.pop_back();
  Apply();
}

void NQGuiHelper::PushEnabled(bool enabled) {
  GuiState& s = State();
  s.enabledStack.push_back(enabled);
  s.enabled = enabled;
  Apply();
}

void NQGuiHelper::PopEnabled() {
  GuiState& s = State();
  if (s.enabledStack.empty()) {
    engine::log::Error("NQGuiHelper.PopEnabled: the enabled stack is empty");
    return;
  }
  s.enabledStack.pop_back();
  // After pushing false and then true, one pop gives false again, and a second empties the stack
  // and gives the default, true.
  s.enabled = s.enabledStack.empty() ? true : s.enabledStack.back();
  Apply();
}

engine::Color NQGuiHelper::CurrentColor() { return State().color; }
bool NQGuiHelper::CurrentEnabled() { return State().enabled; }
float NQGuiHelper::CurrentScale() { return State().scale; }
void NQGuiHelper::ResetStatics() {
  State() = GuiState{};
  ms_Instance.Reset();
}

void NQGuiHelper::OnCreated() {
  ms_Instance = engine::Handle<NQGuiHelper>(this);
  // This entry lets one PopColor without a matching push return to white instead of logging an
  // error.
  State().colorStack.push_back(engine::Color::White());
  DebugGui::EnsurePass(world());
}

void NQGuiHelper::OnDestroyed() {
  // A newer helper may have taken over the instance, and destroying an older one must not clear
  // it.
  if (ms_Instance.Get() == this) ms_Instance.Reset();
}

void NQGuiHelper::AddTimedLabel(engine::Rect rect, const std::string& text, float fDisplayTime) {
  m_timedLabelList.push_back({text, rect, fDisplayTime, false});
}

void NQGuiHelper::AddMessageBox(const std::string& text) {
  const float w = engine::Screen::Width() * 0.5f;
  const float y = engine::Screen::Height() * 0.5f - 100;
  // Replaces a box that is still showing and starts a fresh 10 s. On a screen 1080 high the box
  // starts at y = 440 and is 100 high.
  m_messageBox = TimedLabel{text, engine::Rect(0, y, w, 100), 10, true};
}

void NQGuiHelper::AddModalBox(const std::string& text) {
  // The box already showing wins; a later text is dropped, not queued.
  if (m_modalMessageBox) return;
  const float w = engine::Screen::Width() * 0.5f;
  const float y = engine::Screen::Height() * 0.5f - 100;
  m_modalMessageBox = InputLabel{text, engine::Rect(0, y, w, 100), true};
}

void NQGuiHelper::Draw(const std::string& text, engine::Rect rect, bool inBox) {
  // Recorded before the pass is checked, so the list is filled even when nothing can be drawn.
  _lastDrawn.push_back(text);
  engine::GuiPass* pass = engine::GuiPass::Current();
  if (!pass) return;
  if (inBox) {
    pass->Box(rect, text);
  } else {
    pass->Label(rect, text);
  }
}

void NQGuiHelper::Pass(float frameTime) {
  _lastDrawn.clear();
  SetGuiMatrix();
  // Erasing moves the next label into slot i, so i advances only when the label stays. Drawing
  // comes before the countdown, so even a label with a time of 0 is drawn once.
  for (size_t i = 0; i < m_timedLabelList.size();) {
    TimedLabel& label = m_timedLabelList[i];
    Draw(label.m_text, label.m_rect, label.m_inBox);
    label.m_timeRemaining -= frameTime;
    if (label.m_timeRemaining < 0) {
      m_timedLabelList.erase(m_timedLabelList.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (m_modalMessageBox) {
    Draw(m_modalMessageBox->m_text, m_modalMessageBox->m_rect, true);
    // A waiting message box is not drawn under the modal one and has its remaining time cut to 0.
    if (m_messageBox && m_messageBox->m_timeRemaining > 0) m_messageBox->m_timeRemaining = 0;
  } else if (m_messageBox) {
    Draw(m_messageBox->m_text, m_messageBox->m_rect, true);
    m_messageBox->m_timeRemaining -= frameTime;
    if (m_messageBox->m_timeRemaining < 0) m_messageBox.reset();
  }
  ClearGuiMatrix();
}

void NQGuiHelper::OnGui() {
  if (!DebugGui::InFrame(world())) return;
  Pass(time().DeltaTime());
}
