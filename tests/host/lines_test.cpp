// Business objects with lines: the lines travel in record XML, are written
// with their header, and their references are checked like the header's.
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "tests/support/demo_server.h"

namespace dpx::host {
namespace {

std::string Lines(Company& c, const std::string& code) {
  auto rs = c.NewRecordset();
  rs->DoQuery("SELECT LineNum, STAType, STATaxOnT FROM STC1 WHERE STCCode = '" + code + "' ORDER BY LineNum");
  std::string out;
  for (rs->MoveFirst(); !rs->EoF(); rs->MoveNext())
    out += rs->Field(0).toText() + ":" + rs->Field(1).toText() + ":" + rs->Field(2).toText() + ";";
  return out;
}

TEST(BusinessObjectLines, LinesRoundTripAndTheirReferencesAreChecked) {
  test::DemoServerFixture server(6);
  auto base = server.base();
  auto target = server.target();
  auto ny = base->NewBusinessObject(128);
  ASSERT_TRUE(ny->GetByKey({Variant("NY")}));
  EXPECT_EQ(ny->LineCount("SalesTaxCodes_Lines"), 2);
  std::string xml = ny->GetAsXML();
  EXPECT_NE(xml.find("</SalesTaxCodes><SalesTaxCodes_Lines><row><STAType>1</STAType><STATaxOnTaxType nil=\"true\"/>"
                     "<EffectiveRate>4</EffectiveRate></row><row><STAType>2</STAType><STATaxOnTaxType>1"),
            std::string::npos)
      << xml;

  // Update of the target's NY from the base's XML replaces its lines.
  auto tny = target->NewBusinessObject(128);
  ASSERT_TRUE(tny->GetByKey({Variant("NY")}));
  tny->Browser()->ReadXml(xml, 0);
  ASSERT_EQ(tny->Update(), 0) << target->GetLastErrorDescription();
  EXPECT_EQ(Lines(*target, "NY"), "0:1:;1:2:1;");

  // A line naming a tax type the target lacks is refused, header and all.
  auto own = base->NewBusinessObject(128);
  ASSERT_TRUE(own->GetByKey({Variant("BASE")}));
  auto copy = target->GetBusinessObjectFromXML(own->GetAsXML(), 0);
  EXPECT_EQ(copy->Add(), kErrMissingReference);
  EXPECT_NE(target->GetLastErrorDescription().find("refers to OSTT.AbsId = '3'"), std::string::npos)
      << target->GetLastErrorDescription();
  EXPECT_EQ(Lines(*target, "BASE"), "");
  ASSERT_EQ(copy->SetLineProperty("SalesTaxCodes_Lines", 0, "STAType", Variant(4)), S_OK);
  ASSERT_EQ(copy->Add(), 0) << target->GetLastErrorDescription();
  EXPECT_EQ(Lines(*target, "BASE"), "0:4:;");

  // A tax type used by lines cannot be removed; the code and its lines can.
  auto type4 = target->NewBusinessObject(127);
  ASSERT_TRUE(type4->GetByKey({Variant(4)}));
  EXPECT_EQ(type4->Remove(), kErrStillReferenced);
  auto code = target->NewBusinessObject(128);
  ASSERT_TRUE(code->GetByKey({Variant("BASE")}));
  ASSERT_EQ(code->Remove(), 0);
  EXPECT_EQ(Lines(*target, "BASE"), "");
  ASSERT_TRUE(code->GetByKey({Variant("TGT")}));
  ASSERT_EQ(code->Remove(), 0);
  EXPECT_EQ(type4->Remove(), 0) << target->GetLastErrorDescription();
}

// The first column of a query's rows: "a,b".
std::string Column(Company& c, const std::string& sql) {
  auto rs = c.NewRecordset();
  rs->DoQuery(sql);
  std::string out;
  for (rs->MoveFirst(); !rs->EoF(); rs->MoveNext()) out += (out.empty() ? "" : ",") + rs->Field(0).toText();
  return out;
}

struct LineUpdate {
  std::string what;
  std::string stored;  // SQL that leaves the record's rows as they stand before the Update
  std::string lines;   // the <row>s of the record XML it writes
  std::string rows;    // the rows after it, in rowid order
  std::string writes;  // the rows it wrote: I(nserted), U(pdated) or D(eleted), by line number or warehouse
  std::string refusal{};  // the last error of an Update refused, which writes nothing
};

// Updates the target's record from XML holding only its lines, inside a
// transaction as a copy writes, and compares the rows and the writes. Each
// case starts from the rows `seed` leaves.
void CheckLineUpdates(const std::vector<LineUpdate>& cases, int type, const std::vector<Variant>& key,
                      const std::string& element, const std::string& table, const std::string& where,
                      const std::string& row, const std::string& line, const std::string& seed) {
  test::DemoServerFixture server(6);
  auto target = server.target();
  std::string triggers = "CREATE TABLE Writes (Row TEXT);";
  for (const char* write : {"INSERT", "UPDATE", "DELETE"})
    triggers += std::string("CREATE TRIGGER Count") + write + " AFTER " + write + " ON " + table +
                " BEGIN INSERT INTO Writes VALUES ('" + write[0] + "' || " + (write[0] == 'D' ? "OLD." : "NEW.") +
                line + "); END;";
  for (const LineUpdate& c : cases) {
    SCOPED_TRACE(c.what);
    target->store().execScript(seed + c.stored + triggers);
    target->StartTransaction();
    auto record = target->NewBusinessObject(type);
    ASSERT_TRUE(record->GetByKey(key));
    record->ReadXml("<BOM><BO><AdmInfo><Object>" + std::to_string(type) + "</Object></AdmInfo><" + element + ">" +
                        c.lines + "</" + element + "></BO></BOM>",
                    0);
    const int result = record->Update();
    if (c.refusal.empty()) {
      ASSERT_EQ(result, 0) << target->GetLastErrorDescription();
    } else {
      EXPECT_NE(result, 0);
      EXPECT_EQ(target->GetLastErrorDescription(), c.refusal);
    }
    target->EndTransaction(kEndCommit);
    EXPECT_EQ(Column(*target, "SELECT " + row + " FROM " + table + " WHERE " + where + " ORDER BY rowid"), c.rows);
    EXPECT_EQ(Column(*target, "SELECT Row FROM Writes ORDER BY Row"), c.writes);
    target->store().execScript("DROP TABLE Writes; DROP TRIGGER CountINSERT; DROP TRIGGER CountUPDATE; "
                               "DROP TRIGGER CountDELETE;");
  }
}

// An Update writes only the lines that change, and leaves the rows that
// deleting the record's lines and inserting them again would leave: the
// same values, line numbers from 0 and, where the table numbers no lines,
// the rows in the order of the lines. A table with a column the host does
// not write has its rows deleted and inserted (the column loses its value).
TEST(BusinessObjectLines, AnUpdateWritesOnlyTheLinesThatChange) {
  const std::string two = "<row><STAType>1</STAType><EffectiveRate>4</EffectiveRate></row>"
                          "<row><STAType>2</STAType><STATaxOnTaxType>1</STATaxOnTaxType>"
                          "<EffectiveRate>4.875</EffectiveRate></row>";
  const std::string first = two.substr(0, two.find("</row>") + 6), second = two.substr(first.size());
  const std::string third = "<row><STAType>4</STAType><EffectiveRate>1</EffectiveRate></row>";
  const std::string kept = "0:1:NULL:4.0,1:2:1:4.875";
  const std::vector<LineUpdate> codes = {
      {"the same lines", "", two, kept, ""},
      {"one value changed", "",
       first + "<row><STAType>2</STAType><STATaxOnTaxType>1</STATaxOnTaxType><EffectiveRate>5</EffectiveRate></row>",
       "0:1:NULL:4.0,1:2:1:5.0", "U1"},
      {"the last line removed", "", first, "0:1:NULL:4.0", "D1"},
      {"the first line removed", "", second, "0:2:1:4.875", "D1,U0"},
      {"a line added", "", two + third, "0:1:NULL:4.0,1:2:1:4.875,2:4:NULL:1.0", "I2"},
      {"the lines swapped", "", second + first, "0:2:1:4.875,1:1:NULL:4.0", "U0,U1"},
      {"no lines", "", "", "", "D0,D1"},
      {"lines numbered from 10", "UPDATE STC1 SET LineNum = LineNum + 10 WHERE STCCode = 'NY';", two, kept, "U0,U1"},
      {"a column the host does not write", "ALTER TABLE STC1 ADD COLUMN U_Note TEXT; UPDATE STC1 SET U_Note = 'x';",
       two, kept, "D0,D1,I0,I1"},
  };
  CheckLineUpdates(codes, 128, {Variant("NY")}, "SalesTaxCodes_Lines", "STC1", "STCCode = 'NY'",
                   "LineNum || ':' || STAType || ':' || IFNULL(STATaxOnT, 'NULL') || ':' || EfctivRate", "LineNum",
                   "DELETE FROM STC1 WHERE STCCode = 'NY';"
                   "INSERT INTO STC1 VALUES ('NY', 0, 1, NULL, 4), ('NY', 1, 2, 1, 4.875);");

  // Warehouse lines have no line number: their key is the warehouse, which
  // a row written over may not take while another row holds it.
  auto warehouse = [](const char* code, const char* account) {
    return std::string("<row><WarehouseCode>") + code + "</WarehouseCode><RevenuesAccount>" + account +
           "</RevenuesAccount></row>";
  };
  const std::string both = warehouse("01", "_SYS13") + warehouse("02", "_SYS11");
  const std::vector<LineUpdate> items = {
      {"the same lines", "", both, "01:_SYS13,02:_SYS11", ""},
      {"an account changed", "", warehouse("01", "_SYS12") + warehouse("02", "_SYS11"), "01:_SYS12,02:_SYS11", "U01"},
      {"a warehouse changed", "", warehouse("01", "_SYS13") + warehouse("03", "_SYS11"), "01:_SYS13,03:_SYS11", "U03"},
      {"the lines swapped", "", warehouse("02", "_SYS11") + warehouse("01", "_SYS13"), "02:_SYS11,01:_SYS13",
       "D01,D02,I01,I02"},
      {"the first line removed", "", warehouse("02", "_SYS11"), "02:_SYS11", "D02,U02"},
      {"a line added", "", both + warehouse("03", "_SYS12"), "01:_SYS13,02:_SYS11,03:_SYS12", "I03"},
      {"a warehouse twice", "", warehouse("01", "_SYS13") + warehouse("01", "_SYS11"), "01:_SYS13,02:_SYS11", "",
       "SQL error in \"INSERT INTO \"OITW\" (\"ItemCode\", \"WhsCode\", \"RevenuesAccount\", \"ExpensesAccount\", "
       "\"PurchaseCreditAcc\", \"SalesCreditAcc\") VALUES (?, ?, ?, ?, ?, ?)\": "
       "UNIQUE constraint failed: OITW.ItemCode, OITW.WhsCode"},
  };
  CheckLineUpdates(items, 4, {Variant("I001")}, "ItemWarehouseInfo", "OITW", "ItemCode = 'I001'",
                   "WhsCode || ':' || RevenuesAccount", "WhsCode",
                   "INSERT OR IGNORE INTO OWHS (WhsCode, WhsName) VALUES ('02', 'Two'), ('03', 'Three');"
                   "DELETE FROM OITW WHERE ItemCode = 'I001';"
                   "INSERT INTO OITW (ItemCode, WhsCode, RevenuesAccount) VALUES ('I001', '01', '_SYS13'), "
                   "('I001', '02', '_SYS11');");
}

}  // namespace
}  // namespace dpx::host
