#pragma once
// Parts of web addresses, and the percent-encoding of values put into them.
//
// - `UrlEncode` keeps the unreserved characters (letters, digits, "-._~") and writes every other
//   byte as %XX, so a value can never end its query argument or add another.
// - `UrlDecode` turns %XX back into the byte (a malformed escape stays as it is); with
//   `plusIsSpace` a "+" reads as a blank (form bodies), otherwise it stays a "+".
// - `ParseUrl` splits "scheme://[user@]host[:port][/path][?query][#fragment]" as a browser reads
//   it (GLib's g_uri_parse; in http, https and the other web schemes a backslash before the
//   query is a slash, as browsers take it). In those schemes (but file) the host is decided as
//   a browser decides it: any run of slashes after the scheme leads to the host
//   ("http:///evil.example/" goes to evil.example), and a host ending in a number is an IPv4
//   address in dotted form ("0x7f.1" and "2130706433" are 127.0.0.1). Nothing for what the
//   parser refuses, for a text without an authority ("scheme://"), for a numeric host that is
//   no IPv4 address and for a host no browser takes (blanks, controls, "#%/<>?@[\]^|", a
//   colon outside brackets, also written escaped). The scheme and the host are lower-cased,
//   an IP literal keeps its brackets, the port is 0 when none is written; path and query stay
//   percent-encoded.
// - `OriginOf` is the origin of a page at an address, as a browser compares origins: scheme,
//   host and port, the port being the scheme's default when none is written (80 for http and
//   ws, 443 for https and wss). Only those four schemes have one here: any other address (file,
//   data, about, "null", what ParseUrl refuses) has none, which equals no origin. `Text()` is
//   the origin as a browser writes it ("https://operator.test", "http://127.0.0.1:8080").
// - `QueryArguments` reads "a=1&b=x%20y" into decoded pairs, in order; an argument without "="
//   has an empty value.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

std::string UrlEncode(std::string_view text);
std::string UrlDecode(std::string_view text, bool plusIsSpace = false);

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case; may be empty ("webview://" messages carry their path here)
  int port = 0;
  std::string path;
  std::string query;  // without "?"
};
std::optional<UrlParts> ParseUrl(std::string_view url);

struct Origin {
  std::string scheme;  // lower case
  std::string host;    // lower case, as ParseUrl reads it
  int port = 0;        // never 0: the default port when none is written
  bool operator==(const Origin&) const = default;
  std::string Text() const;
};
std::optional<Origin> OriginOf(std::string_view url);

using QueryList = std::vector<std::pair<std::string, std::string>>;
QueryList QueryArguments(std::string_view query, bool plusIsSpace = false);

}  // namespace engine::net
