/*
 * Builds the tools' UI objects in code and registers the builders under their template paths.
 * Ensure adds a builder only where the world's registry has no entry for that path, then lets the
 * tuner register its own. A builder creates a root under the given parent and adds components and
 * children; the canvas, text row and title builders also store references to their parts in the
 * root's component. Children are created in the order in which DrawTree should draw them.
 */
#include "framework/debug/debug_templates.h"

#include "engine/scene/templates.h"
#include "framework/debug/debug_gui.h"
#include "framework/debug/debug_scroll_list_canvas.h"
#include "framework/debug/nq_debug_commander.h"
#include "framework/debug/nq_debug_labels.h"
#include "framework/tuner/tuner_ui.h"

namespace DebugTemplates {
namespace {

using engine::SceneObject;
using engine::World;

DebugGuiText* Text(World& w, SceneObject* parent, const char* name, std::string text = {}) {
  auto* t = w.CreateObject(name, parent)->AddComponent<DebugGuiText>();
  t->text = std::move(text);
  return t;
}

DebugGuiButton* Button(World& w, SceneObject* parent, const char* name, std::string label) {
  SceneObject* go = w.CreateObject(name, parent);
  auto* b = go->AddComponent<DebugGuiButton>();
  // The label sits in a child because DebugGuiButton looks for its text there; the button reports
  // that it draws its children, so the text is not drawn a second time.
  Text(w, go, "Text", std::move(label));
  return b;
}

SceneObject* ScrollListCanvas(World& w, SceneObject* parent) {
  SceneObject* root = w.CreateObject("DebugScrollListCanvas", parent);
  auto* canvas = root->AddComponent<DebugScrollListCanvas>();
  SceneObject* title = w.CreateObject("TitlePanel", root);
  canvas->TitlePanel = title;
  DebugGuiText* titleText = Text(w, title, "TitleText");
  titleText->color = engine::Color{1, 0.85f, 0.4f, 1};
  canvas->TitleText = titleText;
  SceneObject* content = w.CreateObject("ContentPanel", root);
  // The scroll area must be on the very object ContentPanel refers to: OnGui fetches it from there
  // to limit its height, and rows become children of that object.
  content->AddComponent<DebugGuiScrollArea>();
  canvas->ContentPanel = content;
  return root;
}

SceneObject* TextItem(World& w, SceneObject* parent) {
  SceneObject* root = w.CreateObject("DebugScrollListCanvasTextItem", parent);
  auto* item = root->AddComponent<DebugScrollListCanvasTextItem>();
  // The text is on the root itself, so a row is a single object and the scroll area counts it as
  // one line.
  item->TextItem = root->AddComponent<DebugGuiText>();
  return root;
}

SceneObject* CommanderTitle(World& w, SceneObject* parent) {
  SceneObject* root = w.CreateObject("DebugCommanderTitle", parent);
  auto* title = root->AddComponent<NQDebugCommanderTitle>();
  // The listeners hold a handle and test it at each click, instead of keeping a raw pointer to the
  // title.
  engine::Handle<NQDebugCommanderTitle> self(title);
  DebugGuiButton* back = Button(w, root, "BackButton", "<");
  // Reference units: at scale 0.5 the button is 55 pixels wide. Without a width it would fill the
  // line.
  back->width = 110;
  back->minHeight = 60;
  back->onClick.AddPersistentListener([self] {
    if (NQDebugCommanderTitle* t = self.Get()) t->OnBackButton();
  });
  DebugGuiText* text = Text(w, root, "TitleText");
  text->color = engine::Color{1, 0.85f, 0.4f, 1};
  DebugGuiButton* close = Button(w, root, "CloseButton", "X");
  close->width = 110;
  close->minHeight = 60;
  close->color = engine::Color{1, 0.55f, 0.5f, 1};
  close->onClick.AddPersistentListener([self] {
    if (NQDebugCommanderTitle* t = self.Get()) t->OnCloseButton();
  });
  title->_backButton = back;
  title->_titleText = text;
  title->_closeButton = close;
  return root;
}

SceneObject* CommanderButton(World& w, SceneObject* parent) {
  // The label starts empty and is filled in later through SetLabel.
  return Button(w, parent, "DebugCommanderButton", "")->Owner();
}

SceneObject* Label(World& w, SceneObject* parent) {
  SceneObject* root = w.CreateObject("DebugLabel", parent);
  root->AddComponent<NQDebugLabel>();
  root->AddComponent<DebugGuiText>();
  return root;
}

SceneObject* ConsoleText(World& w, SceneObject* parent) {
  SceneObject* root = w.CreateObject("DebugConsoleText", parent);
  root->AddComponent<DebugGuiText>()->wrap = true;
  return root;
}

}  // namespace

void Ensure(World& world) {
  auto& templates = engine::TemplateRegistry::Of(world);
  auto add = [&](const char* path, engine::TemplateBuilder builder) {
    // Makes Ensure repeatable, which it must be since the Create functions call it each time.
    if (!templates.Contains(path)) templates.Register(path, std::move(builder));
  };
  add(DebugScrollListCanvas::kTemplate, ScrollListCanvas);
  add(DebugScrollListCanvasTextItem::_prefabName, TextItem);
  add(NQDebugCommander::kTitlePrefab, CommanderTitle);
  add(NQDebugCommanderPage::kButtonPrefab, CommanderButton);
  add(NQDebugLabel::kPrefab, Label);
  add(NQDebugConsole::kRowPrefab, ConsoleText);
  // Runs on every Ensure, so it has to cope with repeated calls by itself.
  RegisterTunerTemplates(world);
}

}  // namespace DebugTemplates
