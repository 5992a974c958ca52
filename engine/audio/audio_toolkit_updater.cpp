/*
 * Ties a per-frame callback to the component's life: it captures this, so OnDestroyed removes it
 * by token, and zero means none is held.
 */
#include "engine/audio/audio_toolkit_updater.h"

#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"

namespace engine {

void AudioToolkitUpdater::OnCreated() {
  token_ = world().inputPass.AddBound(this, [this] {
    AudioToolkit& t = toolkit_ ? *toolkit_ : AudioToolkit::Instance();
    t.Update(time().UnscaledDeltaTime());
  });
}

void AudioToolkitUpdater::OnDestroyed() {
  if (token_) world().inputPass.Remove(token_);
  token_ = 0;
}

}  // namespace engine
