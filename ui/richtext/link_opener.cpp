/*
 * Decides where a tapped link id may lead and carries that out. Open classifies the id, first
 * against the registered app links and then as a web address, and runs the action, calls the
 * launcher or logs a refusal. The link table and the launcher are shared by the whole process, so
 * they have to be set before links are opened. Attach feeds a text component's clicks into Open.
 */
#include "ui/richtext/link_opener.h"

#include <map>
#include <utility>

#include "framework/zj_debug.h"
#include "ui/richtext/rich_text_hyperlinks.h"

namespace {

// Created on first use, so other static initialisers may register links; std::less<> allows lookup
// by string_view without building a string.
std::map<std::string, LinkOpener::AppLinkAction, std::less<>>& AppLinks() {
  static std::map<std::string, LinkOpener::AppLinkAction, std::less<>> links;
  return links;
}

LinkOpener::UrlLauncher& Launcher() {
  static LinkOpener::UrlLauncher launcher;
  return launcher;
}

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool HostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

// Characters that never belong in an address we hand to a browser.
bool Forbidden(unsigned char c) {
  return c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' ||
         c == '`';
}

}  // namespace

bool LinkOpener::IsWebAddress(std::string_view link) {
  if (link.size() > kMaxUrlLength) return false;
  std::string_view rest;
  if (StartsWithNoCase(link, "https://"))
    rest = link.substr(8);
  else if (StartsWithNoCase(link, "http://"))
    rest = link.substr(7);
  else
    return false;
  // Read as unsigned, so bytes from 0x80 up do not turn negative and count as control characters.
  for (unsigned char c : link)
    if (Forbidden(c)) return false;
  const size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  std::string_view host = authority;
  // Splitting at the first colon also refuses a password form: in user:pw@host the supposed port
  // is pw@host, which fails the port test.
  if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    const std::string_view port = authority.substr(colon + 1);
    // Five digits at most keep value within 99999, so it cannot overflow before the range test:
    // 65535 passes, 65536 does not.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
  }
  if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.' ||
      host.find("..") != std::string_view::npos)
    return false;
  for (char c : host)
    if (!HostCharacter(c)) return false;  // a user part ("a@b") or anything else is refused
  return true;
}

LinkOpener::Kind LinkOpener::Classify(std::string_view link) {
  // Checked first, so an id registered in the form of a web address runs its action instead of the
  // browser.
  if (AppLinks().count(link)) return Kind::AppLink;
  if (IsWebAddress(link)) return Kind::WebAddress;
  return Kind::Refused;
}

void LinkOpener::RegisterAppLink(std::string id, AppLinkAction action) {
  AppLinks()[std::move(id)] = std::move(action);
}

void LinkOpener::UnregisterAppLink(std::string_view id) {
  if (auto it = AppLinks().find(id); it != AppLinks().end()) AppLinks().erase(it);
}

void LinkOpener::ClearAppLinks() {
  AppLinks().clear();
}

void LinkOpener::SetUrlLauncher(UrlLauncher launcher) {
  Launcher() = std::move(launcher);
}

LinkOpener::Kind LinkOpener::Open(std::string_view link) {
  const Kind kind = Classify(link);
  switch (kind) {
    case Kind::AppLink: {
      AppLinkAction action = AppLinks().find(link)->second;  // a copy: it may unregister itself
      if (action) action();
      break;
    }
    case Kind::WebAddress:
      if (Launcher())
        Launcher()(std::string(link));
      else
        ZJDebug::LogWarning("No browser to open " + std::string(link));
      break;
    case Kind::Refused:
      ZJDebug::LogWarning("Link refused (not an app link or web address): " +
                          std::string(link.substr(0, 200)));
      break;
  }
  return kind;
}

void LinkOpener::Attach(RichTextHyperlinks& links) {
  links.OnLinkClicked.AddBound(&links, [](const std::string& id) { Open(id); });
}
