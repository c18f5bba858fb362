#include "engine/record_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/framework/text.h"

namespace dpx::recordtext {

namespace {

// The characters that end a tag's name, one flag for each byte.
constexpr auto kNameEnds = [] {
  std::array<bool, 256> ends{};
  for (const unsigned char c : {'>', '/', ' ', '\t', '\n', '\r'}) ends[c] = true;
  return ends;
}();

bool IsNameEnd(char c) { return kNameEnds[static_cast<unsigned char>(c)]; }

}  // namespace

void AppendCodePoint(std::string& out, uint32_t cp) {
  std::u16string u;
  if (cp >= 0x10000) {
    cp -= 0x10000;
    u += static_cast<char16_t>(0xD800 + (cp >> 10));
    u += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    u += static_cast<char16_t>(cp);
  }
  out += Utf16ToUtf8(u);
}

std::string DecodeXmlText(std::string_view text) {
  // Most texts hold no reference: they are taken as they are.
  size_t i = text.find('&');
  if (i == npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  out.append(text.substr(0, i));
  while (i < text.size()) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    const size_t semi = text.find(';', i);
    if (semi == npos || semi - i > 10) {
      out += text[i++];
      continue;
    }
    const std::string_view entity = text.substr(i + 1, semi - i - 1);
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (entity.size() > 1 && entity[0] == '#') {
      uint32_t cp = 0;
      bool ok = true;
      const bool hex = entity[1] == 'x' || entity[1] == 'X';
      for (size_t k = hex ? 2 : 1; k < entity.size() && ok; ++k) {
        const char c = entity[k];
        if (c >= '0' && c <= '9') cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f') cp = cp * 16 + static_cast<uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') cp = cp * 16 + static_cast<uint32_t>(c - 'A' + 10);
        else ok = false;
        if (cp > 0x10FFFF) ok = false;
      }
      if (!ok || entity.size() == (hex ? 2u : 1u)) {
        out += text[i++];
        continue;
      }
      AppendCodePoint(out, cp);
    } else {
      out += text[i++];
      continue;
    }
    i = semi + 1;
  }
  return out;
}

size_t StartTagEnd(std::string_view text, size_t start) {
  // Attribute values are escaped, so the first '>' closes the tag.
  return text.find('>', start);
}

size_t ElementEnd(std::string_view text, size_t start) {
  size_t pos = start;
  int depth = 0;
  while (pos < text.size()) {
    const size_t lt = text.find('<', pos);
    if (lt == npos) return npos;
    const size_t gt = text.find('>', lt);
    if (gt == npos) return npos;
    const bool closing = lt + 1 < text.size() && text[lt + 1] == '/';
    const bool selfClosing = text[gt - 1] == '/';
    const bool special = lt + 1 < text.size() && (text[lt + 1] == '?' || text[lt + 1] == '!');
    if (!special) {
      if (closing) --depth;
      else if (!selfClosing) ++depth;
      if (depth == 0) return gt + 1;
    }
    pos = gt + 1;
  }
  return npos;
}

size_t FindStartTag(std::string_view text, std::string_view name, size_t from, size_t to) {
  if (to > text.size()) to = text.size();
  std::string open = "<";
  open += name;
  size_t pos = from;
  while (pos < to) {
    const size_t hit = text.find(open, pos);
    if (hit == npos || hit >= to) return npos;
    const size_t after = hit + open.size();
    if (after < text.size() && IsNameEnd(text[after])) return hit;
    pos = hit + 1;
  }
  return npos;
}

bool ElementValue(std::string_view text, std::string_view name, size_t from, size_t to, std::string& value) {
  const size_t start = FindStartTag(text, name, from, to);
  if (start == npos) return false;
  const size_t tagEnd = StartTagEnd(text, start);
  if (tagEnd == npos) return false;
  if (text[tagEnd - 1] == '/') {
    value.clear();
    return true;
  }
  const size_t end = ElementEnd(text, start);
  if (end == npos) return false;
  const size_t closeStart = text.rfind("</", end - 1);
  std::string_view inner = text.substr(tagEnd + 1, closeStart - tagEnd - 1);
  if (inner.find('<') != npos) {
    // A reference carried as a dependency record: its key value is the value.
    std::string dependencyValue;
    if (ElementValue(inner, "fValue", 0, inner.size(), dependencyValue)) {
      value = std::move(dependencyValue);
      return true;
    }
  }
  value = DecodeXmlText(inner);
  return true;
}

size_t RootElement(std::string_view text) {
  size_t pos = 0;
  while (true) {
    pos = text.find('<', pos);
    if (pos == npos || pos + 1 >= text.size()) return npos;
    if (text[pos + 1] != '?' && text[pos + 1] != '!' && text[pos + 1] != '/') return pos;
    pos = text.find('>', pos);
    if (pos == npos) return npos;
  }
}

std::string_view TagName(std::string_view text, size_t start) {
  size_t end = start + 1;
  while (end < text.size() && !IsNameEnd(text[end])) ++end;
  return text.substr(start + 1, end - start - 1);
}

bool ElementContent(std::string_view text, size_t start, size_t& begin, size_t& end, size_t& after) {
  const size_t tagEnd = StartTagEnd(text, start);
  if (tagEnd == npos) return false;
  if (text[tagEnd - 1] == '/') {
    begin = end = after = tagEnd + 1;
    return true;
  }
  after = ElementEnd(text, start);
  if (after == npos) return false;
  begin = tagEnd + 1;
  end = text.rfind("</", after - 1);
  if (end == npos || end < begin) end = begin;
  return true;
}

size_t ElementAtOrAfter(std::string_view text, size_t pos) {
  while (true) {
    pos = text.find('<', pos);
    if (pos == npos || pos + 1 >= text.size() || text[pos + 1] == '/') return npos;
    if (text[pos + 1] != '?' && text[pos + 1] != '!') return pos;
    pos = text.find('>', pos);
    if (pos == npos) return npos;
  }
}

size_t FirstChildElement(std::string_view text, size_t start) {
  size_t begin, end, after;
  if (!ElementContent(text, start, begin, end, after) || begin == end) return npos;
  return ElementAtOrAfter(text, begin);
}

size_t NextSiblingElement(std::string_view text, size_t start) {
  const size_t end = ElementEnd(text, start);
  return end == npos ? npos : ElementAtOrAfter(text, end);
}

size_t FindDescendant(std::string_view text, size_t start, std::string_view name) {
  size_t begin, end, after;
  if (!ElementContent(text, start, begin, end, after)) return npos;
  size_t found = FindStartTag(text, name, begin, end);
  if (found != npos) return found;
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper == name ? npos : FindStartTag(text, upper, begin, end);
}

size_t FindChild(std::string_view text, size_t start, std::string_view name) {
  for (size_t child = FirstChildElement(text, start); child != npos; child = NextSiblingElement(text, child))
    if (SameNameIgnoringCase(TagName(text, child), name)) return child;
  return npos;
}

size_t ChildValue(std::string_view text, size_t start, std::string_view name, std::string& value) {
  const size_t child = FindChild(text, start, name);
  if (child == npos) return npos;
  const size_t end = ElementEnd(text, child);
  return end != npos && ElementValue(text, TagName(text, child), child, end, value) ? child : npos;
}

std::string FirstText(std::string_view text, size_t start) {
  size_t begin, end, after;
  if (!ElementContent(text, start, begin, end, after)) return {};
  const size_t lt = text.find('<', begin);
  return DecodeXmlText(text.substr(begin, (lt == npos || lt > end ? end : lt) - begin));
}

bool IsNil(std::string_view text, size_t start) {
  const size_t end = StartTagEnd(text, start);
  if (end == npos) return false;
  const std::string_view tag = text.substr(start, end - start);
  for (size_t at = tag.find("nil="); at != npos; at = tag.find("nil=", at + 1)) {
    if (!IsNameEnd(tag[at - 1])) continue;  // another attribute whose name ends in "nil"
    const std::string_view value = tag.substr(at + 4);
    return value.rfind("\"true\"", 0) == 0 || value.rfind("'true'", 0) == 0;
  }
  return false;
}

bool HasChildElement(std::string_view text, size_t start) { return FirstChildElement(text, start) != npos; }

namespace {
// The text with &, <, > and CR written as references, appended to `out`.
void AppendEscapedText(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#xD;"; break;
      default: out += c;
    }
  }
}
}  // namespace

std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedText(text, out);
  return out;
}

std::string TextElement(std::string_view name, std::string_view text) {
  std::string out;
  // Room for the tags and the text, which mostly needs no escape.
  out.reserve(2 * name.size() + text.size() + 5);
  out += '<';
  out += name;
  if (text.empty()) {
    out += "/>";
    return out;
  }
  out += '>';
  AppendEscapedText(text, out);
  out += "</";
  out += name;
  out += '>';
  return out;
}

namespace {
// Whether only space, comments and instructions follow `pos`.
bool OnlyMiscFrom(std::string_view text, size_t pos) {
  while ((pos = text.find('<', pos)) != npos) {
    if (text.compare(pos, 2, "<?") != 0 && text.compare(pos, 4, "<!--") != 0) return false;
    pos = text.find('>', pos);
    if (pos == npos) return true;
  }
  return true;
}
}  // namespace

ElementTree::ElementTree(std::string_view text, Reading reading) : ElementTree(text, reading, {}) {}

ElementTree::ElementTree(std::string_view text, std::string_view opaque)
    : ElementTree(text, Reading::AsElementEnd, opaque) {}

namespace {
// Past the content of an element whose start tag ends at `gt`, read as the
// tree reads tags (any end tag closes the element open last, instructions
// and declarations are passed over): the '>' of the end tag that closes it
// and the last "</" before that '>'. npos when the text ends first.
size_t PassOverContent(std::string_view text, size_t gt, size_t& lastClose) {
  size_t depth = 1;
  const size_t size = text.size();
  // What such an element holds is mostly short: tags and texts are looked
  // through by hand, which costs less than a search call for each.
  for (size_t pos = gt + 1; pos < size;) {
    size_t lt = pos;
    while (lt < size && text[lt] != '<') ++lt;
    if (lt >= size) return npos;
    const char next = lt + 1 < size ? text[lt + 1] : '\0';
    size_t end = next == '/' ? lt + 2 : lt + 1;
    while (end < size && text[end] != '>') ++end;
    if (end >= size) return npos;
    pos = end + 1;
    if (next == '/') {
      if (--depth == 0) {
        lastClose = lt;
        // A "</" inside the end tag itself ends the content there, as for any end tag.
        for (size_t at = lt + 2; at + 1 < end; ++at)
          if (text[at] == '<' && text[at + 1] == '/') lastClose = at;
        return end;
      }
    } else if (next != '?' && next != '!' && text[end - 1] != '/') {
      ++depth;
    }
  }
  return npos;
}
}  // namespace

ElementTree::ElementTree(std::string_view text, Reading reading, std::string_view opaque) : text_(text) {
  const bool strict = reading == Reading::WellFormed;
  // A record's element takes some twenty to forty bytes of its text (a
  // dependency record's, some twenty-two): room for that many spares most
  // copies of a growing list, at no extra pass.
  const size_t expected = text.size() / 20 + 8;
  elements_.reserve(expected);
  // The elements open, each with its last child so far.
  struct Open {
    uint32_t element;
    uint32_t lastChild;
  };
  std::vector<Open> open;
  open.reserve(16);
  size_t pos = 0;
  while (pos < text.size()) {
    // Tags mostly follow one another: the search is for the text between them.
    const size_t lt = text[pos] == '<' ? pos : text.find('<', pos);
    if (lt == npos) break;
    const char next = lt + 1 < text.size() ? text[lt + 1] : '\0';
    if (strict && next == '?') {
      // An instruction ends at "?>", whatever it holds.
      const size_t end = text.find("?>", lt);
      if (end == npos) break;
      pos = end + 2;
      continue;
    }
    if (strict && next == '!') break;
    // A start tag's '>' follows its name, mostly right after it; an end
    // tag's is a few names away: both are looked for by hand, which costs
    // less than a search call for each tag of a record.
    size_t nameEnd = lt + 1;
    const bool startTag = next != '/' && next != '?' && next != '!';
    if (startTag)
      while (nameEnd < text.size() && !IsNameEnd(text[nameEnd])) ++nameEnd;
    size_t gt = nameEnd;
    size_t lastClose = lt;  // of an end tag: the last "</" before its '>', where the content ends
    if (next == '/') {
      // Mostly the end tag of the element open last, "</name>": a name holds
      // no '>' and no '/', so its '>' is the first and no "</" stands before it.
      const std::string_view openName = open.empty() ? std::string_view() : name(open.back().element);
      const size_t closeAt = lt + 2 + openName.size();
      if (!openName.empty() && closeAt < text.size() && text[closeAt] == '>' &&
          text.compare(lt + 2, openName.size(), openName) == 0) {
        gt = closeAt;
      } else {
        for (gt = lt + 2; gt < text.size() && text[gt] != '>'; ++gt)
          if (text[gt] == '<' && gt + 1 < text.size() && text[gt + 1] == '/') lastClose = gt;
      }
    } else {
      while (gt < text.size() && text[gt] != '>') ++gt;
    }
    if (gt >= text.size()) break;
    pos = gt + 1;
    if (next == '?' || next == '!') continue;
    if (next == '/') {
      if (open.empty()) {
        if (strict) break;
        continue;  // before the root, as RootElement passes it over
      }
      const uint32_t e = open.back().element;
      Element& element = elements_[e];
      if (strict) {
        std::string_view closing = text.substr(lt + 2, gt - lt - 2);
        while (!closing.empty() && IsNameEnd(closing.back()) && closing.back() != '>' && closing.back() != '/')
          closing.remove_suffix(1);
        if (closing != name(e)) break;
      }
      open.pop_back();
      element.after = gt + 1;
      const size_t begin = element.tagEnd + 1;
      element.contentEnd = lastClose < begin ? begin : lastClose;
      element.subtreeEnd = size();
      if (open.empty()) {
        if (strict && !OnlyMiscFrom(text, pos)) break;
        return;
      }
      continue;
    }
    const uint32_t e = size();
    Element& element = elements_.emplace_back();
    element.start = lt;
    element.tagEnd = gt;
    element.nameLength = static_cast<uint32_t>(nameEnd - lt - 1);
    if (!open.empty()) {
      Open& parent = open.back();
      element.parent = parent.element;
      if (parent.lastChild == kNone) elements_[parent.element].firstChild = e;
      else elements_[parent.lastChild].nextSibling = e;
      parent.lastChild = e;
    }
    const bool selfClosing = text[gt - 1] == '/';
    if (selfClosing) {
      element.contentEnd = element.after = gt + 1;
      element.subtreeEnd = e + 1;
    } else if (!opaque.empty() && SameNameIgnoringCase(name(e), opaque)) {
      size_t lastClose = gt;
      const size_t endGt = PassOverContent(text, gt, lastClose);
      if (endGt == npos) break;
      element.after = endGt + 1;
      element.contentEnd = lastClose;
      element.subtreeEnd = e + 1;
      pos = endGt + 1;
      if (open.empty()) return;  // the root itself
      continue;
    }
    if (!selfClosing) open.push_back({e, kNone});
    if (open.empty()) {  // a self-closing root
      if (strict && !OnlyMiscFrom(text, pos)) break;
      return;
    }
  }
  elements_.clear();  // the root is not closed (or, read strictly, not well formed)
}

uint32_t ElementTree::findDescendant(uint32_t e, std::string_view name,
                                     const std::function<bool(uint32_t)>& skip) const {
  auto find = [&](std::string_view wanted) {
    for (uint32_t d = e + 1; d < elements_[e].subtreeEnd;) {
      if (skip && skip(d)) {
        d = elements_[d].subtreeEnd;
        continue;
      }
      if (this->name(d) == wanted) return d;
      ++d;
    }
    return kNone;
  };
  const uint32_t found = find(name);
  if (found != kNone) return found;
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper == name ? kNone : find(upper);
}

uint32_t ElementTree::findChild(uint32_t e, std::string_view name) const {
  for (uint32_t c = elements_[e].firstChild; c != kNone; c = elements_[c].nextSibling)
    if (SameNameIgnoringCase(this->name(c), name)) return c;
  return kNone;
}

std::string ElementTree::firstText(uint32_t e) const {
  const size_t begin = elements_[e].tagEnd + 1, end = elements_[e].contentEnd;
  const size_t lt = text_.find('<', begin);
  return DecodeXmlText(text_.substr(begin, (lt == npos || lt > end ? end : lt) - begin));
}

void AppendWithout(const ElementTree& tree, const std::vector<bool>& leftOut, std::string& out) {
  if (tree.empty()) return;
  const std::string_view text = tree.text();
  size_t from = tree[0].start;
  for (uint32_t e = 0; e < tree.size();) {
    if (!leftOut[e]) {
      ++e;
      continue;
    }
    out.append(text.substr(from, tree[e].start - from));
    from = tree[e].after;
    e = tree[e].subtreeEnd;
  }
  out.append(text.substr(from, tree[0].after - from));
}

std::string WithoutDependencyRecords(std::string_view xml, std::string_view field) {
  return WithoutDependencyRecords(ElementTree(xml), field);
}

std::string WithoutDependencyRecords(const ElementTree& tree, std::string_view field) {
  // One walk over the record's elements: rows do not nest, except inside a
  // dependency record, which goes whole.
  const std::string_view xml = tree.text();
  std::string out;
  size_t copied = 0;
  for (uint32_t row = 0; row < tree.size();) {
    if (tree.name(row) != "row") {
      ++row;
      continue;
    }
    if (tree[row].after == 0) return std::string(xml);  // a row that does not end
    for (uint32_t child = tree[row].firstChild; child != ElementTree::kNone; child = tree[child].nextSibling) {
      if (!tree.hasChildElement(child) || (!field.empty() && tree.name(child) != field)) continue;
      out.append(xml.substr(copied, tree[child].start - copied));
      copied = tree[child].after;
    }
    row = tree[row].subtreeEnd;
  }
  if (copied == 0) return std::string(xml);
  out.append(xml.substr(copied));
  return out;
}

namespace {
// A dependency record from the text of its elements: `childText` gives the
// text of the record's element of a name, `childTexts` those of its children.
template <class ChildText, class ChildTexts>
void FillDependency(const ChildText& childText, const ChildTexts& childTexts, DependencyRecord& out) {
  out.table = childText("tableName");
  out.keyField = childText("fField");
  out.keyFields = childTexts("fKeyFields");
  out.keyValues = childTexts("fKeyValues");
}
}  // namespace

bool ReadDependency(std::string_view text, size_t field, DependencyRecord& out) {
  const size_t dep = FindChild(text, field, "dep");
  if (dep == npos) return false;
  auto childText = [&](const char* name) {
    const size_t child = FindChild(text, dep, name);
    return child == npos ? std::string() : FirstText(text, child);
  };
  auto childTexts = [&](const char* name) {
    std::vector<std::string> texts;
    const size_t list = FindChild(text, dep, name);
    if (list == npos) return texts;
    for (size_t e = FirstChildElement(text, list); e != npos; e = NextSiblingElement(text, e))
      texts.push_back(FirstText(text, e));
    return texts;
  };
  FillDependency(childText, childTexts, out);
  return true;
}

bool ReadDependency(const ElementTree& tree, uint32_t field, DependencyRecord& out) {
  constexpr uint32_t none = ElementTree::kNone;
  const uint32_t dep = tree.findChild(field, "dep");
  if (dep == none) return false;
  auto childText = [&](std::string_view name) {
    const uint32_t child = tree.findChild(dep, name);
    return child == none ? std::string() : tree.firstText(child);
  };
  auto childTexts = [&](std::string_view name) {
    std::vector<std::string> texts;
    const uint32_t list = tree.findChild(dep, name);
    if (list == none) return texts;
    for (uint32_t e = tree[list].firstChild; e != none; e = tree[e].nextSibling) texts.push_back(tree.firstText(e));
    return texts;
  };
  FillDependency(childText, childTexts, out);
  return true;
}

}  // namespace dpx::recordtext
