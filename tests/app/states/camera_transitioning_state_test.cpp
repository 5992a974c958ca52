/*
 * Checks how camera-transitioning states place their screens on two holder objects that take
 * turns, and which way a holder travels when the state changes. The fixture builds the scene by
 * hand: tagged objects for the links, a director, and a helper whose child states are put in
 * order. Activating the start state puts the first screen on a holder; each later advance goes
 * through the current state to the director, and the tests read the holders' positions and
 * children. The link collection is a shared instance, so it is made before the first tag and
 * dropped with the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/states/camera_transitioning_state.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "framework/states/control_state_director.h"

using engine::SceneObject;
using engine::Vector3;
using NQCore::StateManager::ControlStateDirector;

namespace {

// A canvas with the two holders, the director, and a helper whose children are the states
// Home → Stats → Prizes → Home (each state's default next state the following one). Home and
// Stats make their screens from templates; Prizes moves one existing screen object.
class CameraTransitionTest : public ::testing::Test {
 protected:
  CameraTransitionTest() {
    NQLinkCollection::MakeNew();
    canvas = Tagged(world.CreateObject("Canvas"), "Canvas");
    world.CreateObject("Holder1", canvas)->SetPosition({100, 0, 0});
    world.CreateObject("Holder2", canvas);
    director = Tagged(world.CreateObject("Director"), "MainStateDirector")
                   ->AddComponent<ControlStateDirector>();
    helper = world.CreateObject("Helper")->AddComponent<CameraTransitionHelper>();
    // This child carries no state component, so the helper must skip it: four children, an order
    // of three.
    world.CreateObject("NotAState", helper->Owner());
    for (const char* name : {"Home", "Stats", "Prizes"}) {
      // The builder outlives this pass of the loop. It keeps a copy of the pointer, which stays
      // valid because it points at a string literal.
      engine::TemplateRegistry::Of(world).Register(
          std::string("Screens/") + name, [name](engine::World& w, SceneObject* parent) {
            SceneObject* screen = w.CreateObject(std::string(name) + "Screen", parent);
            screen->SetLocalPosition({1, 2, 3});
            return screen;
          });
      SceneObject* o = Tagged(world.CreateObject(name, helper->Owner()), name);
      auto* state = o->AddComponent<CameraTransitioningState>();
      state->_stateName = name;
      state->_cameraTransitionHelper = helper;
      state->_stateScreenPrefab = std::string("Screens/") + name;
      states.push_back(state);
    }
    prizesScreen = world.CreateObject("PrizesScreen");
    prizesScreen->SetLocalPosition({4, 5, 6});
    prizesScreen->SetActive(false);
    // Prizes has a template registered as well, but with this flag off it must show the object set
    // here, which starts inactive so that the test can see it being switched on.
    states[2]->_usePrefab = false;
    states[2]->_stateScreenGameObject = prizesScreen;
    // Each TagName matches the tag that the loop above gave to a state object, which closes the
    // ring.
    states[0]->_defaultNextStateRef.TagName = "Stats";
    states[1]->_defaultNextStateRef.TagName = "Prizes";
    states[2]->_defaultNextStateRef.TagName = "Home";

    director->_startState = "Home";
    director->NQInitialize();
    helper->NQInitialize();
    for (CameraTransitioningState* s : states) {
      s->NQInitialize();
      director->AddSceneState(*s);
    }
  }
  ~CameraTransitionTest() override { NQLinkCollection::DropInstance(); }

  SceneObject* Tagged(SceneObject* o, const std::string& tag) {
    NQLinkCollection::Instance()->Register(o->AddComponent<NQLinks::NQLinkTag>(tag));
    return o;
  }
  SceneObject* Holder(int n) const { return n == 1 ? helper->Holder1() : helper->Holder2(); }
  // Names of the holder's children.
  std::string On(int n) const {
    std::string out;
    for (size_t i = 0; i < Holder(n)->ChildCount(); ++i)
      out += (out.empty() ? "" : " ") + Holder(n)->Child(i)->Name();
    return out;
  }
  // Needs a current state, so the start state must be activated first: the cast gives null
  // otherwise.
  void Advance() {
    dynamic_cast<CameraTransitioningState*>(director->CurrentState())->AdvanceToNextState();
    world.Step(0.02f);
  }

  engine::World world;
  SceneObject* canvas;
  SceneObject* prizesScreen;
  ControlStateDirector* director;
  CameraTransitionHelper* helper;
  std::vector<CameraTransitioningState*> states;
};

}  // namespace

TEST_F(CameraTransitionTest, ScreensAlternateBetweenHoldersAndGoingBackTravelsTheOtherWay) {
  ASSERT_EQ(helper->OrderCount(), 3u) << "only children that carry a state are ordered";
  // Holder 1 starts at (100, 0, 0) and the targets are counted from there: Home lands at (120, 0,
  // 15), Stats at (140, 0, 30), Prizes at (160, 0, 45), and the way back to Home gives (140, 0,
  // 30) again.
  const Vector3 o{20, 0, 15};

  director->ActivateStartState();
  world.Step(0.02f);
  EXPECT_EQ(director->CurrentStateName(), "Home");
  EXPECT_EQ(On(2), "HomeScreen") << "the first screen goes onto holder 2";
  EXPECT_EQ(Holder(2)->Position(), Vector3(100, 0, 0) + o) << "a state from outside the list goes forward";
  EXPECT_EQ(Holder(2)->Child(0)->LocalPosition(), Vector3(1, 2, 3)) << "local placement kept";
  EXPECT_FALSE(helper->Holder1InUse());

  Advance();
  EXPECT_EQ(director->CurrentStateName(), "Stats");
  EXPECT_EQ(On(1), "StatsScreen");
  EXPECT_EQ(Holder(1)->Position(), Vector3(100, 0, 0) + o + o);
  EXPECT_EQ(On(2), "HomeScreen") << "the left screen stays where the camera left it";
  EXPECT_FALSE(states[0]->Enabled());

  Advance();
  EXPECT_EQ(On(2), "HomeScreen PrizesScreen") << "an existing screen is moved, not made";
  EXPECT_TRUE(prizesScreen->ActiveSelf());
  EXPECT_EQ(prizesScreen->LocalPosition(), Vector3(4, 5, 6));
  const Vector3 third = Holder(2)->Position();
  EXPECT_EQ(third, Vector3(100, 0, 0) + o + o + o);

  // From the third ordered state back to the first: minus the offset.
  Advance();
  EXPECT_EQ(director->CurrentStateName(), "Home");
  EXPECT_EQ(On(1), "StatsScreen HomeScreen");
  EXPECT_EQ(Holder(1)->Position(), third - o);
  EXPECT_EQ(On(2), "PrizesScreen") << "Home's earlier instance is gone";
  EXPECT_EQ(states[0]->ScreenObject()->Parent(), Holder(1));
  EXPECT_TRUE(prizesScreen->ActiveSelf()) << "a kept screen object stays after its state is left";
}

TEST_F(CameraTransitionTest, OrderIndexIsByStateName) {
  EXPECT_EQ(helper->GetTransitionOrderIndex(nullptr), -1);
  EXPECT_EQ(helper->GetTransitionOrderIndex(states[1]), 1);
  // This state is not a child of the helper, so it can only be matched by its _stateName: an
  // unknown name gives -1, and the borrowed name Prizes gives that entry's index, 2.
  auto* stranger = world.CreateObject("Stranger")->AddComponent<CameraTransitioningState>();
  stranger->_stateName = "Stranger";
  EXPECT_EQ(helper->GetTransitionOrderIndex(stranger), -1);
  stranger->_stateName = "Prizes";
  EXPECT_EQ(helper->GetTransitionOrderIndex(stranger), 2) << "the first entry with that name";
}
