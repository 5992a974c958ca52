// Screenshots of the game screen (screenshots/ in the test's build folder). The developer
// button (debug builds only) is taken off the pictures: the shipped screen has none.

#include <gtest/gtest.h>

#include "support/screenshot.h"
#include "games/holdem/vuzoviziver/screen_fixture.h"

namespace {

struct VuzOvIzIverRendering : testing_support::VuzOvIzIverScreenFixture {
  void Shoot(const char* name) {
    ASSERT_TRUE(fonts);
    if (parts.debugMenuButton) parts.debugMenuButton->Owner()->SetActive(false);
    pump->Frames(1);
    testing_support::TakeScreenshot(world, name);
  }
};

TEST_F(VuzOvIzIverRendering, Spot) {
  Open(5);
  ASSERT_TRUE(Until([&] { return Manager().ScenarioIsReady() && Manager().GameButtonsInteractable(); }, 10));
  Seconds(1);
  Shoot("vuzoviziver-spot.png");
}

TEST_F(VuzOvIzIverRendering, Showdown) {
  Open(5);
  ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable(); }, 10));
  Tap(parts.allIn);
  ASSERT_TRUE(Until([&] { return Manager().AwaitingResultChoice(); }, 10));
  Seconds(1);
  Shoot("vuzoviziver-showdown.png");
}

}  // namespace
