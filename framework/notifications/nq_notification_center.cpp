/*
 * Keeps handler lists per notification name, one untargeted and one for each target object id, and
 * runs them when that name is posted. The static calls all go through the centre that was
 * initialized last, and do nothing beyond a warning when it is gone. Posting works on copies of
 * the lists so that handlers can subscribe and unsubscribe while it runs. Unsubscribing removes
 * emptied lists and tables, which the subscription test relies on.
 */
#include "framework/notifications/nq_notification_center.h"

#include <algorithm>

#include "engine/core/log.h"

namespace NQSNotification {

int NQNotificationCenter::ObjectMappedEventTable::GetInvocationCount() const {
  // One untargeted handler plus two objects with three handlers each give 3, not 7, because an
  // object counts once however long its list is.
  int count = GetDelegateInvocationCount(m_baseDelegate ? &*m_baseDelegate : nullptr);
  if (m_objMappedTable) count += static_cast<int>(m_objMappedTable->size());
  return count;
}

int NQNotificationCenter::ObjectMappedEventTable::GetDelegateInvocationCount(
    const HandlerList* del) {
  return del ? static_cast<int>(del->size()) : 0;
}

// The last centre to initialize wins. Subscriptions held by an earlier centre stay in that one and
// are no longer reached by the static calls.
void NQNotificationCenter::NQInitialize() { instance_ = engine::Handle<NQNotificationCenter>(this); }

NQNotificationCenter* NQNotificationCenter::LiveCenter() {
  NQNotificationCenter* center = instance_.Get();
  if (!center) engine::log::Warning(kNoInstance);
  return center;
}

const NQNotificationCenter::ObjectMappedEventTable* NQNotificationCenter::TableOf(
    std::string_view notificationName) const {
  auto it = m_notificationTable.find(notificationName);
  return it == m_notificationTable.end() ? nullptr : &it->second;
}

void NQNotificationCenter::SubscribeToNotification(std::string_view notificationName,
                                                   engine::SceneObject* targetObj,
                                                   NotificationHandler handler) {
  NQNotificationCenter* center = LiveCenter();
  if (!center) return;
  auto it = center->m_notificationTable.find(notificationName);
  if (it == center->m_notificationTable.end())
    it = center->m_notificationTable.emplace(std::string(notificationName), ObjectMappedEventTable{})
             .first;
  ObjectMappedEventTable& table = it->second;
  if (!targetObj) {
    if (!table.m_baseDelegate) table.m_baseDelegate.emplace();
    table.m_baseDelegate->push_back(std::move(handler));
    return;
  }
  if (!targetObj->IsAlive()) return;  // a destroyed object counts as absent
  if (!table.m_objMappedTable) table.m_objMappedTable.emplace();
  (*table.m_objMappedTable)[targetObj->Id()].push_back(std::move(handler));
}

void NQNotificationCenter::PostNotification(std::string_view notificationName,
                                            engine::SceneObject* targetObj,
                                            const std::any& payload) {
  NQNotificationCenter* center = LiveCenter();
  if (!center) return;
  // The id is taken before any handler runs. A null or destroyed target leaves it null, which
  // limits the post to the untargeted handlers.
  const engine::ObjectId target =
      targetObj && targetObj->IsAlive() ? targetObj->Id() : engine::ObjectId{};
  // The name is looked up again before each list: a handler may change the table.
  const std::string name(notificationName);
  auto find = [&]() -> ObjectMappedEventTable* {
    auto it = center->m_notificationTable.find(name);
    return it == center->m_notificationTable.end() ? nullptr : &it->second;
  };
  ObjectMappedEventTable* table = find();
  if (!table) return;
  if (table->m_baseDelegate) {
    // Iterating the stored list directly would break if a handler subscribed or unsubscribed under
    // this name, since the vector could reallocate or be reset.
    const HandlerList handlers = *table->m_baseDelegate;
    for (const NotificationHandler& h : handlers) h(name, payload);
  }
  // An untargeted handler may have destroyed the target, so liveness is tested again, by id and
  // without touching the pointer.
  if (target.IsNull() || !engine::Object::IsLive(target)) return;
  table = find();
  if (!table || !table->m_objMappedTable) return;
  auto list = table->m_objMappedTable->find(target);
  if (list == table->m_objMappedTable->end()) return;
  const HandlerList handlers = list->second;
  for (const NotificationHandler& h : handlers) h(name, payload);
}

bool NQNotificationCenter::IsSubscribed(std::string_view notificationName,
                                        engine::SceneObject* targetObject) {
  NQNotificationCenter* center = LiveCenter();
  if (!center) return false;
  const ObjectMappedEventTable* table = center->TableOf(notificationName);
  if (!table) return false;
  if (!targetObject) return table->m_baseDelegate && !table->m_baseDelegate->empty();
  if (!targetObject->IsAlive() || !table->m_objMappedTable) return false;
  // Finding the key is enough: a list gets its first handler as it is made and is erased when its
  // last one goes.
  return table->m_objMappedTable->contains(targetObject->Id());
}

void NQNotificationCenter::UnsubscribeNotification(std::string_view notificationName,
                                                   engine::SceneObject* targetObj,
                                                   const NotificationHandler& handler) {
  NQNotificationCenter* center = LiveCenter();
  if (!center) return;
  auto it = center->m_notificationTable.find(notificationName);
  if (it == center->m_notificationTable.end()) return;
  ObjectMappedEventTable& table = it->second;
  auto removeLatest = [&](HandlerList& list) {
    auto found = std::find(list.rbegin(), list.rend(), handler);
    // Converts the reverse iterator to a forward one on the same element. In the list A, B, A,
    // removing A erases index 2 and leaves A, B.
    if (found != list.rend()) list.erase(std::next(found).base());
  };
  if (!targetObj) {
    if (table.m_baseDelegate) {
      removeLatest(*table.m_baseDelegate);
      if (table.m_baseDelegate->empty()) table.m_baseDelegate.reset();
    }
  } else if (table.m_objMappedTable) {
    // There is no liveness test here, unlike in subscribing; the lookup goes by id alone.
    auto list = table.m_objMappedTable->find(targetObj->Id());
    if (list != table.m_objMappedTable->end()) {
      removeLatest(list->second);
      if (list->second.empty()) table.m_objMappedTable->erase(list);
    }
  }
  // Zero means that neither an untargeted handler nor a target object is left. Both `table` and
  // `it` are invalid after the erase.
  if (table.GetInvocationCount() == 0) center->m_notificationTable.erase(it);
}

}  // namespace NQSNotification
