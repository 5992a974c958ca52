/*
 * Parses UTF-8 text into a pugixml tree and gives read access to it through light node handles.
 * Parse loads the text, then walks the tree for rules that pugixml does not enforce, and ends with
 * either a usable tree or an error that starts with a line and column. Node methods wrap a raw
 * pointer into that tree for each call, so nodes and the string views they return are valid only
 * while the Document holding the tree lives.
 */
#include "engine/data/xml.h"

#include <string_view>
#include <unordered_set>

#include <pugixml.hpp>

namespace engine::xml {
namespace {

pugi::xml_node Wrap(pugi::xml_node_struct* n) {
  return pugi::xml_node(n);
}

bool IsBlank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string Position(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// Visits every node below `top` in document order, without recursion (documents can nest deeply).
template <class Visit>
void WalkBelow(pugi::xml_node top, Visit visit) {
  pugi::xml_node n = top.first_child();
  while (n) {
    visit(n);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    // Climbing back to `top` means its last descendant is done. Stopping here keeps the walk from
    // going on to the siblings of `top`.
    if (!n || n == top) break;
    n = n.next_sibling();
  }
}

// The first element below `top` with an attribute name used twice, or null. One set of names
// per element, so the check is linear in the number of attributes.
pugi::xml_node DuplicateAttributes(pugi::xml_node top) {
  pugi::xml_node found;
  std::unordered_set<std::string_view> names;
  WalkBelow(top, [&](pugi::xml_node n) {
    // The walk has no early exit, so once a duplicate is found the remaining visits do nothing and
    // the first match is kept.
    if (found || n.type() != pugi::node_element) return;
    pugi::xml_attribute a = n.first_attribute();
    if (!a || !a.next_attribute()) return;
    names.clear();
    for (; a; a = a.next_attribute())
      if (!names.insert(a.name()).second) {
        found = n;
        return;
      }
  });
  return found;
}

}  // namespace

// A null node falls into the default case and reports Element, so this result does not show that a
// node exists.
NodeType Node::Type() const {
  switch (Wrap(node_).type()) {
    case pugi::node_pcdata:
      return NodeType::Text;
    case pugi::node_cdata:
      return NodeType::CData;
    case pugi::node_comment:
      return NodeType::Comment;
    case pugi::node_pi:
      return NodeType::ProcessingInstruction;
    case pugi::node_declaration:
      return NodeType::Declaration;
    case pugi::node_doctype:
      return NodeType::DocumentType;
    default:
      return NodeType::Element;
  }
}

std::string_view Node::Name() const {
  return node_ ? Wrap(node_).name() : "";
}

std::string_view Node::Value() const {
  return node_ ? Wrap(node_).value() : "";
}

std::vector<Node> Node::Children() const {
  std::vector<Node> out;
  if (!node_) return out;
  for (pugi::xml_node c = Wrap(node_).first_child(); c; c = c.next_sibling())
    out.push_back(Node(c.internal_object()));
  return out;
}

size_t Node::ChildCount() const {
  size_t n = 0;
  if (node_)
    for (pugi::xml_node c = Wrap(node_).first_child(); c; c = c.next_sibling()) ++n;
  return n;
}

std::vector<Attribute> Node::Attributes() const {
  std::vector<Attribute> out;
  if (!node_) return out;
  for (pugi::xml_attribute a : Wrap(node_).attributes()) out.push_back({a.name(), a.value()});
  return out;
}

// The match is case-sensitive. An empty optional means the attribute is missing, while `a=""`
// gives an empty view.
std::optional<std::string_view> Node::AttributeValue(std::string_view name) const {
  if (!node_) return std::nullopt;
  for (pugi::xml_attribute a : Wrap(node_).attributes())
    if (name == a.name()) return std::string_view(a.value());
  return std::nullopt;
}

// Joins text and CDATA from every depth with no separator: `<a>x<b>y</b>z</a>` gives "xyz".
// Comments add nothing.
std::string Node::InnerText() const {
  std::string out;
  if (!node_) return out;
  const pugi::xml_node n = Wrap(node_);
  if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return n.value();
  WalkBelow(n, [&](pugi::xml_node c) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  });
  return out;
}

Document::Document() = default;
// Moving hands over the pointer and leaves the tree where it is, so nodes taken earlier stay valid
// under the new owner.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Document Document::Parse(std::string_view text) {
  Document d;
  d.doc_ = std::make_unique<pugi::xml_document>();
  // Fragment mode keeps text outside the root element, so that it can be refused below.
  constexpr unsigned kOptions = pugi::parse_default | pugi::parse_declaration |
                                pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype |
                                pugi::parse_fragment;
  // load_buffer parses a private copy, so `text` need not outlive this call.
  const pugi::xml_parse_result result =
      d.doc_->load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8);
  // Resetting the tree destroys its nodes, so callers pass the offset as a number read beforehand.
  // `d` is moved out here and must not be used afterwards.
  auto fail = [&](size_t offset, std::string message) {
    d.ok_ = false;
    d.error_ = Position(text, offset) + message;
    d.doc_->reset();
    return std::move(d);
  };
  if (!result) return fail(static_cast<size_t>(result.offset), result.description());

  // Well-formedness rules the parser leaves to us.
  int elements = 0;
  bool first = true;
  for (pugi::xml_node n = d.doc_->first_child(); n; n = n.next_sibling(), first = false) {
    switch (n.type()) {
      case pugi::node_element:
        ++elements;
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        // CDATA is refused even when blank; plain text only when it holds something other than
        // whitespace.
        if (n.type() == pugi::node_cdata || !IsBlank(n.value()))
          return fail(static_cast<size_t>(n.offset_debug()), "text outside the root element");
        break;
      case pugi::node_declaration: {
        // Whitespace before the declaration leaves no node, so `first` alone would miss it. The
        // raw bytes are compared too, after an optional byte order mark: "\n<?xml" fails because
        // its first five bytes are "\n<?xm".
        size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
        if (!first || text.substr(start, 5) != "<?xml")
          return fail(static_cast<size_t>(n.offset_debug()),
                      "the XML declaration must come first in the document");
        break;
      }
      default:
        break;
    }
  }
  if (elements == 0) return fail(text.size(), "no root element");
  if (pugi::xml_node n = DuplicateAttributes(*d.doc_))
    return fail(static_cast<size_t>(n.offset_debug()), "an attribute appears twice");
  if (elements > 1) {
    // Finds the second element again for its offset; `elements > 1` guarantees that the loop stops
    // on a real node.
    pugi::xml_node second = d.doc_->first_child();
    int seen = 0;
    for (; second; second = second.next_sibling())
      if (second.type() == pugi::node_element && ++seen == 2) break;
    return fail(static_cast<size_t>(second.offset_debug()), "more than one root element");
  }
  d.ok_ = true;
  return d;
}

std::vector<Node> Document::TopLevelNodes() const {
  std::vector<Node> out;
  if (!ok_) return out;
  for (pugi::xml_node n = doc_->first_child(); n; n = n.next_sibling())
    out.push_back(Node(n.internal_object()));
  return out;
}

// Parse accepts exactly one top-level element, so the first one found is the root.
Node Document::Root() const {
  if (!ok_) return Node();
  return Node(doc_->document_element().internal_object());
}

}  // namespace engine::xml
