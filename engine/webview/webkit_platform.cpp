#include "engine/webview/webkit_platform.h"

#include <webkit2/webkit2.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/files.h"

namespace engine {
namespace {

constexpr int kPumpLimit = 200;  // main-loop iterations per frame at most
// How long the next input event waits at most for the page to take the one before it.
constexpr guint kInputWaitMs = 1000;
// The script world of the waits' scripts (the page's own scripts never see it).
constexpr const char* kInputWorld = "trainer-input-order";

// The game's colours behind the page and in the bar: a gold ring around a gold arrow on the
// header's green.
constexpr const char* kBarStyle =
    "#webview-window { background: #0b3a2b; }\n"
    "#webview-bar { background: #0b3a2b; border-bottom: 2px solid #d1a43a; padding: 8px 14px; }\n"
    "#webview-back { min-width: 44px; min-height: 44px; padding: 0; border-radius: 26px;"
    " border: 4px solid #d1a43a; background: #17604a; background-image: none; box-shadow: none;"
    " color: #f4cf63; font: bold 24px \"DejaVu Sans\", sans-serif; }\n"
    "#webview-back:hover { background: #1e7659; }\n"
    "#webview-back:active { background: #124c3b; }\n";

// A reference-counted link from GLib callbacks to a view: the view clears `view` when it goes,
// so a late callback (a script result, a cookie stored) finds nothing to call.
class WebKitView;
struct ViewLink {
  WebKitView* view = nullptr;
};

class WebKitPlatform;

class WebKitView final : public INativeWebView {
 public:
  WebKitView(WebKitPlatform& platform, IWebViewSink& sink, WebKitWebContext* context, int width,
             int height);
  ~WebKitView() override;

  void SetCookie(const std::string& url, const std::string& cookie) override;
  void SetBackgroundColor(Color color) override;
  void Load(const std::string& url) override;
  void StopLoading() override;
  void SetVisible(bool visible) override;
  void SetOpacity(float alpha) override;
  void EvaluateScript(const std::string& script, ScriptDone done) override;
  void AddStartScript(const std::string& script) override;
  void Snapshot(const std::string& path, SnapshotDone done) override;
  std::string Url() const override;

  // From the platform's scheme handler.
  void Message(const std::string& raw, const std::string& origin) { sink_.MessagePosted(raw, origin); }
  WebKitWebView* View() const { return view_; }
  GtkWidget* Window() const { return window_; }
  void CookieStored();
  // An input event of this view's window, from GDK's queue: handed on in the order it came.
  void TakeInput(GdkEvent* event);

 private:
  void HandOn(GdkEvent* event);
  bool ReachesPage(const GdkEvent* event) const;
  void AwaitPage();
  void PageTookInput(uint64_t wait);
  void HandOnQueued();
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri,
                               GError* error, gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static void OnProcessEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                             gpointer self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static void OnBackClicked(GtkButton* button, gpointer self);

  WebKitPlatform& platform_;
  IWebViewSink& sink_;
  GtkWidget* window_ = nullptr;
  GtkWidget* back_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  std::shared_ptr<ViewLink> link_ = std::make_shared<ViewLink>();
  int pendingCookies_ = 0;
  std::string pendingLoad_;
  bool quietFinish_ = false;
  // Input waiting for the page to take the event handed on before it (copies, owned).
  std::deque<GdkEvent*> input_;
  bool awaitingPage_ = false;
  uint64_t inputWait_ = 0;  // number of the running wait
  guint inputTimeout_ = 0;
};

class WebKitPlatform final : public IWebPlatform {
 public:
  explicit WebKitPlatform(World& world) : world_(world) {}
  ~WebKitPlatform() override;

  std::unique_ptr<INativeWebView> CreateView(IWebViewSink& sink, std::string* error) override;
  void ClearCookies() override;
  void Pump() override;

  WebKitCookieManager* Cookies() const { return cookies_; }
  const WebViews& Views() const { return WebViews::Of(world_); }
  void Register(WebKitView* view) { views_.push_back(view); }
  void Unregister(WebKitView* view) { std::erase(views_, view); }

 private:
  bool Start(std::string* error);
  static void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer self);

  static void OnGdkEvent(GdkEvent* event, gpointer self);

  World& world_;
  bool tried_ = false;
  bool started_ = false;
  std::string startError_;
  WebKitWebsiteDataManager* data_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitCookieManager* cookies_ = nullptr;
  std::vector<WebKitView*> views_;
};

// --- the platform

WebKitPlatform::~WebKitPlatform() {
  // GTK's own handler again.
  if (started_) gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
  if (context_) g_object_unref(context_);
  if (data_) g_object_unref(data_);
  // Lets the views' windows go before the process ends.
  if (started_)
    for (int i = 0; i < kPumpLimit && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

bool WebKitPlatform::Start(std::string* error) {
  if (tried_) {
    if (!started_ && error) *error = startError_;
    return started_;
  }
  tried_ = true;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    startError_ = "no X display (DISPLAY is not set)";
    if (error) *error = startError_;
    return false;
  }
  // The game window is an X11 window; GTK joins it there.
  setenv("GDK_BACKEND", "x11", 0);
  if (!gtk_init_check(nullptr, nullptr)) {
    startError_ = "GTK cannot open the display " + std::string(display);
    if (error) *error = startError_;
    return false;
  }
  std::string folder = files::Join(PersistentDataPath(), "webview");
  files::CreateDirectories(folder);
  std::string dataFolder = files::Join(folder, "data"), cacheFolder = files::Join(folder, "cache");
  data_ = webkit_website_data_manager_new("base-data-directory", dataFolder.c_str(),
                                          "base-cache-directory", cacheFolder.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data_);
  cookies_ = webkit_website_data_manager_get_cookie_manager(data_);
  std::string cookieFile = files::Join(folder, "cookies.sqlite");
  webkit_cookie_manager_set_persistent_storage(cookies_, cookieFile.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  webkit_cookie_manager_set_accept_policy(cookies_, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
  webkit_web_context_register_uri_scheme(context_, std::string(kWebMessageScheme).c_str(),
                                         &WebKitPlatform::OnSchemeRequest, this, nullptr);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(
      webkit_web_context_get_security_manager(context_), std::string(kWebMessageScheme).c_str());
  // The game's bar above every page: its back arrow is never covered by the page.
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kBarStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  // The input of the views' windows goes through their queues first (see TakeInput); GTK gets
  // every other event as before.
  gdk_event_handler_set(&WebKitPlatform::OnGdkEvent, this, nullptr);
  started_ = true;
  return true;
}

void WebKitPlatform::OnGdkEvent(GdkEvent* event, gpointer self) {
  auto* platform = static_cast<WebKitPlatform*>(self);
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_FOCUS_CHANGE:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
      if (GdkWindow* window = event->any.window) {
        GdkWindow* top = gdk_window_get_toplevel(window);
        for (WebKitView* view : platform->views_)
          if (gtk_widget_get_window(view->Window()) == top) {
            view->TakeInput(event);
            return;
          }
      }
      break;
    default:
      break;
  }
  gtk_main_do_event(event);
}

std::unique_ptr<INativeWebView> WebKitPlatform::CreateView(IWebViewSink& sink, std::string* error) {
  if (!Start(error)) return nullptr;
  auto [width, height] = WebViews::Of(world_).WindowSize();
  return std::make_unique<WebKitView>(*this, sink, context_, width, height);
}

void WebKitPlatform::ClearCookies() {
  if (!data_) {
    // Nothing started this run: the stored cookies are in the file.
    std::string file = files::Join(files::Join(PersistentDataPath(), "webview"), "cookies.sqlite");
    files::DeleteFile(file);
    return;
  }
  webkit_website_data_manager_clear(data_, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, nullptr, nullptr);
}

void WebKitPlatform::Pump() {
  if (!started_) return;
  for (int i = 0; i < kPumpLimit && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

void WebKitPlatform::OnSchemeRequest(WebKitURISchemeRequest* request, gpointer self) {
  auto* platform = static_cast<WebKitPlatform*>(self);
  WebKitWebView* source = webkit_uri_scheme_request_get_web_view(request);
  std::string raw = webkit_uri_scheme_request_get_uri(request);
  // The origin of the frame that made the request, as a fetch from it names it ("null" for a
  // frame without one: a sandboxed or data frame). A request that names none (an image, a
  // frame's source) may come from any frame of the page, the page's own or another origin's in
  // a frame of it: its message is dropped.
  std::string origin;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request))
    if (const char* value = soup_message_headers_get_one(headers, "Origin")) origin = value;
  for (WebKitView* view : platform->views_)
    if (view->View() == source) view->Message(raw, origin);

  GInputStream* body = g_memory_input_stream_new_from_data("", 0, nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, 0);
  webkit_uri_scheme_response_set_content_type(response, "text/plain");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!origin.empty()) soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

// --- a view

WebKitView::WebKitView(WebKitPlatform& platform, IWebViewSink& sink, WebKitWebContext* context,
                       int width, int height)
    : platform_(platform), sink_(sink) {
  link_->view = this;
  cancellable_ = g_cancellable_new();
  content_ = webkit_user_content_manager_new();
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                       "user-content-manager", content_, nullptr));
  g_object_ref_sink(view_);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitView::OnLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(&WebKitView::OnLoadFailed), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebKitView::OnDecidePolicy), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&WebKitView::OnProcessEnded), this);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), "Account");
  gtk_widget_set_name(window_, "webview-window");
  gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
  // The bar with the back arrow on top, the page below it.
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_set_name(bar, "webview-bar");
  back_ = gtk_button_new_with_label("\u2190");
  gtk_widget_set_name(back_, "webview-back");
  gtk_widget_set_can_focus(back_, FALSE);
  gtk_box_pack_start(GTK_BOX(bar), back_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), column);
  g_signal_connect(back_, "clicked", G_CALLBACK(&WebKitView::OnBackClicked), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&WebKitView::OnDelete), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(&WebKitView::OnKey), this);
  // Realised but not shown: pages load and run while the window is hidden.
  gtk_widget_show_all(column);
  gtk_widget_realize(window_);
  platform_.Register(this);
}

WebKitView::~WebKitView() {
  platform_.Unregister(this);
  link_->view = nullptr;
  if (inputTimeout_) g_source_remove(inputTimeout_);
  for (GdkEvent* event : input_) gdk_event_free(event);
  input_.clear();
  g_cancellable_cancel(cancellable_);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(back_, this);
  webkit_web_view_stop_loading(view_);
  gtk_widget_destroy(window_);
  g_object_unref(view_);
  g_object_unref(content_);
  g_object_unref(cancellable_);
}

void WebKitView::SetCookie(const std::string& url, const std::string& cookie) {
  GUri* origin = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!origin) {
    log::Warning("WebView: a cookie for an address that does not parse was not set");
    return;
  }
  SoupCookie* parsed = soup_cookie_parse(cookie.c_str(), origin);
  g_uri_unref(origin);
  if (!parsed) {
    log::Warning("WebView: a cookie that does not parse was not set");
    return;
  }
  ++pendingCookies_;
  auto* link = new std::shared_ptr<ViewLink>(link_);
  webkit_cookie_manager_add_cookie(
      platform_.Cookies(), parsed, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* held = static_cast<std::shared_ptr<ViewLink>*>(data);
        GError* error = nullptr;
        webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, &error);
        if (error) {
          log::Warning(std::string("WebView: a cookie was not stored: ") + error->message);
          g_error_free(error);
        }
        if (WebKitView* view = (*held)->view) view->CookieStored();
        delete held;
      },
      link);
  soup_cookie_free(parsed);
}

void WebKitView::CookieStored() {
  if (--pendingCookies_ > 0 || pendingLoad_.empty()) return;
  std::string url = std::exchange(pendingLoad_, {});
  Load(url);
}

void WebKitView::SetBackgroundColor(Color color) {
  GdkRGBA rgba{color.r, color.g, color.b, color.a};
  webkit_web_view_set_background_color(view_, &rgba);
}

void WebKitView::Load(const std::string& url) {
  if (pendingCookies_ > 0) {
    pendingLoad_ = url;
    return;
  }
  webkit_web_view_load_uri(view_, url.c_str());
}

void WebKitView::StopLoading() {
  pendingLoad_.clear();
  webkit_web_view_stop_loading(view_);
}

void WebKitView::SetVisible(bool visible) {
  if (visible) {
    // Over the game window, as large.
    const WebViews& views = platform_.Views();
    if (auto position = views.WindowPosition())
      gtk_window_move(GTK_WINDOW(window_), position->first, position->second);
    gtk_window_resize(GTK_WINDOW(window_), views.WindowSize().first, views.WindowSize().second);
    gtk_widget_show_all(window_);
    // In front and given the keys: the page's fields and the back key reach it.
    gtk_window_present(GTK_WINDOW(window_));
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  } else {
    gtk_widget_hide(window_);
  }
}

void WebKitView::SetOpacity(float alpha) { gtk_widget_set_opacity(window_, alpha); }

void WebKitView::EvaluateScript(const std::string& script, ScriptDone done) {
  struct Pending {
    std::shared_ptr<ViewLink> link;
    ScriptDone done;
  };
  auto* pending = new Pending{link_, std::move(done)};
  webkit_web_view_evaluate_javascript(
      view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, cancellable_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        ScriptResult out;
        if (error) {
          out.value = error->message;
          g_error_free(error);
        } else {
          out.ok = true;
          gchar* json = value && !jsc_value_is_undefined(value) ? jsc_value_to_json(value, 0) : nullptr;
          out.value = json ? json : "null";
          g_free(json);
        }
        if (value) g_object_unref(value);
        if (pending->link->view && pending->done) pending->done(std::move(out));
        delete pending;
      },
      pending);
}

void WebKitView::AddStartScript(const std::string& script) {
  WebKitUserScript* user = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                  nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, user);
  webkit_user_script_unref(user);
}

void WebKitView::Snapshot(const std::string& path, SnapshotDone done) {
  struct Pending {
    std::shared_ptr<ViewLink> link;
    std::string path;
    SnapshotDone done;
  };
  auto* pending = new Pending{link_, path, std::move(done)};
  webkit_web_view_get_snapshot(
      view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, cancellable_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        GError* error = nullptr;
        cairo_surface_t* surface =
            webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
        bool written = false;
        if (surface) {
          written = cairo_surface_write_to_png(surface, pending->path.c_str()) == CAIRO_STATUS_SUCCESS;
          cairo_surface_destroy(surface);
        }
        if (error) {
          log::Warning(std::string("WebView: snapshot failed: ") + error->message);
          g_error_free(error);
        }
        if (pending->link->view && pending->done) pending->done(written);
        delete pending;
      },
      pending);
}

std::string WebKitView::Url() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri ? uri : "";
}

// Input in the order it came. WebKit sends keys and pointer events to the page's process through
// queues of their own, each holding its next event until the page has taken the last one: while
// the page is slow to take a key, a click overtakes the keys typed before it (they land in the
// field clicked), and a key can overtake a click waiting behind a mouse move. So an event that
// reaches the page is followed by a script run in the page (in a world of its own), whose answer
// comes once the page has handled the event; until then the window's later input waits here,
// in order. A page that never answers holds the input at most kInputWaitMs per event.
void WebKitView::TakeInput(GdkEvent* event) {
  if (!awaitingPage_ && input_.empty()) {
    std::shared_ptr<ViewLink> link = link_;
    HandOn(event);
    if (link->view) HandOnQueued();
    return;
  }
  // Pointer moves waiting in a row: the last one says where the pointer is.
  if (event->type == GDK_MOTION_NOTIFY && !input_.empty() && input_.back()->type == GDK_MOTION_NOTIFY &&
      input_.back()->any.window == event->any.window) {
    gdk_event_free(input_.back());
    input_.back() = gdk_event_copy(event);
    return;
  }
  input_.push_back(gdk_event_copy(event));
}

bool WebKitView::ReachesPage(const GdkEvent* event) const {
  GtkWidget* page = GTK_WIDGET(view_);
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
      return gtk_window_get_focus(GTK_WINDOW(window_)) == page;
    case GDK_FOCUS_CHANGE:
      return false;
    default:
      // Pointer events go to the window they happen in: the page's, or another widget's (the
      // bar's back arrow, a dialog of the page drawn over it).
      return gtk_widget_get_realized(page) && event->any.window == gtk_widget_get_window(page);
  }
}

void WebKitView::HandOn(GdkEvent* event) {
  const bool toPage = ReachesPage(event);
  // Input that comes while GTK handles this event waits behind it.
  awaitingPage_ = true;
  std::shared_ptr<ViewLink> link = link_;
  gtk_main_do_event(event);
  if (!link->view) return;
  if (toPage)
    AwaitPage();
  else
    awaitingPage_ = false;
}

void WebKitView::AwaitPage() {
  const uint64_t wait = ++inputWait_;
  struct Pending {
    std::shared_ptr<ViewLink> link;
    uint64_t wait;
  };
  webkit_web_view_evaluate_javascript(
      view_, "0", -1, kInputWorld, nullptr, cancellable_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        GError* error = nullptr;
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error))
          g_object_unref(value);
        if (error) g_error_free(error);
        if (WebKitView* view = pending->link->view) view->PageTookInput(pending->wait);
        delete pending;
      },
      new Pending{link_, wait});
  if (inputTimeout_) g_source_remove(inputTimeout_);
  inputTimeout_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, kInputWaitMs,
      [](gpointer data) -> gboolean {
        auto* pending = static_cast<Pending*>(data);
        if (WebKitView* view = pending->link->view) {
          view->inputTimeout_ = 0;
          view->PageTookInput(pending->wait);
        }
        return G_SOURCE_REMOVE;
      },
      new Pending{link_, wait}, [](gpointer data) { delete static_cast<Pending*>(data); });
}

void WebKitView::PageTookInput(uint64_t wait) {
  if (!awaitingPage_ || wait != inputWait_) return;
  if (inputTimeout_) {
    g_source_remove(inputTimeout_);
    inputTimeout_ = 0;
  }
  awaitingPage_ = false;
  HandOnQueued();
}

void WebKitView::HandOnQueued() {
  std::shared_ptr<ViewLink> link = link_;
  while (link->view && !awaitingPage_ && !input_.empty()) {
    GdkEvent* event = input_.front();
    input_.pop_front();
    // GTK follows a press that makes a double or triple click with a second event for it, and
    // WebKit takes only that one (it looks for it in GDK's queue, where it is no longer).
    const bool doubled = event->type == GDK_BUTTON_PRESS && !input_.empty() &&
                         (input_.front()->type == GDK_2BUTTON_PRESS || input_.front()->type == GDK_3BUTTON_PRESS) &&
                         event->any.window == gtk_widget_get_window(GTK_WIDGET(view_));
    if (!doubled) HandOn(event);
    gdk_event_free(event);
  }
}

void WebKitView::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* me = static_cast<WebKitView*>(self);
  std::string url = me->Url();
  if (event == WEBKIT_LOAD_STARTED) {
    me->sink_.PageStarted(url);
  } else if (event == WEBKIT_LOAD_FINISHED) {
    // A finish follows a failure too; the failure was the answer then.
    if (me->quietFinish_) {
      me->quietFinish_ = false;
      return;
    }
    int status = 0;
    if (WebKitWebResource* resource = webkit_web_view_get_main_resource(view))
      if (WebKitURIResponse* response = webkit_web_resource_get_response(resource))
        status = static_cast<int>(webkit_uri_response_get_status_code(response));
    me->sink_.PageFinished(url, status);
  }
}

gboolean WebKitView::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                  gpointer self) {
  auto* me = static_cast<WebKitView*>(self);
  // The finish that follows is not a page.
  me->quietFinish_ = true;
  // A load that was stopped or replaced by the next one: nothing went wrong.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
  me->sink_.PageFailed(error ? error->code : 0, error ? error->message : "The page failed to load");
  // Handled: WebKit would otherwise load its own error page later.
  return TRUE;
}

gboolean WebKitView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer self) {
  auto* me = static_cast<WebKitView*>(self);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri || !WebViewMessage::Parse(uri)) return FALSE;
  // A message posted by navigating, the page's or one of its frames' (WebKit says neither which
  // frame navigates nor from where): it names no frame and is dropped. The page stays.
  me->sink_.MessagePosted(uri, "");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void WebKitView::OnProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  static_cast<WebKitView*>(self)->sink_.PageFailed(kWebProcessEnded, "The page's process ended");
}

gboolean WebKitView::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<WebKitView*>(self)->sink_.CloseRequested();
  return TRUE;  // the component decides whether the window hides
}

void WebKitView::OnBackClicked(GtkButton*, gpointer self) {
  static_cast<WebKitView*>(self)->sink_.CloseRequested();
}

gboolean WebKitView::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  static_cast<WebKitView*>(self)->sink_.CloseRequested();
  return TRUE;
}

}  // namespace

std::unique_ptr<IWebPlatform> MakeWebKitPlatform(World& world) {
  return std::make_unique<WebKitPlatform>(world);
}

}  // namespace engine

// Memory that GTK, GLib, fontconfig and WebKit keep for the life of the process is not a leak
// of ours: the leak checker of sanitizer builds reads this list (other builds never call it).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libpango\n"
         "leak:libcairo.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libatk\n"
         "leak:libatspi.so\n"
         "leak:libdbus-1.so\n"
         "leak:libgdk_pixbuf\n"
         "leak:libsoup-3.0.so\n"
         "leak:libEGL\n"
         "leak:libGLX\n"
         "leak:libX11.so\n";
}
