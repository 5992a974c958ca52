// SDL2 output: a float device whose callback renders a `Synth`. Main-thread calls take the
// device lock, so the callback never sees a half-changed voice list.

#include <SDL.h>

#include <string_view>

#include "engine/audio/audio_backend.h"
#include "engine/audio/synth.h"

namespace engine {
namespace {

class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend() = default;
  // Closing the device comes first, since it ends the callback that still reads synth_.
  // audioStarted_ is kept apart from device_ because Open can start the subsystem and then fail
  // before a device exists.
  ~SdlAudioBackend() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Empty on success, else the reason.
  std::string Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
      return std::string("SDL audio did not start: ") + SDL_GetError();
    audioStarted_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    std::string_view name = driver ? driver : "";
    // The dummy and disk drivers open without error but play nothing aloud, so they count as no
    // device.
    if (name.empty() || name == "dummy" || name == "disk")
      return "no audio device (driver \"" + std::string(name) + "\")";

    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Rate and channel count may come back different from want, so have is what counts below. A
    // format change is not allowed, so SDL converts if needed and Callback can write floats.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) return std::string("no audio device opened: ") + SDL_GetError();
    // The callback has not run yet: the device starts paused.
    channels_ = have.channels > 0 ? have.channels : 2;
    // Set before unpausing, because this assignment takes no lock and the callback renders from
    // synth_ as soon as it runs.
    synth_ = Synth(have.freq);
    SDL_PauseAudioDevice(device_, 0);
    return {};
  }

  bool HasDevice() const override { return device_ != 0; }
  void StartVoice(const VoiceStart& voice) override {
    Locked([&] { synth_.Start(voice); });
  }
  void SetVoiceGain(uint32_t voice, float gain) override {
    Locked([&] { synth_.SetGain(voice, gain); });
  }
  void StopVoice(uint32_t voice, float fade) override {
    Locked([&] { synth_.Stop(voice, fade); });
  }
  void StopAllVoices() override {
    Locked([&] { synth_.StopAll(); });
  }

 private:
  static void Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudioBackend*>(user);
    // For example, 8192 bytes of stereo floats are 8192 / 4 / 2 = 1024 frames. SDL holds the
    // device lock around this callback, so it takes none itself.
    int frames = bytes / static_cast<int>(sizeof(float)) / self->channels_;
    self->synth_.Render(reinterpret_cast<float*>(stream), frames, self->channels_);
  }

  template <class F>
  void Locked(F&& f) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    f();
    SDL_UnlockAudioDevice(device_);
  }

  SDL_AudioDeviceID device_ = 0;
  bool audioStarted_ = false;
  int channels_ = 2;
  Synth synth_;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudioBackend(std::string* whyNot) {
  auto backend = std::make_unique<SdlAudioBackend>();
  std::string reason = backend->Open();
  // On failure the unique_ptr destroys the backend, whose destructor undoes whatever Open had
  // started.
  if (!reason.empty()) {
    if (whyNot) *whyNot = std::move(reason);
    return nullptr;
  }
  return backend;
}

}  // namespace engine
