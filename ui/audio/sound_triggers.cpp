#include "ui/audio/sound_triggers.h"

#include "engine/audio/audio_toolkit.h"

void PlaySFX::PlaySound() {
  engine::AudioToolkit::Instance().Play(engine::NameOf(_soundEnum));
}

bool PlaySFX::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.function != "PlaySound") return false;
  PlaySound();
  return true;
}

void CountDownSoundTriggers::OnStart() {
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Gamemode_Title),
                                        1.0f, kTitleDelay, 0.0f);
}

void CountDownSoundTriggers::CountDownSoundOne() {
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Go));
}

bool CountDownSoundTriggers::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.function == "CountDownSoundOne") {
    CountDownSoundOne();
  } else if (event.function == "CountDownSoundTwo") {
    CountDownSoundTwo();
  } else if (event.function == "CountDownSoundThree") {
    CountDownSoundThree();
  } else {
    return false;
  }
  return true;
}
