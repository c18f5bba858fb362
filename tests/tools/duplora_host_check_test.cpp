// duplora-host check: a company whose references all name records passes
// with exit 0; one that plain SQL left with a dangling reference is named,
// line by line, with exit 1.
#include <gtest/gtest.h>

#include "platform/host/company.h"
#include "platform/host/company_store.h"
#include "tests/support/demo_server.h"
#include "tests/support/tool_run.h"

namespace {

dpx::test::ToolRun HostTool(const dpx::test::DemoServerFixture& server, const std::vector<std::string>& args) {
  return dpx::test::RunTool("duplora-host", args, server.root(), "host", true);
}

TEST(DuploraHostCheckTest, ACleanCompanyPassesAndADanglingReferenceIsPrintedWithExitOne) {
  dpx::test::DemoServerFixture server(5);
  const std::string dir = server.serverDir().string();
  dpx::test::ToolRun clean = HostTool(server, {"check", dir, "DEMO_TARGET"});
  EXPECT_EQ(clean.code, 0) << clean.out;
  EXPECT_EQ(clean.out, "No dangling references in DEMO_TARGET\n");

  // The removal of a table category's rows is plain SQL, which the host's reference check does not see.
  server.connect("DEMO_TARGET")->store().exec("DELETE FROM OCYC WHERE Code = 4");
  dpx::test::ToolRun dangling = HostTool(server, {"check", dir, "DEMO_TARGET"});
  EXPECT_EQ(dangling.code, 1);
  EXPECT_EQ(dangling.out, "OITB.CycleCode '4' names no OCYC.Code (record ItmsGrpCod '100')\n");

  // So is a registration written by plain SQL over a table the company lacks.
  server.connect("DEMO_TARGET")->store().exec(
      "INSERT INTO OUDO (Code, Name, TYPE, TableName) VALUES ('LOST', 'Lost', '1', 'NOSUCH')");
  dangling = HostTool(server, {"check", dir, "DEMO_TARGET"});
  EXPECT_EQ(dangling.code, 1);
  EXPECT_EQ(dangling.out, "OUDO.TableName 'NOSUCH' names no OUTB.TableName (record Code 'LOST')\n"
                          "OITB.CycleCode '4' names no OCYC.Code (record ItmsGrpCod '100')\n");

  dpx::test::ToolRun unknown = HostTool(server, {"check", dir, "NO_SUCH_DB"});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.out.find("no company database 'NO_SUCH_DB'"), std::string::npos) << unknown.out;
}

}  // namespace
