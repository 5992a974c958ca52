#pragma once
// Advances an audio toolkit's clock at the start of every frame (the world's input pass) by the
// unscaled frame delta, so that delays and music time follow real time, not the game's time
// scale. Put one on a persistent object; it keeps the clock going while its object is inactive
// and stops when it is destroyed.

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

class AudioToolkit;

class AudioToolkitUpdater : public Component {
 public:
  AudioToolkitUpdater() = default;
  // Null: whatever AudioToolkit::Instance() is at each frame.
  explicit AudioToolkitUpdater(AudioToolkit* toolkit) : toolkit_(toolkit) {}

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  AudioToolkit* toolkit_ = nullptr;
  EventToken token_ = 0;
};

}  // namespace engine
