/*
 * Tests the block of records that category managers pass along, together with the
 * element-replacing helper of the manager base. setWithValues and set fill a block's category,
 * table, context and type, and copies of a block or data item are checked to be independent. A
 * data item parses its XML into an element tree when read and keeps that tree only while its text
 * is still the one parsed. replaceElement is driven through the DOM parser, whose cursor must
 * first rest on the element to replace.
 */
#include "engine/operation_args.h"

#include <gtest/gtest.h>

#include "engine/di_interface.h"
#include "engine/dom_parser.h"

namespace {

DPX_ConnectionContext* SomeContext() {
  // Only the pointer is kept; it is never followed here.
  static int dummy = 0;
  return reinterpret_cast<DPX_ConnectionContext*>(&dummy);
}

TEST(OperationArgs, SetKeepsTheContextAndTheRecords) {
  DPX_OperationArgs args;
  EXPECT_EQ(args.setFlag, 0);
  // setWithValues returns 1 and stores the context. The later set takes no context, so the one
  // stored here must survive it.
  EXPECT_EQ(args.setWithValues("DPX_TRN_INDEXES_100", "OIDX", SomeContext(), 1, 300), 1);
  DPX_OperationArgs::DataItem item;
  item.xml = "<BOM/>";
  item.keyValues = {dpx::Variant(int32_t{5})};
  item.baseCode = "5";
  item.baseDescription = "Index";
  args.dataItems.push_back(item);
  args.keyNames = {"IdexCode"};

  // A manager sets a block again with its own table and type before comparing.
  EXPECT_EQ(args.set("DPX_TRN_QUERIES_100", "OUQR", 0, 160), 1);
  // After set, setFlag is still 1 and the context is kept, while table, category, severalRows (0)
  // and host type 160 are replaced; the data items and key names are untouched.
  EXPECT_EQ(args.setFlag, 1);
  EXPECT_EQ(args.context, SomeContext());
  EXPECT_EQ(args.getTableName(), "OUQR");
  EXPECT_EQ(args.categoryKey, "DPX_TRN_QUERIES_100");
  EXPECT_EQ(args.severalRows, 0);
  EXPECT_EQ(args.hostObjectType, 160);
  ASSERT_EQ(args.dataItems.size(), 1u);
  EXPECT_EQ(args.getKeyNames(), std::vector<std::string>{"IdexCode"});

  // Copies are whole and independent.
  DPX_OperationArgs copy = args;
  copy.dataItems[0].exists = true;
  copy.descriptionNames.push_back("IndexName");
  EXPECT_FALSE(args.dataItems[0].exists);
  EXPECT_TRUE(args.getDescriptionNames().empty());
  EXPECT_EQ(copy.dataItems[0].keyValues[0], dpx::Variant(int32_t{5}));
}

// Account holds a dep child. With add 1 it is replaced by the text 4000, with add 0 it is only
// removed, and both calls return 1.
TEST(OperationArgs, ReplaceElementSwapsOrOnlyRemoves) {
  struct Case {
    int32_t add;
    const char* result;
  };
  const Case cases[] = {
      {1, "<row><Code>A</Code><Account>4000</Account></row>"},
      {0, "<row><Code>A</Code></row>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.add);
    DPX_DOMParser parser;
    ASSERT_TRUE(parser.loadXML(
        "<row><Code>A</Code><Account><dep><tableName>OACT</tableName></dep></Account></row>"));
    // findElement puts the cursor on Account, which replaceElement needs before it works on that
    // element.
    ASSERT_EQ(parser.findElement("Account"), 1u);
    EXPECT_EQ(DPX_DIInterface::replaceElement(parser, c.add, "Account", "4000"), 1);
    EXPECT_EQ(parser.getNodeName(), "row");  // the cursor stays on the parent
    EXPECT_EQ(parser.serialize(false), c.result);
  }
}

TEST(OperationArgs, KeptElementsFollowTheRecordTextAsItChanges) {
  // A step reads the record, a later one edits its text: the steps after
  // that never get the elements of the text before.
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    const char* root;  // of the text after
    uint32_t elements;
  };
  const Case cases[] = {
      {"unchanged", "<BOM><BO><row/></BO></BOM>", "<BOM><BO><row/></BO></BOM>", "BOM", 3},
      {"same length", "<BOM><BO><row/></BO></BOM>", "<BOX><BO><wor/></BO></BOX>", "BOX", 3},
      {"longer", "<BOM><BO/></BOM>", "<BOM><BO><row/><row/></BO></BOM>", "BOM", 4},
      {"shorter", "<BOM><BO><row/><row/></BO></BOM>", "<A/>", "A", 1},
      {"no longer a record", "<BOM><BO/></BOM>", "<BOM><BO>", "", 0},
  };
  // In each case the item has no kept tree until reading builds one. The copy and the item are
  // then each given the new text: the kept tree survives only when the text is unchanged, and
  // otherwise reading parses the new text afresh.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DPX_OperationArgs::DataItem item;
    item.xml = c.before;
    EXPECT_EQ(item.keptElements(), nullptr);  // nothing read yet
    ASSERT_FALSE(item.reading()->tree().empty());
    ASSERT_NE(item.keptElements(), nullptr);
    DPX_OperationArgs::DataItem copy = item;  // shares the elements read so far
    const bool same = std::string(c.before) == c.after;
    for (DPX_OperationArgs::DataItem* edited : {&copy, &item}) {
      edited->xml = c.after;
      EXPECT_EQ(edited->keptElements() != nullptr, same);
      const dpx::recordtext::ElementTree& tree = edited->reading()->tree();
      ASSERT_EQ(tree.size(), c.elements);
      EXPECT_EQ(tree.text(), c.after);
      EXPECT_EQ(edited->keptElements(), &tree);
      // Text that no longer forms a record gives an empty tree, which has no root to name.
      if (c.elements > 0) {
        EXPECT_EQ(tree.name(tree.root()), c.root);
      }
    }
  }
}

TEST(OperationArgs, ReplaceElementWithoutAParentAddsNothing) {
  DPX_DOMParser parser;
  // With nothing loaded the parser has no parent element, so replaceElement returns 0.
  EXPECT_EQ(DPX_DIInterface::replaceElement(parser, 1, "X", "1"), 0);
}

}  // namespace
