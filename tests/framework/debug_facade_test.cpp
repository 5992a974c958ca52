// What shipped code sees of the developer tools in every build: calls through the providers
// and the static label entry points work without any tool in the scene, and in release builds
// (TRAINER_DEBUG_TOOLS 0) the tools are not there at all.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "framework/debug/debug_commander_provider.h"
#include "framework/debug/debug_tap_invoker_provider.h"
#include "framework/debug/nq_debug_labels.h"
#include "framework/tuner/nq_tuner_provider.h"
#include "framework/zj_debug.h"

TEST(DebugToolFacade, CallsWithoutToolsDoNothing) {
  engine::World world;
  int ran = 0;
  auto item = NQDebugCommanderProvider::Provider()->AddCommand("Debug/Skip", [&] { ++ran; }, true, true);
  EXPECT_EQ(item, nullptr) << "registrations are dropped";
  NQDebugCommanderProvider::Provider()->ToggleActive();
  EXPECT_FALSE(NQDebugCommanderProvider::Provider()->IsActive());

  ZJDebug::Capture capture;
  DebugKeyInvokerProvider::Provider()->AddCallback(InvocationFunc(&ran, [] { return true; }), 0);
  EXPECT_TRUE(capture.Contains("Not implemented"));

  EXPECT_EQ(NQTunerProvider::provider()->GetTunables(), nullptr);
  NQTunerProvider::provider()->EnumerateTunables();
  EXPECT_EQ(NQTunerProvider::provider()->GetGameObject(), nullptr);

  NQDebugLabelManager::SetText("FPS", "FPS = 60", -1, NQDebugLabelManager::Priority::High);
  NQDebugLabelManager::SetDebugMessage("message");
  NQDebugMessage::SetText("shorthand");
  NQDebugLabelManager::HideDebugMessage();
  NQDebugConsole::Log("line");
  EXPECT_EQ(NQDebugLabelManager::requiredPriority(), NQDebugLabelManager::Priority::Normal);
  EXPECT_EQ(ran, 0);
}
