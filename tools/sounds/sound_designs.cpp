#include "tools/sounds/sound_designs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "tools/sounds/sound_kit.h"

namespace SoundDesigns {
namespace {

using namespace SoundKit;

constexpr int R = kEffectRate;

engine::SoundClip Clip(Buffer b, double peakDb) {
  b.Fade(0.001, 0.01);
  b.NormalizePeak(peakDb);
  engine::SoundClip clip;
  clip.sampleRate = b.Rate();
  clip.samples = std::move(b.Samples());
  return clip;
}

// --- timbres

Buffer Marimba(double midi, double length = 0.5, double brightness = 0.6) {
  return Mallet(R, MidiHz(midi), length, brightness, 0.45);
}

Buffer Vibes(double midi, double length = 1.2) {
  Buffer b = Mallet(R, MidiHz(midi), length, 0.35, 1.8);
  // The vibraphone's slow tremolo.
  for (size_t i = 0; i < b.Size(); ++i)
    b[i] *= static_cast<float>(0.85 + 0.15 * std::sin(2 * kPi * 5.5 * static_cast<double>(i) / R));
  return b;
}

Buffer Bell(double midi, double length = 1.4, double decay = 0.6) {
  Buffer b = Fm(R, MidiHz(midi), length, 3.5, 2.2, 0.15, decay, 0.002);
  b.Mix(Fm(R, MidiHz(midi + 12), length, 1.41, 1.0, 0.2, decay * 0.5, 0.002), 0, 0.3);
  return b;
}

Buffer EPiano(int rate, double midi, double length, double velocity) {
  Buffer b = Fm(rate, MidiHz(midi), length, 1.0, 1.5 * velocity, 0.25, 1.1, 0.003);
  // The tine's bark at the start of the note.
  b.Mix(Fm(rate, MidiHz(midi), std::min(length, 0.2), 14.0, 0.35 * velocity, 0.1, 0.05, 0.001), 0,
        0.22 * velocity);
  b.Scale(velocity);
  return b;
}

struct Note {
  double at, midi, gain;
};

// A figure of notes in one timbre, with a little room.
template <class Voice>
Buffer Figure(double length, std::initializer_list<Note> notes, Voice voice, double room = 0.18) {
  Buffer b(R, length);
  for (const Note& n : notes) b.Mix(voice(n.midi), n.at, n.gain);
  if (room > 0) Reverb(b, room, 0.9, 0.35);
  return b;
}

// A short click: a noise tick over a damped wooden or glassy tone.
Buffer Click(Rng& rng, double hz, double decay, double noise, double length = 0.08) {
  Buffer b = Struck(R, {{hz, 1, decay}, {hz * 2.76, 0.35, decay * 0.5}}, length);
  b.Mix(NoiseBurst(rng, R, 0.0003, 0.0012, 1500, 9000, length), 0, noise);
  return b;
}

// A train of card flicks: `count` cards between `from` and `to` seconds, the gaps shrinking
// then widening like cards falling one after another.
Buffer CardTrain(Rng& rng, double length, int count, double from, double to, double slide,
                 double gain = 1) {
  Buffer b(R, length);
  for (int i = 0; i < count; ++i) {
    const double u = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
    const double eased = u * u * (3 - 2 * u);
    const double at = from + (to - from) * eased + rng.Range(-0.006, 0.006);
    b.Mix(CardFlick(rng, R, slide, rng.Range(0.3, 1.0)), std::max(0.0, at), gain * rng.Range(0.6, 1.0));
  }
  return b;
}

Buffer Felt(Rng& rng, double length, double at, double gain) {
  // A soft low whump of cards settling on cloth.
  Buffer b(R, length);
  b.Mix(NoiseBurst(rng, R, 0.004, 0.05, 60, 420, 0.3), at, gain);
  return b;
}

Buffer Chips(Rng& rng, double length, int count, double from, double to, double pitch) {
  Buffer b(R, length);
  for (int i = 0; i < count; ++i) {
    const double at = rng.Range(from, to);
    b.Mix(ChipClick(rng, R, pitch * rng.Range(0.9, 1.1)), at, rng.Range(0.4, 1.0));
  }
  return b;
}

Buffer Sparkle(Rng& rng, double length, int count, double from, double to, double low, double high) {
  Buffer b(R, length);
  for (int i = 0; i < count; ++i) {
    const double at = from + (to - from) * i / std::max(1, count - 1) + rng.Range(-0.01, 0.01);
    b.Mix(Bell(rng.Range(low, high), 0.5, 0.15), std::max(0.0, at), rng.Range(0.2, 0.45));
  }
  return b;
}

// --- cards

engine::SoundClip CardsSelect() {  // a tile picked while tracing: a light paper tick
  Rng rng(101);
  Buffer b = NoiseBurst(rng, R, 0.0004, 0.003, 2200, 8000, 0.05);
  b.Mix(Struck(R, {{1900, 0.25, 0.006}}, 0.05), 0, 1);
  return Clip(b, -9);
}

// The board's cards fall for half a second and land together: a light rush of air, then the
// cards settle with their snaps and a soft thump, as the tiles finish their drop.
engine::SoundClip CardsDropLong() {  // the 25 cards of the board
  Rng rng(102);
  Buffer b = CardTrain(rng, 1.0, 25, 0.22, 0.62, 0);
  b.Mix(Whoosh(rng, R, 0.32, 500, 1800, 0.7), 0, 0.25);
  b.Mix(Felt(rng, 1.0, 0.42, 0.55), 0);
  return Clip(b, -5);
}

engine::SoundClip CardsDropShort() {  // five new cards dropping into the gaps
  Rng rng(103);
  Buffer b = CardTrain(rng, 0.7, 5, 0.3, 0.46, 0);
  b.Mix(Whoosh(rng, R, 0.3, 600, 1800, 0.7), 0, 0.2);
  b.Mix(Felt(rng, 0.7, 0.38, 0.35), 0);
  return Clip(b, -7);
}

engine::SoundClip CardsShuffle() {  // a riffle: two halves purring together, then squared
  Rng rng(104);
  Buffer b(R, 1.25);
  const int riffles = 46;
  for (int i = 0; i < riffles; ++i) {
    const double u = static_cast<double>(i) / riffles;
    const double at = 0.05 + 0.72 * u + rng.Range(-0.004, 0.004);
    const double swell = std::sin(kPi * (0.15 + 0.85 * u));
    b.Mix(NoiseBurst(rng, R, 0.0004, 0.0025, 2500, 9000, 0.03), at, 0.45 + 0.55 * swell);
  }
  b.Mix(Whoosh(rng, R, 0.8, 900, 2600, 0.8), 0.05, 0.25);
  b.Mix(CardFlick(rng, R, 0, 0.4), 0.92, 0.8);
  b.Mix(CardFlick(rng, R, 0, 0.6), 1.02, 0.7);
  b.Mix(Felt(rng, 0.3, 0, 0.4), 0.92);
  return Clip(b, -5);
}

engine::SoundClip CardsBurn() {  // five cards swept into a quick flame
  Rng rng(105);
  Buffer b(R, 0.75);
  b.Mix(Whoosh(rng, R, 0.55, 300, 2400, 0.7), 0, 0.9);
  b.Mix(NoiseBurst(rng, R, 0.02, 0.12, 80, 700, 0.5), 0.04, 0.6);
  for (int i = 0; i < 22; ++i)  // crackle
    b.Mix(NoiseBurst(rng, R, 0.0002, 0.0009, 3000, 10000, 0.01), rng.Range(0.08, 0.65), rng.Range(0.2, 0.7));
  return Clip(b, -6);
}

// Cards dealt one after another: each slides off the deck and snaps down; the snaps fall on the
// community cards' pops (the first card is fully up 0.14 s into a street, each next 0.12 s later).
engine::SoundClip CardDeal(uint64_t seed, int cards, double first, double gap, double peak) {
  Rng rng(seed);
  constexpr double kSlide = 0.05;
  Buffer b(R, first + gap * (cards - 1) + kSlide + 0.14);
  for (int i = 0; i < cards; ++i)
    b.Mix(CardFlick(rng, R, kSlide, rng.Range(0.5, 0.9)), first + gap * i, rng.Range(0.85, 1.0));
  return Clip(b, peak);
}

engine::SoundClip HoldemHandDeal() { return CardDeal(110, 2, 0.1, 0.07, -6); }
engine::SoundClip ZudorovodCardsDeal() { return CardDeal(111, 2, 0.03, 0.08, -6); }
engine::SoundClip ZudorovodFlop() { return CardDeal(112, 3, 0.09, 0.12, -6); }
engine::SoundClip ZudorovodTurn() { return CardDeal(113, 1, 0.09, 0, -7); }
engine::SoundClip ZudorovodRiver() { return CardDeal(114, 1, 0.09, 0, -6.5); }
engine::SoundClip VuzFlop() { return CardDeal(115, 3, 0.09, 0.12, -6); }
engine::SoundClip VuzTurn() { return CardDeal(116, 1, 0.09, 0, -7); }
engine::SoundClip VuzRiver() { return CardDeal(117, 1, 0.09, 0, -6.5); }

engine::SoundClip VuzFold() {  // two cards pushed away face down
  Rng rng(118);
  Buffer b(R, 0.4);
  b.Mix(Whoosh(rng, R, 0.18, 1600, 700, 0.8), 0, 0.8);
  b.Mix(CardFlick(rng, R, 0, 0.2), 0.16, 0.6);
  b.Mix(Felt(rng, 0.2, 0, 0.3), 0.16);
  return Clip(b, -8);
}

engine::SoundClip SelectHand(uint64_t seed, double pitch) {  // a hand picked: a tap and a soft tick
  Rng rng(seed);
  Buffer b = CardFlick(rng, R, 0, 0.5);
  b.Mix(Click(rng, pitch, 0.02, 0.2), 0.005, 0.5);
  return Clip(b, -10);
}

// --- chips

engine::SoundClip VuzAllIn() {  // the all-in chip lands: a stack of chips hits the felt and settles
  Rng rng(120);
  Buffer b(R, 0.6);
  b.Mix(NoiseBurst(rng, R, 0.002, 0.03, 120, 900, 0.2), 0, 0.5);  // the stack meeting the cloth
  b.Mix(Chips(rng, 0.6, 9, 0.0, 0.06, 0.95), 0, 1.2);
  b.Mix(Chips(rng, 0.6, 6, 0.07, 0.2, 1.0), 0, 0.7);
  b.Mix(Chips(rng, 0.6, 4, 0.22, 0.36, 1.05), 0, 0.4);  // the last chips rocking to rest
  return Clip(b, -4);
}

engine::SoundClip VuzWon() {  // the pot raked in, and a bright two-note lift
  Rng rng(121);
  Buffer b(R, 1.1);
  b.Mix(Chips(rng, 1.1, 14, 0.0, 0.35, 1.0), 0, 0.8);
  b.Mix(Figure(1.1, {{0.18, 79, 0.7}, {0.3, 84, 0.8}}, [](double m) { return Vibes(m, 0.8); }), 0);
  return Clip(b, -4);
}

engine::SoundClip VuzLost() {  // a falling, muted two-note sigh over a dull thud
  Rng rng(122);
  Buffer b(R, 1.0);
  b.Mix(NoiseBurst(rng, R, 0.003, 0.06, 50, 300, 0.4), 0, 0.6);
  b.Mix(Figure(1.0, {{0.02, 58, 0.8}, {0.28, 53, 0.9}}, [](double m) { return Marimba(m, 0.7, 0.15); }), 0);
  LowPass(b, 2200);
  return Clip(b, -6);
}

engine::SoundClip VuzNextRound() {  // on to the next round: a soft swipe and a tap
  Rng rng(123);
  Buffer b(R, 0.35);
  b.Mix(Whoosh(rng, R, 0.22, 900, 2600, 0.9), 0, 0.7);
  b.Mix(Click(rng, 1250, 0.018, 0.3), 0.18, 0.7);
  return Clip(b, -9);
}

// --- buttons and menus

engine::SoundClip MenuClick() {
  Rng rng(130);
  return Clip(Click(rng, 1450, 0.012, 0.35, 0.07), -10);
}

engine::SoundClip MenuSoft() {  // a rounded, quieter wooden tock
  Rng rng(131);
  Buffer b = Struck(R, {{620, 1, 0.03}, {1710, 0.25, 0.012}}, 0.12);
  b.Mix(NoiseBurst(rng, R, 0.0005, 0.002, 400, 3000, 0.02), 0, 0.2);
  LowPass(b, 3500);
  return Clip(b, -13);
}

engine::SoundClip MenuSwipe() {
  Rng rng(132);
  return Clip(Whoosh(rng, R, 0.24, 700, 2800, 0.8), -12);
}

engine::SoundClip ButtonPlay() {  // a firm press that blooms into a rising fifth
  Rng rng(133);
  Buffer b = Click(rng, 1100, 0.015, 0.4, 0.5);
  b.Mix(Figure(0.5, {{0.03, 72, 0.7}, {0.11, 79, 0.9}}, [](double m) { return Marimba(m, 0.4); }), 0);
  return Clip(b, -7);
}

engine::SoundClip TransitionPlay() {  // into the game: a rising swoosh with a shimmer on top
  Rng rng(134);
  Buffer b(R, 0.8);
  b.Mix(Whoosh(rng, R, 0.6, 400, 5000, 0.7), 0, 1);
  b.Mix(Sparkle(rng, 0.8, 5, 0.3, 0.55, 88, 96), 0, 0.6);
  return Clip(b, -8);
}

engine::SoundClip ButtonShuffle() {  // the shuffle button: a click and a short riffle
  Rng rng(135);
  Buffer b = Click(rng, 1300, 0.012, 0.3, 0.35);
  for (int i = 0; i < 10; ++i)
    b.Mix(NoiseBurst(rng, R, 0.0004, 0.002, 2600, 9000, 0.02), 0.04 + 0.022 * i, 0.5);
  return Clip(b, -9);
}

engine::SoundClip ButtonBurn() {  // the burn button: a click and a low breath of flame
  Rng rng(136);
  Buffer b = Click(rng, 1000, 0.012, 0.3, 0.4);
  b.Mix(Whoosh(rng, R, 0.3, 250, 1200, 0.6), 0.03, 0.6);
  return Clip(b, -9);
}

engine::SoundClip ShButton(double first, double second) {  // the score card's buttons
  Rng rng(137 + static_cast<uint64_t>(first));
  Buffer b = Click(rng, 1300, 0.01, 0.3, 0.4);
  if (second > 0) {
    b.Mix(Figure(0.4, {{0.02, first, 0.6}, {0.09, second, 0.75}}, [](double m) { return Marimba(m, 0.3); }, 0.1), 0);
  } else {
    b.Mix(Figure(0.4, {{0.02, first, 0.75}}, [](double m) { return Marimba(m, 0.3); }, 0.1), 0);
  }
  return Clip(b, -9);
}

engine::SoundClip ModeContour() {  // the game's shape drawing itself: a glassy rising glide
  Rng rng(140);
  Buffer b = Struck(R, {{880, 0.6, 0.3}, {1320, 0.4, 0.25}, {2640, 0.15, 0.15}}, 0.7, 2.0);
  b.Mix(Whoosh(rng, R, 0.6, 1500, 6000, 1.2), 0, 0.15);
  Reverb(b, 0.25, 0.8, 0.3);
  return Clip(b, -12);
}

engine::SoundClip ModeHighScoreCounter() {  // the best score counting up: a run of soft ticks
  Rng rng(141);
  Buffer b(R, 0.7);
  for (int i = 0; i < 16; ++i) b.Mix(Click(rng, 2300 + 30 * i, 0.006, 0.15, 0.03), 0.035 * i, 0.5 + 0.03 * i);
  return Clip(b, -14);
}

engine::SoundClip ModePops() {  // little bubbles popping in
  Rng rng(142);
  Buffer b(R, 0.5);
  for (int i = 0; i < 4; ++i) {
    const double hz = rng.Range(700, 1100);
    b.Mix(Struck(R, {{hz, 1, 0.025}}, 0.08, 1.8), 0.08 * i + rng.Range(0, 0.02), 0.8);
  }
  return Clip(b, -13);
}

engine::SoundClip ModeShape() {  // the shape landing: a soft low whomp with a chime
  Rng rng(143);
  Buffer b(R, 0.8);
  b.Mix(Struck(R, {{110, 1, 0.12}}, 0.4, 0.6), 0, 0.9);
  b.Mix(Vibes(84, 0.7), 0.03, 0.4);
  return Clip(b, -11);
}

engine::SoundClip AfterPressingPlay() {  // leaving the menu: a whoosh over a low swell
  Rng rng(144);
  Buffer b(R, 0.9);
  b.Mix(Whoosh(rng, R, 0.7, 300, 3500, 0.7), 0, 0.8);
  b.Mix(Struck(R, {{73.4, 1, 0.25}, {146.8, 0.3, 0.15}}, 0.6), 0.35, 0.7);
  return Clip(b, -8);
}

engine::SoundClip GamemodeSwipe() {
  Rng rng(145);
  return Clip(Whoosh(rng, R, 0.3, 600, 2200, 0.9), -12);
}

engine::SoundClip GamemodeSelected() {
  Rng rng(146);
  Buffer b(R, 0.6);
  b.Mix(Whoosh(rng, R, 0.35, 800, 3000, 0.9), 0, 0.7);
  b.Mix(Vibes(88, 0.5), 0.2, 0.5);
  return Clip(b, -10);
}

engine::SoundClip GamemodeTitle() {  // the game's name coming up: a warm chord stab that rings
  Buffer b(R, 1.4);
  for (double m : {60.0, 64.0, 67.0, 71.0, 74.0}) b.Mix(EPiano(R, m, 1.3, 0.8), 0, 0.3);
  Reverb(b, 0.3, 1.1, 0.4);
  return Clip(b, -6);
}

engine::SoundClip IntroGame() {  // before a game: a bright climbing arpeggio with a shaker
  Rng rng(148);
  Buffer b = Figure(1.7, {{0.0, 67, 0.6}, {0.12, 71, 0.65}, {0.24, 74, 0.7}, {0.36, 79, 0.9}},
                    [](double m) { return EPiano(R, m, 1.2, 0.9); }, 0.25);
  for (int i = 0; i < 6; ++i)
    b.Mix(NoiseBurst(rng, R, 0.01, 0.02, 5000, 11000, 0.08), 0.06 * i, 0.12);
  return Clip(b, -5);
}

engine::SoundClip Go() {  // "GO!": an upward chirp and a bright chord hit
  Rng rng(149);
  Buffer b(R, 0.9);
  b.Mix(Struck(R, {{500, 0.6, 0.08}}, 0.15, 3.0), 0, 0.7);
  b.Mix(Figure(0.9, {{0.1, 72, 0.5}, {0.1, 76, 0.5}, {0.1, 79, 0.5}, {0.1, 84, 0.6}},
               [](double m) { return Marimba(m, 0.6, 0.8); }),
        0);
  b.Mix(NoiseBurst(rng, R, 0.001, 0.03, 3000, 10000, 0.15), 0.1, 0.2);
  return Clip(b, -4);
}

// --- the Vizo Revov hand feedback: the figure climbs with the hand's rating

engine::SoundClip MatchOk() {
  return Clip(Figure(0.6, {{0, 76, 0.9}}, [](double m) { return Marimba(m); }), -7);
}

engine::SoundClip MatchNice() {
  return Clip(Figure(0.7, {{0, 76, 0.8}, {0.09, 80, 0.95}}, [](double m) { return Marimba(m); }), -6);
}

engine::SoundClip MatchGreat() {
  return Clip(Figure(0.9, {{0, 76, 0.75}, {0.08, 80, 0.85}, {0.16, 83, 1.0}},
                     [](double m) { return Marimba(m, 0.6, 0.7); }),
              -5);
}

engine::SoundClip MatchNuts() {  // the best hand on the board: a run to the top, a boom and sparkle
  Rng rng(150);
  Buffer b = Figure(1.5, {{0, 76, 0.7}, {0.07, 80, 0.8}, {0.14, 83, 0.9}, {0.21, 88, 1.0}},
                    [](double m) { return Marimba(m, 0.8, 0.8); }, 0.25);
  b.Mix(Struck(R, {{55, 1, 0.25}, {110, 0.4, 0.15}}, 0.8, 0.7), 0.21, 0.9);
  b.Mix(Sparkle(rng, 1.5, 7, 0.3, 0.9, 91, 100), 0, 0.7);
  return Clip(b, -3);
}

engine::SoundClip MatchInvalid() {  // a hand too weak: a dull low double bump
  Buffer b(R, 0.35);
  b.Mix(Struck(R, {{196, 1, 0.05}, {392, 0.4, 0.03}, {588, 0.2, 0.02}}, 0.15), 0, 1);
  b.Mix(Struck(R, {{165, 1, 0.06}, {330, 0.4, 0.03}, {495, 0.2, 0.02}}, 0.2), 0.11, 1);
  LowPass(b, 1500);
  return Clip(b, -9);
}

engine::SoundClip MatchYellowBlast() {  // the streak's blast: a boom under a rising burst of air
  Rng rng(151);
  Buffer b(R, 1.0);
  b.Mix(Struck(R, {{90, 1, 0.18}}, 0.6, 0.45), 0, 1);
  b.Mix(NoiseBurst(rng, R, 0.002, 0.15, 300, 6000, 0.8), 0, 0.6);
  b.Mix(Sparkle(rng, 1.0, 6, 0.1, 0.5, 88, 98), 0, 0.5);
  return Clip(b, -4);
}

engine::SoundClip PointsCounter() {  // every frame of a counting score: a tiny, quiet tick
  Rng rng(152);
  Buffer b = Struck(R, {{3200, 0.6, 0.003}, {5100, 0.3, 0.002}}, 0.02);
  b.Mix(NoiseBurst(rng, R, 0.0002, 0.0006, 4000, 10000, 0.01), 0, 0.3);
  return Clip(b, -16);
}

engine::SoundClip PointsCounterLoop() {  // a counter whirring: ticks 20 times a second, looping
  Rng rng(153);
  Buffer b(R, 0.5);
  for (int i = 0; i < 10; ++i)
    b.Mix(Struck(R, {{3000.0 + 40 * (i % 2), 0.6, 0.003}}, 0.02), 0.05 * i, 1, true);
  return Clip(b, -18);
}

engine::SoundClip MatchCountdown() {  // the clock's last seconds: a woodblock tick
  Rng rng(154);
  Buffer b = Struck(R, {{1850, 1, 0.018}, {2950, 0.45, 0.01}, {5200, 0.15, 0.004}}, 0.12);
  b.Mix(NoiseBurst(rng, R, 0.0002, 0.001, 2000, 9000, 0.01), 0, 0.3);
  return Clip(b, -7);
}

engine::SoundClip MatchCountdown10s() {  // ten seconds left: a bright rising alert over the tick
  Buffer b = Figure(0.6, {{0.0, 81, 0.7}, {0.0, 88, 0.3}, {0.14, 86, 0.8}, {0.14, 93, 0.3}},
                    [](double m) { return Bell(m, 0.4, 0.12); }, 0.1);
  return Clip(b, -6);
}

engine::SoundClip TimesUp() {  // the clock has run out: a struck bell over a falling buzz
  Buffer b(R, 1.4);
  b.Mix(Bell(76, 1.4, 0.5), 0, 0.8);
  b.Mix(Bell(72, 1.2, 0.45), 0.18, 0.7);
  b.Mix(Struck(R, {{220, 0.5, 0.2}, {330, 0.3, 0.15}}, 0.5, 0.8), 0, 0.5);
  Reverb(b, 0.2, 1.0, 0.4);
  return Clip(b, -3);
}

engine::SoundClip BonusHand() {  // the bonus round's entrance: a swelling chord with a sparkle
  Rng rng(156);
  Buffer b(R, 1.4);
  for (double m : {67.0, 71.0, 74.0, 78.0}) b.Mix(EPiano(R, m, 1.3, 0.7), 0.0, 0.3);
  b.Mix(Sparkle(rng, 1.4, 6, 0.05, 0.45, 91, 100), 0, 0.6);
  Reverb(b, 0.3, 1.1, 0.4);
  return Clip(b, -5);
}

engine::SoundClip Rejected() {  // the main game's end: a low two-tone drop
  Buffer b(R, 0.7);
  b.Mix(Struck(R, {{247, 1, 0.12}, {494, 0.3, 0.06}}, 0.3), 0, 0.9);
  b.Mix(Struck(R, {{185, 1, 0.18}, {370, 0.3, 0.08}}, 0.45), 0.16, 1);
  LowPass(b, 2000);
  return Clip(b, -6);
}

// --- after the game

engine::SoundClip PointBox() {  // the score box sliding in and landing
  Rng rng(160);
  Buffer b(R, 0.6);
  b.Mix(Whoosh(rng, R, 0.3, 600, 2400, 0.8), 0, 0.7);
  b.Mix(Struck(R, {{120, 1, 0.08}}, 0.3, 0.7), 0.26, 0.8);
  b.Mix(Click(rng, 1600, 0.01, 0.3), 0.26, 0.4);
  return Clip(b, -8);
}

engine::SoundClip NewHighScore() {  // a fanfare of mallets and bells
  Rng rng(161);
  Buffer b = Figure(2.2, {{0, 72, 0.6}, {0.1, 76, 0.65}, {0.2, 79, 0.7}, {0.3, 84, 0.8}, {0.45, 88, 0.9}},
                    [](double m) { return Vibes(m, 1.5); }, 0.3);
  for (double m : {72.0, 76.0, 79.0, 83.0}) b.Mix(EPiano(R, m, 1.6, 0.7), 0.45, 0.25);
  b.Mix(Sparkle(rng, 2.2, 8, 0.5, 1.3, 93, 103), 0, 0.5);
  return Clip(b, -3);
}

engine::SoundClip LevelUp() {  // up a level: a quick climb and a held chord
  Buffer b = Figure(1.7, {{0, 67, 0.6}, {0.08, 72, 0.65}, {0.16, 76, 0.7}, {0.24, 79, 0.8}},
                    [](double m) { return Marimba(m, 0.6, 0.7); }, 0.25);
  for (double m : {67.0, 72.0, 76.0, 79.0}) b.Mix(Vibes(m + 12, 1.3), 0.34, 0.25);
  return Clip(b, -4);
}

engine::SoundClip ChallengeCompleted() {  // two triumphant chords
  Buffer b(R, 1.7);
  for (double m : {65.0, 69.0, 72.0, 76.0}) b.Mix(EPiano(R, m, 0.6, 0.8), 0, 0.28);
  for (double m : {67.0, 71.0, 74.0, 79.0}) b.Mix(EPiano(R, m, 1.5, 0.9), 0.24, 0.3);
  b.Mix(Bell(91, 1.2, 0.4), 0.24, 0.25);
  Reverb(b, 0.25, 1.1, 0.4);
  return Clip(b, -4);
}

engine::SoundClip Prize() {  // a prize: a cascade of chips and a run of bells
  Rng rng(163);
  Buffer b(R, 1.8);
  b.Mix(Chips(rng, 1.8, 24, 0.0, 0.6, 1.0), 0, 0.7);
  b.Mix(Figure(1.8, {{0.1, 84, 0.6}, {0.2, 88, 0.6}, {0.3, 91, 0.7}, {0.4, 96, 0.8}},
               [](double m) { return Bell(m, 1.2, 0.45); }, 0.3),
        0);
  return Clip(b, -4);
}

// --- Zudorovod Iviz feedback (vibraphone and electric piano)

engine::SoundClip ShOk() {
  return Clip(Figure(0.8, {{0, 79, 0.9}}, [](double m) { return Vibes(m, 0.8); }), -8);
}

engine::SoundClip ShNice() {
  return Clip(Figure(0.9, {{0, 76, 0.8}, {0.1, 83, 0.95}}, [](double m) { return Vibes(m, 0.8); }), -6);
}

engine::SoundClip ShClose() {  // so close: up, then a step back down
  return Clip(Figure(0.8, {{0, 76, 0.8}, {0.12, 74, 0.7}}, [](double m) { return Vibes(m, 0.6); }), -8);
}

engine::SoundClip ShWrong() {  // a falling minor second, muffled
  Buffer b = Figure(0.6, {{0, 64, 0.9}, {0.14, 63, 0.9}}, [](double m) { return Marimba(m, 0.45, 0.1); }, 0.1);
  LowPass(b, 1800);
  return Clip(b, -8);
}

engine::SoundClip ShStreak() {  // on a streak: a fast run up with a burst of air
  Rng rng(170);
  Buffer b = Figure(1.1, {{0, 72, 0.6}, {0.05, 76, 0.65}, {0.1, 79, 0.7}, {0.15, 84, 0.8}, {0.2, 88, 0.9}},
                    [](double m) { return Vibes(m, 0.8); }, 0.2);
  b.Mix(Whoosh(rng, R, 0.35, 600, 5000, 0.7), 0, 0.35);
  return Clip(b, -4);
}

engine::SoundClip ShCorrectOutcome() {  // the showdown went the right way: a bright strummed chord
  Buffer b(R, 1.0);
  const double notes[] = {67, 71, 74, 79};
  for (int i = 0; i < 4; ++i) b.Mix(EPiano(R, notes[i], 0.9, 0.8), 0.03 * i, 0.3);
  Reverb(b, 0.2, 1.0, 0.4);
  return Clip(b, -6);
}

engine::SoundClip ShUnluckyOutcome() {  // the showdown went against the odds: a soft minor fall
  Buffer b(R, 1.0);
  for (double m : {62.0, 65.0, 69.0}) b.Mix(EPiano(R, m, 0.5, 0.6), 0, 0.3);
  for (double m : {60.0, 63.0, 67.0}) b.Mix(EPiano(R, m, 0.8, 0.6), 0.22, 0.3);
  Reverb(b, 0.2, 1.0, 0.5);
  return Clip(b, -8);
}

// --- music: seamless jazz loops

enum class Quality { Major7, Minor7, Dominant7, HalfDiminished, Sus };

struct Chord {
  int root;  // semitones above the track's key
  Quality quality;
};

struct Track {
  double bpm;
  int bars;
  int key;  // MIDI note of the key's root around the bass register
  std::vector<Chord> changes;  // one per bar
  bool walkingBass, drums, electricPiano, piano, pad, melody;
  uint64_t seed;
  double swing = 0.62;
};

std::vector<int> Voicing(Quality q) {  // rootless, the way a comping hand plays them
  switch (q) {
    case Quality::Major7: return {4, 7, 11, 14};
    case Quality::Minor7: return {3, 7, 10, 14};
    case Quality::Dominant7: return {4, 10, 14, 21};
    case Quality::HalfDiminished: return {3, 6, 10, 15};
    case Quality::Sus: return {5, 10, 14, 19};
  }
  return {4, 7, 11};
}

int Fifth(Quality q) { return q == Quality::HalfDiminished ? 6 : 7; }
int Third(Quality q) { return q == Quality::Major7 || q == Quality::Dominant7 ? 4 : (q == Quality::Sus ? 5 : 3); }

Buffer Bass(double midi, double length) {
  const double hz = MidiHz(midi);
  Buffer b = Struck(kMusicRate, {{hz, 1, 0.5}, {hz * 2, 0.45, 0.25}, {hz * 3, 0.18, 0.12}, {hz * 4, 0.06, 0.06}},
                    length);
  LowPass(b, 900);
  return b;
}

Buffer Ride(Rng& rng, double gain) {
  const int rate = kMusicRate;
  std::vector<Partial> metal;
  const double modes[] = {3120, 4290, 5570, 6810, 7630, 8900};
  for (double m : modes) metal.push_back({m * rng.Range(0.99, 1.01), 0.2, 0.35});
  Buffer b = Struck(rate, metal, 0.7);
  b.Mix(NoiseBurst(rng, rate, 0.0005, 0.12, 5000, 10500, 0.7), 0, 0.5);
  b.Scale(gain);
  return b;
}

Buffer Brush(Rng& rng, double gain) {  // a brush on the snare: a swish with a soft tap
  Buffer b = NoiseBurst(rng, kMusicRate, 0.012, 0.07, 1800, 6000, 0.35);
  b.Mix(NoiseBurst(rng, kMusicRate, 0.001, 0.02, 250, 2500, 0.1), 0.012, 0.4);
  b.Scale(gain);
  return b;
}

Buffer Kick(double gain) {
  Buffer b = Struck(kMusicRate, {{62, 1, 0.12}, {124, 0.2, 0.05}}, 0.3, 0.7);
  b.Scale(gain);
  return b;
}

Buffer PianoNote(double midi, double length, double velocity) {
  const double hz = MidiHz(midi);
  std::vector<Partial> partials;
  for (int n = 1; n <= 8; ++n) {
    const double stretch = 1 + 0.0004 * n * n;  // a string's slight inharmonicity
    partials.push_back({hz * n * stretch, velocity / std::pow(n, 1.3), 1.2 / (0.6 + 0.5 * n)});
  }
  Buffer b = Struck(kMusicRate, partials, length);
  LowPass(b, 2500 + 2500 * velocity);
  return b;
}

Buffer PadChord(const std::vector<double>& notes, double length) {  // soft, slowly breathing
  Buffer b(kMusicRate, length);
  for (double m : notes) {
    const double hz = MidiHz(m);
    for (int detune = -1; detune <= 1; ++detune) {
      double phase = 0;
      for (size_t i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / kMusicRate;
        phase += 2 * kPi * hz * (1 + 0.003 * detune) / kMusicRate;
        const double env = std::min(1.0, t / 0.6) * std::min(1.0, (length - t) / 0.6);
        const double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        b[i] += static_cast<float>(0.12 * env * tone);
      }
    }
  }
  LowPass(b, 1400);
  return b;
}

engine::SoundClip Music(const Track& track) {
  const double beat = 60.0 / track.bpm;
  const double bar = 4 * beat;
  const double length = bar * track.bars;
  Buffer mix(kMusicRate, length);
  Rng rng(track.seed);
  // The swung off-beat after beat `beatIndex` of the bar.
  auto off = [&](int beatIndex) { return (beatIndex + track.swing) * beat; };
  for (int b = 0; b < track.bars; ++b) {
    const Chord& chord = track.changes[static_cast<size_t>(b) % track.changes.size()];
    const Chord& next = track.changes[static_cast<size_t>(b + 1) % track.changes.size()];
    const double start = b * bar;
    const int root = track.key + chord.root;
    // Bass: walking quarters (root, third or fifth, fifth, a step into the next root), or one
    // long note per bar for the calm tracks.
    if (track.walkingBass) {
      const int steps[4] = {0, rng.Uniform() < 0.5 ? Third(chord.quality) : Fifth(chord.quality),
                            rng.Uniform() < 0.6 ? Fifth(chord.quality) : 12,
                            next.root - chord.root + (rng.Uniform() < 0.5 ? -1 : 1)};
      for (int q = 0; q < 4; ++q) mix.Mix(Bass(root + steps[q], beat * 1.1), start + q * beat, 0.3, true);
    } else {
      mix.Mix(Bass(root, bar * 1.05), start, 0.28, true);
    }
    std::vector<double> notes;
    for (int v : Voicing(chord.quality)) notes.push_back(root + 12 + v);
    // Comping: on the first beat and a pushed "and" of two (the Charleston), voiced around C4.
    if (track.electricPiano) {
      const double hits[2] = {start, start + off(1)};
      for (int h = 0; h < 2; ++h)
        for (double m : notes) mix.Mix(EPiano(kMusicRate, m, beat * (h == 0 ? 1.4 : 2.2), 0.55), hits[h], 0.2, true);
    }
    if (track.piano) {
      for (double m : notes) mix.Mix(PianoNote(m, beat * 2.5, 0.6), start + (b % 2 ? off(0) : 0), 0.14, true);
    }
    if (track.pad) mix.Mix(PadChord(notes, bar * 1.02), start, 0.5, true);
    if (track.melody) {  // a loose line of chord tones in swung eighths, with rests
      for (int e = 0; e < 8; ++e) {
        if (rng.Uniform() < 0.45) continue;
        const double at = start + (e / 2) * beat + (e % 2 ? beat * track.swing : 0);
        const auto& v = Voicing(chord.quality);
        const double m = root + 24 + v[static_cast<size_t>(rng.Uniform() * v.size()) % v.size()];
        mix.Mix(PianoNote(m, beat * 1.2, 0.5 + 0.3 * rng.Uniform()), at, 0.16, true);
      }
    }
    if (track.drums) {
      for (int q = 0; q < 4; ++q) {
        mix.Mix(Ride(rng, q % 2 ? 0.13 : 0.16), start + q * beat, 1, true);
        if (q % 2 == 1) {
          mix.Mix(Ride(rng, 0.09), start + q * beat + beat * track.swing, 1, true);
          mix.Mix(Brush(rng, 0.22), start + q * beat, 1, true);
        }
      }
      mix.Mix(Kick(0.16), start, 1, true);
      mix.Mix(Kick(0.1), start + 2 * beat, 1, true);
    } else {  // a soft shaker keeps the time
      for (int e = 0; e < 8; ++e)
        mix.Mix(NoiseBurst(rng, kMusicRate, 0.01, 0.03, 5000, 10000, 0.15),
                start + (e / 2) * beat + (e % 2 ? beat * track.swing : 0), e % 2 ? 0.025 : 0.04, true);
    }
  }
  Reverb(mix, 0.22, 1.2, 0.45, true);
  // Music sits under the effects: about -21 dBFS RMS, peaks well below full scale.
  double sum = 0;
  for (float s : mix.Samples()) sum += static_cast<double>(s) * s;
  const double rms = std::sqrt(sum / std::max<size_t>(1, mix.Size()));
  if (rms > 0) mix.Scale(std::pow(10.0, -21.0 / 20) / rms);
  if (mix.Peak() > std::pow(10.0, -4.0 / 20)) mix.NormalizePeak(-4);
  engine::SoundClip clip;
  clip.sampleRate = kMusicRate;
  clip.samples = std::move(mix.Samples());
  return clip;
}

using Q = Quality;

engine::SoundClip MenuMusic() {  // the app's menus: relaxed, in F
  return Music({92, 8, 41, {{0, Q::Major7}, {9, Q::Minor7}, {2, Q::Minor7}, {7, Q::Dominant7},
                            {4, Q::Minor7}, {9, Q::Dominant7}, {2, Q::Minor7}, {7, Q::Dominant7}},
                true, true, true, false, false, false, 201});
}

engine::SoundClip ResultsMusic() {  // the results screen: relaxed, in B flat
  return Music({100, 8, 46, {{0, Q::Major7}, {9, Q::Minor7}, {2, Q::Minor7}, {7, Q::Dominant7},
                             {4, Q::Minor7}, {2, Q::Minor7}, {0, Q::Major7}, {7, Q::Dominant7}},
                true, true, true, false, false, false, 202});
}

engine::SoundClip AmbientMusic() {  // Vizo Revov's main game: pads and soft keys, no drums
  return Music({72, 4, 39, {{0, Q::Major7}, {5, Q::Major7}, {2, Q::Minor7}, {7, Q::Sus}},
                false, false, true, false, true, false, 203});
}

engine::SoundClip UptempoMusic() {  // bonus and lightning rounds: quick and busy
  return Music({152, 8, 36, {{0, Q::Minor7}, {5, Q::Dominant7}, {10, Q::Major7}, {3, Q::Major7},
                             {9, Q::HalfDiminished}, {2, Q::Dominant7}, {7, Q::Minor7}, {7, Q::Dominant7}},
                true, true, true, false, false, false, 204});
}

engine::SoundClip MoodMusic() {  // Zudorovod Iviz: in G, steady
  return Music({110, 8, 43, {{0, Q::Major7}, {9, Q::Minor7}, {2, Q::Minor7}, {7, Q::Dominant7},
                             {4, Q::Minor7}, {9, Q::Dominant7}, {2, Q::Minor7}, {7, Q::Dominant7}},
                true, true, true, false, false, false, 205});
}

engine::SoundClip LoungeMusic() {  // Vuz Ov Iz Iver: lounge piano with a loose melody, in D
  return Music({96, 8, 38, {{0, Q::Major7}, {9, Q::Minor7}, {2, Q::Minor7}, {7, Q::Dominant7},
                            {4, Q::Minor7}, {9, Q::Dominant7}, {2, Q::Minor7}, {7, Q::Dominant7}},
                true, true, false, true, false, true, 206});
}

engine::SoundClip ScoreScreenMusic() {  // prizes and scores: bright and short
  return Music({120, 4, 36, {{0, Q::Major7}, {9, Q::Minor7}, {2, Q::Minor7}, {7, Q::Dominant7}},
                true, true, true, false, false, true, 207});
}

}  // namespace

const std::vector<Design>& All() {
  static const std::vector<Design> designs = {
      {"NQ_Larkmoor_Button_Play", false, ButtonPlay},
      {"NQ_Larkmoor_Transition_Play", false, TransitionPlay},
      {"NQ_Larkmoor_Intro_VizoRevov", false, IntroGame},
      {"NQ_Larkmoor_Cards_Drop_Long", false, CardsDropLong},
      {"NQ_Larkmoor_Cards_Drop_Short", false, CardsDropShort},
      {"NQ_Larkmoor_Go", false, Go},
      {"NQ_Larkmoor_Button_Shuffle", false, ButtonShuffle},
      {"NQ_Larkmoor_Button_Burn", false, ButtonBurn},
      {"NQ_Larkmoor_Cards_Shuffle", false, CardsShuffle},
      {"NQ_Larkmoor_Cards_Burn", false, CardsBurn},
      {"NQ_Larkmoor_Cards_Select", false, CardsSelect},
      {"NQ_Larkmoor_Match_Ok", false, MatchOk},
      {"NQ_Larkmoor_Match_Nice", false, MatchNice},
      {"NQ_Larkmoor_Match_Great", false, MatchGreat},
      {"NQ_Larkmoor_Match_Nuts", false, MatchNuts},
      {"NQ_Larkmoor_Match_Invalid", false, MatchInvalid},
      {"NQ_Larkmoor_Match_YellowBlast", false, MatchYellowBlast},
      {"NQ_Larkmoor_Match_PointsCounter", false, PointsCounter},
      {"NQ_Larkmoor_Match_PointsCounter_Loop", false, PointsCounterLoop},
      {"NQ_Larkmoor_Match_Countdown", false, MatchCountdown},
      {"NQ_Larkmoor_Match_Countdown_10s", false, MatchCountdown10s},
      {"NQ_Larkmoor_Match_TimesUp", false, TimesUp},
      {"NQ_Larkmoor_Match_BonusHand", false, BonusHand},
      {"NQ_Larkmoor_AfterMatch_Transition_PointBox", false, PointBox},
      {"NQ_Larkmoor_AfterMatch_NewHighScore", false, NewHighScore},
      {"NQ_Larkmoor_LevelUp", false, LevelUp},
      {"NQ_Larkmoor_ChallengeCompleted", false, ChallengeCompleted},
      {"NQ_Larkmoor_Prize", false, Prize},
      {"NQ_Larkmoor_Menu_Click", false, MenuClick},
      {"NQ_Larkmoor_Menu_Soft", false, MenuSoft},
      {"NQ_Larkmoor_Menu_Swipe", false, MenuSwipe},
      {"NQ_Larkmoor_Menu_ModeAnim_Contour", false, ModeContour},
      {"NQ_Larkmoor_Menu_ModeAnim_HSCounter", false, ModeHighScoreCounter},
      {"NQ_Larkmoor_Menu_ModeAnim_Pops", false, ModePops},
      {"NQ_Larkmoor_Menu_ModeAnim_Shape", false, ModeShape},
      {"NQ_Larkmoor_Menu_AfterPressingPlay", false, AfterPressingPlay},
      {"NQ_Larkmoor_gamemode_swipe_transition", false, GamemodeSwipe},
      {"NQ_Larkmoor_gamemode_selected_transition", false, GamemodeSelected},
      {"NQ_Larkmoor_Gamemode_Title", false, GamemodeTitle},
      {"NQ_Larkmoor_AIOF_Allin", false, VuzAllIn},
      {"NQ_Larkmoor_AIOF_Flop", false, VuzFlop},
      {"NQ_Larkmoor_AIOF_Fold", false, VuzFold},
      {"NQ_Larkmoor_AIOF_River", false, VuzRiver},
      {"NQ_Larkmoor_AIOF_Hand_Deal", false, HoldemHandDeal},
      {"NQ_Larkmoor_AIOF_Turn", false, VuzTurn},
      {"NQ_Larkmoor_AIOF_Won", false, VuzWon},
      {"NQ_Larkmoor_AIOF_Lost", false, VuzLost},
      {"NQ_Larkmoor_AIOF_NextRound", false, VuzNextRound},
      {"NQ_Larkmoor_SH_Cards_Deal", false, ZudorovodCardsDeal},
      {"NQ_Larkmoor_SH_Select_Hand", false, [] { return SelectHand(180, 1500); }},
      {"NQ_Larkmoor_SH_Flop", false, ZudorovodFlop},
      {"NQ_Larkmoor_SH_Turn", false, ZudorovodTurn},
      {"NQ_Larkmoor_SH_River", false, ZudorovodRiver},
      {"NQ_Larkmoor_SH_CorrectOutcome", false, ShCorrectOutcome},
      {"NQ_Larkmoor_SH_UnluckyOutcome", false, ShUnluckyOutcome},
      {"NQ_Larkmoor_SH_Hand_Select", false, [] { return SelectHand(181, 1700); }},
      {"NQ_Larkmoor_SH_Ok", false, ShOk},
      {"NQ_Larkmoor_SH_Wrong", false, ShWrong},
      {"NQ_Larkmoor_SH_Streak", false, ShStreak},
      {"NQ_Larkmoor_SH_Close", false, ShClose},
      {"NQ_Larkmoor_SH_Nice", false, ShNice},
      {"qr_audio_sh_nextRoundButton_v1", false, [] { return ShButton(79, 0); }},
      {"qr_audio_sh_nextRoundButton_v2", false, [] { return ShButton(84, 0); }},
      {"qr_audio_sh_resultsButton_v1", false, [] { return ShButton(76, 83); }},
      {"qr_audio_sh_resultsButton_v2", false, [] { return ShButton(79, 86); }},
      {"nq_audio_gp_rejected_v1", false, Rejected},
      {"qr_audio_music_fe_scoreScreen_v1", true, ScoreScreenMusic},
      {"ambient_jazz", true, AmbientMusic},
      {"jazz_relaxed_kit_demo_2", true, ResultsMusic},
      {"jazz_relaxed_kit_demo_3", true, MenuMusic},
      {"in_jazz_mood_kit_demo_1", true, MoodMusic},
      {"jazz_kit_demo_2", true, UptempoMusic},
      {"piano_jazz_lounge", true, LoungeMusic},
  };
  return designs;
}

const Design* Find(std::string_view id) {
  for (const Design& d : All())
    if (d.id == id) return &d;
  return nullptr;
}

}  // namespace SoundDesigns
