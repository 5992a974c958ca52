// The text-fit check's measures of size (tests/support/text_fit.h): a text is judged by the size
// it is drawn at once auto-sizing has shrunk it and by how high its letters stand; the texts of
// one row draw at one size; the plates texts sit on keep clear of each other.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/font_system.h"
#include "render_fixture.h"
#include "support/text_fit.h"

namespace {

using engine::Vector2;

struct TextFitCheck : enginetest::OffscreenFixture {
  void SetUp() override {
    width = 540;
    height = 960;
    OffscreenFixture::SetUp();
    if (!engine::InstallDefaultFonts()) GTEST_SKIP() << "DejaVu fonts are not installed";
  }
  // An object over the whole screen.
  engine::SceneObject* Layer(const std::string& name, engine::SceneObject* parent = nullptr) {
    engine::SceneObject* layer = engine::CreateUIObject(world, name, parent ? parent : canvas);
    engine::UiRect(layer)->Stretch();
    return layer;
  }
  // A dark plate with a label on it, centred at `centre` (px from the bottom-left of `parent`).
  engine::Label* Plate(engine::SceneObject* parent, const std::string& name, const std::string& text,
                       float size, Vector2 centre, Vector2 box) {
    engine::Image* plate = engine::CreateImage(parent, name, engine::Color(0.1f, 0.3f, 0.2f, 1));
    plate->SetSprite("panel_8");
    engine::PlaceRect(plate->GetRectTransform(), {0, 0}, {0, 0}, centre, box);
    engine::Label* label = engine::CreateLabel(plate->Owner(), "Title", text, size);
    label->GetRectTransform()->Stretch();
    label->GetRectTransform()->SetOffsetMin({10, 4});
    label->GetRectTransform()->SetOffsetMax({-10, -4});
    label->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    label->SetWordWrapping(false);
    label->SetAutoSizing(true);
    label->SetFontSizeRange(10, size);
    return label;
  }
  std::vector<std::string> Faults(const std::string& kind) {
    world.Step(1.0f / 60);
    std::vector<std::string> found;
    for (const std::string& fault : testing_support::TextFaults(world))
      if (fault.rfind(kind + ":", 0) == 0) found.push_back(fault);
    return found;
  }
};

// Lowercase text reads by its x-height: 14 px is too small for it, 15 px reads; capitals and
// figures read by their height, which 14 px gives. A label asked for at 40 px but shrunk to fit
// its box is judged at the size it shrank to.
TEST_F(TextFitCheck, TooSmallGoesByTheLettersAsDrawn) {
  struct Case {
    const char* text;
    float size;
    float boxWidth;
    bool tooSmall;
  };
  const Case cases[] = {
      {"typical winning hand", 14, 400, true},  {"typical winning hand", 15, 400, false},
      {"TYPICAL HAND", 14, 400, false},         {"10 245", 14, 400, false},
      {"typical winning hand", 40, 160, true},  {"Typical", 13, 400, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size));
    engine::SceneObject* screen = Layer("Screen");
    Plate(screen, "Box", c.text, c.size, {270, 480}, {c.boxWidth, 60});
    EXPECT_EQ(!Faults("too small").empty(), c.tooSmall);
    world.Destroy(screen);
  }
}

// The titles of a settings list's two rows, in a column; a figure strip's captions, in a row;
// two buttons beside each other whose faces are children of the buttons: each draws its texts
// at one size, or the check says which differ.
TEST_F(TextFitCheck, TextsOfOneRowDrawAtOneSize) {
  // One title shrinks to fit (its word is long), the other does not.
  engine::SceneObject* list = Layer("List");
  engine::Label* music = Plate(list, "Music", "Music", 44, {270, 700}, {440, 70});
  engine::Label* sound = Plate(list, "Sound", "Sound effects and more", 44, {270, 620}, {440, 70});
  EXPECT_LT(sound->CurrentFontSize(), music->CurrentFontSize() - 1);
  std::vector<std::string> rows = Faults("sizes differ in a row");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find("Music/Title"), std::string::npos) << rows[0];
  // The same words at one size pass; so do two numbers, which shrink on their own.
  music->SetFontSizeRange(10, sound->CurrentFontSize());
  music->SetFontSize(sound->FontSize());
  EXPECT_TRUE(Faults("sizes differ in a row").empty());
  music->SetText("1 000");
  sound->SetText("123 456 789 012");
  EXPECT_TRUE(Faults("sizes differ in a row").empty());
  world.Destroy(list);

  // Buttons: a holder with the button, its face and its label as the holder's children.
  engine::SceneObject* row = Layer("Row");
  auto button = [&](const char* name, const char* text, float x) {
    engine::SceneObject* holder = engine::CreateUIObject(world, name, row);
    engine::PlaceRect(engine::UiRect(holder), {0, 0}, {0, 0}, {x, 200}, {230, 70});
    engine::Image* face = engine::CreateImage(holder, "Face", engine::Color(0.1f, 0.4f, 0.3f, 1));
    face->SetSprite("panel_20");
    face->GetRectTransform()->Stretch();
    engine::Label* label = engine::CreateLabel(holder, "Label", text, 30);
    label->GetRectTransform()->Stretch();
    label->GetRectTransform()->SetOffsetMax({-12, -8});
    label->GetRectTransform()->SetOffsetMin({12, 8});
    label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    label->SetWordWrapping(false);
    label->SetAutoSizing(true);
    label->SetFontSizeRange(12, 30);
    holder->AddComponent<engine::Button>()->SetTargetGraphic(face);
  };
  button("Again", "PLAY AGAIN, RIGHT NOW", 140);
  button("Results", "RESULTS", 400);
  rows = Faults("sizes differ in a row");
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(rows[0].find("Face"), std::string::npos) << rows[0];
}

// A badge laid across two boxes beside it touches them; moved clear of them, it does not; the
// rows of one list may meet.
TEST_F(TextFitCheck, PlatesKeepClearOfEachOther) {
  engine::SceneObject* bar = Layer("Bar");
  Plate(bar, "Score", "SCORE", 30, {130, 880}, {200, 70});
  Plate(bar, "Streak", "STREAK", 30, {410, 880}, {200, 70});
  engine::SceneObject* clock = engine::CreateUIObject(world, "Clock", bar);
  engine::PlaceRect(engine::UiRect(clock), {0, 0}, {0, 0}, {270, 880}, {100, 100});
  engine::Label* badge = Plate(clock, "Band", "TUTORIAL", 30, {50, 50}, {108, 40});
  EXPECT_EQ(Faults("plates touch").size(), 2u) << "both boxes";
  badge->Owner()->Parent()->GetComponent<engine::RectTransform>()->SetSizeDelta({72, 40});
  EXPECT_TRUE(Faults("plates touch").empty());

  engine::SceneObject* list = Layer("List");
  Plate(list, "Item 1", "Deutsch", 30, {270, 400}, {300, 50});
  Plate(list, "Item 2", "English", 30, {270, 350}, {300, 50});
  EXPECT_TRUE(Faults("plates touch").empty());
}

// A hand's card values stand as high as each other; a value drawn lower than the rest of its
// row differs.
TEST_F(TextFitCheck, CardValuesOfOneHandStandAlike) {
  engine::SceneObject* hand = Layer("Hand");
  auto card = [&](int i, const char* value, float valueHeight) {
    engine::SceneObject* tile = engine::CreateUIObject(world, "Card", hand);
    engine::PlaceRect(engine::UiRect(tile), {0, 0}, {0, 0}, {100 + 70.0f * i, 300}, {60, 84});
    engine::Image* face = engine::CreateImage(tile, "Face", engine::Color::White());
    face->SetSprite("panel_6");
    face->GetRectTransform()->Stretch();
    engine::Image* v = engine::CreateImage(tile, "Value", engine::Color::Black());
    v->SetSprite(value);
    engine::PlaceRect(v->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -26}, {40, valueHeight});
  };
  card(0, "value_9", 36);
  card(1, "value_J", 36);
  card(2, "value_4", 36);
  EXPECT_TRUE(Faults("sizes differ in a row").empty());
  card(3, "value_7", 18);
  EXPECT_FALSE(Faults("sizes differ in a row").empty());
}

}  // namespace
