/*
 * Queues calls on the invoker and counts fixed steps to see when, in what order and whether they
 * run. Each Step() advances the world by exactly one fixed step, so delays turn into whole step
 * numbers. A step may make several passes over the queue, which lets a call queued by a running
 * call still run in the same step, up to a limit.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/zj_debug.h"
#include "framework/invoker/nq_invoker.h"

namespace {

class InvokerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Initialised by hand, so the invoker can take requests before the first step.
    invoker = world.CreateObject("Invoker")->AddComponent<NQInvoker>();
    invoker->NQInitialize();
  }
  // One frame of exactly one fixed step.
  int Step() {
    ++steps;  // counted first, so calls running inside the step see its number
    world.Step(0.02f);
    return steps;
  }
  engine::World world;
  NQInvoker* invoker = nullptr;
  int steps = 0;
};

}  // namespace

TEST_F(InvokerTest, CountdownOnTheFixedStep) {
  struct Row {
    float delay;
    int runsAtStep;
  };
  // 0.1 s counts down in single precision as 0.08, 0.06, 0.04, 0.02, 0: the fifth step.
  for (Row row : {Row{0.1f, 5}, Row{0.0f, 1}, Row{-1.0f, 1}, Row{0.02f, 1}, Row{0.03f, 2}}) {
    int ranAt = -1;
    // The step counter runs on from row to row, so each row measures from its own start.
    int start = steps;
    NQInvoker::Instance()->AddForInvokeLater(row.delay, [&] { ranAt = steps - start; });
    // The limit of 60 steps turns a call that never comes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 60 && ranAt < 0; ++i) Step();
    EXPECT_EQ(ranAt, row.runsAtStep) << "delay " << row.delay;
  }
}

TEST_F(InvokerTest, OrderAndReentrancyWithinOneStep) {
  std::vector<std::string> order;
  invoker->AddForInvokeLater(0.04f, [&] { order.push_back("waiting"); });
  invoker->Add([&] {
    order.push_back("first");
    invoker->Add([&] { order.push_back("queued by first, delay 0"); });
    invoker->AddForInvokeLater(0.1f, [&] { order.push_back("queued by first, 0.1 s"); });
  });
  invoker->Add([&] { order.push_back("second"); });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "queued by first, delay 0"}));
  // The 0.1 s request lost one step at once, so it runs four steps after the pass.
  Step();
  EXPECT_EQ(order.back(), "waiting");
  Step();
  Step();
  // The later request stands at 0.08 s after the first step, then 0.06, 0.04 and 0.02 after the
  // fourth; the fifth brings it to 0.
  EXPECT_EQ(order.back(), "waiting");
  Step();
  EXPECT_EQ(order.back(), "queued by first, 0.1 s");
}

TEST_F(InvokerTest, FailingCallIsReportedAndTheRestRun) {
  ZJDebug::Capture log;
  bool after = false;
  invoker->Add([] { throw std::runtime_error("bad call"); });
  // A request with no function in it is reported like a throwing one and does not stop the queue.
  invoker->Add(NQInvoker::InvokeRequest(NQInvoker::FunxRequest{}));
  invoker->Add([&] { after = true; });
  Step();
  EXPECT_TRUE(after);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NQInvoker exception: bad call"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "funx is null"));
  // Failed requests leave the queue too and are not tried again.
  EXPECT_EQ(invoker->QueuedCount(), 0u);
}

TEST_F(InvokerTest, SelfRequeueCannotHangTheStep) {
  engine::LogCapture engineLog;
  int runs = 0;
  // Held in a named std::function because the lambda has to hand itself back to the queue.
  std::function<void()> again = [&] {
    ++runs;
    invoker->AddForInvokeLater(0.01f, again);  // less than one step: due again at once
  };
  invoker->Add(again);
  Step();
  // Each pass runs the call once and finds it due again, so the pass limit alone ends the step.
  EXPECT_EQ(runs, NQInvoker::kMaxPassesPerStep);
  EXPECT_TRUE(engineLog.Contains(engine::LogLevel::Warning, "re-queueing"));
  Step();
  EXPECT_EQ(runs, 2 * NQInvoker::kMaxPassesPerStep) << "goes on in later steps";
  invoker->Owner()->SetActive(false);
}

TEST_F(InvokerTest, OneArgumentCallsMessagesAndDestruction) {
  std::string got;
  // Wrapped as a std::string on purpose: a bare literal would be stored as a const char*, and the
  // any_cast would throw.
  invoker->Add([&](const std::any& a) { got = std::any_cast<std::string>(a); }, std::string("hello"));
  invoker->Add(NQInvoker::InvokeRequest([&] { got += " message"; }, /*isMessage=*/true));
  invoker->Add([&] { got += " kept"; });
  // Drops only the requests marked as messages; the plain calls queued before and after it stay.
  invoker->PurgeMessages();
  Step();
  EXPECT_EQ(got, "hello kept");

  bool ran = false;
  invoker->AddForInvokeLater(0.02f, [&] { ran = true; });
  world.DestroyImmediate(invoker->Owner());
  EXPECT_EQ(NQInvoker::Instance(), nullptr);
  Step();
  EXPECT_FALSE(ran) << "queued requests never run once the invoker is gone";
}
