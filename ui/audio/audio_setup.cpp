/*
 * Sets up the app's audio in two separate parts: the toolkit's sound library and the scene objects
 * that play clips. RegisterAppSoundLibrary walks the name enums and gives the toolkit
 * ShippedSoundClip as its way to load a sound by id. BuildAudioManager creates the sources, whose
 * clip tables hold ids made by AudioClipId. Library ids are bare enum names, while the tables' ids
 * carry the prefix "AudioClips/", so the two sets do not mix.
 */
#include "ui/audio/audio_setup.h"

#include <initializer_list>
#include <optional>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/templates.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_manager.h"
#include "ui/audio/audio_source.h"

namespace {

// Relies on the numeric order of AudioSFXNames: a name inserted between the two bounds, which are
// included, counts as a Vizo Revov effect. The rejected sound is compared by itself, so it counts
// wherever its value lies.
bool IsVizoRevovEffect(AudioSFXNames name) {
  const auto v = static_cast<int32_t>(name);
  return (v >= static_cast<int32_t>(AudioSFXNames::NQ_Larkmoor_Intro_VizoRevov) &&
          v <= static_cast<int32_t>(AudioSFXNames::NQ_Larkmoor_Match_BonusHand)) ||
         name == AudioSFXNames::nq_audio_gp_rejected_v1;
}

// Creates one child object with a source and its clip table. Without `music` the category stays
// empty, which stands for "SFX", and looping stays off.
AudioSource* AddSource(engine::World& world, engine::SceneObject* parent, const char* name,
                       const char* group, std::initializer_list<AudioClipNames> clips,
                       bool music = false) {
  engine::SceneObject* object = world.CreateObject(name, parent);
  auto* source = object->AddComponent<AudioSource>();
  source->outputGroup = group;
  if (music) {
    source->category = engine::AudioToolkit::kMusicCategory;
    source->loop = true;
  }
  auto* table = object->AddComponent<AudioSourceClips>();
  // The table keeps a pointer to the source beside it, which ties its clips to the group and
  // category set above.
  table->audioSource = source;
  for (AudioClipNames clip : clips)
    table->audioClipNames.push_back({clip, AudioClip{AudioClipId(clip)}});
  return source;
}

}  // namespace

std::shared_ptr<const engine::SoundClip> ShippedSoundClip(std::string_view id) {
  // "NQ_Larkmoor_Go" is looked up as "Audio/NQ_Larkmoor_Go". The view is copied into a string
  // first, because it cannot be appended to a character pointer.
  const std::optional<std::string> file = engine::Resources().FindFile(kSoundClipFolder + std::string(id));
  // An absent file gives null without a log line, unlike a file that is there but fails to load.
  if (!file) return nullptr;
  std::string why;
  std::shared_ptr<const engine::SoundClip> clip = engine::LoadWavFile(*file, &why);
  if (!clip) ZJDebug::LogWarning("audio: " + *file + " does not read: " + why);
  return clip;
}

void RegisterAppSoundLibrary(engine::AudioToolkit& toolkit) {
  toolkit.SetClipSource(ShippedSoundClip);
  // Runs over the enum's own table, so a name added to AudioSFXNames gets its entry without a
  // change here.
  for (const engine::EnumEntry& e : engine::EnumTableOf<AudioSFXNames>().Entries()) {
    engine::SoundEntry entry;
    entry.id = std::string(e.name);
    entry.kind = engine::SoundKind::Effect;
    entry.category = engine::AudioToolkit::kEffectCategory;
    // The group follows from the enum value: a name inside the Vizo Revov range gets "GP_SFX",
    // NQ_Larkmoor_Go gets it just when it lies there too.
    entry.group = IsVizoRevovEffect(static_cast<AudioSFXNames>(e.value)) ? "GP_SFX" : "SH_SFX";
    toolkit.Register(std::move(entry));
  }
  for (const engine::EnumEntry& e : engine::EnumTableOf<AudioMusicNames>().Entries()) {
    engine::SoundEntry entry;
    entry.id = std::string(e.name);
    entry.kind = engine::SoundKind::Music;
    entry.category = engine::AudioToolkit::kMusicCategory;
    entry.group = "Music";
    toolkit.Register(std::move(entry));
  }
}

// For example, qr_audio_sh_results_v1 becomes "AudioClips/qr_audio_sh_results_v1".
std::string AudioClipId(AudioClipNames name) {
  return "AudioClips/" + engine::NameOf(name);
}

engine::SceneObject* BuildAudioManager(engine::World& world, engine::SceneObject* parent) {
  using C = AudioClipNames;
  engine::SceneObject* root = world.CreateObject("AudioManager", parent);
  auto* manager = root->AddComponent<AudioManager>();
  // The music source is the one the manager gets a direct pointer to; the results of the later
  // AddSource calls are dropped, and those sources remain as children of the root.
  manager->_musicAudioSource =
      AddSource(world, root, "Music", "Music",
                {C::qr_aud_music_zudorovodIviz_v1, C::qr_audio_music_fe_menu_v1,
                 C::qr_audio_music_fe_scoreScreen_v1, C::qr_audio_music_gameBonusGame_v1,
                 C::qr_audio_music_gameVizoRevov_v1, C::qr_audio_music_gameVizoRevovEND_v1},
                true);
  AddSource(world, root, "GameplaySFX", "GP_SFX",
            {C::qr_audio_gp_gameGenericHand_v1,
             C::qr_audio_gp_gameNice_v1,
             C::qr_audio_gp_gameGreat_v1,
             C::qr_audio_gp_gameNuts_v1,
             C::qr_audio_gp_gameOk_v1,
             C::qr_audio_gp_gameTimeUp_v1,
             C::qr_aud_sfx_playerHand1_v1,
             C::qr_aud_sfx_playerHand2_v1,
             C::qr_aud_sfx_playerHand3_v1,
             C::qr_aud_sfx_playerHand4_v1,
             C::nq_audio_gp_countdown1_v1,
             C::nq_audio_gp_countdown2_v1,
             C::nq_audio_gp_countdown3_v1,
             C::nq_audio_gp_rejected_v1,
             C::qr_aud_sfx_gp_bonus_Yes_v1,
             C::qr_aud_sfx_gp_bonus_gameGo_v1,
             C::qr_aud_sfx_gp_bonus_gameReveal_v1,
             C::qr_aud_sfx_dealerStartsGame_v1,
             C::qr_aud_sfx_gp_bonus_fullCardFill_v1,
             C::qr_aud_sfx_gui_scoreCount_v1});
  AddSource(
      world, root, "HoldemSFX", "SH_SFX",
      {C::qr_aud_sh_resultRankPercentage_v1, C::qr_audio_sh_continueButton_v1,
       C::qr_audio_sh_deal2Cards_v1, C::qr_audio_sh_dealButton_v1, C::qr_audio_sh_dealNextCard_v1,
       C::qr_audio_sh_nextRoundButton_v1, C::qr_audio_sh_results_v1,
       C::qr_audio_sh_resultsButton_v1, C::qr_audio_sh_resultTotalScore_v1});
  AddSource(world, root, "MenuSFX", "SH_SFX",
            {C::qr_aud_general_buttonPress_v1, C::qr_aud_general_swipeScreen_v1});
  return root;
}

void RegisterAudioTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kAudioManagerTemplate, BuildAudioManager);
}
