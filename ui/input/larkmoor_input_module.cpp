/*
 * Adjusts drag detection to the screen's density, limits input to one touch and hands out pointer
 * records through the registered module.
 */
#include "ui/input/larkmoor_input_module.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"

void LarkmoorInputModule::OnCreated() {
  _instance = this;
}

int LarkmoorInputModule::ScaledDragThreshold(int threshold, float dpi) {
  // A threshold of 10 becomes 30 at 480 dpi; at 96 dpi the scaled 6 loses to the original 10, so
  // the threshold never shrinks.
  return std::max(threshold, static_cast<int>(dpi * static_cast<float>(threshold) / 160.0f));
}

void LarkmoorInputModule::OnStart() {
  if (engine::EventSystem* events = engine::EventSystem::Of(world()))
    events->SetPixelDragThreshold(
        ScaledDragThreshold(events->PixelDragThreshold(), engine::Screen::Dpi()));
  engine::InputState::Of(world()).SetMultiTouchEnabled(false);
}

engine::PointerEventData& LarkmoorInputModule::GetPointerEventData(int pointerId) {
  if (LarkmoorInputModule* module = Instance())
    if (engine::EventSystem* events = engine::EventSystem::Of(module->world()))
      return events->GetPointerEventData(pointerId);
  static engine::PointerEventData none;
  // The fallback record is shared and writable, so it is reset on each call to drop whatever an
  // earlier caller wrote.
  none = engine::PointerEventData{};
  none.pointerId = pointerId;
  return none;
}
