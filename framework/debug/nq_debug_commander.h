#pragma once
// The debug commander: a developer-only menu of commands registered under "/"-separated paths
// (debug_commander_provider.h), kept as a tree of pages. Open, it shows the current page as a
// vertical list of buttons in a debug scroll list: one cyan button per sub-page, then one white
// button per command, each group in registration order. Pressing a command runs its callback
// and, for an auto-closing command, closes the menu.
//
// - It opens and closes by the key chord Q+P (Q held while P is released this frame, or the
//   reverse), its close button, an auto-closing command, and the debug tap chain
//   (nq_debug_key_invoker.h), on which it hangs a callback at priority 0 that answers false.
// - Opening posts "OnDebugCommanderEnabled", builds the menu on the main page (titled with the
//   product name, " - " and the app loader's version; back not interactable) and runs the
//   activation callbacks; closing destroys the menu's objects (children at the end of the frame),
//   posts "OnDebugCommanderDisabled" and runs the deactivation callbacks. The page tree and the
//   items stay; an item whose button is gone behaves as one without a button.
// - A page shows its name as title, with back interactable exactly when it has a parent.
// - Every button ignores presses until 1.5 s of real time after it was made (strictly later).
// - A path whose last component already names a command on its page is refused: no item, and
//   an error through the log facade. Empty components are names like any other.
// - `Reset` (also on the app loader's OnWillReloadMainScene) replaces the tree with an empty main
//   page and forgets the activation and deactivation callbacks; an open menu stays until closed.
// - NQInitialize installs it as the provider, hooks the tap chain and the reload, and registers
//   "Debug/CameraLayers" (auto-closing), the camera report (nq_debug_key_invoker.h). Destroyed,
//   it takes its open menu and its tap callback with it.
// The menu is drawn as a screen overlay; the world-space placement settings are kept but never
// used.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/ordered_map.h"
#include "framework/boot/bootstrappable.h"
#include "framework/debug/debug_commander_provider.h"
#include "framework/debug/debug_gui.h"
#include "framework/debug/debug_scroll_list_canvas.h"

class NQDebugCommander;

class NQDebugCommanderTitle : public DebugGuiElement {
 public:
  class ICallbacks {
   public:
    virtual ~ICallbacks() = default;
    virtual void OnBackButton() = 0;
    virtual void OnCloseButton() = 0;
  };

  // Template references.
  engine::Handle<DebugGuiText> _titleText;
  engine::Handle<DebugGuiButton> _backButton;
  engine::Handle<DebugGuiButton> _closeButton;

  void SetTitle(const std::string& title);
  const std::string& Title() const;
  void EnableBackButton(bool enabled);
  void Init(ICallbacks* callbacks) { _callbackInterface = callbacks; }
  // Bound to the two buttons by the template.
  void OnBackButton() {
    if (_callbackInterface) _callbackInterface->OnBackButton();
  }
  void OnCloseButton() {
    if (_callbackInterface) _callbackInterface->OnCloseButton();
  }

  void DrawGui() override;
  bool DrawsChildren() const override { return true; }

 private:
  ICallbacks* _callbackInterface = nullptr;
};

class NQDebugCommanderPage : public IDebugCommanderPage,
                             public std::enable_shared_from_this<NQDebugCommanderPage> {
 public:
  static constexpr float BUTTON_LOCKOUT_TIME = 1.5f;
  static constexpr const char* kButtonPrefab = "Prefabs/pfDebugCommanderButton";

  NQDebugCommanderPage(NQDebugCommander* commander, std::shared_ptr<NQDebugCommanderPage> parent,
                       std::string pageName);

  const std::string& PageName() const { return _pageName; }
  std::shared_ptr<NQDebugCommanderPage> Parent() const { return _parent.lock(); }
  const engine::OrderedMap<std::string, NQDebugCommanderItemPtr>& Commands() const {
    return _commandMap;
  }
  const engine::OrderedMap<std::string, std::shared_ptr<NQDebugCommanderPage>>& Pages() const {
    return _pageMap;
  }
  engine::SceneObject* UIRoot() const { return _uiRoot.Get(); }

  NQDebugCommanderItemPtr AddCommand(const std::vector<std::string>& path, size_t index,
                                     std::function<void()> callback, bool autoClose, bool enabled);
  void RemoveCommand(const std::vector<std::string>& path, size_t index);
  void RemoveCommandEntry(const std::string& key) override { _commandMap.Erase(key); }
  // Shows this page's buttons in `container`, replacing what it held.
  void GotoPage(engine::SceneObject* container);
  // Shows the parent page in the same container; nothing on the main page.
  void OnBackButton();

 private:
  engine::SceneObject* CreateButton(engine::SceneObject* container, NQDebugCommanderItem* item,
                                    engine::Color color, const std::string& objectName,
                                    const std::string& label, bool enabled,
                                    std::function<void()> onClick);

  engine::Handle<NQDebugCommander> _debugCommander;
  std::weak_ptr<NQDebugCommanderPage> _parent;
  std::string _pageName;
  engine::OrderedMap<std::string, NQDebugCommanderItemPtr> _commandMap;
  engine::OrderedMap<std::string, std::shared_ptr<NQDebugCommanderPage>> _pageMap;
  engine::Handle<engine::SceneObject> _uiRoot;
};

class NQDebugCommander : public engine::Component,
                         public IBootstrappable,
                         public IDebugCommander,
                         public NQDebugCommanderTitle::ICallbacks {
 public:
  static constexpr const char* kMainPageName = "\\";
  static constexpr const char* kTitlePrefab = "Prefabs/pfDebugCommanderTitle";
  static constexpr const char* kLayerName = "DebugCommander";
  static constexpr const char* kEnabledNotification = "OnDebugCommanderEnabled";
  static constexpr const char* kDisabledNotification = "OnDebugCommanderDisabled";

  struct WorldSpaceSettings {
    float CellHeight = 100, EditorScale = 1, EditorDistance = 5, RemoteScale = 0.3f,
          RemoteDistance = 15;
  };
  struct OverlaySettings {
    float CellHeight = 50;
  };
  WorldSpaceSettings _worldSpaceSettings;
  OverlaySettings _overlaySettings;

  void NQInitialize() override;
  NQDebugCommanderItemPtr AddCommand(const std::string& command, std::function<void()> callback,
                                     bool autoClose, bool enabled) override;
  void RemoveCommand(const std::string& command) override;
  void ToggleActive() override;
  bool IsActive() const override { return _isActive; }
  void AddActivationCallback(std::function<void()> callback) override;
  void AddDeactivationCallback(std::function<void()> callback) override;
  void Reset() override;
  void OnBackButton() override;
  void OnCloseButton() override { ToggleActive(); }

  void SetCurrentPage(NQDebugCommanderPage* page);
  std::shared_ptr<NQDebugCommanderPage> MainPage() const { return _mainPage; }
  NQDebugCommanderPage* CurrentPage() const { return _currentPage.lock().get(); }
  float CellHeight() const {
    return _useWorldSpace ? _worldSpaceSettings.CellHeight : _overlaySettings.CellHeight;
  }
  NQDebugCommanderTitle* UITitle() const { return _uiTitle.Get(); }
  DebugScrollListCanvas* UIRoot() const { return _uiRoot.Get(); }

  // "/" splits a command path; empty parts stay.
  static std::vector<std::string> SplitPath(const std::string& command);

 protected:
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  bool OnTapChain();
  void BuildUI();
  void CloseUI();

  std::shared_ptr<NQDebugCommanderPage> _mainPage;
  std::weak_ptr<NQDebugCommanderPage> _currentPage;
  bool _isActive = false;
  bool _useWorldSpace = false;
  std::vector<std::function<void()>> OnActivate;
  std::vector<std::function<void()>> OnDeactivate;
  engine::Handle<DebugScrollListCanvas> _uiRoot;
  engine::Handle<NQDebugCommanderTitle> _uiTitle;
  bool _tapHooked = false;
};
