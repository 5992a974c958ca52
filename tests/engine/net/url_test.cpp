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
      // An empty host is no host: the slashes after the scheme, however many, lead to the next part.
      {"http:///evil.example/", "evil.example"},
      {"http:\\\\\\evil.example/", "evil.example"},
      {"https:/evil.example/", "evil.example"},
      {"https:////evil.example:8443/x", "evil.example"},
      // A host ending in a number is an IPv4 address, in any form a browser reads.
      {"http://0x7f.1/", "127.0.0.1"},
      {"http://2130706433/", "127.0.0.1"},
      {"http://0177.0.0.01/", "127.0.0.1"},
      {"http://127.0.0.1./", "127.0.0.1"},
      {"http://1.2.3/", "1.2.0.3"},
      {"http://1.0x/", "1.0.0.0"},
      {"http://operator.1a/", "operator.1a"},
      {"webview://0x7f.1", "0x7f.1"},
      {"http://1.2.3.4.5/", nullptr},
      {"http://256.0.0.1/", nullptr},
      {"http://1.16777216/", nullptr},
      {"http://4294967296/", nullptr},
      {"http://operator.09/", nullptr},
      {"http://evil.example.0x1g/", "evil.example.0x1g"},
      // An escaped delimiter in a host is refused, not read as part of the name.
      {"http://operator.test%3a80/", nullptr},
      {"http://operator.test%3A80@evil.example/", "evil.example"},
      {"http://[::1]%3a80/", nullptr},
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
  // A file address keeps its empty host and its path.
  auto file = ParseUrl("file:///srv/page.html");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->host, "");
  EXPECT_EQ(file->path, "/srv/page.html");
  // The path and query stay as written; a backslash in the query is the query's.
  auto q = ParseUrl("https://operator.test/a%20b/?x=%26y&z=a\\b#f");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->path, "/a%20b/");
  EXPECT_EQ(q->query, "x=%26y&z=a\\b");
}

// Origins are equal only when scheme, host and port are; an unwritten port is the scheme's own.
TEST(UrlText, TheOriginIsSchemeHostAndPortAsABrowserComparesThem) {
  struct Case {
    const char* url;
    const char* origin;  // null: none (equal to no other)
  };
  const Case cases[] = {
      {"https://Operator.Test/fr/?source=1#x", "https://operator.test"},
      {"https://operator.test:443/", "https://operator.test"},
      {"https://operator.test:8443/", "https://operator.test:8443"},
      {"http://operator.test/", "http://operator.test"},
      {"http://operator.test:80", "http://operator.test"},
      {"http://operator.test:443/", "http://operator.test:443"},
      {"http://127.0.0.1:5123/operator/de/", "http://127.0.0.1:5123"},
      {"http://0x7f.1:5123/", "http://127.0.0.1:5123"},
      {"https://user:pw@operator.test/", "https://operator.test"},
      {"https://evil.example\\@operator.test/", "https://evil.example"},
      {"wss://operator.test/socket", "wss://operator.test"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"file:///srv/page.html", nullptr},
      {"about:blank", nullptr},
      {"data:text/html,hi", nullptr},
      {"null", nullptr},
      {"webview://loggedIn", nullptr},
      {"operator.test", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto origin = engine::net::OriginOf(c.url);
    if (!c.origin) {
      EXPECT_FALSE(origin) << c.url;
      continue;
    }
    ASSERT_TRUE(origin) << c.url;
    EXPECT_EQ(origin->Text(), c.origin) << c.url;
  }
  EXPECT_EQ(engine::net::OriginOf("https://operator.test/a"), engine::net::OriginOf("https://OPERATOR.test:443/b"));
  EXPECT_NE(engine::net::OriginOf("https://operator.test/"), engine::net::OriginOf("http://operator.test/"));
  EXPECT_NE(engine::net::OriginOf("http://127.0.0.1:5123/"), engine::net::OriginOf("http://127.0.0.1:5124/"));
}

TEST(UrlText, QueryArgumentsInOrderAndDecoded) {
  auto args = QueryArguments("username=J%C3%A9r%C3%B4me&&fl&email=a%40b.fr&x=1=2");
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], (std::pair<std::string, std::string>{"username", "Jérôme"}));
  EXPECT_EQ(args[1], (std::pair<std::string, std::string>{"fl", ""}));
  EXPECT_EQ(args[2], (std::pair<std::string, std::string>{"email", "a@b.fr"}));
  EXPECT_EQ(args[3], (std::pair<std::string, std::string>{"x", "1=2"}));
}
