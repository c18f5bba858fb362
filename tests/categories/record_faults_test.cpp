// The record families where a careless copy loses or corrupts data: rows
// written by their own fields, deletions reported only after they happened
// and committed only with their lines in the log,
// user-defined fields checked record by record, and dependency records from a
// file that name tables or fields the target does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "categories/customization/query_manager.h"
#include "categories/finance/price_list_manager.h"
#include "categories/setup/address_format_manager.h"
#include "categories/setup/currency_settings_manager.h"
#include "categories/setup/indexes_manager.h"
#include "categories/table_category.h"
#include "engine/copy_stop.h"
#include "engine/dom_parser.h"
#include "engine/operation_args.h"
#include "platform/host/host.h"
#include "tests/categories/category_copy.h"
#include "tests/support/copy_fixture.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_dir.h"

namespace {

using dpx::test::CopyFixture;
using Lines = std::vector<std::string>;

class RecordFaults : public ::testing::TestWithParam<int> {};

// A per-row record as the table writer makes it.
std::string RowRecord(const std::string& row) {
  return "<BOM><BO><AdmInfo><Object>-1</Object></AdmInfo><OADF>" + row + "</OADF></BO></BOM>";
}

// An address-format block holding these records.
DPX_OperationArgs AddressBlock(CopyFixture& fx, const std::vector<std::string>& records) {
  DPX_OperationArgs block;
  block.setWithValues("DPX_TRN_ADDRESSFORMAT_100", "OADF", &fx.context, 1, 300);
  for (const std::string& xml : records) {
    DPX_OperationArgs::DataItem item;
    item.xml = xml;
    block.dataItems.push_back(item);
  }
  return block;
}

TEST_P(RecordFaults, TableRowsAreWrittenByTheirOwnFields) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.target, "DELETE FROM OADF; INSERT INTO OADF (Code, Name, Format) VALUES (5, 'B', 'kept');");
  DPX_AddressFormatManager manager(&fx.context, "DPX_TRN_ADDRESSFORMAT_100");
  DPX_OperationArgs::DataItem item;
  // Other order than the target's columns, no Format, and a name the target does not know.
  item.xml = RowRecord("<row><Name>B</Name><Bogus>x</Bogus><Code>2</Code></row>");
  item.baseCode = "2";
  item.baseDescription = "B";
  manager.updateTableRows("OADF", item, {"Name"});
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name || ':' || Format FROM OADF"), "5:B:kept");
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_ADDRESSFORMAT_100|213|402|2|B||B||Written without Bogus 'x': the target has none"}));
}

// A row whose value the statement builder refuses, or a record that holds
// no row, gets its "403" line, and the next row is written.
TEST_P(RecordFaults, ARowTheBuilderRefusesIsLoggedAndTheNextIsInserted) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.target, "DELETE FROM OADF;");
  DPX_OperationArgs block;
  block.setWithValues("DPX_TRN_ADDRESSFORMAT_100", "OADF", &fx.context, 1, 300);
  DPX_OperationArgs::DataItem bad, rowless, good;
  bad.xml = RowRecord("<row><Code>1 OR 1=1</Code><Name>Bad</Name></row>");
  bad.baseDescription = "Bad";
  rowless.xml = RowRecord("<Code>2</Code><Name>Rowless</Name>");
  rowless.baseDescription = "Rowless";
  good.xml = RowRecord("<row><Code>8</Code><Name>Good</Name></row>");
  good.baseDescription = "Good";
  block.dataItems = {bad, rowless, good};
  // A table category without key mapping: the rows' own codes are written.
  DPX_TableCategory plain(&fx.context, "DPX_TRN_ADDRESSFORMAT_100", {"OADF", "", -1, "Code", {"Name"}, ""});
  plain.addTargetRows(block, -1, "Code");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM OADF"), "8:Good");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("DPX_TRN_ADDRESSFORMAT_100|212|403||Bad||||", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "DPX_TRN_ADDRESSFORMAT_100|212|403||Rowless||||The record is not shaped as a row of OADF");
  EXPECT_EQ(lines[2], "DPX_TRN_ADDRESSFORMAT_100|212|402||Good||||");
}

TEST_P(RecordFaults, ReplaceAllReportsDeletionsOnlyAfterTheyHappened) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.target, "DELETE FROM OADF; INSERT INTO OADF (Code, Name) VALUES (5, 'B'), (6, 'C');");
  DPX_OperationArgs block = AddressBlock(fx, {});
  fx.target->InjectFault("DoQuery", 2, -99, "Deletion refused");  // the listing runs, the DELETE fails
  DPX_AddressFormatManager(&fx.context, "DPX_TRN_ADDRESSFORMAT_100").deleteTargetRows(block, {"Code", "Name"}, "", 0);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code FROM OADF ORDER BY Code"), "5,6");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("DPX_TRN_ADDRESSFORMAT_100|404|403|||5|B||", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("DPX_TRN_ADDRESSFORMAT_100|404|403|||6|C||", 0), 0u) << lines[1];
}

// A log whose disk fills while Replace All reports its removals, after more
// lines than the room the log keeps in reserve: the copy stops with every
// row still in the target, none of them removed without its line.
TEST_P(RecordFaults, ReplaceAllRemovesNoRowWhoseLineTheLogCannotTake) {
  CopyFixture fx(GetParam());
  dpx::test::TestDir dir;
  dpx::test::SmallDisk disk(dir / "logs", 1u << 20);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  ASSERT_TRUE(fx.log->openIn(disk.path().string(), "target", true));
  CopyFixture::Exec(*fx.target, "DELETE FROM OADF; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < 3000) INSERT INTO OADF (Code, Name) SELECT i, 'Format ' || i FROM n;");
  auto removeAll = [&fx] {
    DPX_OperationArgs block = AddressBlock(fx, {});
    DPX_AddressFormatManager(&fx.context, "DPX_TRN_ADDRESSFORMAT_100").deleteTargetRows(block, {"Code", "Name"}, "", 0);
  };
  // Room for about a third of the lines.
  disk.leaveRoom(100 * 1024);
  EXPECT_THROW(removeAll(), DPX_CopyStopped);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT COUNT(*) FROM OADF"), "3000");
  EXPECT_TRUE(fx.logLines().empty());

  // With room again every row goes, each with its line.
  disk.makeRoom();
  removeAll();
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT COUNT(*) FROM OADF"), "0");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 3000u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "DPX_TRN_ADDRESSFORMAT_100|404|402|||3000|Format 3000||"),
            lines.end());
}

constexpr int kPricedItems = 1500;  // three lists: 4,500 prices, three slices of removal

void SeedTargetPrices(CopyFixture& fx) {
  CopyFixture::Exec(*fx.target, "DELETE FROM ITM1; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < " + std::to_string(kPricedItems) + "), l(j) AS (VALUES (3), (1), (2)) "
                                "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) "
                                "SELECT printf('I%05d', i), j, i % 7, 'USD' FROM l, n;");
}

// Removes the target's prices that `filter` takes: by the table's key, a
// slice at a time, or (`byKey` false) all at once.
void RemovePrices(CopyFixture& fx, const std::string& filter, bool byKey) {
  DPX_OperationArgs block;
  block.setWithValues("DPX_TRN_PRICELISTSLEAF_100", "ITM1", &fx.context, 1, 300);
  const std::vector<std::string> keys = byKey ? std::vector<std::string>{"ItemCode", "PriceList"}
                                              : std::vector<std::string>{};
  DPX_PriceListManager(&fx.context, "DPX_TRN_PRICELISTSLEAF_100")
      .deleteTargetRows(block, {"ItemCode", "PriceList"}, filter, 0, keys);
}

const std::string kPriceRows = "SELECT ItemCode || ':' || PriceList FROM ITM1 ORDER BY ItemCode, PriceList";

// Replace All of a table with a key lists and removes its rows a slice at a
// time: the rows the filter takes go, each with one line, as they go when
// the table is listed whole.
TEST_P(RecordFaults, ReplaceAllOfATableWithAKeyRemovesWhatTheWholeListingRemoves) {
  for (const std::string filter : {"", "WHERE Price < 3 OR PriceList = 2", "WHERE Price > 9"}) {
    SCOPED_TRACE(filter);
    Lines lines[2];
    std::string rows[2];
    for (const bool byKey : {false, true}) {
      CopyFixture fx(GetParam());
      SeedTargetPrices(fx);
      RemovePrices(fx, filter, byKey);
      lines[byKey] = fx.logLines();
      std::sort(lines[byKey].begin(), lines[byKey].end());
      rows[byKey] = CopyFixture::Column(*fx.target, kPriceRows);
      const std::string left = CopyFixture::Column(*fx.target, "SELECT COUNT(*) FROM ITM1");
      EXPECT_EQ(lines[byKey].size() + std::stoul(left), 3u * kPricedItems);
      EXPECT_EQ(std::adjacent_find(lines[byKey].begin(), lines[byKey].end()), lines[byKey].end());
      for (const std::string& line : lines[byKey]) EXPECT_EQ(line.rfind("DPX_TRN_PRICELISTSLEAF_100|404|402|||I", 0), 0u);
    }
    EXPECT_EQ(rows[1], rows[0]);
    EXPECT_EQ(lines[1], lines[0]);
  }
}

// A log whose disk fills during a later slice: the slices whose lines it took
// are gone, every row from the slice it could not take on stays, and no row
// goes without its line.
TEST_P(RecordFaults, ReplaceAllOfATableWithAKeyRemovesOnlySlicesWhoseLinesTheLogTook) {
  CopyFixture fx(GetParam());
  dpx::test::TestDir dir;
  dpx::test::SmallDisk disk(dir / "logs", 2u << 20);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  ASSERT_TRUE(fx.log->openIn(disk.path().string(), "target", true));
  SeedTargetPrices(fx);
  // Room for well over one slice's lines, not for all of them.
  disk.leaveRoom(334 * 1024);
  EXPECT_THROW(RemovePrices(fx, "", true), DPX_CopyStopped);
  const Lines lines = fx.logLines();
  EXPECT_GT(lines.size(), 0u);
  EXPECT_LT(lines.size(), 3u * kPricedItems);
  EXPECT_EQ(lines.size() % DPX_OperationArgs::kSliceRecords, 0u);
  const size_t left = std::stoul(CopyFixture::Column(*fx.target, "SELECT COUNT(*) FROM ITM1"));
  EXPECT_EQ(lines.size() + left, 3u * kPricedItems);
  // The rows gone are the first in the key's order, each named by its line.
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t item = i / 3 + 1, list = i % 3 + 1;
    EXPECT_EQ(lines[i], fmt::format("DPX_TRN_PRICELISTSLEAF_100|404|402|||I{:05}|{}||", item, list));
  }
  EXPECT_EQ(CopyFixture::Column(*fx.target, kPriceRows + " LIMIT 1"),
            fmt::format("I{:05}:{}", lines.size() / 3 + 1, lines.size() % 3 + 1));
}

TEST_P(RecordFaults, AMissingUserFieldDropsOnlyItsRecord) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, RoundSys, Locked) VALUES "
                              "('AAA', 'Alpha', 0, 'N'), ('BBB', 'Beta', 0, 'N'), ('CCC', 'Gamma', 0, 'N');");
  CopyFixture::Exec(*fx.target, "DELETE FROM OCRN;");
  std::vector<DPX_OperationArgs> blocks;
  DPX_CurrencySettingsManager(&fx.context, "DPX_TRN_CURRENCYSETTINGS_100").readFromDB(blocks, {});
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].dataItems.size(), 3u);
  std::string& middle = blocks[0].dataItems[1].xml;
  const size_t end = middle.find("</row>");
  ASSERT_NE(end, std::string::npos);
  middle.insert(end, "<U_Color>red</U_Color>");

  fx.context.setFailRecordsForMissingFields(true);
  DPX_CurrencySettingsManager(&fx.context, "DPX_TRN_CURRENCYSETTINGS_100").writeData(blocks, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CurrCode FROM OCRN ORDER BY CurrCode"), "AAA,CCC");
  // The line names the record that was left out.
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_CURRENCYSETTINGS_100||10024|BBB|Beta||||Missing User Defined Fields",
                                  "DPX_TRN_CURRENCYSETTINGS_100|212|402|AAA|Alpha||||",
                                  "DPX_TRN_CURRENCYSETTINGS_100|212|402|CCC|Gamma||||"}));
}

TEST_P(RecordFaults, AMissingUserFieldIsLeftOutWhenRecordsNeedNotFailAndTheLineNamesIt) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, RoundSys, Locked) VALUES "
                              "('AAA', 'Alpha', 0, 'N');");
  CopyFixture::Exec(*fx.target, "DELETE FROM OCRN;");
  std::vector<DPX_OperationArgs> blocks;
  DPX_CurrencySettingsManager(&fx.context, "DPX_TRN_CURRENCYSETTINGS_100").readFromDB(blocks, {});
  ASSERT_EQ(blocks.size(), 1u);
  std::string& xml = blocks[0].dataItems[0].xml;
  std::string checked = xml;
  checked.insert(checked.find("</row>"), "<U_Color>red</U_Color><U_NAME>kept</U_NAME>");
  DPX_CurrencySettingsManager manager(&fx.context, "DPX_TRN_CURRENCYSETTINGS_100");
  std::vector<DPX_LeftOutField> leftOut;
  EXPECT_EQ(manager.checkUserFields(blocks[0], checked, nullptr, &leftOut), 1);
  EXPECT_EQ(checked.find("U_Color"), std::string::npos);
  EXPECT_NE(checked.find("U_NAME"), std::string::npos);
  ASSERT_EQ(leftOut.size(), 1u);
  EXPECT_EQ(leftOut[0].field + "=" + leftOut[0].value, "U_Color=red");
  // The record is written without the field, and its line says so.
  xml.insert(xml.find("</row>"), "<U_Color>red</U_Color>");
  manager.writeData(blocks, 4);
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_CURRENCYSETTINGS_100|212|402|AAA|Alpha||||Written without U_Color 'red': "
                                  "the target has none"}));
}

TEST_P(RecordFaults, ATableRowWithAMissingUserFieldIsLeftOutByItself) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.target, "DELETE FROM OADF;");
  // One record with every row, as the base read gives it.
  DPX_OperationArgs block = AddressBlock(fx, {RowRecord("<row><Code>1</Code><Name>A</Name></row>"
                                                        "<row><Code>2</Code><Name>B</Name><U_Color>red</U_Color></row>"
                                                        "<row><Code>3</Code><Name>C</Name></row>")});
  fx.context.setFailRecordsForMissingFields(true);
  DPX_AddressFormatManager(&fx.context, "DPX_TRN_ADDRESSFORMAT_100").writeData({block}, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM OADF ORDER BY Code"), "1:A,2:C");
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_ADDRESSFORMAT_100||10024|2|B||||Missing User Defined Fields",
                                  "DPX_TRN_ADDRESSFORMAT_100|212|402|1|A||||",
                                  "DPX_TRN_ADDRESSFORMAT_100|212|402|3|C||||"}));
}

// A field of a table row that the target's table lacks and that is no user
// field (a name a file carries) is left out, added or updated, and the
// row's line names it with the value it held; an empty one goes unnamed.
TEST_P(RecordFaults, ATableRowsFieldTheTargetLacksIsNamedOnItsLine) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.target, "DELETE FROM OADF; INSERT INTO OADF (Code, Name, Format) VALUES (1, 'A', 'old');");
  DPX_OperationArgs block = AddressBlock(fx, {RowRecord("<row><Code>1</Code><Name>A</Name><Odd>x &amp; y</Odd></row>"
                                                        "<row><Code>2</Code><Name>B</Name><Odd>z</Odd><Bare/></row>")});
  DPX_AddressFormatManager(&fx.context, "DPX_TRN_ADDRESSFORMAT_100").writeData({block}, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM OADF ORDER BY Code"), "1:A,2:B");
  EXPECT_EQ(fx.logLines(),
            (Lines{"DPX_TRN_ADDRESSFORMAT_100|213|402|1|A|1|A|A|Written without Odd 'x & y': the target has none",
                   "DPX_TRN_ADDRESSFORMAT_100|212|402|2|B||||Written without Odd 'z': the target has none"}));
}

// The rows of one block need not name the same fields: each row is matched,
// described and written by its own names (in any order or case, some left
// out, some the target lacks), also after rows that name other fields.
TEST_P(RecordFaults, TheRowsOfABlockAreEachWrittenByTheirOwnNames) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.target, "DELETE FROM OADF; INSERT INTO OADF (Code, Name, Format) VALUES (1, 'A', 'old'), "
                                "(3, 'C', 'old');");
  DPX_OperationArgs block = AddressBlock(
      fx, {RowRecord("<row><Code>1</Code><Name>A</Name><Format>f1</Format></row>"
                     "<row><Name>B</Name><Code>2</Code></row>"
                     "<row><NAME>C</NAME><Odd>o</Odd><code>3</code></row>"
                     "<row><Code>4</Code><Name>D</Name><Format>f4</Format></row>"
                     "<row><Format>f5</Format><Name>E</Name><CODE>5</CODE></row>")});
  DPX_AddressFormatManager(&fx.context, "DPX_TRN_ADDRESSFORMAT_100").writeData({block}, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target,
                                "SELECT Code || ':' || Name || ':' || IFNULL(Format, '-') FROM OADF ORDER BY Code"),
            "1:A:f1,3:C:old,4:B:-,5:D:f4,6:E:f5");
  EXPECT_EQ(fx.logLines(),
            (Lines{"DPX_TRN_ADDRESSFORMAT_100|213|402|1|A|1|A|A|", "DPX_TRN_ADDRESSFORMAT_100|212|402|2|B||||",
                   "DPX_TRN_ADDRESSFORMAT_100|213|402|3|C|3|C|C|Written without Odd 'o': the target has none",
                   "DPX_TRN_ADDRESSFORMAT_100|212|402|4|D||||", "DPX_TRN_ADDRESSFORMAT_100|212|402|5|E||||"}));
}

// A matched row with a value its column refuses is no row the target holds
// already, even when every value it could write is the target's: its line
// says what was refused, and the target row stays as it was.
TEST_P(RecordFaults, AValueTheColumnRefusesIsNoUnchangedRow) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.target, "DELETE FROM ITM1; INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) "
                                "VALUES ('I00001', 1, 5, 'USD'), ('I00002', 1, 7, 'USD');");
  DPX_OperationArgs block;
  block.setWithValues("DPX_TRN_PRICELISTSLEAF_100", "ITM1", &fx.context, 1, 300);
  DPX_OperationArgs::DataItem item;
  item.xml = "<BOM><BO><AdmInfo><Object>-1</Object></AdmInfo><ITM1>"
             "<row><ItemCode>I00001</ItemCode><PriceList>1</PriceList><Price>five</Price><Currency>USD</Currency></row>"
             "<row><ItemCode>I00002</ItemCode><PriceList>1</PriceList><Price>7</Price><Currency>USD</Currency></row>"
             "</ITM1></BO></BOM>";
  block.dataItems.push_back(item);
  DPX_PriceListManager(&fx.context, "DPX_TRN_PRICELISTSLEAF_100").writeData({block}, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItemCode || ':' || Price FROM ITM1 ORDER BY ItemCode"),
            "I00001:5.0,I00002:7.0");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("DPX_TRN_PRICELISTSLEAF_100|213|403|I00001|", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("Value 'five' of column Price is not a number"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind("DPX_TRN_PRICELISTSLEAF_100|213|402|I00002|", 0), 0u) << lines[1];
}

TEST_P(RecordFaults, RowsWithoutUserFieldsComeOutAsTheUserFieldCheckLeavesThem) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.target, "DELETE FROM OADF;");
  // Text that the XML writer escapes or keeps as it is, and an empty element.
  DPX_OperationArgs block = AddressBlock(
      fx, {RowRecord("<row><Code>1</Code><Name>A &amp; &lt;B&gt; \"q\" 'a'</Name><Format/></row>"
                     "<row><Code>2</Code><Name>Grüße €</Name><Format>l1&#13;\nl2\tx</Format></row>")});
  DPX_TableCategory plain(&fx.context, "DPX_TRN_ADDRESSFORMAT_100", {"OADF", "", -1, "Code", {"Name"}, ""});
  ASSERT_EQ(plain.buildTableXml(block, {"Code"}, {"Code", "Name"}, {"Code"}, 4), 1);
  ASSERT_EQ(block.dataItems.size(), 2u);
  // The row keeps its own spelling of the text; read as a document it is
  // what the check makes of it.
  for (const DPX_OperationArgs::DataItem& item : block.dataItems) {
    std::string checked = item.xml;
    EXPECT_EQ(plain.checkUserFields(block, checked), 1);
    DPX_DOMParser asChecked, asSplit;
    ASSERT_TRUE(asChecked.loadXML(checked));
    ASSERT_TRUE(asSplit.loadXML(item.xml));
    EXPECT_EQ(asSplit.serialize(true), asChecked.serialize(true));
  }
  EXPECT_EQ(block.dataItems[0].baseDescription, "A & <B> \"q\" 'a'");
}

// A row's text edited between its comparison with the target and its write
// (a key given to it, a field taken out) is written as it stands then, as an
// update and as an insert.
TEST_P(RecordFaults, ARowEditedAfterItsComparisonIsWrittenAsItStands) {
  struct Case {
    const char* from;
    const char* to;
    const char* updated;  // over a row that holds an empty format
    const char* inserted;
  };
  const Case cases[] = {
      {"<Name>A</Name>", "<Name>B</Name>", "1:B:fa", "1:B:fa"},
      {"<Format>fa</Format>", "<Format>fb</Format>", "1:A:fb", "1:A:fb"},
      {"<Format>fa</Format>", "<Format nil=\"true\"/>", "1:A:-", "1:A:-"},
      {"<Format>fa</Format>", "", "1:A:", "1:A:-"},
  };
  for (const Case& c : cases)
    for (const bool held : {true, false}) {
      SCOPED_TRACE(std::string(c.to) + (held ? " over a row" : " as a new row"));
      CopyFixture fx(GetParam());
      CopyFixture::Exec(*fx.target, held ? "DELETE FROM OADF; INSERT INTO OADF (Code, Name, Format) VALUES (1, 'A', '');"
                                         : "DELETE FROM OADF;");
      DPX_OperationArgs block =
          AddressBlock(fx, {RowRecord("<row><Code>1</Code><Name>A</Name><Format>fa</Format></row>")});
      DPX_TableCategory plain(&fx.context, "DPX_TRN_ADDRESSFORMAT_100", {"OADF", "", -1, "Code", {"Name"}, ""});
      ASSERT_EQ(plain.buildTableXml(block, {"Code"}, {"Code", "Name"}, {"Code"}, 4), 1);
      ASSERT_EQ(block.dataItems.size(), 1u);
      std::string& xml = block.dataItems[0].xml;
      const size_t at = xml.find(c.from);
      ASSERT_NE(at, std::string::npos) << xml;
      xml.replace(at, std::string(c.from).size(), c.to);
      plain.copyTableRecords(block, -1, "Code");
      EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name || ':' || IFNULL(Format, '-') FROM OADF"),
                held ? c.updated : c.inserted);
    }
}

TEST_P(RecordFaults, ARowWithNothingToMatchByIsNotTakenForTheTargetsFirstRow) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.target, "DELETE FROM OADF; INSERT INTO OADF (Code, Name, Format) VALUES (5, 'B', 'other');");
  DPX_OperationArgs block = AddressBlock(fx, {RowRecord("<row><Code>1</Code><Name>A</Name><Format>fa</Format></row>")});
  // Matched by the memo column, which server type 5 cannot compare: no condition is left.
  DPX_TableCategory plain(&fx.context, "DPX_TRN_ADDRESSFORMAT_100", {"OADF", "", -1, "Code", {"Name"}, ""});
  plain.buildTableXml(block, {"Format"}, {"Code", "Name"}, {"Format"}, 4);
  if (GetParam() == 5) {
    EXPECT_TRUE(block.dataItems.empty());
    const Lines lines = fx.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("DPX_TRN_ADDRESSFORMAT_100||403|1|A||||", 0), 0u) << lines[0];
  } else {
    ASSERT_EQ(block.dataItems.size(), 1u);
    EXPECT_FALSE(block.dataItems[0].exists);
  }
}

// A row's match lookup that the statement builder refuses gives the row a
// line with the refusal its whole SELECT meets first (a select-list column,
// then a value of the row, then the table), and the rows after it are matched.
TEST_P(RecordFaults, ARefusedMatchLookupNamesWhatTheWholeStatementIsRefusedFor) {
  struct Case {
    std::string table, description, firstCode, refusal;
    bool secondMatched;
  };
  const std::vector<Case> cases = {
      {"OADF", "Na-me", "x", "'Na-me' is not a column name", false},
      {"OADF", "Name", "x", "Value 'x' of column Code is not a number", true},
      {"OADF", "Name", "1 OR 1=1", "Value '1 OR 1=1' of column Code is not a number", true},
      {"OA DF", "Name", "1", "'OA DF' is not a table name", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + " " + c.description + " " + c.firstCode);
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.target, "DELETE FROM OADF; INSERT INTO OADF (Code, Name) VALUES (8, 'Good');");
    DPX_OperationArgs block = AddressBlock(fx, {RowRecord("<row><Code>" + c.firstCode + "</Code><Name>A</Name></row>"
                                                          "<row><Code>8</Code><Name>Good</Name></row>")});
    block.tableName = c.table;
    DPX_TableCategory plain(&fx.context, "DPX_TRN_ADDRESSFORMAT_100", {"OADF", "", -1, "Code", {"Name"}, ""});
    // Matched by two columns: a refused code leaves the name to match by.
    plain.buildTableXml(block, {"Code"}, {"Code", c.description}, {"Code", "Name"}, 4);
    ASSERT_EQ(block.dataItems.size(), c.secondMatched ? 1u : 0u);
    if (c.secondMatched) {
      EXPECT_TRUE(block.dataItems[0].exists);
    }
    const Lines lines = fx.logLines();
    ASSERT_EQ(lines.size(), c.secondMatched ? 1u : 2u);
    EXPECT_EQ(lines[0].rfind("DPX_TRN_ADDRESSFORMAT_100||403|", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.refusal), std::string::npos) << lines[0];
  }
}

// A query whose category reference names the given table and columns.
DPX_OperationArgs QueryWithDependency(CopyFixture& fx, const std::string& table, const std::string& keyField,
                                      const std::string& nameField) {
  auto object = fx.base->NewBusinessObject(160);
  EXPECT_TRUE(object->GetByKey({dpx::Variant(int32_t{1}), dpx::Variant(int32_t{3})}));
  std::string xml = object->GetAsXML();
  const std::string from = "<QueryCategory>3</QueryCategory>";
  xml.replace(xml.find(from), from.size(),
              "<QueryCategory><dep><tableName>" + table + "</tableName><fField>" + keyField +
                  "</fField><fKeyFields><fField>" + nameField +
                  "</fField></fKeyFields><fKeyValues><fValue>Sales</fValue></fKeyValues></dep></QueryCategory>");
  DPX_OperationArgs block;
  block.setWithValues("DPX_TRN_QUERIES_100", "OUQR", &fx.context, 0, 160);
  DPX_OperationArgs::DataItem item;
  item.xml = xml;
  block.dataItems.push_back(item);
  return block;
}

TEST_P(RecordFaults, DependencyRecordsNameOnlyWhatTheCategoryDeclares) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "DELETE FROM OQCN; DELETE FROM OUQR; INSERT INTO OQCN (CategoryId, CatName) VALUES (3, 'Sales');"
                              "INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) VALUES (1, 3, 'QA', 'S', 'W');");
  CopyFixture::Exec(*fx.target, "DELETE FROM OQCN; INSERT INTO OQCN (CategoryId, CatName) VALUES (7, 'Sales');");
  DPX_QueryManager manager(&fx.context, "DPX_TRN_QUERIES_100");
  const DPX_DeclaredReferences declared = {{"OQCN", "CategoryId", {"CatName"}}};
  struct Case {
    std::string table, keyField, nameField;
    bool mapped;
  };
  const std::vector<Case> cases = {
      {"OQCN", "CategoryId", "CatName", true},
      {"OQCN", "categoryid", "CatName", false},                  // not the declared spelling
      {"OQCN", "CategoryId", "CatName = CatName OR 1", false},    // not a field
      {"OQCN WHERE 1 = 1 --", "CategoryId", "CatName", false},    // not a table
      {"NOSUCH", "CategoryId", "CatName", false},
      {"OQCN", "CatName", "CategoryId", false},                   // another column of the declared table
  };
  size_t refused = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + " / " + c.keyField + " / " + c.nameField);
    DPX_OperationArgs block = QueryWithDependency(fx, c.table, c.keyField, c.nameField);
    manager.mapDependencyToTarget(block, "QueryCategory", "row", declared);
    if (c.mapped) {
      ASSERT_EQ(block.dataItems.size(), 1u);
      EXPECT_NE(block.dataItems[0].xml.find("<QueryCategory>7</QueryCategory>"), std::string::npos)
          << block.dataItems[0].xml;
      continue;
    }
    // The record is not written and says why.
    EXPECT_TRUE(block.dataItems.empty());
    const std::vector<std::string> lines = fx.logLines();
    ASSERT_EQ(lines.size(), ++refused);
    EXPECT_EQ(lines.back().rfind("DPX_TRN_QUERIES_100|212|403|", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find("QueryCategory"), std::string::npos) << lines.back();
  }
}

TEST_P(RecordFaults, ReadingTurnsTheCategoryIntoADependencyRecord) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "DELETE FROM OQCN; DELETE FROM OUQR;"
                              "INSERT INTO OQCN (CategoryId, CatName) VALUES (3, 'Owner''s & <co>');"
                              "INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) VALUES "
                              "(1, 3, 'QA', 'S', 'W'), (2, -1, 'QN', 'S', 'W');");
  std::vector<DPX_OperationArgs> blocks;
  DPX_QueryManager(&fx.context, "DPX_TRN_QUERIES_100").readFromDB(blocks, {});
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(blocks[1].dataItems.size(), 2u);
  EXPECT_NE(blocks[1].dataItems[0].xml.find("<QueryCategory><dep><tableName>OQCN</tableName><fField>CategoryId</fField>"
                                            "<fKeyFields><fField>CatName</fField></fKeyFields><fKeyValues>"
                                            "<fValue>Owner's &amp; &lt;co&gt;</fValue></fKeyValues></dep></QueryCategory>"),
            std::string::npos)
      << blocks[1].dataItems[0].xml;
  // "No category" stays as it is.
  EXPECT_NE(blocks[1].dataItems[1].xml.find("<QueryCategory>-1</QueryCategory>"), std::string::npos)
      << blocks[1].dataItems[1].xml;
}

// A log that is full right after its header: the query categories, which
// go in without lines of their own ahead of their queries, are not written
// either, for the lines of the queries they are written for cannot follow.
// With room again every category and query goes in, each query with its line.
TEST_P(RecordFaults, ALogFullAtItsFirstRecordLetsNoQueryCategoryIn) {
  CopyFixture fx(GetParam());
  dpx::test::TestDir dir;
  dpx::test::SmallDisk disk(dir / "logs", 1u << 20);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  ASSERT_TRUE(fx.log->openIn(disk.path().string(), "target", true));
  CopyFixture::Exec(*fx.base, "DELETE FROM OQCN; DELETE FROM OUQR;"
                              "INSERT INTO OQCN (CategoryId, CatName) VALUES (3, 'Sales'), (4, 'Stock');"
                              "INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) VALUES "
                              "(1, 3, 'QA', 'S', 'W'), (2, 4, 'QB', 'S', 'W');");
  CopyFixture::Exec(*fx.target, "DELETE FROM OQCN; DELETE FROM OUQR;");
  std::vector<DPX_OperationArgs> blocks;
  DPX_QueryManager(&fx.context, "DPX_TRN_QUERIES_100").readFromDB(blocks, {});
  ASSERT_EQ(blocks.size(), 2u);

  // One page of the disk is left, and the header fills it to its last byte
  // (UTF-16LE: "YYYY-MM-DD HH:MM:SS|" base "|T|2025|2029|0" CR LF).
  disk.leaveRoom(4096);
  ASSERT_EQ(disk.freeBytes(), 4096u);
  const std::string baseName(4096 / 2 - 36, 'B');
  const std::string added = "SELECT COUNT(*) FROM OQCN UNION ALL SELECT COUNT(*) FROM OUQR";
  bool stopped = false;
  try {
    fx.log->writeHeaderLine(baseName, "T", 4, 0, false);
    DPX_QueryManager(&fx.context, "DPX_TRN_QUERIES_100").writeData(blocks, 4);
  } catch (const DPX_CopyStopped& stop) {
    stopped = true;
    EXPECT_NE(stop.reason().find("cannot take more lines (No space left on device)"), std::string::npos)
        << stop.reason();
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(CopyFixture::Column(*fx.target, added), "0,0");
  EXPECT_EQ(fx.logLines().size(), 1u);  // the header alone

  disk.makeRoom();
  DPX_QueryManager(&fx.context, "DPX_TRN_QUERIES_100").writeData(blocks, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, added), "2,2");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "DPX_TRN_QUERIES_100|212|402|1|QA||||");
  EXPECT_EQ(lines[2], "DPX_TRN_QUERIES_100|212|402|2|QB||||");
}

TEST_P(RecordFaults, ARecordWhoseLookupFailsIsLoggedAndTheOthersAreCompared) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, RoundSys, Locked) VALUES "
                              "('AAA', 'Alpha', 0, 'N'), ('BBB', 'Beta', 0, 'N'), ('CCC', 'Gamma', 0, 'N');");
  CopyFixture::Exec(*fx.target, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, RoundSys, Locked) VALUES "
                                "('BBB', 'Beta-old', 0, 'N');");
  std::vector<DPX_OperationArgs> blocks;
  DPX_CurrencySettingsManager(&fx.context, "DPX_TRN_CURRENCYSETTINGS_100").readFromDB(blocks, {});
  fx.target->InjectFault("GetByKey:37", 1, -99, "Lookup failed");  // BBB's lookup in the target
  DPX_CurrencySettingsManager(&fx.context, "DPX_TRN_CURRENCYSETTINGS_100").writeData(blocks, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CurrCode || ':' || CurrName FROM OCRN ORDER BY CurrCode"),
            "AAA:Alpha,BBB:Beta-old,CCC:Gamma");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("DPX_TRN_CURRENCYSETTINGS_100||403|BBB|Beta||||", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "DPX_TRN_CURRENCYSETTINGS_100|212|402|AAA|Alpha||||");
  EXPECT_EQ(lines[2], "DPX_TRN_CURRENCYSETTINGS_100|212|402|CCC|Gamma||||");
}

// A statement the target rejects costs only its own row: the match of A2
// (method 3) or the insert of the second row (method 4).
TEST_P(RecordFaults, ARejectedRowStatementIsLoggedAndTheOtherRowsAreWritten) {
  struct Case {
    const char* fragment;
    int nth;
    const char* error;
    uint8_t method;
    Lines lines;
  };
  const Case cases[] = {
      {"A2", 1, "Statement rejected", 3,
       {"DPX_TRN_INDEXES_100||403|A2|Two||||Statement rejected", "DPX_TRN_INDEXES_100|212|402|A1|One||||",
        "DPX_TRN_INDEXES_100|212|402|A3|Three||||"}},
      {"INSERT", 2, "Insert rejected", 4,
       {"DPX_TRN_INDEXES_100|212|402|A1|One||||", "DPX_TRN_INDEXES_100|212|403|A2|Two||||Insert rejected",
        "DPX_TRN_INDEXES_100|212|402|A3|Three||||"}},
  };
  for (const Case& c : cases) {
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base, "DELETE FROM OIDX; INSERT INTO OIDX (IdexCode, IndexName) VALUES "
                                "('A1', 'One'), ('A2', 'Two'), ('A3', 'Three');");
    CopyFixture::Exec(*fx.target, "DELETE FROM OIDX;");
    std::vector<DPX_OperationArgs> blocks;
    DPX_IndexesManager(&fx.context, "DPX_TRN_INDEXES_100").readFromDB(blocks, {});
    fx.target->InjectSqlFault(c.fragment, c.nth, c.error);
    DPX_IndexesManager(&fx.context, "DPX_TRN_INDEXES_100").writeData(blocks, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT IdexCode FROM OIDX ORDER BY IdexCode"), "A1,A3") << c.error;
    EXPECT_EQ(fx.logLines(), c.lines) << c.error;
  }
}

// The rows that accompany a category's records are written without lines of
// their own; one the target refuses still gets its "403" line, naming it, and
// the rows beside it are written.
TEST_P(RecordFaults, ARefusedAccompanyingRowHasItsOwnFailedLine) {
  struct Case {
    const char* key;
    const char* table;      // the accompanying table; its first INSERT is refused
    std::string base, target;
    const char* named;      // the refused row's code, as its line names it
    const char* rows;       // a query of the target's rows of the table afterwards
    const char* written;    // what it gives: the rows beside the refused one
  };
  const Case cases[] = {
      {"DPX_TRN_DOCNUMBERING_100", "OPID", "INSERT INTO OPID (Code, Indicator) VALUES (2, 'FY2024'), (3, 'FY2025');", "",
       "FY2024", "SELECT Code || ':' || Indicator FROM OPID ORDER BY Code", "3:FY2025"},
      {"DPX_TRN_CMPDETAILS_100", "OHLD", "INSERT INTO OHLD (HldCode, WndFrm, WndTo) VALUES ('H26', 7, 1), ('H27', 6, 7);",
       "", "H26", "SELECT HldCode FROM OHLD ORDER BY HldCode", "H27"},
      {"DPX_TRN_CMPDETAILS_100", "HLD1",
       "INSERT INTO OHLD (HldCode, WndFrm, WndTo) VALUES ('H26', 7, 1);"
       "INSERT INTO HLD1 (HldCode, StrDate, EndDate, Rmrks) VALUES ('H26', '20261224', '20261226', 'Xmas'), "
       "('H26', '20261231', '20261231', 'Eve');",
       "", "H26", "SELECT HldCode || ':' || Rmrks FROM HLD1 ORDER BY StrDate", "H26:Eve"},
      {"DPX_TRN_CMPDETAILS_100", "ADM1",
       "UPDATE OADM SET CurrPeriod = '2026';"
       "INSERT INTO ADM1 (Code, CurrPeriod, Street) VALUES (1, '2026', 'Main'), (2, '2026', 'Side');",
       "UPDATE OADM SET CurrPeriod = '2026';", "1", "SELECT Code || ':' || Street FROM ADM1 ORDER BY Code", "2:Side"},
      {"DPX_TRN_COUNTRIES_100", "OCST",
       "INSERT INTO OCRY VALUES ('US', 'United States', 'US', 'N', 9);"
       "INSERT INTO OCST VALUES ('CA', 'US', 'California'), ('NY', 'US', 'New York');",
       "INSERT INTO OCRY VALUES ('US', 'United States', 'US', 'N', 9);", "CA",
       "SELECT Code || ':' || Country FROM OCST ORDER BY Code", "NY:US"},
      {"DPX_TRN_ALERTS_100", "ALT1",
       // The auditor is user 10 in the base and 20 in the target; the clerk is 2 in both.
       "INSERT INTO OUSR (INTERNAL_K, USERID, USER_CODE, U_NAME, SUPERUSER, Locked) VALUES "
       "(10, 10, 'auditor', 'Auditor', 'N', 'N');"
       "INSERT INTO OALT VALUES (2, 'Late', 'U', 1, NULL); INSERT INTO ALT1 VALUES (2, 10), (2, 2);",
       "INSERT INTO OUSR (INTERNAL_K, USERID, USER_CODE, U_NAME, SUPERUSER, Locked) VALUES "
       "(20, 20, 'auditor', 'Auditor', 'N', 'N');",
       // Named by the alert's name and the user's code, not by the keys they have in the target.
       "Late|clerk", "SELECT Code || ':' || UserSign FROM ALT1 ORDER BY UserSign", "1:20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base, c.base);
    if (!c.target.empty()) CopyFixture::Exec(*fx.target, c.target);
    fx.target->InjectSqlFault(std::string("INSERT INTO ") + c.table + " ", 1, "Refused by the host");
    dpx::test::CopyCategory(fx, c.key, 4);
    std::vector<std::string> failed;
    for (const std::string& line : fx.logLines())
      if (line.find("|403|") != std::string::npos) failed.push_back(line);
    ASSERT_EQ(failed.size(), 1u) << ::testing::PrintToString(fx.logLines());
    EXPECT_EQ(failed[0].rfind(std::string(c.key) + "|212|403|" + c.named + "|", 0), 0u) << failed[0];
    EXPECT_NE(failed[0].find("Refused by the host"), std::string::npos) << failed[0];
    EXPECT_EQ(CopyFixture::Column(*fx.target, c.rows), c.written) << ::testing::PrintToString(fx.logLines());
  }
}

// The rows of a table are looked up in the target many at a time, and each
// still finds what its own lookup finds: a key in other case where the server
// compares texts without case (and nothing where it compares with case), a
// key beside one that differs from it only in case, rows over several
// lookups. When the target refuses a lookup of many rows, each of them is
// looked up alone and written all the same.
TEST_P(RecordFaults, RowsLookedUpTogetherFindWhatTheirOwnLookupsFind) {
  const bool withCase = GetParam() == 5;
  constexpr int kRows = 150;
  for (const char* refused : {"", ") OR ("}) {
    SCOPED_TRACE(refused);
    CopyFixture fx(GetParam());
    // The target holds every third index in lower case, lacks every fifth and has the others.
    std::string base = "DELETE FROM OIDX; INSERT INTO OIDX (IdexCode, IndexName) VALUES ('X01A', 'Upper A')";
    std::string target = "DELETE FROM OIDX; INSERT INTO OIDX (IdexCode, IndexName) VALUES ('T1', 'Target only')";
    target += withCase ? ", ('X01A', 'Old')" : ", ('x01a', 'Old')";
    if (withCase) base += ", ('X01a', 'Lower a')";  // beside X01A in the base's order
    Lines expected = {"T1:Target only", "X01A:Upper A"};
    if (withCase) expected.push_back("X01a:Lower a");
    for (int n = 1; n <= kRows; ++n) {
      const std::string code = fmt::format("X{:03}", n), lower = fmt::format("x{:03}", n);
      base += fmt::format(", ('{}', 'Index {}')", code, n);
      expected.push_back(code + ":Index " + std::to_string(n));
      if (n % 5 == 0) continue;
      target += fmt::format(", ('{}', 'Old')", n % 3 == 0 ? lower : code);
      if (n % 3 == 0 && withCase) expected.push_back(lower + ":Old");
    }
    CopyFixture::Exec(*fx.base, base + ";");
    CopyFixture::Exec(*fx.target, target + ";");
    std::vector<DPX_OperationArgs> blocks;
    DPX_IndexesManager(&fx.context, "DPX_TRN_INDEXES_100").readFromDB(blocks, {});
    if (*refused) fx.target->InjectSqlFault(refused, 1, "Refused by the test");
    DPX_IndexesManager(&fx.context, "DPX_TRN_INDEXES_100").writeData(blocks, 4);
    // A server that compares without case keeps one spelling of each key.
    if (!withCase)
      for (std::string& row : expected)
        std::transform(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(row.find(':')), row.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    std::sort(expected.begin(), expected.end());
    std::string rows;
    for (const std::string& row : expected) rows += (rows.empty() ? "" : ",") + row;
    EXPECT_EQ(CopyFixture::Column(*fx.target, std::string("SELECT ") + (withCase ? "IdexCode" : "upper(IdexCode)") +
                                                  " || ':' || IndexName FROM OIDX ORDER BY 1 COLLATE BINARY"),
              rows);
    const Lines lines = fx.logLines();
    EXPECT_EQ(lines.size(), static_cast<size_t>(kRows + (withCase ? 2 : 1)));
    for (const std::string& line : lines) EXPECT_NE(line.find("|402|"), std::string::npos) << line;
  }
}

// A file may hold a table block a category has no table for. Replace All
// hands it to the removal pass and to the write pass; the user reads of it
// once, on the write pass's line.
TEST_P(RecordFaults, ATableTheCategoryLacksGetsOneLineUnderReplaceAll) {
  RegisterCategoryClasses();
  for (const char* key : {"DPX_TRN_GLBANKSETTINGS_100", "DPX_TRN_FINANCIALREPORTTMPL_100"}) {
    SCOPED_TRACE(key);
    CopyFixture fx(GetParam());
    DPX_OperationArgs stray;
    stray.set(key, "ZZZZ", 1, DPX_OperationArgs::kTableRows);
    DPX_OperationArgs::DataItem record;
    record.xml = "<BOM><BO><ZZZZ><row><A>1</A></row></ZZZZ></BO></BOM>";
    stray.dataItems.push_back(record);
    for (uint8_t method : {0, 1}) DPX_CategoryFactory(&fx.context).createManager(key)->writeData({stray}, method);
    EXPECT_EQ(fx.logLines(), Lines{std::string(key) + "|212|403||||||The category has no table 'ZZZZ'; its records "
                                                      "are not written"});
  }
}

INSTANTIATE_TEST_SUITE_P(RecordFaults, RecordFaults, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "ServerType" + std::to_string(info.param);
                         });

}  // namespace
