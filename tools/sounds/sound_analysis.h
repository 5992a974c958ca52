#pragma once
// What a clip measures: its length, its peak and loudness, where its energy sits in the
// spectrum, how fast it starts and how well its end joins its start. The sound tests hold the
// shipped clips to these figures, and `make_sounds --report` prints them.

#include "engine/audio/sound_clip.h"

namespace SoundAnalysis {

struct Figures {
  double seconds = 0;
  double peakDb = -200;      // dBFS of the largest sample
  double rmsDb = -200;       // dBFS RMS over the whole clip
  double loudestDb = -200;   // dBFS RMS of its loudest 50 ms
  double centroidHz = 0;     // energy-weighted mean frequency
  double attackSeconds = 0;  // time until the signal first comes within 6 dB of its peak
  double joinJump = 0;       // |last sample - first sample| relative to the peak (loops)
};

Figures Measure(const engine::SoundClip& clip);

}  // namespace SoundAnalysis
