// A record without the dependency records its rows carry in place of values:
// what the host is shown when only the record's own values count.
#include <gtest/gtest.h>

#include <string>

#include "engine/record_text.h"

namespace {

TEST(RecordText, DependencyRecordsAreTakenOutOfRowsAndNothingElse) {
  const std::string dep = "<Ref><dep><tableName>T</tableName><fValue>7</fValue><row><X>1</X></row></dep></Ref>";
  struct Case {
    const char* name;
    std::string xml;
    std::string field;
    std::string expected;
  } cases[] = {
      {"no dependency", "<BOM><BO><H><row><Code>A&amp;B</Code><E/></row></H></BO></BOM>", "",
       "<BOM><BO><H><row><Code>A&amp;B</Code><E/></row></H></BO></BOM>"},
      {"header and line rows", "<?xml version=\"1.0\"?><BOM><BO><H><row><Code>1</Code>" + dep +
                                   "</row></H><L><row>" + dep + "<Q>2</Q>" + dep + "</row><row/></L></BO></BOM>",
       "", "<?xml version=\"1.0\"?><BOM><BO><H><row><Code>1</Code></row></H><L><row><Q>2</Q></row><row/></L></BO></BOM>"},
      {"only the field named", "<BOM><row>" + dep + "<Other><dep><x/></dep></Other></row></BOM>", "Other",
       "<BOM><row>" + dep + "</row></BOM>"},
      {"a row's nested element outside a row stays", "<BOM><H><Ref><dep><x/></dep></Ref></H></BOM>", "",
       "<BOM><H><Ref><dep><x/></dep></Ref></H></BOM>"},
      {"a row that does not end", "<BOM><row>" + dep + "<Code>1</Code>", "", "<BOM><row>" + dep + "<Code>1</Code>"},
      {"a later row after an unfinished one", "<BOM><row>" + dep + "</row><row><A>", "",
       "<BOM><row>" + dep + "</row><row><A>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dpx::recordtext::WithoutDependencyRecords(c.xml, c.field), c.expected) << c.name;
}

}  // namespace
