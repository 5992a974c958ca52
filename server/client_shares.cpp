/*
 * Decides who gets a connection or a TLS handshake place when they run short, by counting alone:
 * the caller closes the member it is handed. Each class keeps a load per key in a hash map and,
 * beside it, an ordered set derived from the loads, whose end shows the heaviest or the lightest
 * key. A set entry holds the numbers it was filed under, so it must be erased with those when they
 * change. A connection goes through Admit, Join and Leave, a handshake through Ask, perhaps Next,
 * and Leave.
 */
#include "server/client_shares.h"

namespace server {

ConnectionShares::ConnectionShares(int cap, int perKey, int mostDisplaced)
    : cap_(cap), perKey_(perKey), mostDisplaced_(mostDisplaced) {}

int ConnectionShares::Held(const std::string& key) const {
  auto it = loads_.find(key);
  return it == loads_.end() ? 0 : it->second.count;
}

// Keys with fewer than two stay out of the set, since Admit never displaces from them. At zero the
// load goes, its member list with it, so a joined member must be off that list before its count
// falls.
void ConnectionShares::Count(const std::string& key, int change) {
  Load& load = loads_[key];
  const int old = load.count;
  load.count += change;
  if (old >= 2) heaviest_.erase({old, key});
  if (load.count >= 2) heaviest_.insert({load.count, key});
  if (load.count == 0) loads_.erase(key);
}

bool ConnectionShares::Admit(const std::string& key, Member*& displaced) {
  displaced = nullptr;
  const int held = key.empty() ? 0 : Held(key);
  if (!key.empty() && held >= perKey_) return false;
  // Displaced connections no longer weigh on the cap although their sockets are open, so open_ can
  // reach cap_ + mostDisplaced_.
  if (open_ - displaced_ >= cap_) {
    if (displaced_ >= mostDisplaced_ || heaviest_.empty()) return false;
    // A copy, not a reference: Count erases this very entry while it still uses the key.
    const auto [most, heavy] = *heaviest_.rbegin();
    // With 1 held against 3 the exchange leaves 2 and 2; with 2 against 3 it would merely swap the
    // two loads, so it is refused.
    if (held + 2 > most) return false;
    std::list<Member*>& members = loads_[heavy].members;
    if (members.empty()) return false;  // admitted, not joined yet
    // Its oldest connection that waits for a request (or for the rest of one).
    auto victim = members.begin();
    for (auto it = members.begin(); it != members.end(); ++it)
      if (!(*it)->busy.load(std::memory_order_relaxed)) {
        victim = it;
        break;
      }
    displaced = *victim;
    members.erase(victim);
    // Tells Leave that the list and the key's count are settled already.
    displaced->state = Member::State::Displaced;
    ++displaced_;
    Count(heavy, -1);
  }
  ++open_;
  if (!key.empty()) Count(key, 1);
  return true;
}

void ConnectionShares::Join(Member& member) {
  if (member.state != Member::State::Admitted) return;
  member.state = Member::State::Joined;
  if (member.key.empty()) return;
  std::list<Member*>& members = loads_[member.key].members;
  member.at = members.insert(members.end(), &member);
}

void ConnectionShares::Leave(Member& member) {
  --open_;
  switch (member.state) {
    case Member::State::Displaced:
      --displaced_;
      break;
    case Member::State::Joined:
      if (!member.key.empty()) loads_[member.key].members.erase(member.at);
      [[fallthrough]];
    case Member::State::Admitted:
      if (!member.key.empty()) Count(member.key, -1);
      break;
  }
  member.state = Member::State::Admitted;
}

HandshakePlaces::HandshakePlaces(int places, int perKey, int64_t graceMs)
    : places_(places), perKey_(perKey), graceMs_(graceMs) {}

int HandshakePlaces::Weight(const std::string& key, const Load& load) const {
  return key.empty() ? 1 : load.count;
}

// Must see the count and the first waiter the entry was filed with, or the erase misses and a
// stale turn remains.
void HandshakePlaces::Unlist(const std::string& key, const Load& load) {
  if (!load.waiting.empty()) turns_.erase({Weight(key, load), load.waiting.front()->order, key});
}

void HandshakePlaces::List(const std::string& key, const Load& load) {
  if (!load.waiting.empty()) turns_.insert({Weight(key, load), load.waiting.front()->order, key});
}

void HandshakePlaces::Run(Member& member, int64_t nowMs) {
  member.state = Member::State::Running;
  member.since = nowMs;
  member.displaced = false;
  member.at = running_.insert(running_.end(), &member);
}

HandshakePlaces::Turn HandshakePlaces::Ask(Member& member, int64_t nowMs) {
  if (member.state != Member::State::None) return Turn::Refused;
  Load& load = loads_[member.key];
  if (!member.key.empty() && load.count >= perKey_) return Turn::Refused;
  Unlist(member.key, load);
  ++load.count;
  member.order = ++asked_;
  Turn turn = Turn::Now;
  // A place can be free while others still wait for Next; a newcomer must not overtake them.
  if (static_cast<int>(running_.size()) < places_ && waiting_ == 0) {
    Run(member, nowMs);
  } else {
    member.state = Member::State::Waiting;
    member.at = load.waiting.insert(load.waiting.end(), &member);
    ++waiting_;
    turn = Turn::Later;
  }
  List(member.key, load);
  return turn;
}

bool HandshakePlaces::Leave(Member& member) {
  if (member.state == Member::State::None) return false;
  // Not tested for the end: Ask counted the member under this key, which must not change in
  // between.
  auto found = loads_.find(member.key);
  Load& load = found->second;
  Unlist(member.key, load);
  --load.count;
  const bool ran = member.state == Member::State::Running;
  if (ran) {
    running_.erase(member.at);
    if (member.displaced) --displacing_;
    member.displaced = false;
  } else {
    load.waiting.erase(member.at);
    --waiting_;
  }
  member.state = Member::State::None;
  if (load.count == 0) loads_.erase(found);
  else List(member.key, load);
  return ran;
}

HandshakePlaces::Member* HandshakePlaces::Next(int64_t nowMs) {
  if (static_cast<int>(running_.size()) >= places_ || turns_.empty()) return nullptr;
  // Copied because Unlist erases the entry. A key of weight 1 that asked ninth comes before one of
  // weight 2 that asked fifth.
  const std::string key = std::get<2>(*turns_.begin());
  Load& load = loads_[key];
  Unlist(key, load);
  Member* next = load.waiting.front();
  load.waiting.pop_front();
  --waiting_;
  Run(*next, nowMs);
  List(key, load);
  return next;
}

HandshakePlaces::Member* HandshakePlaces::Displace(int64_t nowMs, int64_t& againMs) {
  againMs = 0;
  if (turns_.empty() || static_cast<int>(running_.size()) < places_ || displacing_ > 0) return nullptr;
  // Two more than the waiting client: a client whose handshake was displaced, and which holds
  // one fewer until it sends its next ClientHello, displaces no one in turn.
  const int heavier = std::get<0>(*turns_.begin()) + 2;
  Member* chosen = nullptr;
  int chosenWeight = 0;
  // The running ones are in the order they began: the first of the heaviest client is its oldest.
  for (Member* running : running_) {
    const int weight = Weight(running->key, loads_[running->key]);
    if (weight < heavier || weight <= chosenWeight) continue;
    // The first one passed over here began earliest, so its grace ends first: begun at 1000 with a
    // grace of 5000, it gives 6000.
    if (nowMs - running->since < graceMs_) {
      if (againMs == 0) againMs = running->since + graceMs_;
      continue;
    }
    chosen = running;
    chosenWeight = weight;
  }
  if (!chosen) return nullptr;
  againMs = 0;
  chosen->displaced = true;
  ++displacing_;
  return chosen;
}

bool HandshakePlaces::Displaced(const Member& member) const {
  return member.state == Member::State::Running && member.displaced;
}

}  // namespace server
