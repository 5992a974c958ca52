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

TEST(UrlText, QueryArgumentsInOrderAndDecoded) {
  auto args = QueryArguments("username=J%C3%A9r%C3%B4me&&fl&email=a%40b.fr&x=1=2");
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], (std::pair<std::string, std::string>{"username", "Jérôme"}));
  EXPECT_EQ(args[1], (std::pair<std::string, std::string>{"fl", ""}));
  EXPECT_EQ(args[2], (std::pair<std::string, std::string>{"email", "a@b.fr"}));
  EXPECT_EQ(args[3], (std::pair<std::string, std::string>{"x", "1=2"}));
}
