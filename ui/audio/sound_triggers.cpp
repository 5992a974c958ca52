/*
 * Turns clicks, animation events and a component's start into toolkit plays by effect name. The
 * event handlers return true for an event they take and false for one they leave alone. PlaySFX
 * and PlayAnimationSound both answer to "PlaySound" and divide it by the text parameter: empty for
 * the first, filled for the second. AddSoundEvent writes events in the form the second reads.
 */
#include "ui/audio/sound_triggers.h"

#include "engine/audio/audio_toolkit.h"
#include "engine/core/log.h"

void PlaySFX::PlaySound() {
  engine::AudioToolkit::Instance().Play(engine::NameOf(_soundEnum));
}

bool PlaySFX::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.function != "PlaySound" || !event.stringParameter.empty()) return false;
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
    // Plays nothing, but matching the name makes the event count as handled.
    CountDownSoundTwo();
  } else if (event.function == "CountDownSoundThree") {
    CountDownSoundThree();
  } else {
    return false;
  }
  return true;
}

void PlayAnimationSound::PlaySound(AudioSFXNames sfxName, float volume) {
  engine::AudioToolkit::Instance().Play(engine::NameOf(sfxName), volume);
}

bool PlayAnimationSound::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.function != kEvent || event.stringParameter.empty()) return false;
  const std::optional<AudioSFXNames> sound = engine::TryParse<AudioSFXNames>(event.stringParameter);
  if (!sound) {
    engine::log::Warning("PlayAnimationSound: no sound effect is called \"" + event.stringParameter + "\"");
    // Still true: the event was addressed to this component, and just its sound name is unknown.
    return true;
  }
  // 0 or less means "not given": AddSoundEvent's default of 0 plays at 1, while 0.5 plays at 0.5.
  PlaySound(*sound, event.floatParameter > 0 ? event.floatParameter : 1.0f);
  return true;
}

void AddSoundEvent(engine::AnimationClip& clip, float time, AudioSFXNames sound, float volume) {
  engine::AnimationEvent event;
  event.time = time;
  event.function = PlayAnimationSound::kEvent;
  event.stringParameter = engine::NameOf(sound);
  event.floatParameter = volume;
  clip.AddEvent(std::move(event));
}
