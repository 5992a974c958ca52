/*
 * Feeds key and text events to a world's InputState, steps the world, and checks what that frame
 * reports. Events injected before a step belong to that step: component callbacks see them while
 * it runs, and the tests can still read them after it returns. Presses, releases and typed text
 * last for one frame, while a held key carries over until it is released. The same state is read
 * through InputState directly and through the static Input functions that components use.
 */
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/input.h"

namespace {

using engine::Input;
using engine::InputState;
using engine::KeyCode;

// One step of a scenario. The downs are injected before the ups, so a key in both lists is a tap
// and not a release followed by a new press.
struct KeyFrame {
  std::vector<KeyCode> down, up;  // injected before the frame
  bool held, pressed, released;   // Q in that frame
};

// The string of the pair names the scenario, both in failure messages and, after clean-up, in the
// test's name.
class KeyFrames : public ::testing::TestWithParam<std::pair<const char*, std::vector<KeyFrame>>> {};

TEST_P(KeyFrames, HeldPressedAndReleasedPerFrame) {
  engine::World world;
  InputState& in = InputState::Of(world);
  int frame = 0;
  // The frames of a scenario share one world, so what is held at the end of one frame is the
  // starting point of the next.
  for (const KeyFrame& f : GetParam().second) {
    for (KeyCode k : f.down) in.KeyDown(k);
    for (KeyCode k : f.up) in.KeyUp(k);
    world.Step(1.0f / 60);
    ++frame;
    EXPECT_EQ(in.GetKey(KeyCode::Q), f.held) << GetParam().first << " frame " << frame;
    EXPECT_EQ(in.GetKeyDown(KeyCode::Q), f.pressed) << GetParam().first << " frame " << frame;
    EXPECT_EQ(in.GetKeyUp(KeyCode::Q), f.released) << GetParam().first << " frame " << frame;
  }
}

using K = KeyCode;
// A tap within one frame reports pressed and released together but not held, since held is the
// state after both events. A second down while the key is held is no new press, and an up without
// an earlier down is no release.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyFrames,
    ::testing::Values(std::make_pair("press, hold, release",
                                     std::vector<KeyFrame>{{{K::Q}, {}, true, true, false},
                                                           {{}, {}, true, false, false},
                                                           {{}, {K::Q}, false, false, true},
                                                           {{}, {}, false, false, false}}),
                      std::make_pair("tap within one frame",
                                     std::vector<KeyFrame>{{{K::Q}, {K::Q}, false, true, true},
                                                           {{}, {}, false, false, false}}),
                      std::make_pair("repeated down is one press",
                                     std::vector<KeyFrame>{{{K::Q, K::Q}, {}, true, true, false},
                                                           {{K::Q}, {}, true, false, false}}),
                      std::make_pair("release without press",
                                     std::vector<KeyFrame>{{{}, {K::Q}, false, false, false}}),
                      std::make_pair("other keys do not count",
                                     std::vector<KeyFrame>{
                                         {{K::P, K::Escape}, {}, false, false, false}})),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores here, and names must be unique
      // within the suite. "press, hold, release" becomes "press__hold__release".
      std::string n = info.param.first;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Reads the keys the way game code does, from its frame callback.
class ChordWatcher : public engine::Component {
 public:
  // Counts frames in which a chord was completed, at most one per frame even if both orders were
  // to match.
  int toggles = 0;

 protected:
  void OnFrame() override {
    // One key must still be held in the frame that releases the other. Releasing both in the same
    // frame completes nothing, because neither is held by then.
    if ((Input::GetKey(KeyCode::Q) && Input::GetKeyUp(KeyCode::P)) ||
        (Input::GetKeyUp(KeyCode::Q) && Input::GetKey(KeyCode::P)))
      ++toggles;
  }
};

TEST(KeyboardInput, ChordOfQHeldAndPReleased) {
  engine::World world;
  auto* watcher = world.CreateObject("Watcher")->AddComponent<ChordWatcher>();
  InputState& in = InputState::Of(world);
  in.KeyDown(KeyCode::Q);
  world.Step(0.016f);
  in.KeyDown(KeyCode::P);
  world.Step(0.016f);
  EXPECT_EQ(watcher->toggles, 0);
  in.KeyUp(KeyCode::P);
  world.Step(0.016f);
  EXPECT_EQ(watcher->toggles, 1);
  // Q's release is seen in this frame, but P went up a frame earlier, so the count stays at 1.
  in.KeyUp(KeyCode::Q);  // P is no longer held
  world.Step(0.016f);
  EXPECT_EQ(watcher->toggles, 1);
}

TEST(KeyboardInput, KeysAndTextOfTheFrameInOrder) {
  engine::World world;
  InputState& in = InputState::Of(world);
  in.KeyDown(KeyCode::Escape);
  in.KeyDown(KeyCode::Return);
  // The two bytes after the "h" are the UTF-8 form of one character, so the frame's text holds two
  // code points and not three.
  in.TypeText("h\xC3\xA9");
  world.Step(0.016f);
  EXPECT_EQ(in.KeysDownThisFrame(), (std::vector<KeyCode>{KeyCode::Escape, KeyCode::Return}));
  EXPECT_EQ(in.TextThisFrame(), U"h\u00e9");
  EXPECT_TRUE(in.AnyKey());
  EXPECT_TRUE(in.AnyKeyDown());
  // Escape and Return were never released, yet a frame without new events has no key going down
  // and no text.
  world.Step(0.016f);
  EXPECT_TRUE(in.TextThisFrame().empty());
  EXPECT_FALSE(in.AnyKeyDown());
  EXPECT_STREQ(engine::KeyName(KeyCode::Backspace), "Backspace");
  EXPECT_STREQ(engine::KeyName(static_cast<KeyCode>(999)), "None");
}

// No world exists in this test, so the static functions have no input state to read and must
// answer false.
TEST(KeyboardInput, NothingIsHeldWithoutAWorld) {
  EXPECT_FALSE(Input::GetKey(KeyCode::Q));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
