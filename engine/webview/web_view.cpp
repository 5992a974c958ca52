/*
 * Connects embedded pages to the game's frame loop. The world service owns the platform, made on
 * first use, and at each frame start pumps it and then lets its views deliver their reports.
 * Native callbacks during the pump only append to a view's `reports_`; `Deliver` later updates the
 * loading state, filters messages by origin and invokes the events. Fades and the load timeout run
 * separately in `OnFrame`, from unscaled time. Script and snapshot callbacks handed to the native
 * view share an alive flag with the component, since they can run during its teardown.
 */
#include "engine/webview/web_view.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/ascii.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/url.h"
#include "engine/webview/webkit_platform.h"

namespace engine {
namespace {

// Defines `webview.post` on every page: a fetch of the message address, which the platform's
// scheme handler receives with the posting page's origin.
constexpr const char* kPostScript = R"js((function () {
  if (window.webview && window.webview.post) return;
  window.webview = {
    post: function (message) {
      try { return fetch('webview://' + message).catch(function () {}); } catch (e) {}
    }
  };
})();)js";

std::string Lower(std::string text) {
  return AsciiLower(text);
}

}  // namespace

// --- messages

std::optional<std::string> WebViewMessage::Argument(std::string_view name) const {
  for (const auto& [key, value] : arguments)
    if (key == name) return value;
  return std::nullopt;
}

std::optional<WebViewMessage> WebViewMessage::Parse(std::string_view raw) {
  const std::string prefix = std::string(kWebMessageScheme) + "://";
  if (raw.size() < prefix.size() || Lower(std::string(raw.substr(0, prefix.size()))) != prefix)
    return std::nullopt;
  std::string_view rest = raw.substr(prefix.size());
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  size_t question = rest.find('?');
  std::string_view path = rest.substr(0, question);
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  WebViewMessage message;
  message.path = net::UrlDecode(path);
  if (question != std::string_view::npos) message.arguments = net::QueryArguments(rest.substr(question + 1));
  message.rawMessage = std::string(raw);
  return message;
}

std::string JavaScriptString(std::string_view text) {
  std::string out = "'";
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, or the bytes of UTF-8 sequences would be negative where `char` is signed and pass
    // the `c < 0x20` test below.
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': out += "\\x3C"; break;
      case '>': out += "\\x3E"; break;
      default:
        // U+2028 and U+2029 end a line inside a script.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
          // Both are three bytes in UTF-8 (E2 80 A8 and E2 80 A9); the loop itself steps over the
          // lead byte and `i += 2` over the other two.
          out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          i += 2;
        } else if (c < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "'";
}

// --- the service

WebViews::WebViews(World& world) : world_(world) {
  frameToken_ = world_.frameStart.Add([this] { Pump(); }, this);
}

WebViews::~WebViews() { world_.frameStart.Remove(frameToken_); }

WebViews& WebViews::Of(World& world) { return world.Service<WebViews>(); }

void WebViews::UsePlatform(std::unique_ptr<IWebPlatform> platform) {
  if (platform_) log::Warning("WebViews: the platform is replaced after views were made");
  platform_ = std::move(platform);
}

IWebPlatform& WebViews::Platform() {
  if (!platform_) platform_ = MakeWebKitPlatform(world_);
  return *platform_;
}

void WebViews::ClearCookies() { Platform().ClearCookies(); }

void WebViews::SetWindowSize(int width, int height) {
  if (width > 0 && height > 0) {
    width_ = width;
    height_ = height;
  }
}

void WebViews::SetWindowFrame(int x, int y, int width, int height) {
  // The place is kept even when the size is refused: (10, 20, 0, 0) moves the window position and
  // leaves the size as it was.
  position_ = std::pair{x, y};
  SetWindowSize(width, height);
}

void WebViews::Add(WebView* view) { views_.push_back(Handle<WebView>(view)); }

void WebViews::Remove(WebView* view) {
  std::erase_if(views_, [view](const Handle<WebView>& h) { return h.Get() == view || !h; });
}

void WebViews::Pump() {
  // `Platform()` would create one here; without a platform no view has been made yet, so there is
  // nothing to deliver.
  if (!platform_) return;
  platform_->Pump();
  // Handlers run by `Deliver` may make or destroy views and so change `views_`; the loop works on
  // a copy and checks each handle.
  std::vector<Handle<WebView>> views = views_;
  for (const Handle<WebView>& view : views)
    if (WebView* v = view.Get()) v->Deliver();
}

// --- the component

WebView::~WebView() { *alive_ = false; }

void WebView::OnCreated() {
  WebViews& host = WebViews::Of(world());
  host.Add(this);
  std::string error;
  native_ = host.Platform().CreateView(*this, &error);
  if (!native_) {
    unavailable_ = error.empty() ? "no web view on this platform" : error;
    log::Warning("WebView: the web view cannot start: " + unavailable_);
    return;
  }
  native_->AddStartScript(kPostScript);
}

void WebView::OnDestroyed() {
  *alive_ = false;
  if (WebViews* host = world().FindService<WebViews>()) host->Remove(this);
  // The flag is already false here: a native view answers its waiting scripts while it is
  // destroyed, and those callbacks must not queue into this component.
  native_.reset();
  reports_.clear();
}

void WebView::SetAllowedMessageOrigins(const std::vector<std::string>& origins) {
  allowedOrigins_.clear();
  for (const std::string& entry : origins) {
    if (auto origin = net::OriginOf(entry))
      allowedOrigins_.push_back(*origin);
    else
      log::Warning("WebView: \"" + entry + "\" names no origin: no page may post from it");
  }
}

bool WebView::OriginAllowed(const std::string& origin) const {
  // Both sides are compared as parsed origins, so a full address matches too; text that names no
  // origin is refused, and an empty list refuses everything.
  auto posted = net::OriginOf(origin);
  return posted && std::find(allowedOrigins_.begin(), allowedOrigins_.end(), *posted) != allowedOrigins_.end();
}

void WebView::SetCookie(const std::string& url, const std::string& cookie) {
  if (native_) native_->SetCookie(url, cookie);
}

void WebView::SetBackgroundColor(Color color) {
  if (native_) native_->SetBackgroundColor(color);
}

void WebView::Load(const std::string& url) {
  loading_ = true;
  loadElapsed_ = 0;
  if (!native_) {
    // Queued and not invoked, so that a handler sees the failure in a later frame, as with a real
    // load error.
    Queue(Failed{kWebViewUnavailable, "The web view cannot start: " + unavailable_});
    return;
  }
  native_->Load(url);
}

void WebView::Stop() {
  loading_ = false;
  if (native_) native_->StopLoading();
}

// `done` is kept until the fade ends in `OnFrame`; another `Show` before that replaces it and
// `Hide` discards it. Without a fade it goes through the report queue, so it never runs inside
// this call.
bool WebView::Show(bool fade, float duration, std::function<void()> done) {
  if (!native_) return false;
  native_->SetVisible(true);
  showing_ = true;
  fadeDone_ = std::move(done);
  if (fade && duration > 0) {
    native_->SetOpacity(0);
    fading_ = true;
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
  } else {
    native_->SetOpacity(1);
    fading_ = false;
    if (fadeDone_) Queue(Call{std::exchange(fadeDone_, {})});
  }
  return true;
}

void WebView::Hide() {
  showing_ = false;
  fading_ = false;
  fadeDone_ = {};
  if (native_) native_->SetVisible(false);
}

void WebView::EvaluateJavaScript(const std::string& script, ScriptCallback done) {
  if (!native_) {
    if (done) Queue(Call{[done] { done(ScriptResult{false, "no web view"}); }});
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  native_->EvaluateScript(script, [this, alive, done](ScriptResult result) {
    // `this` may be gone when the answer arrives: the lock fails once the component is freed, and
    // the flag is false from `OnDestroyed` on. `Queue` is reached only after both checks.
    auto live = alive.lock();
    if (!live || !*live || !done) return;
    Queue(Call{[done, result = std::move(result)] { done(result); }});
  });
}

void WebView::AddStartScript(const std::string& script) {
  if (native_) native_->AddStartScript(script);
}

void WebView::Snapshot(const std::string& path, std::function<void(bool)> done) {
  if (!native_) {
    if (done) Queue(Call{[done] { done(false); }});
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  native_->Snapshot(path, [this, alive, done](bool written) {
    auto live = alive.lock();
    if (!live || !*live || !done) return;
    Queue(Call{[done, written] { done(written); }});
  });
}

std::string WebView::Url() const { return native_ ? native_->Url() : std::string(); }

void WebView::OnFrame() {
  float delta = time().UnscaledDeltaTime();
  if (fading_ && native_) {
    fadeElapsed_ += delta;
    // A 0.5 second fade with 0.125 seconds elapsed gives opacity 0.25; a long frame is held at 1.
    float t = fadeDuration_ > 0 ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 1.0f;
    native_->SetOpacity(t);
    if (t >= 1.0f) {
      // State is cleared before `done` runs, so that it can call `Show` again and the new fade is
      // kept.
      fading_ = false;
      if (auto done = std::exchange(fadeDone_, {})) done();
    }
  }
  if (loading_ && loadTimeout_ > 0) {
    loadElapsed_ += delta;
    if (loadElapsed_ >= loadTimeout_) {
      // Cleared before the event, so the timeout is reported once and a handler may call `Load`
      // again.
      loading_ = false;
      if (native_) native_->StopLoading();
      OnPageErrorReceived.Invoke(kLoadTimedOut, "The page did not load in time");
    }
  }
}

// Reports from the native view: queued, delivered after the pump.
void WebView::PageStarted(const std::string& url) { Queue(Started{url}); }
void WebView::PageFinished(const std::string& url, int status) { Queue(Finished{url, status}); }
void WebView::PageFailed(int code, const std::string& message) { Queue(Failed{code, message}); }
void WebView::MessagePosted(const std::string& raw, const std::string& origin) {
  Queue(Posted{raw, origin});
}
void WebView::CloseRequested() { Queue(Close{}); }

void WebView::Deliver() {
  if (reports_.empty()) return;
  // What handlers queue while this runs lands in the emptied `reports_` and waits for the next
  // frame.
  std::vector<Report> reports = std::move(reports_);
  reports_.clear();
  for (Report& report : reports) {
    if (IsDestroyed()) return;
    if (auto* started = std::get_if<Started>(&report)) {
      // Set here too because a page can navigate without `Load`; the timeout then counts from this
      // start.
      loading_ = true;
      loadElapsed_ = 0;
      OnPageStarted.Invoke(started->url);
    } else if (auto* finished = std::get_if<Finished>(&report)) {
      loading_ = false;
      OnPageFinished.Invoke(finished->url, finished->status);
    } else if (auto* failed = std::get_if<Failed>(&report)) {
      loading_ = false;
      OnPageErrorReceived.Invoke(failed->code, failed->message);
    } else if (auto* posted = std::get_if<Posted>(&report)) {
      if (posted->origin.empty()) {
        log::Warning(
            "WebView: a message from an unknown frame was dropped (posted by navigating, or by a "
            "request that names no origin)");
        continue;
      }
      if (!OriginAllowed(posted->origin)) {
        auto origin = net::OriginOf(posted->origin);
        log::Warning("WebView: a message from a page of " + (origin ? origin->Text() : std::string("no origin")) +
                     " was dropped (not an allowed origin)");
        continue;
      }
      if (auto message = WebViewMessage::Parse(posted->raw)) OnMessageReceived.Invoke(*message);
    } else if (std::holds_alternative<Close>(report)) {
      // Hiding leaves the native view and its page in place, so a later `Show` brings the same
      // page back.
      if (!OnShouldClose || OnShouldClose()) Hide();
    } else if (auto* call = std::get_if<Call>(&report)) {
      if (call->run) call->run();
    }
  }
}

}  // namespace engine
