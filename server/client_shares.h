#pragma once
// How the HTTP layer shares what it holds a fixed number of, connections and places for TLS
// handshakes, between clients (counted by AddressKey). A few addresses may take them all, but
// never keep a stranger out: once all are taken, a client that holds fewer than another takes
// one of the other's, whose connection is closed.
//
// Neither class locks: the HTTP layer calls them under a mutex of its own. Members belong to
// connections, which outlive their membership (they leave before they go).

#include <atomic>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

namespace server {

// Open connections, capped in all and per client.
class ConnectionShares {
 public:
  // A connection's part; the connection derives its own from it.
  struct Member {
    std::string key;  // empty: a trusted proxy's, counted only in all and never closed for another
    // Handling a request or sending its answer: closed for another only when the client has
    // nothing else open.
    std::atomic<bool> busy{false};

   private:
    friend class ConnectionShares;
    enum class State { Admitted, Joined, Displaced } state = State::Admitted;
    std::list<Member*>::iterator at;
  };

  // `mostDisplaced`: connections closed for others that may be open at once (their sockets
  // are still open until they go).
  ConnectionShares(int cap, int perKey, int mostDisplaced);

  // Counts a new connection of `key` in. When the cap in all is reached, it takes the place of
  // a connection of the key that holds the most, if that key holds at least two more than
  // `key` does: `displaced` names that one, which the caller closes. False when refused.
  bool Admit(const std::string& key, Member*& displaced);
  // The admitted connection's member (its key as admitted), which may now be displaced.
  void Join(Member& member);
  // The connection of an admitted member went (whether it joined or not).
  void Leave(Member& member);

  int Open() const { return open_; }
  int Held(const std::string& key) const;

 private:
  struct Load {
    int count = 0;
    std::list<Member*> members;  // joined, in the order they came
  };
  void Count(const std::string& key, int change);

  const int cap_, perKey_, mostDisplaced_;
  int open_ = 0;       // admitted, displaced ones too: each holds a socket
  int displaced_ = 0;  // displaced, not gone yet
  std::unordered_map<std::string, Load> loads_;
  std::set<std::pair<int, std::string>> heaviest_;  // (count, key) of keys holding two or more
};

// TLS handshakes: at most `places` hold a TLS state at once, at most `perKey` of one client
// hold one or wait for one. The others wait; a place that frees goes to the client with the
// fewest handshakes (holding or waiting), first come first served among equals. While all are
// taken, a waiting client takes the place of a handshake that has run for `graceMs` of a client
// with at least two more (the heaviest such client's oldest): a stalled handshake keeps its place
// from strangers only that long.
class HandshakePlaces {
 public:
  // A connection's part; the connection derives its own from it.
  struct Member {
    std::string key;  // empty: a trusted proxy's, counted only in all (as a client with one)

   private:
    friend class HandshakePlaces;
    enum class State { None, Waiting, Running } state = State::None;
    int64_t since = 0;   // running since
    uint64_t order = 0;  // when it asked
    bool displaced = false;
    std::list<Member*>::iterator at;  // in its key's waiting list, or in the running list
  };
  enum class Turn { Now, Later, Refused };

  HandshakePlaces(int places, int perKey, int64_t graceMs);

  // A connection whose ClientHello came asks for a place.
  Turn Ask(Member& member, int64_t nowMs);
  // Its handshake ended, or its connection is going. True when it gave back a place.
  bool Leave(Member& member);
  // The waiting member whose turn came, now running; null when no place is free or none waits.
  Member* Next(int64_t nowMs);
  // A running member to close, so that the first waiting one takes its place; null when there
  // is none (or one already goes), with `againMs` the time to ask again (0: not before a change).
  // The caller closes it; its Leave gives the place to the one whose turn it is.
  Member* Displace(int64_t nowMs, int64_t& againMs);
  // Whether `member` still runs and was chosen by Displace.
  bool Displaced(const Member& member) const;

  int Running() const { return static_cast<int>(running_.size()); }
  int Waiting() const { return waiting_; }

 private:
  struct Load {
    int count = 0;  // holding a place or waiting
    std::list<Member*> waiting;
  };
  int Weight(const std::string& key, const Load& load) const;
  void Run(Member& member, int64_t nowMs);
  // A key's entry in `turns_` is taken out before its load changes and put back after.
  void Unlist(const std::string& key, const Load& load);
  void List(const std::string& key, const Load& load);

  const int places_, perKey_;
  const int64_t graceMs_;
  uint64_t asked_ = 0;
  int waiting_ = 0;
  int displacing_ = 0;  // displaced, still running
  std::list<Member*> running_;  // in the order they began
  std::unordered_map<std::string, Load> loads_;
  // (weight, order of its first waiting member, key) of the keys with members waiting.
  std::set<std::tuple<int, uint64_t, std::string>> turns_;
};

}  // namespace server
