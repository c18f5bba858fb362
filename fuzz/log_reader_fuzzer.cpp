// The log viewer's reader: a copy log's bytes (UTF-16LE) into lines, the
// header and each line's fields. Short inputs are also read by the plain
// way that erases and copies as it goes, which must give the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/copy_log_reader.h"
#include "platform/framework/text.h"

namespace {

namespace cl = dpx::copylog;

std::vector<std::string> PlainSplit(std::string_view line) {
  std::vector<std::string> fields;
  std::string rest(cl::Trimmed(line));
  for (size_t at = rest.find('|'); at != std::string::npos; at = rest.find('|')) {
    fields.push_back(rest.substr(0, at));
    rest = std::string(cl::Trimmed(rest.substr(at + 1)));
  }
  fields.push_back(rest.empty() ? std::string(" ") : rest);
  return fields;
}

std::string PlainHeader(std::string_view line) {
  std::string text(line);
  for (size_t bom = text.find("\xEF\xBB\xBF"); bom != std::string::npos; bom = text.find("\xEF\xBB\xBF"))
    text.erase(bom, 3);
  return std::string(cl::Trimmed(text));
}

void Differs(const char* what, std::string_view line) {
  std::fprintf(stderr, "The reader's %s differs from the plain reading of a line of %zu bytes\n", what, line.size());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = dpx::Utf16LEBytesToUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  // The plain reading copies the rest of a line at each separator: only short lines are read both ways.
  constexpr size_t kCompared = 4096;
  cl::LogLines lines(text);
  std::string_view line;
  if (!lines.next(line)) return 0;
  const std::string header = cl::HeaderLine(line);
  if (line.size() <= kCompared && header != PlainHeader(line)) Differs("header", line);
  if (header.size() <= kCompared && cl::SplitFields(header, '|') != PlainSplit(header)) Differs("header fields", line);
  while (lines.next(line)) {
    const std::vector<std::string> split = cl::SplitFields(line, '|');
    if (line.size() <= kCompared && split != PlainSplit(line)) Differs("fields", line);
  }
  return 0;
}
