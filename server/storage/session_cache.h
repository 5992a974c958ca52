#pragma once
// The sessions that requests' tickets named lately, so that a ticket check does not read the
// database on every request. An entry answers for kFreshMs from its read; then the database is
// asked again. What this process changes (a sign-out, the sessions of an account ended, the
// account's clock moved) is forgotten at once, after its commit; what another process of the
// same database changes is seen within kFreshMs. Unknown tickets are never kept.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/storage/store.h"

namespace server {

class SessionCache {
 public:
  static constexpr int64_t kFreshMs = 5000;
  static constexpr size_t kMaxEntries = 100000;

  // The kept session when it is fresh at `now` and has not expired; absent when the database
  // must be asked. Lookups share the lock: a batch's worker of lower priority that looks up its
  // ticket does not hold up a read's.
  std::optional<SessionRecord> Find(const std::string& ticketHash, int64_t now);
  // Taken before the database is read; Keep drops what it read when something was forgotten
  // meanwhile (the read may predate that change).
  uint64_t Generation();
  void Keep(const SessionRecord& session, int64_t now, uint64_t generation);
  void Forget(const std::string& ticketHash);
  void ForgetAccount(const std::string& accountId);

 private:
  struct Entry {
    SessionRecord session;
    int64_t readAt = 0;
  };
  static bool Fresh(const Entry& entry, int64_t now);

  std::shared_mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t generation_ = 0;
};

}  // namespace server
