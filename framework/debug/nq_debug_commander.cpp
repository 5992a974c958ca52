/*
 * Builds and runs a developer menu from a tree of named pages and commands. The commander splits a
 * command's path into parts and passes them down the tree from the main page, where each part but
 * the last picks or creates a page. Opening creates a canvas and title bar, then asks the main
 * page to fill the content panel with buttons; pressing a page button refills that panel from the
 * chosen page. The maps own pages and items, while buttons hold weak references, so the tree can
 * change under an open menu. Visible objects last from one toggle to the next, whereas the tree
 * outlives them.
 */
#include "framework/debug/nq_debug_commander.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "framework/boot/nq_base_app_loader.h"
#include "framework/debug/debug_tap_invoker_provider.h"
#include "framework/debug/debug_templates.h"
#include "framework/debug/nq_debug_key_invoker.h"
#include "framework/notifications/nq_notification_center.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"

using engine::SceneObject;

// --- title -------------------------------------------------------------------------------------

void NQDebugCommanderTitle::SetTitle(const std::string& title) {
  if (DebugGuiText* t = _titleText.Get()) t->text = title;
}

// Returns a reference, so a missing label needs a string that outlives the call, hence the static.
// With a label, the reference is to its live text and changes with it.
const std::string& NQDebugCommanderTitle::Title() const {
  static const std::string none;
  DebugGuiText* t = _titleText.Get();
  return t ? t->text : none;
}

void NQDebugCommanderTitle::EnableBackButton(bool enabled) {
  if (DebugGuiButton* b = _backButton.Get()) b->SetInteractable(enabled);
}

void NQDebugCommanderTitle::DrawGui() {
  // One row: back, the title, close at the right end.
  DebugGuiButton* back = _backButton.Get();
  DebugGuiButton* close = _closeButton.Get();
  const float rowTop = ImGui::GetCursorPosY();
  // The back button's scaled minimum height sets the row, but never below a normal ImGui frame.
  // With a minimum of 40, a scale of 2 and a frame of 20, the row is 80 high, and a 16-high text
  // line is then lowered by 32 to centre it.
  const float rowHeight =
      std::max(back ? back->minHeight * DebugGui::ReferenceScale() : 0.0f, ImGui::GetFrameHeight());
  if (back && back->IsActiveAndEnabled()) {
    back->DrawGui();
    ImGui::SameLine();
  }
  if (DebugGuiText* t = _titleText.Get(); t && t->IsActiveAndEnabled()) {
    ImGui::SetCursorPosY(rowTop + (rowHeight - ImGui::GetTextLineHeight()) * 0.5f);
    t->DrawGui();
  }
  if (close && close->IsActiveAndEnabled()) {
    const float w = close->width * DebugGui::ReferenceScale();
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - w);
    // SameLine continues at the height of the last item, which may be the lowered title text, so
    // the row's top has to be restored.
    ImGui::SetCursorPosY(rowTop);
    close->DrawGui();
  }
  ImGui::Separator();
}

// --- pages -------------------------------------------------------------------------------------

NQDebugCommanderPage::NQDebugCommanderPage(NQDebugCommander* commander,
                                           std::shared_ptr<NQDebugCommanderPage> parent,
                                           std::string pageName)
    : _debugCommander(commander), _parent(parent), _pageName(std::move(pageName)) {}

// Handles one path part per call and needs index < path.size(). For {"Debug", "CameraLayers"},
// index 0 finds or makes the page "Debug", and index 1 stores the command there. Commands and
// pages have separate maps, so one name may serve as both. A refused duplicate leaves no empty
// pages behind, since its whole path already existed.
NQDebugCommanderItemPtr NQDebugCommanderPage::AddCommand(const std::vector<std::string>& path,
                                                         size_t index,
                                                         std::function<void()> callback,
                                                         bool autoClose, bool enabled) {
  const std::string& name = path[index];
  if (index + 1 == path.size()) {
    if (_commandMap.Contains(name)) return nullptr;
    auto item = std::make_shared<NQDebugCommanderItem>();
    item->PageKey = name;
    item->Cmd = name;
    item->Callback = std::move(callback);
    item->AutoClose = autoClose;
    item->IsEnabled = enabled;
    // The page owns the item, so the link back is weak to avoid an ownership cycle.
    item->Page = weak_from_this();
    _commandMap.Set(name, item);
    return item;
  }
  std::shared_ptr<NQDebugCommanderPage>* page = _pageMap.Find(name);
  if (!page) {
    // shared_from_this requires this page to be held by a shared_ptr already. The child keeps its
    // parent weakly, so ownership runs only downwards.
    _pageMap.Set(name, std::make_shared<NQDebugCommanderPage>(_debugCommander.Get(),
                                                              shared_from_this(), name));
    page = _pageMap.Find(name);
  }
  return (*page)->AddCommand(path, index + 1, std::move(callback), autoClose, enabled);
}

// Walks the path as AddCommand does, but creates nothing: an unknown part ends the walk silently.
// Pages left empty stay in the tree and still get a button.
void NQDebugCommanderPage::RemoveCommand(const std::vector<std::string>& path, size_t index) {
  if (index + 1 == path.size()) {
    _commandMap.Erase(path[index]);
    return;
  }
  if (std::shared_ptr<NQDebugCommanderPage>* page = _pageMap.Find(path[index]))
    (*page)->RemoveCommand(path, index + 1);
}

void NQDebugCommanderPage::GotoPage(SceneObject* container) {
  NQDebugCommander* commander = _debugCommander.Get();
  if (!container || !commander) return;
  _uiRoot = container;
  // Set before the buttons are made, so the title's back button, which goes through the
  // commander's current page, acts on the page being shown.
  commander->SetCurrentPage(this);
  NQCore::NQGoHelpers::DestroyAllChildren(container, false);
  DebugTemplates::Ensure(container->world());
  if (NQDebugCommanderTitle* title = commander->UITitle()) {
    title->SetTitle(_pageName);
    title->EnableBackButton(_parent.lock() != nullptr);
  }
  const engine::Color cyan{0, 1, 1, 1};
  const engine::Color white{1, 1, 1, 1};
  // Button actions outlive this call, so they keep a handle to the container rather than a raw
  // pointer. If it yields null at press time, GotoPage returns at once.
  engine::Handle<SceneObject> where(container);
  for (const auto& [name, page] : _pageMap) {
    std::weak_ptr<NQDebugCommanderPage> target = page;
    CreateButton(container, nullptr, cyan, name, name, true, [target, where] {
      if (auto p = target.lock()) p->GotoPage(where.Get());
    });
  }
  engine::Handle<NQDebugCommander> owner(commander);
  for (const auto& [key, item] : _commandMap) {
    std::weak_ptr<NQDebugCommanderItem> weak = item;
    CreateButton(container, item.get(), white, key, item->Cmd, item->IsEnabled, [weak, owner] {
      // The locked pointer keeps the item alive through its own callback, even if that callback
      // removes the command or resets the tree. An item already freed makes the press do nothing.
      auto it = weak.lock();
      if (!it) return;
      if (it->Callback) it->Callback();
      // ToggleActive flips the state rather than forcing it closed, so the callback of an
      // auto-closing command must leave the menu open; otherwise this call would open it again.
      if (it->AutoClose)
        if (NQDebugCommander* c = owner.Get()) c->ToggleActive();
    });
  }
}

void NQDebugCommanderPage::OnBackButton() {
  if (auto parent = _parent.lock()) parent->GotoPage(_uiRoot.Get());
}

// Returns null, adding nothing to the container, when the template or its button component is
// missing. Page buttons pass a null item; for commands the item records its button. Since every
// page change makes new buttons, the lockout starts afresh each time: one made at 10.0 s first
// responds after 11.5 s.
SceneObject* NQDebugCommanderPage::CreateButton(SceneObject* container, NQDebugCommanderItem* item,
                                                engine::Color color, const std::string& objectName,
                                                const std::string& label, bool enabled,
                                                std::function<void()> onClick) {
  engine::World& world = container->world();
  SceneObject* go = NQCore::NQGoHelpers::InstantiateGo(world, kButtonPrefab);
  auto* button = go ? go->GetComponent<DebugGuiButton>() : nullptr;
  if (!button) return nullptr;
  if (item) item->UIButton = go;
  go->SetParent(container, false);
  go->SetName(objectName);
  // Presses count only strictly after the lockout, in real time.
  const float unlock = world.time().RealtimeSinceStartup() + BUTTON_LOCKOUT_TIME;
  engine::World* w = &world;
  button->onClick.AddListener([w, unlock, action = std::move(onClick)] {
    if (w->time().RealtimeSinceStartup() > unlock && action) action();
  });
  button->SetInteractable(enabled);
  button->color = color;
  button->SetLabel(label);
  if (NQDebugCommander* commander = _debugCommander.Get()) button->minHeight = commander->CellHeight();
  return go;
}

// --- commander ---------------------------------------------------------------------------------

std::vector<std::string> NQDebugCommander::SplitPath(const std::string& command) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = command.find('/', start);
    parts.push_back(command.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

void NQDebugCommander::NQInitialize() {
  NQDebugCommanderProvider::SetProvider(this);
  _mainPage = std::make_shared<NQDebugCommanderPage>(this, nullptr, kMainPageName);
  _currentPage = _mainPage;
  DebugKeyInvokerProvider::Provider()->AddCallback(
      InvocationFunc::Bind(this, &NQDebugCommander::OnTapChain), 0);
  // Remembers whether an invoker was present at hook time, so that OnDestroyed detaches only a
  // callback that was really attached.
  _tapHooked = DebugKeyInvokerProvider::HasProvider();
  if (NQBaseAppLoader* loader = NQBaseAppLoader::AppLoader())
    loader->OnWillReloadMainScene.AddBound(this, [this] { Reset(); });
  engine::World* w = &world();
  AddCommand("Debug/CameraLayers", [w] { CameraLayerLogger::LogAllCameraLayers(*w); }, true, true);
}

bool NQDebugCommander::OnTapChain() {
  ToggleActive();
  return false;
}

NQDebugCommanderItemPtr NQDebugCommander::AddCommand(const std::string& command,
                                                     std::function<void()> callback,
                                                     bool autoClose, bool enabled) {
  // Creates the main page on demand. NQInitialize installs a new one, so commands must be added
  // after it to stay in the tree.
  if (!_mainPage) _mainPage = std::make_shared<NQDebugCommanderPage>(this, nullptr, kMainPageName);
  NQDebugCommanderItemPtr item =
      _mainPage->AddCommand(SplitPath(command), 0, std::move(callback), autoClose, enabled);
  if (!item) ZJDebug::LogError("Debug command already exists: " + command);
  return item;
}

void NQDebugCommander::RemoveCommand(const std::string& command) {
  if (_mainPage) _mainPage->RemoveCommand(SplitPath(command), 0);
}

void NQDebugCommander::AddActivationCallback(std::function<void()> callback) {
  OnActivate.push_back(std::move(callback));
}

void NQDebugCommander::AddDeactivationCallback(std::function<void()> callback) {
  OnDeactivate.push_back(std::move(callback));
}

// Dropping the old main page frees its subtree, except for pages or items held elsewhere. Buttons
// of an open menu then find their weak references expired and do nothing.
void NQDebugCommander::Reset() {
  _mainPage = std::make_shared<NQDebugCommanderPage>(this, nullptr, kMainPageName);
  OnActivate.clear();
  OnDeactivate.clear();
}

void NQDebugCommander::OnBackButton() {
  if (NQDebugCommanderPage* page = CurrentPage()) page->OnBackButton();
}

void NQDebugCommander::SetCurrentPage(NQDebugCommanderPage* page) {
  _currentPage = page ? page->weak_from_this() : std::weak_ptr<NQDebugCommanderPage>();
}

// The flag flips first, so whatever runs from here on sees the new state through IsActive. On
// opening, the notification goes out before the menu is built; on closing, after its handles are
// cleared.
void NQDebugCommander::ToggleActive() {
  _isActive = !_isActive;
  using NQSNotification::NQNotificationCenter;
  if (!_isActive) {
    CloseUI();
    NQNotificationCenter::PostNotification(kDisabledNotification, nullptr);
  } else {
    NQNotificationCenter::PostNotification(kEnabledNotification, nullptr);
    BuildUI();
    if (DebugScrollListCanvas* canvas = _uiRoot.Get()) canvas->Reposition();
  }
  // CloseUI has emptied this handle, so the block runs only on opening. It must follow BuildUI,
  // whose GotoPage titles the menu with the main page's name; that is replaced here.
  if (DebugScrollListCanvas* canvas = _uiRoot.Get()) {
    canvas->Owner()->SetActive(_isActive);
    if (NQDebugCommanderTitle* title = UITitle()) {
      const NQBaseAppLoader* loader = NQBaseAppLoader::AppLoader();
      const std::string version =
          loader ? loader->Version() : std::string(NQBaseAppLoader::kUnknownVersion);
      title->SetTitle(engine::Application::ProductName() + " - " + version);
      title->EnableBackButton(false);
    }
  }
  // Over copies: an action may register more.
  const auto actions = _isActive ? OnActivate : OnDeactivate;
  for (const auto& action : actions)
    if (action) action();
}

void NQDebugCommander::BuildUI() {
  engine::World& w = world();
  if (!_uiRoot.Get())
    _uiRoot = DebugScrollListCanvas::Create(w, false, 0, 1);
  DebugScrollListCanvas* canvas = _uiRoot.Get();
  if (!canvas) return;
  SceneObject* root = canvas->Owner();
  // Kept inactive while it is assembled; ToggleActive activates it once it has been positioned.
  root->SetActive(false);
  root->SetName("NQDebugCommander");
  // The title must exist before GotoPage below, which writes the page name and back state through
  // UITitle.
  if (SceneObject* titleGo = NQCore::NQGoHelpers::InstantiateGo(w, kTitlePrefab)) {
    _uiTitle = titleGo->GetComponent<NQDebugCommanderTitle>();
    if (NQDebugCommanderTitle* title = _uiTitle.Get()) title->Init(this);
    canvas->ReplaceTitle(titleGo);
  }
  if (!_mainPage) _mainPage = std::make_shared<NQDebugCommanderPage>(this, nullptr, kMainPageName);
  _mainPage->GotoPage(canvas->ContentPanel.Get());
  NQCore::NQGoHelpers::SetLayer(root, engine::Layers::NamedLayer(kLayerName), true);
}

void NQDebugCommander::CloseUI() {
  DebugScrollListCanvas* canvas = _uiRoot.Get();
  // Both handles are cleared before destruction, so the rest of ToggleActive sees no menu; the
  // local pointer still reaches the canvas.
  _uiRoot.Reset();
  _uiTitle.Reset();
  if (!canvas) return;
  NQCore::NQGoHelpers::DestroyAllChildren(canvas->Owner(), false);
  world().Destroy(canvas->Owner());
}

void NQDebugCommander::OnFrame() {
  const engine::InputState& input = engine::InputState::Of(world());
  using engine::KeyCode;
  // Acting on a release toggles once per chord, however long the keys are held. Letting go of the
  // second key does nothing, as the first is no longer down.
  if ((input.GetKey(KeyCode::Q) && input.GetKeyUp(KeyCode::P)) ||
      (input.GetKeyUp(KeyCode::Q) && input.GetKey(KeyCode::P)))
    ToggleActive();
}

void NQDebugCommander::OnDestroyed() {
  if (_tapHooked && DebugKeyInvokerProvider::HasProvider())
    DebugKeyInvokerProvider::Provider()->RemoveCallback(
        InvocationFunc::Bind(this, &NQDebugCommander::OnTapChain));
  // An open menu goes with it (its objects are roots of their own).
  if (DebugScrollListCanvas* canvas = _uiRoot.Get()) world().Destroy(canvas->Owner());
}
