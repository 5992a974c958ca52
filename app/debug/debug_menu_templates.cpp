/*
 * Assembles the developer panels in code and wires their buttons to the menu components. Each Add
 * function hands BuildMenu a callback that lists the rows; BuildMenu makes the panel, adds the
 * menu component, asks for the rows, lays out the buttons and adds a transparent tap area whose
 * OpenDebug points at the panel. Presses go through Call, which holds the menu by handle. The
 * overlays of BuildDebugOverlays are separate inactive objects, tied to the menus only by the link
 * names the menus look up.
 */
#include "app/debug/debug_menu_templates.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/debug/debug_menus.h"
#include "backend/webaccount/web_account_screen.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "framework/debug/nq_debug_labels.h"
#include "framework/links/nq_link_tag.h"
#include "ui/look/app_look.h"
#include "ui/settings/debug_menu.h"

namespace AppDebug {
namespace {

using engine::SceneObject;
// kRow is the distance from one button to the next (the button itself is 20 shorter), kTop the
// room for the title, kLine the room for one row of text under it.
constexpr float kWidth = 820;
constexpr float kRow = 112;
constexpr float kTop = 110;
constexpr float kLine = 56;
constexpr int kLayerOrder = 90;  // above the screens' own canvases, below the app's popups

struct Row {
  const char* name;
  const char* text;
  std::function<void()> press;
};

// The menu's panel: a title, `lines` rows of text, a column of buttons (each wired to its
// action) and the version at the bottom; it hangs in the middle of the screen and a hidden area
// opens it.
template <class Menu>
Menu* BuildMenu(engine::World& world, SceneObject* screen, const char* title,
                const std::function<std::vector<Row>(Menu*)>& rows, int lines = 0) {
  // A canvas of its own keeps the menu and its area above whatever the screen builds later.
  SceneObject* layer = engine::CreateUIObject(world, "DeveloperLayer", screen);
  engine::UiRect(layer)->Stretch();
  auto* canvas = layer->AddComponent<engine::Canvas>();
  layer->AddComponent<engine::GraphicRaycaster>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(kLayerOrder);
  // From here on `screen` means the layer, so the panel and the tap area both land under the
  // canvas with the raised sorting order.
  screen = layer;
  engine::Image* panel = AppLook::Card(screen, "DebugMenu");
  panel->SetRaycastTarget(true);
  SceneObject* object = panel->Owner();
  auto* menu = object->AddComponent<Menu>();
  // The rows are asked for only now because their presses bind the menu component, which has to
  // exist first.
  const std::vector<Row> buttons = rows(menu);
  // Eight buttons and one line of text give 110 + 896 + 56 + 90 = 1152; the last 90 hold the
  // version label.
  const float height = kTop + kRow * static_cast<float>(buttons.size()) + kLine * static_cast<float>(lines) + 90;
  AppLook::At(panel->GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {kWidth, height});

  engine::Label* heading = AppLook::Text(object, "Title", title, 44, AppLook::Theme(AppLook::Role::Title), true);
  heading->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  AppLook::At(heading->GetRectTransform(), {0.5f, 1}, {0, -60}, {kWidth - 60, 60});
  // Centre of the first button, measured down from the panel's top edge: with one line of text
  // -110 - 56 - 56 + 10 = -212, then -324 for the second.
  float y = -kTop - kLine * static_cast<float>(lines) - kRow / 2 + 10;
  for (const Row& row : buttons) {
    engine::ButtonParts button = AppLook::Button(object, row.name, "", AppLook::ButtonStyle::Secondary, 36);
    button.label->SetText(row.text);
    AppLook::At(button.image->GetRectTransform(), {0.5f, 1}, {0, y}, {kWidth - 120, kRow - 20});
    // Copied into the listener because `buttons` ends with this function while the listener stays
    // on the button.
    std::function<void()> press = row.press;
    button.button->onClick.AddPersistentBoundListener(menu, [press] { press(); });
    y -= kRow;
  }
  engine::Label* version = AppLook::Text(object, "Version", "", 28, AppLook::Theme(AppLook::Role::BodySecondary));
  version->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  AppLook::At(version->GetRectTransform(), {0.5f, 0}, {0, 50}, {kWidth - 60, 40});
  menu->_versionLabel = version;

  // Alpha 0 keeps the area unseen, and the raycast flag makes it take taps all the same.
  engine::Image* area = AppLook::Panel(screen, "DebugTapArea", engine::Color(0, 0, 0, 0), "");
  area->SetRaycastTarget(true);
  AppLook::At(area->GetRectTransform(), {0, 0}, {90, 90}, {180, 180});
  area->Owner()->AddComponent<OpenDebug>()->_debugMenu = object;
  return menu;
}

// Calls a menu's action while the menu lives.
template <class Menu, class Base>
std::function<void()> Call(Menu* menu, void (Base::*action)()) {
  // Base is deduced apart from Menu because a pointer to an inherited method has the base's type:
  // &EntryDebugMenu::ToggleFPS is a pointer to a member of OverlayDebugMenu.
  engine::Handle<Menu> self(menu);
  return [self, action] {
    if (Menu* m = self.Get()) (m->*action)();
  };
}

// The environment line under the title.
void EnvironmentLine(OverlayDebugMenu* menu) {
  engine::Label* line = AppLook::Text(menu->Owner(), "CurrentBackend", "", 34, engine::Color::White(), true);
  line->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  // The centre is at -110 - 28 + 10 = -128, in the row that `lines` = 1 reserves; a menu built
  // with no lines would show this text over its first button.
  AppLook::At(line->GetRectTransform(), {0.5f, 1}, {0, -kTop - kLine / 2 + 10}, {kWidth - 60, 50});
  menu->_currentBackend = line;
}

}  // namespace

EntryDebugMenu* AddEntryDebugMenu(engine::World& world, SceneObject* screen) {
  using M = EntryDebugMenu;
  EntryDebugMenu* menu = BuildMenu<M>(world, screen, "Developer menu", [](M* m) {
    return std::vector<Row>{
        {"UseDevelopment", "Development environment", Call(m, &M::UseDevelopmentEnvironment)},
        {"UseQa", "QA environment", Call(m, &M::UseQaEnvironment)},
        {"UseProduction", "Production environment", Call(m, &M::UseProdEnvironment)},
        {"ToggleTutorials", "Tutorials", Call(m, &M::ToggleTutorials)},
        {"ToggleFPS", "Frame counter", Call(m, &M::ToggleFPS)},
        {"ToggleAudioQA", "Sounds played", Call(m, &M::ToggleAudioQATool)},
        {"ToggleFakeLogin", "Fake operator login", Call(m, &M::ToggleFakeVardelLogin)},
        {"ShowHiddenWebView", "Show the hidden web page", Call(m, &M::ShowHiddenWebView)},
    };
  }, 1);
  // The names looked up here and for the tutorials button must match the row names above, since
  // the results are used directly.
  menu->_fakeLoginText = menu->Owner()->FindChild("ToggleFakeLogin")->GetComponentInChildren<engine::Label>();
  menu->_webAccountScreenController = screen->GetComponentInChildren<WebAccountScreenController>(true);
  menu->_tutorialToggleButton = menu->Owner()->FindChild("ToggleTutorials")->GetComponent<engine::Button>();
  EnvironmentLine(menu);
  return menu;
}

PrizingDebugMenu* AddPrizingDebugMenu(engine::World& world, SceneObject* screen) {
  using M = PrizingDebugMenu;
  PrizingDebugMenu* menu = BuildMenu<M>(world, screen, "Developer menu", [](M* m) {
    return std::vector<Row>{
        {"ToggleFPS", "Frame counter", Call(m, &M::ToggleFPS)},
        {"ToggleAudioQA", "Sounds played", Call(m, &M::ToggleAudioQATool)},
        {"ShowHiddenWebView", "Show the hidden web page", Call(m, &M::ShowHiddenWebView)},
    };
  }, 1);
  EnvironmentLine(menu);
  return menu;
}

MinigameHomeDebugMenu* AddHomeDebugMenu(engine::World& world, SceneObject* screen) {
  using M = MinigameHomeDebugMenu;
  // `lines` stays 0 as this menu has no environment line, so two buttons make a panel 110 + 224 +
  // 90 = 424 high.
  return BuildMenu<M>(world, screen, "Developer menu", [](M* m) {
    return std::vector<Row>{
        {"AdvanceGamesPlayed", "One more game played", Call(m, &M::AdvanceGamesPlayed)},
        {"CompleteAllChallenges", "Complete every challenge", Call(m, &M::CompleteAllChallenges)},
    };
  });
}

void BuildDebugOverlays(engine::World& world, SceneObject* parent) {
  SceneObject* fps = world.CreateObject("DebugFpsCounter", parent);
  // High: shown whether or not the debug switch is on.
  fps->AddComponent<FrameRate>()->priority = FrameRate::Priority::High;
  fps->AddComponent<NQLinks::NQLinkTag>(std::string(kFpsCounterLink));
  fps->SetActive(false);
  SceneObject* audio = world.CreateObject("AudioQATool", parent);
  audio->AddComponent<AudioQATool>();
  audio->AddComponent<NQLinks::NQLinkTag>(std::string(kAudioQAToolLink));
  audio->SetActive(false);
}

}  // namespace AppDebug
