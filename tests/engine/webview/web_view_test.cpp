// The web view component over the scripted platform: when reports arrive, which messages get
// through, script answers, a platform that cannot start, time-outs, the close request, and the
// literals put into scripts.

#include "engine/webview/web_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/webview/scripted_web_platform.h"

using engine::ScriptedWebPlatform;
using engine::ScriptedWebView;
using engine::ScriptResult;
using engine::WebView;
using engine::WebViewMessage;

namespace {

struct WebViewFixture : ::testing::Test {
  engine::World world;
  ScriptedWebPlatform& platform = ScriptedWebPlatform::Install(world);
  WebView* view = nullptr;
  std::vector<std::string> seen;

  // Kept out of the constructor so that a test can change the platform before the component
  // exists, as the unavailable-platform test does.
  void Make() {
    view = world.CreateObject("Web")->AddComponent<WebView>();
    view->OnPageStarted.Add([this](const std::string& url) { seen.push_back("started " + url); });
    view->OnPageFinished.Add([this](const std::string& url, int status) {
      seen.push_back("finished " + url + " " + std::to_string(status));
    });
    view->OnPageErrorReceived.Add([this](int code, const std::string& message) {
      seen.push_back("error " + std::to_string(code) + " " + message);
    });
    view->OnMessageReceived.Add([this](const WebViewMessage& m) {
      std::string line = "message " + m.path;
      // Each argument adds " key=value" in the order the message holds them, so expected lines
      // depend on that order; an empty value still leaves "key=".
      for (const auto& [k, v] : m.arguments) line += " " + k + "=" + v;
      seen.push_back(line);
    });
  }
  ScriptedWebView& Page() { return *platform.LastView(); }
  void Frame(float dt = 1.0f / 60) { world.Step(dt); }
};

}  // namespace

TEST_F(WebViewFixture, ReportsComeInALaterFrameNeverInsideTheCall) {
  Make();
  view->Load("http://operator.test/fr/");
  std::string answer;
  view->EvaluateJavaScript("1+2", [&](const ScriptResult& r) { answer = r.value; });
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(answer.empty());
  EXPECT_TRUE(view->IsLoading());
  Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"started http://operator.test/fr/",
                                            "finished http://operator.test/fr/ 200"}));
  // The scripted page runs no JavaScript: with no OnScript handler set, "1+2" is answered with
  // "null", not 3.
  EXPECT_EQ(answer, "null");
  EXPECT_FALSE(view->IsLoading());
  // Every page gets the posting helper first.
  ASSERT_EQ(Page().startScripts.size(), 1u);
  EXPECT_NE(Page().startScripts[0].find("webview://"), std::string::npos);
}

TEST_F(WebViewFixture, OnlyAllowedOriginsPostAndArgumentsArriveDecoded) {
  Make();
  engine::LogCapture log;
  // An address stands for its origin; a bare host names none.
  view->SetAllowedMessageOrigins({"https://Operator.Test", "http://127.0.0.1:8080/operator/de/", "operator.test"});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"operator.test\" names no origin"));
  // Covers three decodings: %C3%A9 is the two UTF-8 bytes of é, %20 a space and %2B a literal
  // plus. The bare "fl=" must arrive as an argument with an empty value rather than vanish.
  Page().PostFrom("https://operator.test", "loggedIn?username=J%C3%A9r%C3%B4me%20B&KQTK=ab%2Bc&fl=");
  Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"message loggedIn username=Jérôme B KQTK=ab+c fl="}));

  struct Case {
    const char* origin;
    bool passes;
  };
  // Scheme, host and port must all match. Host case, an explicit default port (443 for https) and
  // anything after the host and port make no difference.
  const Case cases[] = {
      {"https://operator.test", true},
      {"https://OPERATOR.TEST:443", true},
      {"https://operator.test/fr/?source=1", true},
      {"http://operator.test", false},        // http where https is allowed
      {"https://operator.test:8443", false},  // another port of the host
      {"https://evil.test", false},
      {"https://operator.test.evil.test", false},
      {"http://127.0.0.1:8080", true},
      {"http://127.0.0.1:8081", false},
      {"http://127.0.0.1", false},
      {"https://127.0.0.1:8080", false},      // https where http is allowed
      {"http://localhost:8080", false},
      {"null", false},
      {"", false},
      {"file:///srv/operator.html", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin);
    // Without this, the message of an earlier passing case would still be in `seen` and spoil the
    // comparison.
    seen.clear();
    // A fresh capture for each case, so that the count of one warning below covers this case
    // alone.
    engine::LogCapture dropped;
    // The slashes around the path are dropped on arrival: "/enter_loginForm/" is reported as
    // "enter_loginForm".
    Page().PostFrom(c.origin, "/enter_loginForm/?username=x");
    Frame();
    EXPECT_EQ(seen == std::vector<std::string>{"message enter_loginForm username=x"}, c.passes);
    if (!c.passes) {
      EXPECT_TRUE(seen.empty());
      EXPECT_EQ(dropped.Count(engine::LogLevel::Warning), 1);
      // The dropped message's content is not logged.
      EXPECT_FALSE(dropped.Contains(engine::LogLevel::Warning, "username"));
    }
  }
}

TEST_F(WebViewFixture, NoOriginMayPostUntilAllowed) {
  Make();
  engine::LogCapture log;
  Page().Post("tulveReady");
  Frame();
  EXPECT_TRUE(seen.empty());
}

// A page posts from the origin of the address it is at, as a browser goes there: one that reads
// as empty, numeric or refused leaves no earlier page's origin behind.
TEST_F(WebViewFixture, APagePostsFromTheOriginABrowserWouldBeAt) {
  struct Case {
    const char* url;
    bool passes;  // only http://operator.test and http://127.0.0.1 may post
  };
  const Case cases[] = {
      {"http://operator.test/fr/", true},
      {"http://operator.test:80/fr/", true},
      {"http://operator.test:8080/fr/", false},
      {"https://operator.test/fr/", false},
      {"http:///evil.example/", false},
      {"http:\\\\\\evil.example/", false},
      {"http://operator.test%3a80/", false},
      {"http://0x7f.1/", true},
      {"http://2130706433/", true},
      {"not an address", false},
  };
  Make();
  view->SetAllowedMessageOrigins({"http://operator.test", "http://127.0.0.1"});
  // Runs the table twice, since the page's address can change by the view's own Load or by the
  // page moving on its own; both must replace the origin.
  for (bool started : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.url) + (started ? " (the page went there)" : " (loaded)"));
      // Each address follows a page of the allowed origin.
      view->Load("http://operator.test/");
      // Completes the allowed page first, so that a stale origin would wrongly let the next post
      // through.
      Frame();
      if (started) {
        Page().StartPage(c.url);
      } else {
        view->Load(c.url);
      }
      Frame();
      Page().Post("tulveReady");
      // Removes the reports of the page loads. The post just made is not lost, as it is delivered
      // only in the next frame.
      seen.clear();
      engine::LogCapture log;
      Frame();
      const bool got = std::find(seen.begin(), seen.end(), "message tulveReady") != seen.end();
      EXPECT_EQ(got, c.passes);
    }
  }
}

TEST(WebViewMessageTest, ParsesOnlyTheMessageScheme) {
  // The query is split before its values are decoded, so the encoded "?" and "=" stay inside src.
  // The "#x" fragment belongs to no argument.
  auto m = WebViewMessage::Parse("webview://enter_cashierid?src=https%3A%2F%2Fop.test%2Fcashier%3Fa%3D1#x");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->path, "enter_cashierid");
  EXPECT_EQ(m->Argument("src"), "https://op.test/cashier?a=1");
  // An absent argument gives an empty optional, which differs from one that is present with an
  // empty value.
  EXPECT_FALSE(m->Argument("other"));
  // The scheme is matched without regard to case, but it must open the address and be followed by
  // "//", as the next two checks show.
  EXPECT_TRUE(WebViewMessage::Parse("WebView://tulveReady"));
  EXPECT_FALSE(WebViewMessage::Parse("https://op.test/webview://x"));
  EXPECT_FALSE(WebViewMessage::Parse("webview:tulveReady"));
}

TEST_F(WebViewFixture, ScriptAnswersComeOnceAndNotAfterTheViewWent) {
  Make();
  // Posts while the script is being evaluated, so the message and the answer are both pending at
  // once and neither may displace the other.
  Page().OnScript = [](ScriptedWebView& page, const std::string& script) {
    if (script == "probe()") page.Post("tulveReady");
    return ScriptResult{true, "\"ok\""};
  };
  // No page is loaded here, so this is the origin the scripted page posts from by default.
  view->SetAllowedMessageOrigins({"https://operator.test"});
  int answers = 0;
  view->EvaluateJavaScript("probe()", [&](const ScriptResult& r) {
    ++answers;
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, "\"ok\"");
  });
  Frame();
  // A second frame, which would expose an answer delivered twice.
  Frame();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"message tulveReady"}));

  // This request is still pending when its view is destroyed; its callback must then never run,
  // since it could refer to things that went with the view.
  view->EvaluateJavaScript("late()", [&](const ScriptResult&) { ++answers; });
  world.DestroyImmediate(view->Owner());
  Frame();
  Frame();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(Page().Live());
}

TEST_F(WebViewFixture, APlatformThatCannotStartStillEndsEveryRequest) {
  // Must come before Make: the component tries to start its native view as it is added, and the
  // warning is expected without a frame in between.
  platform.SetUnavailable("no X display");
  engine::LogCapture log;
  Make();
  EXPECT_FALSE(view->HasNativeView());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no X display"));
  bool shown = view->Show(true, 0.25f, [] { ADD_FAILURE() << "not shown"; });
  EXPECT_FALSE(shown);
  view->Load("http://operator.test/");
  // The answer and the snapshot flag start out as successes, so a callback that never ran could
  // not pass for a reported failure.
  ScriptResult answer{true, ""};
  bool answered = false;
  view->EvaluateJavaScript("1", [&](const ScriptResult& r) {
    answer = r;
    answered = true;
  });
  bool snapshot = true;
  view->Snapshot("x.png", [&](bool written) { snapshot = written; });
  Frame();
  // One error and no "started" line: the load ends with a single report.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "error " + std::to_string(engine::kWebViewUnavailable) +
                         " The web view cannot start: no X display");
  EXPECT_TRUE(answered);
  EXPECT_FALSE(answer.ok);
  EXPECT_FALSE(snapshot);
}

TEST_F(WebViewFixture, ALoadTimeOutStopsThePageAndReportsOnce) {
  Make();
  // Leaves the load open; otherwise the scripted page would finish it and the time-out could not
  // be reached.
  Page().AutoFinishLoads = false;
  view->SetLoadTimeout(2.0f);
  view->Load("http://operator.test/slow");
  Page().StartPage("http://operator.test/slow");
  for (int i = 0; i < 10; ++i) Frame(0.19f);  // 1.9 s
  EXPECT_EQ(seen.size(), 1u);  // started
  // A new page start restarts the count.
  Page().StartPage("http://operator.test/slow2");
  // Another 1.9 s makes about 3.8 s since the load, well past the 2 s limit, so no stop here
  // proves that the count began again at the second start.
  for (int i = 0; i < 10; ++i) Frame(0.19f);
  EXPECT_EQ(Page().stops, 0);
  // Adds 0.57 s, taking the time since the second start to about 2.47 s and over the limit.
  for (int i = 0; i < 3; ++i) Frame(0.19f);
  EXPECT_EQ(Page().stops, 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], "error " + std::to_string(engine::kLoadTimedOut) + " The page did not load in time");
  // A further 3.8 s, long enough for a second time-out if the first had not ended the count.
  for (int i = 0; i < 20; ++i) Frame(0.19f);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(WebViewFixture, ShowFadesInAndTheCloseRequestAsksFirst) {
  Make();
  int shownCalls = 0;
  ASSERT_TRUE(view->Show(true, 0.25f, [&] { ++shownCalls; }));
  EXPECT_TRUE(Page().visible);
  EXPECT_FLOAT_EQ(Page().opacity, 0.0f);
  Frame(0.1f);
  // 0.1 s of a 0.25 s fade is 0.4 of full opacity.
  EXPECT_NEAR(Page().opacity, 0.4f, 1e-4);
  EXPECT_EQ(shownCalls, 0);
  // Takes the total to 0.3 s, beyond the fade's end: opacity must stop at 1 and the completion run
  // once.
  Frame(0.2f);
  EXPECT_FLOAT_EQ(Page().opacity, 1.0f);
  EXPECT_EQ(shownCalls, 1);

  bool allow = false;
  int asked = 0;
  // The handler's answer decides: false leaves the view showing, true hides it. `allow` is
  // captured by reference, so the test can change the answer between requests.
  view->OnShouldClose = [&] {
    ++asked;
    return allow;
  };
  Page().RequestClose();
  Frame();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(view->IsShowing());
  allow = true;
  Page().RequestClose();
  Frame();
  EXPECT_FALSE(view->IsShowing());
  EXPECT_FALSE(Page().visible);

  // Hidden during the fade: its completion never runs.
  ASSERT_TRUE(view->Show(true, 0.25f, [&] { ++shownCalls; }));
  view->Hide();
  // Twice the fade's length, so a fade still running after Hide would have completed and raised
  // the count.
  Frame(0.5f);
  EXPECT_EQ(shownCalls, 1);
}

TEST(JavaScriptStringTest, EscapesWhatCouldEndTheLiteralOrTheScript) {
  struct Case {
    const char* text;
    const char* literal;
  };
  // Angle brackets become \x3C and \x3E so that a value holding "</script>" cannot end an inline
  // script block. U+2028 and U+2029 are escaped because older JavaScript treats them as line ends
  // inside a string. The "sep" text is split into two C++ literals because a hex escape takes
  // every hex digit that follows, and the "a" of "ara" would be read as part of \xA8.
  const Case cases[] = {
      {"Jérôme", "'Jérôme'"},
      {"o'neil", "'o\\'neil'"},
      {"a\\b\"c", "'a\\\\b\\\"c'"},
      {"line\nbreak\r", "'line\\nbreak\\r'"},
      {"</script><b>", "'\\x3C/script\\x3E\\x3Cb\\x3E'"},
      {"\x01\x7f", "'\\x01\\x7F'"},
      {"sep\xE2\x80\xA8" "ara\xE2\x80\xA9", "'sep\\u2028ara\\u2029'"},
      {"'); alert(1); ('", "'\\'); alert(1); (\\''"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::JavaScriptString(c.text), c.literal) << c.text;
}
