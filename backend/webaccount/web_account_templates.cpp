/*
 * Builds the objects behind the operator's pages, wires them together and declares which fields
 * are filled by link name. `BuildWebAccountLayer` makes the web view with its backdrop and back
 * arrow, and `BuildWebAccountScreen` adds the sub-screen to the entry screen. The builders share
 * no pointer: the sub-screen's web view is declared as a link, while parts made within one builder
 * are assigned directly. `RegisterWebAccountTypes` hands the link declarations to the type
 * registry.
 */
#include "backend/webaccount/web_account_templates.h"

#include "backend/entry/entry_screen_controller.h"
#include "backend/webaccount/prizing_authentication.h"
#include "backend/webaccount/web_account_screen.h"
#include "backend/webaccount/web_background.h"
#include "backend/webaccount/web_view_account.h"
#include "engine/data/type_info.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/link_fields.h"
#include "framework/links/nq_link_tag.h"
#include "ui/look/app_look.h"

namespace {

using AppLook::Role;
using AppLook::Theme;
using engine::SceneObject;

}  // namespace

void BuildWebAccountLayer(engine::World& world, SceneObject* canvas, std::vector<std::string> allowedOrigins) {
  SceneObject* layer = engine::CreateUIObject(world, "WebAccountLayer", canvas);
  engine::UiRect(layer)->Stretch();
  auto* background = layer->AddComponent<WebBackgroundHelper>();
  // An alpha of 0.92 lets 8 percent of the screen behind show through.
  engine::Image* dim = engine::CreateImage(layer, "WebBackground", engine::Color(0.02f, 0.08f, 0.05f, 0.92f));
  dim->GetRectTransform()->Stretch();
  dim->SetRaycastTarget(true);  // the screens behind take no taps while a page shows
  dim->Owner()->AddComponent<NQLinks::NQLinkTag>(std::string(WebBackgroundHelper::kLinkName));
  background->_background = dim;
  engine::ButtonParts back =
      AppLook::RoundButton(layer, "WebBackArrow", AppLook::IconKind::Back, {0, 1}, {110, -110}, 136, 76);
  background->_backArrow = back.button;

  SceneObject* holder = engine::CreateUIObject(world, "WebViewAccount", layer);
  engine::UiRect(holder)->Stretch();
  // The tag gives the holder the link name by which other objects can find the web view.
  holder->AddComponent<NQLinks::NQLinkTag>(std::string(WebViewAccount::kLinkName));
  auto* account = holder->AddComponent<WebViewAccount>();
  account->_webBackground = background;
  account->_allowedOrigins = std::move(allowedOrigins);
  // Closes the loop: backdrop and web view refer to each other, so this has to wait until both
  // exist.
  background->_webViewAccount = account;
  // Only the backdrop and the arrow start switched off; the layer and the web view's holder stay
  // active.
  dim->Owner()->SetActive(false);
  back.object->SetActive(false);
  PrizingAuthentication::InstallFactory();
}

void BuildWebAccountScreen(engine::World& world, SceneObject* entryRoot) {
  auto* host = entryRoot->GetComponent<EntryScreenController>();
  // Returns before anything is created, so a root without the controller is left unchanged.
  if (!host) return;
  SceneObject* root = engine::CreateUIObject(world, "WebAccountScreen", entryRoot);
  engine::UiRect(root)->Stretch();
  auto* screen = root->AddComponent<WebAccountScreenController>();
  // Gives the entry screen its way to the sub-screen; the opposite direction is set by `Init`, not
  // here.
  host->_webAccountScreenController = screen;
#if TRAINER_DEBUG_TOOLS
  // The developers' sign-in without the operator's pages.
  engine::Image* panel = AppLook::Card(root, "FakeLogin");
  engine::PlaceRect(panel->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {900, 560});
  SceneObject* card = panel->Owner();
  engine::Label* title =
      AppLook::KeyText(card, "Title", "webaccount_fake_login_title", 44, Theme(Role::Title), true);
  // Anchored to both sides of the card's top edge, so the width is relative: 900 − 80 = 820, at a
  // height of 80.
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -70}, {-80, 80});
  AppLook::FitText(title, 28);
  engine::Image* fieldBack = AppLook::Panel(card, "UserName", Theme(Role::BannerColorDefault), "panel_20");
  engine::PlaceRect(fieldBack->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {760, 110});
  fieldBack->SetRaycastTarget(true);  // a tap focuses the field
  auto* field = fieldBack->Owner()->AddComponent<engine::InputField>();
  engine::Label* text = AppLook::Text(fieldBack->Owner(), "Text", "", 40, Theme(Role::BodyPrimary));
  // Stretched over the field with a margin: 760 − 48 = 712 wide and 110 − 20 = 90 high. The hint
  // below uses the same numbers, so typed text appears where the hint stood.
  engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-48, -20});
  text->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  field->SetTextComponent(text);
  engine::Label* hint =
      AppLook::KeyText(fieldBack->Owner(), "Placeholder", "webaccount_fake_login_hint", 36, Theme(Role::BodyTertiary));
  engine::PlaceRect(hint->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-48, -20});
  hint->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  field->SetPlaceholder(hint);
  // Also bounds the id that `FakedCreateAccount` puts into the user name and the e-mail.
  field->SetCharacterLimit(32);
  screen->_fakeVardelId = field;
  engine::ButtonParts go =
      AppLook::Button(card, "SignIn", "webaccount_fake_login_button", AppLook::ButtonStyle::Primary);
  engine::PlaceRect(engine::UiRect(go.object), {0.5f, 0}, {0.5f, 0}, {0, 90}, {560, 110});
  AppLook::OnClick(go.button, screen, &WebAccountScreenController::FakedCreateAccount);
  // This and `_fakeVardelId` are set only when the debug tools are compiled in; otherwise they
  // stay empty here, and the controller checks both before use.
  screen->_fakeLogin = card;
#endif
}

// Lists only the fields resolved by link name; the fake-login handles are missing because the
// builder above assigns them.
const engine::TypeInfo& WebAccountScreenController::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<WebAccountScreenController>("WebAccountScreenController")
          .With<NQLinks::LinkFields>("_loadingSpinner", "UI_LoadSpinner", &WebAccountScreenController::_loadingSpinner)
          .With<NQLinks::LinkFields>("_webViewAccount", "WebViewAccount", &WebAccountScreenController::_webViewAccount)
          .Done();
  return type;
}

// `_webBackground` and `_allowedOrigins` are not links: `BuildWebAccountLayer` sets them itself.
const engine::TypeInfo& WebViewAccount::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<WebViewAccount>("WebViewAccount")
          .With<NQLinks::LinkFields>("_loadingSpinner", "UI_LoadSpinner", &WebViewAccount::_loadingSpinner)
          .Done();
  return type;
}

// Covers the two types whose link fields are declared above; a further type with link fields needs
// its own line here.
void RegisterWebAccountTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Global();
  types.Register<WebAccountScreenController>();
  types.Register<WebViewAccount>();
}
