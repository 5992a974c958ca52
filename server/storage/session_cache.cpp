/*
 * Keeps sessions read from the database in a map by ticket hash. A caller takes Generation, reads
 * the database, then calls Keep; a Forget or ForgetAccount in between raises the counter, and Keep
 * drops the session. One shared mutex guards both map and counter.
 */
#include "server/storage/session_cache.h"

#include <iterator>

namespace server {

bool SessionCache::Fresh(const Entry& entry, int64_t now) {
  // A clock that went back counts as stale too.
  return now >= entry.readAt && now - entry.readAt < kFreshMs && now < entry.session.expiresAt;
}

std::optional<SessionRecord> SessionCache::Find(const std::string& ticketHash, int64_t now) {
  std::shared_lock lock(mutex_);
  auto found = entries_.find(ticketHash);
  if (found == entries_.end() || !Fresh(found->second, now)) return std::nullopt;
  return found->second.session;
}

uint64_t SessionCache::Generation() {
  std::shared_lock lock(mutex_);
  return generation_;
}

void SessionCache::Keep(const SessionRecord& session, int64_t now, uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (generation != generation_) return;
  // Find leaves stale entries in place, so a full map is swept here, and emptied if all were
  // fresh.
  if (entries_.size() >= kMaxEntries) {
    for (auto at = entries_.begin(); at != entries_.end();)
      at = Fresh(at->second, now) ? std::next(at) : entries_.erase(at);
    if (entries_.size() >= kMaxEntries) entries_.clear();
  }
  entries_.insert_or_assign(session.ticketHash, Entry{session, now});
}

void SessionCache::Forget(const std::string& ticketHash) {
  std::lock_guard lock(mutex_);
  // Raised even when the ticket is not kept, since a read of it may be under way.
  ++generation_;
  entries_.erase(ticketHash);
}

void SessionCache::ForgetAccount(const std::string& accountId) {
  std::lock_guard lock(mutex_);
  ++generation_;
  std::erase_if(entries_, [&](const auto& entry) { return entry.second.session.accountId == accountId; });
}

}  // namespace server
