// The configuration-file reader, then the splitting of every stored category
// into the records a copy hands to the managers; and the reader of a copy's
// own file as it is written, which must keep what the file reader keeps of
// any text it reads whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/connection_context.h"
#include "engine/operation_args.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/written_file_check.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/worksheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dpx::fuzz::Quiet();
  DPX_ConnectionContext context;
  DPX_ConfigurationManager manager(&context);
  manager.setLogger(nullptr);
  DPX_Worksheet worksheet;
  const std::string input = dpx::fuzz::InputFile(data, size);
  // The input as the text a copy's writer hands to its file, in pieces of a
  // size the input chooses.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t piece = size > 0 ? 1 + data[size - 1] % 97 : 1;
  // It reads nothing but the declaration the writer writes: other inputs are not compared.
  const bool declared = text.rfind("<?xml version=\"1.0\" encoding=\"UTF-16\" ?>", 0) == 0;
  const auto echo = declared ? dpx::test::CompareWithFileReader(
                                   std::filesystem::path(input).replace_filename("text.xml"), text, piece)
                             : dpx::test::EchoComparison{};
  if (echo.echoed && !echo.difference.empty()) {
    std::fprintf(stderr, "The reader of a copy's own file keeps what the file reader does not: %s\n",
                 echo.difference.c_str());
    std::abort();
  }
  if (manager.readConfigurationFile(worksheet, input) != 0) return 0;
  for (auto it = manager.objects().cbegin(); it != manager.objects().cend(); ++it) {
    std::string key;
    if (!manager.getObjectStringId(it, key)) continue;
    const auto records = manager.categoryRecords(*it, key);
    std::vector<DPX_OperationArgs> stored;
    manager.getData(key, stored);
  }
  return 0;
}
