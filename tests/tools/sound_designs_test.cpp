// The shipped sounds: every effect and music name the app plays has a design and a clip in
// resources/Audio, the clips are what the designs render now (so `make_sounds` was run), and each
// clip has the length, level and colour its use needs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/data/enum_table.h"
#include "tools/sounds/sound_analysis.h"
#include "tools/sounds/sound_designs.h"
#include "ui/audio/audio_names.h"
#include "ui/audio/audio_setup.h"

namespace {

using SoundAnalysis::Figures;

// The enum tables decide what must exist: effects first, then music. A name added to either enum
// is therefore demanded of the designs and the clips without touching the tests.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const engine::EnumEntry& e : engine::EnumTableOf<AudioSFXNames>().Entries()) names.emplace_back(e.name);
  for (const engine::EnumEntry& e : engine::EnumTableOf<AudioMusicNames>().Entries()) names.emplace_back(e.name);
  return names;
}

// Measures every clip once, on the first call, and shares the figures among the tests. A name
// without a clip gets no entry, so count() tells whether it shipped, and at() throws for one that
// did not.
std::map<std::string, Figures>& Shipped() {
  static std::map<std::string, Figures> figures = [] {
    std::map<std::string, Figures> f;
    for (const std::string& name : Names())
      if (auto clip = ShippedSoundClip(name)) f[name] = SoundAnalysis::Measure(*clip);
    return f;
  }();
  return figures;
}

// A closed interval: a figure exactly on either limit passes. For levels in dB the lower limit is
// the more negative number, as in {-8, -4}.
struct Range {
  double lo, hi;
  bool Holds(double v) const { return v >= lo && v <= hi; }
};

// What a use needs: how long, how loud (peak and loudest 50 ms), how bright, and when it first
// comes within 6 dB of its peak (the moment its animation shows: a card landing, a chip).
struct Use {
  const char* what;
  std::vector<const char*> ids;
  // The rows of the table fill these by position, so their order here must match the five pairs in
  // each row. Levels are relative to full scale: a peak between -8 and -4 dB is a largest sample
  // between about 0.40 and 0.63.
  Range seconds, peakDb, loudestDb, centroidHz, attack;
};

// Built once and only read afterwards. Clips that share a row must all meet the same five ranges;
// a clip that needs other limits needs a row of its own. Every id here must have a shipped clip,
// or the test that walks the table stops at it.
const std::vector<Use>& Uses() {
  static const std::vector<Use> uses = {
      {"community cards: bright papery snaps, the first as the first card pops up (0.14 s)",
       {"NQ_Larkmoor_SH_Flop", "NQ_Larkmoor_SH_Turn", "NQ_Larkmoor_SH_River", "NQ_Larkmoor_AIOF_Flop",
        "NQ_Larkmoor_AIOF_Turn", "NQ_Larkmoor_AIOF_River"},
       {0.2, 0.6}, {-8, -4}, {-26, -18}, {3000, 8000}, {0.11, 0.17}},
      {"hole cards: two snaps while the hand turns up",
       {"NQ_Larkmoor_AIOF_Hand_Deal", "NQ_Larkmoor_SH_Cards_Deal"},
       {0.2, 0.5}, {-8, -4}, {-26, -18}, {3000, 8000}, {0.05, 0.18}},
      {"the board's cards landing as the tiles end their half-second drop",
       {"NQ_Larkmoor_Cards_Drop_Long", "NQ_Larkmoor_Cards_Drop_Short"},
       {0.5, 1.2}, {-8, -4}, {-26, -14}, {3000, 8000}, {0.15, 0.45}},
      {"a riffle shuffle", {"NQ_Larkmoor_Cards_Shuffle"}, {0.8, 1.4}, {-7, -4}, {-26, -16}, {3000, 8000}, {0, 0.1}},
      {"the tile picked while tracing, many times a hand: a light tick, just over the music",
       {"NQ_Larkmoor_Cards_Select"}, {0.02, 0.08}, {-12, -7}, {-36, -21}, {1500, 6000}, {0, 0.005}},
      {"the all-in chip landing: bright clay clicks at once",
       {"NQ_Larkmoor_AIOF_Allin"}, {0.3, 1.0}, {-6, -2}, {-24, -12}, {3000, 8000}, {0, 0.03}},
      {"button and menu clicks: short, quick, below the game",
       {"NQ_Larkmoor_Menu_Click", "NQ_Larkmoor_Menu_Soft", "NQ_Larkmoor_SH_Select_Hand", "NQ_Larkmoor_SH_Hand_Select"},
       {0.03, 0.15}, {-15, -8}, {-30, -18}, {400, 3000}, {0, 0.005}},
      {"the clock's last seconds: a tick over well before the next",
       {"NQ_Larkmoor_Match_Countdown"}, {0.05, 0.15}, {-9, -5}, {-24, -15}, {1200, 4000}, {0, 0.003}},
      {"ten seconds left: an alert that stands out over the tick",
       {"NQ_Larkmoor_Match_Countdown_10s"}, {0.3, 0.8}, {-8, -4}, {-19, -11}, {2000, 7000}, {0, 0.01}},
      {"the score counting, one tick a frame: tiny, just over the music",
       {"NQ_Larkmoor_Match_PointsCounter"}, {0.005, 0.03}, {-24, -12}, {-44, -24}, {2000, 8000}, {0, 0.003}},
      {"hand feedback: tonal figures that stand out",
       {"NQ_Larkmoor_Match_Ok", "NQ_Larkmoor_Match_Nice", "NQ_Larkmoor_Match_Great", "NQ_Larkmoor_Match_Nuts",
        "NQ_Larkmoor_SH_Ok", "NQ_Larkmoor_SH_Nice", "NQ_Larkmoor_SH_Close", "NQ_Larkmoor_SH_Streak"},
       {0.5, 1.6}, {-9, -2}, {-16, -9}, {400, 2500}, {0, 0.2}},
      {"the streak's blast: loud, at once",
       {"NQ_Larkmoor_Match_YellowBlast"}, {0.5, 1.4}, {-6, -2}, {-16, -8}, {400, 3000}, {0, 0.01}},
      {"misses: short, low and dull",
       {"NQ_Larkmoor_Match_Invalid", "NQ_Larkmoor_SH_Wrong", "NQ_Larkmoor_AIOF_Lost", "nq_audio_gp_rejected_v1",
        "NQ_Larkmoor_SH_UnluckyOutcome"},
       {0.3, 1.1}, {-10, -5}, {-19, -9}, {100, 800}, {0, 0.05}},
      {"time up: a loud, ringing alert",
       {"NQ_Larkmoor_Match_TimesUp"}, {0.8, 1.6}, {-4, -2}, {-14, -8}, {800, 4000}, {0, 0.01}},
      {"celebrations after a game: long and bright",
       {"NQ_Larkmoor_AfterMatch_NewHighScore", "NQ_Larkmoor_LevelUp", "NQ_Larkmoor_ChallengeCompleted",
        "NQ_Larkmoor_Prize"},
       {1.2, 2.5}, {-5, -2}, {-17, -9}, {500, 7000}, {0, 0.4}},
  };
  return uses;
}

}  // namespace

TEST(SoundDesigns, EveryNameTheAppPlaysHasADesignAndAShippedClip) {
  const std::vector<std::string> names = Names();
  std::set<std::string> designed;
  for (const SoundDesigns::Design& d : SoundDesigns::All()) {
    // The insert reports false for an id already in the set, which is how a second design of the
    // same name shows up.
    EXPECT_TRUE(designed.insert(d.id).second) << "designed twice: " << d.id;
    EXPECT_NE(std::find(names.begin(), names.end(), d.id), names.end()) << "no such sound: " << d.id;
  }
  // The loop above finds designs that no name uses; this one finds names that lack a design or a
  // clip. Together they hold designs and names to a one-to-one match.
  for (const std::string& name : names) {
    EXPECT_TRUE(designed.count(name)) << "no design for " << name;
    EXPECT_TRUE(Shipped().count(name)) << "no clip in resources/Audio for " << name;
  }
}

TEST(SoundDesigns, TheShippedClipsAreWhatTheDesignsRender) {
  // When this fails, run make_sounds (tools/CMakeLists.txt) and ship its output.
  for (const SoundDesigns::Design& d : SoundDesigns::All()) {
    auto shipped = ShippedSoundClip(d.id);
    // Fatal, because the clip is dereferenced next.
    ASSERT_NE(shipped, nullptr) << d.id;
    const engine::SoundClip fresh = d.render();
    EXPECT_EQ(shipped->sampleRate, fresh.sampleRate) << d.id;
    // Fatal as well: the loop below uses one index for both clips, so unequal lengths would read
    // past the end of the shorter one.
    ASSERT_EQ(shipped->samples.size(), fresh.samples.size()) << d.id;
    // The largest difference over the whole clip is kept, so a bad clip gives one failure rather
    // than one for each sample. The fresh samples are clamped first, since a render may go beyond
    // -1 to 1, and such a peak is expected to ship as the limit itself.
    float worst = 0;
    for (size_t i = 0; i < fresh.samples.size(); ++i)
      worst = std::max(worst, std::fabs(shipped->samples[i] - std::clamp(fresh.samples[i], -1.0f, 1.0f)));
    // The tolerance is about 0.00006, two steps of a 16-bit sample on a scale of -1 to 1: room for
    // rounding, but not for an audible change.
    EXPECT_LE(worst, 1.0f / 16384) << d.id;
    EXPECT_EQ(fresh.sampleRate, d.music ? SoundDesigns::kMusicRate : SoundDesigns::kEffectRate) << d.id;
  }
}

TEST(SoundDesigns, EachClipHasTheLengthLevelAndColourItsUseNeeds) {
  std::set<std::string> covered;
  for (const Use& use : Uses()) {
    SCOPED_TRACE(use.what);
    for (const char* id : use.ids) {
      covered.insert(id);
      // Stops before at() would throw on a missing clip. Being fatal, it ends the whole test, so
      // the remaining uses and the general checks below are not reached.
      ASSERT_TRUE(Shipped().count(id)) << id;
      const Figures& f = Shipped().at(id);
      EXPECT_TRUE(use.seconds.Holds(f.seconds)) << id << " lasts " << f.seconds << " s";
      EXPECT_TRUE(use.peakDb.Holds(f.peakDb)) << id << " peaks at " << f.peakDb << " dBFS";
      EXPECT_TRUE(use.loudestDb.Holds(f.loudestDb)) << id << " is at " << f.loudestDb << " dBFS at its loudest";
      EXPECT_TRUE(use.centroidHz.Holds(f.centroidHz)) << id << " centres on " << f.centroidHz << " Hz";
      EXPECT_TRUE(use.attack.Holds(f.attackSeconds)) << id << " comes in at " << f.attackSeconds << " s";
    }
  }
  // Every other effect: a sound that starts and ends in silence, audible, never clipped.
  for (const SoundDesigns::Design& d : SoundDesigns::All()) {
    auto clip = ShippedSoundClip(d.id);
    ASSERT_NE(clip, nullptr) << d.id;
    const Figures& f = Shipped().at(d.id);
    // Placed before the music is skipped, so this ceiling holds for loops and effects alike.
    EXPECT_LE(f.peakDb, -2.0) << d.id;
    // The limits below would not suit music: a loop lasts longer than 2.5 s, and it may start and
    // end in mid-sound because it runs on into itself.
    if (d.music) continue;
    // The same floor as the quietest peak the table of uses allows, that of the counting tick.
    EXPECT_GE(f.peakDb, -24.0) << d.id;
    EXPECT_LE(f.seconds, 2.5) << d.id;
    // A clip that starts or ends well away from zero makes a click. The limit of 0.01 is 40 dB
    // below full scale.
    EXPECT_LE(std::fabs(clip->samples.front()), 0.01) << d.id;
    EXPECT_LE(std::fabs(clip->samples.back()), 0.01) << d.id;
  }
}

TEST(SoundDesigns, BetterHandsSoundBiggerAndLongerShortTicksEndBeforeTheyRepeat) {
  // The order matters: from the weakest hand to the best, as each entry is compared with the one
  // before it.
  const char* ladder[] = {"NQ_Larkmoor_Match_Ok", "NQ_Larkmoor_Match_Nice", "NQ_Larkmoor_Match_Great",
                          "NQ_Larkmoor_Match_Nuts"};
  // Starts at 1 so that there is always a lower neighbour. The comparisons are strict, so two
  // hands of equal peak or length fail, and passing each neighbour puts the last above all the
  // others.
  for (size_t i = 1; i < std::size(ladder); ++i) {
    const Figures& lower = Shipped().at(ladder[i - 1]);
    const Figures& higher = Shipped().at(ladder[i]);
    EXPECT_GT(higher.peakDb, lower.peakDb) << ladder[i];
    EXPECT_GT(higher.seconds, lower.seconds) << ladder[i];
  }
  // The counting tick plays every frame (60 a second), the clock's tick every second.
  EXPECT_LT(Shipped().at("NQ_Larkmoor_Match_PointsCounter").seconds, 2.0 / 60);
  // At one tick a second, this leaves at least half of each second silent.
  EXPECT_LT(Shipped().at("NQ_Larkmoor_Match_Countdown").seconds, 0.5);
}

TEST(SoundDesigns, MusicLoopsJoinAndSitUnderTheEffects) {
  for (const SoundDesigns::Design& d : SoundDesigns::All()) {
    if (!d.music) continue;
    SCOPED_TRACE(d.id);
    const Figures& f = Shipped().at(d.id);
    EXPECT_GE(f.seconds, 8.0);
    EXPECT_LE(f.seconds, 25.0);
    // The braced range stands in parentheses because the macro would otherwise take its comma as a
    // separator between arguments.
    EXPECT_TRUE((Range{-23, -19}).Holds(f.rmsDb)) << f.rmsDb;
    EXPECT_LE(f.peakDb, -3.0);
    EXPECT_TRUE((Range{200, 1500}).Holds(f.centroidHz)) << f.centroidHz;
    // The last sample runs on into the first as the loop repeats: the step between them is an
    // ordinary step of the music (a cut would jump by about the music's amplitude).
    auto clip = ShippedSoundClip(d.id);
    // Gathers the squared steps between neighbouring samples, whose root mean square is the
    // yardstick for the seam.
    double squares = 0;
    for (size_t i = 1; i < clip->samples.size(); ++i) {
      const double step = clip->samples[i] - clip->samples[i - 1];
      squares += step * step;
    }
    // A clip of n samples has n - 1 steps between them, hence the divisor.
    const double typical = std::sqrt(squares / static_cast<double>(clip->samples.size() - 1));
    // For samples 0, 0.1, 0, -0.1 each step is 0.1, so the typical step is 0.1 and the limit 0.4;
    // the seam from -0.1 back to 0 is 0.1 and passes. The factor of 4 allows for a seam that falls
    // on a steep part of the wave.
    EXPECT_LE(std::fabs(clip->samples.front() - clip->samples.back()), 4 * typical);
  }
}
