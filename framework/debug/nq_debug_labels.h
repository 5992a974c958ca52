#pragma once
// Developer text overlays: keyed debug labels, a console of the latest lines, the debug switch
// and the frame-rate and memory meters.
//
// Any code shows a line under a tag ("FPS", "Memory", "DebugMessage") with a priority and a
// lifetime through the static entry points below. They are inline and go through two services
// with null objects, so callers need only the framework library and never test for anything:
// they do nothing until a scene's `NQDebugLabelManager` has finished booting (or a console is
// installed), and the components themselves exist in debug builds only (TRAINER_DEBUG_TOOLS;
// their code is in framework_debug).
//
// - The switch (`DebugOverlayController::ToggleDebug`) posts "OnToggleDebug" with the new
//   on/off value. While off (the start) only High labels show their text; while on all do, and
//   the console is shown only while on.
// - A label is open while its object is active. `SetText` closes it (running its close
//   action), sets text, priority, duration and background request, and opens it again; after
//   every frame it shows its text exactly when its priority is at least the required one, and
//   with a duration of 0 or more it counts down the scaled frame time and closes once below 0.
// - The background shows from the first open label that asked for it until the last such label
//   closes.
// - The console keeps 22 rows: the first 22 lines fill them in order; later lines overwrite the
//   oldest row, which moves to the end, so the rows show the latest lines oldest first.
// - `FrameRate` shows "FPS = n" (frames over real time, measured every `Frequency` seconds of
//   game time, rounded half to even); `MemoryDisplay` shows the heap totals as
//   "Mem = allocated / reserved = unused" in megabytes with one decimal, for 1 s, every frame.
// All of it is drawn in the GUI pass: the labels at the top right, the console at the bottom.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_provider.h"
#include "framework/debug/debug_gui.h"

// What the static entry points reach.
class IDebugLabelService {
 public:
  enum class Priority { Normal = 0, High = 1 };
  virtual ~IDebugLabelService() = default;
  virtual void ShowLabel(const std::string& tag, const std::string& text, float duration,
                         Priority priority, bool enableBackground) = 0;
  virtual void HideLabel(const std::string& tag) = 0;
  virtual Priority LabelPriority() const = 0;
};
class NullDebugLabelService : public IDebugLabelService {
 public:
  void ShowLabel(const std::string&, const std::string&, float, Priority, bool) override {}
  void HideLabel(const std::string&) override {}
  Priority LabelPriority() const override { return Priority::Normal; }
};
class DebugLabelServiceProvider
    : public NQCore::NQStaticProvider<DebugLabelServiceProvider, IDebugLabelService,
                                      NullDebugLabelService> {};

class IDebugConsoleService {
 public:
  virtual ~IDebugConsoleService() = default;
  virtual void AppendLine(const std::string& text) = 0;
};
class NullDebugConsoleService : public IDebugConsoleService {
 public:
  void AppendLine(const std::string&) override {}
};
class DebugConsoleServiceProvider
    : public NQCore::NQStaticProvider<DebugConsoleServiceProvider, IDebugConsoleService,
                                      NullDebugConsoleService> {};

class NQDebugLabel;

class NQDebugLabelManager : public engine::Component,
                            public IBootstrappableCoroutine,
                            public IDebugLabelService {
 public:
  using Priority = IDebugLabelService::Priority;
  static constexpr std::string_view kDebugMessageTag = "DebugMessage";
  static constexpr std::string_view kToggleNotification = "OnToggleDebug";

  // Scene data.
  engine::Handle<engine::SceneObject> _UIPanel;     // parent of new labels; its own object when unset
  engine::Handle<engine::SceneObject> _background;  // shown behind the labels that ask for it

  static void SetText(const std::string& tag, const std::string& text, float duration = -1,
                      Priority priority = Priority::Normal, bool enableBackground = false) {
    DebugLabelServiceProvider::Provider()->ShowLabel(tag, text, duration, priority,
                                                     enableBackground);
  }
  static void SetDebugMessage(const std::string& text, float duration = -1,
                              Priority priority = Priority::Normal, bool enableBackground = false) {
    SetText(std::string(kDebugMessageTag), text, duration, priority, enableBackground);
  }
  static void HideText(const std::string& tag) { DebugLabelServiceProvider::Provider()->HideLabel(tag); }
  static void HideDebugMessage() { HideText(std::string(kDebugMessageTag)); }
  // The installed manager's required priority; Normal without one.
  static Priority requiredPriority() { return DebugLabelServiceProvider::Provider()->LabelPriority(); }

  // Installs the manager (SetText waits for the end of its boot).
  engine::Routine NQInitializeRoutine() override;

  bool IsInitialized() const { return _isInitialized; }
  void ShowLabel(const std::string& tag, const std::string& text, float duration, Priority priority,
                 bool enableBackground) override;
  void HideLabel(const std::string& tag) override;
  Priority LabelPriority() const override { return _requiredPriority; }
  int BackgroundState() const { return _backgroundState; }
  NQDebugLabel* LabelOf(const std::string& tag) const;

 protected:
  void OnCreated() override { DebugGui::EnsurePass(world()); }
  void OnDestroyed() override;
  void OnGui() override;

 private:
  void OnLabelClosed(NQDebugLabel& label);
  void OnToggleDebug(const std::string& notification, const std::any& payload);

  std::map<std::string, engine::Handle<NQDebugLabel>, std::less<>> _labelDict;
  int _backgroundState = 0;
  bool _isInitialized = false;
  Priority _requiredPriority = Priority::High;
};

class NQDebugLabel : public engine::Component {
 public:
  using Priority = NQDebugLabelManager::Priority;
  static constexpr const char* kPrefab = "Prefabs/pfDebugLabel";

  // A new label object named by the tag; its text is applied by SetText. Null when the template
  // cannot be made.
  static NQDebugLabel* Create(engine::World& world, const std::string& tag, const std::string& text);

  void SetText(const std::string& text, float duration, Priority priority, bool enableBackground,
               std::function<void(NQDebugLabel&)> onClosed);
  // Opens or closes the label; closing runs its close action.
  void SetActive(bool active);

  DebugGuiText* Text() const;
  bool BackgroundEnabled() const { return _backgroundEnabled; }
  float Duration() const { return _duration; }
  Priority MessagePriority() const { return _messagePriority; }

 protected:
  void OnLateFrame() override;

 private:
  Priority _messagePriority = Priority::Normal;
  float _duration = -1;
  std::function<void(NQDebugLabel&)> _onClosedCallback;
  bool _backgroundEnabled = false;
};

class NQDebugMessage {
 public:
  using Priority = NQDebugLabelManager::Priority;
  static void SetText(const std::string& text, float duration, Priority priority = Priority::Normal) {
    NQDebugLabelManager::SetText(std::string(NQDebugLabelManager::kDebugMessageTag), text, duration,
                                 priority, false);
  }
  static void SetText(const std::string& text, Priority priority = Priority::Normal) {
    SetText(text, -1, priority);
  }
};

class NQDebugConsole : public engine::Component,
                       public IBootstrappable,
                       public IDebugConsoleService {
 public:
  static constexpr const char* kRowPrefab = "Prefabs/pfDebugConsoleText";
  int _numRows = 22;

  static void Log(const std::string& text) { DebugConsoleServiceProvider::Provider()->AppendLine(text); }

  // Installs this console and follows the debug switch.
  void NQInitialize() override;
  // The rows, in creation order (empty before the first line).
  std::vector<DebugGuiText*> Rows() const;
  int TopRow() const { return _topRow; }
  int LineCount() const { return _lineCount; }
  // The latest lines, oldest first (at most one per row).
  const std::vector<std::string>& Lines() const { return _consoleData; }

 protected:
  void OnCreated() override { DebugGui::EnsurePass(world()); }
  void OnGui() override;

 private:
  void AppendLine(const std::string& text) override;
  void OnToggleDebug(const std::string& notification, const std::any& payload);

  std::vector<engine::Handle<DebugGuiText>> _rows;
  int _topRow = 0;
  int _lineCount = 0;
  std::vector<std::string> _consoleData;
};

class DebugOverlayController : public engine::Component {
 public:
  // Flips the switch and posts "OnToggleDebug" with the new value.
  void ToggleDebug();
  bool IsDebugOn() const { return _isDebugOn; }

 private:
  bool _isDebugOn = false;
};

class FrameRate : public engine::Component {
 public:
  using Priority = NQDebugLabelManager::Priority;
  int FramesPerSec = 0;
  float Frequency = 0.25f;
  Priority priority = Priority::Normal;

 protected:
  void OnFrame() override;
  void OnDisabled() override;

 private:
  engine::Routine Measure();
  engine::RoutineHandle _routine;
  bool _running = false;
};

class MemoryDisplay : public engine::Component {
 public:
  using Priority = NQDebugLabelManager::Priority;
  Priority _priority = Priority::High;
  // Where the totals come from (the heap; tests set their own).
  std::function<engine::MemoryTotals()> source = engine::ReadMemoryTotals;

  // "Mem = {0:0.0} / {1:0.0} = {2:0.0}" of the totals in megabytes.
  static std::string Text(const engine::MemoryTotals& totals);

 protected:
  void OnFrame() override;
};


