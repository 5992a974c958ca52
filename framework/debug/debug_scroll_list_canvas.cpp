/*
 * Creates and draws the debug list panel and its text rows, and logs lifecycle events for three
 * small components. Create makes sure the templates exist, instantiates one and adjusts the
 * result; rows are then hung under the canvas's content panel. In a GUI frame OnGui sizes a window
 * to the display and passes the object's children to DrawTree. The position and rotation set by
 * Reposition do not affect that window, but the object's local x scale does.
 */
#include "framework/debug/debug_scroll_list_canvas.h"

#include <imgui.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/scene/templates.h"
#include "engine/ui/camera.h"
#include "framework/debug/debug_templates.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"

DebugScrollListCanvas* DebugScrollListCanvas::Create(engine::World& world, bool useWorldSpace,
                                                     float distance, float scale) {
  // The templates have to be registered before InstantiateGo asks for one by path.
  DebugTemplates::Ensure(world);
  engine::SceneObject* go = NQCore::NQGoHelpers::InstantiateGo(world, kTemplate);
  auto* canvas = go ? go->GetComponent<DebugScrollListCanvas>() : nullptr;
  if (!canvas) return nullptr;
  // Set before Reposition, which reads it.
  canvas->_distance = distance;
  canvas->Reposition();
  // Multiplies the scale the template brings along instead of replacing it.
  go->SetLocalScale(go->LocalScale() * scale);
  if (!useWorldSpace) canvas->_renderMode = RenderMode::ScreenSpaceOverlay;
  return canvas;
}

// Without a main camera the object keeps its pose. A camera at the origin looking along (0, 0, 1)
// with distance 5 puts the panel at (0, 0, 5), turned the same way as the camera.
void DebugScrollListCanvas::Reposition() {
  engine::Camera* camera = engine::Camera::MainOf(world());
  if (!camera) return;
  engine::SceneObject* cam = camera->Owner();
  const engine::Vector3 forward = cam->Forward();
  Owner()->SetPosition(cam->Position() + forward * _distance);
  Owner()->SetRotation(engine::Quaternion::LookRotation(forward));
}

void DebugScrollListCanvas::EnableTitle(bool enabled) {
  if (engine::SceneObject* title = TitlePanel.Get()) title->SetActive(enabled);
}

void DebugScrollListCanvas::SetTitleText(const std::string& text) {
  if (DebugGuiText* t = TitleText.Get()) t->text = text;
}

void DebugScrollListCanvas::ReplaceTitle(engine::SceneObject* title) {
  engine::SceneObject* panel = TitlePanel.Get();
  if (!title || !panel) return;
  // The old panel is only switched off, not destroyed, and its parent is still needed on the next
  // step.
  panel->SetActive(false);
  title->SetParent(panel->Parent(), false);
  title->SetAsFirstSibling();
}

void DebugScrollListCanvas::OnGui() {
  if (!DebugGui::InFrame(world())) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float s = Owner()->LocalScale().x > 0 ? Owner()->LocalScale().x : 1;
  // Full width, as tall as the rows up to most of the screen, a little above the middle.
  const ImVec2 size{display.x * 0.9f * s, display.y * 0.84f * s};
  // Has to be set before the tree is drawn, because the scroll area reads maxHeight in its
  // DrawGui. Six rows stay outside the list: a display height of 1000 at scale 1 with rows of 30
  // leaves 840 - 180 = 660.
  if (auto* area = ContentPanel.Get() ? ContentPanel->GetComponent<DebugGuiScrollArea>() : nullptr)
    area->maxHeight = size.y - 6 * ImGui::GetFrameHeightWithSpacing();
  ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.08f}, ImGuiCond_Always, {0.5f, 0});
  // Equal minimum and maximum widths fix the width, while the height follows the content up to
  // size.y. Like the position, this applies to the next Begin, so it must precede the Panel.
  ImGui::SetNextWindowSizeConstraints({size.x, 0}, size);
  DebugGui::Panel panel("DebugScrollListCanvas", this,
                        ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                            ImGuiWindowFlags_AlwaysAutoResize);
  for (engine::SceneObject* child : Owner()->Children()) DebugGui::DrawTree(child);
}

DebugScrollListCanvasTextItem* DebugScrollListCanvasTextItem::Create(engine::World& world,
                                                                     DebugScrollListCanvas* canvas,
                                                                     const std::string& text) {
  DebugTemplates::Ensure(world);
  engine::SceneObject* go = NQCore::NQGoHelpers::InstantiateGo(world, _prefabName);
  auto* item = go ? go->GetComponent<DebugScrollListCanvasTextItem>() : nullptr;
  if (!item) return nullptr;
  if (DebugGuiText* t = item->TextItem.Get()) t->text = text;
  // Without a canvas the row stays where InstantiateGo put it.
  if (canvas)
    if (engine::SceneObject* content = canvas->ContentPanel.Get()) go->SetParent(content, false);
  return item;
}

void OnAwakeLogger::OnCreated() {
  ZJDebug::LogFormat("====================== Awake: {0} ==========================", Owner()->Name());
}

void OnDestroyLogger::OnDestroyed() {
  ZJDebug::LogFormat("====================== OnDestroy: {0} ==========================",
                     Owner()->Name());
}

void EnableDisableTester::OnEnabled() { engine::log::Info("OnEnable: " + Owner()->Name()); }
void EnableDisableTester::OnDisabled() { engine::log::Info("OnDisable: " + Owner()->Name()); }
void EnableDisableTester::OnFrame() { engine::log::Info("Update"); }
