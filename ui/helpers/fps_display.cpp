/*
 * Smooths the frame time and draws it as a one-line label. OnFrame updates the average, and OnGui
 * turns it into text and keeps the result in label_, which is filled even when no GUI pass is
 * current.
 */
#include "ui/helpers/fps_display.h"

#include "engine/render/gui_pass.h"
#include "engine/text/format.h"
#include "engine/ui/screen.h"

void FPSDisplay::OnEnabled() {
  engine::GuiPass::Of(world());  // the pass exists before the GUI phase it draws in
}

void FPSDisplay::OnFrame() {
  // Starting from 0, steady 20 ms frames give 2 ms, then 3.8 ms, so the first rates shown are far
  // too high until the average settles.
  deltaTime += (time().UnscaledDeltaTime() - deltaTime) * kSmoothing;
}

std::string FPSDisplay::Text() const {
  const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
  return engine::Format("{0:0.0} ms ({1:0.} fps)", deltaTime * 1000.0f, fps);
}

void FPSDisplay::OnGui() {
  const int w = engine::Screen::Width();
  const int h = engine::Screen::Height() / 50;
  label_.rect = engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
  label_.fontSize = h;
  label_.text = Text();
  if (engine::GuiPass* gui = engine::GuiPass::Current()) {
    engine::GuiTextStyle style;
    style.fontSize = static_cast<float>(h);
    style.color = label_.color;
    style.alignment = engine::TextAnchor::UpperLeft;
    gui->Label(label_.rect, label_.text, style);
  }
}
