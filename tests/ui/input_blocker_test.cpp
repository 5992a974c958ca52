/*
 * Checks that the input blocker really keeps touches from a button and that it serves as the state
 * machine's input-blocking provider. A fixture puts a full-screen button and a blocker in one
 * world, and a simulated tap tells whether the button was reached. The first test runs sequences
 * of calls, the second follows the registration as blockers are created and destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "framework/states/screen_flow_services.h"
#include "ui/input/input_blocker.h"

using NQCore::StateManager::InputBlocking;

namespace {

// A screen with one full-screen button under the blocker.
struct BlockedScreen {
  BlockedScreen() {
    engine::Screen::ResetToDefaults();
    engine::CreateEventSystem(world);
    auto canvas = engine::CreateCanvas(world, "Screen");
    auto button = engine::CreateButton(canvas.object, "Button", "Tap");
    engine::PlaceRect(button.object->GetComponent<engine::RectTransform>(), {0, 0}, {1, 1}, {0, 0},
                      {0, 0});
    // The listener holds the fixture's address, so a BlockedScreen must not be copied or moved.
    button.button->onClick.AddListener([this] { ++taps; });
    blocker = InputBlocker::Create(world);
    world.Step(0.02f);
  }
  // Taps the middle of the screen; true when the button got it.
  bool Tap() {
    const int before = taps;
    // The centre of the default 1080 by 1920 screen. The tap is queued as input and reaches the
    // button only in the step that follows.
    engine::InputState::Of(world).Tap({540, 960});
    world.Step(0.02f);
    return taps > before;
  }
  engine::World world;
  InputBlocker* blocker = nullptr;
  int taps = 0;
};

}  // namespace

TEST(InputBlocker, BlocksTouchesWhileActive) {
  struct Row {
    const char* name;
    std::vector<std::string> calls;
    bool blocked;
  };
  const Row rows[] = {
      {"allowed from creation on", {}, false},
      {"DisableInput blocks", {"disable"}, true},
      {"calls are not counted", {"disable", "disable", "enable"}, false},
      {"EnableInput without DisableInput is harmless", {"enable", "enable"}, false},
      {"the last call wins", {"enable", "disable"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Built anew for each row, because the blocker keeps its state between calls.
    BlockedScreen s;
    for (const std::string& call : row.calls)
      call == "disable" ? s.blocker->DisableInput() : s.blocker->EnableInput();
    EXPECT_EQ(s.blocker->InputBlocked(), row.blocked);
    EXPECT_EQ(s.blocker->Owner()->ActiveSelf(), row.blocked) << "active exactly while blocking";
    EXPECT_EQ(s.Tap(), !row.blocked);
  }
}

TEST(InputBlocker, RegistrationAndTheStateMachineSeam) {
  BlockedScreen s;
  EXPECT_EQ(InputBlocker::Instance(), s.blocker);
  EXPECT_EQ(InputBlocking::Provider(), s.blocker);

  InputBlocking::Provider()->DisableInput();
  EXPECT_FALSE(s.Tap());
  InputBlocking::Provider()->EnableInput();
  EXPECT_TRUE(s.Tap());

  InputBlocker* second = InputBlocker::Create(s.world);
  EXPECT_EQ(InputBlocker::Instance(), second) << "the last created blocker is the registered one";
  EXPECT_EQ(InputBlocking::Provider(), second);
  EXPECT_FALSE(second->InputBlocked());

  // Destroys the second blocker with its parent object. The first one still exists but is not put
  // back: the instance becomes null, and taps get through.
  s.world.DestroyImmediate(second->Owner()->Parent());
  EXPECT_EQ(InputBlocker::Instance(), nullptr);
  EXPECT_FALSE(InputBlocking::HasProvider()) << "the null object is in force again";
  InputBlocking::Provider()->DisableInput();  // harmless
  EXPECT_TRUE(s.Tap());
}
