/*
 * Builds the two account forms that sit under the entry screen, one to register and one to sign in
 * by e-mail. The helpers each make one kind of row (text field, check box, button) at a given
 * distance from the top of its parent and return the parts. The two form builders place the rows,
 * hand the parts to a screen controller's fields and give that controller to the host. The host's
 * Init skips a controller it has not been given, so the forms have to be built before it runs.
 */
#include "backend/entry/account_templates.h"

#include <string>

#include "backend/entry/account_screens.h"
#include "backend/entry/entry_screen_controller.h"
#include "backend/entry/entry_templates.h"
#include "engine/ui/input_field.h"
#include "engine/ui/unicode.h"
#include "engine/ui/ui_builder.h"
#include "ui/look/app_look.h"
#include "ui/richtext/rich_text_hyperlinks.h"

namespace {

using AppLook::At;
using AppLook::ButtonStyle;
using AppLook::OnClick;
using AppLook::Role;
using AppLook::Theme;
using engine::SceneObject;

constexpr float kFieldWidth = 860;
constexpr float kFieldHeight = 96;

// The typed text's area in a field: from 25 after its left edge to `rightInset` before its right
// edge (clear of the lock icon, or of the character count).
constexpr float kTextInsetLeft = 25;
constexpr float kTextInsetRight = 85;
// The rect is anchored to the whole field, so the insets turn into a shift and a change of width.
// With 85 on the right the shift is (25 - 85) / 2 = -30 and the width 860 - 110 = 750, which runs
// from 25 to 775 in an 860-wide field.
void TextArea(engine::Graphic* text, float rightInset) {
  engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {(kTextInsetLeft - rightInset) / 2, 0},
                    {-(kTextInsetLeft + rightInset), 0});
}

// The lock is the icon's whole object, so whoever receives it can show it by activating it.
struct Field {
  engine::InputField* input = nullptr;
  SceneObject* lock = nullptr;
};

// A text field centred at `y` from the top of `parent`: a dark rounded box, the typed text (or
// the placeholder's key text while empty) and a lock icon at its right end, hidden.
Field TextField(SceneObject* parent, const std::string& name, const char* placeholderKey,
                engine::InputField::ContentType type, float y) {
  engine::Image* box = AppLook::Panel(parent, name, engine::Color(0, 0, 0, 0.32f), "panel_24");
  At(box->GetRectTransform(), {0.5f, 1}, {0, y}, {kFieldWidth, kFieldHeight});
  // The input component added below sits on this same object, and the box is the part of it that
  // takes the taps.
  box->SetRaycastTarget(true);
  SceneObject* object = box->Owner();
  engine::Image* rim = AppLook::Panel(object, "Rim", AppLook::WithAlpha(Theme(Role::Border), 0.7f), "outline_28");
  rim->GetRectTransform()->Stretch();
  // Used for both labels, so the placeholder lies exactly where the typed text will appear, on one
  // unwrapped line.
  auto text_at = [](engine::Label* label) {
    TextArea(label, kTextInsetRight);
    label->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    label->SetWordWrapping(false);
  };
  engine::Label* placeholder = AppLook::KeyText(object, "Placeholder", placeholderKey, 40, Theme(Role::BodyTertiary));
  text_at(placeholder);
  engine::Label* text = AppLook::Text(object, "Text", "", 40, Theme(Role::BodyPrimary));
  text_at(text);
  Field field;
  field.input = object->AddComponent<engine::InputField>();
  field.input->SetTextComponent(text);
  field.input->SetPlaceholder(placeholder);
  field.input->SetContentType(type);
  // These limits are defaults: a caller can set its own afterwards, as the user name does with 20.
  field.input->SetCharacterLimit(type == engine::InputField::ContentType::Password ? 128 : 254);
  // Centred 56 before the right edge and 52 wide, the icon covers 82 to 30 before that edge, which
  // leaves it 3 clear of text that ends at 85. A wider or shifted icon needs a new
  // kTextInsetRight.
  SceneObject* lock = engine::CreateUIObject(parent->world(), "Lock", object);
  At(engine::UiRect(lock), {1, 0.5f}, {-56, 0}, {52, 52});
  AppLook::Icon(lock, "Icon", AppLook::IconKind::Lock, Theme(Role::BodySecondary));
  lock->SetActive(false);
  field.lock = lock;
  return field;
}

// A check box with its text to the right, centred at `y` from the top of `parent`.
struct Check {
  engine::Toggle* toggle = nullptr;
  engine::Label* text = nullptr;
};
Check CheckRow(SceneObject* parent, const std::string& name, const char* key, float y) {
  SceneObject* row = engine::CreateUIObject(parent->world(), name, parent);
  At(engine::UiRect(row), {0.5f, 1}, {0, y}, {kFieldWidth, 84});
  engine::Image* box = AppLook::Panel(row, "Box", engine::Color(0, 0, 0, 0.32f), "panel_14");
  At(box->GetRectTransform(), {0, 0.5f}, {36, 0}, {64, 64});
  box->SetRaycastTarget(true);
  engine::Image* rim = AppLook::Panel(box->Owner(), "Rim", Theme(Role::Border), "outline_28");
  rim->GetRectTransform()->Stretch();
  engine::Image* mark = AppLook::Panel(box->Owner(), "Mark", Theme(Role::Highlight), "panel_14");
  At(mark->GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {38, 38});
  Check check;
  check.toggle = box->Owner()->AddComponent<engine::Toggle>();
  check.toggle->SetGraphic(mark);
  // Sets the starting state without raising the toggle's change event, so building the form
  // triggers no listener.
  check.toggle->SetIsOnWithoutNotify(false);
  check.text = AppLook::KeyText(row, "Text", key, 34, Theme(Role::BodySecondary));
  // A shift of 52 and a width of 860 - 104 = 756 put the text from 104 to the row's right edge, 36
  // after the box, which covers 4 to 68.
  engine::PlaceRect(check.text->GetRectTransform(), {0, 0}, {1, 1}, {52, 0}, {-104, 0});
  check.text->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  check.text->SetWordWrapping(true);
  // Long translations wrap and may shrink from 34 to 24 to fit the 84-high row.
  check.text->SetAutoSizing(true);
  check.text->SetFontSizeRange(24, 34);
  return check;
}

// A 780-wide button centred `y` from the top of `parent`, wired to a controller's member.
template <class C>
engine::ButtonParts FormButton(SceneObject* parent, const char* name, const char* key, bool primary, float y,
                               C* controller, void (C::*action)()) {
  // One flag sets the style, the text size (50 or 40) and, below, the height (120 or 84), so the
  // two kinds of button stay uniform across the forms.
  engine::ButtonParts button = AppLook::Button(parent, name, key, primary ? ButtonStyle::Primary : ButtonStyle::Quiet,
                                               primary ? 50 : 40);
  At(engine::UiRect(button.object), {0.5f, 1}, {0, y}, {780, primary ? 120.0f : 84.0f});
  OnClick(button.button, controller, action);
  return button;
}

constexpr int kNameLimit = 20;

// A count of the characters typed against the field's limit ("7/20") at its right end, in the
// field's text space; it turns to the warning colour for a moment when a character is refused
// at the limit.
void AddCharacterCount(Field& field) {
  engine::InputField* input = field.input;
  engine::Label* count = AppLook::Text(input->Owner(), "CharacterCount", "", 30, Theme(Role::BodyTertiary));
  // Covers 122 to 22 before the field's right edge, which is also where the lock sits, so this
  // suits a field whose lock stays hidden. The loop below narrows the text from 750 to 860 - 25 -
  // 134 = 701 to make room.
  At(count->GetRectTransform(), {1, 0.5f}, {-72, 0}, {100, 50});
  // The text (and the placeholder) end 12 before the count: long text scrolls clear of it.
  for (engine::Graphic* text : {static_cast<engine::Graphic*>(input->TextComponent()), input->Placeholder()})
    if (text) TextArea(text, 72 + 50 + 12);
  count->SetAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
  count->SetWordWrapping(false);
  // The listeners below stay with the input and could run after the label is destroyed, so they
  // hold a handle and check it instead of keeping the raw pointer.
  engine::Handle<engine::Label> shown = count;
  // The limit is copied here, so a later SetCharacterLimit would not change the number shown.
  // Decoding first counts code points, not bytes: "é" as one code point takes two bytes in UTF-8
  // but gives "1/20".
  auto update = [shown, limit = input->CharacterLimit()](const std::string& text) {
    if (engine::Label* l = shown.Get()) {
      l->SetText(std::to_string(engine::ui_text::DecodeUtf8(text).size()) + "/" + std::to_string(limit));
      l->SetColor(Theme(Role::BodyTertiary));
    }
  };
  // The listener is not attached yet, so the first count, "0/20" for an empty user name, is
  // written by a direct call.
  update(input->Text());
  input->onValueChanged.AddListener(update);
  // No timer ends the warning colour: it stays until the next change of the text, when update sets
  // the normal one again.
  input->onLimitReached.AddListener([shown](int) {
    if (engine::Label* l = shown.Get()) l->SetColor(Theme(Role::LabelNegative));
  });
}

SceneObject* Screen(engine::World& world, SceneObject* parent, const char* name) {
  SceneObject* screen = engine::CreateUIObject(world, name, parent);
  engine::UiRect(screen)->Stretch();
  return screen;
}

// The four fields are 106 apart and 96 high, which leaves gaps of 10; moving one row means
// shifting those below it.
void BuildCreateAccount(engine::World& world, SceneObject* parent, EntryScreenController* host) {
  SceneObject* screen = Screen(world, parent, "CreateAccountScreen");
  auto* controller = screen->AddComponent<CreateAccountScreenController>();
  // The host keeps this as a SignInFlowBase handle, through which its Init, HideAll and
  // ShowAccountScreen reach the form.
  host->_createAccountController = controller;
  using Type = engine::InputField::ContentType;
  Field name = TextField(screen, "UserNameField", "account_username_placeholder", Type::Standard, -806);
  // Has to come before AddCharacterCount, which takes the limit as it finds it and would otherwise
  // show "0/254".
  name.input->SetCharacterLimit(kNameLimit);
  AddCharacterCount(name);
  Field email = TextField(screen, "EmailField", "account_email_placeholder", Type::EmailAddress, -912);
  Field password = TextField(screen, "PasswordField", "account_password_placeholder", Type::Password, -1018);
  Field confirm =
      TextField(screen, "PasswordConfirmationField", "account_password_confirm_placeholder", Type::Password, -1124);
  controller->_userName = name.input;
  controller->_emailAddress = email.input;
  controller->_password = password.input;
  controller->_passwordConfirmation = confirm.input;
  // The user name's lock is not handed over: it stays hidden and leaves its place to the character
  // count.
  controller->_emailLock = email.lock;
  controller->_passwordLock = password.lock;
  controller->_passwordConfirmationLock = confirm.lock;

  Check optIn = CheckRow(screen, "EmailToggle", "account_email_optin", -1214);
  controller->_emailToggle = optIn.toggle;
  Check terms = CheckRow(screen, "TermsToggle", "account_agree_terms", -1296);
  terms.text->SetRaycastTarget(true);  // the links take taps
  terms.text->Owner()->AddComponent<RichTextHyperlinks>();
  terms.text->Owner()->AddComponent<AppLook::StyledLinks>();
  controller->_agreeToTermsToggle = terms.toggle;
  // The controller gets the label as well as the toggle, because a tap on a link in the text and a
  // tap on the box land on different objects.
  controller->_agreeToTermsHyperlinks = terms.text;

  controller->_createAccountButton =
      FormButton(screen, "CreateAccountButton", "settings_profile_createAccount", true, -1414, controller,
                 &CreateAccountScreenController::CreateAccount)
          .button;
  // The controller takes this button's whole object, but only the button component of the one
  // above.
  controller->_existingAccountButton =
      FormButton(screen, "ExistingAccountButton", "entry_login", false, -1520, controller,
                 &CreateAccountScreenController::AlreadyHaveAnAccount)
          .object;

  controller->_termsOfServicePopup = DocumentPopup(world, screen, "TermsPopup", "document_terms_title", true);
  controller->_privacyPolicyPopup = DocumentPopup(world, screen, "PrivacyPopup", "document_privacy_title", false);
}

// Neither field's lock is handed over, so both icons stay hidden. The parts FormButton returns are
// dropped, since the clicks are already wired to the controller.
void BuildEmailSignIn(engine::World& world, SceneObject* parent, EntryScreenController* host) {
  SceneObject* screen = Screen(world, parent, "EmailSignInScreen");
  auto* controller = screen->AddComponent<EmailSignInController>();
  host->_emailSignInController = controller;
  using Type = engine::InputField::ContentType;
  Field email = TextField(screen, "EmailField", "account_email_placeholder", Type::EmailAddress, -850);
  Field password = TextField(screen, "PasswordField", "account_password_placeholder", Type::Password, -980);
  controller->_email = email.input;
  controller->_password = password.input;
  FormButton(screen, "SignInButton", "email_sign_in_button", true, -1140, controller, &EmailSignInController::SignIn);
  FormButton(screen, "ForgotPasswordButton", "email_sign_in_forgot", false, -1260, controller,
             &EmailSignInController::ForgotPassword);
}

}  // namespace

// Both forms are built up front; the host's Init then hides them through HideAll until
// ShowAccountScreen or ShowSignInScreen picks one.
void BuildAccountScreens(engine::World& world, SceneObject* parent, EntryScreenController* host) {
  BuildCreateAccount(world, parent, host);
  BuildEmailSignIn(world, parent, host);
}
