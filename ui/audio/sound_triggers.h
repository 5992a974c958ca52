#pragma once
// Components that play toolkit sounds from buttons and animation events. Sounds are sent by
// their vocabulary NAME ("NQ_Larkmoor_Menu_Click"), never by number.

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "ui/audio/audio_names.h"

// One effect. `PlaySound` is bound to a button's click by the screen builder, or called by the
// animation event "PlaySound" of an animator on the same object (an event that names a sound
// is PlayAnimationSound's).
class PlaySFX : public engine::Component, public engine::AnimationEventReceiver {
 public:
  AudioSFXNames _soundEnum = AudioSFXNames::NQ_Larkmoor_Button_Play;

  // Plays `_soundEnum` at the default volume, at once.
  void PlaySound();
  bool OnAnimationEvent(const engine::AnimationEvent& event) override;
};

// The game-start countdown's sounds. Before its first frame it plays "NQ_Larkmoor_Gamemode_Title"
// (volume 1, 0.25 s delay, from the start). The countdown animation's events
// "CountDownSoundOne" (plays "NQ_Larkmoor_Go"), "CountDownSoundTwo" and "CountDownSoundThree"
// (both silent) reach it when it sits on the animator's object.
class CountDownSoundTriggers : public engine::Component, public engine::AnimationEventReceiver {
 public:
  static constexpr float kTitleDelay = 0.25f;

  void CountDownSoundOne();
  void CountDownSoundTwo() {}
  void CountDownSoundThree() {}
  bool OnAnimationEvent(const engine::AnimationEvent& event) override;

 protected:
  void OnStart() override;
};

// Sounds at animation moments (a card landing, a chip, a banner, the clock's last seconds): the
// animation event "PlaySound" (`kEvent`) of an animator on the same object names the effect by
// its AudioSFXNames member in its text parameter; its number parameter, when above 0, is the
// volume (else 1). `AddSoundEvent` puts such an event into a clip. An event that names no effect
// is logged and plays nothing.
class PlayAnimationSound : public engine::Component, public engine::AnimationEventReceiver {
 public:
  static constexpr const char* kEvent = "PlaySound";

  void PlaySound(AudioSFXNames sfxName, float volume = 1);
  bool OnAnimationEvent(const engine::AnimationEvent& event) override;
  std::string TypeName() const override { return "PlayAnimationSound"; }
};

void AddSoundEvent(engine::AnimationClip& clip, float time, AudioSFXNames sound, float volume = 0);

// The countdown's visual states, kept for the screen's builder; nothing reads them.
class CountdownStatesHelper : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SceneObject>> CountdownStates;
};
