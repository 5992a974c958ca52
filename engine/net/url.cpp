#include "engine/net/url.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/ascii.h"

namespace engine::net {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Lower(std::string_view text) {
  return AsciiLower(text);
}

// The schemes whose addresses a browser parses with its own special rules.
bool IsSpecialScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

// One part of a numeric IPv4 host: decimal, "0x" hex or "0" octal; nothing when it is not a
// number or passes 2^32 (too large for any part).
std::optional<uint64_t> Ipv4Part(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  uint64_t value = 0;
  for (char c : part) {
    int digit = HexValue(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * radix + digit;
    if (value > 0xffffffffull) return std::nullopt;
  }
  return value;
}

// A host whose last label is a number is an IPv4 address as a browser reads it ("0x7f.1",
// "2130706433", "127.0.0.1." are 127.0.0.1): its dotted form, an empty text for one that is no
// address ("1.2.3.4.5", "999.1"), or the host as it is when its last label is no number.
std::string BrowserIpv4(const std::string& host) {
  std::vector<std::string_view> parts;
  std::string_view rest(host);
  for (;;) {
    size_t dot = rest.find('.');
    parts.push_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  std::string_view last = parts.back();
  const bool hexLast = last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
                       std::all_of(last.begin() + 2, last.end(), [](char c) { return HexValue(c) >= 0; });
  const bool digitsLast = !last.empty() && std::all_of(last.begin(), last.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (!hexLast && !digitsLast) return host;
  if (parts.size() > 4) return {};
  std::vector<uint64_t> numbers;
  for (std::string_view part : parts) {
    auto number = Ipv4Part(part);
    if (!number) return {};
    numbers.push_back(*number);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return {};
  // The last part fills the bytes the others leave.
  if (numbers.back() >= (1ull << (8 * (5 - numbers.size())))) return {};
  uint64_t address = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

}  // namespace

std::string UrlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (IsAsciiAlnum(static_cast<char>(c)) || c == '-' || c == '_' || c == '.' || c == '~') {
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
  const std::string schemeWritten =
      colon == std::string::npos ? std::string() : Lower(std::string_view(text).substr(0, colon));
  const bool special = IsSpecialScheme(schemeWritten);
  if (special)
    for (size_t i = colon; i < text.size() && text[i] != '?' && text[i] != '#'; ++i)
      if (text[i] == '\\') text[i] = '/';
  // Any run of slashes after the scheme introduces the host there ("http:///evil.example/" and
  // "http:\\\evil.example/" go to evil.example); a file address keeps its empty host.
  size_t authority = std::string::npos;
  if (special && schemeWritten != "file") {
    size_t slashes = text.find_first_not_of('/', colon + 1);
    if (slashes == std::string::npos) slashes = text.size();
    if (slashes > colon + 1) {
      text.replace(colon + 1, slashes - colon - 1, "//");
      authority = colon + 3;
    }
  } else if (colon != std::string::npos && text.compare(colon + 1, 2, "//") == 0) {
    authority = colon + 3;
  }
  // Where the host is written: after the authority's last "@", up to its end.
  std::string_view hostWritten;
  if (authority != std::string::npos) {
    std::string_view rest = std::string_view(text).substr(authority);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    size_t at = rest.rfind('@');
    hostWritten = at == std::string_view::npos ? rest : rest.substr(at + 1);
  }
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
  // An IP literal comes back without its brackets; a colon anywhere else was written escaped
  // ("operator.test%3a80"), and no browser takes that host.
  if (parts.host.find(':') != std::string::npos) {
    if (hostWritten.empty() || hostWritten[0] != '[') return std::nullopt;
    parts.host = "[" + parts.host + "]";
  } else if (!parts.host.empty() &&
             parts.host.find_first_of(std::string_view(" #%/<>?@[\\]^|\x7f")) != std::string::npos) {
    return std::nullopt;  // no browser takes such a host
  }
  for (unsigned char c : parts.host)
    if (c < 0x20) return std::nullopt;
  if (special && !parts.host.empty() && parts.host[0] != '[') {
    parts.host = BrowserIpv4(parts.host);
    if (parts.host.empty()) return std::nullopt;
  }
  return parts;
}

namespace {

int DefaultPort(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return 0;
}

}  // namespace

std::string Origin::Text() const {
  return scheme + "://" + host + (port == DefaultPort(scheme) ? "" : ":" + std::to_string(port));
}

std::optional<Origin> OriginOf(std::string_view url) {
  auto parts = ParseUrl(url);
  if (!parts || parts->host.empty()) return std::nullopt;
  const int fallback = DefaultPort(parts->scheme);
  if (fallback == 0) return std::nullopt;
  return Origin{parts->scheme, parts->host, parts->port ? parts->port : fallback};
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
