// A copy reads its own file as it writes it. Over every category of the demo
// companies and of the generated records (texts with ', &, <, CR LF), the
// text the writer hands to the file is read whole that way, and what is kept
// is what the file reader keeps of the file.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/framework/text.h"
#include "tests/support/demo_server.h"
#include "tests/support/generated_records.h"
#include "tests/support/written_file_check.h"
#include "tools/duplora-client/client.h"

TEST(WrittenFileReader, ReadsEveryCategoryTheHostWritesAsTheFileReaderDoes) {
  for (bool generated : {false, true}) {
    SCOPED_TRACE(generated ? "generated records" : "demo companies");
    dpx::test::DemoServerFixture demo;
    if (generated) dpx::test::GeneratedRecords::Add(*demo.base(), *demo.target());
    dpx::client::Options options;
    options.command = "save";
    options.server = demo.serverDir().string();
    options.user = options.password = "manager";
    options.base = "DEMO_BASE";
    options.out = (demo.root() / "saved.xml").string();
    std::ostringstream out, err;
    ASSERT_EQ(dpx::client::Run(options, out, err), 0) << out.str() << err.str();

    std::string text;  // as UTF-8
    ASSERT_TRUE(dpx::ReadTextFile(options.out, text));
    ASSERT_GT(text.size(), 100000u);
    for (size_t piece : {size_t{4093}, size_t{1} << 20}) {
      const auto compared = dpx::test::CompareWithFileReader(demo.root() / "copy.xml", text, piece);
      EXPECT_TRUE(compared.echoed) << "pieces of " << piece;
      EXPECT_EQ(compared.difference, "") << "pieces of " << piece;
    }
  }
}
