// Text-level helpers over record XML as this program and the host write it:
// every text and attribute value escaped, no CDATA, no comments inside a
// record. A literal "<" therefore always starts a tag, and a record can be
// read and edited without building a document of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dpx::recordtext {

constexpr size_t npos = std::string_view::npos;

// Appends a code point (at most 0x10FFFF) as UTF-8.
void AppendCodePoint(std::string& out, uint32_t cp);

// Replaces the five XML entities and numeric character references in one
// pass ("&amp;lt;" gives "&lt;", never "<").
std::string DecodeXmlText(std::string_view text);

// For the start tag that begins at `start` (text[start] == '<'): the position
// just after its matching end tag (just after the tag itself when it is
// self-closing); npos when the element is not closed within the text.
size_t ElementEnd(std::string_view text, size_t start);

// The position of the first start tag of `name` (as "<name>", "<name/>" or
// "<name " with attributes) at or after `from` and before `to`; npos if none.
size_t FindStartTag(std::string_view text, std::string_view name, size_t from, size_t to);

// The value of the first element `name` inside text[from, to): its decoded
// text, or, when it holds a dependency record, the text of the record's first
// "fValue". False when there is no such element.
bool ElementValue(std::string_view text, std::string_view name, size_t from, size_t to, std::string& value);

// The end of the start tag that begins at `start`: the position of its '>'.
size_t StartTagEnd(std::string_view text, size_t start);

// --- Walking the elements of a record -----------------------------------------
// Positions are those of start tags ('<'); npos stands for "none".

// The first element of the text (after a declaration); npos when there is none.
size_t RootElement(std::string_view text);
// The name of the element whose start tag begins at `start`.
std::string_view TagName(std::string_view text, size_t start);
// The first child element of the element at `start`.
size_t FirstChildElement(std::string_view text, size_t start);
// The element after the element at `start` under the same parent.
size_t NextSiblingElement(std::string_view text, size_t start);
// The next element that starts at or after `pos` before an end tag: the
// sibling after an element that ends at `pos`, or the first child of an
// element whose content begins there.
size_t ElementAtOrAfter(std::string_view text, size_t pos);
// The first descendant of the element at `start` named `name`, in document
// order; when there is none, the first named `name` in upper case.
size_t FindDescendant(std::string_view text, size_t start, std::string_view name);
// The first child element of the element at `start` named `name`, ASCII case ignored.
size_t FindChild(std::string_view text, size_t start, std::string_view name);
// The value of that child as ElementValue reads it; its position, or npos
// (value untouched) when there is no such child or it is not closed.
size_t ChildValue(std::string_view text, size_t start, std::string_view name, std::string& value);
// Where the content of the element at `start` lies: [begin, end) between
// its start and end tag (begin == end for an empty or self-closing one),
// and `after` just past its end tag. False when the element is not closed.
bool ElementContent(std::string_view text, size_t start, size_t& begin, size_t& end, size_t& after);
// The decoded text before the first child element of the element at `start`
// ("" when it starts with an element or is empty): the value of a field.
std::string FirstText(std::string_view text, size_t start);
// Whether the element at `start` is marked as holding no value (nil="true"),
// which is NULL, not an empty text.
bool IsNil(std::string_view text, size_t start);
// Whether the element at `start` holds an element.
bool HasChildElement(std::string_view text, size_t start);
// Escapes element text as a document writer does: "&", "<", ">" and CR.
std::string EscapeText(std::string_view text);
// An element with a text: <name>escaped text</name>; <name/> without one.
std::string TextElement(std::string_view name, std::string_view text);

// The elements of a record's root, found in one pass: what the walking
// functions above answer, without walking the text again for each question
// (a record with twenty reference fields is read once, not forty times).
// Elements are numbered in the order their start tags appear; the
// descendants of an element are the numbers after it, up to its `subtreeEnd`.
// A text whose root is not closed has no elements.
class ElementTree {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  // How the tags are read. `AsElementEnd`: as ElementEnd reads them (special
  // tags passed over, any end tag closes the element open last).
  // `WellFormed`: a text that is not one well-formed element has no elements:
  // an end tag that does not name the element it closes, a document type,
  // comment or CDATA before the root's end, or anything but space, comments
  // and instructions after it.
  enum class Reading { AsElementEnd, WellFormed };
  struct Element {
    size_t start = 0;       // its '<'
    size_t tagEnd = 0;      // the '>' of its start tag
    size_t contentEnd = 0;  // where its end tag starts (tagEnd + 1 when self-closing or empty)
    size_t after = 0;       // just past its end tag
    uint32_t parent = kNone, firstChild = kNone, nextSibling = kNone;
    uint32_t subtreeEnd = 0;  // one past its last descendant
    uint32_t nameLength = 0;
  };

  explicit ElementTree(std::string_view text, Reading reading = Reading::AsElementEnd);
  // Read as above (`AsElementEnd`), but an element named `opaque` (ASCII case
  // ignored) is read whole: it stands in the tree with its place and content,
  // and the elements inside it are passed over, not made elements of the tree.
  ElementTree(std::string_view text, std::string_view opaque);

  bool empty() const { return elements_.empty(); }
  uint32_t root() const { return elements_.empty() ? kNone : 0; }
  uint32_t size() const { return static_cast<uint32_t>(elements_.size()); }
  const Element& operator[](uint32_t e) const { return elements_[e]; }
  std::string_view text() const { return text_; }
  std::string_view name(uint32_t e) const { return text_.substr(elements_[e].start + 1, elements_[e].nameLength); }
  // Between its start and end tag.
  std::string_view content(uint32_t e) const {
    return text_.substr(elements_[e].tagEnd + 1, elements_[e].contentEnd - elements_[e].tagEnd - 1);
  }
  bool hasChildElement(uint32_t e) const { return elements_[e].firstChild != kNone; }
  // As FindDescendant: the first descendant named `name` in document order,
  // else the first named `name` in upper case; elements for which `skip`
  // holds are passed over with their descendants.
  uint32_t findDescendant(uint32_t e, std::string_view name,
                          const std::function<bool(uint32_t)>& skip = {}) const;
  // As FindChild: the first child named `name`, ASCII case ignored.
  uint32_t findChild(uint32_t e, std::string_view name) const;
  // As FirstText: the decoded text before its first child element.
  std::string firstText(uint32_t e) const;

 private:
  ElementTree(std::string_view text, Reading reading, std::string_view opaque);

  std::string_view text_;
  std::vector<Element> elements_;
};

// A record's text with its elements, read once and kept together (see
// DPX_OperationArgs::DataItem::elements): the steps after the one that read
// it use its elements for as long as the record's text is still this text.
class ReadRecord {
 public:
  explicit ReadRecord(std::string text) : text_(std::move(text)), tree_(text_) {}
  // The tree reads the text this object holds: neither is copied or moved apart.
  ReadRecord(const ReadRecord&) = delete;
  ReadRecord& operator=(const ReadRecord&) = delete;

  const std::string& text() const { return text_; }
  const ElementTree& tree() const { return tree_; }

 private:
  std::string text_;
  ElementTree tree_;
};

// The root element's text without the elements marked in `leftOut` (one
// flag per element; the descendants of a marked element go with it),
// appended to `out`: a record edited by taking elements out of it.
void AppendWithout(const ElementTree& tree, const std::vector<bool>& leftOut, std::string& out);

// Whether two element names are equal, ASCII case ignored. Inline: names
// are compared for every field of every row, mostly of another length.
inline bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The record without the dependency records its rows hold in place of values
// (the fields of a "row" that hold elements); with a field name, only those of
// that field. A record that is not well formed comes back as it is.
std::string WithoutDependencyRecords(std::string_view xml, std::string_view field = {});
// As above, over the record's elements already read.
std::string WithoutDependencyRecords(const ElementTree& record, std::string_view field = {});

// What a dependency record names: the table, its key field, and the fields
// and values that identify the row in any company.
struct DependencyRecord {
  std::string table;
  std::string keyField;
  std::vector<std::string> keyFields;
  std::vector<std::string> keyValues;
};
// The dependency record held by the element at `field`; false when it holds none.
bool ReadDependency(std::string_view text, size_t field, DependencyRecord& out);
// The same, read from the element `field` of a tree.
bool ReadDependency(const ElementTree& tree, uint32_t field, DependencyRecord& out);

}  // namespace dpx::recordtext
