#pragma once
// Publish and subscribe for named notifications with an optional payload.
//
// A subscriber listens to every posting of a name (no target object) or only to postings aimed
// at one scene object. All operations are static and need a live centre: one whose
// NQInitialize ran and that is not destroyed. Without one each call writes
// "Warning: NQNotificationCenter instance not found" to the engine log and does nothing
// (IsSubscribed answers false).
//
// - Post runs the untargeted handlers in subscription order, then, when a target is given and
//   has handlers, that object's handlers. Each list is taken as it stands when its turn comes:
//   a handler subscribed during a post waits for the next post, one unsubscribed during a post
//   still runs in it if its list had already started.
// - Unsubscribe removes the most recent subscription of an equal handler; an object whose list
//   empties is dropped, and a name's table is dropped once it holds no untargeted handler and no
//   object. The same handler subscribed twice runs twice and needs two removals.
// - A handler bound to an engine object (`Bind`, or an owner given) does nothing once that
//   object is destroyed; a destroyed target object counts as absent (its handlers do not run
//   and IsSubscribed is false for it).
// Main thread only.

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_callback.h"

namespace NQSNotification {

// A notification callback: (notification name, payload). Two handlers are equal when they
// bind the same object and method, or share a key (framework/core/nq_callback.h).
using NotificationHandler = NQCore::NQCallback<void(const std::string& notification, const std::any& payload)>;

// Notification names of the app that no code posts.
struct Notifications {
  static constexpr std::string_view NOT_OnSyncStateCreated = "NOT_OnSyncStateCreated";
  static constexpr std::string_view NOT_OnUserListReceived = "NOT_UserListReceived";
  static constexpr std::string_view NOT_LoginDone = "NOT_LoginDone";
};

class NQNotificationCenter : public engine::Component, public IBootstrappable {
 public:
  static constexpr std::string_view kNoInstance = "Warning: NQNotificationCenter instance not found";

  using HandlerList = std::vector<NotificationHandler>;
  struct ObjectIdLess {
    bool operator()(engine::ObjectId a, engine::ObjectId b) const {
      return a.index != b.index ? a.index < b.index : a.generation < b.generation;
    }
  };
  using ObjectTable = std::map<engine::ObjectId, HandlerList, ObjectIdLess>;

  // The handlers of one notification name.
  struct ObjectMappedEventTable {
    std::optional<HandlerList> m_baseDelegate;  // untargeted; absent when empty
    std::optional<ObjectTable> m_objMappedTable;  // made on the first targeted subscription

    // Untargeted handlers plus objects with lists (each object counts once).
    int GetInvocationCount() const;
    static int GetDelegateInvocationCount(const HandlerList* del);
  };

  // The centre whose NQInitialize ran last (it may have been destroyed since).
  static NQNotificationCenter* Instance() { return instance_.Get(); }

  void NQInitialize() override;

  static void SubscribeToNotification(std::string_view notificationName,
                                      engine::SceneObject* targetObj, NotificationHandler handler);
  static void PostNotification(std::string_view notificationName, engine::SceneObject* targetObj,
                               const std::any& payload = {});
  static bool IsSubscribed(std::string_view notificationName, engine::SceneObject* targetObject);
  static void UnsubscribeNotification(std::string_view notificationName,
                                      engine::SceneObject* targetObj,
                                      const NotificationHandler& handler);

  // The table of a name, for inspection; null when there is none.
  const ObjectMappedEventTable* TableOf(std::string_view notificationName) const;

 private:
  static NQNotificationCenter* LiveCenter();

  static inline engine::Handle<NQNotificationCenter> instance_;
  std::map<std::string, ObjectMappedEventTable, std::less<>> m_notificationTable;
};

}  // namespace NQSNotification
