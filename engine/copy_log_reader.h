// Reading a copy log back, as the log viewer shows it: the file's text cut
// into lines, the header line freed of byte-order marks, and a line split
// into its fields at the separator. Each step walks its text once, so a log
// whose one line holds a million fields reads as fast as a million short
// lines; nothing here needs the desktop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dpx::copylog {

// The blanks a line and its fields are trimmed of.
bool IsBlank(char c);
std::string_view Trimmed(std::string_view text);

// The lines of a log's text, one at a time, without their LF and trimmed of
// blanks (a CR is one of them).
class LogLines {
 public:
  explicit LogLines(std::string_view text) : text_(text) {}
  // False after the last line.
  bool next(std::string_view& line);

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// The header line: every byte-order mark taken out (also one that the taking
// out of another brings together), then trimmed.
std::string HeaderLine(std::string_view line);

// Splits a line at `separator`: the line trimmed, each field up to the next
// separator as it stands, the blanks after a separator skipped; an empty last
// field is one blank.
std::vector<std::string> SplitFields(std::string_view line, char separator);

}  // namespace dpx::copylog
