// The real web view (WebKitGTK) on pages of a loopback server. Needs an X display: scripts/test
// runs these under Xvfb; a web view that cannot start fails the test.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/temp_folder.h"
#include "engine/webview/web_view.h"
#include "support/log_count.h"
#include "support/loopback_http_server.h"
#include "support/real_time_pump.h"

// Xlib's macros (None, Status...) after the project's headers.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

using engine::ScriptResult;
using engine::WebView;
using engine::WebViewMessage;
using testing_support::LoopbackHttpServer;

namespace {

constexpr const char* kPage = R"html(<!doctype html>
<html><head><title>Stand-in</title></head>
<body style="background:#123;color:#fff;font:32px sans-serif">
<div id="rgAccount">Account</div>
<script>
  window.addEventListener('load', function () {
    webview.post('ready?cookie=' + encodeURIComponent(document.cookie) + '&name=Ren%C3%A9');
  });
</script>
</body></html>)html";

// Two fields whose page is slow to take each key: every key press holds the page 150 ms, as on a
// machine under load.
constexpr const char* kSlowKeysPage = R"html(<!doctype html>
<html><head><title>Slow keys</title></head>
<body style="margin:0;background:#123;font:24px sans-serif">
<input id="first" style="position:absolute;left:20px;top:40px;width:300px;height:50px">
<input id="second" style="position:absolute;left:20px;top:160px;width:300px;height:50px">
<script>
  window.addEventListener('keydown', function () {
    var until = Date.now() + 150;
    while (Date.now() < until) {}
  }, true);
</script>
</body></html>)html";

// The allowed page with a page of another origin in a frame.
std::string FramingPage(const std::string& frameUrl) {
  return "<!doctype html><html><head><title>Framing</title></head><body><iframe id=\"other\" src=\"" +
         frameUrl + "\" style=\"width:300px;height:200px\"></iframe></body></html>";
}

// In that frame: every way to post from it, a fetch, an image, a frame of its own, navigating
// itself.
constexpr const char* kHostilePage = R"html(<!doctype html>
<html><head><title>Hostile</title></head><body>
<script>
  fetch('webview://frame_fetch').catch(function () {});
  new Image().src = 'webview://frame_image';
  var inner = document.createElement('iframe');
  inner.src = 'webview://frame_subframe';
  document.body.appendChild(inner);
  setTimeout(function () { location.href = 'webview://frame_navigation'; }, 50);
</script>
</body></html>)html";

// The top-level window of that name, shown or not.
GtkWidget* Toplevel(const char* name) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* w = windows; w && !found; w = w->next)
    if (g_strcmp0(gtk_widget_get_name(GTK_WIDGET(w->data)), name) == 0) found = GTK_WIDGET(w->data);
  g_list_free(windows);
  return found;
}

struct RealWebView : ::testing::Test {
  TempFolder data;
  LoopbackHttpServer server{[](const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/page") res.set_content(kPage, "text/html; charset=utf-8");
    else if (req.path == "/slow-keys") res.set_content(kSlowKeysPage, "text/html; charset=utf-8");
    else res.status = 404;
  }};
  engine::World world;
  WebView* view = nullptr;
  std::vector<WebViewMessage> messages;
  std::vector<std::string> finished;
  std::vector<std::pair<int, std::string>> errors;
  std::array<int, 4> configured_{0, 0, 0, 0};  // the window's last configure event: x, y, size

  void SetUp() override {
    engine::SetPersistentDataPath(data.path());
    view = world.CreateObject("Web")->AddComponent<WebView>();
    world.Step(0);
    ASSERT_TRUE(view->HasNativeView()) << "the web view cannot start: " << view->UnavailableReason();
    view->SetAllowedMessageOrigins({server.Url()});
    view->OnMessageReceived.Add([this](const WebViewMessage& m) { messages.push_back(m); });
    view->OnPageFinished.Add([this](const std::string& url, int status) {
      finished.push_back(url + " " + std::to_string(status));
    });
    view->OnPageErrorReceived.Add([this](int code, const std::string& message) {
      errors.emplace_back(code, message);
    });
  }
  void TearDown() override {
    if (GtkWidget* window = Toplevel("webview-window")) g_signal_handlers_disconnect_by_data(window, this);
    engine::SetPersistentDataPath("");
  }

  // Pumps frames with real time passing until `done` or `seconds` passed.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 20) {
    return testing_support::PumpUntil(world, done, seconds);
  }
  // Notes the configure events of the view's window from now on.
  void WatchConfigures() {
    GtkWidget* window = Toplevel("webview-window");
    ASSERT_TRUE(window) << "no window of the web view";
    g_signal_connect(window, "configure-event", G_CALLBACK(&RealWebView::OnConfigure), this);
  }
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* e, gpointer self) {
    static_cast<RealWebView*>(self)->configured_ = {e->x, e->y, e->width, e->height};
    return FALSE;
  }
  // Whether `widget`'s window is viewable where and as large as the X server last configured
  // it, and laid out at that size: a window still being placed or resized is not.
  bool Settled(GtkWidget* widget) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (configured_[2] <= 0 || !gtk_widget_get_mapped(top) || !gtk_widget_get_mapped(widget)) return false;
    Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    const ::Window id = gdk_x11_window_get_xid(gtk_widget_get_window(top));
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, id, &attributes) || attributes.map_state != IsViewable) return false;
    int left = 0, above = 0;
    ::Window child = 0;
    XTranslateCoordinates(x, id, attributes.root, 0, 0, &left, &above, &child);
    GtkAllocation laidOut{};
    gtk_widget_get_allocation(top, &laidOut);
    return configured_ == std::array<int, 4>{left, above, attributes.width, attributes.height} &&
           laidOut.width == attributes.width && laidOut.height == attributes.height;
  }
  // Moves the pointer to the middle of `widget` (where it is now on the screen), its window
  // raised over any other (tests share the display), and tells whether the widget shows the
  // pointer over it.
  static bool PointAt(Display* x, GtkWidget* widget) {
    if ((gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_PRELIGHT) && PointerIn(x, widget))
      return true;
    gdk_window_raise(gtk_widget_get_window(gtk_widget_get_toplevel(widget)));
    GtkAllocation at{};
    gtk_widget_get_allocation(widget, &at);
    int left = 0, top = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &left, &top);
    XTestFakeMotionEvent(x, -1, left + at.x + at.width / 2, top + at.y + at.height / 2, 0);
    XFlush(x);
    return false;
  }
  // The X server's own view: the top-level window under the pointer is `widget`'s.
  static bool PointerIn(Display* x, GtkWidget* widget) {
    const ::Window top = gdk_x11_window_get_xid(gtk_widget_get_window(gtk_widget_get_toplevel(widget)));
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return child == top;
  }
  // Whether the keys go to `widget`'s window: the X focus is on it, or follows the pointer (no
  // window manager, or the root has it) and the pointer is over it.
  static bool HasKeyboard(Display* x, GtkWidget* widget) {
    const ::Window top = gdk_x11_window_get_xid(gtk_widget_get_window(gtk_widget_get_toplevel(widget)));
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus == top ||
           ((focus == PointerRoot || focus == DefaultRootWindow(x)) && PointerIn(x, widget));
  }
  // Whether the view's window is off the screen, as GTK and the X server see it.
  static bool Unmapped(Display* x) {
    GtkWidget* window = Toplevel("webview-window");
    if (!window || gtk_widget_get_mapped(window)) return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x, gdk_x11_window_get_xid(gtk_widget_get_window(window)), &attributes) &&
           attributes.map_state == IsUnmapped;
  }
  ScriptResult Run(const std::string& script) {
    ScriptResult result;
    bool answered = false;
    view->EvaluateJavaScript(script, [&](const ScriptResult& r) {
      result = r;
      answered = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return answered; })) << script;
    return result;
  }
};

// The widget of that name under `widget`, depth first.
GtkWidget* Named(GtkWidget* widget, const char* name) {
  if (g_strcmp0(gtk_widget_get_name(widget), name) == 0) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* child = children; child && !found; child = child->next)
    found = Named(GTK_WIDGET(child->data), name);
  g_list_free(children);
  return found;
}

// The page's widget of the window that holds `bar` (below the bar).
GtkWidget* PageWidget(GtkWidget* inBar) {
  GtkWidget* bar = gtk_widget_get_parent(inBar);
  GList* column = gtk_container_get_children(GTK_CONTAINER(gtk_widget_get_parent(bar)));
  GtkWidget* page = g_list_length(column) == 2 ? GTK_WIDGET(g_list_nth_data(column, 1)) : nullptr;
  g_list_free(column);
  return page;
}

// The shown web view window's widget of that name.
GtkWidget* InShownWindow(const char* name) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* w = windows; w && !found; w = w->next)
    if (gtk_widget_get_mapped(GTK_WIDGET(w->data))) found = Named(GTK_WIDGET(w->data), name);
  g_list_free(windows);
  return found;
}

}  // namespace

TEST_F(RealWebView, CookiesScriptsAndMessagesOfARealPage) {
  const std::string url = server.Url("/page");
  view->SetCookie(url, "geoip_country=FR");
  view->SetCookie(url, "LANG=fr");
  view->Load(url);
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); })) << "no message from the page";
  EXPECT_EQ(messages[0].path, "ready");
  std::string cookie = messages[0].Argument("cookie").value_or("");
  EXPECT_NE(cookie.find("geoip_country=FR"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("LANG=fr"), std::string::npos) << cookie;
  EXPECT_EQ(messages[0].Argument("name"), "René");
  ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
  EXPECT_EQ(finished[0], url + " 200");

  EXPECT_EQ(Run("1 + 2").value, "3");
  EXPECT_EQ(Run("document.getElementById('rgAccount').textContent").value, "\"Account\"");
  ScriptResult thrown = Run("throw new Error('no such thing')");
  EXPECT_FALSE(thrown.ok);

  // A fetch posts with its arguments decoded; several posts in one go arrive in order.
  Run("webview.post('enter_loginForm?src=' + encodeURIComponent('http://x/?a=1'))");
  ASSERT_TRUE(PumpUntil([&] { return messages.size() >= 2; }));
  EXPECT_EQ(messages[1].path, "enter_loginForm");
  EXPECT_EQ(messages[1].Argument("src"), "http://x/?a=1");
  Run("webview.post('one'); webview.post('two'); webview.post('three');");
  ASSERT_TRUE(PumpUntil([&] { return messages.size() >= 5; }));
  EXPECT_EQ(messages[2].path, "one");
  EXPECT_EQ(messages[4].path, "three");
  EXPECT_EQ(Run("document.getElementById('rgAccount') !== null").value, "true");
  EXPECT_EQ(view->Url(), url);
  EXPECT_TRUE(errors.empty());

  // A snapshot of the shown page.
  ASSERT_TRUE(view->Show(false, 0));
  bool written = false, answered = false;
  const std::string png = data / "page.png";
  view->Snapshot(png, [&](bool ok) {
    written = ok;
    answered = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return answered; }));
  EXPECT_TRUE(written);
  EXPECT_GT(std::filesystem::file_size(png), 100u);
}

// Only the allowed origin posts: the same page served by the same host on another port, or
// named by another host, posts nothing.
TEST_F(RealWebView, PagesOfOtherOriginsCannotPost) {
  LoopbackHttpServer otherPort{[](const httplib::Request&, httplib::Response& res) {
    res.set_content(kPage, "text/html; charset=utf-8");
  }};
  const std::string others[] = {otherPort.Url("/page"),
                                "http://localhost:" + std::to_string(server.Port()) + "/page"};
  for (const std::string& url : others) {
    SCOPED_TRACE(url);
    engine::LogCapture log;
    finished.clear();
    view->Load(url);
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    const std::string origin = engine::net::OriginOf(url)->Text();
    ASSERT_TRUE(PumpUntil([&] { return log.Contains(engine::LogLevel::Warning, origin + " was dropped"); }, 10));
    world.Step(1.0f / 60);
    EXPECT_TRUE(messages.empty());
  }
  // The allowed one does.
  view->Load(server.Url("/page"));
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
  EXPECT_EQ(messages[0].path, "ready");
}

// A page of another origin in a frame of the allowed page posts nothing, whichever way it tries:
// its fetch names its own origin, and an image, a frame's source or a navigation name no frame
// at all. The allowed page's own posts still arrive, but for its navigation, which names no frame
// either.
TEST_F(RealWebView, AFrameOfAnotherOriginCannotPostAsThePageAroundIt) {
  LoopbackHttpServer other{[](const httplib::Request&, httplib::Response& res) {
    res.set_content(kHostilePage, "text/html; charset=utf-8");
  }};
  const std::string framing = FramingPage(other.Url("/hostile"));
  LoopbackHttpServer top{[&framing](const httplib::Request&, httplib::Response& res) {
    res.set_content(framing, "text/html; charset=utf-8");
  }};
  view->SetAllowedMessageOrigins({top.Url()});
  engine::LogCapture log;
  auto dropped = [&](std::string_view why) {
    return testing_support::CountLogged(log, engine::LogLevel::Warning, why);
  };
  const std::string otherOrigin = "a page of " + engine::net::OriginOf(other.Url())->Text() + " was dropped";
  const std::string unknown = "from an unknown frame was dropped";
  auto delivered = [&] {
    std::string paths;
    for (const WebViewMessage& m : messages) paths += " " + m.path;
    return paths;
  };
  view->Load(top.Url("/framing"));
  ASSERT_TRUE(PumpUntil([&] { return dropped(otherOrigin) == 1 && dropped(unknown) == 3; }))
      << "the frame's fetch, image, frame and navigation were not all dropped; delivered:" << delivered();
  EXPECT_TRUE(messages.empty()) << delivered();

  Run("webview.post('page_fetch'); location.href = 'webview://page_navigation';");
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty() && dropped(unknown) == 4; }));
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].path, "page_fetch");
  EXPECT_EQ(view->Url(), top.Url("/framing"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(RealWebView, AFailedLoadIsReportedOnceWithoutAnErrorPage) {
  view->Load(LoopbackHttpServer::RefusedUrl("/page"));
  ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
  // Time for an error page to arrive if one were loaded.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
  PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(finished.empty());

  // The view goes on: the next page loads.
  view->Load(server.Url("/page"));
  ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(RealWebView, ClearedCookiesAreGoneForTheNextPage) {
  const std::string url = server.Url("/page");
  view->SetCookie(url, "KQTK=secret; Max-Age=3600");
  view->Load(url);
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
  EXPECT_NE(messages[0].Argument("cookie").value_or("").find("KQTK=secret"), std::string::npos);
  engine::WebViews::Of(world).ClearCookies();
  // The store clears in the background: the page is loaded again until it sees no cookie, for
  // at most 20 s.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string cookie = "?";
  while (cookie != "" && std::chrono::steady_clock::now() < deadline) {
    const size_t seen = messages.size();
    view->Load(url);
    ASSERT_TRUE(PumpUntil([&] { return messages.size() > seen; }));
    cookie = messages.back().Argument("cookie").value_or("?");
  }
  EXPECT_EQ(cookie, "");
}

// The way back never depends on the page: the bar's back arrow above it takes a real click of
// the pointer (the X server's test extension, as a mouse would), and the Escape key goes to the
// shown page's window and asks to close too.
TEST_F(RealWebView, TheBarsBackArrowAndTheEscapeKeyAskToClose) {
  int asked = 0;
  view->OnShouldClose = [&] {
    ++asked;
    return true;
  };
  view->Load(server.Url("/page"));
  ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
  WatchConfigures();
  ASSERT_TRUE(view->Show(false, 0));
  GtkWidget* back = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    back = InShownWindow("webview-back");
    return back && gtk_widget_get_mapped(back) && gtk_widget_get_allocated_width(back) > 0;
  })) << "no back arrow in the shown window";
  // The window stays where it was shown: its size and place as the X server configured it.
  ASSERT_TRUE(PumpUntil([&] { return Settled(back); })) << "the shown window did not settle";
  GtkWidget* barWidget = InShownWindow("webview-bar");
  ASSERT_TRUE(barWidget);
  GtkAllocation arrow{}, bar{};
  gtk_widget_get_allocation(back, &arrow);
  gtk_widget_get_allocation(barWidget, &bar);
  EXPECT_GE(arrow.width, 44);
  EXPECT_GE(arrow.height, 44);
  EXPECT_LE(arrow.y + arrow.height, bar.y + bar.height) << "the arrow is in the bar";
  GList* column = gtk_container_get_children(GTK_CONTAINER(gtk_widget_get_parent(barWidget)));
  const guint parts = g_list_length(column);
  GtkAllocation web{};
  if (parts == 2) gtk_widget_get_allocation(GTK_WIDGET(g_list_nth_data(column, 1)), &web);
  g_list_free(column);
  ASSERT_EQ(parts, 2u) << "the bar and the page";
  EXPECT_GE(web.y, bar.y + bar.height) << "the page starts below the bar";

  // A click in the arrow's middle once the arrow sees the pointer over it.
  Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  ASSERT_TRUE(PumpUntil([&] { return PointAt(x, back); })) << "the pointer never got over the arrow";
  XTestFakeButtonEvent(x, 1, True, 0);
  XTestFakeButtonEvent(x, 1, False, 0);
  XFlush(x);
  ASSERT_TRUE(PumpUntil([&] { return asked == 1; }, 10)) << "the arrow's click did not ask";
  EXPECT_FALSE(view->IsShowing());
  // Gone from the screen before it is shown again: a focus GTK still reports from the first
  // showing says nothing about the second.
  ASSERT_TRUE(PumpUntil([&] { return Unmapped(x); })) << "the hidden window stayed mapped";

  // Shown again: once the X server gives it the keyboard, Escape asks.
  ASSERT_TRUE(view->Show(false, 0));
  ASSERT_TRUE(PumpUntil([&] {
    GtkWidget* shown = InShownWindow("webview-back");
    return shown && Settled(shown) && HasKeyboard(x, shown) &&
           gtk_window_has_toplevel_focus(GTK_WINDOW(gtk_widget_get_toplevel(shown)));
  })) << "the shown page's window has no keyboard";
  const KeyCode escape = XKeysymToKeycode(x, XK_Escape);
  XTestFakeKeyEvent(x, escape, True, 0);
  XTestFakeKeyEvent(x, escape, False, 0);
  XFlush(x);
  ASSERT_TRUE(PumpUntil([&] { return asked == 2; }, 10)) << "Escape did not ask";
  EXPECT_FALSE(view->IsShowing());
}

// Keys and clicks reach the page in the order they were made, also when the page is slow to take
// keys: the letters typed before a click on the next field stay in the field they were typed in,
// and those typed after it go to the next one. The click comes with the pointer already over the
// next field, or moved there at once.
TEST_F(RealWebView, KeysAndClicksReachASlowPageInTheOrderTheyCame) {
  Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  auto type = [&](const char* letters) {
    for (const char* c = letters; *c; ++c) {
      const KeyCode code = XKeysymToKeycode(x, XStringToKeysym(std::string(1, *c).c_str()));
      XTestFakeKeyEvent(x, code, True, 0);
      XTestFakeKeyEvent(x, code, False, 0);
    }
  };
  view->Load(server.Url("/slow-keys"));
  ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
  WatchConfigures();
  ASSERT_TRUE(view->Show(false, 0));
  GtkWidget* page = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    GtkWidget* back = InShownWindow("webview-back");
    page = back ? PageWidget(back) : nullptr;
    return page && Settled(back) && gtk_widget_get_allocated_height(page) > 0;
  })) << "the shown window did not settle";
  // Where the page is on the screen.
  int left = 0, top = 0;
  gdk_window_get_origin(gtk_widget_get_window(page), &left, &top);
  if (!gtk_widget_get_has_window(page)) {
    GtkAllocation at{};
    gtk_widget_get_allocation(page, &at);
    left += at.x;
    top += at.y;
  }
  const int firstY = top + 65, secondY = top + 185, middle = left + 170;
  gdk_window_raise(gtk_widget_get_window(gtk_widget_get_toplevel(page)));

  for (bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "the pointer moved to the next field with the click" : "the pointer over the next field");
    ASSERT_EQ(Run("document.getElementById('first').value = document.getElementById('second').value = '';"
                  "document.getElementById('first').focus(); document.activeElement.id").value,
              "\"first\"");
    XTestFakeMotionEvent(x, -1, middle, moved ? firstY : secondY, 0);
    XFlush(x);
    ASSERT_TRUE(PumpUntil([&] {
      return HasKeyboard(x, page) && gtk_window_has_toplevel_focus(GTK_WINDOW(gtk_widget_get_toplevel(page)));
    })) << "the shown page's window has no keyboard";
    type("abc");
    if (moved) XTestFakeMotionEvent(x, -1, middle, secondY, 0);
    XTestFakeButtonEvent(x, 1, True, 0);
    XTestFakeButtonEvent(x, 1, False, 0);
    type("de");
    XFlush(x);
    std::string fields;
    PumpUntil([&] {
      fields = Run("document.getElementById('first').value + '|' + document.getElementById('second').value").value;
      return fields.size() >= 8;  // "abc|de" and its quotes
    }, 20);
    EXPECT_EQ(fields, "\"abc|de\"");
  }
}
