#pragma once
// How code reaches the debug commander, in every build: `NQDebugCommanderProvider::Provider()`.
// Its default is `NullDebugCommander`, which keeps nothing (registrations are dropped, no item
// is returned); a scene's `NQDebugCommander` (debug builds only, nq_debug_commander.h) installs
// itself when booted and reads as the null commander again once destroyed. Callers never test
// for presence:
//
//   auto item = NQDebugCommanderProvider::Provider()->AddCommand("Debug/Skip", [] { ... }, true, true);
//   if (item) item->RenameCommand("Skip level");  // no item without a commander, or for a duplicate
//
// Command paths are split at every "/": "Debug/CameraLayers" is command CameraLayers on page
// Debug of the main page.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "framework/core/nq_provider.h"

// The button of a command while its page is shown.
class IDebugCommanderButton {
 public:
  virtual ~IDebugCommanderButton() = default;
  virtual void SetInteractable(bool interactable) = 0;
  virtual void SetLabel(const std::string& label) = 0;
};

// The page that holds a command.
class IDebugCommanderPage {
 public:
  virtual ~IDebugCommanderPage() = default;
  // Removes the command stored under `key`; nothing when there is none.
  virtual void RemoveCommandEntry(const std::string& key) = 0;
};

// One registered command, handed to the registering code.
class NQDebugCommanderItem {
 public:
  std::string PageKey;  // the key its page stores it under: the path's last component
  std::string Cmd;      // the button label; PageKey until renamed
  std::function<void()> Callback;
  bool AutoClose = false;
  bool IsEnabled = true;
  engine::Handle<engine::SceneObject> UIButton;  // its button while its page is shown
  std::weak_ptr<IDebugCommanderPage> Page;

  // Sets IsEnabled and, when shown, the button's interactable state.
  void SetEnabled(bool enabled) {
    IsEnabled = enabled;
    if (IDebugCommanderButton* b = Button()) b->SetInteractable(enabled);
  }
  // Sets the label (and the shown button's); the key stays.
  void RenameCommand(const std::string& text) {
    Cmd = text;
    if (IDebugCommanderButton* b = Button()) b->SetLabel(text);
  }
  // Destroys its button (if shown), then leaves its page.
  void RemoveCommand() {
    if (engine::SceneObject* go = UIButton.Get()) go->world().Destroy(go);
    UIButton.Reset();
    if (auto page = Page.lock()) page->RemoveCommandEntry(PageKey);
  }

 private:
  IDebugCommanderButton* Button() const {
    engine::SceneObject* go = UIButton.Get();
    return go ? go->GetComponent<IDebugCommanderButton>() : nullptr;
  }
};

using NQDebugCommanderItemPtr = std::shared_ptr<NQDebugCommanderItem>;

class IDebugCommander {
 public:
  virtual ~IDebugCommander() = default;
  // The new item, or none (no commander, or the path's last component already names a command
  // on that page).
  virtual NQDebugCommanderItemPtr AddCommand(const std::string& command,
                                             std::function<void()> callback, bool autoClose,
                                             bool enabled) = 0;
  virtual void RemoveCommand(const std::string& command) = 0;
  virtual void ToggleActive() = 0;
  virtual bool IsActive() const = 0;
  virtual void AddActivationCallback(std::function<void()> callback) = 0;
  virtual void AddDeactivationCallback(std::function<void()> callback) = 0;
  virtual void Reset() = 0;
};

class NullDebugCommander : public IDebugCommander {
 public:
  NQDebugCommanderItemPtr AddCommand(const std::string&, std::function<void()>, bool,
                                     bool) override {
    return nullptr;
  }
  void RemoveCommand(const std::string&) override {}
  void ToggleActive() override {}
  bool IsActive() const override { return false; }
  void AddActivationCallback(std::function<void()>) override {}
  void AddDeactivationCallback(std::function<void()>) override {}
  void Reset() override {}
};

class NQDebugCommanderProvider
    : public NQCore::NQStaticProvider<NQDebugCommanderProvider, IDebugCommander,
                                      NullDebugCommander> {};
