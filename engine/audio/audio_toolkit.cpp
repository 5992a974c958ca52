/*
 * Turns play requests into voices, times them against a clock that moves only in Update, and
 * passes the audible ones to the backend. A request is logged first, then resolved against the
 * library and queued in `voices_`; it starts at once without a delay, otherwise in the Update that
 * reaches its due time. `music_` holds the id of the single music voice. Changes to mute, category
 * or mixer levels go through RefreshGains, which recomputes the gain of started voices.
 */
#include "engine/audio/audio_toolkit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Not owned; the destructor clears it if the toolkit set here goes away first.
AudioToolkit* g_instance = nullptr;

// Maps negative, NaN and infinite input to 0, so bad arguments can't reach the clock or due times.
float NonNegative(float v) {
  return std::isfinite(v) && v > 0 ? v : 0.0f;
}

}  // namespace

AudioToolkit::AudioToolkit() : AudioToolkit(nullptr) {}

AudioToolkit::AudioToolkit(std::unique_ptr<AudioBackend> backend)
    : backend_(std::move(backend)), mixer_(AudioMixer::Default()) {
  // Capturing `this` is sound because the toolkit can't be copied or moved and the mixer is its
  // member.
  mixer_.SetOnChanged([this] { RefreshGains(); });
}

AudioToolkit::~AudioToolkit() {
  if (g_instance == this) g_instance = nullptr;
  if (backend_) backend_->StopAllVoices();
}

AudioToolkit& AudioToolkit::Instance() {
  if (g_instance) return *g_instance;
  static AudioToolkit fallback;
  return fallback;
}

void AudioToolkit::SetInstance(AudioToolkit* toolkit) {
  g_instance = toolkit;
}

// --- output

bool AudioToolkit::OpenDevice() {
  std::string why;
  auto backend = OpenSdlAudioBackend(&why);
  if (!backend) {
    if (!reportedNoDevice_) log::Info("audio: " + why + "; sounds are only recorded");
    reportedNoDevice_ = true;
    return false;
  }
  SetBackend(std::move(backend));
  return true;
}

void AudioToolkit::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // The old backend must be silenced before the assignment below destroys it.
  if (backend_) backend_->StopAllVoices();
  backend_ = std::move(backend);
  // Effects are short: they end with the old output. The music goes on where it is.
  std::erase_if(voices_, [](const Voice& v) { return v.kind == SoundKind::Effect && v.started; });
  // MusicTime has to be read while `started` is still true, since for a waiting voice it returns
  // only the start time. The position is lent to `startTime` for the restart and then undone,
  // because MusicTime adds the time since `due` to it. With start 5, due 10, clock 40 and length
  // 60, the track resumes at 35; keeping 35 as its start would make MusicTime report 5.
  if (Voice* m = FindVoice(music_.voice); m && m->started) {
    float at = MusicTime();
    m->started = false;
    m->fadeIn = 0;
    float original = m->startTime;
    m->startTime = at;
    StartVoice(*m);
    m->startTime = original;
  }
}

// --- library

void AudioToolkit::Register(SoundEntry entry) {
  if (entry.id.empty()) return;
  // The key is copied because the entry, id included, is moved in the same statement.
  std::string id = entry.id;
  library_[std::move(id)] = std::move(entry);
}

const SoundEntry* AudioToolkit::Find(std::string_view id) const {
  auto it = library_.find(id);
  return it == library_.end() ? nullptr : &it->second;
}

// --- clips

void AudioToolkit::SetClipSource(ClipSource source) {
  clipSource_ = std::move(source);
  // Voices already made hold their own reference to their clip, so they are unaffected.
  clips_.clear();
}

std::shared_ptr<const SoundClip> AudioToolkit::Clip(std::string_view id) {
  if (!clipSource_ || id.empty()) return nullptr;
  auto it = clips_.find(id);
  if (it == clips_.end()) {
    std::shared_ptr<const SoundClip> clip = clipSource_(id);
    // A clip without samples counts as a miss, so the placeholder tone is used and the null is
    // cached.
    if (clip && clip->samples.empty()) clip = nullptr;
    it = clips_.emplace(std::string(id), std::move(clip)).first;
  }
  return it->second;
}

double AudioToolkit::SoundLength(std::string_view id, SoundKind kind) {
  if (std::shared_ptr<const SoundClip> clip = Clip(id)) return clip->Length();
  return MakePlaceholderSound(id, kind).length;
}

// Defaults follow the registered entry's kind, not the requested one: a Music entry without a
// category passed to Play lands in "MusicList", though its voice is still an effect and obeys
// mute.
SoundEntry AudioToolkit::Resolve(std::string_view id, SoundKind kind, bool& registered) const {
  SoundEntry e;
  if (const SoundEntry* found = Find(id)) {
    e = *found;
    registered = true;
  } else {
    e.id = std::string(id);
    e.kind = kind;
    registered = false;
  }
  if (e.category.empty())
    e.category = e.kind == SoundKind::Music ? kMusicCategory : kEffectCategory;
  if (e.group.empty()) e.group = e.kind == SoundKind::Music ? "Music" : "Master";
  e.volume = NonNegative(e.volume);
  return e;
}

// --- requests

void AudioToolkit::Record(PlayRecord record) {
  record.clock = static_cast<float>(clock_);
  if (World* w = World::Current()) record.frame = w->time().FrameCount();
  record.muted = muted_;
  log_.push_front(std::move(record));
  while (log_.size() > logCapacity_) log_.pop_back();
}

void AudioToolkit::SetPlayLogCapacity(size_t entries) {
  logCapacity_ = std::max<size_t>(entries, 1);
  while (log_.size() > logCapacity_) log_.pop_back();
}

int AudioToolkit::CountPlays(std::string_view id) const {
  // Requests made while muted count too; stop requests don't.
  return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const PlayRecord& r) {
    return r.id == id && (r.request == AudioRequest::Effect || r.request == AudioRequest::Music);
  }));
}

// Logs the volume as requested, before the entry's own volume is applied.
SoundEntry AudioToolkit::RecordPlay(AudioRequest request, std::string_view id, float volume,
                                    float delay, float startTime) {
  bool registered = false;
  SoundEntry e = Resolve(id, request == AudioRequest::Music ? SoundKind::Music : SoundKind::Effect,
                         registered);
  PlayRecord r;
  r.request = request;
  r.id = e.id;
  r.volume = volume;
  r.delay = delay;
  r.startTime = startTime;
  r.category = e.category;
  r.registered = registered;
  Record(std::move(r));
  return e;
}

AudioToolkit::Voice AudioToolkit::MakeVoice(const SoundEntry& e, SoundKind kind, float volume,
                                            float startTime) {
  Voice v;
  // Ids start at 1, leaving 0 to mean no voice in `music_` and FindVoice.
  v.id = ++nextVoice_;
  v.sound = e.id;
  v.kind = kind;
  v.category = e.category;
  v.group = e.group;
  v.volume = volume * e.volume;
  v.startTime = startTime;
  v.tone = MakePlaceholderSound(e.id, kind);
  v.clip = Clip(e.id);
  v.length = v.clip ? v.clip->Length() : v.tone.length;
  return v;
}

void AudioToolkit::Play(std::string_view id) {
  Play(id, 1.0f, 0.0f, 0.0f);
}

void AudioToolkit::Play(std::string_view id, float volume, float delay, float startTime) {
  volume = NonNegative(volume);
  delay = NonNegative(delay);
  startTime = NonNegative(startTime);
  SoundEntry e = RecordPlay(AudioRequest::Effect, id, volume, delay, startTime);
  // This check follows RecordPlay so that muted and empty requests still appear in the log.
  if (muted_ || id.empty()) return;

  Voice v = MakeVoice(e, SoundKind::Effect, volume, startTime);
  v.loop = e.loop;
  if (!v.loop && startTime >= v.length) return;  // starts past its end: nothing to hear
  v.due = clock_ + delay;
  // At clock 10 with delay 2, a 3 s sound started 1 s in is due at 12 and ends at 14.
  v.ends = v.due + (v.length - startTime);
  voices_.push_back(std::move(v));
  if (delay <= 0) StartVoice(voices_.back());
}

void AudioToolkit::Stop(std::string_view id) {
  PlayRecord r;
  r.request = AudioRequest::StopEffect;
  r.id = std::string(id);
  Record(std::move(r));
  // Ids are collected first because DropVoice erases from `voices_`, which would break the loop
  // over it.
  std::vector<uint32_t> ids;
  for (const Voice& v : voices_)
    if (v.kind == SoundKind::Effect && v.sound == id) ids.push_back(v.id);
  for (uint32_t i : ids) DropVoice(i, 0);
}

void AudioToolkit::PlayMusic(std::string_view id) {
  PlayMusic(id, 1.0f, 0.0f, 0.0f);
}

void AudioToolkit::PlayMusic(std::string_view id, float volume, float delay, float startTime) {
  volume = NonNegative(volume);
  delay = NonNegative(delay);
  startTime = NonNegative(startTime);
  SoundEntry e = RecordPlay(AudioRequest::Music, id, volume, delay, startTime);

  bool heard = false;
  // The old track goes at the time of the request, even if the new one is delayed; the new one's
  // fade-in then begins only when it is due. `heard` must be saved before DropVoice, which
  // invalidates `old`.
  if (const Voice* old = FindVoice(music_.voice)) {
    heard = old->started;
    DropVoice(old->id, heard ? crossfade_ : 0);
  }
  music_ = {};
  // An empty id therefore acts as a stop, fading over the crossfade time if a track was heard.
  if (id.empty()) return;

  Voice v = MakeVoice(e, SoundKind::Music, volume, startTime);
  v.loop = true;
  v.due = clock_ + delay;
  v.fadeIn = heard ? crossfade_ : 0;
  music_ = {e.id, v.id};
  voices_.push_back(std::move(v));
  if (delay <= 0) StartVoice(voices_.back());
}

void AudioToolkit::StopMusic(float fade) {
  fade = NonNegative(fade);
  PlayRecord r;
  r.request = AudioRequest::StopMusic;
  r.fade = fade;
  Record(std::move(r));
  // The voice leaves the toolkit now; the fade itself is left to the backend.
  if (music_.voice) DropVoice(music_.voice, fade);
  music_ = {};
}

void AudioToolkit::StopAll() {
  PlayRecord r;
  r.request = AudioRequest::StopAll;
  Record(std::move(r));
  if (backend_) backend_->StopAllVoices();
  voices_.clear();
  music_ = {};
}

float AudioToolkit::MusicTime() const {
  const Voice* v = FindVoice(music_.voice);
  if (!v) return 0;
  if (!v->started) return v->startTime;
  // Counts from `due`, not from the Update that started the voice. With start 5, due 10, clock 70
  // and length 60, 65 wraps to 5. The length check below avoids the NaN that fmod gives for a zero
  // divisor.
  double t = v->startTime + (clock_ - v->due);
  if (v->length > 0) t = std::fmod(t, v->length);
  return static_cast<float>(t);
}

int AudioToolkit::ActiveEffectCount() const {
  return static_cast<int>(std::count_if(
      voices_.begin(), voices_.end(), [](const Voice& v) { return v.kind == SoundKind::Effect; }));
}

// --- voices

AudioToolkit::Voice* AudioToolkit::FindVoice(uint32_t id) {
  if (id == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioToolkit::Voice* AudioToolkit::FindVoice(uint32_t id) const {
  return const_cast<AudioToolkit*>(this)->FindVoice(id);
}

void AudioToolkit::DropVoice(uint32_t id, float fade) {
  auto it =
      std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  // A waiting voice was never given to the backend, so there is nothing to stop there.
  if (it->started && backend_) backend_->StopVoice(id, fade);
  voices_.erase(it);
}

float AudioToolkit::GainOf(const Voice& v) const {
  if (v.kind == SoundKind::Effect && muted_) return 0;
  // Volume 0.8, category 0.5 and group gain 0.1 give 0.04. The result may exceed 1, since a mixer
  // group can amplify.
  float g = v.volume * GetCategoryVolume(v.category) * mixer_.GroupGain(v.group);
  return std::isfinite(g) && g > 0 ? g : 0.0f;
}

void AudioToolkit::StartVoice(Voice& v) {
  // Set even without a backend, so that music time and the end of one-shots still follow the
  // clock. The gain is taken now, so level changes made during the delay count.
  v.started = true;
  v.gain = GainOf(v);
  if (!backend_) return;
  VoiceStart s;
  s.voice = v.id;
  s.sound = v.sound;
  s.kind = v.kind;
  s.tone = v.tone;
  s.clip = v.clip;
  s.gain = v.gain;
  s.startTime = v.startTime;
  s.loop = v.loop;
  s.fadeIn = v.fadeIn;
  backend_->StartVoice(s);
}

void AudioToolkit::RefreshGains() {
  for (Voice& v : voices_) {
    // Waiting voices are skipped because StartVoice computes their gain afresh.
    if (!v.started) continue;
    float g = GainOf(v);
    if (g == v.gain) continue;
    v.gain = g;
    if (backend_) backend_->SetVoiceGain(v.id, g);
  }
}

void AudioToolkit::Update(float seconds) {
  clock_ += NonNegative(seconds);
  // Start what is due (in request order), then forget one-shots that have ended.
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (v.started || clock_ < v.due) continue;
    if (v.kind == SoundKind::Effect && muted_) {
      // Marked instead of erased, since erasing here would shift the voices this loop has yet to
      // visit. Mute is tested at the due time, so an effect unmuted while waiting still plays.
      v.ends = -1;  // dropped below, never heard
      continue;
    }
    StartVoice(v);
  }
  // Music is kept until replaced or stopped. If one long step passes both `due` and `ends`, a
  // one-shot is started and forgotten in the same call; no StopVoice is sent, as the backend ends
  // it by itself.
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.kind != SoundKind::Effect) return false;
    if (v.ends < 0) return true;
    return !v.loop && v.started && clock_ >= v.ends;
  });
}

// --- levels

float AudioToolkit::GetCategoryVolume(std::string_view category) const {
  auto it = categories_.find(category);
  return it == categories_.end() ? 1.0f : it->second;
}

void AudioToolkit::SetCategoryVolume(std::string_view category, float volume) {
  // NaN and both infinities become 0, so even positive infinity silences the category instead of
  // clamping to 1.
  float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  auto it = categories_.find(category);
  if (it == categories_.end()) {
    categories_.emplace(std::string(category), v);
  } else {
    it->second = v;
  }
  RefreshGains();
}

void AudioToolkit::SetMuted(bool muted) {
  muted_ = muted;
  // Effects already playing drop to gain 0 but keep running, so unmuting brings them back further
  // along, not from where they went quiet.
  RefreshGains();
}

}  // namespace engine
