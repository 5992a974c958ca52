/*
 * Drives buttons, toggles, drop-downs, input fields and scroll views with simulated input, then
 * checks their state, text, colours and rectangles. The fixtures build on one another: a canvas is
 * added to the shared world first, and the drop-down and scroll fixtures then place their widget
 * on it. Input sent through input() is only queued until Frame() steps the world, and Tap() runs
 * that frame itself. Direct calls such as SetValue, InsertText and ProcessKey are mostly checked
 * straight away, without a frame. Table-driven tests build their widgets anew for each row and
 * destroy them before the next, because the rows share the same place on the canvas.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

namespace {

using engine::Color;
using engine::Vector2;

// GoogleTest makes a new fixture object for each test, so the world, the canvas and the log are
// never carried over from one test to the next.
class WidgetTest : public ui_test::UiTest {
 protected:
  // The base must run first: it resets the static screen, font and sprite state, and the canvas
  // has to be built on those defaults.
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
  }
  // A button covering (x, y, w, h) in canvas units.
  engine::ButtonParts Button(const std::string& name, float x, float y, float w, float h) {
    auto b = engine::CreateButton(canvas.object, name, name);
    // Both anchors and the pivot sit at the bottom-left, so (x, y) is the button's own corner. A
    // button at (0, 0) of 200 × 100 is therefore hit by a tap at (50, 50).
    engine::PlaceRect(b.object->GetComponent<engine::RectTransform>(), {0, 0}, {0, 0}, {x, y},
                      {w, h}, {0, 0});
    return b;
  }
  engine::CanvasParts canvas;
};

// Tells the two kinds of listener apart by removing them step by step: first one run-time listener
// by its token, then the rest of them at once, with the persistent one left over.
TEST_F(WidgetTest, RemovingRunTimeListenersKeepsTemplateWiredOnes) {
  auto b = Button("Play", 0, 0, 200, 100);
  std::vector<std::string> calls;
  b.button->onClick.AddPersistentListener([&] { calls.push_back("wired"); });
  b.button->onClick.AddListener([&] { calls.push_back("runtime 1"); });
  // The token is the handle that takes out this one listener. No token is kept for "runtime 1", so
  // it goes only with RemoveAllListeners.
  auto token = b.button->onClick.AddListener([&] { calls.push_back("runtime 2"); });
  Tap({50, 50});
  EXPECT_EQ(calls, (std::vector<std::string>{"wired", "runtime 1", "runtime 2"}));
  calls.clear();
  b.button->onClick.RemoveListener(token);
  Tap({50, 50});
  EXPECT_EQ(calls, (std::vector<std::string>{"wired", "runtime 1"}));
  calls.clear();
  b.button->onClick.RemoveAllListeners();
  EXPECT_EQ(b.button->onClick.RuntimeListenerCount(), 0u);
  EXPECT_EQ(b.button->onClick.PersistentListenerCount(), 1u);
  Tap({50, 50});
  EXPECT_EQ(calls, (std::vector<std::string>{"wired"}));
  calls.clear();
  // A listener bound to an object does nothing once the object is gone.
  engine::SceneObject* owner = world.CreateObject("Listener");
  b.button->onClick.AddBoundListener(owner, [&] { calls.push_back("bound"); });
  // A frame passes between Destroy and the tap, so the removal has taken effect by the time the
  // click is raised.
  world.Destroy(owner);
  Frame();
  Tap({50, 50});
  EXPECT_EQ(calls, (std::vector<std::string>{"wired"}));
}

// Clicks are tried by both routes, a tap through the event system and a direct Press(), since each
// has to respect the flag.
TEST_F(WidgetTest, NonInteractableButtonsIgnoreClicks) {
  auto b = Button("Play", 0, 0, 200, 100);
  int clicks = 0;
  b.button->onClick.AddListener([&] { ++clicks; });
  b.button->SetInteractable(false);
  Tap({50, 50});
  b.button->Press();
  EXPECT_EQ(clicks, 0);
  b.button->SetInteractable(true);
  b.button->Press();
  EXPECT_EQ(clicks, 1);
  // The interactable flag is still true here, so it is the inactive object alone that makes
  // Press() do nothing. The count stays at 1.
  b.object->SetActive(false);
  b.button->Press();
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ColourTintFollowsTheButtonState) {
  auto b = Button("Play", 0, 0, 200, 100);
  engine::ColorBlock colors;
  colors.normalColor = {1, 1, 1, 1};
  colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  colors.selectedColor = {0.8f, 0.8f, 0.8f, 1};
  colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  // With no fade the tint jumps straight to its target, which lets the test compare whole colours
  // after a single frame.
  colors.fadeDuration = 0;
  b.button->SetColors(colors);
  // The image's own colour is kept apart from the tint and multiplied with it: red (1, 0, 0) under
  // the pressed tint of 0.5 gives r = 0.5 and g = 0.
  b.image->SetColor({1, 0, 0, 1});
  Frame();
  EXPECT_EQ(b.image->TintColor(), colors.normalColor);
  input().PointerMove(engine::kMouseLeft, {50, 50});
  Frame();
  EXPECT_EQ(b.button->CurrentState(), engine::Selectable::State::Highlighted);
  EXPECT_EQ(b.image->TintColor(), colors.highlightedColor);
  input().PointerDown(engine::kMouseLeft, {50, 50});
  Frame();
  EXPECT_EQ(b.image->TintColor(), colors.pressedColor);
  EXPECT_NEAR(b.image->EffectiveColor().r, 0.5f, 1e-6f);  // red × pressed tint
  EXPECT_NEAR(b.image->EffectiveColor().g, 0, 1e-6f);
  input().PointerUp(engine::kMouseLeft, {50, 50});
  // The pointer leaves after the release, so the button is neither pressed nor highlighted. The
  // press has selected it, which is why the selected colour is expected and not the normal one.
  input().PointerMove(engine::kMouseLeft, {500, 500});
  Frame();
  EXPECT_EQ(b.image->TintColor(), colors.selectedColor);
  // A canvas group above that stops interaction shows as disabled in the next late frame.
  auto* group = canvas.object->AddComponent<engine::CanvasGroup>();
  // The button's own flag is not touched. It has to notice the change on a parent object, and does
  // so within the next frame.
  group->SetInteractable(false);
  Frame();
  EXPECT_EQ(b.button->CurrentState(), engine::Selectable::State::Disabled);
  EXPECT_EQ(b.image->TintColor(), colors.disabledColor);
  // Alpha multiplies as well: 1 from the image times 0.5 from the disabled tint.
  EXPECT_NEAR(b.image->EffectiveColor().a, 0.5f, 1e-6f);
  // And every later change of the groups shows too: the flag back on, the group switched off.
  group->SetInteractable(true);
  Frame();
  // Only the way out of the disabled state matters here, so the test leaves open which state the
  // button falls back to.
  EXPECT_NE(b.button->CurrentState(), engine::Selectable::State::Disabled);
  EXPECT_NE(b.image->TintColor(), colors.disabledColor);
  group->SetInteractable(false);
  Frame();
  EXPECT_EQ(b.image->TintColor(), colors.disabledColor);
  // The group's interactable flag is still false at this point. Switching the component off must
  // lift its effect all the same.
  group->SetEnabled(false);
  Frame();
  EXPECT_NE(b.image->TintColor(), colors.disabledColor);
}

// The normal colour keeps its default with red at 1. Halfway through the fade to black, 0.05 s of
// 0.1 s, red is 1 - 0.5 = 0.5, and after the second half it is 0.
TEST_F(WidgetTest, TintCrossFadesOverTheFadeDuration) {
  auto b = Button("Play", 0, 0, 200, 100);
  engine::ColorBlock colors;
  colors.highlightedColor = {0, 0, 0, 1};
  colors.fadeDuration = 0.1f;
  b.button->SetColors(colors);
  input().PointerMove(engine::kMouseLeft, {50, 50});
  Frame(0.05f);  // the fade starts in the input pass and advances in this frame
  EXPECT_NEAR(b.image->TintColor().r, 0.5f, 1e-4f);
  Frame(0.05f);
  EXPECT_NEAR(b.image->TintColor().r, 0, 1e-4f);
}

TEST_F(WidgetTest, TogglesAndGroups) {
  // The group is a sibling of the toggles, not their parent, so membership comes from SetGroup and
  // not from the object tree.
  auto* group =
      engine::CreateUIObject(world, "Group", canvas.object)->AddComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    // The boxes are 150 wide and start every 200 units: 0..150, 200..350 and 400..550. A tap at x
    // = 250 thus lands on toggle 1.
    engine::Image* bg = MakeBox(canvas.object, "T" + std::to_string(i), i * 200.0f, 0, 150, 150);
    auto* t = bg->Owner()->AddComponent<engine::Toggle>();
    engine::Image* check = MakeBox(bg->Owner(), "Check", 0, 0, 50, 50);
    // The check mark lies over part of the box. Taking it out of raycasts leaves the background to
    // receive the taps there.
    check->SetRaycastTarget(false);
    t->SetGraphic(check);
    t->SetGroup(group);
    // The index is captured by value because the listener is called long after this pass of the
    // loop. An entry "0+" means that toggle 0 went on, "0-" that it went off.
    t->onValueChanged.AddListener(
        [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  Frame();
  Tap({50, 50});
  EXPECT_TRUE(toggles[0]->IsOn());
  // The check mark is shown and hidden through the alpha of its tint; its object is not
  // deactivated.
  EXPECT_FLOAT_EQ(toggles[0]->GetGraphic()->TintColor().a, 1);
  EXPECT_FLOAT_EQ(toggles[1]->GetGraphic()->TintColor().a, 0);
  Tap({250, 50});
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_TRUE(toggles[1]->IsOn());
  Tap({250, 50});  // the last one on cannot be switched off
  EXPECT_TRUE(toggles[1]->IsOn());
  // Switching toggle 1 on reports the old one going off before the new one going on. The refused
  // tap on the last active toggle adds no entry.
  EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "1+"}));
  group->SetAllowSwitchOff(true);
  Tap({250, 50});
  EXPECT_FALSE(group->AnyTogglesOn());
  // The silent setter still registers the toggle with its group: ActiveToggles() lists it, while
  // the newest entry remains the "1-" of the tap before.
  toggles[2]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes.back(), "1-");
  EXPECT_EQ(group->ActiveToggles(), (std::vector<engine::Toggle*>{toggles[2]}));
}

// Puts a drop-down with three options at x 100..500, y 1000..1080. That is high enough for its
// list, 3 × 80 = 240 units, to fit below it.
class DropdownTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    engine::Image* bg = MakeBox(canvas.object, "Language", 100, 1000, 400, 80);
    dropdown = bg->Owner()->AddComponent<engine::Dropdown>();
    caption = engine::CreateLabel(bg->Owner(), "Caption", "", 30);
    // The caption fills the whole box, so it must not take raycasts, or it would be hit in place
    // of the drop-down's own image.
    caption->GetRectTransform()->Stretch();
    caption->SetRaycastTarget(false);
    dropdown->SetCaptionText(caption);
    dropdown->SetItemHeight(80);
    dropdown->AddOptions(std::vector<std::string>{"English", "Deutsch", "Français"});
    // Added after the options, so that changes holds nothing from the set-up, only what a test
    // causes.
    dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    Frame();
  }
  engine::Dropdown* dropdown = nullptr;
  engine::Label* caption = nullptr;
  std::vector<int> changes;
};

// Only a real change notifies. The second 2 equals the current value, and 9 is clamped to index 2,
// which is again no change. The caption follows the value even when the listeners are not told.
TEST_F(DropdownTest, ValueChangesNotifyOnce) {
  EXPECT_EQ(caption->Text(), "English");
  dropdown->SetValue(2);
  dropdown->SetValue(2);
  dropdown->SetValue(9);  // clamped to the last option
  EXPECT_EQ(changes, (std::vector<int>{2}));
  EXPECT_EQ(caption->Text(), "Français");
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(caption->Text(), "Deutsch");
}

TEST_F(DropdownTest, ChoosingAnItemFromTheOpenList) {
  int shown = 0, hidden = 0;
  dropdown->shown.Add([&] { ++shown; });
  dropdown->hidden.Add([&] { ++hidden; });
  Tap({300, 1040});
  ASSERT_TRUE(dropdown->IsExpanded());
  EXPECT_EQ(shown, 1);
  // The current value is 0, so item 0 is the one marked on when the list opens.
  EXPECT_TRUE(dropdown->ItemToggle(0)->IsOn());
  // Items hang below the drop-down, 80 units each: item 2 spans y 760..840.
  Tap({300, 800});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(changes, (std::vector<int>{2}));
  EXPECT_EQ(hidden, 1);
  // IsExpanded() turns false at once on choosing, but the list object may live until a frame has
  // ended. The lookup by name therefore waits one more frame.
  Frame();  // the list is gone at the end of the frame
  EXPECT_EQ(dropdown->Owner()->FindChild("Dropdown List"), nullptr);
  // A tap anywhere else closes the list without a change.
  Tap({300, 1040});
  ASSERT_TRUE(dropdown->IsExpanded());
  // This point is outside both the drop-down and its list, so the tap closes the list and changes
  // stays as it was.
  Tap({900, 100});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(changes, (std::vector<int>{2}));
}

// Near the bottom of the screen the list opens upwards, whole, and its items still choose.
TEST_F(DropdownTest, AListThatWouldPassTheBottomOfTheScreenOpensUpwards) {
  // The box spans y 100..180. Below it a list of 240 units would end at -140, so it has to open
  // from the top edge instead, covering 180..420.
  engine::Image* bg = MakeBox(canvas.object, "Low", 500, 100, 400, 80);
  auto* low = bg->Owner()->AddComponent<engine::Dropdown>();
  low->SetItemHeight(80);
  low->AddOptions(std::vector<std::string>{"English", "Deutsch", "Français"});
  Frame();
  Tap({700, 140});
  ASSERT_TRUE(low->IsExpanded());
  // Corner 0 is at the bottom of the list and corner 1 at the top, so their distance is the full
  // height of three items.
  const auto corners = low->ListObject()->GetComponent<engine::RectTransform>()->WorldCorners();
  EXPECT_FLOAT_EQ(corners[0].y, 180) << "from the drop-down's top edge";
  EXPECT_FLOAT_EQ(corners[1].y, 420);
  // The order of the items is kept when the list opens upwards: item 0 spans 340..420, item 1
  // spans 260..340 and item 2 spans 180..260.
  Tap({700, 200});  // the last item, nearest the drop-down
  EXPECT_EQ(low->Value(), 2);
  // The first drop-down, high on the screen, still opens downwards.
  Tap({300, 1040});
  ASSERT_TRUE(dropdown->IsExpanded());
  // The top of the list meets the drop-down's bottom edge at y 1000, so it hangs below.
  EXPECT_FLOAT_EQ(
      dropdown->ListObject()->GetComponent<engine::RectTransform>()->WorldCorners()[1].y, 1000);
}

// The world goes away with the list open and a field focused: nothing may outlive it.
TEST_F(DropdownTest, WorldTearsDownWithTheListOpen) {
  // The field spans x 600..1000, clear of the list at x 100..500, so a tap on it counts as a tap
  // outside the list.
  engine::Image* bg = MakeBox(canvas.object, "Field", 600, 0, 400, 80);
  auto* field = bg->Owner()->AddComponent<engine::InputField>();
  Tap({300, 1040});
  Tap({700, 40});    // closes the list (blocker) ...
  Tap({300, 1040});  // ... and opens it again
  // Focused by a call and not by a tap, because a tap here would close the list again.
  field->ActivateInputField();
  // What is really tested comes after the body, when the fixture is destroyed. Members of
  // DropdownTest such as changes go before the world in the base class, so tearing down the
  // widgets must not call the listener that writes to changes.
  EXPECT_TRUE(dropdown->IsExpanded());
  EXPECT_TRUE(field->IsFocused());
}

// One row of the typing table: typed goes into an empty field of the given type, text is what the
// field then holds and shown is what its label displays. The last two differ for masked types. A
// limit of 0 means no limit.
struct TypedCase {
  const char* name;
  engine::InputField::ContentType type;
  int limit;
  const char* typed;
  const char* text;
  const char* shown;
};

class InputFieldTyping : public WidgetTest, public ::testing::WithParamInterface<TypedCase> {};

// Runs once per row, feeding the same characters in through InsertText and then through SetText,
// so both ways in have to apply the same filter.
TEST_P(InputFieldTyping, ContentTypesFilterTypedCharacters) {
  const TypedCase& c = GetParam();
  engine::Image* bg = MakeBox(canvas.object, "Field", 0, 0, 400, 80);
  auto* field = bg->Owner()->AddComponent<engine::InputField>();
  engine::Label* text = engine::CreateLabel(bg->Owner(), "Text", "", 30);
  text->GetRectTransform()->Stretch();
  field->SetTextComponent(text);
  field->SetContentType(c.type);
  field->SetCharacterLimit(c.limit);
  field->InsertText(c.typed);
  EXPECT_EQ(field->Text(), c.text) << c.name;
  EXPECT_EQ(text->Text(), c.shown) << c.name;
  // Setting the text validates the same way.
  field->SetText("");
  // The field was emptied first, so this check cannot pass on text left over from InsertText.
  field->SetText(c.typed);
  EXPECT_EQ(field->Text(), c.text) << c.name;
}

using CT = engine::InputField::ContentType;
// Some rules depend on the characters already accepted. "-12a-3" keeps only the leading minus and
// gives "-123"; "a@b@c..d" loses the second @ and the repeated dot. In the name row a double space
// shrinks to one and letters after a space or at the start become capitals. Masks have one star
// per character, so "s3cr et" shows seven.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldTyping,
    ::testing::Values(
        TypedCase{"standard", CT::Standard, 0, "Hi <b>x</b>", "Hi <b>x</b>", "Hi <b>x</b>"},
        TypedCase{"no line breaks on one line", CT::Standard, 0, "a\nb\tc", "abc", "abc"},
        TypedCase{"limit", CT::Standard, 3, "abcdef", "abc", "abc"},
        TypedCase{"integer", CT::IntegerNumber, 0, "-12a-3", "-123", "-123"},
        TypedCase{"decimal", CT::DecimalNumber, 0, "1.2.3x", "1.23", "1.23"},
        TypedCase{"alphanumeric", CT::Alphanumeric, 0, "a-b_c1!", "abc1", "abc1"},
        TypedCase{"name", CT::Name, 0, "john  o'neil'", "John O'neil", "John O'neil"},
        TypedCase{"e-mail", CT::EmailAddress, 0, "a@b@c..d", "a@bc.d", "a@bc.d"},
        TypedCase{"password", CT::Password, 0, "s3cr et", "s3cr et", "*******"},
        TypedCase{"pin", CT::Pin, 0, "12a34", "1234", "****"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, and the names
      // must be unique. "e-mail" becomes "e_mail".
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      // The index GoogleTest would otherwise use is replaced by this name, so a failing row can be
      // told from the test's name.
      return n;
    });

// The editing keys on "one two three" with the caret at the end (Ctrl and Shift as given):
// what is left, and the selection [begin, end) afterwards.
TEST_F(WidgetTest, EditingKeysMoveSelectAndDelete) {
  using K = engine::KeyCode;
  // The defaults let a row name just the key: {K::A, true} is Ctrl+A, and {K::Home, false, true}
  // is Shift+Home.
  struct Press {
    K key;
    bool control = false, shift = false;
  };
  // A row sends its keys first and then inserts typed. Equal begin and end mean that nothing is
  // selected and give the caret's place. In "one two three" the words start at 0, 4 and 8, so
  // Ctrl+Left twice goes from 13 to 8 to 4, and the typed "_" moves the caret on to 5.
  struct Case {
    const char* name;
    std::vector<Press> keys;
    const char* typed;  // then typed
    const char* text;
    int begin, end;
  } cases[] = {
      {"select all", {{K::A, true}}, "", "one two three", 0, 13},
      {"typing replaces the selection", {{K::A, true}}, "x", "x", 1, 1},
      {"backspace takes the selection", {{K::A, true}, {K::Backspace}}, "", "", 0, 0},
      {"shift extends left", {{K::LeftArrow, false, true}, {K::LeftArrow, false, true}}, "", "one two three", 11, 13},
      {"shift-home selects to the start", {{K::LeftArrow}, {K::Home, false, true}}, "", "one two three", 0, 12},
      {"an arrow collapses the selection to its side", {{K::A, true}, {K::LeftArrow}}, "", "one two three", 0, 0},
      {"ctrl-left goes by words", {{K::LeftArrow, true}, {K::LeftArrow, true}}, "_", "one _two three", 5, 5},
      {"ctrl-shift-left selects a word", {{K::LeftArrow, true, true}}, "", "one two three", 8, 13},
      {"ctrl-backspace deletes a word", {{K::Backspace, true}}, "", "one two ", 8, 8},
      {"ctrl-delete deletes the next word", {{K::Home}, {K::Delete, true}}, "", " two three", 0, 0},
      {"delete takes the selection", {{K::Home}, {K::RightArrow, false, true}, {K::Delete}}, "", "ne two three", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Image* bg = MakeBox(canvas.object, "Field", 0, 0, 800, 80);
    auto* field = bg->Owner()->AddComponent<engine::InputField>();
    field->SetTextComponent(engine::CreateLabel(bg->Owner(), "Text", "", 30));
    field->SetText("one two three");
    // ProcessKey acts on the field directly, so the rows need neither focus nor a frame.
    for (const Press& p : c.keys) field->ProcessKey(p.key, p.control, p.shift);
    // Inserting an empty string must leave the selection alone; the rows that expect a selection
    // after typing nothing rely on it.
    field->InsertText(c.typed);
    EXPECT_EQ(field->Text(), c.text);
    EXPECT_EQ(field->SelectionBegin(), c.begin);
    EXPECT_EQ(field->SelectionEnd(), c.end);
    // Removed at once and not at the end of a frame, because no frame runs in this loop and the
    // next field takes the same place.
    world.DestroyImmediate(bg->Owner());
  }
}

// A keyboard's quick Ctrl+A, Shift+Left (pressed and let go within one frame) reaches the focused
// field with its modifier.
TEST_F(WidgetTest, AChordWithinOneFrameKeepsItsModifier) {
  using K = engine::KeyCode;
  engine::Image* bg = MakeBox(canvas.object, "Field", 0, 0, 800, 80);
  auto* field = bg->Owner()->AddComponent<engine::InputField>();
  field->SetTextComponent(engine::CreateLabel(bg->Owner(), "Text", "", 30));
  field->SetText("chips");
  Tap({50, 40});
  ASSERT_TRUE(field->IsFocused());
  // The modifier goes down first and up last, all before the frame runs. By then no key is held
  // any more, so the field must be given the modifiers as they stood when the key was pressed.
  auto chord = [&](K modifier, K key) {
    input().KeyDown(modifier);
    input().KeyDown(key);
    input().KeyUp(key);
    input().KeyUp(modifier);
    Frame();
  };
  // Selecting "s" shows that the caret stands at the end of the text after the field was focused.
  chord(K::LeftShift, K::LeftArrow);
  EXPECT_EQ(field->SelectedText(), "s");
  chord(K::RightControl, K::A);
  EXPECT_EQ(field->SelectedText(), "chips");
  // A key press alone carries no text, as characters come through TypeText. Even with the whole
  // text selected, nothing is replaced.
  input().KeyDown(K::A);  // no modifier: nothing happens to the text
  Frame();
  EXPECT_EQ(field->Text(), "chips");
}

// Ctrl+C, Ctrl+X and Ctrl+V through the clipboard; a password is never copied; a pasted line
// break becomes a space on one line; the limit holds for pasted text and says so.
TEST_F(WidgetTest, CopyCutAndPasteGoThroughTheClipboard) {
  using K = engine::KeyCode;
  engine::Image* bg = MakeBox(canvas.object, "Field", 0, 0, 800, 80);
  auto* field = bg->Owner()->AddComponent<engine::InputField>();
  field->SetTextComponent(engine::CreateLabel(bg->Owner(), "Text", "", 30));
  std::vector<int> limits;
  field->onLimitReached.AddListener([&](int limit) { limits.push_back(limit); });
  field->SetText("card room");
  field->ProcessKey(K::LeftArrow, true, true);  // "room"
  // Cutting both fills the clipboard and removes the selection, leaving "card " with its trailing
  // space.
  field->ProcessKey(K::X, true, false);
  EXPECT_EQ(field->Text(), "card ");
  EXPECT_EQ(engine::ClipboardText(), "room");
  field->ProcessKey(K::Home, false, false);
  field->ProcessKey(K::V, true, false);
  EXPECT_EQ(field->Text(), "roomcard ");
  engine::SetClipboardText("a\nb");
  field->ProcessKey(K::End, false, false);
  field->ProcessKey(K::V, true, false);
  EXPECT_EQ(field->Text(), "roomcard a b");
  // The text has 12 characters, so a limit of 14 leaves room for "xy" out of "xyz". The event
  // fires once for the paste and passes the limit, not the number of characters dropped.
  field->SetCharacterLimit(14);
  engine::SetClipboardText("xyz");
  field->ProcessKey(K::V, true, false);
  EXPECT_EQ(field->Text(), "roomcard a bxy");
  EXPECT_EQ(limits, (std::vector<int>{14}));

  field->SetContentType(engine::InputField::ContentType::Password);
  engine::SetClipboardText("kept");
  field->SelectAll();
  field->ProcessKey(K::C, true, false);
  // Cutting is refused as a whole for a password: the clipboard keeps its marker text and the
  // field keeps its characters, although everything is selected.
  field->ProcessKey(K::X, true, false);
  EXPECT_EQ(engine::ClipboardText(), "kept") << "a password is never copied";
  EXPECT_EQ(field->Text(), "roomcard a bxy");
}

// Text wider than its box scrolls to keep the caret in view; while focused a caret blinks at the
// caret's place and a band covers the selection (headless metrics: 15 units a character at 30).
TEST_F(WidgetTest, LongTextScrollsAroundABlinkingCaret) {
  using K = engine::KeyCode;
  engine::Image* bg = MakeBox(canvas.object, "Field", 0, 0, 200, 80);
  auto* field = bg->Owner()->AddComponent<engine::InputField>();
  engine::Label* text = engine::CreateLabel(bg->Owner(), "Text", "", 30);
  // Without wrapping and aligned to the left, character n starts at n × 15 from the left edge,
  // which the positions below count on.
  text->SetWordWrapping(false);
  text->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  text->GetRectTransform()->Stretch();
  field->SetTextComponent(text);
  Tap({50, 40});
  ASSERT_TRUE(field->IsFocused());
  // 13 × 15 = 195 is the most that fits into 200, so the first 20 - 13 = 7 characters, a to g,
  // scroll out of view.
  field->InsertText("abcdefghijklmnopqrst");  // 20 characters, 13 fit
  EXPECT_EQ(field->Text(), "abcdefghijklmnopqrst");
  EXPECT_EQ(field->ShownText(), "hijklmnopqrst") << "the end, where the caret is";
  EXPECT_EQ(text->Text(), field->ShownText());
  engine::SceneObject* caret = field->CaretObject();
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->ActiveSelf());
  // The field's left edge is at x 0, so a world position is also the distance from the start of
  // the shown text.
  auto caretX = [&] { return caret->GetComponent<engine::RectTransform>()->WorldRect().center().x; };
  EXPECT_NEAR(caretX(), 13 * 15, 0.5f) << "after the last shown character";
  field->ProcessKey(K::Home, false, false);
  EXPECT_EQ(field->ShownText(), "abcdefghijklm");
  EXPECT_NEAR(caretX(), 0, 0.5f);
  // One plain step puts the caret at 1, and two steps with Shift extend the selection to 1..3. The
  // band therefore runs from 15 to 45.
  field->ProcessKey(K::RightArrow, false, false);
  field->ProcessKey(K::RightArrow, false, true);
  field->ProcessKey(K::RightArrow, false, true);
  EXPECT_FALSE(caret->ActiveSelf()) << "a selection shows its band instead";
  engine::SceneObject* band = field->SelectionObject();
  ASSERT_TRUE(band->ActiveSelf());
  const engine::Rect r = band->GetComponent<engine::RectTransform>()->WorldRect();
  EXPECT_NEAR(r.xMin(), 15, 0.5f);
  EXPECT_NEAR(r.xMax(), 45, 0.5f);

  // Clears the selection, so the caret returns in place of the band. The frames below add up to
  // 0.3, 0.7 and 1.2 s after this key: visible, hidden, visible again.
  field->ProcessKey(K::End, false, false);
  Frame(0.3f);
  EXPECT_TRUE(caret->ActiveSelf());
  Frame(0.4f);
  EXPECT_FALSE(caret->ActiveSelf()) << "it blinks";
  Frame(0.5f);
  EXPECT_TRUE(caret->ActiveSelf());
  // Right-to-left text: the band covers the selected characters where they are drawn, and the
  // caret after a Hebrew word sits at its left end, where the next letter will go.
  field->SetText("Ab \u05D0\u05D1");
  // Five characters of 15 units make the band 75 wide. Although the text mixes both directions, a
  // full selection is one unbroken stretch.
  field->SelectAll();
  const engine::Rect all = band->GetComponent<engine::RectTransform>()->WorldRect();
  EXPECT_NEAR(all.xMin(), 0, 0.5f);
  EXPECT_NEAR(all.xMax(), 75, 0.5f);
  field->ProcessKey(K::End, false, false);
  EXPECT_NEAR(caretX(), 45, 0.5f) << "the word is drawn from 45 to 75, its end on the left";
  // Losing focus hides the caret and the band together, whichever of them was showing.
  field->DeactivateInputField();
  EXPECT_FALSE(caret->ActiveSelf());
  EXPECT_FALSE(band->ActiveSelf());
}

// A single-line field scrolls its text so that the caret and up to a quarter of the box of text
// on either side of it stay in view, shows only whole characters within its box, and fills the
// box when text before it is hidden (200 wide, 15 a character at 30: 13 fit, the margin is 50).
TEST_F(WidgetTest, SingleLineFieldsScrollTheCaretAndItsNeighboursIntoView) {
  using K = engine::KeyCode;
  struct Case {
    const char* name;
    std::vector<K> keys;  // after typing "abcdefghijklmnopqrst"
    const char* shown;
    float caretX;
    bool wraps = false;  // the text component wraps words
    const char* typed = "abcdefghijklmnopqrst";
  };
  // Both start from the caret at 20: twelve steps left bring it to 8, while Home and eleven steps
  // right bring it to 11.
  const std::vector<K> left12(12, K::LeftArrow), right11 = [] {
    std::vector<K> keys{K::Home};
    keys.insert(keys.end(), 11, K::RightArrow);
    return keys;
  }();
  // With the caret at 8, the margin of 50 needs four whole characters before it, so the text
  // starts at "e" and the caret is at 4 × 15 = 60. With the caret at 11, it may be at most 150
  // from the left, so the text starts at "b". After five deletions 15 characters remain, and the
  // text starts at 15 - 13 = 2, the "c".
  const Case cases[] = {
      {"typing past the width shows the end", {}, "hijklmnopqrst", 13 * 15},
      {"home shows the start", {K::Home}, "abcdefghijklm", 0},
      {"end after home shows the end again", {K::Home, K::End}, "hijklmnopqrst", 13 * 15},
      {"moving left keeps text before the caret", left12, "efghijklmnopq", 4 * 15},
      {"moving right keeps text after the caret", right11, "bcdefghijklmn", 10 * 15},
      {"deleting back fills the box", std::vector<K>(5, K::Backspace), "cdefghijklmno", 13 * 15},
      {"deleting back to what fits shows it all", std::vector<K>(8, K::Backspace), "abcdefghijkl", 12 * 15},
      {"a wrapping text component stays on one line", {}, "def ghi jkl m", 13 * 15, true,
       "abc def ghi jkl m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Image* bg = MakeBox(canvas.object, "Field", 0, 0, 200, 80);
    auto* field = bg->Owner()->AddComponent<engine::InputField>();
    engine::Label* text = engine::CreateLabel(bg->Owner(), "Text", "", 30);
    text->SetWordWrapping(c.wraps);
    text->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    text->GetRectTransform()->Stretch();
    field->SetTextComponent(text);
    field->ActivateInputField();
    field->InsertText(c.typed);
    // No frame runs in this loop, so the scrolled text and the caret's rectangle must be up to
    // date as soon as each call returns.
    for (K key : c.keys) field->ProcessKey(key, false, false);
    EXPECT_EQ(field->ShownText(), c.shown);
    EXPECT_EQ(text->Text(), field->ShownText());
    const engine::TextInfo& info = text->GetTextInfo();
    // This matters most for the row whose label wraps words: the spaces in its text must not start
    // a second line.
    EXPECT_EQ(info.lineCount, 1);
    // The bounds are measured from the label's own left edge; the extra 0.01 allows for rounding.
    EXPECT_LE(text->TextBounds().xMax() - text->GetRectTransform()->GetRect().xMin(), 200.01f)
        << "only what fits is drawn";
    const engine::Rect caret = field->CaretObject()->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_NEAR(caret.center().x, c.caretX, 0.5f);
    world.DestroyImmediate(bg->Owner());
  }
}

TEST_F(WidgetTest, ValidationHookDecidesEachCharacter) {
  engine::Image* bg = MakeBox(canvas.object, "Field", 0, 0, 400, 80);
  auto* field = bg->Owner()->AddComponent<engine::InputField>();
  auto font = engine::FontLibrary::Default();
  // Records the position offered for each character. A rejected one does not move it on: a at 0, #
  // at 1, b at 1, the emoji at 2 and c at 2.
  std::vector<int> indexes;
  field->onValidateInput = [&](const std::string&, int index, char32_t c) -> char32_t {
    indexes.push_back(index);
    // Returning 0 drops the character; anything else returned is what goes into the text.
    if (c == '#' || !font->HasCharacter(c)) return 0;
    return c;
  };
  // The four UTF-8 bytes reach the hook as a single character, so there are five calls in all. The
  // literal is split because "c" is a hex digit and would otherwise be read as part of the last
  // escape.
  field->InsertText(
      "a#b\xF0\x9F\x98\x80"
      "c");  // '#' blacklisted, the emoji is in no font
  EXPECT_EQ(field->Text(), "abc");
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 1, 2, 2}));
  // Built with an explicit length, since a plain C string would end at the zero and insert
  // nothing.
  field->InsertText(std::string(1, '\0'));  // never reaches the hook
  EXPECT_EQ(indexes.size(), 5u);
  EXPECT_EQ(field->Text(), "abc");
}

// Follows one field through focus, typing and the three ways editing ends here: Return, Escape and
// a tap elsewhere.
TEST_F(WidgetTest, FocusedFieldTakesKeyboardInput) {
  engine::Image* bg = MakeBox(canvas.object, "Field", 0, 0, 400, 80);
  auto* field = bg->Owner()->AddComponent<engine::InputField>();
  engine::Image* placeholder = MakeBox(bg->Owner(), "Placeholder", 0, 0, 10, 10);
  field->SetPlaceholder(placeholder);
  std::vector<std::string> changes, ends, submits;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  field->onSubmit.AddListener([&](const std::string& t) { submits.push_back(t); });
  Frame();
  EXPECT_TRUE(placeholder->Enabled());
  // Text typed with no field focused is dropped and not saved for later: the first change recorded
  // below is "h".
  input().TypeText("ignored");  // not focused yet
  Frame();
  EXPECT_EQ(field->Text(), "");
  Tap({50, 40});
  EXPECT_TRUE(field->IsFocused());
  // Three characters arriving in one frame still raise three change events, "h", "he" and "hey".
  input().TypeText("hey");
  Frame();
  input().KeyDown(engine::KeyCode::Backspace);
  Frame();
  input().KeyUp(engine::KeyCode::Backspace);
  // Home moves the caret to the front, so the "o" typed next gives "ohe" and not "heo". Moving the
  // caret raises no change event.
  input().KeyDown(engine::KeyCode::Home);
  Frame();
  input().TypeText("o");
  Frame();
  EXPECT_EQ(field->Text(), "ohe");
  EXPECT_FALSE(placeholder->Enabled());
  // Return raises both the submit and the end-edit event with the final text, and takes the focus
  // away.
  input().KeyDown(engine::KeyCode::Return);
  Frame();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(submits, (std::vector<std::string>{"ohe"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"ohe"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"h", "he", "hey", "he", "ohe"}));
  // Escape restores what the field held when it was focused.
  Tap({50, 40});
  // The letters and Escape arrive in the same frame and are handled in order, so the "zz" is
  // undone with the rest of the edit.
  input().TypeText("zz");
  input().KeyDown(engine::KeyCode::Escape);
  Frame();
  EXPECT_EQ(field->Text(), "ohe");
  // Tapping elsewhere ends editing.
  Tap({50, 40});
  Tap({900, 900});
  EXPECT_FALSE(field->IsFocused());
  // One end-edit event each for Return, Escape and the tap elsewhere, so cancelling counts as an
  // end of editing too.
  EXPECT_EQ(ends.size(), 3u);
}

// Under load one frame holds several key presses and a click. Each goes where it would have gone
// had the frame taken it alone: a letter or key to the field focused when it was pressed.
TEST_F(WidgetTest, KeysAndClicksWithinOneFrameReachTheFieldFocusedWhenTheyCame) {
  using K = engine::KeyCode;
  // The two fields span y 0..80 and y 100..180, so each of the first two points lies in one field
  // and the third in neither.
  const Vector2 first{50, 40}, second{50, 140}, nowhere{900, 900};
  // One piece of input. Only the member that fits the kind is read: text for Type, key for Key,
  // and at for the three pointer kinds. Key stands for a press and its release.
  struct Step {
    enum Kind { Type, Key, Down, Up, Click } kind;
    const char* text = "";
    K key = K::None;
    Vector2 at{};
  };
  auto type = [](const char* letters) { return Step{Step::Type, letters}; };
  auto key = [](K k) { return Step{Step::Key, "", k}; };
  auto click = [](Vector2 at) { return Step{Step::Click, "", K::None, at}; };
  // Lists what goes into the frame and the text expected in each field. In the third row "c" is
  // typed between press and release and already belongs to the second field; in the last row the
  // "c" after Return has no focused field and is lost.
  struct Case {
    const char* name;
    std::vector<Step> frame;  // after a click on the first field, all within one frame
    const char* first;
    const char* second;
  } cases[] = {
      {"a name typed key by key, then a click on the next field",
       {type("W"), type("o"), type("l"), type("f"), type("g"), type("a"), type("n"), type("g"), type("_"),
        type("M"), type("a"), type("x"), type("i"), type("m"), type("i"), type("l"), type("i"), type("a"),
        type("n"), type("x"), click(second), type("o"), type("u")},
       "Wolfgang_Maximilianx", "ou"},
      {"backspace before and after the click",
       {type("abc"), key(K::Backspace), click(second), type("xy"), key(K::Backspace)}, "ab", "x"},
      {"the press moves the focus, before the release",
       {type("ab"), {Step::Down, "", K::None, second}, type("c"), {Step::Up, "", K::None, second}, type("d")},
       "ab", "cd"},
      {"a click on nothing ends editing", {type("ab"), click(nowhere), type("cd")}, "ab", ""},
      {"return ends editing until the next click",
       {type("ab"), key(K::Return), type("c"), click(second), type("d")}, "ab", "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::InputField* fields[2] = {};
    for (int i = 0; i < 2; ++i) {
      engine::Image* bg = MakeBox(canvas.object, i == 0 ? "First" : "Second", 0, i * 100.0f, 400, 80);
      fields[i] = bg->Owner()->AddComponent<engine::InputField>();
      fields[i]->SetTextComponent(engine::CreateLabel(bg->Owner(), "Text", "", 30));
    }
    Tap(first);
    ASSERT_TRUE(fields[0]->IsFocused());
    // Everything is queued in order and handled by the single frame after the loop. Keys and
    // pointer events must therefore share one order; handling either kind first would send letters
    // to the wrong field.
    for (const Step& s : c.frame) {
      switch (s.kind) {
        case Step::Type: input().TypeText(s.text); break;
        case Step::Key: input().KeyDown(s.key); input().KeyUp(s.key); break;
        case Step::Down: input().PointerDown(engine::kMouseLeft, s.at); break;
        case Step::Up: input().PointerUp(engine::kMouseLeft, s.at); break;
        case Step::Click: input().Tap(s.at); break;
      }
    }
    Frame();
    EXPECT_EQ(fields[0]->Text(), c.first);
    EXPECT_EQ(fields[1]->Text(), c.second);
    // Both fields go before the tap on empty canvas, whose frame lets the input settle before the
    // next row builds its fields in the same place.
    for (engine::InputField* f : fields) world.DestroyImmediate(f->Owner());
    Tap(nowhere);
  }
}

// A viewport of 400 over content 1000 tall leaves 600 units to scroll. The content's y runs from 0
// at the top to 600 at the bottom, while the normalized position runs from 1 down to 0.
class ScrollTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    engine::Image* view = MakeBox(canvas.object, "View", 100, 100, 400, 400);
    scroll = view->Owner()->AddComponent<engine::ScrollRect>();
    view->Owner()->AddComponent<engine::RectMask2D>();
    content = engine::UiRect(engine::CreateUIObject(world, "Content", view->Owner()));
    // The anchors span the viewport's top edge and the extra width is 0, so the content is as wide
    // as the view. With the pivot at its top, y = 0 means that both top edges meet.
    engine::PlaceRect(content, {0, 1}, {1, 1}, {0, 0}, {0, 1000},
                      {0.5f, 1});  // top-anchored, 1000 tall
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(engine::ScrollRect::MovementType::Clamped);
    // Without inertia and with clamped movement, the content stops exactly where the drag leaves
    // it, so the tests can compute its position.
    scroll->SetInertia(false);
    Frame();
  }
  // The drag begins once the finger passed the threshold; the content follows from there.
  void Drag(float dy) {
    // Upward drags start low and downward ones high. Only the start has to be inside the viewport:
    // Drag(1000) ends at y 1170 and still scrolls.
    float start = dy > 0 ? 150 : 450;  // inside the viewport (y 100..500)
    // The first 20 units only get the drag going and do not move the content, so Drag(150) shifts
    // it by exactly 150.
    float begin = start + (dy > 0 ? 20 : -20);
    input().PointerDown(0, {300, start});
    Frame();
    input().PointerMove(0, {300, begin});
    Frame();
    input().PointerMove(0, {300, begin + dy});
    Frame();
    input().PointerUp(0, {300, begin + dy});
    Frame();
  }
  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DraggingMovesTheContentWithinTheViewport) {
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f);  // at the top
  Drag(150);
  EXPECT_NEAR(content->AnchoredPosition().y, 150, 1e-3f);
  // 150 of the 600 units are scrolled, so the position is 1 - 0.25 = 0.75.
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 150.0f / 600, 1e-4f);
  Drag(1000);  // clamped at the bottom edge
  EXPECT_NEAR(content->AnchoredPosition().y, 600, 1e-3f);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4f);
  // Starts from the clamped 600 and not from the 1150 the finger asked for, so the content moves
  // back at once, to 550.
  Drag(-50);
  EXPECT_NEAR(content->AnchoredPosition().y, 550, 1e-3f);
}

TEST_F(ScrollTest, NormalizedPositionMovesTheContent) {
  std::vector<float> values;
  scroll->onValueChanged.AddListener([&](Vector2 v) { values.push_back(v.y); });
  scroll->SetVerticalNormalizedPosition(0.5f);
  // Half of the 600 units. The content moves during the call itself, before a frame has run.
  EXPECT_NEAR(content->AnchoredPosition().y, 300, 1e-3f);
  // By the end of this frame the listener must have been called exactly once for the change.
  Frame();
  ASSERT_EQ(values.size(), 1u);
  EXPECT_NEAR(values[0], 0.5f, 1e-4f);
  scroll->SetEnabled(false);  // a disabled scroll view does not drag
  Drag(100);
  EXPECT_NEAR(content->AnchoredPosition().y, 300, 1e-3f);
}

TEST_F(ScrollTest, InertiaCarriesTheContentOnAfterRelease) {
  scroll->SetInertia(true);
  // Without limits on the movement, no edge can stop the content while it coasts.
  scroll->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
  input().PointerDown(0, {300, 300});
  Frame();
  input().PointerMove(0, {300, 320});
  Frame();
  // This second move is the actual drag, 40 units in one frame, and gives the content its speed at
  // release.
  input().PointerMove(0, {300, 360});
  Frame();
  input().PointerUp(0, {300, 360});
  Frame();
  float released = content->AnchoredPosition().y;
  EXPECT_GT(scroll->Velocity().y, 0);
  Frame();
  EXPECT_GT(content->AnchoredPosition().y, released);
  // Ten seconds at 60 frames each. The speed must then be exactly 0, so it has to be cut off at
  // some point; a remainder that only kept shrinking would fail.
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_EQ(scroll->Velocity().y, 0);
}

}  // namespace
