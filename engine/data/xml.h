#pragma once
// A small read-only XML document model (on pugixml).
//
// Parsing keeps every top-level node (the XML declaration, comments, processing instructions,
// the document type and the root element) in document order. Text nodes made only of white space
// are dropped; other text keeps its leading and trailing spaces. Entities and character
// references are decoded, CDATA sections are their own node kind, line ends are normalised.
//
// Not well-formed documents fail with a message "line L, column C: ..." (bad or mismatched tags,
// bad attributes, no root element or more than one, text outside the root element, an XML
// declaration that is not the very first thing in the document).
//
//   auto doc = engine::xml::Document::Parse(text);
//   if (!doc.Ok()) { log(doc.Error()); return; }
//   for (engine::xml::Node entry : doc.Root().Children())
//     if (entry.IsElement()) table[entry.AttributeValue("name").value_or("")] = entry.InnerText();
//
// Nodes are light views into their document and valid while it lives (moving it keeps them
// valid).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace engine::xml {

enum class NodeType {
  Element,
  Text,
  CData,
  Comment,
  ProcessingInstruction,
  Declaration,
  DocumentType
};

struct Attribute {
  std::string_view name;
  std::string_view value;
};

class Node {
 public:
  Node() = default;
  bool IsNull() const { return node_ == nullptr; }
  explicit operator bool() const { return node_ != nullptr; }

  NodeType Type() const;
  bool IsElement() const { return node_ && Type() == NodeType::Element; }
  // Element, declaration ("xml") and processing-instruction names; "" for other kinds.
  std::string_view Name() const;
  // Text, CDATA, comment, document-type and processing-instruction content; "" for elements.
  std::string_view Value() const;

  std::vector<Node> Children() const;  // all child nodes, in document order
  size_t ChildCount() const;
  std::vector<Attribute> Attributes() const;
  std::optional<std::string_view> AttributeValue(std::string_view name) const;
  // All text and CDATA inside the node, markup removed (comments and instructions excluded).
  std::string InnerText() const;

  bool operator==(const Node& o) const { return node_ == o.node_; }

 private:
  friend class Document;
  explicit Node(pugi::xml_node_struct* node) : node_(node) {}
  pugi::xml_node_struct* node_ = nullptr;
};

class Document {
 public:
  static Document Parse(std::string_view text);

  Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  // Top-level nodes in document order (empty when !Ok()).
  std::vector<Node> TopLevelNodes() const;
  // The root element (null when !Ok()).
  Node Root() const;

 private:
  std::unique_ptr<pugi::xml_document> doc_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace engine::xml
