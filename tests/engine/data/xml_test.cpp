#include <gtest/gtest.h>

#include "engine/data/xml.h"

namespace {

using engine::xml::Document;
using engine::xml::Node;
using engine::xml::NodeType;

constexpr const char* kStrings = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- French strings -->
<resources>
  <!-- a comment between entries -->
  <string name="plain">Bonjour {space} monde</string>
  <string name="mixed">Salut<b>gras</b>{space}x</string>
  <string name="padded">  deux espaces  </string>
  <string name="escaped">a &amp; b &lt;c&gt; &#233;</string>
  <string name="cdata"><![CDATA[<color=red>x</color>]]></string>
  <string name="empty"></string>
  <string>sans nom</string>
  <item name="ru" extra='1'>Привет\n</item>
</resources>
)";

std::vector<NodeType> Types(const std::vector<Node>& nodes) {
  std::vector<NodeType> out;
  for (const Node& n : nodes) out.push_back(n.Type());
  return out;
}

TEST(Xml, StringTableStructure) {
  const Document doc = Document::Parse(kStrings);
  ASSERT_TRUE(doc.Ok()) << doc.Error();
  const auto top = doc.TopLevelNodes();
  EXPECT_EQ(Types(top),
            (std::vector<NodeType>{NodeType::Declaration, NodeType::Comment, NodeType::Element}));
  EXPECT_EQ(top[0].Name(), "xml");
  EXPECT_EQ(top[0].AttributeValue("encoding"), "utf-8");
  EXPECT_EQ(top[1].Value(), " French strings ");
  EXPECT_EQ(top[2], doc.Root());

  const Node root = doc.Root();
  EXPECT_EQ(root.Name(), "resources");
  const auto entries = root.Children();
  // White-space-only text between the entries is gone: one comment and eight elements.
  EXPECT_EQ(Types(entries),
            (std::vector<NodeType>{NodeType::Comment, NodeType::Element, NodeType::Element,
                                   NodeType::Element, NodeType::Element, NodeType::Element,
                                   NodeType::Element, NodeType::Element, NodeType::Element}));
  EXPECT_EQ(root.ChildCount(), 9u);
}

TEST(Xml, EntryTextAndAttributes) {
  const Document doc = Document::Parse(kStrings);
  ASSERT_TRUE(doc.Ok());
  std::map<std::string, Node> byName;
  std::vector<Node> unnamed;
  for (const Node& n : doc.Root().Children()) {
    if (!n.IsElement()) continue;
    if (auto name = n.AttributeValue("name")) {
      byName[std::string(*name)] = n;
    } else {
      unnamed.push_back(n);
    }
  }
  ASSERT_EQ(unnamed.size(), 1u);
  EXPECT_EQ(unnamed[0].InnerText(), "sans nom");

  const Node plain = byName["plain"];
  EXPECT_EQ(plain.InnerText(), "Bonjour {space} monde");
  EXPECT_EQ(Types(plain.Children()), std::vector<NodeType>{NodeType::Text});

  const Node mixed = byName["mixed"];
  EXPECT_EQ(Types(mixed.Children()),
            (std::vector<NodeType>{NodeType::Text, NodeType::Element, NodeType::Text}));
  EXPECT_EQ(mixed.InnerText(), "Salutgras{space}x") << "markup removed";
  EXPECT_EQ(mixed.Children()[1].Name(), "b");

  EXPECT_EQ(byName["padded"].InnerText(), "  deux espaces  ") << "other text keeps its spaces";
  EXPECT_EQ(byName["escaped"].InnerText(), "a & b <c> \u00e9");
  const Node cdata = byName["cdata"];
  EXPECT_EQ(Types(cdata.Children()), std::vector<NodeType>{NodeType::CData});
  EXPECT_EQ(cdata.InnerText(), "<color=red>x</color>");
  EXPECT_EQ(byName["empty"].ChildCount(), 0u);
  EXPECT_EQ(byName["empty"].InnerText(), "");

  const Node ru = byName["ru"];
  EXPECT_EQ(ru.Name(), "item");
  EXPECT_EQ(ru.InnerText(), "Привет\\n") << "backslash-n is left to the caller";
  const auto attributes = ru.Attributes();
  ASSERT_EQ(attributes.size(), 2u);
  EXPECT_EQ(attributes[1].name, "extra");
  EXPECT_EQ(attributes[1].value, "1");
  EXPECT_EQ(ru.AttributeValue("missing"), std::nullopt);
}

TEST(Xml, DocumentsWithoutDeclarationAndMoves) {
  Document doc = Document::Parse("<root a=\"1\"><x/></root>");
  ASSERT_TRUE(doc.Ok());
  EXPECT_EQ(doc.TopLevelNodes().size(), 1u);
  const Node x = doc.Root().Children()[0];
  Document moved = std::move(doc);
  EXPECT_EQ(x.Name(), "x") << "nodes survive a move of their document";
  EXPECT_EQ(moved.Root().AttributeValue("a"), "1");
  EXPECT_TRUE(Document::Parse("\xEF\xBB\xBF<?xml version=\"1.0\"?><r/>").Ok())
      << "a byte-order mark is fine";
}

TEST(Xml, MalformedDocumentsFailWithAPosition) {
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"<a><b></a>", "mismatch"},
      {"<a>", ""},
      {"", "no root element"},
      {"<!-- only a comment -->", "no root element"},
      {"<a/><b/>", "more than one root element"},
      {"text<a/>", "text outside the root element"},
      {"<a/>tail", "text outside the root element"},
      {" <?xml version=\"1.0\"?><a/>", "declaration must come first"},
      {"<!-- c --><?xml version=\"1.0\"?><a/>", "declaration must come first"},
      {"<a x=1/>", ""},
      {"<a x=\"1\" x=\"2\"/>", ""},
      {"<a>\n<b>\n</c></a>", "line 3"},
      {"<1a/>", ""},
  };
  for (const Row& r : rows) {
    const Document doc = Document::Parse(r.text);
    EXPECT_FALSE(doc.Ok()) << r.text;
    EXPECT_NE(doc.Error().find("line "), std::string::npos) << r.text << ": " << doc.Error();
    EXPECT_NE(doc.Error().find(r.error), std::string::npos) << r.text << ": " << doc.Error();
    EXPECT_TRUE(doc.TopLevelNodes().empty());
    EXPECT_TRUE(doc.Root().IsNull());
    EXPECT_EQ(doc.Root().InnerText(), "") << "null nodes answer safely";
  }
}

}  // namespace

TEST(Xml, DuplicateAttributesAreFoundAmongManyInLinearTime) {
  // 40,000 distinct attributes, then the first one again.
  std::string text = "<root>";
  text += "<item";
  for (int i = 0; i < 40000; ++i) text += " a" + std::to_string(i) + "=\"x\"";
  text += "/><item";
  for (int i = 0; i < 40000; ++i) text += " b" + std::to_string(i) + "=\"x\"";
  text += " b0=\"again\"/></root>";
  engine::xml::Document doc = engine::xml::Document::Parse(text);
  EXPECT_FALSE(doc.Ok());
  EXPECT_NE(doc.Error().find("an attribute appears twice"), std::string::npos) << doc.Error();
}
