// Reading a copy log back as the log viewer does: lines, the header and the
// fields of a line, also for lines far longer than the copy ever writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/copy_log_reader.h"

namespace {

using Fields = std::vector<std::string>;
using dpx::copylog::SplitFields;

struct SplitCase {
  const char* line;
  Fields fields;
};

const std::vector<SplitCase> kSplitCases = {
    // Blanks after a separator go; those before one stay with their field.
    {"  A | 212 |402|  b c |", {"A ", "212 ", "402", "b c ", " "}},
    {"one", {"one"}},
    {"", {" "}},
    {"   \t\r", {" "}},
    {"|", {"", " "}},
    {"||x", {"", "", "x"}},
    {"a|\t\r\n b", {"a", "b"}},
    // A field of blanks between two separators is empty.
    {"a|   |b", {"a", "", "b"}},
};

TEST(CopyLogReader, SplitsALineAtItsSeparators) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(std::string("line '") + c.line + "'");
    EXPECT_EQ(SplitFields(c.line, '|'), c.fields);
  }
}

// One line of a megabyte of short fields: the reader walks it once (a
// reader that copied the rest of the line at each separator would copy
// a quarter of a terabyte here).
TEST(CopyLogReader, AMegabyteLineOfShortFieldsIsSplitWhole) {
  std::string line;
  constexpr size_t kFields = 500000;
  for (size_t i = 0; i < kFields; ++i) line += i % 10 == 0 ? "x|" : " |";
  ASSERT_EQ(line.size(), 1000000u);
  const Fields fields = SplitFields(line, '|');
  ASSERT_EQ(fields.size(), kFields + 1);
  EXPECT_EQ(fields[0], "x");
  EXPECT_EQ(fields[1], "");       // the blank after a separator goes
  EXPECT_EQ(fields[10], "x");
  EXPECT_EQ(fields.back(), " ");  // an empty last field is one blank
}

struct HeaderCase {
  std::string line;
  std::string header;
};

TEST(CopyLogReader, TheHeaderLosesEveryByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::vector<HeaderCase> cases = {
      {bom + "2026-01-05 10:00:00|B|T ", "2026-01-05 10:00:00|B|T"},
      {" A" + bom + "B" + bom + bom + " ", "AB"},
      // A mark whose bytes another one parts is taken out too once that one goes.
      {"\xEF" + bom + "\xBB\xBF" + "x", "x"},
      {"\xEF\xBB" + bom + "\xBF" + "x", "x"},
      {"\xEF\xBB", "\xEF\xBB"},
  };
  for (const HeaderCase& c : cases) EXPECT_EQ(dpx::copylog::HeaderLine(c.line), c.header) << c.line;
  // A header of a million marks.
  std::string many;
  for (int i = 0; i < 1000000; ++i) many += bom;
  EXPECT_EQ(dpx::copylog::HeaderLine(many + "H"), "H");
}

TEST(CopyLogReader, LinesComeTrimmedWithoutTheirEnds) {
  dpx::copylog::LogLines lines(" head \r\nA|1\r\n\r\n  last  ");
  std::vector<std::string> read;
  for (std::string_view line; lines.next(line);) read.emplace_back(line);
  EXPECT_EQ(read, (std::vector<std::string>{"head", "A|1", "", "last"}));
  dpx::copylog::LogLines ending("x\n");
  read.clear();
  for (std::string_view line; ending.next(line);) read.emplace_back(line);
  EXPECT_EQ(read, (std::vector<std::string>{"x"}));
}

}  // namespace
