// The app look's shared text size: the auto-sized labels of a row of buttons drawn at one size.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "support/frame_pump.h"
#include "ui/look/app_look.h"

using testing_support::FramePump;

namespace {

constexpr float kSmallest = 10, kLargest = 40;

// A row of three labels, 200 × 60 each, one line, shrinking from 40 to 10.
struct Row {
  engine::World world;
  FramePump pump{world};
  engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
  engine::SceneObject* row = engine::CreateUIObject(world, "Row", canvas.object);
  AppLook::SharedTextSize* shared = row->AddComponent<AppLook::SharedTextSize>();
  std::vector<engine::Label*> labels;

  engine::Label* Caption(const std::string& name, const std::string& text, engine::SceneObject* parent) {
    engine::Label* label = engine::CreateLabel(parent, name, text, kLargest);
    label->GetRectTransform()->SetSizeDelta({200, 60});
    label->SetWordWrapping(false);
    label->SetAutoSizing(true);
    label->SetFontSizeRange(kSmallest, kLargest);
    return label;
  }
  explicit Row(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) Add(text);
  }
  engine::Label* Add(const std::string& text, float smallest = kSmallest, float largest = kLargest) {
    labels.push_back(Caption("Label" + std::to_string(labels.size()), text, row));
    labels.back()->SetFontSizeRange(smallest, largest);
    shared->Add(labels.back());
    return labels.back();
  }
  // The size `text` fits at on its own in a label like those of the row, `width` wide.
  float Alone(const std::string& text, float width = 200) {
    engine::SceneObject* apart = engine::CreateUIObject(world, "Apart", canvas.object);
    engine::Label* label = Caption("Alone", text, apart);
    label->GetRectTransform()->SetSizeDelta({width, 60});
    const float size = label->CurrentFontSize();
    world.Destroy(apart);
    pump.Frames(1);
    return size;
  }
  std::vector<float> Sizes() {
    std::vector<float> sizes;
    for (engine::Label* label : labels) sizes.push_back(label->CurrentFontSize());
    return sizes;
  }
};

const std::string kLong = "A rather long caption for one button";

TEST(SharedTextSize, TheRowTakesTheSmallestFitOfItsShownLabels) {
  Row r({"Go", "Continue", kLong});
  const float longFit = r.Alone(kLong);
  ASSERT_LT(longFit, kLargest);
  ASSERT_EQ(r.Alone("Go"), kLargest);
  r.pump.Frames(1);
  EXPECT_EQ(r.Sizes(), std::vector<float>(3, longFit));

  struct Step {
    const char* what;
    std::function<void(Row&)> change;
    float (*expected)(Row&);
  };
  const Step steps[] = {
      {"the long text made short: all grow back to their largest",
       [](Row& row) { row.labels[2]->SetText("Stop"); },
       [](Row&) { return kLargest; }},
      {"a text made long again: all shrink with it",
       [](Row& row) { row.labels[0]->SetText(kLong); },
       [](Row& row) { return row.Alone(kLong); }},
      {"the long one hidden: the shown ones take their own fit",
       [](Row& row) { row.labels[0]->Owner()->SetActive(false); },
       [](Row&) { return kLargest; }},
      {"shown again: the row shares its fit once more",
       [](Row& row) { row.labels[0]->Owner()->SetActive(true); },
       [](Row& row) { return row.Alone(kLong); }},
      {"the long one widened: its larger fit is the row's",
       [](Row& row) { row.labels[0]->GetRectTransform()->SetSizeDelta({320, 60}); },
       [](Row& row) { return row.Alone(kLong, 320); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(r);
    r.pump.Frames(1);
    const float expected = step.expected(r);
    for (size_t i = 0; i < r.labels.size(); ++i)
      if (r.labels[i]->Owner()->ActiveInHierarchy())
        EXPECT_EQ(r.labels[i]->CurrentFontSize(), expected) << "label " << i;
  }
}

TEST(SharedTextSize, EachLabelKeepsItsOwnRange) {
  // One caption is set smaller than the others: it never grows past its own largest, and the
  // others come down to it; one whose own smallest is above the row's fit still goes down.
  Row r({"Go"});
  r.Add("Ok", 30, 30);
  engine::Label* third = r.Add(kLong);
  const float longFit = r.Alone(kLong);
  ASSERT_LT(longFit, 30);
  r.pump.Frames(1);
  EXPECT_EQ(r.Sizes(), std::vector<float>(3, longFit));
  third->SetText("Fine");
  r.pump.Frames(1);
  EXPECT_EQ(r.Sizes(), std::vector<float>(3, 30.0f));
  // Back to its own range, not the row's: 30 to 30 alone.
  r.labels[1]->Owner()->SetActive(false);
  r.pump.Frames(1);
  EXPECT_EQ(r.labels[0]->CurrentFontSize(), kLargest);
  EXPECT_EQ(third->CurrentFontSize(), kLargest);
}

}  // namespace
