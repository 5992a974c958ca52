// Web address parts and percent-encoding.

#include "engine/net/url.h"

#include <gtest/gtest.h>

using engine::net::ParseUrl;
using engine::net::QueryArguments;
using engine::net::UrlDecode;
using engine::net::UrlEncode;

TEST(UrlText, EncodingKeepsOnlyUnreservedCharactersAndDecodingUndoesIt) {
  const char* texts[] = {"fr", "a b&c=d?e#f/g", "Jérôme+O'Neil", "100%", "~._-AZaz09", ""};
  for (const char* text : texts) EXPECT_EQ(UrlDecode(UrlEncode(text)), text) << text;
  EXPECT_EQ(UrlEncode("a b&c=d"), "a%20b%26c%3Dd");
  EXPECT_EQ(UrlEncode("é"), "%C3%A9");
  // Malformed escapes stay as they are; "+" is a blank only where asked.
  EXPECT_EQ(UrlDecode("%zz%4"), "%zz%4");
  EXPECT_EQ(UrlDecode("a+b"), "a+b");
  EXPECT_EQ(UrlDecode("a+b", true), "a b");
}

TEST(UrlText, SplitsAddressesAndRefusesWhatIsNotOne) {
  auto a = ParseUrl("HTTP://User@Operator.Example:8443/fr//?source=4081&x#top");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->scheme, "http");
  EXPECT_EQ(a->host, "operator.example");
  EXPECT_EQ(a->port, 8443);
  EXPECT_EQ(a->path, "/fr//");
  EXPECT_EQ(a->query, "source=4081&x");
  auto b = ParseUrl("http://[::1]:80");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->host, "[::1]");
  EXPECT_EQ(b->port, 80);
  auto c = ParseUrl("webview://tulveReady");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->host, "tulveready");
  for (const char* bad : {"operator.example/fr", "://x", "http://h:99999/", "http://h:8a/", "ht tp://x"})
    EXPECT_FALSE(ParseUrl(bad)) << bad;
}

// The host is the one a browser would go to, or none: never one an address only seems to name.
TEST(UrlText, TheHostIsTheOneABrowserGoesTo) {
  struct Case {
    const char* url;
    const char* host;  // null: refused
  };
  const Case cases[] = {
      {"https://evil.example\\@operator.test/", "evil.example"},
      {"https://operator.test\\evil.example/", "operator.test"},
      {"https://evil.example/\\@operator.test/", "evil.example"},
      {"https://user:pw@operator.test:8443/x", "operator.test"},
      {"https://operator.test:443@evil.example/", "evil.example"},
      {"https://operator.test#@evil.example/", "operator.test"},
      {"https://operator.test?@evil.example/", "operator.test"},
      {"https://%6Fperator.test/", "operator.test"},
      {"https://OPERATOR.Test/", "operator.test"},
      {"https://ü.example/", "xn--tda.example"},
      {"https://a@b@operator.test/", nullptr},  // "b@operator.test" is no host
      {"https://exa mple.test/", nullptr},
      {"https://operator.test\t/", nullptr},
      {"https:operator.test/", nullptr},
      {"mailto:ann@operator.test", nullptr},
  };
  for (const Case& c : cases) {
    auto parts = ParseUrl(c.url);
    if (!c.host) {
      EXPECT_TRUE(!parts || parts->host.empty()) << c.url << " reads as " << parts->host;
      continue;
    }
    ASSERT_TRUE(parts) << c.url;
    EXPECT_EQ(parts->host, c.host) << c.url;
  }
  // The path and query stay as written; a backslash in the query is the query's.
  auto q = ParseUrl("https://operator.test/a%20b/?x=%26y&z=a\\b#f");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->path, "/a%20b/");
  EXPECT_EQ(q->query, "x=%26y&z=a\\b");
}

TEST(UrlText, QueryArgumentsInOrderAndDecoded) {
  auto args = QueryArguments("username=J%C3%A9r%C3%B4me&&fl&email=a%40b.fr&x=1=2");
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], (std::pair<std::string, std::string>{"username", "Jérôme"}));
  EXPECT_EQ(args[1], (std::pair<std::string, std::string>{"fl", ""}));
  EXPECT_EQ(args[2], (std::pair<std::string, std::string>{"email", "a@b.fr"}));
  EXPECT_EQ(args[3], (std::pair<std::string, std::string>{"x", "1=2"}));
}
