// Record XML reading and escaping. Deliberately small: elements, attributes,
// text, the five entities and character references, CDATA, comments and
// processing instructions. No DTDs: a document with one is refused.
#include "platform/host/record_xml.h"

#include <algorithm>
#include <array>

#include "platform/framework/host_error.h"
#include "platform/framework/text.h"
#include "platform/host/host_codes.h"

namespace dpx::host {

// Returns the first direct child whose name matches exactly, case included, or nullptr; deeper
// descendants are not searched.
const XmlNode* XmlNode::child(const std::string& n) const {
  for (const auto& c : children)
    if (c->name == n) return c.get();
  return nullptr;
}

// A missing attribute and an empty one both come back as "", and with duplicate names the first
// wins.
std::string XmlNode::attribute(const std::string& n) const {
  for (const auto& [k, v] : attributes)
    if (k == n) return v;
  return "";
}

// Only the first attribute named "nil" is looked at, and only the exact text "true" makes the node
// nil.
bool XmlNode::isNil() const {
  for (const auto& [k, v] : attributes)
    if (k == "nil") return v == "true";
  return false;
}

namespace {

// A recursive-descent parser over a borrowed string: s_ is a reference, so the input must outlive
// the parser. p_ is the byte offset reported in every error, and depth_ counts the elements still
// open.
class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}

  std::unique_ptr<XmlNode> document() {
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) p_ = 3;
    skipMisc();
    if (p_ >= s_.size() || s_[p_] != '<') fail("no root element");
    auto root = element();
    skipMisc();
    // Only whitespace, comments and processing instructions may follow the root, so a second root
    // element is refused too.
    if (p_ != s_.size()) fail("text after the root element");
    return root;
  }

 private:
  // Each error ends the whole parse by throwing a HostError with kHrInvalidXml, and no partial
  // tree is returned.
  [[noreturn]] void fail(const std::string& what) {
    throw HostError(kHrInvalidXml, "RecordXml", "Invalid XML at offset " + std::to_string(p_) + ": " + what);
  }

  bool at(const char* t) const { return s_.compare(p_, std::char_traits<char>::length(t), t) == 0; }

  void skipSpace() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r' || s_[p_] == '\n')) ++p_;
  }

  // Passes over whitespace, processing instructions and comments, in any order and number. A
  // DOCTYPE is refused rather than skipped.
  void skipMisc() {
    for (;;) {
      skipSpace();
      if (at("<?")) {
        size_t e = s_.find("?>", p_);
        if (e == std::string::npos) fail("unterminated processing instruction");
        p_ = e + 2;
      } else if (at("<!--")) {
        size_t e = s_.find("-->", p_);
        if (e == std::string::npos) fail("unterminated comment");
        p_ = e + 3;
      } else if (at("<!DOCTYPE")) {
        fail("document type declarations are not accepted");
      } else {
        return;
      }
    }
  }

  // Whether a character may stand in a name, by its byte: one look-up for each character of every tag.
  static constexpr std::array<bool, 256> kNameChars = [] {
    // Built at compile time. Every byte from 0x80 up counts as a name character, so UTF-8 names
    // pass byte by byte without being decoded.
    std::array<bool, 256> chars{};
    for (int c = 0; c < 256; ++c)
      chars[static_cast<size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                      c == '_' || c == '-' || c == '.' || c == ':' || c >= 0x80;
    return chars;
  }();
  static bool NameChar(char c) { return kNameChars[static_cast<unsigned char>(c)]; }

  // The name at p_, passed over; it stands in the document.
  std::string_view nameAt() {
    size_t b = p_;
    while (p_ < s_.size() && NameChar(s_[p_])) ++p_;
    if (b == p_) fail("name expected");
    return std::string_view(s_).substr(b, p_ - b);
  }
  std::string name() { return std::string(nameAt()); }

  // Called with p_ on '&', and the ';' must come within 12 bytes of it. For example, "&#x41;"
  // gives ent "#x41", then cp 65, which is appended as "A".
  void entity(std::string& out) {
    size_t e = s_.find(';', p_);
    if (e == std::string::npos || e - p_ > 12) fail("bad entity");
    std::string ent = s_.substr(p_ + 1, e - p_ - 1);
    p_ = e + 1;
    if (ent == "amp") out += '&';
    else if (ent == "lt") out += '<';
    else if (ent == "gt") out += '>';
    else if (ent == "quot") out += '"';
    else if (ent == "apos") out += '\'';
    else if (ent.size() > 1 && ent[0] == '#') {
      // "&#x;" leaves the loop without digits and cp at 0, so it fails below as naming no
      // character; a bare "&#;" fails as an unknown entity.
      uint32_t cp = 0;
      bool hex = ent[1] == 'x' || ent[1] == 'X';
      for (size_t i = hex ? 2 : 1; i < ent.size(); ++i) {
        char c = ent[i];
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : hex && std::isxdigit(static_cast<unsigned char>(c)) ? (std::tolower(c) - 'a' + 10)
                                                                        : -1;
        if (d < 0) fail("bad character reference");
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
        // Checking after every digit keeps a long run of digits from wrapping the 32-bit value.
        if (cp > 0x10FFFF) fail("bad character reference");
      }
      // No NUL and no lone surrogate: neither is a character XML can carry.
      if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) fail("character reference &" + ent + "; names no character");
      // The code point reaches UTF-8 through UTF-16. For example, 0x1F600 becomes the pair 0xD83D,
      // 0xDE00: 0xF600 >> 10 is 0x3D, and 0xF600 & 0x3FF is 0x200.
      std::u16string unit;
      if (cp < 0x10000) {
        unit += static_cast<char16_t>(cp);
      } else {
        unit += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        unit += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
      out += Utf16ToUtf8(unit);
    } else {
      fail("unknown entity &" + ent + ";");
    }
  }

  // Called with p_ on '<'. depth_ is decremented on both returns, from a self-closing tag and from
  // the matching end tag.
  std::unique_ptr<XmlNode> element() {
    // Every child recurses into element(), so this limit also bounds the stack depth.
    if (++depth_ > 200) fail("nesting too deep");
    ++p_;   // '<'
    auto node = std::make_unique<XmlNode>();
    node->name = name();
    for (;;) {
      skipSpace();
      if (p_ >= s_.size()) fail("unterminated start tag");
      if (s_[p_] == '/' && p_ + 1 < s_.size() && s_[p_ + 1] == '>') {
        p_ += 2;
        --depth_;
        return node;
      }
      if (s_[p_] == '>') {
        ++p_;
        break;
      }
      std::string key = name();
      skipSpace();
      if (p_ >= s_.size() || s_[p_] != '=') fail("'=' expected");
      ++p_;
      skipSpace();
      // Either quote kind may delimit a value, and the other kind may appear inside it. Entities
      // are decoded here, and a raw '<' is refused.
      if (p_ >= s_.size() || (s_[p_] != '"' && s_[p_] != '\'')) fail("quoted attribute value expected");
      char q = s_[p_++];
      std::string value;
      while (p_ < s_.size() && s_[p_] != q) {
        if (s_[p_] == '&') entity(value);
        else if (s_[p_] == '<') fail("'<' in attribute value");
        else value += s_[p_++];
      }
      if (p_ >= s_.size()) fail("unterminated attribute value");
      ++p_;
      node->attributes.emplace_back(std::move(key), std::move(value));
    }
    for (;;) {
      if (p_ >= s_.size()) fail("unterminated element <" + node->name + ">");
      // Whitespace between children is kept in text just as it stands.
      if (s_[p_] != '<' && s_[p_] != '&') {
        // A run of plain text goes in at once.
        size_t end = p_ + 1;
        while (end < s_.size() && s_[end] != '<' && s_[end] != '&') ++end;
        node->text.append(s_, p_, end - p_);
        p_ = end;
        continue;
      }
      // What follows a '<' tells the markup: most often a child or the end tag.
      const char next = s_[p_] == '<' && p_ + 1 < s_.size() ? s_[p_ + 1] : '\0';
      if (next == '/') {
        p_ += 2;
        const std::string_view end = nameAt();
        // The end tag must match the start tag exactly, case included.
        if (end != node->name) fail("</" + std::string(end) + "> closes <" + node->name + ">");
        skipSpace();
        if (p_ >= s_.size() || s_[p_] != '>') fail("'>' expected");
        ++p_;
        --depth_;
        return node;
      }
      // The common child case is taken before any string comparison. The '<!' and '<?' forms fall
      // through to the tests below.
      if (s_[p_] == '<' && next != '!' && next != '?') {
        // An element with children mostly has several (a row's fields): room for some at once.
        if (node->children.empty()) node->children.reserve(8);
        node->children.push_back(element());
      } else if (at("<!--")) {
        size_t e = s_.find("-->", p_);
        if (e == std::string::npos) fail("unterminated comment");
        p_ = e + 3;
      } else if (at("<![CDATA[")) {
        size_t e = s_.find("]]>", p_);
        if (e == std::string::npos) fail("unterminated CDATA");
        // CDATA content goes into text as is, without entity decoding; 9 is the length of the
        // opening "<![CDATA[".
        node->text += s_.substr(p_ + 9, e - p_ - 9);
        p_ = e + 3;
      } else if (at("<?")) {
        size_t e = s_.find("?>", p_);
        if (e == std::string::npos) fail("unterminated processing instruction");
        p_ = e + 2;
      } else if (s_[p_] == '<') {
        node->children.push_back(element());
      } else {
        entity(node->text);
      }
    }
  }

  const std::string& s_;
  size_t p_ = 0;
  int depth_ = 0;
};

}  // namespace

std::unique_ptr<XmlNode> RecordXml::Parse(const std::string& xml) { return Parser(xml).document(); }

std::string RecordXml::Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedXml(text, out);
  return out;
}

}  // namespace dpx::host
