#include <gtest/gtest.h>

#include "engine/render/font_system.h"
#include "screen_fixture.h"
#include "support/screenshot.h"

namespace {

struct RenderFixture : vr_screen::ScreenFixture {
  RenderFixture() { EXPECT_TRUE(engine::InstallDefaultFonts()) << "the pictures need the fonts"; }
};

TEST_F(RenderFixture, BoardAtTheStart) {
  Open(12345);
  ASSERT_TRUE(WaitForBoard());
  Seconds(1);
  testing_support::TakeScreenshot(world, "vizorevov-board-start.png");
}

}  // namespace
