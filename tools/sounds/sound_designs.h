#pragma once
// The game's sounds, designed by synthesis: one design per sound effect and music track the app
// plays, by its id (the AudioSFXNames and AudioMusicNames member names). `make_sounds` writes
// them as the WAV files the game ships (resources/Audio/<id>.wav); the game loads those.
//
// Families, shaped like what they are:
// - cards: a snap of band-passed noise (1–6 ms) over a papery low thump, after an airy slide
//   when the card is dealt; drops, deals, flops and shuffles are trains of such flicks;
// - chips: bright clay clicks (a noise tick over ceramic partials around 3–8 kHz, ringing
//   5–12 ms); all in is a push of chips with a settling cluster;
// - buttons and menus: short wooden or glassy clicks and soft whooshes;
// - the clock: a woodblock tick, a warning double tick, a time-up bell;
// - feedback and rewards: mallet and electric-piano figures that climb with the result (ok, nice,
//   great, the nuts), bells for prizes, falling minor figures for misses;
// - music: seamless jazz loops (electric piano or piano comping, walking upright bass, brushes and
//   ride cymbal, pads for the calm ones), each with its own key, tempo and changes.
// Effects are 24 kHz, music 22.05 kHz, mono 16-bit; each is normalised to the level its use needs.

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace SoundDesigns {

inline constexpr int kEffectRate = 24000;
inline constexpr int kMusicRate = 22050;

struct Design {
  std::string id;
  bool music = false;
  engine::SoundClip (*render)() = nullptr;
};

// Every design, effects first, in the vocabularies' order.
const std::vector<Design>& All();
// The design for `id`, or null.
const Design* Find(std::string_view id);

}  // namespace SoundDesigns
