// Draws a gallery of the shared widgets on a world-space canvas in front of a perspective
// camera, fitted by the screen metrics, on three phone shapes, and keeps the pictures
// (screenshots/widget_gallery_<w>x<h>.png in the test's build folder):
//   1080 × 1920 (9:16), 1170 × 2532 with a notch and a home bar (9:19.5), 1536 × 2048 (3:4).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/data/type_info.h"
#include "engine/render/font_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/templates.h"
#include "engine/text/culture.h"
#include "engine/ui/input.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "support/frame_pump.h"
#include "ui/localization/localization_manager.h"
#include "ui/palette/color_palette.h"
#include "ui/richtext/rich_text_effects.h"
#include "ui/richtext/rich_text_hyperlinks.h"
#include "ui/richtext/text_splitter.h"
#include "ui/richtext/word_colorer.h"
#include "ui/screen/camera_and_canvas_values.h"
#include "ui/screen/screen_fitting.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_number_label.h"
#include "ui/sequence/sequenced_transforms.h"
#include "ui/widgets/button_state_handler.h"
#include "ui/widgets/hold_to_invoke_button.h"
#include "ui/widgets/time_bar_visual_handler.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/toggle_confirm_button.h"
#include "ui/widgets/tooltip.h"
#include "ui/widgets/total_points_updater.h"
#include "ui/widgets/widget_animations.h"

using testing_support::FramePump;
using Role = ColorPaletteLookups;

namespace {

engine::Color Theme(Role role) {
  // Reads the palette through a static call, so a colour can be fetched without a handle to the
  // manager. The Gallery constructor initialises the palette object before it builds a coloured
  // widget.
  return ColorPaletteManager::ThemeColor(role);
}

engine::Label* Text(engine::SceneObject* parent, const std::string& text, float size, Role color,
                    bool bold = false) {
  engine::Label* label = engine::CreateLabel(parent, "Text", text, size);
  label->SetColor(Theme(color));
  // Labels made here ignore the pointer, so that they don't catch a press meant for the button
  // beneath them. A label that must react to the pointer has to turn this back on, as the links
  // label does in BuildRichText.
  label->SetRaycastTarget(false);
  if (bold) label->SetStyle(engine::kFontStyleBold);
  return label;
}

// A layout child of fixed height.
engine::SceneObject* Row(engine::World& world, engine::SceneObject* parent, const char* name,
                         float height) {
  engine::SceneObject* row = engine::CreateUIObject(world, name, parent);
  auto* element = row->AddComponent<engine::LayoutElement>();
  // Minimum and preferred height are equal, so the column's layout group can't squeeze a row when
  // space is short. Extra height goes to a row only if it is also given a flexible height, as
  // BuildDocument does.
  element->SetPreferredHeight(height);
  element->SetMinHeight(height);
  return row;
}

// One anchor value serves as both anchors and as the pivot, so the position is measured from that
// corner of the parent to the same corner of the panel. With anchor {1, 1} and position {-40,
// -236}, the panel's top right corner sits 40 units in from the right edge and 236 below the top.
engine::Image* Panel(engine::SceneObject* parent, const char* name, Role color, const char* sprite,
                     engine::Vector2 at, engine::Vector2 size, engine::Vector2 anchor = {0, 1}) {
  engine::Image* image = engine::CreateImage(parent, name, Theme(color));
  image->SetSprite(sprite);
  engine::PlaceRect(image->GetRectTransform(), anchor, anchor, at, size, anchor);
  return image;
}

engine::ButtonParts Button(engine::SceneObject* parent, const char* name, const std::string& text,
                           engine::Vector2 at, engine::Vector2 size, Role fill, Role ink) {
  engine::ButtonParts b = engine::CreateButton(parent, name, text, 40);
  // Buttons are placed from the parent's top left corner, so y values are negative going down: a
  // button at -84 that is 112 high ends at -196.
  engine::PlaceRect(b.object->GetComponent<engine::RectTransform>(), {0, 1}, {0, 1}, at, size,
                    {0, 1});
  b.image->SetSprite("panel_24");
  b.image->SetColor(Theme(fill));
  b.label->SetColor(Theme(ink));
  b.label->SetStyle(engine::kFontStyleBold);
  return b;
}

// Builds the whole scene in its constructor and brings it to life in Play, which must be called
// once the object is complete. The raw pointers refer to components that live in the world, and
// they let Play and the test reach the widgets. They must not be used after the Gallery is gone.
struct Gallery {
  engine::World world;
  // Members are initialised in declaration order, so world has to stay above pump, which is
  // constructed from it. Each pumped frame advances time by a sixtieth of a second.
  FramePump pump{world, 1.0f / 60};
  engine::Camera* camera = nullptr;
  CameraAndCanvasValues* metrics = nullptr;
  engine::CanvasParts canvas;
  SequencedContainer* chips = nullptr;
  HoldToInvokeButton* hold = nullptr;
  engine::Label* links = nullptr;
  engine::Label* document = nullptr;
  TextSplitter* splitter = nullptr;
  TotalPointsUpdater* score = nullptr;
  SequencedNumberLabel* points = nullptr;
  TimeBarVisualHandler* timeBar = nullptr;
  ToggleConfirmButton* quit = nullptr;
  ButtonStateHandler* play = nullptr;
  ToggleButton* sound = nullptr;
  Tooltip* tooltip = nullptr;
  engine::Vector2 holdAt{};

  Gallery() {
    engine::TypeRegistry::Global().Register<CameraAndCanvasValues>();
    // The link collection is made before the tags below are registered with it, and the destructor
    // drops it again, so each screen shape starts with a collection that holds no tags from the
    // previous world.
    NQLinkCollection& linkRegistry = NQLinkCollection::MakeNew();
    auto* localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    // EXPECT is used here because gtest's fatal assertions can't appear in a constructor. A
    // failure is recorded and the building goes on. The language has to be set before
    // BuildButtons, which looks up its confirm and cancel texts by key.
    EXPECT_TRUE(localization->SetLanguage(SupportedLocales::English));
    world.CreateObject("Palette")->AddComponent<ColorPaletteManager>()->NQInitialize();

    // The camera and the canvas, tagged for the metrics' named links.
    engine::SceneObject* cameraObject = world.CreateObject("Main Camera");
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetMain(true);
    camera->SetClipPlanes(1, 10000);
    cameraObject->AddComponent<OffsetCameraPosition>();
    cameraObject->AddComponent<NQLinks::NQLinkTag>(CameraAndCanvasValues::kCameraLink);
    canvas = engine::CreateCanvas(world, "Canvas", engine::RenderMode::WorldSpace);
    canvas.object->AddComponent<NQLinks::NQLinkTag>(CameraAndCanvasValues::kCanvasLink);
    metrics = world.CreateObject("ScreenMetrics")->AddComponent<CameraAndCanvasValues>();
    // The order matters: both tags are registered, then linked to the components of the world, and
    // only then is the metrics component initialised, since it works from the linked camera and
    // canvas. The Build methods and the column width below read the values it computes.
    linkRegistry.Register(cameraObject->GetComponent<NQLinks::NQLinkTag>());
    linkRegistry.Register(canvas.object->GetComponent<NQLinks::NQLinkTag>());
    linkRegistry.LinkTagsToCodeAttributes(world);
    metrics->NQInitialize();
    EXPECT_TRUE(metrics->Computed());
    engine::CreateEventSystem(world);

    // The scope lasts until the constructor returns, so the canvas contents and the widgets of the
    // six Build methods are created inside it. The camera, the canvas and the metrics are finished
    // before it opens.
    engine::ConstructionScope scope(world);
    auto* size = canvas.object->AddComponent<ScreenSize>();
    size->_useClampedScreenSize = false;  // the whole screen
    size->NQInitialize();
    // The background is a child of the canvas and not of the safe area, so it also fills the
    // strips behind the notch and the home bar. It is created before the safe area, which puts it
    // first among the siblings and therefore behind the content.
    engine::Image* background =
        engine::CreateImage(canvas.object, "Background", Theme(Role::Background));
    background->GetRectTransform()->Stretch();
    background->SetRaycastTarget(false);

    engine::SceneObject* safe = engine::CreateUIObject(world, "Safe", canvas.object);
    engine::UiRect(safe)->Stretch();
    safe->AddComponent<SafeScreenSizer>();
    // The content keeps the reference width range (up to 3:4) in the middle of the screen.
    engine::SceneObject* column = engine::CreateUIObject(world, "Column", safe);
    // Both horizontal anchors are at the middle, so the width is the fixed number given here. The
    // vertical anchors run from 0 to 1, so a height of 0 means exactly as tall as the safe area.
    engine::PlaceRect(engine::UiRect(column), {0.5f, 0}, {0.5f, 1}, {0, 0},
                      {metrics->UIScreenWidth(), 0});
    auto* layout = column->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetPadding({56, 56, 40, 40});
    layout->SetSpacing(22);
    // The group sets the width and height of its rows from their layout elements. Width is
    // stretched to the column, but height isn't forced, so spare height is left for the row with a
    // flexible height. The fixed rows add up to 1620 units, and five gaps of 22 and 80 of padding
    // bring the minimum to 1810.
    layout->SetChildControlSize(true, true);
    layout->SetChildForceExpand(true, false);

    BuildHeader(column);
    BuildButtons(column);
    BuildCounting(column);
    BuildSequence(column);
    BuildRichText(column);
    BuildDocument(column);
  }

  // A destructor's body runs before its members are destroyed, so the collection is dropped while
  // the tagged camera and canvas still exist in the world.
  ~Gallery() { NQLinkCollection::DropInstance(); }

  // Returns the card and not the layout row around it. Callers place their widgets relative to the
  // card, and whoever needs the row's layout element must go through the card's parent. The
  // heading takes the strip from 18 to 64 units below the top, so content has to start lower.
  engine::SceneObject* Section(engine::SceneObject* column, const char* title, float height) {
    engine::SceneObject* row = Row(world, column, title, height);
    engine::Image* card = engine::CreateImage(row, "Card", Theme(Role::PanelFill));
    card->SetSprite("panel_28");
    card->GetRectTransform()->Stretch();
    card->SetRaycastTarget(false);
    engine::Label* heading = Text(card->Owner(), title, 34, Role::ContentHeading, true);
    engine::PlaceRect(heading->GetRectTransform(), {0, 1}, {1, 1}, {32, -18}, {-64, 46}, {0, 1});
    return card->Owner();
  }

  void BuildHeader(engine::SceneObject* column) {
    engine::SceneObject* header = Row(world, column, "Header", 120);
    engine::Label* title = Text(header, "Widget gallery", 66, Role::Title, true);
    engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, 0}, {0, 76}, {0.5f, 1});
    engine::Label* subtitle = Text(header, "", 32, Role::BodySecondary);
    // The metrics are floats. Rounding them to whole numbers keeps a value such as 1439.99 from
    // showing as 1439, and the integer conversion avoids the six decimals std::to_string prints
    // for a float.
    subtitle->SetText(
        "Screen " + std::to_string(engine::Screen::Width()) + " × " +
        std::to_string(engine::Screen::Height()) + " px, UI " +
        std::to_string(static_cast<int>(std::lround(metrics->UIScreenWidth()))) + " × " +
        std::to_string(static_cast<int>(std::lround(metrics->UIScreenHeight()))) + " units");
    engine::PlaceRect(subtitle->GetRectTransform(), {0, 0}, {1, 0}, {0, 0}, {0, 40}, {0.5f, 0});
  }

  // Three lines of widgets share the 420 unit card: tops at 84, 216 and 348 below its top edge,
  // with gaps of 20 between the lines. The hold button ends at 408, which leaves 12 units at the
  // bottom, so another line needs a taller section.
  void BuildButtons(engine::SceneObject* column) {
    engine::SceneObject* card = Section(column, "Buttons", 420);
    // An animated button, shown.
    engine::ButtonParts playButton =
        Button(card, "Play", "Play", {32, -84}, {300, 112}, Role::Highlight, Role::CardBlack);
    playButton.object->AddComponent<engine::Animator>(WidgetAnimations::ButtonAnimatorController());
    play = playButton.object->AddComponent<ButtonStateHandler>();
    play->_textLabel = playButton.label;
    play->_usePressedEvent = true;

    // A toggle, on.
    engine::ButtonParts sound = Button(card, "Sound", "Sound", {364, -84}, {300, 112},
                                       Role::BannerColorDefault, Role::BodyPrimary);
    // Moves the label's left edge 70 units in, so that its text is centred in the part of the
    // button beside the check box.
    sound.label->GetRectTransform()->SetOffsetMin({70, 0});
    // The box spans 28 to 80 units from the left and the mark 32 to 76, so both are centred on 54
    // and the mark sits in the box with a margin of 4. Changing one means changing the other.
    Panel(sound.object, "Box", Role::BodyPrimary, "panel_10", {28, 0}, {52, 52}, {0, 0.5f})
        ->SetRaycastTarget(false);
    // "Check" is the child the toggle's animations show and hide.
    Panel(sound.object, "Check", Role::ProgressPositive, "check", {32, 0}, {44, 44}, {0, 0.5f})
        ->SetRaycastTarget(false);
    auto* toggleAnimator =
        sound.object->AddComponent<engine::Animator>(WidgetAnimations::ToggleAnimatorController());
    // The local button parts are also called sound and hide the member of that name, so the member
    // needs this-> here.
    this->sound = sound.object->AddComponent<ToggleButton>();
    this->sound->_button = sound.button;
    this->sound->_buttonAnimator = toggleAnimator;

    // A two-step button, armed: its confirm and cancel buttons show.
    engine::ButtonParts quitButton = Button(card, "Quit", "Quit game", {32, -216}, {300, 112},
                                            Role::BannerColorNegative, Role::BodyPrimary);
    engine::ButtonParts yes =
        Button(card, "Yes", "", {364, -216}, {200, 112}, Role::ProgressPositive, Role::CardBlack);
    engine::ButtonParts no = Button(card, "No", "", {584, -216}, {200, 112},
                                    Role::BannerColorDefault, Role::BodyPrimary);
    yes.label->SetText(LocalizationManager::TextOf("settings_game_confirm_yes"));
    no.label->SetText(LocalizationManager::TextOf("settings_game_confirm_cancel"));
    quitButton.object->AddComponent<engine::Animator>(
        WidgetAnimations::ConfirmAnimatorController());
    quit = quitButton.object->AddComponent<ToggleConfirmButton>();
    quit->_mainButton = quitButton.button;
    // The two lists decide what a press means once the main button is armed: one holds the button
    // that confirms, the other the button that backs out.
    quit->_confirmButtons.emplace_back(yes.button);
    quit->_additionalCancelButtons.emplace_back(no.button);
    quit->_buttonAnimator = quitButton.object->GetComponent<engine::Animator>();

    // A hold button part-way through its hold.
    engine::ButtonParts holdButton =
        Button(card, "Hold", "", {32, -348}, {752, 60}, Role::InactiveSupport, Role::CardBlack);
    holdButton.image->SetSprite("panel_30");
    engine::Image* fill = engine::CreateImage(holdButton.object, "Fill", Theme(Role::Points));
    fill->SetSprite("panel_30");
    fill->SetRaycastTarget(false);
    fill->GetRectTransform()->Stretch();
    // The pivot is on the left edge, so growing the horizontal scale from 0 to 1 fills the button
    // from left to right. With a central pivot the fill would spread both ways from the middle.
    fill->GetRectTransform()->SetPivot({0, 0.5f});
    fill->Owner()->SetLocalScale({0, 1, 1});
    // Siblings are drawn in order, and the label already exists when the fill is added. Moving the
    // fill to the front of the list puts it behind the text.
    fill->Owner()->SetAsFirstSibling();
    holdButton.label->SetText("Hold to start");
    holdButton.label->SetFontSize(34);
    // The argument is the length of the hold in seconds. The note beside the button says the same
    // number in plain text, so the two have to be changed together.
    auto* holdAnimator = holdButton.object->AddComponent<engine::Animator>(
        WidgetAnimations::HoldButtonAnimatorController(1.0f));
    hold = holdButton.object->AddComponent<HoldToInvokeButton>();
    hold->_buttonAnimator = holdAnimator;

    engine::Label* note = Text(card, "Hold 1 s", 30, Role::BodySecondary);
    engine::PlaceRect(note->GetRectTransform(), {0, 1}, {0, 1}, {808, -348}, {200, 60}, {0, 1});
    note->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  }

  void BuildCounting(engine::SceneObject* column) {
    engine::SceneObject* card = Section(column, "Counting", 250);
    engine::Label* scoreLabel = Text(card, "", 72, Role::Points, true);
    engine::PlaceRect(scoreLabel->GetRectTransform(), {0, 1}, {0.5f, 1}, {32, -78}, {-32, 90},
                      {0, 1});
    score = scoreLabel->Owner()->AddComponent<TotalPointsUpdater>();
    // The counter moves by this many points a frame. The 4000 points added in Play therefore need
    // 109 frames, and after the 42 frames pumped there it has covered about 1554, which is why the
    // test can expect it to be still counting.
    score->_countSpeed = 37;

    engine::Label* pointsLabel = Text(card, "", 48, Role::BodyPrimary);
    // The score label ends at the card's middle and this one starts there, with its right edge 32
    // units inside the card. The two can't overlap however wide the card is.
    engine::PlaceRect(pointsLabel->GetRectTransform(), {0.5f, 1}, {1, 1}, {0, -96}, {-32, 70},
                      {0, 1});
    pointsLabel->SetAlignment(engine::HorizontalAlignment::Right,
                              engine::VerticalAlignment::Middle);
    points = pointsLabel->Owner()->AddComponent<SequencedNumberLabel>();
    points->_textLabel = pointsLabel;
    points->SetDuration(2);
    // The n0 format groups the digits and drops decimals, so 86400 reads as "86,400 pts" in the
    // invariant culture that the test sets.
    points->_defaultStringFormat = "{0:n0} pts";

    engine::Image* track = engine::CreateImage(card, "TimeTrack", Theme(Role::Divider));
    track->SetSprite("panel_16");
    engine::PlaceRect(track->GetRectTransform(), {0, 0}, {1, 0}, {0, 36}, {-64, 32}, {0.5f, 0});
    engine::Image* bar =
        engine::CreateImage(track->Owner(), "TimeBar", Theme(Role::ProgressPositive));
    bar->SetSprite("panel_16");
    bar->GetRectTransform()->Stretch();
    auto* fill = bar->Owner()->AddComponent<SequencedMaterialProperty>();
    fill->_useGraphicInsteadOfRenderer = true;
    fill->_graphic = bar;
    fill->_property = "_FillAmount";
    // Start and target are both 1, so the bar is full until the handler is given a ratio.
    fill->SetValues(1.0f, 1.0f);
    timeBar = bar->Owner()->AddComponent<TimeBarVisualHandler>();
    timeBar->_barMaterialSequencer = fill;
  }

  void BuildSequence(engine::SceneObject* column) {
    engine::SceneObject* card = Section(column, "Sequence", 200);
    engine::SceneObject* row = engine::CreateUIObject(world, "Chips", card);
    engine::PlaceRect(engine::UiRect(row), {0, 0}, {1, 0}, {0, 30}, {-64, 96}, {0.5f, 0});
    chips = row->AddComponent<SequencedContainer>();
    // The container runs for 1.2 seconds and each slide or fade for 0.45. Play pumps about 0.7
    // seconds after starting it, so the picture catches the row part-way through.
    chips->SetDuration(1.2f);
    // The suits and colours are read with the same index, so both arrays need an entry for each of
    // the six turns of the loop.
    const char* suits[] = {"suit_s", "suit_h", "suit_d", "suit_c", "suit_s", "suit_h"};
    const Role colors[] = {Role::CardBlack, Role::CardRed,   Role::CardRed,
                           Role::CardBlack, Role::CardBlack, Role::CardRed};
    for (int i = 0; i < 6; ++i) {
      engine::Image* chip =
          Panel(row, "Chip", Role::BodyPrimary, "panel_20", {i * 150.0f, 0}, {126, 96}, {0, 0.5f});
      engine::Image* suit =
          Panel(chip->Owner(), "Suit", colors[i], suits[i], {0, 0}, {60, 60}, {0.5f, 0.5f});
      suit->SetRaycastTarget(false);
      // The group must exist before the fade looks it up a few lines below. Fading a group instead
      // of the chip's image makes the suit drawn on the chip fade along with it.
      chip->Owner()->AddComponent<engine::CanvasGroup>();
      auto* slide = chip->Owner()->AddComponent<SequencedRectTransform>();
      slide->_animatePosition = true;
      slide->_positionOffset = {0, -36, 0};
      slide->_positionCurveY = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
      slide->SetDuration(0.45f);
      auto* fade = chip->Owner()->AddComponent<SequencedUIImage>();
      fade->_animateCanvasGroupAlpha = true;
      fade->_canvasGroup = chip->Owner()->GetComponent<engine::CanvasGroup>();
      fade->_startAlpha = 0;
      fade->_targetAlpha = 1;
      fade->SetDuration(0.45f);
      chips->_elements.emplace_back(slide);
      chips->_elements.emplace_back(fade);
    }
  }

  void BuildRichText(engine::SceneObject* column) {
    engine::SceneObject* card = Section(column, "Rich text", 330);
    links =
        Text(card,
             "Read the <link=\"privacy\"><color=#77AADD><u>privacy policy</u></color></link> or "
             "open <link=\"https://example.org/help\"><color=#77AADD><u>the help pages</u>"
             "</color></link>.",
             36, Role::BodyPrimary);
    engine::PlaceRect(links->GetRectTransform(), {0, 1}, {1, 1}, {32, -76}, {-64, 100}, {0, 1});
    // Text switches the pointer off for its labels. This label needs it back, because the
    // hyperlinks component finds the hovered link from pointer events.
    links->SetRaycastTarget(true);
    links->Owner()->AddComponent<RichTextHyperlinks>();

    engine::Label* coloured =
        Text(card,
             WordColorer::SetColorOfNthWord("Trace a flush for a big bonus",
                                            Theme(Role::Highlight).ToColor32(), 2),
             36, Role::BodyPrimary);
    engine::PlaceRect(coloured->GetRectTransform(), {0, 1}, {1, 1}, {32, -168}, {-64, 50}, {0, 1});

    engine::Label* skewed = Text(card, "Bonus round!", 52, Role::InGameBonus, true);
    engine::PlaceRect(skewed->GetRectTransform(), {0, 1}, {0.5f, 1}, {32, -232}, {0, 70}, {0, 1});
    skewed->Owner()->AddComponent<RichTextSkewText>()->_skewAmount = 25;

    // A tooltip, open, beside an info button.
    engine::Image* info = Panel(card, "Info", Role::Links, "circle", {-40, -236}, {64, 64}, {1, 1});
    engine::Label* mark = Text(info->Owner(), "i", 42, Role::CardBlack, true);
    mark->GetRectTransform()->Stretch();
    mark->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    // Info button and tooltip are both measured from the card's top right corner. The button
    // covers 40 to 104 units from the right and the tooltip starts at 124, so 20 units separate
    // them.
    engine::Image* tip =
        Panel(card, "Tooltip", Role::Border, "panel_18", {-124, -214}, {380, 104}, {1, 1});
    engine::Label* tipText = Text(tip->Owner(), "", 28, Role::CardBlack);
    tipText->GetRectTransform()->Stretch();
    tipText->GetRectTransform()->SetOffsetMin({18, 8});
    tipText->GetRectTransform()->SetOffsetMax({-18, -8});
    tipText->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    tip->Owner()->AddComponent<engine::CanvasGroup>();
    auto* tipAnimator =
        tip->Owner()->AddComponent<engine::Animator>(WidgetAnimations::TooltipAnimatorController());
    tooltip = tip->Owner()->AddComponent<Tooltip>();
    tooltip->_animator = tipAnimator;
    tooltip->_tooltipText = tipText;
  }

  void BuildDocument(engine::SceneObject* column) {
    engine::SceneObject* card = Section(column, "Privacy policy", 300);
    // The card's parent is the layout row. A flexible height makes that row take what the fixed
    // rows leave over, so the document grows on taller screens and is at least 300 units high.
    card->Parent()->GetComponent<engine::LayoutElement>()->SetFlexibleHeight(1);
    engine::SceneObject* viewport = engine::CreateUIObject(world, "Viewport", card);
    engine::PlaceRect(engine::UiRect(viewport), {0, 0}, {1, 1}, {0, -38}, {-64, -100}, {0.5f, 1});
    engine::UiRect(viewport)->SetAnchors({0, 0}, {1, 1});
    // The offsets set last decide the rectangle: 32 units at the sides, 24 below and 76 above,
    // where the heading stands. A 300 unit card leaves a viewport 200 high, and the mask cuts off
    // text that reaches beyond it.
    engine::UiRect(viewport)->SetOffsetMin({32, 24});
    engine::UiRect(viewport)->SetOffsetMax({-32, -76});
    viewport->AddComponent<engine::RectMask2D>();
    engine::SceneObject* content = engine::CreateUIObject(world, "Content", viewport);
    engine::PlaceRect(engine::UiRect(content), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto* group = content->AddComponent<engine::VerticalLayoutGroup>();
    // The group sets the width of the pieces but not their height, because each piece has its own
    // fitter that sizes it to its wrapped text. The content's fitter then adds these heights up,
    // and the top pivot makes the content grow downwards.
    group->SetChildControlSize(true, false);
    group->SetChildForceExpand(true, false);
    group->SetSpacing(18);
    content->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    // The splitter finds this template by name, so the string here and the one given to
    // _textPrefab must match. The registry belongs to the world, so each gallery registers the
    // template anew. The lambda captures nothing and can run after this method has returned.
    engine::TemplateRegistry::Of(world).Register(
        "Prefabs/DocumentPiece", [](engine::World& w, engine::SceneObject* parent) {
          engine::SceneObject* o = engine::CreateUIObject(w, "Piece", parent);
          engine::PlaceRect(engine::UiRect(o), {0, 1}, {1, 1}, {0, 0}, {0, 40}, {0.5f, 1});
          auto* label = o->AddComponent<engine::Label>();
          label->SetFontSize(28);
          label->SetColor(Theme(Role::BodySecondary));
          label->SetRaycastTarget(false);
          o->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
              engine::ContentSizeFitter::FitMode::PreferredSize);
          return o;
        });
    splitter = content->AddComponent<TextSplitter>();
    splitter->_viewport = engine::UiRect(viewport);
    splitter->_textPrefab = "Prefabs/DocumentPiece";
    auto* setter = content->AddComponent<PPTextSetter>();
    setter->_textSplitter = splitter;
  }

  // Screen point of a laid-out character of a label on the world-space canvas.
  engine::Vector2 ScreenPointOf(engine::Label* label, int character) {
    // The average of two opposite corners is the middle of the glyph. It is in the label's own
    // space, so it goes through world space and the camera to become a point on screen. The text
    // must be laid out before this is called.
    const engine::CharacterInfo& c = label->GetTextInfo().characterInfo[character];
    const engine::Vector3 world =
        label->GetRectTransform()->LocalToWorld((c.bottomLeft + c.topRight) * 0.5f);
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
  }
  // Screen point of the middle of an object's rectangle.
  engine::Vector2 ScreenPointOf(engine::SceneObject* o) {
    engine::RectTransform* rect = o->GetComponent<engine::RectTransform>();
    const engine::Vector2 middle = rect->GetRect().center();
    const engine::Vector3 world = rect->LocalToWorld({middle.x, middle.y, 0});
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
  }

  // Plays the gallery into the state the picture shows.
  void Play() {
    engine::Canvas::ForceUpdateCanvases();  // layout known before the document is split
    pump.Frames(2);
    engine::InputState& input = engine::InputState::Of(world);
    play->SetVisible(true);
    quit->MainPress();
    sound->Press();
    score->Initialize(12000);
    score->AddPoints(4000);
    points->SetStartAndTargetValue(0, 86400, true);
    timeBar->Initialize();
    chips->Initialize(nullptr);
    SequenceInfo info(chips);
    chips->PlayAnimation(&info, 1);
    tooltip->SetTextKey("ftpe_tutorial_prizing_1_f2p");
    tooltip->ShowTooltip(true);
    // The press is not released in Play, so the hold animation keeps running through the frames
    // that follow.
    input.PointerDown(0, ScreenPointOf(hold->Owner()));
    for (int frame = 0; frame < 40; ++frame) {
      // The ratio drops by 0.009 a frame and ends at 1 - 0.009 × 39 = 0.649, so the picture shows
      // the bar about two thirds full.
      timeBar->SetFillRatio(1.0f - 0.009f * frame);
      pump.Frames(1);
    }
    // Characters are counted without the markup: "Read the " takes 0 to 8, so 12 is the v of
    // "privacy", well inside the link. Rewording the sentence may move the link away from this
    // index.
    input.PointerMove(engine::kMouseLeft, ScreenPointOf(links, 12));  // hover the first link
    pump.Frames(2);
  }
};

void DrawNotchAndHomeBar(engine::Snapshot& shot, engine::SafeAreaInsets insets) {
  // What the device itself covers: a black notch in the top inset and the home indicator.
  auto fill = [&](int x0, int y0, int x1, int y1, uint8_t v) {
    // The bounds are clamped to the picture, so a rectangle reaching past an edge writes no pixel
    // outside the buffer. The far edges are exclusive, and each pixel takes four bytes, the last
    // being its opacity.
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x) {
        uint8_t* p = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
  };
  if (insets.top > 0) {
    // For a picture 1170 wide with a top inset of 141, the notch is 526 wide and 98 high and
    // covers columns 322 to 847. A screen without a top inset gets none.
    const int w = shot.width * 45 / 100, h = static_cast<int>(insets.top * 0.7f);
    fill((shot.width - w) / 2, 0, (shot.width + w) / 2, h, 0);
  }
  if (insets.bottom > 0) {
    // The bar is 12 pixels high and centred on the middle of the bottom inset. With 2532 rows and
    // an inset of 102 it is centred on row 2481.
    const int w = shot.width / 3, y = shot.height - static_cast<int>(insets.bottom / 2);
    fill((shot.width - w) / 2, y - 6, (shot.width + w) / 2, y + 6, 235);
  }
}

}  // namespace

TEST(WidgetGalleryRendering, ThreePhoneShapes) {
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  engine::ScopedCulture culture(engine::Culture::Invariant());
  // Fatal on purpose: without fonts there would be no glyphs, and the text layout that Play relies
  // on for its pointer positions would mean nothing.
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the picture";
  struct Case {
    int width, height;
    engine::SafeAreaInsets insets;
  };
  const Case cases[] = {{1080, 1920, {}}, {1170, 2532, {141, 102, 0, 0}}, {1536, 2048, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::Screen::ResetToDefaults();
    // Size and insets must be set before the gallery is made, since its constructor computes the
    // metrics and the column width from them. The screen is shared state, so it is reset before
    // each case and again after the loop.
    engine::Screen::SetSize(c.width, c.height);
    engine::Screen::SetSafeAreaInsets(c.insets);
    Gallery g;
    g.Play();

    // The widgets are in the states the picture shows.
    EXPECT_TRUE(g.play->IsVisible());
    EXPECT_TRUE(g.quit->WaitingForConfirmation());
    EXPECT_TRUE(g.tooltip->Active());
    EXPECT_TRUE(g.score->InProgress()) << "still counting";
    EXPECT_TRUE(g.chips->InProgress()) << "mid-stagger";
    EXPECT_EQ(g.links->Owner()->GetComponent<RichTextHyperlinks>()->CurrentLink(), 0);
    EXPECT_GT(g.splitter->Pieces().size(), 5u);
    EXPECT_LT(g.splitter->ActivePieceCount(), static_cast<int>(g.splitter->Pieces().size()));
    // The hold lasts 1 second and Play pumps 42 frames after the press, so the fill should be near
    // 0.7. The wide range leaves room for easing and for a frame's delay in handling the press.
    const float fill = g.hold->Owner()->FindChild("Fill")->LocalScale().x;
    EXPECT_GT(fill, 0.4f);
    EXPECT_LT(fill, 0.9f);
    // The column stays inside the safe area.
    EXPECT_NEAR(g.metrics->NotchYOffset(), 1920.0f * c.insets.top / c.height, 0.01f);

    auto renderer = engine::Renderer::CreateOffscreen(c.width, c.height);
    ASSERT_NE(renderer, nullptr);
    renderer->DrawWorld(g.world);
    engine::Snapshot shot = renderer->Capture();
    ASSERT_FALSE(shot.Empty());
    EXPECT_GT(renderer->LastStats().glyphs, 400);
    // The device parts are painted on the captured pixels, after the glyph count was read, so they
    // affect the saved picture but not the rendering.
    DrawNotchAndHomeBar(shot, c.insets);

    const std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / ("widget_gallery_" + std::to_string(c.width) + "x" +
                                        std::to_string(c.height) + ".png"))
                                 .string();
    EXPECT_TRUE(shot.SavePng(file)) << file;
    std::cout << "screenshot: " << file << "\n";

    // The background reaches every corner; the top inset shows background, not content.
    const engine::Color32 bg = Theme(Role::Background).ToColor32();
    // Adds up the differences of the three channels and ignores opacity. A total of 11 still
    // passes and 12 fails, which allows for small rounding in the rendering.
    auto near = [](engine::Color32 a, engine::Color32 b) {
      return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12;
    };
    // These two points lie in opposite corners, clear of the painted notch and home bar, so they
    // still show what the renderer drew there.
    EXPECT_TRUE(near(shot.At(2, 2), bg));
    EXPECT_TRUE(near(shot.At(c.width - 3, c.height - 3), bg));
    if (c.insets.top > 0) {
      // The point is 4 pixels above the lower edge of the top inset and 20 from the left, beside
      // the notch. Content that spilled out of the safe area at this spot would change its colour.
      EXPECT_TRUE(near(shot.At(20, static_cast<int>(c.insets.top) - 4), bg));
    }
  }
  engine::Screen::ResetToDefaults();
}
