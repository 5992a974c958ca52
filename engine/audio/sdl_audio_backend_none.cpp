// Built without SDL2: there is never a device, every sound is only recorded.

#include "engine/audio/audio_backend.h"

namespace engine {

std::unique_ptr<AudioBackend> OpenSdlAudioBackend(std::string* whyNot) {
  if (whyNot) *whyNot = "built without SDL2";
  return nullptr;
}

}  // namespace engine
