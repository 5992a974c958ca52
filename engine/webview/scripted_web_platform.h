#pragma once
// A web platform for unit tests: no pages, only what the test scripts. Install it before the
// first view is made:
//
//   auto& web = engine::ScriptedWebPlatform::Install(world);
//   ... a WebView is made, loads, runs scripts ...
//   engine::ScriptedWebView& page = *web.LastView();
//   page.OnScript = [](engine::ScriptedWebView& v, const std::string& s) { ...; return result; };
//   page.Post("tulveReady");      // the page posts a message
//   world.Step(1 / 60.f);         // delivered in this frame
//
// - Everything a view is asked is recorded: cookies, loads, scripts, start scripts, visibility,
//   opacity, background, snapshots.
// - What the page does reaches the view at the next pump (the next frame's start), in the
//   order the test or the script handlers caused it; script answers too.
// - A load starts and finishes (status 200) by itself unless `AutoFinishLoads` is off.
// - `SetUnavailable` makes every later view fail to start, as on a machine without a display.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/webview/web_view.h"

namespace engine {

class ScriptedWebView {
 public:
  using ScriptHandler = std::function<ScriptResult(ScriptedWebView&, const std::string& script)>;

  // The page's answer to a script; ok with "null" when unset.
  ScriptHandler OnScript;
  bool AutoFinishLoads = true;
  // The origin the page's messages come from (the page's, once one has loaded).
  std::string PageOrigin = "https://operator.test";

  std::vector<std::pair<std::string, std::string>> cookies;  // url, cookie
  std::vector<std::string> loads;
  std::vector<std::string> scripts;
  std::vector<std::string> startScripts;
  std::vector<std::string> snapshots;
  bool visible = false;
  float opacity = 1;
  Color background{1, 1, 1, 1};
  int stops = 0;

  // The native view still exists (its component is alive).
  bool Live() const { return sink_ != nullptr; }
  // Scripts run so far that contain `fragment`.
  int ScriptsContaining(const std::string& fragment) const;
  const std::string& LastLoad() const;

  // The page's doings, delivered at the next pump.
  void Post(const std::string& pathAndQuery);
  // `origin`: "https://operator.test", or any text a platform could name ("null", "").
  void PostFrom(const std::string& origin, const std::string& pathAndQuery);
  void StartPage(const std::string& url);
  void FinishPage(const std::string& url, int status = 200);
  void FailPage(int code, const std::string& message);
  void RequestClose();

 private:
  friend class ScriptedWebPlatform;
  friend class ScriptedNativeView;
  void Flush();
  IWebViewSink* sink_ = nullptr;
  std::vector<std::function<void(IWebViewSink&)>> queue_;
  std::string url_;
};

class ScriptedWebPlatform : public IWebPlatform {
 public:
  // Makes one and installs it in the world's web views; the world owns it.
  static ScriptedWebPlatform& Install(World& world);

  std::unique_ptr<INativeWebView> CreateView(IWebViewSink& sink, std::string* error) override;
  void ClearCookies() override { ++cookieClears; }
  void Pump() override;

  void SetUnavailable(std::string reason) { unavailable_ = std::move(reason); }
  // Runs for each view when it is made (to give every page the same behaviour).
  std::function<void(ScriptedWebView&)> OnNewView;
  // Every view made, oldest first (destroyed ones stay, not Live).
  const std::vector<std::shared_ptr<ScriptedWebView>>& Views() const { return views_; }
  ScriptedWebView* LastView() const { return views_.empty() ? nullptr : views_.back().get(); }
  int cookieClears = 0;

 private:
  std::vector<std::shared_ptr<ScriptedWebView>> views_;
  std::string unavailable_;
};

}  // namespace engine
