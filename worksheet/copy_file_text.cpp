#include "worksheet/copy_file_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/record_text.h"
#include "engine/util.h"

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
    if (s.compare(i, e.size(), e) == 0) {
      blank = e == "&#13;";
      return e.size();
    }
  }
  return 0;
}

// Appends the text as the reader writes it back (resolved, then escaped);
// `blank` tells whether it holds blanks only. False for what a parser refuses.
bool AppendText(std::string_view s, bool attribute, std::string& out, bool& blank) {
  // Most values are written as the reader writes them: copied as they stand.
  bool asWritten = true;
  blank = true;
  for (size_t i = 0; i < s.size() && asWritten; ++i) {
    const char c = s[i];
    if (c == '&') {
      bool escapeBlank = false;
      const size_t length = EscapeAt(s, i, escapeBlank);
      if (length == 0) asWritten = false;
      blank = blank && escapeBlank;
      i += length ? length - 1 : 0;
    } else if (c == '<' || c == '>' || c == '"' || c == '\'' || c == '\r' ||
               (attribute && (c == '\t' || c == '\n'))) {
      asWritten = false;
    } else {
      blank = blank && IsBlank(c);
    }
  }
  if (asWritten) {
    out.append(s);
    return true;
  }
  // "]]>" ends nothing in character data: a parser refuses it.
  if (!attribute && s.find("]]>") != std::string_view::npos) return false;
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

// Appends the record ("<BOM>" ... "</BOM>", whole) as the file reader writes
// it into its store; false for anything it would not take as it is.
bool RewriteRecord(std::string_view record, std::string& out) {
  Unwritable what;
  if (FindUnwritable(record, 0, what) != std::string::npos) return false;
  struct Open {
    std::string_view name;
    bool hadChild;
  };
  std::vector<Open> open{{"BOM", false}};
  out += "<BOM>";
  size_t i = 5;
  Tag tag;
  for (;;) {
    const size_t lt = record.find('<', i);
    if (lt == std::string_view::npos) return false;
    const std::string_view text = record.substr(i, lt - i);
    size_t end = 0;
    if (ParseTag(record, lt, tag, end) != Parsed::kDone) return false;
    const size_t mark = out.size();
    bool blank = true;
    if (!text.empty() && !AppendText(text, false, out, blank)) return false;
    if (tag.end) {
      if (tag.name != open.back().name) return false;
      // Blanks around child elements are layout; a value of blanks only is a value.
      if (blank && open.back().hadChild) out.resize(mark);
      out += "</";
      out += tag.name;
      out += '>';
      open.pop_back();
      if (open.empty()) return end == record.size();
    } else {
      if (blank) out.resize(mark);
      open.back().hadChild = true;
      if (open.size() + kLevelsAboveRecords >= kMaxDepth) return false;
      out += '<';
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
      } else {
        open.push_back({tag.name, false});
      }
    }
    i = end;
  }
}

}  // namespace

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

WrittenFileReader::WrittenFileReader() : records_(std::tmpfile()) {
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
  constexpr std::string_view kOpen = "<BOM>", kClose = "</BOM>";
  const int opens = at(kOpen);
  if (opens < 0) return Step::kMore;
  if (opens == 0) return Step::kFail;
  // A record longer than the text so far is looked at again from where the
  // last look stopped, not from its start.
  const size_t close = window_.find(kClose, pos_ + std::max(kOpen.size(), searched_));
  if (close == std::string::npos) {
    searched_ = std::max(kOpen.size(), window_.size() - pos_ >= kClose.size() ? window_.size() - pos_ - kClose.size() + 1 : 0);
    return Step::kMore;
  }
  searched_ = 0;
  const size_t end = close + kClose.size();
  rewritten_.clear();
  if (!RewriteRecord(std::string_view(window_).substr(pos_, end - pos_), rewritten_)) return Step::kFail;
  if (std::fwrite(rewritten_.data(), 1, rewritten_.size(), records_.get()) != rewritten_.size()) return Step::kFail;
  recordsSize_ += rewritten_.size();
  ++table_.records;
  pos_ = end;
  return Step::kDone;
}

}  // namespace dpx
