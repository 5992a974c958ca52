/*
 * Draws the tools' controls with ImGui and keeps one static list of what was drawn. A panel opens
 * a Panel window, and DrawTree then walks its objects so that active elements draw themselves.
 * Text, buttons and toggles finish by calling Record, which stores the last ImGui item under the
 * current pass and frame number; Controls and FindControl read that list back. Drawing needs an
 * open ImGui frame, which InFrame tests, and Record must directly follow the item it describes.
 */
#include "framework/debug/debug_gui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/gui_pass.h"
#include "engine/ui/screen.h"

namespace DebugGui {
namespace {

struct Recording {
  const engine::GuiPass* pass = nullptr;
  uint64_t frame = 0;
  std::vector<Control> controls;
};
Recording& TheRecording() {
  static Recording r;
  return r;
}

ImVec4 ToIm(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

// ImGui hashes the part after "##" into the id without showing it, so two controls with the same
// label in one window stay separate.
std::string Id(std::string_view label, const void* id) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "##%p", id);
  return std::string(label) + buffer;
}

}  // namespace

bool InFrame(engine::World& world) {
  engine::GuiPass* pass = engine::GuiPass::Current();
  // The null test comes first so that a missing current pass and a world without a pass do not
  // count as a match.
  return pass && world.FindService<engine::GuiPass>() == pass && pass->InFrame();
}

void EnsurePass(engine::World& world) { engine::GuiPass::Of(world); }

// The reference leads into the static recording: the next Record may clear or grow the vector, so
// neither it nor a pointer from FindControl should be kept across drawing.
const std::vector<Control>& Controls() {
  // Only what the latest GUI frame of the current world drew.
  static const std::vector<Control> none;
  const Recording& r = TheRecording();
  engine::World* world = engine::World::Current();
  const engine::GuiPass* pass = world ? world->FindService<engine::GuiPass>() : nullptr;
  if (!pass || pass != r.pass || pass->FrameCount() != r.frame) return none;
  return r.controls;
}

const Control* FindControl(std::string_view label, std::string_view kind) {
  for (const Control& c : Controls())
    if (c.label == label && (kind.empty() || c.kind == kind)) return &c;
  return nullptr;
}

void Record(std::string_view kind, std::string_view label, bool enabled) {
  engine::GuiPass* pass = engine::GuiPass::Current();
  if (!pass) return;
  Recording& r = TheRecording();
  // The first control of a new frame, or of another pass, starts the list over; later ones append.
  if (r.pass != pass || r.frame != pass->FrameCount()) {
    r.pass = pass;
    r.frame = pass->FrameCount();
    r.controls.clear();
  }
  // Corners become origin and size: (10, 20) to (110, 60) is stored as 10, 20, 100, 40.
  ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  r.controls.push_back(
      {std::string(kind), std::string(label), engine::Rect(min.x, min.y, max.x - min.x, max.y - min.y),
       enabled});
}

// The smaller ratio wins so that a layout fits both ways: 2160 × 1920 gives min(2, 1) = 1, and 540
// × 1920 gives 0.5.
float ReferenceScale() {
  return std::min(engine::Screen::Width() / 1080.0f, engine::Screen::Height() / 1920.0f);
}

ImFont* PanelFont() {
  engine::GuiPass* pass = engine::GuiPass::Current();
  if (!pass) return nullptr;
  // Scale 1 asks for size 34; scale 0.4 gives 14, raised to 16, and scale 1.5 gives 51, cut to 40.
  return pass->FontAt(std::clamp(std::round(34 * ReferenceScale()), 16.0f, 40.0f));
}

bool Button(std::string_view label, const void* id, engine::Vector2 size, bool enabled) {
  if (!enabled) ImGui::BeginDisabled(true);
  const bool pressed = ImGui::Button(Id(label, id).c_str(), {size.x, size.y});
  // EndDisabled submits no item, so Record still sees the button's rectangle.
  if (!enabled) ImGui::EndDisabled();
  Record("button", label, enabled);
  return pressed && enabled;
}

bool Toggle(std::string_view label, const void* id, bool* value) {
  const bool changed = ImGui::Checkbox(Id(label, id).c_str(), value);
  Record("toggle", label);
  return changed;
}

void DrawTree(engine::SceneObject* root) {
  if (!root || !root->ActiveInHierarchy()) return;
  bool drewChildren = false;
  for (engine::Component* c : root->AllComponents()) {
    auto* element = dynamic_cast<DebugGuiElement*>(c);
    // A disabled element neither draws nor claims the children, so the walk can still go on below
    // it.
    if (!element || !element->IsActiveAndEnabled()) continue;
    element->DrawGui();
    drewChildren = drewChildren || element->DrawsChildren();
  }
  // One element that draws the children itself is enough to stop here; going on would draw them
  // twice.
  if (drewChildren) return;
  for (engine::SceneObject* child : root->Children()) DrawTree(child);
}

Panel::Panel(const char* kind, const void* owner, int imguiWindowFlags) {
  if (ImFont* font = PanelFont()) {
    // Pushed before Begin and popped after End, and font_ remembers the push so that the
    // destructor never pops a font that was not pushed.
    ImGui::PushFont(font);
    font_ = true;
  }
  char id[64];
  std::snprintf(id, sizeof id, "##%s%p", kind, owner);
  ImGui::Begin(id, nullptr, imguiWindowFlags | ImGuiWindowFlags_NoSavedSettings);
}

Panel::~Panel() {
  // ImGui wants an End for every Begin, whatever Begin returned.
  ImGui::End();
  if (font_) ImGui::PopFont();
}

}  // namespace DebugGui

void DebugGuiText::DrawGui() {
  ImGui::PushStyleColor(ImGuiCol_Text, DebugGui::ToIm(color));
  if (wrap) {
    // The "%s" keeps percent signs in the text from being read as format directives.
    ImGui::TextWrapped("%s", text.c_str());
  } else {
    ImGui::TextUnformatted(text.c_str());
  }
  ImGui::PopStyleColor();
  DebugGui::Record("text", text);
}

void DebugGuiButton::SetLabel(const std::string& label) {
  if (auto* t = Owner()->GetComponentInChildren<DebugGuiText>(true)) t->text = label;
}

std::string DebugGuiButton::Label() const {
  auto* t = Owner()->GetComponentInChildren<DebugGuiText>(true);
  return t ? t->text : std::string();
}

void DebugGuiButton::Press() {
  if (interactable) onClick.Invoke();
}

void DebugGuiButton::DrawGui() {
  const float scale = DebugGui::ReferenceScale();
  const float h = std::max(minHeight * scale, ImGui::GetFrameHeight());
  // A width of -FLT_MIN makes ImGui stretch the button to the right edge.
  const float w = width > 0 ? width * scale : -FLT_MIN;
  const engine::Color c = color;
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(c.r, c.g, c.b, c.a));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.05f, 0.05f, 0.08f, 1));
  const bool pressed = DebugGui::Button(Label(), this, {w, h}, interactable);
  // The four colours are popped before the click event runs, so listeners find the style stack as
  // it was.
  ImGui::PopStyleColor(4);
  if (pressed) Press();
}

void DebugGuiScrollArea::DrawGui() {
  float h = height;
  if (h <= 0) {
    // As tall as the rows: buttons at their height, anything else a line.
    const float scale = DebugGui::ReferenceScale();
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    for (engine::SceneObject* child : Owner()->Children()) {
      if (!child->ActiveInHierarchy()) continue;
      const auto* button = child->GetComponent<DebugGuiButton>();
      h += (button ? std::max(button->minHeight * scale, ImGui::GetFrameHeight())
                   : ImGui::GetTextLineHeight()) +
           spacing;
    }
    // Three text rows of 20 with spacing 4 add up to 72; a maxHeight of 60 cuts that to 60 and the
    // rest scrolls.
    if (maxHeight > 0) h = std::min(h, maxHeight);
    // BeginChild takes a height of 0 as the remaining space, so an empty list is given one frame
    // height instead.
    h = std::max(h, ImGui::GetFrameHeight());
  }
  char id[32];
  std::snprintf(id, sizeof id, "##scroll%p", static_cast<const void*>(this));
  ImGui::BeginChild(id, {0, h}, false);
  for (engine::SceneObject* child : Owner()->Children()) DebugGui::DrawTree(child);
  ImGui::EndChild();
}
