/*
 * Builds the widget trees of the entry and offline screens in code and ties them to their
 * controllers. BuildEntryScreen puts the host controller on the root and then runs the shared,
 * language, play and account builders under one safe-area layer; the first three store what they
 * make in controller fields and bind button clicks to controller methods. Cards that take each
 * other's place are built up front and switched off, so that showing one later is only a matter of
 * SetActive. The language controller has to exist before the last step, which hands it the
 * screen's Localizers. Document text is not built here: a splitter creates it from the registered
 * piece template.
 */
#include "backend/entry/entry_templates.h"

#include <functional>
#include <string>
#include <vector>

#include "backend/entry/account_templates.h"
#include "backend/entry/entry_screen_controller.h"
#include "backend/entry/play_screen_controller.h"
#include "backend/entry/select_language_controller.h"
#include "data/local_cache.h"
#include "engine/scene/templates.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_components.h"
#include "ui/look/app_look.h"
#include "ui/minigames/mini_games.h"
#include "ui/richtext/rich_text_hyperlinks.h"
#include "ui/richtext/text_splitter.h"
#include "ui/screen/screen_fitting.h"
#include "ui/screen/tall_layout.h"

namespace {

using AppLook::ButtonStyle;
using AppLook::Role;
using AppLook::Theme;
using engine::SceneObject;
using engine::Vector2;

constexpr Vector2 kCentre{0.5f, 0.5f};
// On a screen taller than 9:16 the title and the cards stay under the top, the choices (the
// language card, the play buttons, the questions that take their place) go lower, towards the
// thumb: the share of the height they are anchored at (ui/screen/tall_layout.h).
constexpr float kChoicesShare = 0.3f;

// An empty object stretched over its parent. Children can anchor to the full area, and the group
// can be shown or hidden as one.
SceneObject* Layer(engine::World& world, SceneObject* parent, const char* name) {
  SceneObject* layer = engine::CreateUIObject(world, name, parent);
  engine::UiRect(layer)->Stretch();
  return layer;
}

using AppLook::At;
using AppLook::OnClick;

// Four cards fanned out under the title.
void CardFan(engine::World& world, SceneObject* parent, Vector2 at) {
  SceneObject* fan = engine::CreateUIObject(world, "CardFan", parent);
  At(engine::UiRect(fan), {0.5f, 1}, at, {600, 320});
  const char* cards[] = {"card_As", "card_Kh", "card_Qd", "card_Jc"};
  for (int i = 0; i < 4; ++i) {
    // Centres the four indices on zero: t is -1.5, -0.5, 0.5, 1.5, which puts the cards at x -165,
    // -55, 55 and 165.
    const float t = static_cast<float>(i) - 1.5f;
    engine::Image* shadow = AppLook::Panel(fan, "Shadow", engine::Color(0, 0, 0, 0.25f), "panel_14");
    // Same place and tilt as the card, moved 6 right and 8 down. It is created before its card so
    // that it lies beneath it.
    At(shadow->GetRectTransform(), kCentre, {t * 110 + 6, -std::abs(t) * 18 - 8}, {176, 248});
    shadow->Owner()->SetLocalEulerAngles({0, 0, -t * 9});
    engine::Image* card = AppLook::Panel(fan, std::string("Card_") + cards[i], engine::Color::White(), cards[i]);
    // The distance from the middle lowers a card: the inner two drop by 9, the outer two by 27,
    // which gives the fan its arch.
    At(card->GetRectTransform(), kCentre, {t * 110, -std::abs(t) * 18}, {176, 248});
    // The tilt runs from 13.5 degrees for the first card to -13.5 for the last, in step with the x
    // position.
    card->Owner()->SetLocalEulerAngles({0, 0, -t * 9});
  }
}

}  // namespace

// The root holds a dimming button, and over it a card with title, scrolling viewport and close
// button. The text itself is put in by a setter component, ToSTextSetter or PPTextSetter depending
// on `terms`, which works through the TextSplitter on the scrolled content. The caller gets the
// hidden root and opens the document by activating it.
SceneObject* DocumentPopup(engine::World& world, SceneObject* parent, const char* name,
                           const char* titleKey, bool terms) {
  SceneObject* root = Layer(world, parent, name);
  root->SetActive(false);
  // The dimmed area is itself a button without a label, so a tap beside the card closes the popup,
  // and taps do not reach the screen behind.
  engine::ButtonParts dim = engine::CreateButton(root, "Blocker", "");
  dim.image->SetColor(engine::Color(0, 0, 0, 0.6f));
  // Without this the button's state changes could tint the dim colour on hover or press.
  dim.button->SetTransition(engine::Selectable::Transition::None);
  engine::UiRect(dim.object)->Stretch();
  engine::Image* card = AppLook::Card(root, "Card");
  // Stretched to the parent less 80 in width and 360 in height: margins of 40 at the sides and 180
  // above and below. In a 1080 × 1920 area the card is 1000 × 1560.
  engine::PlaceRect(card->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-80, -360});
  // The card must take taps itself; otherwise a tap on its empty parts would fall through to the
  // blocker and close the document.
  card->SetRaycastTarget(true);
  SceneObject* content = card->Owner();
  engine::Label* title = AppLook::KeyText(content, "Title", titleKey, 48, Theme(Role::ContentHeading), true);
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -70}, {-200, 80});
  AppLook::FitText(title, 30);

  // The splitter measures from the viewport's top edge: its pivot is there.
  SceneObject* viewport = engine::CreateUIObject(world, "Viewport", content);
  engine::PlaceRect(engine::UiRect(viewport), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  // Keeps 180 free at the bottom for the close button, which covers 30 to 150 from the card's
  // lower edge, and 140 at the top for the title, which covers 30 to 110 from the upper one.
  // Change these together with those two places.
  engine::UiRect(viewport)->SetOffsetMin({50, 180});
  engine::UiRect(viewport)->SetOffsetMax({-50, -140});
  // Cuts off the pieces that are scrolled past the viewport's edges, which would otherwise be
  // drawn over the title and the button.
  viewport->AddComponent<engine::RectMask2D>();
  engine::Image* catcher = AppLook::Panel(viewport, "Catcher", engine::Color(0, 0, 0, 0), "");
  catcher->GetRectTransform()->Stretch();
  catcher->SetRaycastTarget(true);  // drags anywhere in the viewport scroll it
  SceneObject* pieces = engine::CreateUIObject(world, "Content", viewport);
  // Hangs from the viewport's top edge with the pivot there, so the content grows downwards when
  // its height changes and the first piece stays in place.
  engine::PlaceRect(engine::UiRect(pieces), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  auto* group = pieces->AddComponent<engine::VerticalLayoutGroup>();
  // The group sets the width of the pieces but not their height. Each piece finds its own height
  // from its wrapped text, with the fitter it gets in RegisterEntryTemplates.
  group->SetChildControlSize(true, false);
  group->SetChildForceExpand(true, false);
  group->SetSpacing(24);
  // Makes the content as high as its pieces and the spacing together, which is the height the
  // scroll rect scrolls over.
  pieces->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  auto* scroll = viewport->AddComponent<engine::ScrollRect>();
  scroll->SetContent(engine::UiRect(pieces));
  scroll->SetViewport(engine::UiRect(viewport));
  scroll->SetHorizontal(false);
  auto* splitter = pieces->AddComponent<TextSplitter>();
  splitter->_viewport = engine::UiRect(viewport);
  // Only the key is stored here, so RegisterEntryTemplates must have registered it by the time the
  // splitter asks for its first piece.
  splitter->_textPrefab = kDocumentPieceTemplate;
  if (terms) {
    auto* setter = pieces->AddComponent<ToSTextSetter>();
    setter->_textSplitter = splitter;
    // Which language the terms come in, when the player's has none of them.
    engine::Label* note = AppLook::Text(content, "LanguageNote", "", 36, Theme(Role::BodyHighlight));
    // The note takes a band of kNoteHeight that begins 140 under the card's top, exactly where the
    // viewport begins, with 10 spare above and below. It therefore shares that band with the text,
    // and the setter gets the viewport as well as the note.
    engine::PlaceRect(note->GetRectTransform(), {0, 1}, {1, 1}, {0, -140 - ToSTextSetter::kNoteHeight / 2},
                      {-100, ToSTextSetter::kNoteHeight - 20});
    AppLook::FitText(note, 28);
    // Hidden, with no text, until the setter has something to say.
    note->Owner()->SetActive(false);
    setter->_languageNote = note;
    setter->_viewport = engine::UiRect(viewport);
  } else {
    pieces->AddComponent<PPTextSetter>()->_textSplitter = splitter;
  }

  engine::ButtonParts close = AppLook::Button(content, "CloseButton", "document_close", ButtonStyle::Primary, 44);
  engine::PlaceRect(engine::UiRect(close.object), {0.5f, 0}, {0.5f, 0}, {0, 90}, {520, 120});
  // The listeners hold a handle instead of the raw pointer, so a click that comes after the popup
  // is destroyed finds nothing and does no harm.
  engine::Handle<SceneObject> popup(root);
  auto hide = [popup] {
    if (SceneObject* p = popup.Get()) p->SetActive(false);
  };
  close.button->onClick.AddPersistentListener(hide);
  dim.button->onClick.AddPersistentListener(hide);
  return root;
}

namespace {

// A card with a message and two buttons (the age gate, the sign-out question).
struct Question {
  SceneObject* root = nullptr;
  engine::Label* message = nullptr;
  engine::ButtonParts yes, no;
};
// Builds the card active and with an empty message; the caller hides it, fills or replaces the
// message, and binds both buttons.
Question QuestionCard(engine::World& world, SceneObject* parent, const char* name, const char* yesKey,
                      const char* noKey) {
  Question q;
  engine::Image* card = AppLook::Card(parent, name);
  At(card->GetRectTransform(), kCentre, {0, -260}, {940, 620});
  TallLayout::AnchorInHeight(card->GetRectTransform(), kChoicesShare);
  q.root = card->Owner();
  q.message = AppLook::Text(q.root, "Message", "", 42, Theme(Role::BodyPrimary));
  // On the 620-high card the message covers 260 to 580 from the bottom. The yes button ends at 255
  // and the no button at 120, so a higher button or a lower message would make them overlap.
  engine::PlaceRect(q.message->GetRectTransform(), {0, 0}, {1, 1}, {0, 110}, {-120, -300});
  AppLook::FitText(q.message, 26);
  q.yes = AppLook::Button(q.root, "Yes", yesKey, ButtonStyle::Primary, 42);
  engine::PlaceRect(engine::UiRect(q.yes.object), {0.5f, 0}, {0.5f, 0}, {0, 190}, {760, 130});
  q.no = AppLook::Button(q.root, "No", noKey, ButtonStyle::Quiet, 40);
  engine::PlaceRect(engine::UiRect(q.no.object), {0.5f, 0}, {0.5f, 0}, {0, 70}, {760, 100});
  return q;
}

// The sign-out question for a guest: what signing out loses, the sign-out, in the free build a
// way to create an account first, and cancel.
SceneObject* BuildGuestSignOutCard(engine::World& world, SceneObject* parent, PlayScreenController* play) {
  const bool f2p = LocalCache::BuildType == BuildType::F2P;
  // Room for the additional button of the free build. The card grows from 700 to 840 and the
  // sign-out button moves up by the same 140, while the message keeps its height of 370: 700 -
  // 330, or 840 - 470.
  const float extra = f2p ? 140 : 0;
  engine::Image* card = AppLook::Card(parent, "SignOutGuestContent");
  At(card->GetRectTransform(), kCentre, {0, -260}, {940, 700 + extra});
  TallLayout::AnchorInHeight(card->GetRectTransform(), kChoicesShare);
  SceneObject* root = card->Owner();
  engine::Label* message = AppLook::KeyText(
      root, "Message", f2p ? "entry_sign_out_guest_confirm_f2p" : "entry_sign_out_guest_confirm", 40,
      Theme(Role::BodyPrimary));
  // From above the buttons to near the card's top.
  engine::PlaceRect(message->GetRectTransform(), {0, 0}, {1, 1}, {0, 105 + extra / 2}, {-120, -330 - extra});
  AppLook::FitText(message, 26);
  engine::ButtonParts signOut =
      AppLook::Button(root, "SignOutButton", "settings_main_signOut", ButtonStyle::Primary, 42);
  engine::PlaceRect(engine::UiRect(signOut.object), {0.5f, 0}, {0.5f, 0}, {0, 190 + extra}, {760, 120});
  // The same handler as the yes button of the plain question, so both cards sign out in the same
  // way.
  OnClick(signOut.button, play, &PlayScreenController::OnSignoutButton2);
  if (f2p) {
    engine::ButtonParts create =
        AppLook::Button(root, "CreateAccountFirst", "entry_sign_out_create_account", ButtonStyle::Secondary, 40);
    // Takes the place that the sign-out button has in the other builds, 190 above the bottom,
    // between sign-out and cancel.
    engine::PlaceRect(engine::UiRect(create.object), {0.5f, 0}, {0.5f, 0}, {0, 190}, {760, 120});
    OnClick(create.button, play, &PlayScreenController::OnCreateAccountBeforeSignOut);
  }
  engine::ButtonParts cancel = AppLook::Button(root, "No", "settings_game_confirm_cancel", ButtonStyle::Quiet, 40);
  engine::PlaceRect(engine::UiRect(cancel.object), {0.5f, 0}, {0.5f, 0}, {0, 70}, {760, 100});
  OnClick(cancel.button, play, &PlayScreenController::OnCancelSignout);
  // Stays hidden until PlayScreenController::OnSignoutButton1 picks it for a guest.
  root->SetActive(false);
  return root;
}

// Builds the parts outside the single screens. The card fan, title and subtitle hang from the top,
// the message box stands on the bottom, and the host receives the pieces it has to change later.
void BuildShared(engine::World& world, SceneObject* root, EntryScreenController* host) {
  SceneObject* shared = Layer(world, root, "SharedContent");
  host->_sharedContent = shared;
  // The fan is 320 high around -330, so it ends 490 under the top; the title's box begins at 550.
  CardFan(world, shared, {0, -330});
  engine::Label* title = AppLook::KeyText(shared, "Title", "header_title", 88, Theme(Role::Title), true);
  At(title->GetRectTransform(), {0.5f, 1}, {0, -610}, {980, 120});
  AppLook::FitText(title, 52);
  engine::Label* subtitle =
      AppLook::KeyText(shared, "SubTitle", "entry_subtitle", 40, Theme(Role::SubTitle));
  At(subtitle->GetRectTransform(), {0.5f, 1}, {0, -700}, {940, 64});
  AppLook::FitText(subtitle, 26);
  host->_subTitleText = subtitle;

  engine::ButtonParts back =
      AppLook::RoundButton(shared, "BackArrow", AppLook::IconKind::Back, {0, 1}, {110, -110}, 136, 76);
  OnClick(back.button, host, &EntryScreenController::BackButtonPressed);
  host->_backArrow = back.object;

  // The box and its text start in the regular colours kept in the host's fields, not in theme
  // colours looked up here, so the two places cannot drift apart.
  engine::Image* box = AppLook::Panel(shared, "MessageBox", host->_messageRegularColor, "panel_24");
  At(box->GetRectTransform(), {0.5f, 0}, {0, 230}, {940, 170});
  engine::Label* text = AppLook::Text(box->Owner(), "Text", "", 36, host->_messageRegularTextColor);
  engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-64, -24});
  AppLook::FitText(text, 24);
  host->_messageBox = box;
  host->_messageText = text;
}

// Adds the controller first, so that the dropdown and the confirm button built after it have a
// target to bind to.
void BuildLanguageScreen(engine::World& world, SceneObject* root, EntryScreenController* host) {
  SceneObject* screen = Layer(world, root, "SelectLanguage");
  auto* language = screen->AddComponent<SelectLanguageController>();
  engine::Image* card = AppLook::Card(screen, "Card");
  At(card->GetRectTransform(), kCentre, {0, -230}, {940, 700});
  TallLayout::AnchorInHeight(card->GetRectTransform(), kChoicesShare);
  SceneObject* area = engine::CreateUIObject(world, "GlobeArea", card->Owner());
  At(engine::UiRect(area), {0.5f, 1}, {0, -110}, {110, 110});
  AppLook::Icon(area, "Globe", AppLook::IconKind::Globe, Theme(Role::BodyHighlight));
  engine::Label* heading =
      AppLook::KeyText(card->Owner(), "Heading", "select_language_title", 52, Theme(Role::ContentHeading), true);
  At(heading->GetRectTransform(), {0.5f, 1}, {0, -240}, {860, 80});
  AppLook::FitText(heading, 32);
  engine::Dropdown* dropdown = AppLook::Dropdown(card->Owner(), "LanguageDropdown", 48);
  At(engine::UiRect(dropdown->Owner()), {0.5f, 1}, {0, -380}, {760, 130});
  language->_languageChoiceDropdown = dropdown;
  engine::Handle<SelectLanguageController> self(language);
  // The listener is bound to the controller and also looks it up through the handle, so a change
  // of value after the controller is gone is ignored.
  dropdown->onValueChanged.AddPersistentBoundListener(language, [self](int index) {
    if (SelectLanguageController* l = self.Get()) l->OnChangeLanguage(index);
  });
  engine::ButtonParts confirm =
      AppLook::Button(card->Owner(), "ConfirmButton", "select_language_confirm", ButtonStyle::Primary, 52);
  At(engine::UiRect(confirm.object), {0.5f, 0}, {0, 120}, {760, 150});
  OnClick(confirm.button, language, &SelectLanguageController::OnConfirmButton);
  // BuildEntryScreen reads this field again at its end to hand over the texts; without it there
  // would be no controller to collect them.
  host->_selectLanguageController = language;
  // Shown only when asked for: the account-manager flow never shows it.
  screen->SetActive(false);
}

// The play content, the age gate, the two sign-out cards and the two documents are siblings in one
// layer, and PlayScreenController shows them by turn. The documents are created last, so they lie
// over the age card whose links open them.
void BuildPlayScreen(engine::World& world, SceneObject* root, EntryScreenController* host) {
  SceneObject* screen = Layer(world, root, "PlayScreen");
  auto* play = screen->AddComponent<PlayScreenController>();
  host->_playScreenController = play;

  SceneObject* content = Layer(world, screen, "PlayContent");
  // A reference-high layer: what it holds keeps its places in it.
  TallLayout::AnchorInHeight(engine::UiRect(content), kChoicesShare);
  play->_playButtonContent = content;
  engine::Label* name = AppLook::Text(content, "UserName", "", 40, Theme(Role::BodySecondary));
  At(name->GetRectTransform(), kCentre, {0, -20}, {940, 64});
  AppLook::FitText(name, 26);
  // Initialize wraps the player's name in a noparse tag. With rich text off, the tag itself would
  // be seen.
  name->SetRichText(true);
  play->_localCashedUserName = name;
  engine::ButtonParts playButton = AppLook::Button(content, "PlayButton", "home_play", ButtonStyle::Primary, 64);
  At(engine::UiRect(playButton.object), kCentre, {0, -170}, {780, 180});
  OnClick(playButton.button, play, &PlayScreenController::Play);
  play->_playButton = playButton.button;
  engine::ButtonParts join = AppLook::Button(content, "JoinButton", "entry_join", ButtonStyle::Secondary, 46);
  At(engine::UiRect(join.object), kCentre, {0, -380}, {780, 140});
  OnClick(join.button, play, &PlayScreenController::CreateAccount);
  play->_join_button = join.button;
  engine::ButtonParts login = AppLook::Button(content, "LoginButton", "entry_login", ButtonStyle::Quiet, 42);
  At(engine::UiRect(login.object), kCentre, {0, -530}, {780, 110});
  OnClick(login.button, play, &PlayScreenController::SignInWithEmail);
  play->_login_button = login.button;
  engine::ButtonParts signOut = AppLook::Button(content, "SignOutButton", "settings_main_signOut", ButtonStyle::Quiet, 42);
  // Deliberately the same place as the login button. PlayScreenController::Initialize shows
  // sign-out or login, never both, so a change to its cases has to keep them apart.
  At(engine::UiRect(signOut.object), kCentre, {0, -530}, {780, 110});
  OnClick(signOut.button, play, &PlayScreenController::OnSignoutButton1);
  play->_sign_out_button = signOut.button;

  Question age = QuestionCard(world, screen, "ConfirmAgeContent", "entry_age_confirm",
                              "settings_game_confirm_cancel");
  age.root->SetActive(false);
  // The card's own message is not used here. Two labels with different text take its rectangle,
  // and PlayScreenController::OnCreated shows one of them according to the build.
  age.message->Owner()->SetActive(false);
  play->_confirmAgeContent = age.root;
  engine::Label* plain = AppLook::KeyText(age.root, "AgeMessage", "account_confirm_age", 42, Theme(Role::BodyPrimary));
  engine::PlaceRect(plain->GetRectTransform(), {0, 0}, {1, 1}, {0, 110}, {-120, -300});
  AppLook::FitText(plain, 26);
  play->_confirmAgeMessage = plain;
  engine::Label* eula =
      AppLook::KeyText(age.root, "AgeAndTermsMessage", "account_confirm_age_terms", 42, Theme(Role::BodyPrimary));
  engine::PlaceRect(eula->GetRectTransform(), {0, 0}, {1, 1}, {0, 110}, {-120, -300});
  AppLook::FitText(eula, 26);
  eula->SetRaycastTarget(true);  // the links take taps
  // PlayScreenController::OnCreated looks for this component on the label and subscribes to its
  // link clicks; without it the terms could not be opened from here.
  eula->Owner()->AddComponent<RichTextHyperlinks>();
  eula->Owner()->AddComponent<AppLook::StyledLinks>();
  play->_confirmAgeAndEulaMessage = eula;
  OnClick(age.yes.button, play, &PlayScreenController::OnUserConfirmedAge);
  OnClick(age.no.button, play, &PlayScreenController::OnConfirmAgeCancel);

  Question signOutQuestion = QuestionCard(world, screen, "SignOutContent", "settings_game_confirm_yes",
                                          "settings_game_confirm_cancel");
  signOutQuestion.root->SetActive(false);
  // QuestionCard leaves the message empty, so a Localizer with the key supplies the text and lets
  // it follow a language change.
  signOutQuestion.message->Owner()->AddComponent<Localizer>()->key = "entry_sign_out_confirm";
  OnClick(signOutQuestion.yes.button, play, &PlayScreenController::OnSignoutButton2);
  OnClick(signOutQuestion.no.button, play, &PlayScreenController::OnCancelSignout);
  play->_signOutGuestContent = BuildGuestSignOutCard(world, screen, play);
  play->_signOutContent = signOutQuestion.root;

  play->_termsOfServicePopup = DocumentPopup(world, screen, "TermsPopup", "document_terms_title", true);
  play->_privacyPolicyPopup = DocumentPopup(world, screen, "PrivacyPopup", "document_privacy_title", false);
}

// One game's tile on the offline screen: its name in its colour and a play button, or a
// "coming soon" badge.
void OfflineGameTile(engine::World& world, SceneObject* parent, MiniGames::GameType game, float y,
                     OfflineAppScreenController* controller, void (OfflineAppScreenController::*play)()) {
  // The data can be null. The tile then falls back to the theme's highlight colour and an empty
  // name key.
  const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(game);
  const engine::Color color = data ? data->Color : Theme(Role::Highlight);
  engine::Image* tile = AppLook::Card(parent, std::string("Tile_") + engine::NameOf(game));
  At(tile->GetRectTransform(), kCentre, {0, y}, {940, 220});
  engine::Image* stripe = AppLook::Panel(tile->Owner(), "Stripe", color, "panel_16");
  // A bar 20 wide that starts 40 from the tile's left edge, as its pivot is on its left side. It
  // is 60 shorter than the tile: 160 of 220.
  engine::PlaceRect(stripe->GetRectTransform(), {0, 0}, {0, 1}, {40, 0}, {20, -60}, {0, 0.5f});
  engine::Label* name = AppLook::KeyText(tile->Owner(), "Name", data ? data->DisplayNameKey : "", 52,
                                         Theme(Role::BodyPrimary), true);
  // The name spans 80 to 600 of the tile's 940, between the stripe, which ends at 60, and the
  // button or badge, which begins at 640.
  engine::PlaceRect(name->GetRectTransform(), {0, 0}, {1, 1}, {-130, 0}, {-420, -40});
  name->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  name->SetAutoSizing(true);
  name->SetFontSizeRange(30, 52);
  // Asked once, while the tile is built. A tile does not change from badge to button afterwards;
  // the screen has to be built again.
  if (IsGameScreenAvailable(world, game)) {
    engine::ButtonParts button = AppLook::Button(tile->Owner(), "PlayButton", "home_play", ButtonStyle::Primary, 44);
    At(engine::UiRect(button.object), {1, 0.5f}, {-170, 0}, {260, 120});
    OnClick(button.button, controller, play);
    return;
  }
  engine::Image* badge = AppLook::Panel(tile->Owner(), "ComingBadge", Theme(Role::InactiveSupport), "panel_24");
  // Centred where the play button would be and just as wide, so both kinds of tile line up.
  At(badge->GetRectTransform(), {1, 0.5f}, {-170, 0}, {260, 100});
  engine::Label* coming = AppLook::KeyText(badge->Owner(), "Text", "home_coming_soon", 34, Theme(Role::BodyPrimary), true);
  engine::PlaceRect(coming->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-24, -12});
  AppLook::FitText(coming, 20);
}

}  // namespace

// Background and glow hang on the root and reach the screen's edges, while everything to be read
// or tapped goes into Safe, which has the sizer. The builders run in drawing order, and the
// collection of texts comes after all of them.
void BuildEntryScreen(engine::World& world, SceneObject* root) {
  root->AddComponent<NQLinkPrefabUpdater>();
  auto* host = root->AddComponent<EntryScreenController>();
  engine::Image* felt = AppLook::Panel(root, "Background", Theme(Role::Background), "");
  felt->GetRectTransform()->Stretch();
  // Takes the taps that hit no other widget, so they do not go on to something behind the screen.
  felt->SetRaycastTarget(true);
  engine::Image* glow = AppLook::Panel(root, "Glow", AppLook::WithAlpha(Theme(Role::PanelFill), 0.8f), "circle");
  At(glow->GetRectTransform(), {0.5f, 1}, {0, -330}, {2400, 1500});
  SceneObject* safe = Layer(world, root, "Safe");
  safe->AddComponent<SafeScreenSizer>();
  BuildShared(world, safe, host);
  BuildLanguageScreen(world, safe, host);
  BuildPlayScreen(world, safe, host);
  BuildAccountScreens(world, safe, host);
  // Every text of the screen follows a language change.
  auto* language = host->_selectLanguageController.Get();
  // The `true` includes inactive objects. The language screen, the questions and the documents are
  // all switched off at this point, and their texts would otherwise be left out. A Localizer added
  // after this loop is not in the list.
  for (Localizer* text : root->GetComponentsInChildren<Localizer>(true))
    language->_textToUpdate.emplace_back(text);
}

// The heading parts hang from the top, the tiles sit around the centre and the online button
// stands on the bottom. In a 1920-high area the message ends 810 under the top, just where the
// first tile begins, so a shorter area brings them closer together.
void BuildOfflineScreen(engine::World& world, SceneObject* root) {
  root->AddComponent<NQLinkPrefabUpdater>();
  auto* controller = root->AddComponent<OfflineAppScreenController>();
  engine::Image* felt = AppLook::Panel(root, "Background", Theme(Role::Background), "");
  felt->GetRectTransform()->Stretch();
  felt->SetRaycastTarget(true);
  SceneObject* safe = Layer(world, root, "Safe");
  safe->AddComponent<SafeScreenSizer>();
  engine::Image* glow = AppLook::Panel(safe, "Glow", AppLook::WithAlpha(Theme(Role::PanelFill), 0.85f), "circle");
  At(glow->GetRectTransform(), {0.5f, 1}, {0, -380}, {900, 700});
  SceneObject* area = engine::CreateUIObject(world, "OfflineIcon", safe);
  At(engine::UiRect(area), {0.5f, 1}, {0, -330}, {220, 220});
  AppLook::Icon(area, "Icon", AppLook::IconKind::Offline, Theme(Role::BodyHighlight));
  engine::Label* title = AppLook::KeyText(safe, "Title", "offline_screen_title", 76, Theme(Role::Title), true);
  At(title->GetRectTransform(), {0.5f, 1}, {0, -560}, {960, 110});
  AppLook::FitText(title, 44);
  engine::Label* message =
      AppLook::KeyText(safe, "Message", "offline_screen_message", 40, Theme(Role::BodySecondary));
  At(message->GetRectTransform(), {0.5f, 1}, {0, -720}, {920, 180});
  AppLook::FitText(message, 26);
  OfflineGameTile(world, safe, MiniGames::GameType::VizoRevov, 40, controller,
                  &OfflineAppScreenController::PlayVizoRevov);
  // The tiles are 220 high and 260 apart (40 and -220), which leaves a gap of 40 between them.
  OfflineGameTile(world, safe, MiniGames::GameType::ZudorovodIviz, -220, controller,
                  &OfflineAppScreenController::PlayZudorovodIviz);
  engine::ButtonParts online =
      AppLook::Button(safe, "PlayOnlineButton", "offline_play_online", ButtonStyle::Secondary, 46);
  At(engine::UiRect(online.object), {0.5f, 0}, {0, 260}, {780, 150});
  OnClick(online.button, controller, &OfflineAppScreenController::PlayOnline);
}

void RegisterEntryTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kDocumentPieceTemplate, [](engine::World& world, SceneObject* parent) {
    SceneObject* piece = engine::CreateUIObject(world, "Piece", parent);
    // Spans the content's width and hangs from its top. The height of 40 is only a start, until
    // the fitter sets the real one.
    engine::PlaceRect(engine::UiRect(piece), {0, 1}, {1, 1}, {0, 0}, {0, 40}, {0.5f, 1});
    engine::Label* label = piece->AddComponent<engine::Label>();
    label->SetFontSize(32);
    label->SetColor(Theme(Role::BodySecondary));
    label->SetWordWrapping(true);
    // The text must not catch drags, so that they reach the viewport's catcher and scroll the
    // document.
    label->SetRaycastTarget(false);
    // Needed because the layout group around the pieces leaves their height alone; a long piece
    // would otherwise stay 40 high and run into the next.
    piece->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    return piece;
  });
}
