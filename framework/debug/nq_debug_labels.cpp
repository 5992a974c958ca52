/*
 * Shows tagged debug labels and a console of recent lines, and feeds the labels from two meters. A
 * label request passes through the manager, which finds or creates the label for the tag, hands it
 * the text and keeps a count of background requests; the label reports back through its close
 * action when it is hidden, replaced or runs out of time. The debug switch reaches the manager and
 * the console as a notification: the manager changes its required priority, which labels poll each
 * late frame, and the console turns its object on or off. Drawing is separate and reads whatever
 * state those calls have left.
 */
#include "framework/debug/nq_debug_labels.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/world.h"
#include "engine/text/format.h"
#include "engine/text/rounding.h"
#include "framework/debug/debug_templates.h"
#include "framework/notifications/nq_notification_center.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/util/nq_math.h"

using NQSNotification::NotificationHandler;
using NQSNotification::NQNotificationCenter;

namespace {

// The pointer form of any_cast gives null instead of throwing, so an empty payload or one of
// another type counts as off.
bool IsOn(const std::any& payload) {
  const bool* on = std::any_cast<bool>(&payload);
  return on && *on;
}

}  // namespace

// --- manager -----------------------------------------------------------------------------------

engine::Routine NQDebugLabelManager::NQInitializeRoutine() {
  // Installed before the labels are collected; until _isInitialized is set, ShowLabel and
  // HideLabel return at once, so early requests are dropped, not queued.
  DebugLabelServiceProvider::SetProvider(this);
  engine::Handle<NQDebugLabelManager> self(this);
  // Collected as handles up front because the loop waits a frame per child, and a child may be
  // destroyed in between.
  std::vector<engine::Handle<engine::SceneObject>> children;
  for (engine::SceneObject* child : Owner()->Children()) children.emplace_back(child);
  for (const auto& handle : children) {
    co_await engine::NextFrame();
    // The manager may also be destroyed during the wait, so members are reached through the handle
    // after each resume, not through this.
    NQDebugLabelManager* me = self.Get();
    if (!me) co_return;
    engine::SceneObject* child = handle.Get();
    if (!child) continue;
    // When two children share a name, the first one keeps the tag.
    if (auto* label = child->GetComponent<NQDebugLabel>(); label && !me->_labelDict.contains(child->Name()))
      me->_labelDict.emplace(child->Name(), engine::Handle<NQDebugLabel>(label));
  }
  NQDebugLabelManager* me = self.Get();
  if (!me) co_return;
  me->_isInitialized = true;
  NQNotificationCenter::SubscribeToNotification(
      kToggleNotification, nullptr, NotificationHandler::Bind(me, &NQDebugLabelManager::OnToggleDebug));
}

void NQDebugLabelManager::OnDestroyed() { DebugLabelServiceProvider::ClearProvider(this); }

NQDebugLabel* NQDebugLabelManager::LabelOf(const std::string& tag) const {
  auto it = _labelDict.find(tag);
  return it == _labelDict.end() ? nullptr : it->second.Get();
}

void NQDebugLabelManager::ShowLabel(const std::string& tag, const std::string& text,
                                    float duration, Priority priority, bool enableBackground) {
  if (!_isInitialized) return;
  if (!_UIPanel.Get()) _UIPanel = Owner();
  auto it = _labelDict.find(tag);
  if (it == _labelDict.end()) {
    NQDebugLabel* made = NQDebugLabel::Create(world(), tag, text);
    it = _labelDict.emplace(tag, engine::Handle<NQDebugLabel>(made)).first;
    if (made) made->Owner()->SetParent(_UIPanel.Get(), false);
  }
  NQDebugLabel* label = it->second.Get();
  if (!label) return;  // its object was destroyed
  engine::Handle<NQDebugLabelManager> self(this);
  // SetText first closes a label that is still open, which runs its previous close action and
  // releases the old background request. Only then is the new request counted below: a label that
  // already holds the one request takes the count from 1 to 0 and back to 1, so repeated calls do
  // not pile up.
  label->SetText(text, duration, priority, enableBackground, [self](NQDebugLabel& closed) {
    if (NQDebugLabelManager* m = self.Get()) m->OnLabelClosed(closed);
  });
  if (enableBackground) {
    ++_backgroundState;
    if (engine::SceneObject* bg = _background.Get()) bg->SetActive(true);
  }
}

void NQDebugLabelManager::HideLabel(const std::string& tag) {
  if (!_isInitialized) return;
  // Goes through the label's own SetActive so that the close action runs and the background
  // request is released.
  if (NQDebugLabel* label = LabelOf(tag)) label->SetActive(false);
}

void NQDebugLabelManager::OnLabelClosed(NQDebugLabel& label) {
  // Labels that never asked for a background were not counted, so they must not lower the count.
  if (!label.BackgroundEnabled()) return;
  if (--_backgroundState <= 0) {
    _backgroundState = 0;
    if (engine::SceneObject* bg = _background.Get()) bg->SetActive(false);
  }
}

void NQDebugLabelManager::OnToggleDebug(const std::string&, const std::any& payload) {
  _requiredPriority = IsOn(payload) ? Priority::Normal : Priority::High;
}

void NQDebugLabelManager::OnGui() {
  if (!DebugGui::InFrame(world())) return;
  engine::SceneObject* panel = _UIPanel.Get() ? _UIPanel.Get() : Owner();
  // Looks for visible text first, so that no empty window is opened.
  bool any = false;
  for (engine::SceneObject* child : panel->Children()) {
    auto* text = child->GetComponent<DebugGuiText>();
    if (child->ActiveInHierarchy() && text && text->Enabled() && !text->text.empty()) any = true;
  }
  if (!any) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float margin = 12 * DebugGui::ReferenceScale() + 4;
  // The pivot {1, 0} pins the window's top right corner. At a reference scale of 1 the margin is
  // 16, so on a 1920 wide display the right edge sits at 1904 and the window grows to the left.
  ImGui::SetNextWindowPos({display.x - margin, margin}, ImGuiCond_Always, {1, 0});
  engine::SceneObject* bg = _background.Get();
  const bool background = bg && bg->ActiveInHierarchy();
  ImGui::SetNextWindowBgAlpha(background ? 0.7f : 0.0f);
  DebugGui::Panel window("DebugLabels", this,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                             ImGuiWindowFlags_NoInputs |
                             (background ? 0 : ImGuiWindowFlags_NoBackground));
  for (engine::SceneObject* child : panel->Children()) DebugGui::DrawTree(child);
}

// --- labels ------------------------------------------------------------------------------------

NQDebugLabel* NQDebugLabel::Create(engine::World& world, const std::string& tag, const std::string&) {
  // Must come before the instantiation, which needs the label template to exist.
  DebugTemplates::Ensure(world);
  engine::SceneObject* go = NQCore::NQGoHelpers::InstantiateGo(world, kPrefab);
  if (!go) return nullptr;
  go->SetName(tag);
  return go->GetComponent<NQDebugLabel>();
}

DebugGuiText* NQDebugLabel::Text() const { return Owner()->GetComponentInChildren<DebugGuiText>(true); }

void NQDebugLabel::SetText(const std::string& text, float duration, Priority priority,
                           bool enableBackground, std::function<void(NQDebugLabel&)> onClosed) {
  // Closing comes before the fields change, because the close action reads the old
  // _backgroundEnabled to decide whether a request has to be released.
  SetActive(false);
  if (DebugGuiText* t = Text()) {
    t->text = text;
    // Without this, a label below the required priority could show its text until OnLateFrame
    // tests it.
    t->SetEnabled(false);  // the next late frame decides
  }
  _messagePriority = priority;
  _duration = duration;
  _backgroundEnabled = enableBackground;
  _onClosedCallback = std::move(onClosed);
  SetActive(true);
}

void NQDebugLabel::SetActive(bool active) {
  engine::SceneObject* go = Owner();
  // Returning when nothing changes makes the close action run once per closing, however often the
  // label is hidden.
  if (go->ActiveSelf() == active) return;
  go->SetActive(active);
  if (!active && _onClosedCallback) {
    // Setting the label again replaces _onClosedCallback, which would destroy the function while
    // it is running; the local copy keeps it alive.
    auto callback = _onClosedCallback;  // it may set the label again
    callback(*this);
  }
}

void NQDebugLabel::OnLateFrame() {
  // Tested each late frame, so flipping the switch also affects labels that are already open.
  if (DebugGuiText* t = Text())
    t->SetEnabled(static_cast<int>(_messagePriority) >=
                  static_cast<int>(NQDebugLabelManager::requiredPriority()));
  // A negative duration never counts down, so the label stays until it is hidden or replaced. With
  // 1 s and frames of 0.25 s the value reaches 0 on the fourth frame and the label closes on the
  // fifth.
  if (_duration >= 0) {
    _duration -= time().DeltaTime();
    if (_duration < 0) SetActive(false);
  }
}

// --- console -----------------------------------------------------------------------------------

void NQDebugConsole::NQInitialize() {
  DebugConsoleServiceProvider::SetProvider(this);
  NQNotificationCenter::SubscribeToNotification(
      NQDebugLabelManager::kToggleNotification, nullptr,
      NotificationHandler::Bind(this, &NQDebugConsole::OnToggleDebug));
}

void NQDebugConsole::OnToggleDebug(const std::string&, const std::any& payload) {
  Owner()->SetActive(IsOn(payload));
}

std::vector<DebugGuiText*> NQDebugConsole::Rows() const {
  std::vector<DebugGuiText*> rows;
  // Rows whose text component is gone are skipped, so an index in the result need not match one in
  // _rows.
  for (const auto& r : _rows)
    if (DebugGuiText* t = r.Get()) rows.push_back(t);
  return rows;
}

void NQDebugConsole::AppendLine(const std::string& text) {
  if (_numRows <= 0) return;
  // Rows are made on the first line, and the code below indexes them by _numRows, so that setting
  // must not be raised afterwards.
  if (_rows.empty()) {
    DebugTemplates::Ensure(world());
    for (int i = 0; i < _numRows; ++i) {
      engine::SceneObject* row = NQCore::NQGoHelpers::InstantiateGo(world(), kRowPrefab);
      DebugGuiText* t = row ? row->GetComponent<DebugGuiText>() : nullptr;
      if (row) row->SetParent(Owner(), false);
      if (t) t->text.clear();
      // A failed row is stored as a null handle, which keeps _rows at _numRows entries and the
      // indexes valid.
      _rows.emplace_back(t);
    }
  }
  if (_lineCount < _numRows) {
    if (DebugGuiText* t = _rows[_lineCount].Get()) t->text = text;
  } else {
    if (DebugGuiText* t = _rows[_topRow].Get()) {
      t->text = text;
      // OnGui draws the children in sibling order, so the newest line has to be the last sibling.
      t->Owner()->SetAsLastSibling();
    }
    _topRow = (_topRow + 1) % _numRows;
  }
  ++_lineCount;
  // The latest lines only: a long session must not grow without end.
  _consoleData.push_back(text);
  // Each call adds one line, so removing one is enough to hold the limit.
  if (static_cast<int>(_consoleData.size()) > _numRows) _consoleData.erase(_consoleData.begin());
}

void NQDebugConsole::OnGui() {
  if (!DebugGui::InFrame(world()) || _lineCount == 0) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float margin = 12 * DebugGui::ReferenceScale() + 4;
  ImGui::SetNextWindowPos({margin, display.y - margin}, ImGuiCond_Always, {0, 1});
  // Equal minimum and maximum widths fix the width, while the height follows the rows up to half
  // the display. At 1920 by 1080 and a margin of 16 that is 1888 wide and at most 540 high.
  ImGui::SetNextWindowSizeConstraints({display.x - 2 * margin, 0}, {display.x - 2 * margin, display.y * 0.5f});
  ImGui::SetNextWindowBgAlpha(0.6f);
  DebugGui::Panel window("DebugConsole", this,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                             ImGuiWindowFlags_NoInputs);
  for (engine::SceneObject* child : Owner()->Children()) {
    auto* t = child->GetComponent<DebugGuiText>();
    if (t && !t->text.empty()) DebugGui::DrawTree(child);
  }
}

// --- switch and meters -------------------------------------------------------------------------

void DebugOverlayController::ToggleDebug() {
  _isDebugOn = !_isDebugOn;
  // Receivers read the payload with IsOn, so it must stay a bool; another type would read as off.
  NQNotificationCenter::PostNotification(NQDebugLabelManager::kToggleNotification, nullptr, _isDebugOn);
}

void FrameRate::OnFrame() {
  // Started from here, not at creation, so that measuring resumes on the first frame after the
  // component was disabled.
  if (!_running) {
    _running = true;
    _routine = StartRoutine(Measure());
  }
  NQDebugLabelManager::SetText("FPS", engine::Format("FPS = {0}", FramesPerSec), -1, priority, false);
}

void FrameRate::OnDisabled() {
  StopRoutine(_routine);
  _routine = {};
  _running = false;
}

engine::Routine FrameRate::Measure() {
  for (;;) {
    const int frames = time().FrameCount();
    const float since = time().RealtimeSinceStartup();
    co_await engine::WaitSeconds{Frequency};
    const float elapsed = time().RealtimeSinceStartup() - since;
    // 15 frames in 0.25 s of real time give 60. When no real time has passed, the last value
    // stays, which also avoids a division by zero.
    if (elapsed > 0)
      FramesPerSec = engine::RoundHalfToEvenToInt((time().FrameCount() - frames) / static_cast<double>(elapsed));
  }
}

std::string MemoryDisplay::Text(const engine::MemoryTotals& t) {
  return engine::Format("Mem = {0:0.0} / {1:0.0} = {2:0.0}", NQMath::BytesToMb(t.allocated),
                        NQMath::BytesToMb(t.reserved), NQMath::BytesToMb(t.reservedUnused));
}

void MemoryDisplay::OnFrame() {
  // An empty source gives default totals instead of a failed call.
  const engine::MemoryTotals totals = source ? source() : engine::MemoryTotals{};
  // Each frame's call restarts the 1 s lifetime, so the label closes by itself about a second
  // after the updates stop.
  NQDebugLabelManager::SetText("Memory", Text(totals), 1, _priority, false);
}
