/*
 * Runs the sound components against a toolkit with a fake backend, so that tests can read what
 * happened instead of hearing it. A request passes from a component or the AudioManager to the
 * toolkit, which notes it in its play log; voices that start, and their gains, show up in the
 * shared journal. The log therefore tells what was asked for, and the journal what would be heard.
 * AudioFixture makes its toolkit the global instance for the length of a test. The manager has to
 * be initialized before its clip table can be used, and the tests about timing move the world on
 * in fixed steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/audio/audio_toolkit_updater.h"
#include "engine/audio/fake_backend.h"
#include "engine/core/world.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_manager.h"
#include "ui/audio/audio_names.h"
#include "ui/audio/audio_setup.h"
#include "ui/audio/sound_triggers.h"

using engine::AudioRequest;
using engine::AudioToolkit;
using engine::LogLevel;
using testing_support::FakeAudioBackend;
using testing_support::FakeAudioJournal;

namespace {

// A toolkit with a recording output, made the app's toolkit for the test's lifetime. Declared
// before the world so that it outlives every sound source.
struct AudioFixture : ::testing::Test {
  // Shared between the backend and the test, and declared first because the toolkit's initializer
  // passes it on.
  std::shared_ptr<FakeAudioJournal> journal = std::make_shared<FakeAudioJournal>();
  AudioToolkit toolkit{std::make_unique<FakeAudioBackend>(journal)};
  engine::World world;

  AudioFixture() { AudioToolkit::SetInstance(&toolkit); }
  // A destructor's body runs before the members are destroyed, so components that go down with the
  // world find no toolkit instance, although the toolkit itself is still alive.
  ~AudioFixture() override { AudioToolkit::SetInstance(nullptr); }

  AudioManager* MakeManager() {
    auto* manager = BuildAudioManager(world, nullptr)->GetComponent<AudioManager>();
    // The clip table is built by this call from the sources already in place, so it has to come
    // after the objects are built.
    manager->NQInitialize();
    return manager;
  }
  // The newest request for an id, or null.
  const engine::PlayRecord* LastRequest(const std::string& id) const {
    // Takes the first match, which is the newest only because the log keeps its latest entry at
    // the front. A clip that was played and then stopped thus yields its stop request.
    for (const auto& r : toolkit.PlayLog())
      if (r.id == id) return &r;
    return nullptr;
  }
  // Finds the voice through the sound's start record and then reads that voice's current gain. A
  // sound that never started gives -1, which cannot be mistaken for the 0 of a muted voice.
  float GainOf(const std::string& sound) const {
    const engine::VoiceStart* v = journal->Started(sound);
    return v ? journal->gains.at(v->voice) : -1.0f;
  }
};

// Entry i must have the value i, which rules out gaps, duplicates and a wrong order in one pass.
// The size is asserted first because the loop indexes up to count and would run past the end of a
// shorter table.
template <class E>
void ExpectDenseTable(int count) {
  const auto& entries = engine::EnumTableOf<E>().Entries();
  ASSERT_EQ(entries.size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) EXPECT_EQ(entries[i].value, i) << entries[i].name;
}

}  // namespace

TEST(AudioNames, VocabulariesAreNumberedWithoutGapsAndSentByName) {
  // The counts are one more than the highest value: 66 effects run from 0 to 65. Adding a name
  // means raising its count here.
  ExpectDenseTable<AudioSFXNames>(66);
  ExpectDenseTable<AudioMusicNames>(7);
  ExpectDenseTable<AudioClipNames>(39);

  struct Row {
    int value;
    const char* name;
  };
  // The dense check alone would still pass if two names swapped places, so a few numbers, the
  // first and last among them, are tied to their names.
  for (Row r : {Row{0, "NQ_Larkmoor_Button_Play"}, Row{5, "NQ_Larkmoor_Go"},
                Row{28, "NQ_Larkmoor_Menu_Click"}, Row{38, "NQ_Larkmoor_Gamemode_Title"},
                Row{65, "nq_audio_gp_rejected_v1"}})
    EXPECT_EQ(engine::NameOf(static_cast<AudioSFXNames>(r.value)), r.name);
  EXPECT_EQ(engine::NameOf(AudioMusicNames::piano_jazz_lounge), "piano_jazz_lounge");
  // A retired name stays in the list under its prefix, so the names after it keep their numbers.
  EXPECT_EQ(engine::NameOf(static_cast<AudioClipNames>(2)),
            "DELETED_qr_aud_sh_buttonHomeScreen_v1");
  EXPECT_EQ(engine::NameOf(static_cast<AudioClipNames>(38)), "qr_audio_music_gameVizoRevovEND_v1");
}

TEST_F(AudioFixture, PlaySfxAsksTheToolkitForTheNameNotTheNumber) {
  auto* sfx = world.CreateObject("button")->AddComponent<PlaySFX>();
  sfx->_soundEnum = AudioSFXNames::NQ_Larkmoor_Menu_Click;
  sfx->PlaySound();
  ASSERT_EQ(toolkit.PlayLog().size(), 1u);
  const engine::PlayRecord& r = toolkit.PlayLog().front();
  EXPECT_EQ(r.request, AudioRequest::Effect);
  EXPECT_EQ(r.id, "NQ_Larkmoor_Menu_Click");
  EXPECT_EQ(r.volume, 1.0f);
  EXPECT_EQ(r.delay, 0.0f);
  // Menu_Click has the number 28, so a component that sent the enum value as text would have asked
  // for "28".
  EXPECT_EQ(toolkit.CountPlays("28"), 0);
}

TEST_F(AudioFixture, SoundLibraryPutsMusicInItsCategoryAndEveryEffectUnderAnEffectGroup) {
  RegisterAppSoundLibrary(toolkit);
  for (const auto& e : engine::EnumTableOf<AudioMusicNames>().Entries()) {
    const engine::SoundEntry* s = toolkit.Find(e.name);
    ASSERT_NE(s, nullptr) << e.name;
    EXPECT_EQ(s->kind, engine::SoundKind::Music);
    EXPECT_EQ(s->category, "MusicList");
    EXPECT_EQ(s->group, "Music");
  }
  for (const auto& e : engine::EnumTableOf<AudioSFXNames>().Entries()) {
    const engine::SoundEntry* s = toolkit.Find(e.name);
    ASSERT_NE(s, nullptr) << e.name;
    EXPECT_EQ(s->kind, engine::SoundKind::Effect);
    // These are the two effect groups that ToggleSFX silences; an effect registered on another
    // group would play on with effects switched off.
    EXPECT_TRUE(s->group == "GP_SFX" || s->group == "SH_SFX") << e.name << " on " << s->group;
  }
  EXPECT_EQ(toolkit.Find("NQ_Larkmoor_Match_Nuts")->group, "GP_SFX");
  EXPECT_EQ(toolkit.Find("NQ_Larkmoor_Menu_Click")->group, "SH_SFX");
}

TEST_F(AudioFixture, ManagerTableCoversEveryLiveClipNameOnce) {
  // The capture has to exist before the manager is made, or errors from building the table would
  // be missed.
  ZJDebug::Capture log;
  AudioManager* manager = MakeManager();
  EXPECT_EQ(AudioManager::Instance(), manager);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // The 39 clip names less the two whose names begin with DELETED_.
  EXPECT_EQ(manager->Clips().size(), 37u);
  for (const auto& e : engine::EnumTableOf<AudioClipNames>().Entries()) {
    const bool deleted = std::string(e.name).starts_with("DELETED_");
    auto it = manager->Clips().find(static_cast<AudioClipNames>(e.value));
    // Works both ways: a live name missing from the table fails, and so does a retired name that
    // is still in it.
    EXPECT_EQ(it == manager->Clips().end(), deleted) << e.name;
    if (it == manager->Clips().end()) continue;
    EXPECT_EQ(it->second.audioClip.id, "AudioClips/" + std::string(e.name));
    EXPECT_TRUE(it->second.audioSource);
  }
  EXPECT_EQ(manager->Clips().at(AudioClipNames::qr_audio_music_fe_menu_v1).audioSource,
            manager->_musicAudioSource);
}

TEST_F(AudioFixture, ManagerTableSkipsDuplicatesAndInactiveSourcesAndGoesOn) {
  engine::SceneObject* root = world.CreateObject("AudioManager");
  auto* manager = root->AddComponent<AudioManager>();
  // Adds a child of the manager's object with its own source and clip list. The source's name goes
  // in front of each clip id, so the test can tell which of two set-ups for the same name was
  // kept.
  auto addSource = [&](const char* name, std::vector<AudioClipNames> names) {
    engine::SceneObject* o = world.CreateObject(name, root);
    auto* clips = o->AddComponent<AudioSourceClips>();
    clips->audioSource = o->AddComponent<AudioSource>();
    for (AudioClipNames n : names)
      clips->audioClipNames.push_back({n, AudioClip{std::string(name) + "/" + engine::NameOf(n)}});
    return o;
  };
  addSource("first",
            {AudioClipNames::qr_audio_gp_gameOk_v1, AudioClipNames::qr_audio_gp_gameNice_v1});
  addSource("second",
            {AudioClipNames::qr_audio_gp_gameOk_v1, AudioClipNames::qr_audio_gp_gameNuts_v1});
  // Switched off before NQInitialize, because the table is built there.
  addSource("inactive", {AudioClipNames::qr_audio_gp_gameGreat_v1})->SetActive(false);

  ZJDebug::Capture log;
  manager->NQInitialize();
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "qr_audio_gp_gameOk_v1"));
  // Five names are listed; one is a duplicate and one sits on the inactive object, which leaves
  // three.
  ASSERT_EQ(manager->Clips().size(), 3u) << "the build goes on after the duplicate";
  EXPECT_EQ(manager->Clips().at(AudioClipNames::qr_audio_gp_gameOk_v1).audioClip.id,
            "first/qr_audio_gp_gameOk_v1")
      << "the first set-up stays";
  EXPECT_TRUE(manager->Clips().contains(AudioClipNames::qr_audio_gp_gameNuts_v1));
  EXPECT_FALSE(manager->Clips().contains(AudioClipNames::qr_audio_gp_gameGreat_v1));
}

TEST_F(AudioFixture, PlaySoundLoopsOnlyOnTheMusicSourceAndReplacesTheSourcesClip) {
  AudioManager* manager = MakeManager();
  const auto& clips = manager->Clips();
  AudioSource* music = manager->_musicAudioSource.Get();
  AudioSource* gameplay = clips.at(AudioClipNames::qr_audio_gp_gameOk_v1).audioSource.Get();
  // The checks below expect opposite looping from the two sources, so they make sense only if the
  // sources differ.
  ASSERT_NE(gameplay, music);

  manager->PlaySound(AudioClipNames::qr_audio_gp_gameOk_v1, true);
  EXPECT_FALSE(gameplay->loop) << "an effect source keeps its looping";
  EXPECT_FALSE(toolkit.Find("AudioClips/qr_audio_gp_gameOk_v1")->loop);
  EXPECT_EQ(toolkit.Find("AudioClips/qr_audio_gp_gameOk_v1")->group, "GP_SFX");

  // Starting without looping first shows that the loop flag follows the argument, so the true
  // after the next call is not a leftover.
  manager->PlaySound(AudioClipNames::qr_audio_music_fe_menu_v1, false);
  EXPECT_FALSE(music->loop);
  manager->PlaySound(AudioClipNames::qr_audio_music_gameVizoRevov_v1, true);
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(toolkit.Find("AudioClips/qr_audio_music_gameVizoRevov_v1")->loop);
  // Both music clips share one source. Starting the second one stops the first, so the first
  // clip's newest request is a stop and no longer a play.
  const engine::PlayRecord* stop = LastRequest("AudioClips/qr_audio_music_fe_menu_v1");
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->request, AudioRequest::StopEffect) << "the new clip replaces the old one";
  EXPECT_EQ(music->PlayingClip(), "AudioClips/qr_audio_music_gameVizoRevov_v1");

  manager->StopAllMusic();
  EXPECT_EQ(music->PlayingClip(), "");
  EXPECT_EQ(LastRequest("AudioClips/qr_audio_music_gameVizoRevov_v1")->request,
            AudioRequest::StopEffect);

  manager->StopSound(AudioClipNames::qr_audio_gp_gameOk_v1);
  EXPECT_EQ(gameplay->PlayingClip(), "");
}

TEST_F(AudioFixture, PlaySoundDoesNothingWhenMutedOrNotSetUp) {
  AudioManager* manager = MakeManager();
  manager->_mute = true;
  manager->PlaySound(AudioClipNames::qr_audio_gp_gameOk_v1, false);
  // Mute is lifted before the retired name is tried, so that the name's absence from the table,
  // and not the mute, has to keep it silent. StopSound is tried as well because the log also
  // records stop requests.
  manager->_mute = false;
  manager->PlaySound(AudioClipNames::DELETED_qr_aud_sh_swipeHomeScreen_v1, false);
  manager->StopSound(AudioClipNames::DELETED_qr_aud_sh_swipeHomeScreen_v1);
  EXPECT_TRUE(toolkit.PlayLog().empty());
}

TEST_F(AudioFixture, SwitchesSilenceMusicAndEffectsThroughTheMixer) {
  AudioManager* manager = MakeManager();
  RegisterAppSoundLibrary(toolkit);
  manager->PlaySound(AudioClipNames::qr_audio_music_fe_menu_v1, true);
  manager->PlaySound(AudioClipNames::qr_audio_gp_gameNuts_v1, false);
  toolkit.Play("NQ_Larkmoor_Menu_Soft");  // a toolkit effect on SH_SFX
  const std::string music = "AudioClips/qr_audio_music_fe_menu_v1";
  const std::string effect = "AudioClips/qr_audio_gp_gameNuts_v1";
  // Full gain at the start proves that the voices are running; without this a later 0 would say
  // little.
  ASSERT_EQ(GainOf(music), 1.0f);
  ASSERT_EQ(GainOf(effect), 1.0f);

  auto db = [&](const char* parameter) {
    // None of the steps expects 99, so a value that GetFloat did not write would fail the
    // comparisons.
    float v = 99;
    EXPECT_TRUE(toolkit.Mixer().GetFloat(parameter, v));
    return v;
  };
  struct Step {
    bool music;  // toggle music, else effects
    bool returned;
    float musicVol, sfxVol, musicGain, effectGain;
  };
  // The steps build on each other and cannot be reordered. The return value is the new muted
  // state: the first music toggle gives true with musicVol at -80, and the second gives false with
  // it back at 0.
  const Step steps[] = {
      {true, true, -80, 0, 0, 1},     // music muted, effects play on
      {false, true, -80, -80, 0, 0},  // both muted
      {true, false, 0, -80, 1, 0},    // music back
      {false, false, 0, 0, 1, 1},     // effects back
  };
  for (const Step& s : steps) {
    bool got = s.music ? manager->ToggleMusic() : manager->ToggleSFX();
    EXPECT_EQ(got, s.returned);
    // Checked after effect toggles too, so the manager's own idea of the music state cannot drift
    // from the mixer's.
    EXPECT_EQ(manager->MusicMuted(), db("musicVol") < 0);
    EXPECT_EQ(db("musicVol"), s.musicVol);
    EXPECT_EQ(db("gpSFXVol"), s.sfxVol);
    EXPECT_EQ(db("shSFXVol"), s.sfxVol);
    // The world is not stepped between the toggle and this check, so the change has to reach
    // voices that are already playing at once. Taken as decibels, -80 would be a gain of 0.0001,
    // but the test wants exactly 0: the bottom of the scale counts as silence.
    EXPECT_EQ(GainOf(music), s.musicGain);
    EXPECT_EQ(GainOf(effect), s.effectGain);
    // This effect was played by the toolkit and not by the manager, yet it follows the same switch
    // through its group.
    EXPECT_EQ(GainOf("NQ_Larkmoor_Menu_Soft"), s.effectGain);
  }
}

TEST_F(AudioFixture, TogglesOnAMixerWithoutTheGroupsReportTheSetUpError) {
  AudioManager* manager = MakeManager();
  engine::AudioMixer bare;  // only "Master"
  manager->audioMixer = &bare;
  ZJDebug::Capture log;
  engine::LogCapture engineLog;  // the mixer's own warnings about the missing parameters
  // The switch still flips and reports muted when the group is missing; the failure shows only in
  // the log.
  EXPECT_TRUE(manager->ToggleMusic());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Music\""));
  EXPECT_TRUE(manager->ToggleSFX());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"SH_SFX\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"GP_SFX\""));
  float v = 0;
  EXPECT_TRUE(toolkit.Mixer().GetFloat("musicVol", v));
  EXPECT_EQ(v, 0.0f) << "the toolkit's own mixer is not touched";
}

TEST_F(AudioFixture, CountdownPlaysTheTitleAfterAQuarterSecondAndGoOnItsEvent) {
  // Needed here because the test waits for a delayed voice to start; the animation event test
  // below reads only requests and does without it.
  world.CreateObject("audio")->AddComponent<engine::AudioToolkitUpdater>(&toolkit);
  auto clip = std::make_shared<engine::AnimationClip>("Countdown", 1.0f);
  clip->AddEvent(0.5f, "CountDownSoundOne");
  clip->AddEvent(0.6f, "CountDownSoundTwo");
  clip->AddEvent(0.7f, "CountDownSoundThree");
  auto controller = std::make_shared<engine::AnimatorController>("Countdown");
  controller->AddState("Countdown", clip);
  engine::SceneObject* countdown = world.CreateObject("Countdown");
  countdown->AddComponent<engine::Animator>(controller);
  countdown->AddComponent<CountDownSoundTriggers>();

  engine::LogCapture engineLog;  // an unhandled event would be reported here
  // -1 marks a moment not seen yet, so only the first frame that shows the request or the voice is
  // kept.
  double requested = -1, titleStarted = -1;
  // 30 steps of 0.05 s make 1.5 s, enough to pass the three events and to let the delayed title
  // start.
  for (int frame = 0; frame < 30; ++frame) {
    world.Step(0.05f);
    if (requested < 0 && LastRequest("NQ_Larkmoor_Gamemode_Title")) requested = toolkit.Clock();
    if (titleStarted < 0 && journal->Started("NQ_Larkmoor_Gamemode_Title"))
      titleStarted = toolkit.Clock();
  }
  const engine::PlayRecord* title = LastRequest("NQ_Larkmoor_Gamemode_Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->volume, 1.0f);
  EXPECT_EQ(title->delay, 0.25f);
  EXPECT_EQ(title->startTime, 0.0f);
  EXPECT_EQ(title->frame, 1) << "played before the component's first frame";
  // The delay is exactly five steps of 0.05 s, so the clock read after whole frames can meet it
  // within a tight tolerance.
  EXPECT_NEAR(titleStarted - requested, 0.25, 1e-4);
  EXPECT_EQ(toolkit.CountPlays("NQ_Larkmoor_Gamemode_Title"), 1);
  EXPECT_EQ(toolkit.CountPlays("NQ_Larkmoor_Go"), 1);
  EXPECT_EQ(toolkit.PlayLog().size(), 2u) << "events two and three are silent";
  // Events two and three play nothing but still need a receiver, or the engine would report them
  // as unhandled.
  EXPECT_EQ(engineLog.Count(LogLevel::Warning) + engineLog.Count(LogLevel::Error), 0);
}

// Animation events name their sound: the effect is played when the clip passes the event, at
// the event's volume (or 1); an event naming no effect is reported and plays nothing; a
// "PlaySound" event without a name is left to the other receivers.
TEST_F(AudioFixture, AnimationEventsPlayTheSoundTheyNameWhenTheClipPassesThem) {
  auto clip = std::make_shared<engine::AnimationClip>("Moments", 1.0f);
  AddSoundEvent(*clip, 0.2f, AudioSFXNames::NQ_Larkmoor_AIOF_Allin);
  AddSoundEvent(*clip, 0.5f, AudioSFXNames::NQ_Larkmoor_Match_Countdown, 0.4f);
  // Built by hand because AddSoundEvent takes an enum value and so cannot name a sound that does
  // not exist.
  engine::AnimationEvent unknown;
  unknown.time = 0.6f;
  unknown.function = PlayAnimationSound::kEvent;
  unknown.stringParameter = "NQ_Larkmoor_Card_Sneeze";
  clip->AddEvent(unknown);
  auto controller = std::make_shared<engine::AnimatorController>("Moments");
  controller->AddState("Moments", clip);
  // The controller shares the clip, so an event added after AddState is still seen.
  clip->AddEvent(0.8f, "PlaySound");  // a button's own sound, for the PlaySFX beside it
  engine::SceneObject* object = world.CreateObject("Animated");
  object->AddComponent<engine::Animator>(controller);
  object->AddComponent<PlayAnimationSound>();
  object->AddComponent<PlaySFX>()->_soundEnum = AudioSFXNames::NQ_Larkmoor_Menu_Click;

  engine::LogCapture engineLog;
  // 19 steps of 0.05 s end at 0.95 s, past the last event at 0.8 s but short of the clip's end, so
  // no event can come round twice.
  for (int frame = 0; frame < 19; ++frame) world.Step(0.05f);
  ASSERT_EQ(toolkit.PlayLog().size(), 3u);
  EXPECT_EQ(toolkit.CountPlays("NQ_Larkmoor_Menu_Click"), 1) << "only the event without a name";
  const engine::PlayRecord* allIn = LastRequest("NQ_Larkmoor_AIOF_Allin");
  const engine::PlayRecord* tick = LastRequest("NQ_Larkmoor_Match_Countdown");
  ASSERT_NE(allIn, nullptr);
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(allIn->volume, 1.0f);
  EXPECT_EQ(tick->volume, 0.4f);
  EXPECT_LT(allIn->frame, tick->frame);
  // 0.3 s is six steps; one frame either way allows for rounding in the event times.
  EXPECT_NEAR(tick->frame - allIn->frame, 6, 1) << "0.3 s apart at 20 frames a second";
  EXPECT_EQ(engineLog.Count(LogLevel::Warning), 1) << "the unknown name";
}
