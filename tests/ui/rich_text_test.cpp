// Rich-text utilities: word colouring, the fitters and the splitter on long Russian and German
// texts, skew and limits, links with their colours, and the one link opener.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/templates.h"
#include "engine/text/culture.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "framework/zj_debug.h"
#include "support/frame_pump.h"
#include "ui/localization/localization_manager.h"
#include "ui/richtext/link_opener.h"
#include "ui/richtext/rich_text_effects.h"
#include "ui/richtext/rich_text_fitters.h"
#include "ui/richtext/rich_text_hyperlinks.h"
#include "ui/richtext/text_splitter.h"
#include "ui/richtext/word_colorer.h"

using testing_support::FramePump;

namespace {

// What each test starts with: a world with a language, a canvas and pointer input. `culture` is
// declared first and so destroyed last, which puts the former culture back after the world is
// gone.
struct Stage {
  engine::ScopedCulture culture{engine::CurrentCulture()};  // the languages set it
  engine::World world;
  FramePump pump{world, 1.0f / 60};
  engine::CanvasParts canvas;
  LocalizationManager* localization = nullptr;

  // The resource root is set before SetLanguage, because the texts are read from there. EXPECT is
  // used since a fatal ASSERT returns from its function and cannot stand in a constructor.
  explicit Stage(SupportedLocales locale = SupportedLocales::English) {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::ResetToDefaults();
    localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    EXPECT_TRUE(localization->SetLanguage(locale));
    canvas = engine::CreateCanvas(world, "Canvas");
    // Pointer moves and taps in the link tests reach the labels through this event system.
    engine::CreateEventSystem(world);
  }
  // A label whose bottom-left corner is at `at` (screen pixels).
  engine::Label* Label(const std::string& text, engine::Vector2 at, engine::Vector2 size,
                       float fontSize = 40) {
    engine::Label* l = engine::CreateLabel(canvas.object, "Label", text, fontSize);
    engine::PlaceRect(l->GetRectTransform(), {0, 0}, {0, 0}, at, size, {0, 0});
    return l;
  }
  engine::InputState& input() { return engine::InputState::Of(world); }
};

// Screen point at the middle of a laid-out character (overlay canvas: world x-y are pixels).
engine::Vector2 ScreenPointOf(engine::Label* label, int character) {
  // The index counts laid-out characters, not bytes or markup. For a text with tags, take it from
  // linkInfo, as the hyperlink test does; it is not checked against the length here.
  const engine::CharacterInfo& c = label->GetTextInfo().characterInfo[character];
  const engine::Vector3 local = (c.bottomLeft + c.topRight) * 0.5f;
  const engine::Vector3 world = label->GetRectTransform()->LocalToWorld(local);
  return {world.x, world.y};
}

// Reads the colour from the mesh that is drawn, not the label's colour setting, so it sees
// recolouring done after layout. One corner of the glyph, its first vertex, stands for the whole.
engine::Color32 VertexColor(engine::Label* label, int character) {
  const engine::TextInfo& info = label->GetTextInfo();
  const engine::CharacterInfo& c = info.characterInfo[character];
  return info.meshInfo[c.materialReferenceIndex].colors32[c.vertexIndex];
}

// Splits at the separator and drops empty pieces, so "a", two separators and "b" give two pieces.
// The separator must not be empty, as the search would then never move forward.
std::vector<std::string> Paragraphs(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(separator, from);
    std::string piece = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
    // Done before the end test below, so that the text after the last separator is kept too.
    if (!piece.empty()) out.push_back(piece);
    if (at == std::string::npos) break;
    from = at + separator.size();
  }
  return out;
}

}  // namespace

TEST(WordColorer, IndexesAndMarkupTable) {
  struct Case {
    const char* message;
    int word;
    int start, end;
    std::string coloured;  // SetColorOfNthWord with red
  };
  const std::string red = "<color=#FF0000FF>";
  // Words are counted from 0 and the end is exclusive: "two" covers 4 to 7. A word past the last
  // gives the text length twice, so the tags enclose nothing at the end. In the Cyrillic row six
  // letters take 12 bytes and the space one, so the second word starts at byte 13.
  const Case cases[] = {
      {"one two three", 0, 0, 3, red + "one</color> two three"},
      {"one two three", 1, 4, 7, "one " + red + "two</color> three"},
      {"one two three", 2, 8, 13, "one two " + red + "three</color>"},
      {"one two three", 5, 13, 13, "one two three" + red + "</color>"},
      {"a  b", 1, 2, 2, "a " + red + "</color> b"},  // two spaces: an empty word
      {"", 0, 0, 0, red + "</color>"},
      {"привет мир", 1, 13, 19, "привет " + red + "мир</color>"},  // byte positions in UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " / word " + std::to_string(c.word));
    EXPECT_EQ(WordColorer::GetStartingIndexOfNthWord(c.message, c.word), c.start);
    EXPECT_EQ(WordColorer::GetEndingIndexOfNthWord(c.message, c.word), c.end);
    EXPECT_EQ(WordColorer::SetColorOfNthWord(c.message, {255, 0, 0, 255}, c.word), c.coloured);
  }
  // The count is the number of spaces plus one: two adjacent spaces enclose an empty word, and an
  // empty text still has one.
  EXPECT_EQ(WordColorer::GetNumberOfWords("a  b"), 3);
  EXPECT_EQ(WordColorer::GetNumberOfWords(""), 1);
  // Each channel becomes two uppercase digits with a leading zero where needed: 10 is 0A and 7 is
  // 07.
  EXPECT_EQ(WordColorer::HexifyColor({10, 171, 205, 7}), "#0AABCD07");
  EXPECT_EQ(WordColorer::InsertColourIntoString("abc", "red"), "<color=red>abc</color>");
  EXPECT_EQ(WordColorer::InsertColourIntoString("abc", engine::Color32{0, 0, 0, 255}),
            "<color=#000000FF>abc</color>");
  // A start of -4 becomes 0 and an end of 99 becomes 3, the length of the text.
  EXPECT_EQ(WordColorer::InsertColourIntoString("abc", "red", -4, 99), "<color=red>abc</color>")
      << "positions outside the text are clamped";
}

TEST(TextSplitter, LongDocumentsInRussianAndGerman) {
  struct Case {
    SupportedLocales locale;
    const char* key;
  };
  for (const Case& c : {Case{SupportedLocales::Russian, "privacyPolicy"},
                        Case{SupportedLocales::German, "termsOfService"}}) {
    SCOPED_TRACE(c.key);
    Stage s(c.locale);
    const std::string text = s.localization->GetString(c.key);
    // The expected pieces come from the test's own splitter, so the component is compared with a
    // separate implementation.
    const std::vector<std::string> expected = Paragraphs(text, "\n\n");
    // Guards the scrolling check further down, which expects fewer than half of the pieces on
    // screen and would mean little for a short text.
    ASSERT_GT(expected.size(), 8u) << "a long document";

    // SetText creates its pieces from the template of this name, so it must be registered in the
    // same world beforehand.
    engine::TemplateRegistry::Of(s.world).Register(
        "Prefabs/TextPiece", [](engine::World& w, engine::SceneObject* parent) {
          engine::SceneObject* o = engine::CreateUIObject(w, "Piece", parent);
          // Stretched across the parent and hung from its top edge; the height of 40 is only a
          // start, which the fitter below replaces.
          engine::PlaceRect(engine::UiRect(o), {0, 1}, {1, 1}, {0, 0}, {0, 40}, {0.5f, 1});
          auto* label = o->AddComponent<engine::Label>();
          label->SetFontSize(34);
          o->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
              engine::ContentSizeFitter::FitMode::PreferredSize);
          return o;
        });
    engine::SceneObject* viewport = engine::CreateUIObject(s.world, "Viewport", s.canvas.object);
    engine::PlaceRect(engine::UiRect(viewport), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250}, {900, 500},
                      {0.5f, 1});
    engine::SceneObject* content = engine::CreateUIObject(s.world, "Content", viewport);
    engine::PlaceRect(engine::UiRect(content), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto* group = content->AddComponent<engine::VerticalLayoutGroup>();
    // The group sets the width of its children but not their height. The height is left to each
    // piece's own fitter, which follows the wrapped text.
    group->SetChildControlSize(true, false);
    group->SetChildForceExpand(true, false);
    group->SetSpacing(24);
    content->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    auto* splitter = content->AddComponent<TextSplitter>();
    // Viewport and template name go in before SetText, which builds the pieces straight away.
    splitter->_viewport = engine::UiRect(viewport);
    splitter->_textPrefab = "Prefabs/TextPiece";
    splitter->SetText(text);

    ASSERT_EQ(splitter->Pieces().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(splitter->Pieces()[i]->Owner()->GetComponent<engine::Label>()->Text(), expected[i]);
    // Scrolling switches pieces on and off, and a live layout could rearrange the others each
    // time. Freezing keeps the measured positions.
    EXPECT_FALSE(group->Enabled()) << "the layout is frozen";
    EXPECT_FALSE(content->GetComponent<engine::ContentSizeFitter>()->Enabled());
    // More than 1500 units, so both an offset of 600 and the last one, height - 500, lie inside
    // the document.
    EXPECT_GT(engine::UiRect(content)->Height(), 3 * 500.0f) << "far taller than the viewport";

    // Scroll through the document: a piece is on exactly when it overlaps the viewport.
    const float height = engine::UiRect(content)->Height();
    // The content hangs from the top of the viewport, so raising it by `scrolled` brings later
    // text into view. The last offset shows the final 500 units, the height of the viewport.
    for (float scrolled : {0.0f, 600.0f, height / 2, height - 500}) {
      SCOPED_TRACE(scrolled);
      engine::UiRect(content)->SetAnchoredPosition({0, scrolled});
      s.pump.Frames(1);
      const engine::Rect view = engine::UiRect(viewport)->WorldRect();
      int visible = 0;
      for (auto& h : splitter->Pieces()) {
        const engine::Rect r = h->WorldRect();
        // Edges that just touch count as overlapping, so a piece lying exactly on the border must
        // be on.
        const bool overlaps = r.yMin() <= view.yMax() && r.yMax() >= view.yMin();
        EXPECT_EQ(h->Owner()->ActiveSelf(), overlaps);
        visible += overlaps;
      }
      // The two limits catch a splitter that hides everything and one that hides nothing.
      EXPECT_GT(visible, 0);
      EXPECT_LT(visible, static_cast<int>(expected.size()) / 2) << "only what is on screen";
    }
  }
}

TEST(TextSplitter, OnlySeparatorsMakeNoPiecesButFreezeTheLayout) {
  Stage s;
  engine::SceneObject* content = engine::CreateUIObject(s.world, "Content", s.canvas.object);
  auto* group = content->AddComponent<engine::VerticalLayoutGroup>();
  auto* fitter = content->AddComponent<engine::ContentSizeFitter>();
  auto* splitter = content->AddComponent<TextSplitter>();
  splitter->_textPrefab = "Prefabs/Missing";
  // Six line feeds are three separators with nothing between them. The template name is not
  // registered in this test, and with no pieces to create that does not matter.
  splitter->SetText("\n\n\n\n\n\n");
  EXPECT_TRUE(splitter->Pieces().empty());
  EXPECT_FALSE(group->Enabled());
  EXPECT_FALSE(fitter->Enabled());
}

TEST(ToSTextSetter, KeyAndFallbackByBuild) {
  // `textFrom` is the language the terms are read in, which can differ from `current`, the
  // player's language.
  struct Case {
    bool realPrizing;
    ToSTextSetter::Market market;
    SupportedLocales current;
    std::string key;
    SupportedLocales textFrom;
    const char* note;  // what says the terms come in another language; null: nothing
  };
  using M = ToSTextSetter::Market;
  using L = SupportedLocales;
  // With real prizing, France and Spain have a document of their own, shown in French or Spanish
  // whatever the player's language. The other rows use the general document in the player's
  // language. A note is due only where the two languages differ, as for a German player on the
  // French market.
  const Case cases[] = {
      {true, M::France, L::French, "termsOfService_fr", L::French, nullptr},
      {true, M::France, L::German, "termsOfService_fr", L::French, "document_terms_only_in_fr"},
      {true, M::France, L::English, "termsOfService_fr", L::French, "document_terms_only_in_fr"},
      {true, M::Spain, L::English, "termsOfService_es", L::Spanish, "document_terms_only_in_es"},
      {true, M::Spain, L::Spanish, "termsOfService_es", L::Spanish, nullptr},
      {true, M::Germany, L::German, "termsOfService", L::German, nullptr},
      {false, M::France, L::Russian, "termsOfService", L::Russian, nullptr},
      {true, M::Generic, L::Italian, "termsOfService", L::Italian, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " in " + std::to_string(static_cast<int>(c.current)));
    // A new stage for each case makes its language the current one; TermsText and LanguageNote are
    // given only the variant and have to find the language themselves.
    Stage s(c.current);
    const ToSTextSetter::BuildVariant variant{c.realPrizing, c.market};
    EXPECT_EQ(ToSTextSetter::ChoiceFor(variant).key, c.key);
    const std::string text = ToSTextSetter::TermsText(variant);
    EXPECT_EQ(text, s.localization->GetString(c.textFrom, c.key));
    EXPECT_GT(text.size(), 1000u);
    // Said in the player's language.
    EXPECT_EQ(ToSTextSetter::LanguageNote(variant), c.note ? s.localization->GetString(c.note) : "");
  }
}

TEST(RichTextFitters, WrappedAndContentFittersOnLongTexts) {
  struct Case {
    SupportedLocales locale;
    const char* key;
  };
  for (const Case& c : {Case{SupportedLocales::Russian, "privacyPolicy"},
                        Case{SupportedLocales::German, "privacyPolicy"}}) {
    Stage s(c.locale);
    // Takes the second paragraph, so the document must have at least two.
    const std::string paragraph = Paragraphs(s.localization->GetString(c.key), "\n\n")[1];
    SCOPED_TRACE(paragraph);

    engine::SceneObject* box = engine::CreateUIObject(s.world, "Box", s.canvas.object);
    engine::Label* wrapped = engine::CreateLabel(box, "Text", paragraph, 36);
    // The label fills the box, so its wrapping width follows the size that the fitter gives the
    // box.
    wrapped->GetRectTransform()->Stretch();
    auto* fitter = box->AddComponent<RichTextWrappedContentFitter>();
    fitter->_target = wrapped;
    // The width of 600 is a limit, but the height of 100 is not: the box grows to the height of
    // the wrapped text.
    fitter->_preferredSize = {600, 100};
    s.pump.Frames(1);
    const engine::Vector2 size = engine::UiRect(box)->SizeDelta();
    EXPECT_LE(size.x, 600.0f) << "wrapped within the preferred width";
    // The box may shrink to its longest line, yet with a text this long some line should nearly
    // fill the width.
    EXPECT_GT(size.x, 500.0f);
    EXPECT_GE(wrapped->GetTextInfo().lineCount, 4);
    EXPECT_NEAR(size.y, wrapped->TextBounds().height, 0.01f) << "as tall as the text";
    const engine::Vector2 before = size;
    wrapped->SetText(paragraph + " " + paragraph);
    s.pump.Frames(1);
    // Asks for 1.5 times the height rather than double, because the joined paragraphs can share a
    // line where they meet.
    EXPECT_GT(engine::UiRect(box)->SizeDelta().y, before.y * 1.5f) << "refitted on a new text";

    // One long line: the content fitter spans first to last glyph plus the padding.
    engine::SceneObject* tag = engine::CreateUIObject(s.world, "Tag", s.canvas.object);
    engine::Label* line = engine::CreateLabel(tag, "Text", paragraph.substr(0, 60), 30);
    line->SetWordWrapping(false);
    line->GetRectTransform()->Stretch();
    auto* content = tag->AddComponent<RichTextContentFitter>();
    content->_target = line;
    // The padding is the total for each axis, not for each side: 40 is added to the width once and
    // 20 to the height once.
    content->_padding = {40, 20};
    s.pump.Frames(2);
    const engine::Rect bounds = line->TextBounds();
    EXPECT_NEAR(engine::UiRect(tag)->SizeDelta().x, bounds.width + 40, 0.5f);
    EXPECT_NEAR(engine::UiRect(tag)->SizeDelta().y, bounds.height + 20, 0.5f);
  }
}

TEST(RichTextFitters, AutosizeContainerRefitsOnlyWhenTheLengthChanges) {
  Stage s(SupportedLocales::German);
  engine::SceneObject* box = engine::CreateUIObject(s.world, "Box", s.canvas.object);
  auto* group = box->AddComponent<engine::HorizontalLayoutGroup>();
  // The group takes the label's preferred size and the fitter passes it on to the box; the
  // autosize component then works with the result.
  group->SetChildControlSize(true, true);
  auto* boxFitter = box->AddComponent<engine::ContentSizeFitter>();
  boxFitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  boxFitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  engine::Label* label = engine::CreateLabel(box, "Text", "Datenschutzerklärung", 40);
  label->SetWordWrapping(false);
  label->SetAutoSizing(true);
  auto* autosize = box->AddComponent<RichTextAutosizeFitContainer>();
  autosize->_textComponents.emplace_back(label);
  s.pump.Frames(1);
  EXPECT_EQ(engine::UiRect(box)->SizeDelta().x, 0) << "width handed back to the anchors";
  EXPECT_FALSE(box->GetComponent<engine::ContentSizeFitter>()->Enabled());
  EXPECT_TRUE(label->AutoSizing());
  // 77 is a marker that no layout wrote: it survives if nothing is refitted and is overwritten by
  // a refit.
  engine::UiRect(box)->SetSizeDelta({0, 77});
  // Both texts have 20 characters, but the first takes 21 bytes in UTF-8 because of its "ä". The
  // length must therefore be compared in characters, or this change would cause a refit.
  label->SetText("Nutzungsbedingungen!");  // the same length
  s.pump.Frames(1);
  EXPECT_EQ(engine::UiRect(box)->SizeDelta().y, 77) << "no refit";
  // 31 characters against 20, so the length differs and the marker has to go.
  label->SetText("Allgemeine Geschäftsbedingungen");
  s.pump.Frames(1);
  EXPECT_NE(engine::UiRect(box)->SizeDelta().y, 77) << "refitted";
}

TEST(RichTextInlinePositioner, FollowsTheEndOfTheText) {
  Stage s;
  engine::Label* label = s.Label("Score 120", {200, 800}, {800, 100});
  engine::SceneObject* icon = engine::CreateUIObject(s.world, "Icon", label->Owner());
  // Anchored at the label's pivot, so its anchored position is in the text's coordinates.
  engine::PlaceRect(engine::UiRect(icon), {0, 0}, {0, 0}, {0, 0}, {40, 40});
  auto* positioner = icon->AddComponent<RichTextInlinePositioner>();
  positioner->_target = label;
  positioner->_offset = {10, 0};
  s.pump.Frames(1);
  // "Score 120" has nine characters, so index 8 is the last glyph. The position is copied because
  // the text is changed below.
  const engine::Vector3 lastTopRight = label->GetTextInfo().characterInfo[8].topRight;
  EXPECT_FLOAT_EQ(engine::UiRect(icon)->AnchoredPosition().x, lastTopRight.x + 10);
  EXPECT_FLOAT_EQ(engine::UiRect(icon)->AnchoredPosition().y, lastTopRight.y - 20);
  // The space adds a character but nothing visible, so the positioner must look for the last
  // visible glyph instead of taking the last index.
  label->SetText("Score 120 ");  // a trailing space: still after the last glyph
  s.pump.Frames(1);
  EXPECT_FLOAT_EQ(engine::UiRect(icon)->AnchoredPosition().x, lastTopRight.x + 10);
}

TEST(RichTextSkewText, ShearsAboutTheBaseline) {
  Stage s;
  engine::Label* label = s.Label("Ab", {300, 900}, {400, 100}, 50);
  auto* skew = label->Owner()->AddComponent<RichTextSkewText>();
  // A point 10 units above the baseline moves 2 to the right and one 10 below it moves 2 to the
  // left; on the baseline nothing moves.
  skew->_skewAmount = 20;  // 0.2 x per unit of height
  s.pump.Frames(2);
  // The label must stop drawing its own mesh, since the skewed copy is drawn in its place.
  EXPECT_FALSE(label->OwnRenderingEnabled());
  const engine::TextInfo& info = label->GetTextInfo();
  const engine::CharacterInfo& c = info.characterInfo[0];
  // Starting at vertexIndex, a glyph's four vertices are bottom left, top left, top right and
  // bottom right. characterInfo keeps the corners before the skew, so the two can be compared.
  const auto& v = info.meshInfo[0].vertices;
  const float top = 0.2f * (c.topRight.y - c.baseLine);
  // The distance below the baseline is taken as a positive number, which is why it is subtracted
  // in the checks of the lower corners.
  const float bottom = 0.2f * (c.baseLine - c.bottomRight.y);
  EXPECT_FLOAT_EQ(v[c.vertexIndex + 1].x, c.topLeft.x + top);
  EXPECT_FLOAT_EQ(v[c.vertexIndex + 2].x, c.topRight.x + top);
  EXPECT_FLOAT_EQ(v[c.vertexIndex + 0].x, c.bottomLeft.x - bottom);
  EXPECT_FLOAT_EQ(v[c.vertexIndex + 3].x, c.bottomRight.x - bottom);
  // The version rises when a mesh is pushed, so an equal number shows that no work is done on an
  // unchanged text.
  const uint64_t version = label->MeshVersion();
  s.pump.Frames(2);
  EXPECT_EQ(label->MeshVersion(), version) << "not pushed again while the text stands";
  label->SetText("Abc");
  s.pump.Frames(2);
  EXPECT_GT(label->MeshVersion(), version) << "skewed again after a new layout";
  // Index 2 is the letter that was added, so its vertices can only be right if the skew was worked
  // out again for the new layout.
  const engine::CharacterInfo& c2 = label->GetTextInfo().characterInfo[2];
  EXPECT_FLOAT_EQ(label->GetTextInfo().meshInfo[0].vertices[c2.vertexIndex + 1].x,
                  c2.topLeft.x + 0.2f * (c2.topRight.y - c2.baseLine));
}

TEST(RichTextLimits, MaxCharactersAndInputValidation) {
  Stage s;
  engine::Label* label = s.Label("", {300, 300}, {400, 100});
  auto* limit = label->Owner()->AddComponent<RichTextMaxCharacters>();
  // The limit is inclusive: 10 characters stay, and the eleventh empties the label.
  limit->_maxCharacters = 10;
  label->SetText("0123456789");
  s.pump.Frames(1);
  EXPECT_EQ(label->Text(), "0123456789");
  label->SetText("0123456789A");
  s.pump.Frames(1);
  EXPECT_EQ(label->Text(), "") << "cleared, not cut";

  engine::SceneObject* fieldObject = engine::CreateUIObject(s.world, "Name", s.canvas.object);
  auto* field = fieldObject->AddComponent<engine::InputField>();
  auto* validator = fieldObject->AddComponent<RichTextInputValidator>();
  // A character passes if it is in a listed font and not on the blacklist.
  validator->_fontAssets = {"Body"};
  validator->_characterBlacklist = {U'<', U'>'};
  struct Case {
    char32_t typed;
    char32_t result;
  };
  // A result of 0 means that the character is refused, so a typed 0 is refused as well.
  for (Case c : {Case{U'a', U'a'}, Case{U'é', U'é'}, Case{U'<', 0}, Case{0, 0},
                 Case{U'\u4e2d', 0} /* not in the font */}) {
    EXPECT_EQ(validator->OnValidateInput("", 0, c.typed), c.result) << static_cast<int>(c.typed);
  }
  // The validator has to attach itself to the input field on the same object. The assertion also
  // guards the calls below, as an empty std::function throws when called.
  ASSERT_TRUE(field->onValidateInput) << "the field's hook";
  EXPECT_EQ(field->onValidateInput("", 0, U'>'), 0u);
  EXPECT_EQ(field->onValidateInput("", 0, U'b'), U'b');
  // An empty font list refuses characters instead of letting them through, so a field without
  // fonts accepts no input.
  validator->_fontAssets.clear();
  EXPECT_EQ(validator->OnValidateInput("", 0, U'a'), 0u) << "no font has it";
}

TEST(RichTextHyperlinks, HoverVisitedAndClick) {
  Stage s;
  engine::Label* label = s.Label(
      "Read the <link=\"privacy\">privacy policy</link> or <link=\"https://example.org/help\">our "
      "help</link>.",
      {100, 900}, {900, 200}, 40);
  auto* links = label->Owner()->AddComponent<RichTextHyperlinks>();
  std::vector<std::string> clicked;
  links->OnLinkClicked.Add([&](const std::string& id) { clicked.push_back(id); });
  s.pump.Frames(1);
  const engine::TextInfo& info = label->GetTextInfo();
  ASSERT_EQ(info.linkCount, 2);
  const int first = info.linkInfo[0].linkTextfirstCharacterIndex;
  const int second = info.linkInfo[1].linkTextfirstCharacterIndex;
  // One character into each link, so the pointer is well inside the link and not on its border.
  const engine::Vector2 onFirst = ScreenPointOf(label, first + 1);
  const engine::Vector2 onSecond = ScreenPointOf(label, second + 1);

  s.input().PointerMove(engine::kMouseLeft, onFirst);
  s.pump.Frames(1);
  EXPECT_EQ(links->CurrentLink(), 0);
  EXPECT_EQ(VertexColor(label, first + 1), links->HoverColor);
  // No frame passes with the pointer between the links, so a single update must give the first its
  // resting colour back and highlight the second.
  s.input().PointerMove(engine::kMouseLeft, onSecond);  // straight onto the other link
  s.pump.Frames(1);
  EXPECT_EQ(links->CurrentLink(), 1);
  EXPECT_EQ(VertexColor(label, first + 1), links->UnclickedColor);
  EXPECT_EQ(VertexColor(label, second + 1), links->HoverColor);

  ZJDebug::Capture capture;
  // The tap needs no separate move: it brings its own position, although the pointer was last on
  // the other link.
  s.input().Tap(onFirst);
  s.pump.Frames(1);
  EXPECT_EQ(clicked, (std::vector<std::string>{"privacy"}));
  EXPECT_TRUE(capture.Contains("Link Clicked: privacy"));
  // The label covers x from 100 to 1000 and y from 900 to 1100, so this point lies well below it.
  s.input().PointerMove(engine::kMouseLeft, {1000, 100});  // off the label
  s.pump.Frames(1);
  EXPECT_EQ(links->CurrentLink(), -1);
  EXPECT_EQ(VertexColor(label, first + 1), links->ClickedColor) << "visited";
  // Inside the label's rectangle but on neither link, so the click must be ignored rather than
  // given to the nearest link.
  s.input().Tap({150, 1000});  // on the label, not on a link
  s.pump.Frames(1);
  EXPECT_EQ(clicked.size(), 1u);

  // Re-enabling forgets the visits.
  links->SetEnabled(false);
  // Visited links are kept in the component only while it stays enabled, so code that toggles it
  // loses their colouring.
  links->SetEnabled(true);
  EXPECT_TRUE(links->ClickedLinkIndexes().empty());
}

TEST(LinkOpener, OpensOnlyAppLinksAndWebAddresses) {
  using K = LinkOpener::Kind;
  struct Case {
    std::string link;
    K kind;
  };
  // Accepted are registered names and http or https addresses with a proper host, the scheme in
  // either case. The refused rows each break one rule: another scheme, a missing host or slash,
  // user data, a space, line feed or quote, an empty part in the host, a port that is empty or
  // above 65535, or too great a length.
  const Case cases[] = {
      {"privacy", K::AppLink},
      {"https://example.org/help?lang=de#top", K::WebAddress},
      {"HTTP://Example.org:8080/x", K::WebAddress},
      {"https://www.example.org", K::WebAddress},
      {"terms", K::Refused},  // not registered
      {"javascript:alert(1)", K::Refused},
      {"file:///etc/passwd", K::Refused},
      {"intent://scan/#Intent;end", K::Refused},
      {"mailto:someone@example.org", K::Refused},
      {"https://", K::Refused},
      {"https:/example.org", K::Refused},
      {"https://user:pw@example.org/", K::Refused},
      {"https://exa mple.org", K::Refused},
      {"https://example.org/a\nb", K::Refused},
      {"https://example.org/\"onclick", K::Refused},
      {"https://.example.org", K::Refused},
      {"https://example..org", K::Refused},
      {"https://example.org:99999/", K::Refused},
      {"https://example.org:/", K::Refused},
      {"https://example.org/" + std::string(3000, 'a'), K::Refused},
      {"", K::Refused},
  };
  // The opener's registrations are static and shared by the whole process, so entries from other
  // tests are removed before counting.
  LinkOpener::ClearAppLinks();
  int privacyOpened = 0;
  LinkOpener::RegisterAppLink("privacy", [&] { ++privacyOpened; });
  std::vector<std::string> launched;
  // Replaces the launcher with one that records the address, so the test starts no browser.
  LinkOpener::SetUrlLauncher([&](const std::string& url) { launched.push_back(url); });
  int expectedApp = 0;
  std::vector<std::string> expectedUrls;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.substr(0, 60));
    EXPECT_EQ(LinkOpener::Classify(c.link), c.kind);
    // Open gives back the same kind as Classify, so a caller can tell from the result whether
    // anything was opened.
    EXPECT_EQ(LinkOpener::Open(c.link), c.kind);
    if (c.kind == K::AppLink) ++expectedApp;
    if (c.kind == K::WebAddress) expectedUrls.push_back(c.link);
  }
  EXPECT_EQ(privacyOpened, expectedApp);
  EXPECT_EQ(launched, expectedUrls) << "nothing else reaches the browser";

  // Through a label's links.
  Stage s;
  engine::Label* label = s.Label("<link=\"privacy\">Privacy</link>", {100, 900}, {600, 100});
  auto* links = label->Owner()->AddComponent<RichTextHyperlinks>();
  // Connects the label's click event to the opener; from here a tap takes the same path as Open.
  LinkOpener::Attach(*links);
  s.pump.Frames(1);
  s.input().Tap(ScreenPointOf(label, 2));
  s.pump.Frames(1);
  EXPECT_EQ(privacyOpened, expectedApp + 1);
  // The callback and the launcher refer to local variables of this test, so both must be removed
  // before it returns.
  LinkOpener::ClearAppLinks();
  LinkOpener::SetUrlLauncher(nullptr);
}

TEST(ColouredTextController, RecoloursOneLaidOutWord) {
  Stage s;
  engine::Label* label = s.Label("one two three", {100, 900}, {900, 100});
  auto* controller = label->Owner()->AddComponent<ColouredTextController>();
  controller->_text = label;
  // Word 1 is "two", characters 4 to 6. No frame is run first, so the call has to work on the
  // label's layout straight away.
  controller->ChangeColorOfNthWord({255, 0, 0, 255}, 1);
  const engine::Color32 red{255, 0, 0, 255};
  EXPECT_EQ(VertexColor(label, 4), red);
  EXPECT_EQ(VertexColor(label, 6), red);
  // Characters 0 and 8 begin the neighbouring words, so these checks catch a range that is too
  // wide.
  EXPECT_NE(VertexColor(label, 0), red);
  EXPECT_NE(VertexColor(label, 8), red);
  // Unlike WordColorer, which adds an empty pair of tags for a word past the end, the controller
  // has nothing to recolour here.
  controller->ChangeColorOfNthWord(red, 9);  // no such word: nothing happens

  auto* title = label->Owner()->AddComponent<SetTitleText>();
  engine::Label* other = s.Label("", {100, 600}, {900, 100});
  // One title goes to each label in the list, replacing the recoloured text as well as the empty
  // one.
  title->_textList = {label, other};
  title->SetTitle("Home");
  EXPECT_EQ(label->Text(), "Home");
  EXPECT_EQ(other->Text(), "Home");
}
