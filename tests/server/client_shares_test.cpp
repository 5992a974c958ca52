// How the HTTP layer shares its connections and its places for TLS handshakes between clients,
// without sockets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/client_shares.h"

using server::ConnectionShares;
using server::HandshakePlaces;

namespace {

// Members as the HTTP layer's connections hold them.
template <class Member>
class Members {
 public:
  Member& Make(const std::string& key) {
    all_.push_back(std::make_unique<Member>());
    all_.back()->key = key;
    return *all_.back();
  }

 private:
  std::vector<std::unique_ptr<Member>> all_;
};

TEST(ConnectionShares, AtTheCapAClientHoldingFewerTakesThePlaceOfTheHeaviestClients) {
  ConnectionShares shares(6, 4, 2);
  Members<ConnectionShares::Member> members;
  // The new member, or null when refused; `displaced` the member whose place it took.
  auto admit = [&](const std::string& key, ConnectionShares::Member*& displaced) -> ConnectionShares::Member* {
    if (!shares.Admit(key, displaced)) return nullptr;
    ConnectionShares::Member& member = members.Make(key);
    shares.Join(member);
    return &member;
  };
  ConnectionShares::Member* displaced = nullptr;
  std::vector<ConnectionShares::Member*> a, b;
  for (int i = 0; i < 4; ++i) a.push_back(admit("a", displaced));
  for (int i = 0; i < 2; ++i) b.push_back(admit("b", displaced));
  EXPECT_EQ(displaced, nullptr);
  EXPECT_EQ(admit("a", displaced), nullptr) << "past its own cap";
  // At the cap in all, b (2) takes the place of a's (4) oldest connection not busy with a request.
  a[0]->busy = true;
  ASSERT_NE(admit("b", displaced), nullptr);
  EXPECT_EQ(displaced, a[1]);
  EXPECT_EQ(shares.Held("a"), 3);
  EXPECT_EQ(shares.Open(), 7) << "the displaced socket is open until it goes";
  // Near-equals take nothing from each other: b would hold 4 against a's 3.
  EXPECT_EQ(admit("b", displaced), nullptr);
  // A stranger takes one of the heaviest clients' (of equals, either).
  ASSERT_NE(admit("c", displaced), nullptr);
  ConnectionShares::Member* forC = displaced;
  ASSERT_NE(forC, nullptr);
  EXPECT_EQ(forC->key, "b");
  EXPECT_EQ(admit("d", displaced), nullptr) << "two displaced connections are still open";
  shares.Leave(*a[1]);
  shares.Leave(*forC);
  // The shares even out, passing over a's busy connection: a 3 -> 2 -> 1, b 2 -> 1.
  ASSERT_NE(admit("d", displaced), nullptr);
  EXPECT_EQ(displaced, a[2]);
  shares.Leave(*displaced);
  ASSERT_NE(admit("e", displaced), nullptr);
  ASSERT_NE(displaced, nullptr);
  EXPECT_EQ(displaced->key, "b");
  shares.Leave(*displaced);
  ASSERT_NE(admit("f", displaced), nullptr);
  EXPECT_EQ(displaced, a[3]);
  shares.Leave(*displaced);
  EXPECT_EQ(shares.Held("a"), 1);
  // Every client holds one: a stranger waits until one goes.
  EXPECT_EQ(admit("g", displaced), nullptr);
  EXPECT_EQ(shares.Open(), 6);
}

TEST(ConnectionShares, ATrustedProxyCountsInAllAndIsNeverDisplaced) {
  ConnectionShares shares(4, 2, 4);
  Members<ConnectionShares::Member> members;
  auto admit = [&](const std::string& key) {
    ConnectionShares::Member* other = nullptr;
    if (!shares.Admit(key, other)) return false;
    shares.Join(members.Make(key));
    if (other) shares.Leave(*other);
    return true;
  };
  // Past the per-address cap: the proxy (empty key) is not capped per address.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(admit(""));
  EXPECT_TRUE(admit("x"));
  EXPECT_FALSE(admit("y")) << "the proxy's connections are not taken, and x holds one";
  EXPECT_FALSE(admit("")) << "the proxy has no share to take from x's one";
  EXPECT_EQ(shares.Open(), 4);
  // An admitted connection that goes before it joined is counted out all the same.
  ConnectionShares::Member* other = nullptr;
  ConnectionShares small(1, 1, 1);
  ASSERT_TRUE(small.Admit("z", other));
  ConnectionShares::Member& gone = members.Make("z");
  small.Leave(gone);
  EXPECT_EQ(small.Open(), 0);
  EXPECT_EQ(small.Held("z"), 0);
  EXPECT_TRUE(small.Admit("z", other));
}

class HandshakePlacesTest : public ::testing::Test {
 protected:
  static constexpr int kPlaces = 4, kPerKey = 8;
  static constexpr int64_t kGrace = 500;

  HandshakePlaces::Member& Ask(const std::string& key, HandshakePlaces::Turn expected, int64_t now = 0) {
    HandshakePlaces::Member& member = members_.Make(key);
    EXPECT_EQ(places_.Ask(member, now), expected) << key;
    return member;
  }

  HandshakePlaces places_{kPlaces, kPerKey, kGrace};
  Members<HandshakePlaces::Member> members_;
};

TEST_F(HandshakePlacesTest, AFreedPlaceGoesToTheClientWithTheFewestHandshakes) {
  using Turn = HandshakePlaces::Turn;
  auto& a1 = Ask("a", Turn::Now);
  Ask("a", Turn::Now);
  Ask("b", Turn::Now);
  auto& b2 = Ask("b", Turn::Now);
  auto& a3 = Ask("a", Turn::Later);
  auto& a4 = Ask("a", Turn::Later);
  auto& b3 = Ask("b", Turn::Later);
  auto& c1 = Ask("c", Turn::Later);
  EXPECT_EQ(places_.Next(10), nullptr) << "no place is free";
  // c holds one, b three, a four: c's turn first though it came last.
  EXPECT_TRUE(places_.Leave(a1));
  EXPECT_EQ(places_.Next(10), &c1);
  // a and b hold three each: the first of them that came.
  EXPECT_TRUE(places_.Leave(c1));
  EXPECT_EQ(places_.Next(10), &a3);
  EXPECT_TRUE(places_.Leave(b2));
  EXPECT_EQ(places_.Next(10), &b3);
  // A waiting one that goes gives back no place.
  EXPECT_FALSE(places_.Leave(a4));
  EXPECT_EQ(places_.Waiting(), 0);
  EXPECT_EQ(places_.Running(), kPlaces);
  EXPECT_FALSE(places_.Leave(a4)) << "twice";
}

TEST_F(HandshakePlacesTest, AClientHasAtMostItsShareOfHandshakesAndAProxyIsCountedOnlyInAll) {
  using Turn = HandshakePlaces::Turn;
  std::vector<HandshakePlaces::Member*> mine;
  for (int i = 0; i < kPerKey; ++i) mine.push_back(&Ask("a", i < kPlaces ? Turn::Now : Turn::Later));
  Ask("a", Turn::Refused);
  // One that ended makes room for another of the client's.
  EXPECT_TRUE(places_.Leave(*mine[0]));
  EXPECT_EQ(places_.Next(1), mine[kPlaces]);
  Ask("a", Turn::Later);
  for (int i = 0; i < 3 * kPerKey; ++i) Ask("", Turn::Later);
}

TEST_F(HandshakePlacesTest, AStalledHandshakeGivesItsPlaceToALighterClientOnceItsGraceHasPassed) {
  using Turn = HandshakePlaces::Turn;
  // Stalled handshakes of a and b hold every place, and one more of each waits.
  std::vector<HandshakePlaces::Member*> a, b;
  for (int i = 0; i < 2; ++i) a.push_back(&Ask("a", Turn::Now, 100 * i));
  for (int i = 0; i < 2; ++i) b.push_back(&Ask("b", Turn::Now, 200 + 100 * i));
  Ask("a", Turn::Later, 400);
  Ask("b", Turn::Later, 400);
  int64_t again = -1;
  EXPECT_EQ(places_.Displace(10000, again), nullptr) << "a client takes no place from one with as many";
  EXPECT_EQ(again, 0);
  // A stranger: a and b (3 each) hold two more.
  auto& stranger = Ask("s", Turn::Later, 450);
  EXPECT_EQ(places_.Displace(450, again), nullptr) << "the oldest is within its grace";
  EXPECT_EQ(again, kGrace);
  HandshakePlaces::Member* displaced = places_.Displace(kGrace, again);
  ASSERT_EQ(displaced, a[0]);
  EXPECT_TRUE(places_.Displaced(*a[0]));
  EXPECT_FALSE(places_.Displaced(*a[1]));
  EXPECT_EQ(places_.Displace(kGrace + 1000, again), nullptr) << "one at a time";
  // Its connection closes: the place is the stranger's, not the waiting ones' of a and b.
  EXPECT_TRUE(places_.Leave(*displaced));
  EXPECT_EQ(places_.Next(kGrace), &stranger);
  // a (now 2) and b (3) wait beside each other's running ones: no one is displaced for them.
  EXPECT_EQ(places_.Displace(10000, again), nullptr);
  EXPECT_EQ(again, 0);
  EXPECT_FALSE(places_.Displaced(*b[0]));
}

TEST_F(HandshakePlacesTest, ADisplacedHandshakeThatEndsMeanwhileGivesItsPlaceAsAnyOther) {
  using Turn = HandshakePlaces::Turn;
  std::vector<HandshakePlaces::Member*> a;
  for (int i = 0; i < kPlaces; ++i) a.push_back(&Ask("a", Turn::Now, 0));
  auto& stranger = Ask("s", Turn::Later, 0);
  int64_t again = 0;
  HandshakePlaces::Member* displaced = places_.Displace(kGrace, again);
  ASSERT_NE(displaced, nullptr);
  // Another of a's ended first; then the displaced one did (its client answered in time).
  EXPECT_TRUE(places_.Leave(*a[3]));
  EXPECT_EQ(places_.Next(kGrace), &stranger);
  EXPECT_TRUE(places_.Leave(*displaced));
  EXPECT_FALSE(places_.Displaced(*displaced));
  EXPECT_EQ(places_.Next(kGrace), nullptr) << "no one waits";
  EXPECT_EQ(places_.Running(), 3);
}

}  // namespace
