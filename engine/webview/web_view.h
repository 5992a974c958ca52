#pragma once
// An embedded web page in a window of its own: the `WebView` component, the platform behind it
// and the world service that pumps that platform from the frame loop.
//
// - The platform (`IWebPlatform`) is WebKitGTK (webkit_platform.h) unless a test installs
//   another (scripted_web_platform.h) with `WebViews::UsePlatform` before the first view.
// - A `WebView` makes its native view when it is created and destroys it with itself. When the
//   platform cannot start (no display), every request still ends: a load reports a page error,
//   a script answers "not run", `Show` returns false.
// - Everything the page or the platform reports reaches the component on the main thread in a
//   later frame (`World::frameStart`, after the platform was pumped), never inside a call:
//   page started, finished (address, HTTP status), failed (code, text), messages, script
//   results, the close request.
// - Messages: a page posts "webview://<path>?<arguments>" by calling `webview.post(text)` (a
//   script the view injects at the start of every page; it fetches that address). A message is
//   delivered only when the origin of the frame that posted it (scheme, host and port,
//   net::OriginOf; a frame's own, never that of the page around it) is one of
//   `SetAllowedMessageOrigins` (none by default); the others are dropped with a logged warning
//   that names only the origin. A message whose frame is not known is dropped too: with WebKit,
//   one posted by navigating to that address (the navigation is stopped, the page stays) or
//   by a request that names no origin (an image). Arguments are percent-decoded.
// - Cookies set with `SetCookie` are in place before the next `Load` starts. `WebViews::
//   ClearCookies` empties the store every view shares (it is kept on disk between runs).
// - `SetLoadTimeout` (off by default): a page that has not finished after that many seconds of
//   unscaled time is stopped and reported as a page error (kLoadTimedOut).
// - The view's window has the game's bar above the page, with a back arrow the page never
//   covers. The close request (that arrow, the window's close button, the Escape key: the back
//   key) asks `OnShouldClose`; true, or no handler, hides the view. A shown view is in front and
//   has the keyboard.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/net/url.h"

namespace engine {

class World;

inline constexpr std::string_view kWebMessageScheme = "webview";

struct WebViewMessage {
  std::string path;  // "loggedIn"
  std::vector<std::pair<std::string, std::string>> arguments;  // decoded, in order
  std::string rawMessage;  // "webview://loggedIn?username=..." as posted
  // The value of the first argument called `name`; nothing when there is none.
  std::optional<std::string> Argument(std::string_view name) const;
  // Parses "webview://path?query"; nothing for another scheme.
  static std::optional<WebViewMessage> Parse(std::string_view raw);
};

struct ScriptResult {
  bool ok = false;    // the script ran without an error
  std::string value;  // its value as JSON text ("3", "\"text\"", "null"), or the error
};

// Page errors the view reports itself (the platform's own codes are its business).
inline constexpr int kWebViewUnavailable = -1000;  // the platform could not start
inline constexpr int kLoadTimedOut = -1001;
inline constexpr int kWebProcessEnded = -1002;     // the page's process crashed or was killed

// What a native view reports; it may call these at any time while the platform is pumped.
class IWebViewSink {
 public:
  virtual ~IWebViewSink() = default;
  virtual void PageStarted(const std::string& url) = 0;
  virtual void PageFinished(const std::string& url, int status) = 0;
  virtual void PageFailed(int code, const std::string& message) = 0;
  // `origin`: the origin of the frame that posted it ("https://operator.test"), or that frame's
  // address; "null" for a frame without one; empty when the frame is not known.
  virtual void MessagePosted(const std::string& raw, const std::string& origin) = 0;
  virtual void CloseRequested() = 0;
};

class INativeWebView {
 public:
  using ScriptDone = std::function<void(ScriptResult)>;
  using SnapshotDone = std::function<void(bool written)>;
  virtual ~INativeWebView() = default;
  // "name=value[; attributes]" for the address's host.
  virtual void SetCookie(const std::string& url, const std::string& cookie) = 0;
  virtual void SetBackgroundColor(Color color) = 0;
  virtual void Load(const std::string& url) = 0;
  virtual void StopLoading() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetOpacity(float alpha) = 0;
  // `done` runs exactly once, also when the view goes first (ok false).
  virtual void EvaluateScript(const std::string& script, ScriptDone done) = 0;
  virtual void AddStartScript(const std::string& script) = 0;
  // Writes what the view shows as PNG.
  virtual void Snapshot(const std::string& path, SnapshotDone done) = 0;
  virtual std::string Url() const = 0;
};

class IWebPlatform {
 public:
  virtual ~IWebPlatform() = default;
  // Null, with `error` set, when no view can be made here.
  virtual std::unique_ptr<INativeWebView> CreateView(IWebViewSink& sink, std::string* error) = 0;
  virtual void ClearCookies() = 0;
  // Runs what the platform has to do; called once per frame.
  virtual void Pump() = 0;
};

class WebView;

class WebViews {
 public:
  explicit WebViews(World& world);
  ~WebViews();
  WebViews(const WebViews&) = delete;
  WebViews& operator=(const WebViews&) = delete;

  static WebViews& Of(World& world);

  // Before the first view is made; the WebKitGTK platform otherwise.
  void UsePlatform(std::unique_ptr<IWebPlatform> platform);
  IWebPlatform& Platform();
  // Empties the cookie store of every view.
  void ClearCookies();
  // The frame pump: the platform, then each view's reports.
  void Pump();

  // Size in pixels of the windows views open (the game window's by default).
  void SetWindowSize(int width, int height);
  std::pair<int, int> WindowSize() const { return {width_, height_}; }
  // The game window's place and size on the screen: a view shows over it.
  void SetWindowFrame(int x, int y, int width, int height);
  // The place set with SetWindowFrame; nothing before.
  std::optional<std::pair<int, int>> WindowPosition() const { return position_; }

 private:
  friend class WebView;
  void Add(WebView* view);
  void Remove(WebView* view);

  World& world_;
  EventToken frameToken_ = 0;
  std::unique_ptr<IWebPlatform> platform_;
  std::vector<Handle<WebView>> views_;
  int width_ = 540, height_ = 960;
  std::optional<std::pair<int, int>> position_;
};

class WebView : public Component, private IWebViewSink {
 public:
  using ScriptCallback = std::function<void(const ScriptResult&)>;

  Event<const std::string&> OnPageStarted;            // url
  Event<const std::string&, int> OnPageFinished;      // url, HTTP status
  Event<int, const std::string&> OnPageErrorReceived; // code, message
  Event<const WebViewMessage&> OnMessageReceived;
  // The close request; true lets the view hide. No handler: it hides.
  std::function<bool()> OnShouldClose;

  ~WebView() override;

  // Origins whose pages may post messages: "https://operator.test" (an address stands for its
  // origin). Entries that name no origin are left out with a logged warning.
  void SetAllowedMessageOrigins(const std::vector<std::string>& origins);
  void SetCookie(const std::string& url, const std::string& cookie);
  void SetBackgroundColor(Color color);
  void Load(const std::string& url);
  void Stop();
  // Shows the window, fading it in over `duration` seconds when `fade`; `done` runs when shown.
  // False (and `done` never runs) when there is no native view.
  bool Show(bool fade, float duration, std::function<void()> done = {});
  void Hide();
  bool IsShowing() const { return showing_; }
  // `done` (optional) runs exactly once in a later frame.
  void EvaluateJavaScript(const std::string& script, ScriptCallback done = {});
  // Runs at the start of every page loaded from now on (top frame only).
  void AddStartScript(const std::string& script);
  void SetLoadTimeout(float seconds) { loadTimeout_ = seconds; }
  // PNG of what the view shows; `done(false)` without a native view.
  void Snapshot(const std::string& path, std::function<void(bool)> done);
  // The address of the page shown (empty before the first load).
  std::string Url() const;
  // The native view exists.
  bool HasNativeView() const { return native_ != nullptr; }
  const std::string& UnavailableReason() const { return unavailable_; }
  bool IsLoading() const { return loading_; }

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  friend class WebViews;
  void PageStarted(const std::string& url) override;
  void PageFinished(const std::string& url, int status) override;
  void PageFailed(int code, const std::string& message) override;
  void MessagePosted(const std::string& raw, const std::string& origin) override;
  void CloseRequested() override;

  struct Started { std::string url; };
  struct Finished { std::string url; int status; };
  struct Failed { int code; std::string message; };
  struct Posted { std::string raw; std::string origin; };
  struct Close {};
  struct Call { std::function<void()> run; };
  using Report = std::variant<Started, Finished, Failed, Posted, Close, Call>;
  void Queue(Report report) { reports_.push_back(std::move(report)); }
  void Deliver();
  bool OriginAllowed(const std::string& origin) const;

  std::unique_ptr<INativeWebView> native_;
  std::string unavailable_;
  std::vector<Report> reports_;
  std::vector<net::Origin> allowedOrigins_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool showing_ = false;
  bool loading_ = false;
  float loadTimeout_ = 0;
  float loadElapsed_ = 0;
  // The fade of the running Show.
  float fadeDuration_ = 0, fadeElapsed_ = 0;
  bool fading_ = false;
  std::function<void()> fadeDone_;
};

// `text` as a JavaScript string literal in single quotes: every character that could end the
// literal or the script ("'", "\", line breaks, "<" of "</script>") is escaped.
std::string JavaScriptString(std::string_view text);

}  // namespace engine
