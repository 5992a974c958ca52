/*
 * Runs fades and sequences at fixed frame lengths and checks in which frame they complete and how
 * often their callbacks run. The manager picks a provider by the transition's type; the provider
 * answers through a completion, upon which the manager calls the caller's callback and then clears
 * its active flag. When no answer comes, a time-out of the duration plus two seconds completes the
 * transition instead. Dispatcher builds the world with the manager and its providers, and its pump
 * advances the frames, so durations turn into exact frame counts: 1 s at 0.25 s is four frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/type_info.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "framework/states/screen_flow_services.h"
#include "framework/zj_debug.h"
#include "support/frame_pump.h"
#include "ui/sequence/sequenced_element.h"
#include "ui/transitions/state_transition.h"
#include "ui/transitions/transition_manager.h"
#include "ui/transitions/transition_providers.h"

using engine::LogLevel;
using testing_support::FramePump;
using Type = StateTransition::TransitionType;

namespace {

// A provider for chosen types that answers only when told to.
class ManualProvider : public engine::Component, public ITransitionProvider {
 public:
  // The types are chosen per test, so it can serve a type no other provider has or take one over.
  explicit ManualProvider(std::vector<Type> types) : types_(std::move(types)) {}
  std::vector<Type> GetTypes() const override { return types_; }
  // Answers nothing by itself: the completion is kept in pending until a test calls it, even after
  // the manager has given up. Another run replaces the one kept.
  void RunTransition(StateTransition* data, Completion done) override {
    ++runs;
    // Captured by copy, because the parameters are gone once this call has returned.
    pending = [data, done] { done(data); };
  }
  std::function<void()> pending;
  int runs = 0;

 private:
  std::vector<Type> types_;
};

// Notes the frame of each hook.
class ProbeElement : public SequencedElement {
 public:
  // The hook's name and its frame, in the order of the calls.
  std::vector<std::pair<std::string, int>> calls;

 protected:
  void OnInitialize(const SequenceInfo*) override {
    calls.push_back({"init", time().FrameCount()});
  }
  void OnPlayRoutineBegin(const SequenceInfo*) override {
    calls.push_back({"begin", time().FrameCount()});
  }
};

// The dispatcher's object with both providers (and, on request, a manual one last), an overlay
// image on a canvas, and a screen object to hold transitions.
struct Dispatcher {
  // The order counts. The fade provider needs its overlay before it initialises, as that hides the
  // image, and the manager initialises after the providers are on its object. The manual one is
  // added last, so it wins a type that another also serves.
  explicit Dispatcher(float delta, bool withFade = true, std::vector<Type> manualTypes = {})
      : pump(world, delta) {
    engine::Screen::ResetToDefaults();
    auto canvas = engine::CreateCanvas(world, "OverlayCanvas");
    overlay = engine::CreateImage(canvas.object, "Overlay", engine::Color(0, 0, 0, 1));
    engine::SceneObject* host = world.CreateObject("Transitions");
    manager = host->AddComponent<TransitionManager>();
    if (withFade) {
      fade = host->AddComponent<FadeTransitionProvider>();
      fade->_transitionOverlayImage = overlay;
      fade->NQInitialize();
    }
    sequence = host->AddComponent<SequenceTransitionProvider>();
    sequence->NQInitialize();
    if (!manualTypes.empty()) manual = host->AddComponent<ManualProvider>(manualTypes);
    manager->NQInitialize();
    screen = world.CreateObject("Screen");
  }
  // Takes any type, not just the two fades: tests use it to make a Cutout that has no provider, or
  // to hand a fade provider a type it does not accept.
  FadeTransition* Fade(Type type, float duration) {
    auto* t = screen->AddComponent<FadeTransition>();
    t->_type = type;
    t->_duration = duration;
    return t;
  }
  // Without a handler nothing is played and the transition just lasts its duration.
  SequenceTransition* Sequence(float duration, SequenceHandler* handler = nullptr) {
    auto* t = screen->AddComponent<SequenceTransition>();
    t->_duration = duration;
    t->_sequenceHandler = handler;
    return t;
  }
  // Runs `t` inside the next frame; returns that frame. `done` counts and records the frame.
  int Run(StateTransition* t) {
    // The call is made inside a frame, so completedAt minus the returned frame is the number of
    // frames it took, 0 when it completed within the call. The callback notes the active flag at
    // that moment, before the manager can change it.
    return pump.InFrame([&] {
      manager->RunTransition(t, [this](StateTransition* data) {
        ++completions;
        completedAt = pump.Frame();
        completedWith = data;
        activeInCallback = manager->TransitionActive();
      });
    });
  }
  float Alpha() const { return overlay->GetColor().a; }
  bool OverlayShown() const { return overlay->Owner()->ActiveSelf(); }

  // Must stay above pump, whose constructor takes the world: members are built in the order of
  // declaration.
  engine::World world;
  FramePump pump;
  engine::Image* overlay = nullptr;
  TransitionManager* manager = nullptr;
  FadeTransitionProvider* fade = nullptr;
  SequenceTransitionProvider* sequence = nullptr;
  ManualProvider* manual = nullptr;
  engine::SceneObject* screen = nullptr;
  int completions = 0;
  int completedAt = -1;
  StateTransition* completedWith = nullptr;
  bool activeInCallback = false;
};

}  // namespace

// With a provider, 1 s takes four frames of 0.25 s. Without one the error is logged and the
// callback still runs, in the call itself, so a caller is not left waiting.
TEST(TransitionManager, DispatchByType) {
  struct Row {
    const char* name;
    std::function<StateTransition*(Dispatcher&)> make;
    bool withFade;
    const char* error;   // the facade's error, or null
    int completesAfter;  // frames after the call's frame
    bool activeWhileRunning;
  };
  const Row rows[] = {
      {"fade in", [](Dispatcher& d) { return d.Fade(Type::FadeIn, 1); }, true, nullptr, 4, true},
      {"fade out", [](Dispatcher& d) { return d.Fade(Type::FadeOut, 1); }, true, nullptr, 4, true},
      {"sequence: the fifth frame", [](Dispatcher& d) { return d.Sequence(1); }, true, nullptr, 4,
       true},
      {"type None: no provider, completes in the call",
       [](Dispatcher& d) { return d.screen->AddComponent<StateTransition>(); }, true,
       "Provider not found for transition: None", 0, false},
      {"a type without a provider", [](Dispatcher& d) { return d.Fade(Type::Cutout, 1); }, true,
       "Provider not found for transition: Cutout", 0, false},
      {"fade with the fade provider missing", [](Dispatcher& d) { return d.Fade(Type::FadeIn, 1); },
       false, "Provider not found for transition: FadeIn", 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Dispatcher d(0.25f, row.withFade);
    StateTransition* t = row.make(d);
    ZJDebug::Capture log;
    const int call = d.Run(t);
    // Without a provider the transition is already over when Run returns, so the flag is expected
    // only in rows that take frames.
    EXPECT_EQ(d.manager->TransitionActive(), row.activeWhileRunning && row.completesAfter > 0);
    // 16 frames are 4 s, beyond the 3 s time-out of a 1 s transition. A time-out still pending
    // after the answer would push completions to 2.
    d.pump.Frames(16);
    EXPECT_EQ(d.completions, 1);
    EXPECT_EQ(d.completedAt - call, row.completesAfter);
    EXPECT_EQ(d.completedWith, t);
    EXPECT_FALSE(d.manager->TransitionActive());
    if (row.error) {
      EXPECT_EQ(log.CountExact(row.error), 1);
      EXPECT_FALSE(d.activeInCallback) << "TransitionActive keeps its value";
    } else {
      EXPECT_TRUE(log.Entries().empty());
      EXPECT_TRUE(d.activeInCallback) << "the caller's callback runs before the flag clears";
    }
  }
}

// 0.5 s at 0.1 s per frame moves the alpha by 0.2 per frame. The first value belongs to the call's
// own frame: a fade in starts there at 1 and shown, a fade out at 0 and still hidden. The overlay
// goes away only at the end of a fade in.
TEST(TransitionManager, FadeDrivesTheOverlay) {
  struct Row {
    Type type;
    std::vector<float> alphas;
    std::vector<bool> shown;
  };
  const Row rows[] = {
      {Type::FadeIn, {1, 0.8f, 0.6f, 0.4f, 0.2f, 0}, {true, true, true, true, true, false}},
      {Type::FadeOut, {0, 0.2f, 0.4f, 0.6f, 0.8f, 1}, {false, true, true, true, true, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(engine::NameOf(row.type));
    Dispatcher d(0.1f);
    EXPECT_FALSE(d.OverlayShown()) << "hidden once the provider has initialised";
    std::vector<float> alphas;
    std::vector<bool> shown;
    const int call = d.Run(d.Fade(row.type, 0.5f));
    for (int i = 0; i < 6; ++i) {
      // The first round reads the call's frame, so no frame is pumped before it.
      if (i > 0) d.pump.Frames(1);
      alphas.push_back(d.Alpha());
      shown.push_back(d.OverlayShown());
      // Only the alpha may change; the overlay stays black.
      EXPECT_EQ(d.overlay->GetColor().r, 0);
    }
    ASSERT_EQ(alphas.size(), row.alphas.size());
    for (size_t i = 0; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i], row.alphas[i], 1e-5f) << i;
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(d.completedAt - call, 5);
  }
  {
    SCOPED_TRACE("another type given to the fade provider runs as a fade out");
    Dispatcher d(0.1f);
    ZJDebug::Capture log;
    bool done = false;
    // Called directly on the provider, since the manager would give this type to the sequence
    // provider. With a duration of 0 it completes in the call, so no frame is pumped.
    d.fade->RunTransition(d.Fade(Type::Sequence, 0), [&](StateTransition*) { done = true; });
    EXPECT_EQ(log.CountExact("Invalid transition type = Sequence"), 1);
    EXPECT_TRUE(done);
    EXPECT_EQ(d.Alpha(), 1);
    EXPECT_TRUE(d.OverlayShown()) << "black and active after a fade out";
  }
}

// The manager clears its flag after the outer callback returns, even if that callback has started
// another transition. The nested fade then runs on while TransitionActive says false, and its own
// callback still comes.
TEST(TransitionManager, CallbackOrderKeepsTheFlagOfANestedTransition) {
  Dispatcher d(0.25f);
  StateTransition* in = d.Fade(Type::FadeIn, 0.5f);
  bool activeInOuter = false, activeAfterNestedStart = false;
  bool innerDone = false;
  d.pump.InFrame([&] {
    d.manager->RunTransition(d.Sequence(0.25f), [&](StateTransition*) {
      activeInOuter = d.manager->TransitionActive();
      d.manager->RunTransition(in, [&](StateTransition*) { innerDone = true; });
      activeAfterNestedStart = d.manager->TransitionActive();
    });
  });
  d.pump.Frames(1);  // the sequence ends and starts the fade in
  EXPECT_TRUE(activeInOuter);
  EXPECT_TRUE(activeAfterNestedStart);
  EXPECT_FALSE(d.manager->TransitionActive()) << "cleared by the outer completion";
  EXPECT_FALSE(innerDone) << "the nested fade runs on";
  // The fade needs two frames for its 0.5 s; the third is slack.
  d.pump.Frames(3);
  EXPECT_TRUE(innerDone);
  EXPECT_FALSE(d.manager->TransitionActive());
}

TEST(TransitionManager, SequenceProviderPlaysAndCancels) {
  {
    SCOPED_TRACE("initialises and plays the handler, then waits its own duration");
    Dispatcher d(0.25f);
    auto* element = d.world.CreateObject("Element")->AddComponent<ProbeElement>();
    element->SetDuration(5);  // far longer than the transition: it does not hold it up
    auto* handler = d.world.CreateObject("Handler")->AddComponent<SequenceHandler>();
    handler->_sequencedElements = {SequenceInfo(element)};
    SequenceTransition* t = d.Sequence(1, handler);
    t->Initialize();
    ASSERT_EQ(element->calls.size(), 1u) << "Initialize puts the targets at their start";
    const int call = d.Run(t);
    // Handler Initialize and PlaySequence's step both initialise in the call's frame.
    EXPECT_EQ(element->calls.size(), 3u);
    d.pump.Frames(8);
    EXPECT_EQ(element->calls.back(), (std::pair<std::string, int>{"begin", call + 1}));
    EXPECT_EQ(d.completedAt - call, 4);
  }
  {
    SCOPED_TRACE("a second run cancels the first one's callback");
    Dispatcher d(0.25f);
    int first = 0, second = 0;
    // Both runs go straight to the provider, so the cancelling is its own doing, without help from
    // the manager.
    d.pump.InFrame(
        [&] { d.sequence->RunTransition(d.Sequence(1), [&](StateTransition*) { ++first; }); });
    d.pump.InFrame(
        [&] { d.sequence->RunTransition(d.Sequence(1), [&](StateTransition*) { ++second; }); });
    // 5 s, far past the end of either 1 s run, so a callback merely delayed would show up.
    d.pump.Frames(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
  }
  {
    SCOPED_TRACE("through the dispatcher the cancelled run never completes, not even by time-out");
    // A (1 s) then B (6 s): A's time-out (3 s) falls inside B's run.
    Dispatcher d(0.25f);
    ZJDebug::Capture log;
    int first = 0, second = 0;
    int secondAt = 0;
    d.pump.InFrame(
        [&] { d.manager->RunTransition(d.Sequence(1), [&](StateTransition*) { ++first; }); });
    d.pump.InFrame([&] {
      d.manager->RunTransition(d.Sequence(6), [&](StateTransition*) {
        ++second;
        secondAt = d.world.time().FrameCount();
      });
    });
    const int started = d.world.time().FrameCount();
    EXPECT_EQ(d.manager->PendingCount(), 1u) << "the cancelled run is no longer waited for";
    // B needs 24 frames, so it is active in all of these 23. A started one frame before B and
    // would time out after 12 frames, in round 11 here; the flag must not drop then.
    for (int frame = 0; frame < 23; ++frame) {
      d.pump.Frames(1);
      ASSERT_TRUE(d.manager->TransitionActive()) << "B still runs, frame " << frame;
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    // Reaches B's end at frame 24 and stops at 27, before B's own time-out at 8 s, which is frame
    // 32.
    d.pump.Frames(4);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(secondAt - started, 24) << "6 s at 0.25 s per frame";
    EXPECT_EQ(log.CountExact("Transition timed out: Sequence"), 0);
    EXPECT_FALSE(d.manager->TransitionActive());
    EXPECT_EQ(d.manager->PendingCount(), 0u);
  }
}

// The time-out is the manager's own answer: it logs an error, runs the caller's callback once and
// clears the flag and the pending entry. For 1 s it comes at (1 + 2) / 0.25 = 12 frames.
TEST(TransitionManager, TimeOutWhenAProviderNeverAnswers) {
  struct Row {
    const char* name;
    std::function<StateTransition*(Dispatcher&)> start;  // makes the transition; may sabotage
    const char* error;
  };
  const Row rows[] = {
      {"a provider that never answers", [](Dispatcher& d) { return d.Fade(Type::Cutout, 1); },
       "Transition timed out: Cutout"},
      {"the dispatcher's object deactivated during a fade",
       [](Dispatcher& d) { return d.Fade(Type::FadeOut, 1); }, "Transition timed out: FadeOut"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Dispatcher d(0.25f, true, {Type::Cutout});
    StateTransition* t = row.start(d);
    ZJDebug::Capture log;
    const int call = d.Run(t);
    // The fade gets no further once its object is inactive, but the manager on the same object
    // must still count the time-out.
    if (t->Type() == Type::FadeOut) d.manager->Owner()->SetActive(false);
    EXPECT_TRUE(d.manager->TransitionActive());
    // 1 s of duration plus 2 s of grace at 0.25 s per frame, counted from the next frame.
    d.pump.Frames(11);
    EXPECT_EQ(d.completions, 0);
    d.pump.Frames(1);
    EXPECT_EQ(d.completions, 1);
    EXPECT_EQ(d.completedAt - call, 12);
    EXPECT_EQ(d.completedWith, t);
    EXPECT_EQ(log.CountExact(row.error), 1);
    EXPECT_FALSE(d.manager->TransitionActive());
    EXPECT_EQ(d.manager->PendingCount(), 0u);
    // Set only in the Cutout row; in the fade row the manual provider was never run and the
    // function is empty.
    if (d.manual->pending) {
      d.manual->pending();  // a late answer is ignored
      EXPECT_EQ(d.completions, 1);
    }
  }
}

TEST(TransitionManager, ProviderMappingAndTheStateMachineSeam) {
  {
    SCOPED_TRACE("the later of two providers for a type serves it");
    Dispatcher d(0.25f, true, {Type::FadeIn});
    // The manual provider was added after the fade provider. It takes over FadeIn alone, and
    // FadeOut stays where it was.
    EXPECT_EQ(d.manager->ProviderFor(Type::FadeIn), d.manual);
    EXPECT_EQ(d.manager->ProviderFor(Type::FadeOut), d.fade);
    EXPECT_EQ(d.manager->ProviderFor(Type::Sequence), d.sequence);
    d.Run(d.Fade(Type::FadeIn, 1));
    EXPECT_EQ(d.manual->runs, 1);
  }
  {
    SCOPED_TRACE("the dispatcher serves the state machine until it is destroyed");
    Dispatcher d(0.25f);
    auto* dispatch = NQCore::StateManager::TransitionDispatch::Provider();
    EXPECT_EQ(dispatch, d.manager);
    EXPECT_EQ(TransitionManager::Instance(), d.manager);
    bool done = false;
    // The state machine's form takes the transition by reference and a callback without arguments,
    // yet it sets the same active flag. 0.5 s is two frames, so three are enough.
    dispatch->RunTransition(*d.Sequence(0.5f), [&] { done = true; });
    EXPECT_TRUE(dispatch->TransitionActive());
    d.pump.Frames(3);
    EXPECT_TRUE(done);
    // Destroyed at once rather than at a later step, so the two lookups below must already find
    // nothing.
    d.world.DestroyImmediate(d.manager->Owner());
    EXPECT_FALSE(NQCore::StateManager::TransitionDispatch::HasProvider());
    EXPECT_EQ(TransitionManager::Instance(), nullptr);
  }
}

TEST(TransitionManager, OverlayBoundByItsNamedLink) {
  engine::TypeRegistry::Global().Register<FadeTransitionProvider>();
  // The collection is reached through a shared instance, which is why the test drops it at the
  // end: later tests must not find tags of a destroyed world.
  NQLinkCollection& links = NQLinkCollection::MakeNew();
  engine::World world;
  auto canvas = engine::CreateCanvas(world, "Canvas");
  engine::Image* overlay = engine::CreateImage(canvas.object, "Overlay");
  overlay->Owner()->AddComponent<NQLinks::NQLinkTag>(FadeTransitionProvider::kOverlayLink);
  auto* fade = world.CreateObject("Transitions")->AddComponent<FadeTransitionProvider>();
  // The tag must be registered before linking, and linking must come before NQInitialize, which
  // hides whatever overlay the provider holds by then.
  links.Register(overlay->Owner()->GetComponent<NQLinks::NQLinkTag>());
  links.LinkTagsToCodeAttributes(world);
  EXPECT_EQ(fade->_transitionOverlayImage.Get(), overlay);
  fade->NQInitialize();
  EXPECT_FALSE(overlay->Owner()->ActiveSelf());
  NQLinkCollection::DropInstance();
}
