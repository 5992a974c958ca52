#pragma once
// Drawing of the developer tools with Dear ImGui (the engine's GUI pass, engine/render/gui_pass.h).
//
// The tools keep their UI as scene objects built from templates (debug_templates.h), as the
// game's screens do; the objects carry small elements that draw themselves in the GUI pass:
// - `DebugGuiText`: a line of text (hidden while the component is disabled);
// - `DebugGuiButton`: a button with a colour, an interactable flag, a minimum height and a
//   click event; its label is the first `DebugGuiText` in it;
// - `DebugGuiScrollArea`: a scrolling region drawing its children.
// A panel (a component of the tools) opens an ImGui window in its `OnGui` and calls
// `DrawTree` on its objects: every active object in child order, each element of an object
// drawing itself, and the children of an object without elements drawn in turn.
//
// Every control drawn through these helpers is recorded with its label and rectangle for the
// GUI frame (`Controls`), so tests can find a button by its label and press it with real
// pointer input.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_event.h"
#include "framework/debug/debug_commander_provider.h"

struct ImFont;

namespace DebugGui {

// A control of the last GUI frame: its kind ("button", "toggle", "slider", "text"), label and
// rectangle in GUI pixels (top-left origin).
struct Control {
  std::string kind;
  std::string label;
  engine::Rect rect;
  bool enabled = true;
};

// True inside a GUI frame of `world`'s GUI pass (ImGui calls are valid).
bool InFrame(engine::World& world);
// Makes the world's GUI pass (call when a panel is created, so the pass exists before it draws).
void EnsurePass(engine::World& world);

// The controls recorded in the current world's latest GUI frame.
const std::vector<Control>& Controls();
// The first recorded control with this label, or null.
const Control* FindControl(std::string_view label, std::string_view kind = {});
// Records the last ImGui item.
void Record(std::string_view kind, std::string_view label, bool enabled = true);

// Scale from the 1080 × 1920 reference the tools' sizes are given in to GUI pixels.
float ReferenceScale();
// The panels' font: legible on the current screen (ready from the next frame at a new size).
ImFont* PanelFont();

// A recorded button (a unique id is appended after "##" from `id`).
bool Button(std::string_view label, const void* id, engine::Vector2 size = {}, bool enabled = true);
// A recorded check box bound to `value`; true when it changed.
bool Toggle(std::string_view label, const void* id, bool* value);

// Draws `root` and everything below it (see the header comment).
void DrawTree(engine::SceneObject* root);

// A tool's window for the scope: placed and flagged by the caller beforehand (ImGui's
// SetNextWindow* calls), with an id unique to `owner` and the panels' font.
class Panel {
 public:
  Panel(const char* kind, const void* owner, int imguiWindowFlags);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

 private:
  bool font_ = false;
};

}  // namespace DebugGui

// Something a panel draws for its object.
class DebugGuiElement : public engine::Component {
 public:
  virtual void DrawGui() = 0;
  // True when DrawGui draws the object's children itself.
  virtual bool DrawsChildren() const { return false; }
};

class DebugGuiText : public DebugGuiElement {
 public:
  std::string text;
  engine::Color color = engine::Color::White();
  bool wrap = false;
  void DrawGui() override;
};

class DebugGuiButton : public DebugGuiElement, public IDebugCommanderButton {
 public:
  engine::Color color = engine::Color::White();  // the button's image
  bool interactable = true;
  float minHeight = 0;  // reference units (scaled to the screen); 0: the font's height
  float width = 0;      // reference units; 0: the panel's width
  engine::UIEvent<> onClick;

  void SetInteractable(bool on) override { interactable = on; }
  void SetLabel(const std::string& label) override;
  // The text of its first text element.
  std::string Label() const;
  // What a press does: the click event when interactable.
  void Press();
  void DrawGui() override;
  bool DrawsChildren() const override { return true; }
};

class DebugGuiScrollArea : public DebugGuiElement {
 public:
  float height = 0;     // GUI pixels; 0: as tall as its rows, up to maxHeight
  float maxHeight = 0;  // GUI pixels; 0: no limit
  void DrawGui() override;
  bool DrawsChildren() const override { return true; }
};
