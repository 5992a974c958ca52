#pragma once
// The stand-in card-room operator's web pages: its account page (log in, join, the real-money
// form's dialog, log out), its cashier page (the real-money form), their script and styles.
// The page texts come in the game's seven languages; the "LANG" cookie picks one (English
// otherwise).
//
// What the game's web view relies on (its injected scripts reshape these pages):
// - the account page's root element "rgAccount" (no form inside it), its "userInfo" box and its
//   "oneThird" buttons; the maintenance notice "serverDownForm" when the site is down;
// - every dialog is a "tulve-modal" holding one named form ("loginForm", "accountForm",
//   "dobForm", "eulaForm", "forgotPasswordForm"; "sessionInfoForm" greets a returning player);
//   while one is open the body has the class "modal-open" and a "modal-backdrop in" lies
//   behind it; close buttons are "btn" with ng-click "close()", back buttons "btn previous";
// - document events "logInRequest", "openCreateAccountRequest", "openRmfRequest",
//   "logOutRequest"; window events "submit" (bubbling from the forms), "loggedIn" (detail:
//   username, email, KQTK, KQSG, WBID, fl), "loginError" (a login or sign-up failed, also at
//   the terms not accepted), "loggedOut";
// - the real-money form opens as the iframe "cashierid" added to the body; the cashier page
//   has "container-fluid" and a "cashier module rmf" element; it does not ask for the birth
//   date again (the service keeps the one given at sign-up); once the details are saved it
//   raises the window event "rmfSaved" and shows the button "backToGame", whose click raises
//   the window event "backToGame";
// - the sign-up's birth date is three boxes, "birthDateDay", "birthDateMonth", "birthDateYear";
// - the sign-up checks its fields as the service does; each field refused is marked red
//   (class "bad") with a text under it (".fieldError") saying what is wrong, in the page's
//   language, and "Check the fields marked in red." above the buttons;
// - the stylesheet ".../responsive.css".

#include <string>
#include <string_view>

namespace server::operator_pages {

// Text made safe inside HTML text and attribute values.
std::string HtmlEscape(std::string_view text);

// `market`: "de", "es", "fr" or "int"; `language`: a locale code; `source`: the affiliate code.
std::string AccountPage(std::string_view market, std::string_view language, std::string_view source,
                        bool maintenance);
std::string CashierPage(std::string_view market, std::string_view language);

// The shared script and the two stylesheets.
std::string_view Script();
std::string_view Styles();
std::string_view ResponsiveStyles();

}  // namespace server::operator_pages
