// Reading a copy log back: lines, the header and the fields of a line, each
// in one pass over its text.
#include "engine/copy_log_reader.h"

namespace dpx::copylog {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // U+FEFF in UTF-8
}  // namespace

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool LogLines::next(std::string_view& line) {
  if (at_ >= text_.size()) return false;
  size_t end = text_.find('\n', at_);
  if (end == std::string_view::npos) end = text_.size();
  line = Trimmed(text_.substr(at_, end - at_));
  at_ = end + 1;
  return true;
}

std::string HeaderLine(std::string_view line) {
  // A mark is dropped the moment its last byte arrives: the bytes on either
  // side of it then meet, as they would after erasing it and searching again.
  std::string kept;
  kept.reserve(line.size());
  for (char c : line) {
    kept += c;
    if (kept.size() >= kByteOrderMark.size() &&
        std::string_view(kept).substr(kept.size() - kByteOrderMark.size()) == kByteOrderMark)
      kept.resize(kept.size() - kByteOrderMark.size());
  }
  return std::string(Trimmed(kept));
}

std::vector<std::string> SplitFields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  const std::string_view text = Trimmed(line);
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
    fields.emplace_back(text.substr(from, at - from));
    from = at + 1;
    while (from < text.size() && IsBlank(text[from])) ++from;
  }
  const std::string_view last = text.substr(from);
  fields.emplace_back(last.empty() ? std::string_view(" ") : last);
  return fields;
}

}  // namespace dpx::copylog
