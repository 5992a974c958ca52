#include "engine/net/url.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace engine::net {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The schemes whose addresses a browser parses with its own special rules.
bool IsSpecialScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

}  // namespace

std::string UrlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string UrlDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += plusIsSpace && c == '+' ? ' ' : c;
  }
  return out;
}

std::optional<UrlParts> ParseUrl(std::string_view url) {
  std::string text(url);
  // A browser reads a backslash as a slash in the address of the web's own schemes, up to the
  // query: "https://evil.example\@operator.test/" goes to evil.example.
  const size_t colon = text.find(':');
  if (colon != std::string::npos && IsSpecialScheme(Lower(std::string_view(text).substr(0, colon))))
    for (size_t i = colon; i < text.size() && text[i] != '?' && text[i] != '#'; ++i)
      if (text[i] == '\\') text[i] = '/';
  GError* error = nullptr;
  GUri* uri = g_uri_parse(
      text.c_str(),
      static_cast<GUriFlags>(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY | G_URI_FLAGS_ENCODED_FRAGMENT),
      &error);
  if (!uri) {
    g_error_free(error);
    return std::nullopt;
  }
  UrlParts parts;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const char* path = g_uri_get_path(uri);
  const char* query = g_uri_get_query(uri);
  parts.scheme = Lower(scheme ? scheme : "");
  parts.host = Lower(host ? host : "");
  parts.port = std::max(0, g_uri_get_port(uri));
  parts.path = path ? path : "";
  parts.query = query ? query : "";
  const bool hasAuthority = host != nullptr;
  g_uri_unref(uri);
  // "scheme://" is what this layer reads; "mailto:x" and the like are not addresses of a host.
  if (!hasAuthority) return std::nullopt;
  // An IP literal comes back without its brackets.
  if (parts.host.find(':') != std::string::npos) {
    parts.host = "[" + parts.host + "]";
  } else if (!parts.host.empty() &&
             parts.host.find_first_of(std::string_view(" #%/<>?@[\\]^|\x7f")) != std::string::npos) {
    return std::nullopt;  // no browser takes such a host
  }
  for (unsigned char c : parts.host)
    if (c < 0x20) return std::nullopt;
  return parts;
}

QueryList QueryArguments(std::string_view query, bool plusIsSpace) {
  QueryList out;
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    size_t eq = pair.find('=');
    std::string name = UrlDecode(pair.substr(0, eq), plusIsSpace);
    std::string value = eq == std::string_view::npos ? "" : UrlDecode(pair.substr(eq + 1), plusIsSpace);
    out.emplace_back(std::move(name), std::move(value));
  }
  return out;
}

}  // namespace engine::net
