// The stand-in operator's sign-up in the real web view (WebKitGTK; label "webview", run under
// Xvfb): the page's own checks of the join and birth-date dialogs, each field marked red with a
// text under it saying what is wrong, in the page's language. A screenshot of the German join
// dialog with its errors (screenshots/ in the test's build folder).

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/temp_folder.h"
#include "engine/webview/web_view.h"
#include "server/operator_pages.h"
#include "support/loopback_http_server.h"
#include "support/real_time_pump.h"

namespace {

using testing_support::LoopbackHttpServer;
namespace pages = server::operator_pages;

// The operator's pages, and an API that knows no session and finds every user name taken.
void Serve(const httplib::Request& req, httplib::Response& res) {
  if (req.path == "/operator/static/tulve.js") {
    res.set_content(std::string(pages::Script()), "application/javascript; charset=utf-8");
  } else if (req.path == "/operator/static/tulve.css") {
    res.set_content(std::string(pages::Styles()), "text/css; charset=utf-8");
  } else if (req.path == "/operator/static/responsive.css") {
    res.set_content(std::string(pages::ResponsiveStyles()), "text/css; charset=utf-8");
  } else if (req.path == "/operator/api/join") {
    res.status = 409;
    res.set_content(R"({"errorName":"UsernameNotAvailable"})", "application/json");
  } else if (req.path == "/operator/api/session") {
    res.set_content(R"({"signedIn":false})", "application/json");
  } else if (req.path.size() == 13 && req.path.starts_with("/operator/") && req.path.ends_with("/")) {
    res.set_content(pages::AccountPage("de", req.path.substr(10, 2), "40817263", false), "text/html; charset=utf-8");
  } else {
    res.status = 404;
  }
}

// What a dialog shows after a submit: the text under each named input's field (empty: none),
// whether the input is marked red, the line above the buttons, and the dialog open now.
constexpr const char* kShownScript = R"js((function () {
  var form = document.querySelector('.tulve-modal form');
  if (!form) return JSON.stringify({dialog: ''});
  var out = {dialog: form.name, summary: '', fields: {}};
  var error = form.querySelector('p.error');
  if (error && !error.hidden) out.summary = error.textContent;
  var inputs = form.querySelectorAll('input[name]');
  for (var i = 0; i < inputs.length; i++) {
    var row = inputs[i].closest('.field');
    var note = row && row.querySelector('.fieldError');
    out.fields[inputs[i].name] = {note: note ? note.textContent : '', bad: inputs[i].classList.contains('bad')};
  }
  return JSON.stringify(out);
})())js";

struct Shown {
  std::string dialog, summary;
  std::map<std::string, std::pair<std::string, bool>> fields;  // name: note, marked red
};

struct OperatorSignUpPage : ::testing::Test {
  TempFolder data;
  LoopbackHttpServer server{Serve};
  engine::World world;
  engine::WebView* view = nullptr;

  void SetUp() override {
    engine::SetPersistentDataPath(data.path());
    view = world.CreateObject("Web")->AddComponent<engine::WebView>();
    world.Step(0);
    ASSERT_TRUE(view->HasNativeView()) << "the web view cannot start: " << view->UnavailableReason();
  }
  void TearDown() override { engine::SetPersistentDataPath(""); }

  // Pumps frames with real time passing until `done` or `seconds` passed.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 20) {
    return testing_support::PumpUntil(world, done, seconds);
  }
  std::string Run(const std::string& script) {
    auto result = std::make_shared<std::optional<engine::ScriptResult>>();
    view->EvaluateJavaScript(script, [result](const engine::ScriptResult& r) { *result = r; });
    if (!PumpUntil([&] { return result->has_value(); })) return "(no answer)";
    return (*result)->ok ? (*result)->value : "(failed) " + (*result)->value;
  }
  bool PageShows(const std::string& condition) {
    return PumpUntil([&] { return Run("!!(" + condition + ")") == "true"; });
  }
  // The account page in `language`, at its join dialog.
  void OpenJoin(const std::string& language) {
    view->Load(server.Url("/operator/" + language + "/"));
    // The page's script has run: its texts are in.
    ASSERT_TRUE(PageShows("document.body.getAttribute('data-lang') == '" + language +
                          "' && document.getElementById('joinButton').textContent"));
    Run("document.dispatchEvent(new Event('openCreateAccountRequest'))");
    ASSERT_TRUE(PageShows("document.forms.accountForm")) << language;
  }
  // Fills the open dialog's inputs, submits it and reads what it shows.
  Shown Submit(const std::string& form, const std::map<std::string, std::string>& values) {
    std::string script = "(function(){var f=document.forms[" + engine::JavaScriptString(form) + "];";
    for (const auto& [name, value] : values)
      script += "f.elements[" + engine::JavaScriptString(name) + "].value=" + engine::JavaScriptString(value) + ";";
    script += "f.querySelector('button[type=submit]').click();return true;})()";
    EXPECT_EQ(Run(script), "true") << form;
    return Read();
  }
  Shown Read() {
    Shown shown;
    std::string text = Run(kShownScript);
    nlohmann::json outer = nlohmann::json::parse(text, nullptr, false);
    if (!outer.is_string()) {
      ADD_FAILURE() << "the dialog does not read: " << text;
      return shown;
    }
    nlohmann::json j = nlohmann::json::parse(outer.get<std::string>());
    shown.dialog = j.value("dialog", "");
    shown.summary = j.value("summary", "");
    if (j.contains("fields"))
      for (const auto& [name, field] : j["fields"].items())
        shown.fields[name] = {field.value("note", ""), field.value("bad", false)};
    return shown;
  }
};

const std::map<std::string, std::string> kGoodJoin{
    {"username", "Hans_DE"}, {"email", "hans@beispiel.de"}, {"password", "geheim123"}};

// A join with one bad field: that field alone is marked, with its own text under it.
TEST_F(OperatorSignUpPage, EachBadFieldOfTheGermanJoinSaysWhatIsWrong) {
  const std::string chars = "Nur Buchstaben A–Z, Ziffern und _ . - (keine Leerzeichen).";
  const std::string length = "Verwende 3 bis 20 Zeichen.";
  const std::string email = "Gib eine E-Mail-Adresse wie name@beispiel.de ein.";
  struct Case {
    const char* field;
    std::string value;
    std::string note;
  };
  const Case cases[] = {
      {"username", "Hans DE", chars},
      {"username", "", "Gib einen Benutzernamen ein."},
      {"username", "Jürgen", chars},
      {"username", "hans@de", chars},
      {"username", "ab", length},
      {"username", "hans_der_grosse_spieler", length},
      {"email", "", "Gib deine E-Mail-Adresse ein."},
      {"email", "hans.beispiel.de", email},
      {"email", "hans@beispiel", email},
      {"email", "hans@@beispiel.de", email},
      {"email", "hans meier@beispiel.de", email},
      {"email", "hans@bei_spiel.de", email},
      {"email", "hans@-beispiel.de", email},
      {"email", "hans@beispiel..de", email},
      {"email", std::string(65, 'h') + "@beispiel.de", email},
      {"password", "", "Gib ein Passwort ein."},
      {"password", "kurz", "Verwende mindestens 8 Zeichen."},
      {"password", "\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1", "Verwende mindestens 8 Zeichen."},
      {"password", std::string(129, 'p'), "Verwende höchstens 128 Zeichen."},
  };
  OpenJoin("de");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " \"" + c.value + "\"");
    std::map<std::string, std::string> values = kGoodJoin;
    values[c.field] = c.value;
    Shown shown = Submit("accountForm", values);
    EXPECT_EQ(shown.dialog, "accountForm");
    EXPECT_EQ(shown.summary, "Prüfe die rot markierten Felder.");
    for (const char* name : {"username", "email", "password"}) {
      const bool bad = std::string(name) == c.field;
      EXPECT_EQ(shown.fields[name].first, bad ? c.note : "") << name;
      EXPECT_EQ(shown.fields[name].second, bad) << name;
    }
  }

  // All three wrong at once: three texts; typing in a field again takes its mark away.
  Shown all = Submit("accountForm", {{"username", "Hans DE"}, {"email", "hans@beispiel"}, {"password", "kurz"}});
  EXPECT_EQ(all.fields["username"].first, chars);
  EXPECT_EQ(all.fields["email"].first, email);
  EXPECT_EQ(all.fields["password"].first, "Verwende mindestens 8 Zeichen.");
  ASSERT_TRUE(view->Show(false, 0));
  std::filesystem::create_directories("screenshots");
  auto written = std::make_shared<std::optional<bool>>();
  view->Snapshot("screenshots/webview-operator-join-errors-de.png", [written](bool ok) { *written = ok; });
  ASSERT_TRUE(PumpUntil([&] { return written->has_value(); }));
  EXPECT_TRUE(**written);
  Run("var u=document.forms.accountForm.elements.username; u.value='Hans'; u.dispatchEvent(new Event('input',{bubbles:true}))");
  Shown typed = Read();
  EXPECT_EQ(typed.fields["username"], (std::pair<std::string, bool>{"", false}));
  EXPECT_EQ(typed.fields["email"].first, email);
  EXPECT_EQ(typed.summary, "Prüfe die rot markierten Felder.") << "fields are still marked";

  // Good values go on to the birth date.
  EXPECT_EQ(Submit("accountForm", kGoodJoin).dialog, "dobForm");
}

TEST_F(OperatorSignUpPage, TheBirthDateAndTheTermsSayWhatIsWrongAndATakenNameIsMarkedAtItsField) {
  OpenJoin("de");
  ASSERT_EQ(Submit("accountForm", kGoodJoin).dialog, "dobForm");
  std::time_t now = std::time(nullptr);
  std::tm today{};
  gmtime_r(&now, &today);
  const std::string child = std::to_string(today.tm_year + 1900 - 10);
  const std::string wrong = "Gib ein echtes Datum ein: Tag, Monat und vierstelliges Jahr.";
  struct Case {
    const char *day, *month;
    std::string year;
    std::string note;
  };
  const Case cases[] = {
      {"", "", "", wrong},
      {"31", "2", "1990", wrong},
      {"1", "13", "1990", wrong},
      {"1", "1", "90", wrong},
      {"1", "1", "1850", wrong},
      {"x", "1", "1990", wrong},
      {"1", "1", child, "Du musst mindestens 18 Jahre alt sein."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.day) + "." + c.month + "." + c.year);
    Shown shown = Submit("dobForm", {{"birthDateDay", c.day}, {"birthDateMonth", c.month}, {"birthDateYear", c.year}});
    EXPECT_EQ(shown.dialog, "dobForm");
    EXPECT_EQ(shown.summary, "Prüfe die rot markierten Felder.");
    // One text for the date, under its three boxes, all of them marked.
    EXPECT_EQ(shown.fields["birthDateDay"], (std::pair<std::string, bool>{c.note, true}));
    EXPECT_EQ(shown.fields["birthDateMonth"].second, true);
    EXPECT_EQ(shown.fields["birthDateYear"].second, true);
    EXPECT_EQ(Run("document.querySelectorAll('.fieldError').length"), "1");
  }
  // Typing in a box again takes the date's marks away, and with nothing marked the line above
  // the buttons goes too.
  Run("var d=document.forms.dobForm.elements.birthDateDay; d.value='2'; d.dispatchEvent(new Event('input',{bubbles:true}))");
  Shown typed = Read();
  EXPECT_EQ(typed.fields["birthDateDay"], (std::pair<std::string, bool>{"", false}));
  EXPECT_EQ(typed.fields["birthDateYear"].second, false);
  EXPECT_EQ(typed.summary, "");
  ASSERT_EQ(Submit("dobForm", {{"birthDateDay", "17"}, {"birthDateMonth", "5"}, {"birthDateYear", "1990"}}).dialog,
            "eulaForm");

  // The terms not accepted: the page says so, and the sign-up fails as when the operator refuses
  // it (the game hides the page at this form's submit until a sign-up's answer).
  Run("window.failures = 0; window.addEventListener('loginError', function () { failures++; })");
  Run("document.forms.eulaForm.querySelector('button[type=submit]').click()");
  Shown refused = Read();
  EXPECT_EQ(refused.dialog, "eulaForm");
  EXPECT_EQ(refused.summary, "Akzeptiere die Bedingungen, um fortzufahren.");
  EXPECT_EQ(Run("failures"), "1");

  // The operator finds the name taken: the join dialog again, the text under the name.
  Run("var f=document.forms.eulaForm; f.elements.accept.checked=true; f.querySelector('button[type=submit]').click()");
  ASSERT_TRUE(PageShows("document.forms.accountForm"));
  Shown taken = Read();
  EXPECT_EQ(taken.fields["username"], (std::pair<std::string, bool>{"Dieser Benutzername ist vergeben.", true}));
  EXPECT_EQ(taken.fields["email"], (std::pair<std::string, bool>{"", false}));
  EXPECT_EQ(taken.summary, "Prüfe die rot markierten Felder.");
  EXPECT_EQ(Run("failures"), "2");
}

// Every language of the pages has its own texts for the fields.
TEST_F(OperatorSignUpPage, TheFieldTextsComeInEveryLanguageOfThePages) {
  const std::map<std::string, std::string> english{
      {"username", "Use only letters A–Z, digits and _ . - (no spaces)."},
      {"email", "Enter an e-mail address such as name@example.com."},
      {"password", "Use at least 8 characters."}};
  std::map<std::string, std::string> seen;
  for (const char* language : {"en", "fr", "es", "de", "it", "pt", "ru"}) {
    SCOPED_TRACE(language);
    OpenJoin(language);
    Shown shown = Submit("accountForm", {{"username", "Hans DE"}, {"email", "hans@beispiel"}, {"password", "kurz"}});
    for (const auto& [name, text] : english) {
      const std::string& note = shown.fields[name].first;
      EXPECT_FALSE(note.empty()) << name;
      if (std::string(language) == "en")
        EXPECT_EQ(note, text) << name;
      else
        EXPECT_NE(note, text) << name << " is not in the page's language";
      EXPECT_FALSE(seen.contains(note)) << name << " \"" << note << "\" is another language's";
      seen[note] = language;
    }
  }
  EXPECT_EQ(seen.size(), 21u);
}

// The login dialog's links (forgotten password, join) stand on lines of their own, in every
// language.
TEST_F(OperatorSignUpPage, TheLoginDialogsLinksEachStandOnTheirOwnLine) {
  for (const char* language : {"en", "de", "fr", "ru"}) {
    SCOPED_TRACE(language);
    view->Load(server.Url(std::string("/operator/") + language + "/"));
    ASSERT_TRUE(PageShows(std::string("document.body.getAttribute('data-lang') == '") + language +
                          "' && document.getElementById('loginButton').textContent"));
    Run("document.getElementById('loginButton').click()");
    ASSERT_TRUE(PageShows("document.forms.loginForm"));
    const std::string lines = Run(R"js((function () {
      var links = document.forms.loginForm.querySelectorAll('button.link');
      if (links.length != 2) return 'links: ' + links.length;
      var a = links[0].getBoundingClientRect(), b = links[1].getBoundingClientRect();
      return b.top >= a.bottom ? 'apart' : 'one line';
    })())js");
    EXPECT_EQ(lines, "\"apart\"");
  }
}

}  // namespace
