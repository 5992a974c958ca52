/*
 * Builds the JavaScript strings that the app runs in the operator's web pages to probe, restyle,
 * listen to and steer them. Scripts that post messages or declare helpers go through one wrapper,
 * which gives each its own function scope and its own `post`; the remaining ones are bare
 * statements. Probes and listeners send messages out, while the request scripts dispatch events on
 * the page's document. Several scripts set the body's inline `display`, so whichever runs last
 * decides whether the page shows. The string constants are built during static initialisation, so
 * another source file's static initialiser must not read them.
 */
#include "backend/webaccount/web_view_scripts.h"

#include "engine/webview/web_view.h"

namespace WebViewScripts {
namespace {

// The message goes into the address as it stands, so callers encode variable parts first. The
// empty catch keeps a failed fetch from surfacing as an unhandled rejection.
constexpr const char* kPost =
    "function post(m) { if (window.webview && webview.post) webview.post(m); "
    "else fetch('webview://' + m).catch(function () {}); }\n";

// The function scope keeps `var` names and helpers off the page's globals, and lets a body use
// `return` to stop early or to give the script its result.
std::string Wrapped(std::string_view body) {
  return "(function () {\n" + std::string(kPost) + std::string(body) + "\n})();";
}

// Matches the whole attribute, so 'close()' is hidden but 'close(1)' stays.
constexpr const char* kHideCloseButtons =
    "function hideCloseButtons() {\n"
    "  var buttons = document.getElementsByClassName('btn');\n"
    "  for (var i = 0; i < buttons.length; i++) {\n"
    "    var click = buttons[i].getAttribute('ng-click');\n"
    "    if (click === 'close()' || click === 'cancel()') buttons[i].style.display = 'none';\n"
    "  }\n"
    "}\n";

// Looser than the match above: 'closeDialog()' is lower-cased to 'closedialog()' and contains
// 'close'. The `|| ''` is needed because a button without the attribute gives null, which has no
// toLowerCase.
constexpr const char* kHideRmfCloseButtons =
    "function hideRmfCloseButtons() {\n"
    "  var buttons = document.getElementsByClassName('btn');\n"
    "  for (var i = 0; i < buttons.length; i++) {\n"
    "    var click = (buttons[i].getAttribute('ng-click') || '').toLowerCase();\n"
    "    if (click.indexOf('close') >= 0) buttons[i].style.display = 'none';\n"
    "  }\n"
    "}\n";

// The account element alone in the body.
constexpr const char* kKeepAccount =
    "var account = document.getElementById('rgAccount');\n"
    "if (!account) return false;\n"
    "document.body.innerHTML = '';\n"
    "document.body.appendChild(account);\n";

// The rule sits in the head, so emptying the body does not remove it.
constexpr const char* kDialogRule =
    "var rule = document.createElement('style');\n"
    "rule.textContent = 'body.modal-open .tulve-modal { background: transparent !important; } ' +\n"
    "  'body.modal-open .modal-backdrop.in { display: none !important; }';\n"
    "document.head.appendChild(rule);\n";

}  // namespace

// Looks once and posts nothing when neither element is there, so a page still loading has to be
// probed again.
const std::string TulveReadyProbe = Wrapped(
    "if (document.getElementById('serverDownForm')) post('serverDown');\n"
    "else if (document.getElementById('rgAccount')) post('tulveReady');");

const std::string RmfReadyProbe = Wrapped(
    "if (document.getElementById('serverDownForm')) post('serverDown');\n"
    "else if (document.getElementsByClassName('container-fluid').length > 0) post('rmfReady');");

// Text nodes are skipped because they have no querySelector. Within one mutation, removals are
// reported before additions. An iframe is reported only when it is itself the added or removed
// node, not when nested in one. Names are encoded, so a form named 'a b' gives 'enter_a%20b'.
const std::string SetupModalObserver = Wrapped(std::string(kHideCloseButtons) +
    "function firstForm(node) { return node.tagName === 'FORM' ? node : node.querySelector('form'); }\n"
    "var observer = new MutationObserver(function (mutations) {\n"
    "  mutations.forEach(function (mutation) {\n"
    "    if (mutation.type !== 'childList') return;\n"
    "    mutation.removedNodes.forEach(function (node) {\n"
    "      if (node.nodeType !== 1) return;\n"
    "      var form = firstForm(node);\n"
    "      if (form) post('exit_' + encodeURIComponent(form.getAttribute('name') || ''));\n"
    "      if (node.tagName === 'IFRAME') post('exit_' + encodeURIComponent(node.id));\n"
    "    });\n"
    "    mutation.addedNodes.forEach(function (node) {\n"
    "      if (node.nodeType !== 1) return;\n"
    "      if (node.tagName === 'IFRAME') {\n"
    "        post('enter_' + encodeURIComponent(node.id) + '?src=' + encodeURIComponent(node.src));\n"
    "        return;\n"
    "      }\n"
    "      var form = firstForm(node);\n"
    "      if (!form) return;\n"
    "      var name = form.getAttribute('name') || '';\n"
    "      if (name !== '' && name !== 'sessionInfoForm' && name !== 'AVCForm') {\n"
    "        post('enter_' + encodeURIComponent(name));\n"
    "        hideCloseButtons();\n"
    "      } else {\n"
    "        document.body.style.display = 'none';\n"
    "        var back = form.getElementsByClassName('btn previous')[0];\n"
    "        if (back) back.click();\n"
    "      }\n"
    "    });\n"
    "  });\n"
    "});\n"
    "observer.observe(document.body, {attributes: true, childList: true, subtree: true});");

// One pass covers the whole document, so the first mutation with added nodes ends the loop. Hiding
// a button changes only an attribute, which is not observed, so the callback does not trigger
// itself.
const std::string SetupRmfObserver = Wrapped(std::string(kHideRmfCloseButtons) +
    "new MutationObserver(function (mutations) {\n"
    "  for (var i = 0; i < mutations.length; i++)\n"
    "    if (mutations[i].addedNodes.length > 0) { hideRmfCloseButtons(); return; }\n"
    "}).observe(document.body, {childList: true, subtree: true});");

// Run once per page load: each run adds new listeners, and every event would then post twice.
// Submit is caught in the capture phase, before handlers on the form can stop it. `arg` turns null
// and undefined into an empty value but keeps 0 as '0'.
const std::string ListenForWindowEvents = Wrapped(
    "function arg(v) { return encodeURIComponent(v === undefined || v === null ? '' : String(v)); }\n"
    "window.addEventListener('submit', function (e) {\n"
    "  var form = e.target;\n"
    "  post('submit_' + encodeURIComponent(form && form.getAttribute ? form.getAttribute('name') || '' : ''));\n"
    "}, true);\n"
    "window.addEventListener('loggedIn', function (e) {\n"
    "  document.body.style.display = 'none';\n"
    "  var d = e.detail || {};\n"
    "  setTimeout(function () {\n"
    "    post('loggedIn?username=' + arg(d.username) + '&email=' + arg(d.email) + '&KQTK=' + arg(d.KQTK) +\n"
    "         '&KQSG=' + arg(d.KQSG) + '&WBID=' + arg(d.WBID) + '&fl=' + arg(d.fl));\n"
    "  }, 10);\n"
    "});\n"
    "window.addEventListener('loginError', function () {\n"
    "  setTimeout(function () { document.body.style.display = 'block'; post('loginError'); }, 10);\n"
    "});\n"
    "window.addEventListener('loggedOut', function () { setTimeout(function () { post('loggedOut'); }, 10); });");

// Running this on a page that already has the listeners above would post both messages twice.
const std::string ListenForLogoutEvents = Wrapped(
    "window.addEventListener('loginError', function () { setTimeout(function () { post('loginError'); }, 10); });\n"
    "window.addEventListener('loggedOut', function () { setTimeout(function () { post('loggedOut'); }, 10); });");

// Returns false with the page untouched when the account element is missing. The stylesheet list
// from querySelectorAll is static, so removing links inside the loop skips none. An address ending
// in 'responsive.css?v=2' would not match.
const std::string Restyle = Wrapped(std::string(kKeepAccount) +
    "document.body.style.background = '#0000';\n"
    "var buttons = document.getElementsByClassName('oneThird');\n"
    "for (var i = 0; i < buttons.length; i++) buttons[i].style.display = 'none';\n" + kDialogRule +
    "var links = document.querySelectorAll('link[rel=stylesheet]');\n"
    "for (var j = 0; j < links.length; j++)\n"
    "  if ((links[j].getAttribute('href') || '').endsWith('responsive.css')) links[j].parentNode.removeChild(links[j]);\n"
    "return true;");

// Runs unwrapped, so `login` becomes a global of the page.
std::string OpenRequest(bool login) {
  return std::string("var login = ") + (login ? "true" : "false") +
         ";\ndocument.dispatchEvent(new Event(login ? 'logInRequest' : 'openCreateAccountRequest'));";
}

std::string DialogScript(std::string_view userName, bool forgotPassword) {
  std::string body =
      "setTimeout(function () { document.body.style.display = 'block'; }, 1500);\n"
      "var buttons = document.getElementsByClassName('oneThird');\n"
      "for (var i = 0; i < buttons.length; i++) buttons[i].style.display = 'none';\n";
  // Setting `value` from script fires no event, so 'input' is dispatched by hand for the page's
  // own listeners to notice the name. An empty name leaves the field editable.
  if (!userName.empty())
    body += "var name = document.getElementById('qmtulveusernamepopup');\n"
            "if (name) {\n"
            "  name.value = " + engine::JavaScriptString(userName) + ";\n"
            "  name.dispatchEvent(new Event('input'));\n"
            "  name.readOnly = true;\n"
            "}\n";
  if (forgotPassword)
    body += "var heading = document.body.getElementsByTagName('h2')[0];\n"
            "if (heading) heading.style.display = 'none';\n";
  // The wrapper matters for `var name`: at global scope it would be window.name, which turns the
  // element into a string.
  return Wrapped(body);
}

// The request event comes last, once the page is stripped and visible. Without the account element
// the script returns false before dispatching it.
const std::string LoadRealMoneyForm = Wrapped(std::string(kKeepAccount) +
    "var first = document.getElementsByClassName('oneThird')[0];\n"
    "if (first) first.style.display = 'none';\n"
    "var info = document.getElementsByClassName('userInfo')[0];\n"
    "if (info) info.style.display = 'none';\n" + kDialogRule +
    "document.body.style.display = 'block';\n"
    "document.body.style.background = '#0000';\n"
    "document.dispatchEvent(new Event('openRmfRequest'));\n"
    "return true;");

// Handles close buttons already present; those added later need SetupRmfObserver. The module must
// carry all three classes, in any order.
const std::string RmfPage = Wrapped(std::string(kHideRmfCloseButtons) +
    "window.addEventListener('rmfSaved', function () { post('rmfSaved'); });\n"
    "window.addEventListener('backToGame', function () { post('backToGame'); });\n"
    "document.body.style.display = 'block';\n"
    "document.body.style.background = '#0000';\n"
    "var module = document.getElementsByClassName('cashier module rmf')[0];\n"
    "if (module) { module.style.top = '0px'; module.style.marginTop = '0px'; }\n"
    "hideRmfCloseButtons();");

// The collection is live and may shrink as clicks close dialogs. Counting down from 2 with three
// buttons keeps the lower indexes valid, and the `if` covers a click that removes several at once.
const std::string ClearForExit = Wrapped(
    "var back = document.getElementsByClassName('btn previous');\n"
    "console.log('Clear modals ' + back.length);\n"
    "for (var i = back.length - 1; i >= 0; i--) {\n"
    "  console.log('clearing modal: ' + i);\n"
    "  if (back[i]) back[i].click();\n"
    "}");

const std::string PostFinishedLoginProcess = Wrapped("post('finished_loginProcess');");

const std::string LogOutRequest = "document.dispatchEvent(new Event('logOutRequest'));";
const std::string HideBody = "document.body.style.display = 'none';";
const std::string ShowBody = "document.body.style.display = 'block';";

}  // namespace WebViewScripts
