/*
 * Checks how an event treats its subscriber list when that list changes: during a dispatch, on
 * removal by key, and when a bound owner is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/core/world.h"

using engine::Event;
using engine::EventToken;

TEST(Events, DispatchUsesASnapshot) {
  Event<int> ev;
  std::vector<std::string> calls;
  // Declared first because the first handler captures it by reference; it receives its token
  // before Invoke runs.
  EventToken second = 0;
  ev.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    ev.Remove(second);                                        // removed during dispatch
    ev.Add([&](int) { calls.push_back("added in dispatch"); });  // added during dispatch
  });
  second = ev.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
  ev.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}))
      << "this dispatch keeps its snapshot";
  calls.clear();
  ev.Invoke(2);
  EXPECT_EQ(calls[0], "first 2");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "second 2"), 0);
  // Invoke(2) runs the handler that Invoke(1) added. It also adds another one, which has to wait
  // for a third dispatch, so the count is 1 and not 2.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "added in dispatch"), 1);
}

TEST(Events, RemoveByKeyAndClear) {
  Event<> ev;
  int a = 0, b = 0;
  std::string order;
  ev.Add([&] { order += "a1"; }, &a);
  ev.Add([&] { order += "b"; }, &b);
  ev.Add([&] { order += "a2"; }, &a);
  // Two handlers share the key &a; this takes a2, the newer one, and leaves a1 for the next call.
  EXPECT_TRUE(ev.RemoveByKey(&a, /*latest=*/true));
  ev.Invoke();
  EXPECT_EQ(order, "a1b");
  EXPECT_TRUE(ev.RemoveByKey(&a));
  EXPECT_FALSE(ev.RemoveByKey(&a));
  EXPECT_TRUE(ev.HasSubscribers());
  ev.Clear();
  EXPECT_FALSE(ev.HasSubscribers());
  EXPECT_FALSE(ev.Remove(12345));
}

TEST(Events, BoundHandlerIsSkippedOnceItsOwnerIsDestroyed) {
  engine::World w;
  auto* owner = w.CreateObject("listener")->AddComponent<engine::Component>();
  Event<> ev;
  int calls = 0;
  ev.AddBound(owner, [&] { ++calls; });
  ev.Invoke();
  w.DestroyImmediate(owner->Owner());
  EXPECT_FALSE(ev.HasSubscribers());
  ev.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ev.Count(), 0u) << "stale entries are dropped";
}
