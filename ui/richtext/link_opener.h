#pragma once
// The one place where a tapped text link leads somewhere.
//
// A link id is either one of the app's own ids (registered with the action it runs, such as
// "privacy" opening the privacy screen) or a web address, which goes to the platform's browser
// through the launcher the app sets. Everything else is refused and logged: nothing is
// launched for it. A web address is accepted only when it is http:// or https:// (any case)
// with a host of letters, digits, dots and hyphens, an optional port, and no user part,
// spaces, control characters, quotes, angle brackets or backslashes, at most 2048 bytes.

#include <functional>
#include <string>
#include <string_view>

class RichTextHyperlinks;

class LinkOpener {
 public:
  enum class Kind { AppLink, WebAddress, Refused };
  using AppLinkAction = std::function<void()>;
  using UrlLauncher = std::function<void(const std::string& url)>;

  static constexpr size_t kMaxUrlLength = 2048;

  // What `Open` would do with `link`.
  static Kind Classify(std::string_view link);
  static bool IsWebAddress(std::string_view link);

  static void RegisterAppLink(std::string id, AppLinkAction action);
  static void UnregisterAppLink(std::string_view id);
  static void ClearAppLinks();
  // The browser; without one, web addresses are accepted but only logged.
  static void SetUrlLauncher(UrlLauncher launcher);

  // Runs the app link's action or launches the web address; refuses anything else.
  static Kind Open(std::string_view link);
  // Opens every link the component reports.
  static void Attach(RichTextHyperlinks& links);
};
