/*
 * Plays a clip by registering it under this source's own settings first, then keeps its id so that
 * Stop knows what to end.
 */
#include "ui/audio/audio_source.h"

#include "engine/audio/audio_toolkit.h"

engine::AudioToolkit& AudioSource::Toolkit() const {
  return toolkit_ ? *toolkit_ : engine::AudioToolkit::Instance();
}

void AudioSource::Play() {
  Stop();
  if (clip.IsNull()) return;
  engine::AudioToolkit& toolkit = Toolkit();
  engine::SoundEntry entry;
  entry.id = clip.id;
  entry.kind = engine::SoundKind::Effect;
  entry.category = category;
  entry.group = outputGroup;
  entry.loop = loop;
  toolkit.Register(std::move(entry));
  toolkit.Play(clip.id, volume);
  playing_ = clip.id;
}

void AudioSource::Stop() {
  if (playing_.empty()) return;
  // Moved out first, so `playing_` is already empty when the toolkit is called.
  std::string id = std::move(playing_);
  playing_.clear();
  Toolkit().Stop(id);
}
