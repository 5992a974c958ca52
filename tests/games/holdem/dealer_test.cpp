/*
 * Drives the community card dealer frame by frame and checks which cards show, which sounds play
 * and when a deal's callback runs. A deal starts a street's animation, the event at the end of
 * that clip calls the dealer back, and the dealer then starts the next street or completes the
 * deal. Time moves only when the pump steps the world, so the frame counts in the tests stand for
 * seconds. The last test replaces the hand-wired rig with the view built by the game's own
 * builder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "games/holdem/community_cards_view.h"
#include "games/holdem/community_hand_dealer.h"
#include "poker/poker_services.h"
#include "support/frame_pump.h"

using testing_support::FramePump;

namespace {

std::shared_ptr<engine::AnimationClip> StreetClip(const std::string& name, const char* event) {
  auto clip = std::make_shared<engine::AnimationClip>(name, 0.5f);
  // The event time equals the clip length, so it fires as the clip ends; a null event gives a clip
  // that ends without calling anything.
  if (event) clip->AddEvent(0.5f, event);
  return clip;
}

// Idle, and one state per street whose clip calls the dealer back at its end (half a second).
std::shared_ptr<engine::AnimatorController> DealerController() {
  using engine::AnimatorCondition;
  auto c = std::make_shared<engine::AnimatorController>("CommunityCards");
  c->AddState("Idle");
  c->AddState("Flop", StreetClip("GSH_CommunityCards_Flop", "OnDealFlopComplete"));
  c->AddState("Turn", StreetClip("GSH_CommunityCards_Turn", "OnDealTurnComplete"));
  c->AddState("River", StreetClip("GSH_CommunityCards_River", "OnDealRiverComplete"));
  c->AddState("Exit", std::make_shared<engine::AnimationClip>("GSH_CommunityCards_Exit", 0.4f));
  // Transitions from any state let an exit cut into a street that is still playing. Each trigger
  // has the name of the state it leads to.
  for (const char* street : {"Flop", "Turn", "River", "Exit"})
    c->AddAnyStateTransition(street, {AnimatorCondition::Trigger(street)});
  // No transition here reads FastMode, so the rig's fast mode still plays the half-second states
  // above.
  c->AddBool("FastMode");
  return c;
}

struct DealerRig {
  engine::World world;
  // The pump is built from the world, so world must stay declared before it.
  FramePump pump{world, 0.25f};
  CommunityHandDealer* dealer = nullptr;
  engine::Animator* animator = nullptr;
  std::vector<engine::SceneObject*> cards;
  std::vector<std::string> sounds;
  int completions = 0;

  explicit DealerRig(std::shared_ptr<const engine::AnimatorController> controller = DealerController()) {
    engine::SceneObject* root = world.CreateObject("CommunityCards");
    animator = root->AddComponent<engine::Animator>(std::move(controller));
    dealer = root->AddComponent<CommunityHandDealer>();
    dealer->_animator = animator;
    dealer->_fastAnimationMode = true;
    for (int i = 0; i < 5; ++i) {
      cards.push_back(world.CreateObject("Card" + std::to_string(i), root));
      dealer->_cards[static_cast<size_t>(i)] = cards.back();
    }
    // The player captures this, so the rig must stay where it was built while the player is set.
    TablePoker::PokerServices::SetSoundPlayer([this](const std::string& s) { sounds.push_back(s); });
    // The wiring above has to be done before this first frame; the tests start from a dealer that
    // has already been through it.
    pump.Frames(1);
  }
  // The sound player is set outside the rig and would otherwise go on writing to the sounds of a
  // destroyed one.
  ~DealerRig() { TablePoker::PokerServices::SetSoundPlayer(nullptr); }

  // Both flags false ask for the flop alone. The completion count adds up over all deals of a rig.
  void Deal(bool turn, bool river) {
    dealer->DealCards(turn, river, [this] { ++completions; });
  }
  std::string Shown() const {
    std::string s;
    for (auto* card : cards) s += card->ActiveSelf() ? 'x' : '.';
    return s;
  }
};

TEST(CommunityDealer, StartsHiddenWithTheExitLengthAndFastMode) {
  DealerRig rig;
  EXPECT_FLOAT_EQ(rig.dealer->ExitAnimationLength, 0.4f);
  EXPECT_TRUE(rig.animator->GetBool("FastMode"));
  EXPECT_EQ(rig.Shown(), ".....");
  EXPECT_FALSE(rig.dealer->RiverDealt());
}

TEST(CommunityDealer, AFlopDealCompletesWhenTheFlopAnimationEnds) {
  DealerRig rig;
  rig.Deal(false, false);
  EXPECT_EQ(rig.Shown(), "xxx..");
  EXPECT_EQ(rig.sounds, std::vector<std::string>{"NQ_Larkmoor_SH_Flop"});
  EXPECT_EQ(rig.completions, 0);
  // Three frames are 0.75 s, enough for the 0.5 s flop clip to reach its event; the ten further
  // frames show that the callback runs once only.
  rig.pump.Frames(3);
  EXPECT_EQ(rig.completions, 1);
  rig.pump.Frames(10);
  EXPECT_EQ(rig.completions, 1);
  EXPECT_TRUE(rig.dealer->FlopDealt());
  EXPECT_FALSE(rig.dealer->TurnDealt());
}

TEST(CommunityDealer, ADealGoesOnFromTheStreetsAlreadyShown) {
  DealerRig rig;
  rig.Deal(false, false);
  rig.pump.Frames(4);
  rig.sounds.clear();
  rig.Deal(true, true);
  EXPECT_EQ(rig.sounds, std::vector<std::string>{"NQ_Larkmoor_SH_Turn"}) << "no second flop";
  EXPECT_EQ(rig.Shown(), "xxxx.");
  // The turn clip ends within these frames and its event starts the river, so the second sound and
  // the fifth card appear without another call.
  rig.pump.Frames(3);
  EXPECT_EQ(rig.sounds,
            (std::vector<std::string>{"NQ_Larkmoor_SH_Turn", "NQ_Larkmoor_SH_River"}));
  EXPECT_EQ(rig.Shown(), "xxxxx");
  EXPECT_EQ(rig.completions, 1) << "the flop-only deal's completion";
  rig.pump.Frames(3);
  EXPECT_EQ(rig.completions, 2);
  EXPECT_TRUE(rig.dealer->RiverDealt());
}

TEST(CommunityDealer, ADealOfStreetsAlreadyShownCompletesAtOnceWithoutASound) {
  DealerRig rig;
  rig.Deal(true, true);
  // Twelve frames are 3 s, room for three street clips of 0.5 s each.
  rig.pump.Frames(12);
  ASSERT_EQ(rig.completions, 1);
  rig.sounds.clear();
  rig.Deal(true, true);
  EXPECT_EQ(rig.completions, 2);
  // Asking for fewer streets than are shown also completes inside the call, with no frame pumped.
  rig.Deal(true, false);
  EXPECT_EQ(rig.completions, 3);
  EXPECT_TRUE(rig.sounds.empty());
}

TEST(CommunityDealer, LeavingDuringADealDropsItsCallbackAndItsLateEvents) {
  DealerRig rig;
  rig.Deal(true, true);
  rig.dealer->PlayExitAnim();
  EXPECT_FALSE(rig.dealer->FlopDealt());
  // The flop clip may still end: it must not deal the turn onto a board that has left.
  rig.dealer->OnDealFlopComplete();
  // Had the stray event been taken up, a turn sound would follow the flop's and the completion
  // count could rise within these 3 s.
  rig.pump.Frames(12);
  EXPECT_EQ(rig.completions, 0);
  EXPECT_EQ(rig.sounds, std::vector<std::string>{"NQ_Larkmoor_SH_Flop"});
  EXPECT_TRUE(rig.animator->IsInState("Exit"));
}

// On the game's own animator (an exit cannot restart itself): a round without community cards
// between two boards asks for an exit while the last board is already gone; that exit must not
// wait and take the next board away before its deal completes.
TEST(CommunityDealer, AnExitWithNoBoardOutLeavesTheNextDealToComplete) {
  DealerRig rig(CommunityDealerController());
  rig.Deal(false, false);
  rig.pump.Frames(4);
  ASSERT_EQ(rig.completions, 1);
  rig.dealer->PlayExitAnim();
  rig.pump.Frames(4);
  rig.dealer->Reset();
  rig.dealer->PlayExitAnim();  // the round without community cards ends
  rig.pump.Frames(4);
  rig.dealer->Reset();
  rig.Deal(true, false);
  rig.pump.Frames(8);
  EXPECT_EQ(rig.completions, 2);
  // The rig switches fast mode on, and this controller, unlike the simple one above, has a state
  // of its own for the fast turn.
  EXPECT_TRUE(rig.animator->IsInState("TurnFast"));
}

TEST(CommunityDealer, ResetHidesTheCardsAndForgetsTheStreets) {
  DealerRig rig;
  rig.Deal(true, false);
  rig.pump.Frames(8);
  ASSERT_EQ(rig.completions, 1);
  rig.dealer->Reset();
  EXPECT_EQ(rig.Shown(), ".....");
  rig.sounds.clear();
  rig.Deal(false, false);
  EXPECT_EQ(rig.sounds, std::vector<std::string>{"NQ_Larkmoor_SH_Flop"});
  // Only a flop is under way here, so a turn event must not complete it: the count stays at the 1
  // from the deal before Reset.
  rig.dealer->OnDealTurnComplete();  // a repeated or stray event
  EXPECT_EQ(rig.completions, 1);
}

// The shipped view: the board leaves, a spot shows no card and leaves again, and the next deal
// still completes (no exit left pending to cut it short).
TEST(CommunityDealer, LeavingWithNothingShownDoesNotCutTheNextDealShort) {
  engine::World world;
  FramePump pump{world, 1.0f / 30};
  CommunityCardsView view = BuildCommunityCardsView(world, nullptr);
  pump.Frames(1);
  int completions = 0;
  view.dealer->DealCards(false, false, [&] { ++completions; });
  pump.Frames(30);
  ASSERT_EQ(completions, 1);
  // The first exit takes the flop away; the other two run after Reset, with no card on the table.
  for (int exits = 0; exits < 3; ++exits) {
    view.dealer->PlayExitAnim();
    pump.Frames(15);
    view.dealer->Reset();
  }
  view.dealer->DealCards(true, true, [&] { ++completions; });
  pump.Frames(60);
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(view.dealer->RiverDealt());
}

}  // namespace
