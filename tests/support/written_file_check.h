// Test support for the worksheet layer and above (so header-only): reads a
// configuration file twice, with the file reader and with the reader of a
// file as it is written (fed its text in pieces of a given size), and says
// where the two differ.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "engine/connection_context.h"
#include "platform/framework/text.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/copy_file_text.h"
#include "worksheet/worksheet.h"

namespace dpx::test {

struct EchoComparison {
  bool echoed = false;    // the written-file reader read the whole file
  std::string difference;  // empty when both read the same (or the echo gave up)
};

namespace written_file_check {

inline std::string HeaderText(const DPX_ConfigurationManager::Header& h) {
  return fmt::format("{}|{}|{}|{}|{}|{}|{}{}{}|{}|{}|{}", h.configurationName, h.dbVersion, h.localization,
                     h.creationUser, h.creationDate, h.additionalDescr, h.partialConfiguration, h.backup, h.approval,
                     h.copyMethod, h.RTCF, h.FRFMUDF);
}

inline std::string Attributes(const DPX_ConfigurationManager::Attributes& list) {
  std::string out;
  for (const auto& [name, value] : list) out += name + "=" + value + ";";
  return out;
}

inline std::string Difference(const DPX_ConfigurationManager& read, const DPX_ConfigurationManager& echoed) {
  if (HeaderText(read.header()) != HeaderText(echoed.header()))
    return "header: " + HeaderText(read.header()) + " / " + HeaderText(echoed.header());
  const auto& a = read.objects();
  const auto& b = echoed.objects();
  if (a.size() != b.size()) return fmt::format("{} categories / {}", a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (Attributes(a[i].attributes) != Attributes(b[i].attributes))
      return "category " + Attributes(a[i].attributes) + " / " + Attributes(b[i].attributes);
    if (a[i].tableIndex != b[i].tableIndex || a[i].tables.size() != b[i].tables.size())
      return "tables of " + Attributes(a[i].attributes);
    for (size_t t = 0; t < a[i].tables.size(); ++t) {
      const auto& x = a[i].tables[t];
      const auto& y = b[i].tables[t];
      const std::string xs = read.tableXml(x), ys = echoed.tableXml(y);
      if (Attributes(x.attributes) != Attributes(y.attributes) || x.records != y.records || xs != ys) {
        const auto at = std::mismatch(xs.begin(), xs.end(), ys.begin(), ys.end());
        const size_t from = static_cast<size_t>(at.first - xs.begin());
        return fmt::format("table {} of {}: {} records / {}, text from {}: '{}' / '{}'", Attributes(x.attributes),
                           Attributes(a[i].attributes), x.records, y.records, from, xs.substr(from, 80),
                           ys.substr(from, 80));
      }
    }
  }
  for (const auto& object : a) {
    for (const auto& [id, value] : object.attributes)
      if (id == "string_id" && read.findObject(value) - read.objects().data() !=
                                   echoed.findObject(value) - echoed.objects().data())
        return "index of " + value;
  }
  return {};
}

}  // namespace written_file_check

// `utf8` is the file's text; it is written to `file` for the file reader.
inline EchoComparison CompareWithFileReader(const std::filesystem::path& file, const std::string& utf8, size_t piece) {
  EchoComparison result;
  DPX_ConnectionContext context;
  DPX_Worksheet worksheet;
  DPX_ConfigurationManager read(&context);
  dpx::WriteUtf16File(file, utf8, true);
  const bool parsed = read.readConfigurationFile(worksheet, file.string()) == dpx::S_OK;

  dpx::WrittenFileReader written;
  for (size_t at = 0; at < utf8.size(); at += piece) written.take(std::string_view(utf8).substr(at, piece));
  result.echoed = written.finish();
  if (!result.echoed) return result;
  if (!parsed) {
    result.difference = "the file reader refuses the file: " + read.lastError();
    return result;
  }
  DPX_ConfigurationManager echoed(&context);
  echoed.adoptWritten(written, file.string());
  result.difference = written_file_check::Difference(read, echoed);
  return result;
}

}  // namespace dpx::test
