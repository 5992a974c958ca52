/*
 * Builds the settings popup and the board cover in code and registers both under the names that
 * SettingsMenu uses by default. BuildSettingsPopup assembles an inactive tree, stores the parts in
 * SettingsPopup's handles and binds each button to one of its methods; without those handles the
 * popup would have nothing to show or switch. Texts and colours are looked up while the tree is
 * built, and nothing here refreshes them later. RegisterSettingsTemplates has to run before the
 * first settings menu opens.
 */
#include "ui/settings/settings_popup_template.h"

#include <memory>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "ui/localization/localization_manager.h"
#include "ui/look/app_look.h"
#include "ui/palette/color_palette.h"
#include "ui/settings/settings_popup.h"

namespace {

using engine::Vector2;

engine::Color Theme(ColorPaletteLookups role) {
  return ColorPaletteManager::ThemeColor(role);
}

std::string Text(const char* key) {
  return LocalizationManager::TextOf(key);
}

// Built on the first call and shared by later popups. The track paths must match the tree: the
// empty path is the root, whose CanvasGroup carries the alpha, and "Frame" is the child of that
// name. In 0.18 seconds the popup fades in and the 900 wide frame grows from 0.92, that is 828, to
// full size.
std::shared_ptr<const engine::AnimatorController> OpenAnimation() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("SettingsPopup");
    constexpr float kIn = 0.18f;
    auto in = std::make_shared<engine::AnimationClip>("In", kIn);
    in->AddCurve("", "alpha", engine::AnimationCurve::EaseInOut(0, 0, kIn, 1));
    in->AddVector3Track("Frame", "localScale", {{0.0f, {0.92f, 0.92f, 1}}, {kIn, {1, 1, 1}}});
    c->AddState("In", in);
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return controller;
}

// y counts from the parent's top edge, so callers pass negative values. Their steps of 160, as
// from -580 to -740, leave 32 between buttons 128 high.
engine::ButtonParts AddButton(engine::SceneObject* parent, const char* name, const char* key,
                              bool primary, float y) {
  engine::ButtonParts b = engine::CreateButton(parent, name, Text(key), 44);
  engine::PlaceRect(b.object->GetComponent<engine::RectTransform>(), {0.5f, 1}, {0.5f, 1}, {0, y},
                    {640, 128});
  b.image->SetSprite("panel_28");
  b.image->SetColor(primary ? Theme(ColorPaletteLookups::Highlight)
                            : Theme(ColorPaletteLookups::BannerColorDefault));
  b.label->SetColor(primary ? Theme(ColorPaletteLookups::CardBlack)
                            : Theme(ColorPaletteLookups::BodyPrimary));
  b.label->SetStyle(engine::kFontStyleBold);
  // With stretched anchors the size is relative to the button: 640 - 48 gives 592 for the text,
  // which stays on one line and shrinks from 44 to as little as 26.
  engine::PlaceRect(b.label->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-48, -16});
  b.label->SetWordWrapping(false);
  b.label->SetAutoSizing(true);
  b.label->SetFontSizeRange(26, 44);
  if (!primary) {
    engine::Image* rim = engine::CreateImage(b.object, "Rim", Theme(ColorPaletteLookups::Border));
    rim->SetSprite("outline_28");
    rim->SetRaycastTarget(false);
    rim->GetRectTransform()->Stretch();
    rim->Owner()->SetAsFirstSibling();
  }
  return b;
}

}  // namespace

// Builds one switch row and returns its toggle with no click bound: the caller does that.
// BuildSettingsPopup also finds the children by the names "Title" and "Switch", so those names
// must stay. The row is 120 narrower than its parent, so 768 in the popup's 888 wide fill.
SettingsToggle* BuildSwitchRow(engine::SceneObject* parent, const char* name, const char* key,
                               float y) {
  engine::World& world = parent->world();
  engine::SceneObject* row = engine::CreateUIObject(world, name, parent);
  engine::PlaceRect(engine::UiRect(row), {0, 1}, {1, 1}, {0, y}, {-120, 120});
  engine::Image* backing =
      engine::CreateImage(row, "Backing", Theme(ColorPaletteLookups::BannerColorDefault));
  backing->SetSprite("panel_24");
  backing->GetRectTransform()->Stretch();
  backing->SetRaycastTarget(false);

  engine::Label* title = engine::CreateLabel(row, "Title", Text(key), 44);
  title->GetRectTransform()->SetAnchors({0, 0}, {1, 1});
  title->GetRectTransform()->SetPivot({0, 0.5f});
  title->GetRectTransform()->SetOffsetMin({40, 0});
  // Measured from the row's right edge, the title stops at 400, the state text takes 396 to 206
  // and the switch 186 to 36, so widening one means moving its neighbours.
  title->GetRectTransform()->SetOffsetMax({-400, 0});
  title->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  title->SetColor(Theme(ColorPaletteLookups::BodyPrimary));
  title->SetRaycastTarget(false);
  title->SetWordWrapping(false);
  title->SetAutoSizing(true);
  title->SetFontSizeRange(28, 44);

  engine::Label* state = engine::CreateLabel(row, "State", "", 34);
  engine::PlaceRect(state->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-206, 0}, {190, 80},
                    {1, 0.5f});
  state->SetWordWrapping(false);
  state->SetAutoSizing(true);
  state->SetFontSizeRange(22, 34);
  state->SetAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
  state->SetStyle(engine::kFontStyleBold);
  state->SetRaycastTarget(false);

  // The slider: a track that the whole switch presses, an off and an on fill, and the knob.
  engine::ButtonParts track = engine::CreateButton(row, "Switch", "", 20);
  engine::PlaceRect(track.object->GetComponent<engine::RectTransform>(), {1, 0.5f}, {1, 0.5f},
                    {-36, 0}, {150, 72}, {1, 0.5f});
  track.image->SetSprite("panel_36");
  track.image->SetColor(engine::Color(0, 0, 0, 0.25f));
  track.label->Owner()->SetActive(false);
  engine::Image* off = engine::CreateImage(track.object, "Off", Theme(ColorPaletteLookups::InactiveSupport));
  off->SetSprite("panel_36");
  off->GetRectTransform()->Stretch();
  off->SetRaycastTarget(false);
  engine::Image* on = engine::CreateImage(track.object, "On", Theme(ColorPaletteLookups::ProgressPositive));
  on->SetSprite("panel_36");
  on->GetRectTransform()->Stretch();
  on->SetRaycastTarget(false);
  engine::Image* knob = engine::CreateImage(track.object, "Knob", engine::Color::White());
  knob->SetSprite("circle");
  engine::PlaceRect(knob->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {58, 58});
  knob->SetRaycastTarget(false);

  auto* toggle = row->AddComponent<SettingsToggle>();
  // The pairs below are in the same order, off first and on second; the second text colour matches
  // the On fill.
  toggle->_toggleGameObjects = {off->Owner(), on->Owner()};
  toggle->_enabledText = state;
  toggle->_sliderTransform = knob->GetRectTransform();
  toggle->_sliderImage = knob;
  toggle->_sliderColors = {engine::Color(0.85f, 0.88f, 0.86f, 1), engine::Color::White()};
  toggle->_textColors = {Theme(ColorPaletteLookups::BodyTertiary),
                         Theme(ColorPaletteLookups::ProgressPositive)};
  // A shift of 39 from the centre puts the 58 wide knob's edge at 39 + 29 = 68, which leaves 7 to
  // the track's end at 75, the same as the (72 - 58) / 2 above and below it.
  toggle->_anchorPosition = 39;
  return toggle;
}

namespace {

template <class F>
void OnClick(engine::ButtonParts& b, SettingsPopup* popup, F action) {
  // A handle is captured instead of the pointer, so a click after the popup is gone finds null and
  // does nothing.
  engine::Handle<SettingsPopup> self(popup);
  b.button->onClick.AddPersistentBoundListener(popup, [self, action] {
    if (SettingsPopup* p = self.Get()) (p->*action)();
  });
}

engine::SceneObject* BuildSettingsPopup(engine::World& world, engine::SceneObject* parent) {
  engine::SceneObject* root = engine::CreateUIObject(world, "SettingsPopup", parent);
  // Kept inactive while it is assembled, so OnEnabled does not run before the toggle handles are
  // set; Init activates it.
  root->SetActive(false);
  engine::UiRect(root)->Stretch();
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Animator>(OpenAnimation());
  auto* popup = root->AddComponent<SettingsPopup>();

  // Fills the popup's whole area behind the frame. Its raycast target is not switched off, so it
  // catches presses that would otherwise reach the game.
  engine::Image* blocker = engine::CreateImage(root, "Blocker", engine::Color(0, 0, 0, 0.6f));
  blocker->GetRectTransform()->Stretch();

  engine::Image* frame = engine::CreateImage(root, "Frame", Theme(ColorPaletteLookups::Border));
  frame->SetSprite("panel_40");
  engine::PlaceRect(frame->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1010});
  engine::Image* fill = engine::CreateImage(frame->Owner(), "Fill", Theme(ColorPaletteLookups::PanelFill));
  fill->SetSprite("panel_34");
  engine::PlaceRect(fill->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-12, -12});

  // The settings panel.
  engine::SceneObject* settings = engine::CreateUIObject(world, "Settings", fill->Owner());
  engine::UiRect(settings)->Stretch();
  engine::Label* title = engine::CreateLabel(settings, "Title", Text("settings_game_title"), 64);
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -100}, {-80, 110});
  title->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  title->SetColor(Theme(ColorPaletteLookups::Title));
  title->SetStyle(engine::kFontStyleBold);
  title->SetRaycastTarget(false);
  SettingsToggle* music = BuildSwitchRow(settings, "Music", "settings_game_music", -250);
  SettingsToggle* sound = BuildSwitchRow(settings, "Sound", "settings_game_sound", -395);
  auto* titles = settings->AddComponent<AppLook::SharedTextSize>();  // the rows' titles at one size
  for (SettingsToggle* row : {music, sound})
    titles->Add(row->Owner()->FindChild("Title")->GetComponent<engine::Label>());
  engine::ButtonParts resume = AddButton(settings, "KeepPlaying", "settings_game_resume", true, -580);
  engine::ButtonParts restart = AddButton(settings, "Restart", "settings_game_restart", false, -740);
  engine::ButtonParts quit = AddButton(settings, "Quit", "settings_game_quit", false, -900);
  engine::ButtonParts musicSwitch{music->Owner()->FindChild("Switch")};
  musicSwitch.button = musicSwitch.object->GetComponent<engine::Button>();
  engine::ButtonParts soundSwitch{sound->Owner()->FindChild("Switch")};
  soundSwitch.button = soundSwitch.object->GetComponent<engine::Button>();
  OnClick(musicSwitch, popup, &SettingsPopup::ToggleMusic);
  OnClick(soundSwitch, popup, &SettingsPopup::ToggleSFX);
  OnClick(resume, popup, &SettingsPopup::KeepPlaying);
  OnClick(restart, popup, &SettingsPopup::RestartGame);
  OnClick(quit, popup, &SettingsPopup::QuitGame);

  // The confirmation panel.
  engine::SceneObject* confirm = engine::CreateUIObject(world, "Confirm", fill->Owner());
  engine::UiRect(confirm)->Stretch();
  engine::Label* message = engine::CreateLabel(confirm, "Message", "", 48);
  // In the 998 high fill the message box is 578 high and raised by 120, so its lower edge is at
  // 499 + 120 - 289 = 330, above the Yes button's top at 998 - 760 + 64 = 302.
  engine::PlaceRect(message->GetRectTransform(), {0, 0}, {1, 1}, {0, 120}, {-140, -420});
  message->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  message->SetColor(Theme(ColorPaletteLookups::BodyPrimary));
  message->SetRaycastTarget(false);
  message->SetAutoSizing(true);
  message->SetFontSizeRange(30, 48);
  engine::ButtonParts yes = AddButton(confirm, "Yes", "settings_game_confirm_yes", true, -760);
  engine::ButtonParts cancel =
      AddButton(confirm, "Cancel", "settings_game_confirm_cancel", false, -920);
  OnClick(yes, popup, &SettingsPopup::Confirm);
  // Cancel shares KeepPlaying with the resume button, so it closes the whole popup instead of
  // going back to the settings panel.
  OnClick(cancel, popup, &SettingsPopup::KeepPlaying);
  confirm->SetActive(false);

  // _mainStateDirector is not set here, so Director goes to the linked object unless something
  // else fills it. The exit button is the whole Quit object; hiding it leaves the other buttons in
  // place, as their positions are fixed.
  popup->_exitButton = quit.object;
  popup->_settingsPanel = settings;
  popup->_exitConfirmationPanel = confirm;
  popup->_confirmationPanelMessage = message;
  popup->_musicToggle = music;
  popup->_sfxToggle = sound;
  return root;
}

// The board's cover while the menu holds the game: an opaque panel in the popup's colours that
// the menu lays over the board.
engine::SceneObject* BuildBoardCover(engine::World& world, engine::SceneObject* parent) {
  engine::SceneObject* root = engine::CreateUIObject(world, "BoardCover", parent);
  engine::Image* rim = engine::CreateImage(root, "Rim", Theme(ColorPaletteLookups::Border));
  rim->SetSprite("panel_40");
  rim->GetRectTransform()->Stretch();
  // Alpha is forced to 1, so a translucent palette colour cannot let the board show through.
  engine::Image* fill = engine::CreateImage(root, "Fill", Theme(ColorPaletteLookups::PanelFill).WithAlpha(1));
  fill->SetSprite("panel_34");
  engine::PlaceRect(fill->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-12, -12});
  // Presses pass through to the rim, which spans the whole cover and stays a raycast target.
  fill->SetRaycastTarget(false);
  return root;
}

}  // namespace

void RegisterSettingsTemplates(engine::TemplateRegistry& registry) {
  registry.Register(SettingsPopup::kTemplate, BuildSettingsPopup);
  registry.Register(SettingsMenu::kCoverTemplate, BuildBoardCover);
}
