/*
 * Stands in for a browser: requests made on a native view are written to a page object the test
 * can read, and whatever the page does is stored as a step in that page's queue. `Pump` runs the
 * steps of each live page against the sink its native view was made with, so page events and
 * script answers come out in one order. The page object is shared between platform and native view
 * and stays readable after the view is gone.
 */
#include "engine/webview/scripted_web_platform.h"

#include "engine/net/url.h"

namespace engine {
namespace {

// The origin a page at `url` posts from: none for an address without one or that is refused.
std::string OriginTextOf(const std::string& url) {
  auto origin = net::OriginOf(url);
  return origin ? origin->Text() : std::string();
}

}  // namespace

class ScriptedNativeView final : public INativeWebView {
 public:
  ScriptedNativeView(std::shared_ptr<ScriptedWebView> page, IWebViewSink& sink) : page_(std::move(page)) {
    page_->sink_ = &sink;
  }
  ~ScriptedNativeView() override {
    // Without a sink the page is no longer `Live`, so queued steps that captured this object do
    // not run after it is gone.
    page_->sink_ = nullptr;
    page_->visible = false;
    // Scripts still waiting answer "not run"; nothing else reaches the gone view.
    std::vector<ScriptDone> waiting = std::move(waiting_);
    for (ScriptDone& done : waiting)
      if (done) done(ScriptResult{false, "the view was destroyed"});
  }

  void SetCookie(const std::string& url, const std::string& cookie) override {
    page_->cookies.emplace_back(url, cookie);
  }
  void SetBackgroundColor(Color color) override { page_->background = color; }
  void Load(const std::string& url) override {
    page_->loads.push_back(url);
    // What the page posts from now on comes from the new page's origin.
    page_->PageOrigin = OriginTextOf(url);
    if (page_->AutoFinishLoads) {
      page_->StartPage(url);
      page_->FinishPage(url);
    }
  }
  void StopLoading() override { ++page_->stops; }
  void SetVisible(bool visible) override { page_->visible = visible; }
  void SetOpacity(float alpha) override { page_->opacity = alpha; }
  void EvaluateScript(const std::string& script, ScriptDone done) override {
    page_->scripts.push_back(script);
    size_t slot = waiting_.size();
    waiting_.push_back(std::move(done));
    page_->queue_.push_back([this, slot, script, page = page_.get()](IWebViewSink&) {
      ScriptResult result = page->OnScript ? page->OnScript(*page, script) : ScriptResult{true, "null"};
      // Emptying the slot before the call keeps the destructor from answering the same script a
      // second time.
      if (slot < waiting_.size() && waiting_[slot]) std::exchange(waiting_[slot], {})(std::move(result));
    });
  }
  void AddStartScript(const std::string& script) override { page_->startScripts.push_back(script); }
  void Snapshot(const std::string& path, SnapshotDone done) override {
    page_->snapshots.push_back(path);
    page_->queue_.push_back([done](IWebViewSink&) {
      if (done) done(false);
    });
  }
  std::string Url() const override { return page_->url_; }

 private:
  std::shared_ptr<ScriptedWebView> page_;
  std::vector<ScriptDone> waiting_;
};

int ScriptedWebView::ScriptsContaining(const std::string& fragment) const {
  int n = 0;
  for (const std::string& s : scripts)
    if (s.find(fragment) != std::string::npos) ++n;
  return n;
}

const std::string& ScriptedWebView::LastLoad() const {
  static const std::string none;
  return loads.empty() ? none : loads.back();
}

void ScriptedWebView::Post(const std::string& pathAndQuery) { PostFrom(PageOrigin, pathAndQuery); }

void ScriptedWebView::PostFrom(const std::string& origin, const std::string& pathAndQuery) {
  std::string raw = std::string(kWebMessageScheme) + "://" + pathAndQuery;
  queue_.push_back([raw, origin](IWebViewSink& sink) { sink.MessagePosted(raw, origin); });
}

void ScriptedWebView::StartPage(const std::string& url) {
  queue_.push_back([this, url](IWebViewSink& sink) {
    url_ = url;
    // `Load` has already set this for its own address; a test that calls `StartPage` alone, as for
    // a redirect, gets the new origin here. Messages posted earlier keep the origin they captured.
    PageOrigin = OriginTextOf(url);
    sink.PageStarted(url);
  });
}

void ScriptedWebView::FinishPage(const std::string& url, int status) {
  queue_.push_back([url, status](IWebViewSink& sink) { sink.PageFinished(url, status); });
}

void ScriptedWebView::FailPage(int code, const std::string& message) {
  queue_.push_back([code, message](IWebViewSink& sink) { sink.PageFailed(code, message); });
}

void ScriptedWebView::RequestClose() {
  queue_.push_back([](IWebViewSink& sink) { sink.CloseRequested(); });
}

void ScriptedWebView::Flush() {
  // What the handlers cause while this runs goes out in the same pump, in order.
  for (size_t i = 0; i < queue_.size() && i < 10000; ++i) {
    // A step may destroy the view; the remaining steps then have nobody to report to.
    if (!sink_) break;
    // Moved out first: a step may append to `queue_`, and the growing vector would move the
    // function while it runs.
    auto step = std::move(queue_[i]);
    step(*sink_);
  }
  // Also drops steps past the 10000 limit, which ends a run whose steps keep queueing others.
  queue_.clear();
}

ScriptedWebPlatform& ScriptedWebPlatform::Install(World& world) {
  auto platform = std::make_unique<ScriptedWebPlatform>();
  ScriptedWebPlatform& raw = *platform;
  WebViews::Of(world).UsePlatform(std::move(platform));
  return raw;
}

std::unique_ptr<INativeWebView> ScriptedWebPlatform::CreateView(IWebViewSink& sink, std::string* error) {
  if (!unavailable_.empty()) {
    if (error) *error = unavailable_;
    return nullptr;
  }
  auto page = std::make_shared<ScriptedWebView>();
  views_.push_back(page);
  // The page has no sink yet, so `Live` is false inside this hook; steps it queues wait for the
  // next pump.
  if (OnNewView) OnNewView(*page);
  return std::make_unique<ScriptedNativeView>(page, sink);
}

void ScriptedWebPlatform::Pump() {
  // A copy, because a step may make another view and append to `views_`; the new one is first
  // pumped next time.
  std::vector<std::shared_ptr<ScriptedWebView>> views = views_;
  for (auto& view : views)
    if (view->Live()) view->Flush();
}

}  // namespace engine
