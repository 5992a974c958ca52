/*
 * Checks the rich text parser, which turns a tagged string into one element per shown character or
 * sprite. Each element carries its resolved size, style, colour, offset, link and source position.
 * One table compares the plain text left after stripping, and the other tests look at single
 * elements by index. Tags produce no element of their own, so an index counts shown characters;
 * text that is not a valid tag is shown as it stands and does count.
 */
#include <gtest/gtest.h>

#include "engine/ui/font_metrics.h"
#include "engine/ui/rich_text.h"
#include "support/process_locale.h"

namespace {

using engine::Color32;
using engine::ParsedText;
using engine::ParseRichText;
using engine::RichTextOptions;
using engine::TextElement;

// The input holds tags and escapes; shown is the exact UTF-8 text that must be left.
struct StripCase {
  const char* name;
  const char* input;
  const char* shown;
};

class RichTextStrip : public ::testing::TestWithParam<StripCase> {};

TEST_P(RichTextStrip, TagsAreRemovedFromTheShownText) {
  EXPECT_EQ(engine::StripRichText(GetParam().input), GetParam().shown) << GetParam().name;
}

// A sprite leaves U+FFFC, the object replacement character, in the text. Its literal is split
// before "b" because a hex escape would otherwise swallow that letter as another digit. Case tags
// may change the length, as ß becomes SS, and lowering picks ς at the end of a word. In "a\\nb"
// the input has a backslash and an n, which become one line break.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextStrip,
    ::testing::Values(StripCase{"colour RRGGBBAA", "<color=#FF000080>red</color>!", "red!"},
                      StripCase{"colour RRGGBB quoted", "<color=\"#00FF00\">g</color>", "g"},
                      StripCase{"colour name", "<COLOR=red>r</color>", "r"},
                      StripCase{"size percent", "<size=50%>a</size>b", "ab"},
                      StripCase{"superscript", "H<sup>2</sup>O", "H2O"},
                      StripCase{"superscript left open", "x<sup>2", "x2"},
                      StripCase{"stray closing superscript", "a</sup>b", "ab"},
                      StripCase{"link", "<link=\"a\">one</link> two", "one two"},
                      StripCase{"noparse around tags", "<noparse><b>bold?</b></noparse>",
                                "<b>bold?</b>"},
                      StripCase{"noparse left open", "<noparse><i>x", "<i>x"},
                      StripCase{"tags after noparse", "<noparse><b></noparse><b>x</b>", "<b>x"},
                      StripCase{"sprite self-closing", "a<sprite=3/>b",
                                "a\xEF\xBF\xBC"
                                "b"},
                      StripCase{"sprite index", "<sprite index=5>", "\xEF\xBF\xBC"},
                      StripCase{"voffset", "<voffset=0.5em>up</voffset>", "up"},
                      StripCase{"indent", "<indent=10%>x</indent>", "x"},
                      StripCase{"styles", "<b>b</b><i>i</i><u>u</u><s>s</s>", "bius"},
                      StripCase{"line break tag", "a<br>b", "a\nb"},
                      StripCase{"escaped line break", "a\\nb", "a\nb"},
                      StripCase{"unknown tag stays", "<foo>x", "<foo>x"},
                      StripCase{"bad colour stays", "<color=#XYZ>x", "<color=#XYZ>x"},
                      StripCase{"lone angle bracket", "a < b > c", "a < b > c"},
                      StripCase{"upper case", "<uppercase>abc</uppercase>d", "ABCd"},
                      StripCase{"upper case by the language, tags kept",
                                "<uppercase>straße <color=#f00>éx</color></uppercase>",
                                "STRASSE ÉX"},
                      StripCase{"lower case, final sigma", "<lowercase>ΣΑΣ ΣΑ</lowercase>", "σας σα"},
                      StripCase{"carriage returns dropped", "a\r\nb", "a\nb"}),
    [](const auto& info) {
      // Reduces the case name to characters that GoogleTest accepts in a test name; two cases must
      // not end up with the same result.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// The label size of 40 is the base for the em, percent and relative sizes in the tests below, so
// 1.5em means 60.
ParsedText Parse(const char* text, float size = 40) {
  return ParseRichText(std::string_view(text), RichTextOptions{size, true, true});
}

TEST(RichText, Colours) {
  ParsedText p = Parse("<color=#FF000080>r</color>w<color=#0F0>g<alpha=#40>a</alpha></color>");
  ASSERT_EQ(p.elements.size(), 4u);
  EXPECT_TRUE(p.elements[0].hasColor);
  EXPECT_EQ(p.elements[0].color, (Color32{255, 0, 0, 128}));
  // After the closing tag the element has no colour of its own, which differs from having one that
  // happens to be white.
  EXPECT_FALSE(p.elements[1].hasColor);
  // Three digits are doubled to 00, FF, 00, and the missing alpha becomes 255.
  EXPECT_EQ(p.elements[2].color, (Color32{0, 255, 0, 255}));
  // An alpha tag is recorded apart from the colour, with its own flag.
  EXPECT_TRUE(p.elements[3].hasAlpha);
  EXPECT_EQ(p.elements[3].alpha, 0x40);
}

TEST(RichText, SizesAreRelativeToTheLabelSize) {
  ParsedText p = Parse(
      "<size=50%>a<size=200%>b</size>c</size><size=1.5em>d</size><size=12>e</size><size=+4>f");
  ASSERT_EQ(p.elements.size(), 6u);
  EXPECT_FLOAT_EQ(p.elements[0].size, 20);
  EXPECT_FLOAT_EQ(p.elements[1].size, 80);  // percent of the label's size, not of the enclosing tag
  // Closing the inner tag brings back the enclosing size, so sizes nest like a stack.
  EXPECT_FLOAT_EQ(p.elements[2].size, 20);
  EXPECT_FLOAT_EQ(p.elements[3].size, 60);
  EXPECT_FLOAT_EQ(p.elements[4].size, 12);
  // A leading sign adds to the label's size: 40 + 4. Without it the number is the size itself, as
  // with 12.
  EXPECT_FLOAT_EQ(p.elements[5].size, 44);
}

// The web view's start puts the process in the environment's locale: sizes keep their '.'
// decimals (fr_FR reads "1.5" as 1 by the C library) and case tags map by the game's language
// (tr_TR upper-cases "i" to "İ" by GLib and not at all by the C library).
TEST(RichText, TheSameUnderEveryProcessLocale) {
  for (const char* name : {"fr_FR.UTF-8", "tr_TR.UTF-8"}) {
    // Declared inside the loop, so one locale object is gone before the next is made.
    testing_support::ProcessLocale locale(name);
    // Stops the test when the locale is not installed; without this the checks could pass under a
    // locale that uses '.' anyway.
    ASSERT_TRUE(locale.Active()) << locale.Missing();
    ParsedText p = Parse("<size=1.5em>a</size><size=+2.5>b</size><size=62.5%>c</size><size=.5em>d</size>"
                         "<voffset=0.25em>e</voffset><size=1e1>f</size><size=2,5em>g");
    // Six letters come from valid tags; the rejected tag adds its 12 characters and the g after
    // it, which makes 19.
    ASSERT_EQ(p.elements.size(), 19u) << name;  // "<size=2,5em>" is no size tag: shown as text
    EXPECT_FLOAT_EQ(p.elements[0].size, 60) << name;
    EXPECT_FLOAT_EQ(p.elements[1].size, 42.5f) << name;
    EXPECT_FLOAT_EQ(p.elements[2].size, 25) << name;
    EXPECT_FLOAT_EQ(p.elements[3].size, 20) << name;
    EXPECT_FLOAT_EQ(p.elements[4].baselineOffset, 10) << name;
    // An exponent is accepted as part of a number: 1e1 is 10.
    EXPECT_FLOAT_EQ(p.elements[5].size, 10) << name;
    // Both i and ı become I, and İ becomes i followed by the combining dot U+0307, whatever the
    // process locale says.
    EXPECT_EQ(engine::StripRichText("<uppercase>tutorial ıi é</uppercase> <lowercase>İI</lowercase>"),
              "TUTORIAL II É i\u0307i")
        << name;
  }
}

TEST(RichText, SuperscriptShrinksAndRaisesEvenWhenLeftOpen) {
  ParsedText p = Parse("x<sup>2<sup>n</sup></sup>y<sub>i</sub><sup>open");
  ASSERT_EQ(p.elements.size(), 9u);
  EXPECT_FLOAT_EQ(p.elements[0].size, 40);
  // One level halves the size and raises by 0.4 of the size around it: 40 × 0.4 = 16.
  EXPECT_FLOAT_EQ(p.elements[1].size, 20);
  EXPECT_FLOAT_EQ(p.elements[1].baselineOffset, 16);
  EXPECT_TRUE(p.elements[1].style & engine::kFontStyleSuperscript);
  // The inner level starts from the outer one's 20: half of that is 10, and the extra rise is 20 ×
  // 0.4 = 8.
  EXPECT_FLOAT_EQ(p.elements[2].size, 10);
  EXPECT_FLOAT_EQ(p.elements[2].baselineOffset, 16 + 8);
  EXPECT_FLOAT_EQ(p.elements[3].size, 40);  // 'y' after both closed
  EXPECT_FLOAT_EQ(p.elements[3].baselineOffset, 0);
  EXPECT_FLOAT_EQ(p.elements[4].baselineOffset, -6);  // subscript
  // The last four elements are "open", whose tag is not closed; it still applies up to the end of
  // the text.
  for (size_t i = 5; i < 9; ++i) {
    EXPECT_FLOAT_EQ(p.elements[i].size, 20);
    EXPECT_TRUE(p.elements[i].style & engine::kFontStyleSuperscript);
  }
}

TEST(RichText, LinksRecordTheirRange) {
  ParsedText p = Parse("go <link=\"home\">home</link>, <link=shop>shop now<link='x'>x");
  ASSERT_EQ(p.links.size(), 3u);
  EXPECT_EQ(p.links[0].id, "home");
  // Ranges count elements, not source characters: "go " takes 0 to 2, so "home" covers 3 to 6.
  EXPECT_EQ(p.links[0].firstElement, 3);
  EXPECT_EQ(p.links[0].length, 4);
  EXPECT_EQ(p.links[1].id, "shop");
  EXPECT_EQ(p.links[1].firstElement, 9);
  EXPECT_EQ(p.links[1].length, 8);  // ended by the next link
  EXPECT_EQ(p.links[2].id, "x");
  EXPECT_EQ(p.links[2].length, 1);  // ended by the end of the text
  EXPECT_EQ(p.elements[3].linkIndex, 0);
  // Element 7 is the comma after the first link; -1 marks an element outside any link.
  EXPECT_EQ(p.elements[7].linkIndex, -1);
}

TEST(RichText, NoparseKeepsTagsAsText) {
  ParsedText p = Parse("<noparse><b>x</b></noparse><b>y</b>");
  std::string shown;
  // Narrowing the code to char works here because the text is plain ASCII.
  for (auto& e : p.elements) shown.push_back(static_cast<char>(e.code));
  EXPECT_EQ(shown, "<b>x</b>y");
  // Element 3 is the x inside the kept tags, which must not turn bold; element 8 is the y after
  // them, where tags work again.
  EXPECT_EQ(p.elements[3].style & engine::kFontStyleBold, 0u);
  EXPECT_NE(p.elements[8].style & engine::kFontStyleBold, 0u);
}

TEST(RichText, Sprites) {
  ParsedText p =
      Parse("<sprite=3/><sprite index=5><sprite=\"Cards\" index=2><sprite name=\"heart\">");
  ASSERT_EQ(p.elements.size(), 4u);
  for (auto& e : p.elements) EXPECT_EQ(e.kind, TextElement::Kind::Sprite);
  EXPECT_EQ(p.elements[0].spriteIndex, 3);
  EXPECT_EQ(p.elements[1].spriteIndex, 5);
  EXPECT_EQ(p.elements[2].spriteIndex, 2);
  EXPECT_EQ(p.elements[2].spriteAsset, "Cards");
  EXPECT_EQ(p.elements[3].spriteName, "heart");
  // A sprite given by name has index -1, so the name has to be looked up by whoever uses the
  // element.
  EXPECT_EQ(p.elements[3].spriteIndex, -1);
}

TEST(RichText, VerticalOffsetAndIndent) {
  ParsedText p = Parse(
      "<voffset=0.5em>a</voffset><voffset=12>b</voffset>c<indent=15%>d</indent><indent=2em>e");
  EXPECT_FLOAT_EQ(p.elements[0].baselineOffset, 20);
  EXPECT_FLOAT_EQ(p.elements[1].baselineOffset, 12);
  EXPECT_FLOAT_EQ(p.elements[2].baselineOffset, 0);
  EXPECT_EQ(p.elements[3].indent.unit, engine::TextLength::Unit::Percent);
  // An indent stays a length with a unit, since a percentage needs a width: 15% of 200 is 30,
  // while 2em depends on the size alone, 2 × 40 = 80.
  EXPECT_FLOAT_EQ(p.elements[3].indent.Resolve(40, 200), 30);
  EXPECT_FLOAT_EQ(p.elements[4].indent.Resolve(40, 200), 80);
}

TEST(RichText, SourceIndexesPointIntoTheText) {
  ParsedText p = Parse("<b>ab</b>c\\nd");
  ASSERT_EQ(p.elements.size(), 5u);
  EXPECT_EQ(p.elements[0].sourceIndex, 3);
  EXPECT_EQ(p.elements[1].sourceIndex, 4);
  // The index counts the tags too: c follows "<b>ab</b>", which is nine characters long.
  EXPECT_EQ(p.elements[2].sourceIndex, 9);
  EXPECT_EQ(p.elements[3].sourceIndex, 10);  // the escaped line break
  // The escape takes two source characters but gives one element, so the index jumps from 10 to
  // 12.
  EXPECT_EQ(p.elements[4].sourceIndex, 12);
}

TEST(RichText, PlainTextWhenRichTextIsOff) {
  ParsedText p = ParseRichText(std::string_view("<b>x\\n"), RichTextOptions{40, false, false});
  // With both switches off the tag and the escape stay as typed: three characters for the tag, the
  // x, the backslash and the n.
  EXPECT_EQ(p.elements.size(), 6u);
}

TEST(RichText, ColourTexts) {
  Color32 c;
  // Eight digits are red, green, blue and alpha in that order.
  EXPECT_TRUE(engine::ParseColorText("#12345678", c));
  EXPECT_EQ(c, (Color32{0x12, 0x34, 0x56, 0x78}));
  EXPECT_TRUE(engine::ParseColorText("#abc", c));
  EXPECT_EQ(c, (Color32{0xAA, 0xBB, 0xCC, 0xFF}));
  // Colour names match without regard to case.
  EXPECT_TRUE(engine::ParseColorText("White", c));
  EXPECT_EQ(c, (Color32{255, 255, 255, 255}));
  // Five digits fit none of the accepted lengths, G is not a hex digit, and unknown names are
  // refused rather than replaced by a default.
  EXPECT_FALSE(engine::ParseColorText("#12345", c));
  EXPECT_FALSE(engine::ParseColorText("#GG0000", c));
  EXPECT_FALSE(engine::ParseColorText("mauve", c));
}

}  // namespace
