// A record without the dependency records its rows carry in place of values:
// what the host is shown when only the record's own values count.
#include <gtest/gtest.h>

#include <string>

#include "engine/record_text.h"

namespace {

TEST(RecordText, DependencyRecordsAreTakenOutOfRowsAndNothingElse) {
  // The dependency holds a row element of its own. The whole Ref element must go, not just the
  // part up to the inner row's end.
  const std::string dep = "<Ref><dep><tableName>T</tableName><fValue>7</fValue><row><X>1</X></row></dep></Ref>";
  // field names the one field to strip. An empty field strips every field that holds a dependency,
  // as the cases show.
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
  // Text outside the removed fields stays byte for byte, including entities such as &amp;, the XML
  // declaration and empty rows. A dependency outside any row, or in a row that never ends, stays
  // too.
  for (const Case& c : cases)
    EXPECT_EQ(dpx::recordtext::WithoutDependencyRecords(c.xml, c.field), c.expected) << c.name;
}

// A dependency record read from a record's tree is the one read from its text.
TEST(RecordText, DependencyRecordsReadFromTheTreeAsFromTheText) {
  namespace rt = dpx::recordtext;
  // Covers escaped text, upper- and mixed-case tags, comments and processing instructions, empty
  // and nested values, repeated table names, an empty dep, a non-dep element and plain text. The
  // test asserts only that both readers agree, whatever they read.
  const std::string cases[] = {
      "<dep><tableName>OPLN</tableName><fField>ListNum</fField><fKeyFields><fField>ListName</fField></fKeyFields>"
      "<fKeyValues><fValue>List 1's &amp; &lt;prices&gt;</fValue></fKeyValues></dep>",
      "<DEP><TABLENAME>OACT</TABLENAME><ffield>AcctCode</ffield><fKeyFields><fField>A</fField><fField>B</fField>"
      "</fKeyFields><fKeyValues><fValue>1</fValue><fValue/><fValue>x<i/>y</fValue></fKeyValues></DEP>",
      "<dep><!-- c --><tableName>T<?p?></tableName>\n <fKeyValues/><fKeyFields>\n</fKeyFields><fField/></dep>",
      "<dep><fKeyValues><fValue><fValue>inner</fValue></fValue>tail</fKeyValues><tableName>A</tableName>"
      "<tableName>B</tableName></dep>",
      "<dep/>",
      "<other><tableName>T</tableName></other>",
      "text only",
  };
  for (const std::string& inner : cases) {
    SCOPED_TRACE(inner);
    // Puts each case in a Ref field between other elements of a row, so both readers start from
    // the same element.
    const std::string text = "<BOM><row><Code>1</Code><Ref>" + inner + "</Ref><After/></row></BOM>";
    // The text reader takes the offset of the Ref start tag, and the tree reader takes the Ref
    // node's index.
    const size_t at = text.find("<Ref>");
    const rt::ElementTree tree(text);
    // The root is BOM, and its first child is the row.
    const uint32_t row = tree[tree.root()].firstChild;
    const uint32_t field = tree.findChild(row, "Ref");
    ASSERT_NE(field, rt::ElementTree::kNone);
    rt::DependencyRecord fromText, fromTree;
    // Both readers must give the same success flag, then the same table, key field, key fields and
    // key values.
    const bool readText = rt::ReadDependency(text, at, fromText), readTree = rt::ReadDependency(tree, field, fromTree);
    ASSERT_EQ(readTree, readText);
    EXPECT_EQ(fromTree.table, fromText.table);
    EXPECT_EQ(fromTree.keyField, fromText.keyField);
    EXPECT_EQ(fromTree.keyFields, fromText.keyFields);
    EXPECT_EQ(fromTree.keyValues, fromText.keyValues);
  }
}

}  // namespace
