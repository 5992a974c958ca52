/*
 * Checks a notification centre that runs handlers by name, either untargeted or tied to one
 * object. Listeners write into one shared journal, so a single comparison shows who ran, in which
 * order and with what payload. The static calls work through the centre that NQInitialize has made
 * current; before that, or once it is destroyed, they log a warning and run nothing. Other tests
 * cover counting, changes made during a post, and destroyed participants.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/notifications/nq_notification_center.h"

using NQSNotification::NotificationHandler;
using NQSNotification::NQNotificationCenter;

namespace {

using Journal = std::vector<std::string>;

// A subscriber component whose method writes the notification and its payload.
struct Listener : engine::Component {
  // The journal belongs to the caller and must outlive any post that reaches this listener.
  Listener(Journal* j, std::string n) : journal(j), name(std::move(n)) {}
  void OnNote(const std::string& note, const std::any& payload) {
    std::string text = name + ":" + note;
    // The pointer form of any_cast gives null for an empty payload or another type, so such a post
    // adds no suffix: "a:N" as against "a:OnToggleDebug=on".
    if (const bool* on = std::any_cast<bool>(&payload)) text += *on ? "=on" : "=off";
    journal->push_back(text);
  }
  // Builds a new handler on each call. Unsubscribing with a second one works because handlers are
  // matched by what they are bound to.
  NotificationHandler Handler() { return NotificationHandler::Bind(this, &Listener::OnNote); }
  Journal* journal;
  std::string name;
};

class NotificationCenterTest : public ::testing::Test {
 protected:
  NotificationCenterTest() {
    centerObject = world.CreateObject("Notifications");
    center = centerObject->AddComponent<NQNotificationCenter>();
    // Makes this centre the one that the static calls use. Without it the helpers below would only
    // produce warnings.
    center->NQInitialize();
    target = world.CreateObject("Target");
    a = world.CreateObject("A")->AddComponent<Listener>(&journal, "a");
    b = world.CreateObject("B")->AddComponent<Listener>(&journal, "b");
    t = world.CreateObject("T")->AddComponent<Listener>(&journal, "t");
  }
  static void Sub(const char* name, engine::SceneObject* obj, NotificationHandler h) {
    NQNotificationCenter::SubscribeToNotification(name, obj, std::move(h));
  }
  static void Unsub(const char* name, engine::SceneObject* obj, const NotificationHandler& h) {
    NQNotificationCenter::UnsubscribeNotification(name, obj, h);
  }
  static void Post(const char* name, engine::SceneObject* obj, std::any payload = {}) {
    NQNotificationCenter::PostNotification(name, obj, payload);
  }

  engine::World world;
  engine::SceneObject* centerObject;
  NQNotificationCenter* center;
  engine::SceneObject* target;
  Listener *a, *b, *t;
  Journal journal;
};

}  // namespace

// The target's handler subscribes first and still runs last, so the order comes from the kind of
// subscription. Within the untargeted list, the order of subscription holds.
TEST_F(NotificationCenterTest, UntargetedHandlersRunBeforeTheTargetsOwn) {
  Sub("OnToggleDebug", target, t->Handler());
  Sub("OnToggleDebug", nullptr, a->Handler());
  Sub("OnToggleDebug", nullptr, b->Handler());
  Post("OnToggleDebug", target, true);
  EXPECT_EQ(journal, (Journal{"a:OnToggleDebug=on", "b:OnToggleDebug=on", "t:OnToggleDebug=on"}));

  journal.clear();
  Post("OnToggleDebug", nullptr, false);
  EXPECT_EQ(journal, (Journal{"a:OnToggleDebug=off", "b:OnToggleDebug=off"}))
      << "a posting without object runs only the untargeted handlers";

  journal.clear();
  engine::SceneObject* stranger = world.CreateObject("Stranger");
  Post("OnToggleDebug", stranger, true);
  EXPECT_EQ(journal, (Journal{"a:OnToggleDebug=on", "b:OnToggleDebug=on"}))
      << "a target without a list still runs the untargeted handlers";

  journal.clear();
  engine::LogCapture log;
  Post("Nobody", nullptr);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "an unknown name is silent";
}

// Subscriptions are counted, not merged: the same handler added twice runs twice and needs two
// removals. When the last handler under a name goes, its table goes too.
TEST_F(NotificationCenterTest, SubscriptionCountsAndTableDropping) {
  Sub("N", nullptr, a->Handler());
  Sub("N", nullptr, a->Handler());
  Sub("N", target, t->Handler());
  Sub("N", target, b->Handler());
  // Valid only while the name has subscribers. After the removals below the table is dropped,
  // which is why later checks ask for it again.
  const auto* table = center->TableOf("N");
  ASSERT_NE(table, nullptr);
  // Untargeted handlers count singly, but an object counts once however many handlers it has: a
  // twice plus target makes 3, although four handlers are subscribed.
  EXPECT_EQ(table->GetInvocationCount(), 3) << "two untargeted handlers, one object";
  Post("N", nullptr);
  EXPECT_EQ(journal, (Journal{"a:N", "a:N"})) << "subscribed twice, runs twice";

  Unsub("N", nullptr, a->Handler());
  EXPECT_TRUE(NQNotificationCenter::IsSubscribed("N", nullptr));
  Unsub("N", nullptr, a->Handler());
  EXPECT_FALSE(NQNotificationCenter::IsSubscribed("N", nullptr)) << "two removals needed";
  Unsub("N", target, t->Handler());
  EXPECT_TRUE(NQNotificationCenter::IsSubscribed("N", target));
  Unsub("N", target, b->Handler());
  EXPECT_FALSE(NQNotificationCenter::IsSubscribed("N", target));
  EXPECT_EQ(center->TableOf("N"), nullptr) << "an empty table is dropped";

  Sub("N", nullptr, b->Handler());
  ASSERT_NE(center->TableOf("N"), nullptr);
  EXPECT_EQ(center->TableOf("N")->GetInvocationCount(), 1) << "a fresh table";
  Unsub("Other", nullptr, b->Handler());  // a name without table: nothing
  Unsub("N", nullptr, a->Handler());      // a handler that is not there: nothing
  EXPECT_TRUE(NQNotificationCenter::IsSubscribed("N", nullptr));
}

// Shows which changes take effect during a running post. The untargeted list is fixed when its
// turn starts, while the target's list is read only once the untargeted handlers are done.
TEST_F(NotificationCenterTest, SubscribeAndUnsubscribeDuringAPost) {
  // a's handler, while it runs, removes b and t and adds a new handler.
  bool added = false;
  NotificationHandler remover(&added, [&](const std::string& note, const std::any&) {
    journal.push_back("remover:" + note);
    Unsub("N", nullptr, b->Handler());
    Unsub("N", target, t->Handler());
    // Without this guard each post would subscribe another "late" handler.
    if (!added) {
      added = true;
      Sub("N", nullptr, NotificationHandler(&journal, [&](const std::string& n, const std::any&) {
            journal.push_back("late:" + n);
          }));
    }
  });
  Sub("N", nullptr, remover);
  Sub("N", nullptr, b->Handler());
  Sub("N", target, t->Handler());
  // The untargeted list is taken as {remover, b}. The remover drops b and t and adds "late", yet b
  // still runs and "late" does not, as the list was already taken. The target's list is read next
  // and is empty by then, so t stays silent.
  Post("N", target);
  EXPECT_EQ(journal, (Journal{"remover:N", "b:N"}))
      << "the running list goes on as it was; the target's list is read when its turn comes";

  journal.clear();
  // Now the list is {remover, late}. The remover tries to drop b and t again, which does nothing
  // because they are already gone.
  Post("N", target);
  EXPECT_EQ(journal, (Journal{"remover:N", "late:N"}));
  Unsub("N", nullptr, remover);
  // Still true because "late" was never removed.
  EXPECT_TRUE(NQNotificationCenter::IsSubscribed("N", nullptr));
}

TEST_F(NotificationCenterTest, DestroyedSubscribersTargetsAndCentre) {
  Sub("N", nullptr, a->Handler());
  Sub("N", nullptr, b->Handler());
  Sub("N", target, t->Handler());
  // a is destroyed without unsubscribing, so the centre has to cope with a handler whose owner is
  // gone and carry on with b.
  world.DestroyImmediate(a->Owner());
  Post("N", target);
  EXPECT_EQ(journal, (Journal{"b:N", "t:N"})) << "a destroyed subscriber does nothing";

  journal.clear();
  world.DestroyImmediate(target);
  EXPECT_FALSE(NQNotificationCenter::IsSubscribed("N", target));
  Post("N", target);
  EXPECT_EQ(journal, (Journal{"b:N"})) << "a destroyed target counts as absent";

  journal.clear();
  world.DestroyImmediate(centerObject);
  engine::LogCapture log;
  Post("N", nullptr);
  Sub("N", nullptr, b->Handler());
  EXPECT_FALSE(NQNotificationCenter::IsSubscribed("N", nullptr));
  EXPECT_TRUE(journal.empty());
  // Post, Sub and IsSubscribed were called without a centre and leave three entries, so a mere
  // query is reported as well.
  EXPECT_EQ(log.Entries().size(), 3u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, NQNotificationCenter::kNoInstance));
}

// Having the component in the world is not enough; NQInitialize has to run first. A subscription
// made too early is lost, not kept for later.
TEST(NotificationCenterBoot, PostingBeforeTheCentreBootsWarnsAndRunsNothing) {
  engine::World world;
  auto* center = world.CreateObject("Notifications")->AddComponent<NQNotificationCenter>();
  int runs = 0;
  engine::LogCapture log;
  // A centre of an earlier test may still be registered; it is destroyed with its world.
  NQNotificationCenter::SubscribeToNotification(
      "N", nullptr, NotificationHandler(&runs, [&](const std::string&, const std::any&) { ++runs; }));
  NQNotificationCenter::PostNotification("N", nullptr, {});
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Warning: NQNotificationCenter instance not found"));
  center->NQInitialize();
  NQNotificationCenter::SubscribeToNotification(
      "N", nullptr, NotificationHandler(&runs, [&](const std::string&, const std::any&) { ++runs; }));
  NQNotificationCenter::PostNotification("N", nullptr, {});
  // One run, not two: only the handler subscribed after the boot is there, and neither the early
  // subscription nor the early post is replayed.
  EXPECT_EQ(runs, 1);
}
