/*
 * Drives a sequenced element and its handler through simulated frames of 0.25 s and compares the
 * frames and ratios of the hooks with exact expectations. A probe subclass overrides the protected
 * hooks and appends to one journal, which the tests query by hook name and occurrence. Timing is
 * measured from a play started inside a pumped frame, whose number is the origin for the offsets.
 * The handler tests let a second component initialise and later play such probes, so the journal
 * also shows when the delays ran out.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "support/frame_pump.h"
#include "ui/sequence/sequenced_element.h"

using testing_support::FramePump;

namespace {

// Journals every hook with its frame.
class ProbeElement : public SequencedElement {
 public:
  struct Call {
    int frame;
    std::string hook;
    // Stays at -1 for hooks that carry no ratio, so it can't be mistaken for an update at 0.
    float ratio;
    bool reversed;
  };
  std::vector<Call> calls;
  std::vector<float> Updates() const {
    std::vector<float> out;
    for (auto& c : calls)
      if (c.hook == "update") out.push_back(c.ratio);
    return out;
  }
  // `nth` counts from 0 and drops only on a matching hook, because && stops at the first false
  // operand. With init, begin, update, update in the journal, FrameOf("update", 1) passes the
  // first update and returns the frame of the second. The -1 doubles as "did not run" in the
  // tests.
  int FrameOf(const std::string& hook, int nth = 0) const {
    for (auto& c : calls)
      if (c.hook == hook && nth-- == 0) return c.frame;
    return -1;
  }

 protected:
  void Note(const std::string& hook, const SequenceInfo* info, float r = -1) {
    calls.push_back({time().FrameCount(), hook, r, info && info->Reverse});
  }
  void OnInitialize(const SequenceInfo* info) override { Note("init", info); }
  void OnPlayRoutineBegin(const SequenceInfo* info) override { Note("begin", info); }
  void OnPlayRoutineUpdate(const SequenceInfo* info, float r) override { Note("update", info, r); }
  void OnPlayRoutineEnd(const SequenceInfo* info) override { Note("end", info); }
};

// Members are initialised in declaration order, so the world must stay first: the pump and the
// element are both built from it.
struct Fixture {
  engine::World world;
  FramePump pump{world, 0.25f};
  ProbeElement* element = world.CreateObject("element")->AddComponent<ProbeElement>();
};

}  // namespace

TEST(SequencedElement, PlayTiming) {
  struct Row {
    const char* name;
    float duration;
    bool withInfo;
    bool reverse;
    float durationScale, multiplier;
    // Compared exactly. That works because multiples of 0.25 have exact binary values; a row whose
    // step isn't a binary fraction would need a tolerance.
    std::vector<float> updates;
    int endOffset;  // frames after the call's frame
  };
  // A 1 s play steps through 0.25, 0.5, 0.75 and 1, repeats the final ratio once and ends 5 frames
  // after the call. Duration 0 leaves just that final update, in the call's frame, with the end
  // one frame later. The scaled row lasts 0.25 × 2 × 2 = 1 s and so matches the plain one; without
  // info the multiplier 3 has no effect.
  const Row rows[] = {
      {"forward", 1, true, false, 1, 1, {0.25f, 0.5f, 0.75f, 1, 1}, 5},
      {"reversed", 1, true, true, 1, 1, {0.75f, 0.5f, 0.25f, 0, 0}, 5},
      {"duration 0", 0, true, false, 1, 1, {1}, 1},
      {"duration 0 reversed", 0, true, true, 1, 1, {0}, 1},
      {"scale and multiplier", 0.25f, true, false, 2, 2, {0.25f, 0.5f, 0.75f, 1, 1}, 5},
      {"no info ignores the multiplier", 1, false, false, 1, 3, {0.25f, 0.5f, 0.75f, 1, 1}, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    f.element->SetDuration(row.duration);
    SequenceInfo info(f.element, 0, row.reverse, row.durationScale);
    int call = f.pump.InFrame(
        [&] { f.element->PlayAnimation(row.withInfo ? &info : nullptr, row.multiplier); });
    EXPECT_TRUE(f.element->InProgress());
    // Must run past the largest endOffset, 5, or FrameOf("end") would give -1.
    f.pump.Frames(8);
    EXPECT_EQ(f.element->Updates(), row.updates);
    EXPECT_EQ(f.element->FrameOf("begin"), call);
    EXPECT_EQ(f.element->FrameOf("update"), call) << "first update in the call's frame";
    EXPECT_EQ(f.element->FrameOf("end") - call, row.endOffset);
    EXPECT_FALSE(f.element->InProgress());
  }
}

TEST(SequencedElement, InactiveRestartStopAndPause) {
  {
    SCOPED_TRACE("inactive object: nothing happens");
    Fixture f;
    f.element->Owner()->SetActive(false);
    f.element->PlayAnimation(nullptr, 1);
    EXPECT_TRUE(f.element->calls.empty());
    EXPECT_FALSE(f.element->InProgress());
  }
  {
    SCOPED_TRACE("restart while playing: no end for the first play");
    Fixture f;
    f.pump.InFrame([&] { f.element->PlayAnimation(nullptr, 1); });
    f.pump.Frames(1);
    f.pump.InFrame([&] { f.element->PlayAnimation(nullptr, 1); });
    f.pump.Frames(8);
    int ends = 0;
    for (auto& c : f.element->calls) ends += c.hook == "end";
    EXPECT_EQ(ends, 1);
    // The first play updates in its call's frame and in the one pumped after it; the second runs
    // its full five updates.
    EXPECT_EQ(f.element->Updates().size(), 2u + 5u);
  }
  {
    SCOPED_TRACE("stop keeps the pose and skips the end");
    Fixture f;
    f.pump.InFrame([&] { f.element->PlayAnimation(nullptr, 1); });
    // Called between frames, after the update at 0.25 and before the one at 0.5, so one update is
    // on record.
    f.element->StopAnimation();
    f.pump.Frames(8);
    EXPECT_EQ(f.element->FrameOf("end"), -1);
    EXPECT_EQ(f.element->Updates().size(), 1u);
    EXPECT_FALSE(f.element->InProgress());
  }
  {
    SCOPED_TRACE("deactivation stops the routine and leaves InProgress set");
    Fixture f;
    f.pump.InFrame([&] { f.element->PlayAnimation(nullptr, 1); });
    f.element->Owner()->SetActive(false);
    EXPECT_TRUE(f.element->InProgress());
    f.element->Owner()->SetActive(true);
    f.pump.Frames(6);
    EXPECT_EQ(f.element->Updates().size(), 1u);
    // Reactivating does not resume the play; it takes Initialize to clear the progress flag left
    // behind.
    f.element->Initialize(nullptr);
    EXPECT_FALSE(f.element->InProgress());
  }
  {
    SCOPED_TRACE("a paused element holds for one frame per loop step");
    Fixture f;
    f.element->SetPaused(true);
    int call = f.pump.InFrame([&] { f.element->PlayAnimation(nullptr, 1); });
    f.pump.Frames(12);
    EXPECT_EQ(f.element->FrameOf("update", 0), call + 1);
    // Each step costs two frames while paused: one held, one updating. Hence updates at call + 1
    // and call + 3.
    EXPECT_EQ(f.element->FrameOf("update", 1), call + 3);
  }
}

TEST(SequenceHandler, StepsDelaysAndMultipliers) {
  struct Row {
    const char* name;
    float activationDelay, delayMultiplier, stepDelay;
    int initOffset, beginOffset;  // frames after PlaySequence's frame
  };
  // A begin comes one frame after the init plus the scaled delay: 0.5 s × 2 = 1 s is 4 frames, so
  // 1 + 4 = 5. The activation delay comes before the init: 0.5 s puts init at 2 and begin at 3.
  const Row rows[] = {
      {"delay 0 plays next frame", 0, 1, 0, 0, 1},
      {"0.5 s delay", 0, 1, 0.5f, 0, 3},
      {"delay multiplier 2", 0, 2, 0.5f, 0, 5},  // 1 s of frame time after the one-frame wait
      {"activation delay", 0.5f, 1, 0, 2, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    auto* h = f.world.CreateObject("handler")->AddComponent<SequenceHandler>();
    h->_activationDelay = row.activationDelay;
    h->_overallDelayMultiplier = row.delayMultiplier;
    h->_overallDurationMultiplier = 2;
    h->_sequencedElements = {SequenceInfo(f.element, row.stepDelay)};
    int call = f.pump.InFrame([&] { h->PlaySequence(); });
    // In progress from the call through the delays (the target not playing yet) to its end.
    std::vector<int> busy{h->InProgress() ? call : -1};
    // 30 frames outlast the slowest row: begin at 5, then 8 frames for the doubled 1 s play and
    // one more to its end at 14.
    for (int i = 0; i < 30; ++i) {
      const int frame = f.pump.InFrame([] {});
      if (h->InProgress()) busy.push_back(frame);
    }
    EXPECT_EQ(f.element->FrameOf("init") - call, row.initOffset);
    EXPECT_EQ(f.element->FrameOf("begin") - call, row.beginOffset);
    EXPECT_FLOAT_EQ(f.element->CurrentDurationMultiplier(), 2);
    const int end = f.element->FrameOf("end");
    ASSERT_NE(end, -1);
    // Frames from the call up to, but not including, the end's frame count as busy, which makes
    // end - call entries. The loop below then rules out gaps.
    ASSERT_EQ(busy.size(), static_cast<size_t>(end - call)) << "every frame until the end";
    for (size_t i = 0; i < busy.size(); ++i) EXPECT_EQ(busy[i], call + static_cast<int>(i));
  }
}

TEST(SequenceHandler, ReplayCancelsPendingStepsAndStopLeavesPoses) {
  Fixture f;
  auto* second = f.world.CreateObject("second")->AddComponent<ProbeElement>();
  auto* h = f.world.CreateObject("handler")->AddComponent<SequenceHandler>();
  h->_sequencedElements = {SequenceInfo(f.element, 0), SequenceInfo(second, 1.0f)};
  f.pump.InFrame([&] { h->PlaySequence(); });
  f.pump.Frames(2);
  EXPECT_NE(f.element->FrameOf("begin"), -1);
  EXPECT_EQ(second->FrameOf("begin"), -1) << "still waiting";
  int replay = f.pump.InFrame([&] { h->PlaySequence(); });
  EXPECT_EQ(f.element->FrameOf("init", 1), replay) << "re-initialised at once by the new play";
  f.pump.Frames(2);
  // The replay comes 3 frames after the first call, so this is frame 5 of the first call, exactly
  // when its 1 s step would have begun (1 + 4).
  EXPECT_EQ(second->FrameOf("begin"), -1) << "the first call's pending play was cancelled";
  f.pump.Frames(4);
  EXPECT_EQ(second->FrameOf("begin") - replay, 5) << "the new call's own delay";

  f.pump.InFrame([&] { h->PlaySequence(); });
  f.pump.Frames(2);
  // Stopped 2 frames into this play: the first element is running and the second is still waiting
  // for frame 5, so both kinds of stop are covered.
  h->StopSequence();
  EXPECT_FALSE(f.element->InProgress());
  EXPECT_FALSE(second->InProgress());
  EXPECT_FALSE(h->InProgress()) << "the pending step is stopped too";
  size_t calls = f.element->calls.size();
  f.pump.Frames(8);
  EXPECT_EQ(f.element->calls.size(), calls) << "nothing runs after StopSequence";

  // Initialize puts every target at its start pose in array order, with the step's info.
  h->_sequencedElements[1].Reverse = true;
  h->Initialize();
  EXPECT_EQ(f.element->calls.back().hook, "init");
  EXPECT_TRUE(second->calls.back().reversed);
}
