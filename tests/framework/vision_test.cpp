/*
 * Checks that the null vision manager, used through the IVisionManager interface, answers three
 * sample names with a zero size and null pointers, and that its state stays the same when tracking
 * starts and ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/vision/null_vision_manager.h"

using namespace NQCalibration;

TEST(NullVisionManagerTest, AnswersEveryQueryEmpty) {
  NullVisionManager vision;
  IVisionManager& manager = vision;
  EXPECT_TRUE(manager.OnInitializationError().HasSubscribers()) << "starts with one listener";
  for (const std::string name : {"", "Target01", "ünïcode"}) {
    EXPECT_EQ(manager.GetPhysicalSizeForImageTarget(name), (engine::Vector2{0, 0})) << name;
    EXPECT_EQ(manager.GetTextureForTarget(name), nullptr) << name;
    EXPECT_EQ(manager.GetTrackingResultForImageTarget(name), nullptr) << name;
  }
  EXPECT_EQ(manager.VisionProvider(), VisionProviderType::Null);
  manager.StartTracking();
  EXPECT_EQ(manager.State(), VisionState::Unitialized);
  manager.EndTracking();
  EXPECT_EQ(manager.State(), VisionState::Unitialized);
  int raised = 0;
  // Remove returns true because the token is still registered, and raised stays 0 because neither
  // adding nor removing a listener calls it.
  auto token = manager.OnInitializationError().Add([&] { ++raised; });
  EXPECT_TRUE(manager.OnInitializationError().Remove(token));
  EXPECT_EQ(raised, 0);
}
