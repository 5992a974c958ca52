/*
 * Checks how labels turn tagged text into characters, words, lines, links and mesh vertices, using
 * headless metrics simple enough to work out each expected number by hand. A test makes a label on
 * the fixture's canvas, changes it and reads its text info. That read lays the text out when
 * something has changed, so many tests need no Frame(). Frames matter where the update itself is
 * under test, as with the text-changed event and the mesh version. Positions in the text info are
 * local to the label's rectangle, while hit tests take screen points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

namespace {

using engine::HorizontalAlignment;
using engine::Label;
using engine::Vector2;
using engine::VerticalAlignment;

// Headless metrics at size 20: every character 10 wide, ascender 16, descender −4, lines 24
// apart.
class LabelTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
  }
  // A label whose rectangle spans (x, y, w, h) on the canvas, pivot at its bottom-left.
  Label* MakeLabel(const std::string& text, float x = 100, float y = 100, float w = 200,
                   float h = 100) {
    Label* label = engine::CreateLabel(canvas.object, "Label", text, 20);
    // Anchors and pivot are all at the bottom-left, so local coordinates run from 0 to w and from
    // 0 to h. With text at the top left, the first baseline of a 100-high label is at 100 - 16 =
    // 84.
    engine::PlaceRect(label->GetRectTransform(), {0, 0}, {0, 0}, {x, y}, {w, h}, {0, 0});
    return label;
  }
  engine::CanvasParts canvas;
};

// Eleven characters of "Hello World" and the sprite make 12. Character 0 has index 17 because the
// index counts the source text, and the opening colour tag is 17 characters long. Only visible
// characters take vertices, four each: five letters precede the "W", so it starts at vertex 20,
// and ten letters fill 40. The sprite has its own material and mesh, where vertices start again at
// 0.
TEST_F(LabelTest, CharacterCountLeavesTagsOut) {
  Label* label = MakeLabel("<color=#FF0000FF>Hello</color> <b>World</b><sprite=1>");
  const auto& info = label->GetTextInfo();
  EXPECT_EQ(info.characterCount, 12);
  EXPECT_EQ(info.spriteCount, 1);
  EXPECT_EQ(info.characterInfo[0].color, (engine::Color32{255, 0, 0, 255}));
  EXPECT_EQ(info.characterInfo[0].index, 17);
  EXPECT_FALSE(info.characterInfo[5].isVisible);  // the space
  EXPECT_EQ(info.characterInfo[5].vertexIndex, -1);
  EXPECT_EQ(info.characterInfo[6].vertexIndex, 20);
  EXPECT_TRUE(info.characterInfo[6].style & engine::kFontStyleBold);
  ASSERT_EQ(info.MaterialCount(), 2);
  EXPECT_EQ(info.meshInfo[0].VertexCount(), 40);
  EXPECT_EQ(info.meshInfo[1].VertexCount(), 4);
  EXPECT_EQ(info.characterInfo[11].materialReferenceIndex, 1);
  EXPECT_EQ(info.characterInfo[11].vertexIndex, 0);
  EXPECT_EQ(info.characterInfo[11].spriteIndex, 1);
}

// Right-to-left text is laid out in reading order: each character keeps its logical index and
// gets its displayed place (10 units a character here); left-to-right text is untouched.
TEST_F(LabelTest, RightToLeftTextIsPlacedInReadingOrder) {
  // In the third case seven characters fill 70 units. The number is shown at 0 and 10, the space
  // at 20, and the name runs from 60 down to 30, so its first letter is rightmost.
  struct Case {
    const char* text;
    std::vector<float> origins;  // by logical character, from the rectangle's left
  } cases[] = {
      {"Ab 12", {0, 10, 20, 30, 40}},
      {"\u05E9\u05DC\u05D5\u05DD", {30, 20, 10, 0}},                       // a Hebrew name
      {"\u05E9\u05DC\u05D5\u05DD 12", {60, 50, 40, 30, 20, 0, 10}},        // its number stays left to right
      {"Ab \u05E9\u05DC\u05D5\u05DD", {0, 10, 20, 60, 50, 40, 30}},        // in a left-to-right line
      {"\u05E9\u05DC\n\u05D5\u05DD", {10, 0, 20, 10, 0}},                  // each line on its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Label* label = MakeLabel(c.text);
    label->SetAlignment(HorizontalAlignment::Left, VerticalAlignment::Top);
    const auto& info = label->GetTextInfo();
    ASSERT_EQ(info.characterCount, static_cast<int>(c.origins.size()));
    for (size_t i = 0; i < c.origins.size(); ++i) {
      // A line break counts as a character and needs an entry in origins to keep the indices
      // aligned, but its place is not checked.
      if (info.characterInfo[i].character == '\n') continue;
      EXPECT_FLOAT_EQ(info.characterInfo[i].origin, c.origins[i]) << "character " << i;
    }
  }
}

// A hyphen or apostrophe inside a word joins it, digits count as word characters, and other
// punctuation stays out. "big-world" is characters 7 to 15, nine in all, and "42" is characters 22
// and 23, without the mark after it.
TEST_F(LabelTest, WordsAreRunsOfLetters) {
  Label* label = MakeLabel("Hello, big-world it's 42!");
  const auto& info = label->GetTextInfo();
  ASSERT_EQ(info.wordCount, 4);
  EXPECT_EQ(info.wordInfo[0].firstCharacterIndex, 0);
  EXPECT_EQ(info.wordInfo[0].characterCount, 5);
  EXPECT_EQ(info.wordInfo[1].firstCharacterIndex, 7);
  EXPECT_EQ(info.wordInfo[1].characterCount, 9);
  EXPECT_EQ(info.wordInfo[2].characterCount, 4);
  EXPECT_EQ(info.wordInfo[3].firstCharacterIndex, 22);
  EXPECT_EQ(info.wordInfo[3].lastCharacterIndex, 23);
}

// A quad spans the font's full height and not the shape of the letter: from the descender at 84 -
// 4 = 80 to the ascender at 84 + 16 = 100. The second character covers x from 10 to 20, and the
// third of its four vertices is the top-right corner.
TEST_F(LabelTest, GlyphQuadsSitOnTheBaseline) {
  Label* label = MakeLabel("ab");
  const auto& c = label->GetTextInfo().characterInfo;
  // Local space: origin at the rectangle's bottom-left (the pivot); top at 100.
  EXPECT_FLOAT_EQ(c[0].baseLine, 84);
  EXPECT_EQ(c[0].bottomLeft, (engine::Vector3{0, 80, 0}));
  EXPECT_EQ(c[0].topLeft, (engine::Vector3{0, 100, 0}));
  EXPECT_EQ(c[1].topRight, (engine::Vector3{20, 100, 0}));
  EXPECT_EQ(c[1].bottomRight, (engine::Vector3{20, 80, 0}));
  const auto& mesh = label->GetTextInfo().meshInfo[0];
  EXPECT_EQ(mesh.vertices[c[1].vertexIndex + 2], c[1].topRight);
  EXPECT_EQ(mesh.colors32[c[1].vertexIndex], (engine::Color32{255, 255, 255, 255}));
}

// The expected x and baseline are those of the first character, in the label's local space.
struct AlignCase {
  const char* name;
  HorizontalAlignment h;
  VerticalAlignment v;
  float x, baseline;
};

// LabelTest already brings in the GoogleTest base class, so only the parameter interface is added
// here.
class LabelAlignment : public LabelTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignment, PlacesTheText) {
  const AlignCase& c = GetParam();
  Label* label = MakeLabel("ab");  // 20 wide, 20 high in a 200 × 100 rectangle
  label->SetAlignment(c.h, c.v);
  const auto& info = label->GetTextInfo();
  EXPECT_FLOAT_EQ(info.characterInfo[0].origin, c.x) << c.name;
  EXPECT_FLOAT_EQ(info.characterInfo[0].baseLine, c.baseline) << c.name;
}

// Centred, the spare 180 by 80 units are halved: x is 90, the text's bottom is 40 and its baseline
// 4 higher, at 44. At the bottom right the text starts at 200 - 20 = 180, and the descender leaves
// the baseline at 4.
INSTANTIATE_TEST_SUITE_P(Cases, LabelAlignment,
                         ::testing::Values(AlignCase{"top left", HorizontalAlignment::Left,
                                                     VerticalAlignment::Top, 0, 84},
                                           AlignCase{"centre", HorizontalAlignment::Center,
                                                     VerticalAlignment::Middle, 90, 44},
                                           AlignCase{"bottom right", HorizontalAlignment::Right,
                                                     VerticalAlignment::Bottom, 180, 4}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "top
                           // left" becomes "top_left".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(LabelTest, WrapsWordsAtTheRectangleWidth) {
  Label* label = MakeLabel("one two three", 0, 0, 100, 100);
  const auto& info = label->GetTextInfo();
  ASSERT_EQ(info.lineCount, 2);
  EXPECT_EQ(info.lineInfo[0].firstCharacterIndex, 0);
  EXPECT_EQ(info.lineInfo[0].lastCharacterIndex, 7);  // the space stays at the end of line 0
  EXPECT_EQ(info.lineInfo[1].firstCharacterIndex, 8);
  EXPECT_FLOAT_EQ(info.lineInfo[0].width, 70);
  EXPECT_FLOAT_EQ(info.characterInfo[8].origin, 0);
  EXPECT_FLOAT_EQ(info.characterInfo[8].baseLine, 84 - 24);
  // A no-break space never ends a line: the word before it moves down with the mark after it.
  label->SetText("one two three\u00A0!");
  // At 135 the three words alone, 130 wide, would fit on one line. The no-break space and the mark
  // bring the total to 150, so the whole last group moves down.
  label->GetRectTransform()->SetSizeDelta({135, 100});
  ASSERT_EQ(label->GetTextInfo().lineCount, 2);
  EXPECT_EQ(label->GetTextInfo().lineInfo[1].firstCharacterIndex, 8);
  // The table below is worked out for lines of ten characters, so the width goes back to 100.
  label->GetRectTransform()->SetSizeDelta({100, 100});
  // Lines break only between words: a word longer than the line stays whole on its own line
  // (and overflows it); a hyphenated word may break after its hyphen.
  struct Break {
    const char* text;
    std::vector<int> lineStarts;
  } breaks[] = {
      {"abcdefghijkl", {0}},
      {"ab abcdefghijkl cd", {0, 3, 16}},
      {"Giornaliera", {0}},
      {"Three-of-a-Kind", {0, 9}},
      {"ab -cdefghijklm", {0, 3}},
  };
  // "Three-of-" is 90 wide and "a-" would make it 110, so the break comes at character 9. In the
  // last case the hyphen opens the word, so no line may end after it, although "ab -" would fit.
  for (const Break& b : breaks) {
    label->SetText(b.text);
    const auto& lines = label->GetTextInfo().lineInfo;
    std::vector<int> starts;
    for (const auto& line : lines) starts.push_back(line.firstCharacterIndex);
    EXPECT_EQ(starts, b.lineStarts) << b.text;
  }
  // With wrapping off, the twelve characters stay on one line and the preferred width is their
  // full 120, beyond the 100-wide rectangle.
  label->SetText("abcdefghijkl");
  label->SetWordWrapping(false);
  EXPECT_EQ(label->GetTextInfo().lineCount, 1);
  EXPECT_FLOAT_EQ(label->PreferredWidth(), 120);
}

// An e-mail or web address never breaks at its hyphens: it stays whole while it fits a line,
// and a wider one breaks only after its "@" or a slash and before a dot inside it; a hyphen
// elsewhere still may end a line (10 a character at size 20).
TEST_F(LabelTest, AddressesStayWholeOrBreakAtTheirAtSignSlashesAndDots) {
  // At 260 the address is 250 wide and moves down whole. At 120 its pieces of 80, 90 and 80 units
  // each need a line, since no two fit together. At 80 the last piece is nine characters, 90
  // units, and overflows: the dot that closes it ends the address, so it is no place to break.
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"Mail support@vardel-fr.example", 260, {"Mail ", "support@vardel-fr.example"}},
      {"Mail support@vardel-fr.example", 200, {"Mail support@", "vardel-fr.example"}},
      {"Mail support@vardel-fr.example", 120, {"Mail ", "support@", "vardel-fr", ".example"}},
      {"to help@vardel.example.", 160, {"to help@vardel", ".example."}},
      {"to help@vardel.example.", 80, {"to help@", "vardel", ".example."}},
      {"https://vardel-fr.example/help-desk", 200, {"https://vardel-fr", ".example/help-desk"}},
      {"www.vardel-fr.example", 180, {"www.vardel-fr", ".example"}},
      {"a well-known place", 100, {"a well-", "known ", "place"}},
      {"no-reply is not an address", 50, {"no-", "reply ", "is ", "not ", "an ", "address"}},
  };
  for (const Case& c : cases) {
    Label* label = MakeLabel(c.text, 0, 0, c.width, 200);
    const engine::TextInfo& info = label->GetTextInfo();
    std::vector<std::string> lines;
    for (const engine::LineInfo& line : info.lineInfo) {
      std::string text;
      // Both ends are inclusive and a line keeps its trailing space, which is why the expected
      // strings end in one. Narrowing to char is enough because the table's texts are plain ASCII.
      for (int i = line.firstCharacterIndex; i <= line.lastCharacterIndex; ++i)
        text += static_cast<char>(info.characterInfo[i].character);
      lines.push_back(text);
    }
    EXPECT_EQ(lines, c.lines) << c.text << " at " << c.width;
    // The info reference points into the label, so the comparison has to come before this.
    world.DestroyImmediate(label->Owner());
  }
}

// Half of the 200-wide rectangle is 100, which leaves room for ten characters. Both words with
// their space need 13, so the second wraps at character 6 and starts at 100 again instead of at
// the left edge.
TEST_F(LabelTest, IndentAppliesToWrappedLines) {
  Label* label = MakeLabel("<indent=50%>aaaaa aaaaaaa", 0, 0, 200, 100);
  const auto& info = label->GetTextInfo();
  ASSERT_EQ(info.lineCount, 2);
  EXPECT_FLOAT_EQ(info.characterInfo[0].origin, 100);
  EXPECT_EQ(info.lineInfo[1].firstCharacterIndex, 6);
  EXPECT_FLOAT_EQ(info.characterInfo[6].origin, 100);
}

// The superscript is laid out at half size, so it is 5 wide and the "v" starts at 10 + 5 = 15. One
// em is 20 here, which lifts the "v" by 20 and puts its top exactly at the rectangle's top.
TEST_F(LabelTest, SuperscriptAndVerticalOffsetMoveTheBaseline) {
  Label* label = MakeLabel("x<sup>2</sup><voffset=1em>v");
  const auto& c = label->GetTextInfo().characterInfo;
  // The raised 'v' makes the line's ascender 36, so the baseline is 64 below the top.
  EXPECT_FLOAT_EQ(c[0].baseLine, 64);
  EXPECT_FLOAT_EQ(c[1].pointSize, 10);
  EXPECT_FLOAT_EQ(c[1].baseLine, 64 + 8);
  EXPECT_FLOAT_EQ(c[1].topRight.x - c[1].bottomLeft.x, 5);
  EXPECT_FLOAT_EQ(c[2].origin, 15);
  EXPECT_FLOAT_EQ(c[2].baseLine - c[0].baseLine, 20);
  EXPECT_FLOAT_EQ(c[2].topLeft.y, 100);
}

// Characters are 10 wide from x = 100: the first link covers 100 to 120, the space 120 to 130 and
// the second link 130 to 150. A result is the link's position in the text, or -1 for a miss.
TEST_F(LabelTest, LinkHitTest) {
  Label* label = MakeLabel("<link=\"a\">aa</link> <link=\"b\">bb</link>", 100, 100, 200, 100);
  Frame();
  // Overlay canvas: screen = canvas units. Text top at y 200, glyphs from 180 to 200.
  EXPECT_EQ(label->FindIntersectingLink({105, 190}), 0);
  EXPECT_EQ(label->FindIntersectingLink({135, 190}), 1);
  EXPECT_EQ(label->FindIntersectingLink({125, 190}), -1);  // the space between
  EXPECT_EQ(label->FindIntersectingLink({135, 170}), -1);  // below the line
  EXPECT_EQ(label->FindIntersectingLink({500, 500}), -1);
  EXPECT_EQ(label->GetTextInfo().linkInfo[1].id, "b");
  EXPECT_EQ(label->GetTextInfo().linkInfo[1].linkTextfirstCharacterIndex, 3);
  EXPECT_EQ(label->FindIntersectingCharacter({135, 190}), 3);
  // This tests the rectangle, x from 100 to 300, and not the glyphs: the first point is inside
  // although no text is near it.
  EXPECT_TRUE(label->IsPointInside({250, 150}));
  EXPECT_FALSE(label->IsPointInside({350, 150}));
  // The label moves with its rectangle.
  label->GetRectTransform()->SetAnchoredPosition({300, 100});
  // No Frame() comes in between, so the hit test must use the rectangle's present position. The
  // "b" now covers 330 to 340.
  EXPECT_EQ(label->FindIntersectingLink({335, 190}), 1);
}

TEST_F(LabelTest, CodeMayRecolourVerticesUntilTheNextLayout) {
  Label* label = MakeLabel("abc");
  // Lays the text out first, so the version read next does not date from before the first layout.
  label->GetTextInfo();
  uint64_t v0 = label->MeshVersion();
  EXPECT_TRUE(label->SetCharacterColor(1, {60, 120, 255, 255}));
  // The recolouring and this call together raise the version by one, which is how a changed mesh
  // is noticed.
  label->UpdateVertexData();
  EXPECT_EQ(label->MeshVersion(), v0 + 1);
  const auto& mesh = label->GetTextInfo().meshInfo[0];
  // Character 1 owns vertices 4 to 7, and character 0, which owns vertex 0, must stay white.
  EXPECT_EQ(mesh.colors32[4], (engine::Color32{60, 120, 255, 255}));
  EXPECT_EQ(mesh.colors32[0], (engine::Color32{255, 255, 255, 255}));
  label->MutableTextInfo().meshInfo[0].vertices[0].x += 3;
  Frame();  // nothing changed: the edited mesh stays
  EXPECT_FLOAT_EQ(label->GetTextInfo().meshInfo[0].vertices[0].x, 3);
  // A new layout rebuilds colours and positions from the text, so edits made by code are lost and
  // must be applied again.
  label->SetText("abcd");
  EXPECT_EQ(label->GetTextInfo().meshInfo[0].colors32[4], (engine::Color32{255, 255, 255, 255}));
  EXPECT_FLOAT_EQ(label->GetTextInfo().meshInfo[0].vertices[0].x, 0);
  label->SetText("a b");
  EXPECT_FALSE(label->SetCharacterColor(1, {0, 0, 0, 255}));  // a space has no vertices
  // The text has three characters, so 9 is out of range and is refused in the same way as the
  // space.
  EXPECT_FALSE(label->SetCharacterColor(9, {0, 0, 0, 255}));
}

TEST_F(LabelTest, TextChangedIsRaisedForEveryLayout) {
  Label* label = MakeLabel("abc");
  Label* other = MakeLabel("x", 500, 500);
  std::vector<Label*> changed;
  // The event is shared by all labels and outlives this test, while the callback refers to a local
  // vector. The token must therefore be removed before the test ends.
  auto token = Label::TextChanged().Add([&](Label* l) { changed.push_back(l); });
  Frame();
  EXPECT_EQ(changed, (std::vector<Label*>{label, other}));
  changed.clear();
  Frame();
  EXPECT_TRUE(changed.empty());
  label->SetText("abc");  // same text: nothing to do
  Frame();
  EXPECT_TRUE(changed.empty());
  // The visible characters are the same, but the source text differs, and that is enough for a new
  // layout.
  label->SetText("<b>abc</b>");
  Frame();
  EXPECT_EQ(changed, (std::vector<Label*>{label}));
  changed.clear();
  other->GetRectTransform()->SetSizeDelta({300, 100});
  Frame();
  EXPECT_EQ(changed, (std::vector<Label*>{other}));
  changed.clear();
  // Lays the label out at once although nothing changed, so the event arrives without a Frame().
  label->ForceMeshUpdate();
  EXPECT_EQ(changed, (std::vector<Label*>{label}));
  Label::TextChanged().Remove(token);
}

// With its own rendering off, a layout leaves the version alone, so only the explicit call raises
// it. Code can then finish its vertex edits before the mesh counts as changed.
TEST_F(LabelTest, OwnRenderingOffLeavesTheMeshVersionToCode) {
  Label* label = MakeLabel("abc");
  label->SetOwnRenderingEnabled(false);
  uint64_t v = label->MeshVersion();
  label->SetText("abcd");
  Frame();
  EXPECT_EQ(label->MeshVersion(), v);
  label->UpdateVertexData();
  EXPECT_EQ(label->MeshVersion(), v + 1);
}

// Two lines are 24 + 20 = 44 high, so the bounds reach from the top at 100 down to 56, and the
// longer line gives the width of 40. The measured text wraps at 100 into two lines, the wider one
// 70 without its trailing space. Empty text has empty bounds but still one material.
TEST_F(LabelTest, BoundsAndPreferredValues) {
  Label* label = MakeLabel("ab\ncdef");
  EXPECT_EQ(label->TextBounds(), engine::Rect(0, 56, 40, 44));
  EXPECT_EQ(label->GetPreferredValues(), (Vector2{40, 44}));
  EXPECT_EQ(label->GetPreferredValues("one two three", 100), (Vector2{70, 44}));
  label->SetText("");
  EXPECT_EQ(label->TextBounds(), engine::Rect());
  EXPECT_EQ(label->CharacterCount(), 0);
  EXPECT_EQ(label->GetTextInfo().MaterialCount(), 1);
  EXPECT_EQ(label->GetPreferredValues(), (Vector2{0, 0}));
}

// Ten characters take 5 em, so 100 units of width allow size 20, below the 30 that the height
// allows. The tolerance leaves room for a size that is found only approximately.
TEST_F(LabelTest, AutoSizingFitsTheRectangle) {
  Label* label = MakeLabel("abcdefghij", 0, 0, 100, 30);
  label->SetWordWrapping(false);
  label->SetFontSizeRange(10, 40);
  label->SetAutoSizing(true);
  float size = label->CurrentFontSize();  // 10 characters of 0.5 em in 100 units
  EXPECT_NEAR(size, 20, 0.01f);
  label->SetText("abc");  // the height limits it now: 1 em in 30
  EXPECT_NEAR(label->CurrentFontSize(), 30, 0.02f);
  // These 52 characters would need a size below 4 to fit the width, so the minimum of 10 holds and
  // the text overflows.
  label->SetText("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
  EXPECT_FLOAT_EQ(label->CurrentFontSize(), 10);  // never below the minimum
}

// The first line ends 20 below the top and the second 44 below it, past the 30-high rectangle.
// Hidden characters stay in the text info, at indices 2 and 4 because line breaks count, but they
// take no vertices: only the first quad remains.
TEST_F(LabelTest, TruncateHidesLinesBelowTheRectangle) {
  Label* label = MakeLabel("a\nb\nc", 0, 0, 100, 30);
  label->SetOverflow(engine::TextOverflow::Truncate);
  const auto& info = label->GetTextInfo();
  EXPECT_TRUE(info.characterInfo[0].isVisible);
  EXPECT_FALSE(info.characterInfo[2].isVisible);
  EXPECT_FALSE(info.characterInfo[4].isVisible);
  EXPECT_EQ(info.meshInfo[0].VertexCount(), 4);
}

// Metrics twice as wide as the headless ones.
class WideMetrics : public engine::FontMetrics {
 public:
  // Heights are passed through unchanged, so only horizontal results differ from the headless
  // font.
  engine::FaceMetrics Face(float size) const override { return base_.Face(size); }
  engine::GlyphMetrics Glyph(char32_t c, float size, uint32_t style) const override {
    auto g = base_.Glyph(c, size, style);
    g.advance *= 2;
    g.xMax *= 2;
    return g;
  }
  // Limited to ASCII, unlike the default metrics, so that the last test can tell which font
  // answered.
  bool HasCharacter(char32_t c) const override { return c < 0x80; }

 private:
  engine::HeadlessFontMetrics base_;
};

// The label keeps the font's name and picks up the metrics once they are registered, without
// another call to SetFont: its width goes from 4 × 10 = 40 to 80. The label in the default font
// stays at 40.
TEST_F(LabelTest, FontMetricsCanBePluggedIn) {
  Label* plain = MakeLabel("abcd");
  Label* wide = MakeLabel("abcd");
  wide->SetFont("Wide");
  EXPECT_FLOAT_EQ(wide->PreferredWidth(), 40);  // unknown name: the default metrics
  engine::FontLibrary::Register("Wide", std::make_shared<WideMetrics>());
  EXPECT_FLOAT_EQ(wide->PreferredWidth(), 80);
  EXPECT_FLOAT_EQ(wide->GetTextInfo().characterInfo[3].xAdvance, 80);
  EXPECT_FLOAT_EQ(plain->GetTextInfo().characterInfo[3].xAdvance, 40);
  EXPECT_FALSE(engine::FontLibrary::Find("Wide")->HasCharacter(0xE9));
  EXPECT_TRUE(engine::FontLibrary::Default()->HasCharacter(0xE9));
}

}  // namespace
