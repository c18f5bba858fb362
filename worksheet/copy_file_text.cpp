#include "worksheet/copy_file_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/record_text.h"
#include "engine/util.h"
#include "platform/framework/text.h"

namespace dpx {

namespace {

// The length of the UTF-8 sequence that starts at text[i] when it is a
// well-formed one (1 to 4); 0 otherwise, with `surrogate` set when it is the
// three-byte form of a surrogate code point (which no UTF-8 text holds).
size_t Utf8SequenceAt(std::string_view text, size_t i, uint32_t& surrogate) {
  const auto byte = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
  const auto follows = [&](size_t k) { return (byte(k) & 0xC0) == 0x80; };
  const unsigned c = byte(0);
  surrogate = 0;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return follows(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned low = c == 0xE0 ? 0xA0 : 0x80;
    if (byte(1) < low || byte(1) > 0xBF || !follows(2)) return 0;
    if (c == 0xED && byte(1) >= 0xA0) {
      surrogate = 0xD000 | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
      return 0;
    }
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
    return byte(1) >= low && byte(1) <= high && follows(2) && follows(3) ? 4 : 0;
  }
  return 0;
}

// The parser refuses a document nested deeper than this; the file's own
// elements (root, body, category, table) stand above every record.
constexpr size_t kMaxDepth = 256;
constexpr size_t kLevelsAboveRecords = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool NameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// By its byte, one look-up for each character of every tag read back.
constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> chars{};
  for (int c = 0; c < 256; ++c)
    chars[static_cast<size_t>(c)] = NameStart(static_cast<char>(c)) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  return chars;
}();
bool NameChar(char c) { return kNameChars[static_cast<unsigned char>(c)]; }

size_t SkipBlanks(std::string_view s, size_t k) {
  while (k < s.size() && IsBlank(s[k])) ++k;
  return k;
}

// A code point XML 1.0 lets a character reference name.
bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The character data or attribute value as a parser hands it on: references
// resolved, and in an attribute every literal tab, line feed and carriage
// return a space. False for what a parser refuses.
bool Decode(std::string_view s, bool attribute, std::string& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '<') return false;
    if (c != '&') {
      out += attribute && (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
      continue;
    }
    const size_t semi = s.find(';', i + 1);
    if (semi == std::string_view::npos) return false;
    const std::string_view ref = s.substr(i + 1, semi - i - 1);
    i = semi;
    if (ref == "amp") out += '&';
    else if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (ref.size() >= 2 && ref.size() <= 9 && ref[0] == '#') {
      const bool hex = ref[1] == 'x';
      const std::string_view digits = ref.substr(hex ? 2 : 1);
      if (digits.empty()) return false;
      uint32_t code = 0;
      for (char d : digits) {
        int v;
        if (d >= '0' && d <= '9') v = d - '0';
        else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        else return false;
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(v);
      }
      if (!IsXmlChar(code)) return false;
      recordtext::AppendCodePoint(out, code);
    } else {
      return false;
    }
  }
  return true;
}

// The length of the reference at s[i] when it is one the writer's escaping
// makes ("&amp;" ... "&#13;"), else 0; `blank` tells whether it stands for a blank.
size_t EscapeAt(std::string_view s, size_t i, bool& blank) {
  static constexpr std::string_view kEscapes[] = {"&amp;", "&apos;", "&lt;", "&gt;", "&quot;", "&#13;"};
  for (std::string_view e : kEscapes) {
    // Mostly the second character tells the reference.
    if (i + 1 < s.size() && s[i + 1] == e[1] && s.compare(i, e.size(), e) == 0) {
      blank = e == "&#13;";
      return e.size();
    }
  }
  return 0;
}

// Whether the text is as the reader writes it back (every reference one the
// writer's escaping makes, no character it would escape); `blank` tells
// whether it holds blanks only.
// By its byte, what a character of a value is to AsWritten: one look-up for
// each character of every value read back.
enum TextChar : uint8_t { kPlain, kSpace, kLayout, kReference, kEscaped };
constexpr std::array<TextChar, 256> kTextChars = [] {
  std::array<TextChar, 256> chars{};
  chars[' '] = kSpace;
  chars['\t'] = chars['\n'] = kLayout;  // blanks, which an attribute's value escapes
  chars['&'] = kReference;
  for (char c : {'<', '>', '"', '\'', '\r'}) chars[static_cast<unsigned char>(c)] = kEscaped;
  return chars;
}();

bool AsWritten(std::string_view s, bool attribute, bool& blank) {
  blank = true;
  for (size_t i = 0; i < s.size(); ++i) {
    switch (kTextChars[static_cast<unsigned char>(s[i])]) {
      case kPlain: blank = false; break;
      case kSpace: break;
      case kLayout:
        if (attribute) return false;
        break;
      case kEscaped: return false;
      case kReference: {
        bool escapeBlank = false;
        const size_t length = EscapeAt(s, i, escapeBlank);
        if (length == 0) return false;
        blank = blank && escapeBlank;
        i += length - 1;
        break;
      }
    }
  }
  return true;
}

// Appends the text as the reader writes it back (resolved, then escaped);
// `blank` tells whether it holds blanks only. False for what a parser refuses.
bool AppendText(std::string_view s, bool attribute, std::string& out, bool& blank) {
  // Most values are written as the reader writes them: copied as they stand.
  if (AsWritten(s, attribute, blank)) {
    out.append(s);
    return true;
  }
  // "]]>" ends nothing in character data: a parser refuses it.
  if (!attribute && s.find("]]>") != std::string_view::npos) return false;
  // Mostly the text differs only by a character the writer leaves raw: the
  // reader resolves each reference the writer's escaping makes and escapes it
  // again, so those stand as they are, and the raw character is escaped.
  const size_t mark = out.size();
  bool rewritten = true;  // false for what only resolving it tells
  blank = true;
  size_t copied = 0;  // s up to here is in `out`
  for (size_t i = 0; i < s.size() && rewritten; ++i) {
    const char c = s[i];
    if (c == '&') {
      bool escapeBlank = false;
      const size_t length = EscapeAt(s, i, escapeBlank);
      rewritten = length > 0;
      blank = blank && escapeBlank;
      if (length > 0) i += length - 1;
    } else if (c == '<' || (attribute && (c == '\t' || c == '\n' || c == '\r'))) {
      rewritten = false;
    } else if (c == '>' || c == '"' || c == '\'' || c == '\r') {
      out.append(s, copied, i - copied);
      dpx::AppendEscapedXml(s.substr(i, 1), out);
      copied = i + 1;
      blank = blank && c == '\r';
    } else {
      blank = blank && IsBlank(c);
    }
  }
  if (rewritten) {
    out.append(s, copied);
    return true;
  }
  out.resize(mark);
  std::string decoded;
  if (!Decode(s, attribute, decoded)) return false;
  blank = std::all_of(decoded.begin(), decoded.end(), IsBlank);
  out += DPX_Util::EscapeXML(decoded);
  return true;
}

struct Tag {
  std::string_view name;
  std::vector<std::pair<std::string_view, std::string_view>> attributes;  // raw values
  bool end = false;
  bool empty = false;  // "<name/>"
};

enum class Parsed { kDone, kMore, kFail };

// The tag at s[at], its end in `end`. kMore when s ends inside it; kFail
// when no tag stands there.
Parsed ParseTag(std::string_view s, size_t at, Tag& tag, size_t& end) {
  if (at >= s.size()) return Parsed::kMore;
  if (s[at] != '<') return Parsed::kFail;  // text where a tag must stand
  size_t k = at + 1;
  if (k >= s.size()) return Parsed::kMore;
  tag.end = s[k] == '/';
  tag.empty = false;
  tag.attributes.clear();
  if (tag.end) ++k;
  size_t nameEnd = k;
  while (nameEnd < s.size() && NameChar(s[nameEnd])) ++nameEnd;
  if (nameEnd >= s.size()) return Parsed::kMore;
  if (nameEnd == k || !NameStart(s[k])) return Parsed::kFail;
  tag.name = s.substr(k, nameEnd - k);
  k = nameEnd;
  for (;;) {
    const size_t blanks = k;
    k = SkipBlanks(s, k);
    if (k >= s.size()) return Parsed::kMore;
    if (s[k] == '>') {
      end = k + 1;
      return Parsed::kDone;
    }
    if (s[k] == '/') {
      if (tag.end) return Parsed::kFail;
      if (k + 1 >= s.size()) return Parsed::kMore;
      if (s[k + 1] != '>') return Parsed::kFail;
      tag.empty = true;
      end = k + 2;
      return Parsed::kDone;
    }
    // An attribute, parted from what stands before it by a blank.
    if (tag.end || k == blanks || !NameStart(s[k])) return Parsed::kFail;
    size_t a = k;
    while (a < s.size() && NameChar(s[a])) ++a;
    const std::string_view name = s.substr(k, a - k);
    k = SkipBlanks(s, a);
    if (k >= s.size()) return Parsed::kMore;
    if (s[k] != '=') return Parsed::kFail;
    k = SkipBlanks(s, k + 1);
    if (k >= s.size()) return Parsed::kMore;
    const char quote = s[k];
    if (quote != '"' && quote != '\'') return Parsed::kFail;
    const size_t close = s.find(quote, k + 1);
    if (close == std::string_view::npos) return Parsed::kMore;
    for (const auto& [other, value] : tag.attributes)
      if (other == name) return Parsed::kFail;  // named twice: a parser refuses it
    tag.attributes.emplace_back(name, s.substr(k + 1, close - k - 1));
    k = close + 1;
  }
}

// Where the tag at s[at] ends when it is "<name>", a start tag with no
// attribute or blank; else 0.
size_t PlainStartTagEnd(std::string_view s, size_t at) {
  size_t k = at + 1;
  if (k >= s.size() || !NameStart(s[k])) return 0;
  while (k < s.size() && NameChar(s[k])) ++k;
  return k < s.size() && s[k] == '>' ? k + 1 : 0;
}

// The tag's attributes with their values as a parser hands them on.
bool DecodedAttributes(const Tag& tag, DPX_ConfigurationManager::Attributes& out) {
  Unwritable what;
  for (const auto& [name, raw] : tag.attributes) {
    std::string value;
    if (FindUnwritable(raw, 0, what) != std::string::npos || !Decode(raw, true, value)) return false;
    out.emplace_back(std::string(name), std::move(value));
  }
  return true;
}

// Appends the tag as the reader writes it: "<name a=\"v\">", an empty
// element open and closed. False for a value a parser refuses.
bool AppendTag(const Tag& tag, std::string& out) {
  out += tag.end ? "</" : "<";
  out += tag.name;
  for (const auto& [name, raw] : tag.attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    bool unused;
    if (!AppendText(raw, true, out, unused)) return false;
    out += '"';
  }
  out += '>';
  if (tag.empty) {
    out += "</";
    out += tag.name;
    out += '>';
  }
  return true;
}

// Whether the tag at s[at, end) stands as the reader writes it, but for an
// empty element's "/>": no blanks but one before each attribute, values in
// double quotes and as written.
bool TagAsWritten(std::string_view s, size_t at, size_t end, const Tag& tag) {
  size_t length = (tag.end ? 2 : 1) + tag.name.size() + (tag.empty ? 2 : 1);
  for (const auto& [name, raw] : tag.attributes) {
    bool blank;
    if (s[static_cast<size_t>(raw.data() - s.data()) - 1] != '"' || !AsWritten(raw, true, blank)) return false;
    length += name.size() + raw.size() + 4;
  }
  return end - at == length;
}

}  // namespace

// The rewriting of the record being read, kept where the text so far ends
// inside it. Places are counted from the record's "<BOM>".
struct WrittenFileReader::Rewrite {
  struct Open {
    size_t nameAt, nameSize;
    bool hadChild;
  };
  std::vector<Open> open;  // empty until a record is begun
  size_t scanned = 0;      // the record is rewritten up to here
  size_t copied = 0;       // and stands in `out` up to here
  std::string out;

  void begin() {
    open.assign(1, {1, 3, false});
    scanned = copied = std::string_view("<BOM>").size();
    out.assign("<BOM>");
  }
  // Goes on writing the record `record` starts with ("<BOM>" ... "</BOM>", the
  // text so far) as the file reader writes it into its store: kDone with `end`
  // past its "</BOM>", kMore when the text so far ends inside it, kFail for
  // anything the reader would not take as it is. The record ends at the first
  // "</BOM>" spelled so.
  //
  // Most of a record stands as the reader writes it, so the record is copied
  // in runs: only what the reader writes otherwise (layout between elements,
  // a character it escapes, a tag's spelling, an empty element) breaks a run.
  Parsed resume(std::string_view record, size_t& end);
};

Parsed WrittenFileReader::Rewrite::resume(std::string_view record, size_t& end) {
  const auto copyTo = [&](size_t to) {
    out.append(record.data() + copied, to - copied);
    copied = to;
  };
  Tag tag;
  for (;;) {
    const size_t i = scanned;
    const size_t lt = record.find('<', i);
    if (lt == std::string_view::npos) return Parsed::kMore;
    auto& parent = open.back();
    const std::string_view parentName = record.substr(parent.nameAt, parent.nameSize);
    size_t tagEnd = lt + 3 + parentName.size();
    // Mostly the tag closes the open element or opens one without
    // attributes, spelled as the writer spells it.
    bool plain = true;
    const bool closesParent = tagEnd <= record.size() && record[lt + 1] == '/' && record[tagEnd - 1] == '>' &&
                              record.compare(lt + 2, parentName.size(), parentName) == 0;
    if (closesParent) {
      tag.name = parentName;
      tag.attributes.clear();
      tag.end = true;
      tag.empty = false;
    } else if (const size_t plainEnd = PlainStartTagEnd(record, lt); plainEnd > 0) {
      tag.name = record.substr(lt + 1, plainEnd - lt - 2);
      tag.attributes.clear();
      tag.end = false;
      tag.empty = false;
      tagEnd = plainEnd;
    } else if (const Parsed parsed = ParseTag(record, lt, tag, tagEnd); parsed != Parsed::kDone) {
      return parsed;
    } else {
      plain = false;
    }
    bool blank = true;
    if (lt > i) {
      const size_t markOut = out.size(), markCopied = copied;
      if (!AsWritten(record.substr(i, lt - i), false, blank)) {
        copyTo(i);
        if (!AppendText(record.substr(i, lt - i), false, out, blank)) return Parsed::kFail;
        copied = lt;
      }
      // Blanks around child elements are layout; a value of blanks only is a value.
      if (blank && (!tag.end || parent.hadChild)) {
        out.resize(markOut);
        copied = markCopied;
        copyTo(i);
        copied = lt;
      }
    }
    if (tag.end) {
      if (!closesParent && tag.name != parentName) return Parsed::kFail;
      if ((tag.name == "BOM" && tagEnd - lt == std::string_view("</BOM>").size()) != (open.size() == 1))
        return Parsed::kFail;
    } else {
      parent.hadChild = true;
      if (open.size() + kLevelsAboveRecords >= kMaxDepth) return Parsed::kFail;
    }
    if (!plain && !TagAsWritten(record, lt, tagEnd, tag)) {
      copyTo(lt);
      if (!AppendTag(tag, out)) return Parsed::kFail;
      copied = tagEnd;
    } else if (tag.empty) {
      copyTo(tagEnd - 2);
      out += "></";
      out += tag.name;
      out += '>';
      copied = tagEnd;
    }
    scanned = tagEnd;
    if (tag.end) {
      open.pop_back();
      if (open.empty()) {
        Unwritable what;
        if (FindUnwritable(record.substr(0, tagEnd), 0, what) != std::string_view::npos) return Parsed::kFail;
        copyTo(tagEnd);
        end = tagEnd;
        return Parsed::kDone;
      }
    } else if (!tag.empty) {
      open.push_back({static_cast<size_t>(tag.name.data() - record.data()), tag.name.size(), false});
    }
  }
}

size_t FindUnwritable(std::string_view text, size_t from, Unwritable& what) {
  for (size_t i = from; i < text.size();) {
    // Most text is printable ASCII: eight bytes at a time pass when none is
    // a control character or the start of a longer sequence.
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    while (i + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if (((word - 0x20 * kOnes) | word) & kHigh) break;
      i += 8;
    }
    if (i >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
        what = {Unwritable::kCharacter, c};
        return i;
      }
      ++i;
      continue;
    }
    uint32_t surrogate = 0;
    const size_t length = Utf8SequenceAt(text, i, surrogate);
    if (length == 0) {
      what = surrogate ? Unwritable{Unwritable::kSurrogate, surrogate} : Unwritable{Unwritable::kNotUtf8, c};
      return i;
    }
    if (c == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[i + 2]) == 0xBE || static_cast<unsigned char>(text[i + 2]) == 0xBF)) {
      what = {Unwritable::kCharacter, static_cast<unsigned char>(text[i + 2]) == 0xBE ? 0xFFFEu : 0xFFFFu};
      return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

void WrittenFileReader::Closer::operator()(std::FILE* f) const {
  if (f) std::fclose(f);
}

WrittenFileReader::WrittenFileReader() : records_(std::tmpfile()), rewrite_(std::make_unique<Rewrite>()) {
  if (!records_) state_ = State::kGivenUp;
}

WrittenFileReader::~WrittenFileReader() = default;

std::FILE* WrittenFileReader::releaseRecords() { return records_.release(); }

void WrittenFileReader::take(std::string_view piece) {
  if (state_ == State::kGivenUp) return;
  window_.append(piece);
  read();
}

bool WrittenFileReader::finish() {
  if (state_ != State::kGivenUp) read();
  if (state_ != State::kEnd || SkipBlanks(window_, pos_) != window_.size()) state_ = State::kGivenUp;
  if (state_ != State::kGivenUp && std::fflush(records_.get()) != 0) state_ = State::kGivenUp;
  std::string().swap(window_);
  return state_ == State::kEnd;
}

void WrittenFileReader::read() {
  for (;;) {
    const Step done = step();
    if (done == Step::kFail) {
      state_ = State::kGivenUp;
      std::string().swap(window_);
      pos_ = 0;
      return;
    }
    if (done == Step::kMore) break;
  }
  window_.erase(0, pos_);
  pos_ = 0;
}

int WrittenFileReader::at(std::string_view text) const {
  const size_t have = std::min(window_.size() - pos_, text.size());
  if (window_.compare(pos_, have, text, 0, have) != 0) return 0;
  return have == text.size() ? 1 : -1;
}

bool WrittenFileReader::skipBlanks() {
  pos_ = SkipBlanks(window_, pos_);
  return pos_ < window_.size();
}

WrittenFileReader::Step WrittenFileReader::step() {
  // Expects the text at the read position; moves past it.
  const auto expect = [this](std::string_view text, State next) {
    if (!skipBlanks()) return Step::kMore;
    const int found = at(text);
    if (found < 0) return Step::kMore;
    if (found == 0) return Step::kFail;
    pos_ += text.size();
    state_ = next;
    return Step::kDone;
  };
  switch (state_) {
    case State::kProlog: {
      constexpr std::string_view kProlog =
          "<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n<duploraConfigurationFile version=\"1.0\">";
      const int found = at(kProlog);
      if (found < 0) return Step::kMore;
      if (found == 0) return Step::kFail;
      pos_ += kProlog.size();
      state_ = State::kHeaderStart;
      return Step::kDone;
    }
    case State::kHeaderStart:
      return expect("<header>", State::kHeader);
    case State::kHeader:
      if (!skipBlanks()) return Step::kMore;
      if (at("</") != 0) return expect("</header>", State::kBodyStart);
      return headerField();
    case State::kBodyStart:
      return expect("<body>", State::kBody);
    case State::kBody:
      if (!skipBlanks()) return Step::kMore;
      if (at("</") != 0) return expect("</body>", State::kAfterBody);
      return objectStart();
    case State::kObject:
      if (!skipBlanks()) return Step::kMore;
      if (at("</") == 0) return tableStart();
      if (const Step closed = expect("</OBJECT>", State::kBody); closed != Step::kDone) return closed;
      objects_.push_back(std::move(object_));
      stringIdIndex_.emplace(objectId_, objects_.size() - 1);
      object_ = {};
      return Step::kDone;
    case State::kTable:
      if (!skipBlanks()) return Step::kMore;
      if (at("</") == 0) return record();
      if (const Step closed = expect("</table>", State::kObject); closed != Step::kDone) return closed;
      table_.length = recordsSize_ - table_.offset;
      object_.tables.push_back(std::move(table_));
      object_.tableIndex.emplace(tableName_, object_.tables.size() - 1);  // the first of a name wins
      table_ = {};
      return Step::kDone;
    case State::kAfterBody:
      return expect("</duploraConfigurationFile>", State::kEnd);
    case State::kEnd:
      // Only blanks may follow; finish() looks at what is left.
      return Step::kMore;
    case State::kGivenUp:
      return Step::kFail;
  }
  return Step::kFail;
}

WrittenFileReader::Step WrittenFileReader::headerField() {
  Tag tag;
  size_t end = 0;
  const Parsed parsed = ParseTag(window_, pos_, tag, end);
  if (parsed != Parsed::kDone) return parsed == Parsed::kMore ? Step::kMore : Step::kFail;
  if (tag.end || tag.empty || !tag.attributes.empty()) return Step::kFail;
  const size_t lt = window_.find('<', end);
  if (lt == std::string::npos) return Step::kMore;
  Tag close;
  size_t closeEnd = 0;
  const Parsed closed = ParseTag(window_, lt, close, closeEnd);
  if (closed != Parsed::kDone) return closed == Parsed::kMore ? Step::kMore : Step::kFail;
  if (!close.end || close.name != tag.name) return Step::kFail;
  const std::string_view raw = std::string_view(window_).substr(end, lt - end);
  Unwritable what;
  std::string value;
  if (FindUnwritable(raw, 0, what) != std::string::npos || !Decode(raw, false, value)) return Step::kFail;
  headerFields_.emplace_back(std::string(tag.name), std::move(value));
  pos_ = closeEnd;
  return Step::kDone;
}

WrittenFileReader::Step WrittenFileReader::startTag(std::string_view name, const char* keyAttribute,
                                                    DPX_ConfigurationManager::Attributes& attributes,
                                                    std::string& key) {
  Tag tag;
  size_t end = 0;
  const Parsed parsed = ParseTag(window_, pos_, tag, end);
  if (parsed != Parsed::kDone) return parsed == Parsed::kMore ? Step::kMore : Step::kFail;
  if (tag.end || tag.empty || tag.name != name) return Step::kFail;
  attributes.clear();
  if (!DecodedAttributes(tag, attributes)) return Step::kFail;
  const auto found = std::find_if(attributes.begin(), attributes.end(),
                                  [keyAttribute](const auto& a) { return a.first == keyAttribute; });
  if (found == attributes.end()) return Step::kFail;
  key = found->second;
  pos_ = end;
  return Step::kDone;
}

WrittenFileReader::Step WrittenFileReader::objectStart() {
  object_ = {};
  const Step started = startTag("OBJECT", "string_id", object_.attributes, objectId_);
  if (started != Step::kDone) return started;
  // The file reader leaves out a category named again.
  if (stringIdIndex_.count(objectId_) > 0) return Step::kFail;
  state_ = State::kObject;
  return Step::kDone;
}

WrittenFileReader::Step WrittenFileReader::tableStart() {
  table_ = {};
  const Step started = startTag("table", "name", table_.attributes, tableName_);
  if (started != Step::kDone) return started;
  table_.offset = recordsSize_;
  state_ = State::kTable;
  return Step::kDone;
}

WrittenFileReader::Step WrittenFileReader::record() {
  if (rewrite_->open.empty()) {
    const int opens = at("<BOM>");
    if (opens < 0) return Step::kMore;
    if (opens == 0) return Step::kFail;
    rewrite_->begin();
  }
  // A record longer than the text so far is taken up again where it stopped.
  size_t end = 0;
  const Parsed parsed = rewrite_->resume(std::string_view(window_).substr(pos_), end);
  if (parsed == Parsed::kMore) return Step::kMore;
  if (parsed == Parsed::kFail) return Step::kFail;
  const std::string& rewritten = rewrite_->out;
  if (std::fwrite(rewritten.data(), 1, rewritten.size(), records_.get()) != rewritten.size()) return Step::kFail;
  recordsSize_ += rewritten.size();
  rewrite_->open.clear();
  ++table_.records;
  pos_ += end;
  return Step::kDone;
}

}  // namespace dpx
