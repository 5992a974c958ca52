// The hand-rank carousel: its items, the turns to a category and the spin with its highlight.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "poker/widgets/carousel.h"

namespace {

constexpr const char* kItem = "Test/CarouselItem";

// Builds a carousel from a minimal item template. The item has only a name label, so the tests
// themselves must report its highlight as finished.
struct Wheel : ::testing::Test {
  engine::World world;
  Carousel* carousel = nullptr;
  Wheel() {
    engine::TemplateRegistry::Of(world).Register(kItem, [](engine::World& w, engine::SceneObject* parent) {
      engine::SceneObject* root = engine::CreateUIObject(w, "Item", parent);
      auto* item = root->AddComponent<CarouselItem>();
      item->_handNameText = root->AddComponent<engine::Label>();
      return root;
    });
    engine::SceneObject* canvas = engine::CreateCanvas(world, "Canvas").object;
    carousel = engine::CreateUIObject(world, "Carousel", canvas)->AddComponent<Carousel>();
    carousel->_vizoRevovHandCarousel = kItem;
    // The items are built here by direct call, so they exist before the first frame.
    carousel->BuildCarousel();
  }
  // Gives the angle left between the current rotation and a turn of the given degrees about the x
  // axis; near zero means it has arrived.
  float TurnedBy(float degrees) const {
    return engine::Quaternion::Angle(carousel->Owner()->LocalRotation(),
                                     engine::Quaternion::AngleAxis(degrees, {1, 0, 0}));
  }
};

TEST_F(Wheel, HoldsPairToRoyalFlushAndNotApplicableTwentyDegreesApart) {
  const auto& items = carousel->Items();
  // Nine ranks from Pair to Royal Flush and the N/A entry make ten. High Card has no item, so an
  // item's index is its rank less one.
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0]->HandRank(), PokerHand::Rank::Pair);
  EXPECT_EQ(items[0]->_handNameText->Text(), "PAIR");
  EXPECT_EQ(items[8]->HandRank(), PokerHand::Rank::RoyalFlush);
  // Each item is 20 degrees further back than the one before: 8 * -20 = -160.
  EXPECT_EQ(items[8]->Angle().x, -160);
  EXPECT_EQ(items[9]->_handNameText->Text(), "N/A");
  EXPECT_EQ(items[9]->Angle().x, -180);
  EXPECT_EQ(carousel->CurrentHandRank(), PokerHand::Rank::Pair);
  // Pair in front, on the wheel's rim.
  EXPECT_NEAR(items[0]->Owner()->LocalPosition().z, -carousel->_distanceFromCenterOfCarousel, 1e-3f);
}

TEST_F(Wheel, TurnsToACategoryAtOnceTheShortWayExceptAcrossTheGap) {
  carousel->SetCarousel(PokerHand::Rank::Flush);
  // Flush is rank 5 and Pair, rank 1, is at zero, which gives 20 * (1 - 5) = -80.
  EXPECT_LT(TurnedBy(20 * (1 - 5)), 0.01f) << "-80 degrees";
  EXPECT_EQ(carousel->CurrentHandRank(), PokerHand::Rank::Flush);
  carousel->SetCarousel(PokerHand::Rank::Pair);
  EXPECT_LT(TurnedBy(0), 0.01f);
  carousel->SetCarousel(PokerHand::Rank::Length);
  EXPECT_LT(TurnedBy(180), 0.01f) << "a difference of -9 turns by +180";
}

TEST_F(Wheel, ASpinOfNoDurationTakesASecondThenWaitsForTheHighlight) {
  bool ended = false;
  carousel->_callback = [&ended] { ended = true; };
  carousel->AnimateCarousel(PokerHand::Rank::Straight, 0, engine::AnimationCurve());
  // 25 steps of 0.02 s are half a second. The 30 further steps below reach 1.1 s, past the one
  // second that a duration of 0 stands for.
  for (int i = 0; i < 25; ++i) world.Step(0.02f);
  EXPECT_FALSE(ended) << "half way";
  EXPECT_GT(TurnedBy(-60), 1) << "not there yet";
  for (int i = 0; i < 30; ++i) world.Step(0.02f);
  EXPECT_TRUE(ended) << "the spin's callback, once";
  EXPECT_LT(TurnedBy(-60), 0.01f);
  for (int i = 0; i < 10; ++i) world.Step(0.02f);
  EXPECT_TRUE(carousel->Spinning()) << "waiting for the item's highlight";
  CarouselItem* straight = carousel->Items()[3].Get();
  ASSERT_EQ(straight->HandRank(), PokerHand::Rank::Straight);
  // Takes the part of the item's highlight animation, whose end the spin is waiting for.
  straight->SetAnimationFinished();
  for (int i = 0; i < 3; ++i) world.Step(0.02f);
  EXPECT_FALSE(carousel->Spinning());
  EXPECT_FALSE(straight->AnimationFinished()) << "set back for the next spin";
  // The callback is dropped after the spin, so it has to be set again for another one.
  EXPECT_EQ(carousel->_callback, nullptr);
}

}  // namespace
