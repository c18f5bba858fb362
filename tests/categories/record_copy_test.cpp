// End-to-end copies of the first categories between two simulated companies:
// each family over the copy methods 0 to 4, against records that exist in the
// target (B, under another key) or not (A), beside a record only the target
// has (C). Every case runs with the target as server type 5 and with the
// default dialect; what counts is the target's rows and the copy-log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "categories/category_classes.h"
#include "categories/customization/query_manager.h"
#include "categories/setup/address_format_manager.h"
#include "categories/setup/currency_settings_manager.h"
#include "categories/setup/indexes_manager.h"
#include "categories/setup/transaction_code_manager.h"
#include "engine/category_factory.h"
#include "engine/configuration_source.h"
#include "worksheet/configuration_manager.h"
#include "platform/host/host.h"
#include "tests/categories/category_copy.h"
#include "tests/support/copy_fixture.h"
#include "tests/support/stored_blocks.h"

namespace {

using dpx::test::CopyFixture;
using Lines = std::vector<std::string>;

// One row of a method table: the copy method given to writeData, and the target's state and log
// afterwards.
struct MethodCase {
  uint8_t method;
  std::string rows;  // the target's rows afterwards, as the assertion query renders them
  Lines lines;       // the copy-log lines, in order
};

// Reads the category from the base with one manager and writes it with a
// fresh one, both made by the category factory, as the copy driver does.
template <class Manager>
void Copy(CopyFixture& fx, const std::string& key, uint8_t method) {
  // Category classes are registered before the factory is asked for a manager by key.
  RegisterCategoryClasses();
  DPX_CategoryFactory factory(&fx.context);
  std::vector<DPX_OperationArgs> blocks;
  {
    // The reader lives in its own scope, so it is destroyed before the writer is made and no state
    // from the read carries into the write.
    std::unique_ptr<DPX_DIInterface> reader = factory.createManager(key);
    // ASSERT in a void function returns at once. If the factory maps the key to another class, the
    // copy stops before anything is written.
    ASSERT_NE(dynamic_cast<Manager*>(reader.get()), nullptr) << key;
    // An empty selection reads every record of the category.
    reader->readFromDB(blocks, {});
  }
  std::unique_ptr<DPX_DIInterface> writer = factory.createManager(key);
  ASSERT_NE(writer, nullptr);
  // The writer receives every block the reader produced, with the case's method.
  writer->writeData(blocks, method);
}

// The same, with the blocks on their way through the configuration file's
// form: each table block cut into "<BOM>" records as the copy driver reads them back.
template <class Manager>
void CopyThroughFile(CopyFixture& fx, const std::string& key, uint8_t method) {
  std::vector<DPX_OperationArgs> blocks;
  Manager(&fx.context, key).readFromDB(blocks, {});
  std::string text;
  for (const DPX_OperationArgs& block : blocks) {
    // Each block becomes one table element named after its table, so splitRecords can route the
    // records back to the right block.
    text += "<table name=\"" + block.tableName + "\">";
    for (const auto& item : block.dataItems) {
      // Text before <BOM>, such as an XML declaration, is cut off. An item without <BOM> is
      // dropped entirely.
      const size_t bom = item.xml.find("<BOM>");
      if (bom != std::string::npos) text += item.xml.substr(bom);
    }
    text += "</table>";
  }
  // The writer sees only what splitRecords rebuilds from the text, so anything lost in the round
  // trip shows up in the rows or lines.
  Manager(&fx.context, key).writeData(DPX_ConfigurationManager::splitRecords(key, text), method);
}

// --- Address formats: a table category matched by name, new rows numbered by the target.

constexpr const char* kAddressKey = "DPX_TRN_ADDRESSFORMAT_100";

// The base has A (1) and B (2). The target has B under 5 and C (6), which the base lacks. Its
// counter for object 131 stands at 7, the key the added A receives.
void SeedAddressFormats(CopyFixture& fx) {
  CopyFixture::Exec(*fx.base, "DELETE FROM OADF; INSERT INTO OADF (Code, Name, Format) VALUES (1, 'A', 'fa'), (2, 'B', 'fb');");
  CopyFixture::Exec(*fx.target,
                    "DELETE FROM OADF; INSERT INTO OADF (Code, Name, Format) VALUES (5, 'B', 'old'), (6, 'C', 'fc');"
                    "DELETE FROM ONNM WHERE ObjectCode = '131';"
                    "INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES ('131', 7, 0);");
}

// The format text (a memo column) travels on every server type.
const char* kAddressRows = "SELECT Code || ':' || Name || ':' || COALESCE(Format, '') FROM OADF ORDER BY Code";

// Traced: method 0 removes C, adds nothing and leaves B untouched. Method 1 on its own adds A as 7
// and updates B but keeps C. Method 2 only updates B. Method 3 only adds A, so B keeps old. Method
// 4 adds and updates.
const std::vector<MethodCase> kAddressCases = {
    // The removal pass keeps B, which the base has too, for the write pass to replace.
    {0, "5:B:old", {"DPX_TRN_ADDRESSFORMAT_100|404|402|||6|C||"}},
    {1, "5:B:fb,6:C:fc,7:A:fa",
     {"DPX_TRN_ADDRESSFORMAT_100|212|402|1|A||||", "DPX_TRN_ADDRESSFORMAT_100|213|402|2|B|5|B|B|"}},
    {2, "5:B:fb,6:C:fc", {"DPX_TRN_ADDRESSFORMAT_100|213|402|2|B|5|B|B|"}},
    {3, "5:B:old,6:C:fc,7:A:fa", {"DPX_TRN_ADDRESSFORMAT_100|212|402|1|A||||"}},
    {4, "5:B:fb,6:C:fc,7:A:fa",
     {"DPX_TRN_ADDRESSFORMAT_100|212|402|1|A||||", "DPX_TRN_ADDRESSFORMAT_100|213|402|2|B|5|B|B|"}},
};

// Parameterized over dpx::test::kServerTypes; each test hands GetParam() to its fixture.
class ServerTypes : public ::testing::TestWithParam<int> {};

TEST_P(ServerTypes, AddressFormatsByCopyMethod) {
  for (const MethodCase& c : kAddressCases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    // Each method gets a freshly seeded fixture, so no case inherits another's writes.
    CopyFixture fx(GetParam());
    SeedAddressFormats(fx);
    Copy<DPX_AddressFormatManager>(fx, kAddressKey, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, kAddressRows), c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
  }
}

TEST_P(ServerTypes, AddressFormatsThroughTheFileForm) {
  CopyFixture fx(GetParam());
  SeedAddressFormats(fx);
  // The file form with method 4 must give the same rows and lines as the direct copy in the method
  // table.
  CopyThroughFile<DPX_AddressFormatManager>(fx, kAddressKey, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, kAddressRows), kAddressCases[4].rows);
  EXPECT_EQ(fx.logLines(), kAddressCases[4].lines);
}

TEST_P(ServerTypes, NewAddressFormatsTakeTheNextFreeKeysAndTheCounterEndsPastThem) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base,
                    "DELETE FROM OADF; INSERT INTO OADF (Code, Name) VALUES (1, 'X'), (2, 'Y'), (3, 'O''Brien');");
  // The target's counter (3) lies below its highest key (9), and 3 itself is unused there.
  CopyFixture::Exec(*fx.target,
                    "DELETE FROM OADF; INSERT INTO OADF (Code, Name) VALUES (4, 'O''Brien'), (9, 'C');"
                    "DELETE FROM ONNM WHERE ObjectCode = '131';"
                    "INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES ('131', 3, 0);");
  Copy<DPX_AddressFormatManager>(fx, kAddressKey, 4);
  // The name with an apostrophe finds its target row (key 4); the new rows get 10 and 11.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM OADF ORDER BY Code"),
            "4:O'Brien,9:C,10:X,11:Y");
  // Trace: X and Y get 10 and 11, past the target's highest key 9 rather than at the counter's 3.
  // The counter ends at 12, one past the last key given. O'Brien is found under 4 and takes no
  // key.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT AutoKey FROM ONNM WHERE ObjectCode = '131'"), "12");
}

TEST_P(ServerTypes, TheNextNumberIsNeverLowered) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "DELETE FROM OADF; INSERT INTO OADF (Code, Name) VALUES (1, 'X');");
  CopyFixture::Exec(*fx.target,
                    "DELETE FROM OADF; DELETE FROM ONNM WHERE ObjectCode = '131';"
                    "INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES ('131', 50, 0);");
  // Method 3 adds X into an empty target table whose counter is far above any key.
  Copy<DPX_AddressFormatManager>(fx, kAddressKey, 3);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM OADF"), "1:X");
  // X is added under 1, and the counter stays at 50: a counter already above every key given is
  // left as it is.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT AutoKey FROM ONNM WHERE ObjectCode = '131'"), "50");
}

TEST_P(ServerTypes, TextKeysKeepTheirCodeAndLeaveTheNextNumberAlone) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base,
                    "DELETE FROM OIDX; INSERT INTO OIDX (IdexCode, IndexName) VALUES ('CPI', 'Prices'), ('OWN', 'Own''s');");
  CopyFixture::Exec(*fx.target,
                    "DELETE FROM OIDX; INSERT INTO OIDX (IdexCode, IndexName) VALUES ('CPI', 'Old'), ('TGT', 'T');"
                    "DELETE FROM ONNM WHERE ObjectCode = '38';"
                    "INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES ('38', 5, 0);");
  // Index codes are text, so CPI is matched by its code and renamed, OWN is added under OWN, and
  // no key is drawn from the counter.
  Copy<DPX_IndexesManager>(fx, "DPX_TRN_INDEXES_100", 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT IdexCode || ':' || IndexName FROM OIDX ORDER BY IdexCode"),
            "CPI:Prices,OWN:Own's,TGT:T");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT AutoKey FROM ONNM WHERE ObjectCode = '38'"), "5");
  // The update line carries the target's former name, Old, in its last name field.
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_INDEXES_100|213|402|CPI|Prices|CPI|Prices|Old|",
                                  "DPX_TRN_INDEXES_100|212|402|OWN|Own's||||"}));
}

// Replace All of a plain table removes only the target's rows the base
// lacks: a row the base has too is updated where it stands, not removed and
// added again. When the target refuses the base's row (RF), the target's
// row stays as it was, and its line says so.
TEST_P(ServerTypes, ReplaceAllOfAPlainTableUpdatesTheRowsTheBaseHasToo) {
  struct Case {
    const char* key;
    const char* table;
    const char* code;
    const char* name;
  };
  // Two plain tables, each with a text code and a name column, run through the same expectations.
  const std::vector<Case> cases = {{"DPX_TRN_TRANSACTIONCODES_100", "OTRC", "TrnsCode", "TrnsCodDsc"},
                                   {"DPX_TRN_INDEXES_100", "OIDX", "IdexCode", "IndexName"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CopyFixture fx(GetParam());
    const std::string table = c.table, code = c.code, name = c.name;
    const std::string insert = "DELETE FROM " + table + "; INSERT INTO " + table + " (" + code + ", " + name + ") VALUES ";
    CopyFixture::Exec(*fx.base, insert + "('OB', 'Opening'), ('NW', 'New'), ('RF', 'Refused');");
    CopyFixture::Exec(*fx.target, insert + "('OB', 'Old'), ('RF', 'Kept'), ('TG', 'T');");
    // The triggers make the target reject any insert or update whose code is RF, so the base's RF
    // row cannot be written either way.
    for (const char* write : {"INSERT", "UPDATE"})
      CopyFixture::Exec(*fx.target, std::string("CREATE TRIGGER Refuse") + write + " BEFORE " + write + " ON " + table +
                                        " WHEN NEW." + code + " = 'RF' BEGIN SELECT RAISE(ABORT, 'RF is locked'); END;");

    // Through the driver, method 1 also removes TG, which the base lacks. The copy reports S_OK
    // despite the refusal.
    EXPECT_EQ(dpx::test::CopyThroughDriver(fx, c.key, 1), dpx::S_OK);

    // OB is updated in place, NW is added, RF keeps Kept, and TG is gone.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT " + code + " || ':' || " + name + " FROM " + table + " ORDER BY " +
                                                  code),
              "NW:New,OB:Opening,RF:Kept");
    const std::string k = std::string(c.key) + "|";
    Lines lines = fx.logLines();
    // Sorted because the test does not fix the order of the lines. After sorting, the 213|403 line
    // is the third.
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    // The refused row's line: the host's reason, and that the target's row stays.
    const std::string refused = lines[2];
    const std::string stays = "RF is locked; the target's row stays as it was";
    EXPECT_EQ(refused.rfind(k + "213|403|RF|Refused||||", 0), 0u) << refused;
    // std::min keeps the start index from wrapping past the line when the line is shorter than the
    // expected suffix, which would make substr throw.
    EXPECT_EQ(refused.substr(refused.size() - std::min(refused.size(), stays.size())), stays) << refused;
    lines.erase(lines.begin() + 2);
    // The remaining lines: NW added, OB updated with Old as its former name, and TG removed.
    EXPECT_EQ(lines, (Lines{k + "212|402|NW|New||||", k + "213|402|OB|Opening|OB|Opening|Old|", k + "404|402|||TG|T||"}));
  }
}

// --- Currencies: a business-object category matched by code.

constexpr const char* kCurrencyKey = "DPX_TRN_CURRENCYSETTINGS_100";

// Same shape as the address table. Method 1 alone keeps CCC. Method 0 removes CCC and leaves BBB
// at Beta-old. Method 3 adds AAA without touching BBB.
const std::vector<MethodCase> kCurrencyCases = {
    // The removal pass keeps BBB, which the base has too, for the write pass to replace.
    {0, "BBB:Beta-old", {"DPX_TRN_CURRENCYSETTINGS_100|404|402|||CCC|Gamma||"}},
    {1, "AAA:Alpha,BBB:Beta,CCC:Gamma",
     {"DPX_TRN_CURRENCYSETTINGS_100|212|402|AAA|Alpha||||",
      "DPX_TRN_CURRENCYSETTINGS_100|213|402|BBB|Beta|BBB|Beta|Beta-old|"}},
    {2, "BBB:Beta,CCC:Gamma", {"DPX_TRN_CURRENCYSETTINGS_100|213|402|BBB|Beta|BBB|Beta|Beta-old|"}},
    {3, "AAA:Alpha,BBB:Beta-old,CCC:Gamma", {"DPX_TRN_CURRENCYSETTINGS_100|212|402|AAA|Alpha||||"}},
    {4, "AAA:Alpha,BBB:Beta,CCC:Gamma",
     {"DPX_TRN_CURRENCYSETTINGS_100|212|402|AAA|Alpha||||",
      "DPX_TRN_CURRENCYSETTINGS_100|213|402|BBB|Beta|BBB|Beta|Beta-old|"}},
};

TEST_P(ServerTypes, CurrenciesByCopyMethod) {
  for (const MethodCase& c : kCurrencyCases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, RoundSys, Locked) VALUES "
                                "('AAA', 'Alpha', 0, 'N'), ('BBB', 'Beta', 0, 'N');");
    // BBB exists in both companies under different names, and CCC exists only in the target.
    CopyFixture::Exec(*fx.target, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, RoundSys, Locked) VALUES "
                                  "('BBB', 'Beta-old', 0, 'N'), ('CCC', 'Gamma', 0, 'N');");
    Copy<DPX_CurrencySettingsManager>(fx, kCurrencyKey, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CurrCode || ':' || CurrName FROM OCRN ORDER BY CurrCode"),
              c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
  }
}

TEST_P(ServerTypes, CurrenciesThroughTheFileForm) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, RoundSys, Locked) VALUES "
                              "('AAA', 'Alpha', 0, 'N'), ('BBB', 'Beta', 0, 'N');");
  CopyFixture::Exec(*fx.target, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, RoundSys, Locked) VALUES "
                                "('BBB', 'Beta-old', 0, 'N'), ('CCC', 'Gamma', 0, 'N');");
  CopyThroughFile<DPX_CurrencySettingsManager>(fx, kCurrencyKey, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CurrCode || ':' || CurrName FROM OCRN ORDER BY CurrCode"),
            kCurrencyCases[4].rows);
  EXPECT_EQ(fx.logLines(), kCurrencyCases[4].lines);
}

TEST_P(ServerTypes, ARefusedUpdateLeavesTheTargetsCurrencyInPlace) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, RoundSys, Locked) VALUES "
                              "('BBB', 'Beta', 0, 'N'), ('DDD', 'Delta', 0, 'N');");
  CopyFixture::Exec(*fx.target, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, RoundSys, Locked) VALUES "
                                "('BBB', 'Beta-old', 0, 'N');");
  std::vector<DPX_OperationArgs> blocks;
  // The blocks are read before the faults are set, so only the write is affected.
  DPX_CurrencySettingsManager(&fx.context, kCurrencyKey).readFromDB(blocks, {});
  // Without a "Browser" the update removes BBB and adds it anew. The Add is refused.
  fx.target->SetBrowserEnabled(37, false);
  fx.target->InjectFault("Add:37", 1, -99, "Refused by the test");
  DPX_CurrencySettingsManager(&fx.context, kCurrencyKey).writeData(blocks, 4);
  // BBB stays as it was; DDD, the next record, is still written.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CurrCode || ':' || CurrName FROM OCRN ORDER BY CurrCode"),
            "BBB:Beta-old,DDD:Delta");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 2u);
  // The refused line still carries BBB as the target code and Beta-old as the former name, with
  // the injected message last.
  EXPECT_EQ(lines[0], "DPX_TRN_CURRENCYSETTINGS_100|213|403|BBB|Beta|BBB||Beta-old|Refused by the test");
  // DDD's add succeeds after the refusal.
  EXPECT_EQ(lines[1], "DPX_TRN_CURRENCYSETTINGS_100|212|402|DDD|Delta||||");
}

// --- Queries: a business-object category with its categories carried along.

constexpr const char* kQueryKey = "DPX_TRN_QUERIES_100";

void SeedQueries(CopyFixture& fx) {
  // Sales is 3 in the base and 7 in the target. Both companies have the System category -2 with a
  // QS query in it.
  CopyFixture::Exec(*fx.base,
                    "DELETE FROM OQCN; DELETE FROM OUQR;"
                    "INSERT INTO OQCN (CategoryId, CatName) VALUES (-2, 'System'), (3, 'Sales');"
                    "INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) VALUES "
                    "(1, 3, 'QA', 'SELECT 1', 'W'), (2, 3, 'QB', 'SELECT 2', 'W'), (4, -2, 'QS', 'SELECT 4', 'W');");
  // QB exists in both companies and is 9 here. QC exists only in the target.
  CopyFixture::Exec(*fx.target,
                    "DELETE FROM OQCN; DELETE FROM OUQR;"
                    "INSERT INTO OQCN (CategoryId, CatName) VALUES (-2, 'System'), (7, 'Sales');"
                    "INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) VALUES "
                    "(9, 7, 'QB', 'SELECT old', 'W'), (10, 7, 'QC', 'SELECT 3', 'W'), (11, -2, 'QS', 'SELECT sys', 'W');");
}

const char* kQueryRows =
    "SELECT IntrnalKey || ':' || QCategory || ':' || QName || ':' || QString FROM OUQR ORDER BY IntrnalKey";

// In every method the target's QS keeps SELECT sys and gets no line, so the base's query in
// category -2 is not written. When QA is added, it takes key 12 under category 7.
const std::vector<MethodCase> kQueryCases = {
    // The removal pass keeps QB, which the base has too, for the write pass to replace.
    {0, "9:7:QB:SELECT old,11:-2:QS:SELECT sys", {"DPX_TRN_QUERIES_100|404|402|||10|QC||"}},
    {1, "9:7:QB:SELECT 2,10:7:QC:SELECT 3,11:-2:QS:SELECT sys,12:7:QA:SELECT 1",
     {"DPX_TRN_QUERIES_100|212|402|1|QA||||", "DPX_TRN_QUERIES_100|213|402|2|QB|9|QB|QB|"}},
    {2, "9:7:QB:SELECT 2,10:7:QC:SELECT 3,11:-2:QS:SELECT sys", {"DPX_TRN_QUERIES_100|213|402|2|QB|9|QB|QB|"}},
    {3, "9:7:QB:SELECT old,10:7:QC:SELECT 3,11:-2:QS:SELECT sys,12:7:QA:SELECT 1",
     {"DPX_TRN_QUERIES_100|212|402|1|QA||||"}},
    {4, "9:7:QB:SELECT 2,10:7:QC:SELECT 3,11:-2:QS:SELECT sys,12:7:QA:SELECT 1",
     {"DPX_TRN_QUERIES_100|212|402|1|QA||||", "DPX_TRN_QUERIES_100|213|402|2|QB|9|QB|QB|"}},
};

TEST_P(ServerTypes, QueriesByCopyMethodArriveUnderTheTargetsCategory) {
  for (const MethodCase& c : kQueryCases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    SeedQueries(fx);
    Copy<DPX_QueryManager>(fx, kQueryKey, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, kQueryRows), c.rows);
    // "Sales" (3 in the base) is the target's 7; no category is added, none removed, none logged.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CategoryId || ':' || CatName FROM OQCN ORDER BY CategoryId"),
              "-2:System,7:Sales");
    EXPECT_EQ(fx.logLines(), c.lines);
  }
}

TEST_P(ServerTypes, QueriesOfOneNameInTwoCategoriesAreTwoQueries) {
  for (uint8_t method : {uint8_t{2}, uint8_t{4}}) {
    SCOPED_TRACE("method " + std::to_string(method));
    CopyFixture fx(GetParam());
    SeedQueries(fx);
    // "Dup" lies in General and in Sales in both companies, under other numbers.
    CopyFixture::Exec(*fx.base, "INSERT INTO OQCN (CategoryId, CatName) VALUES (1, 'General');"
                                "INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) VALUES "
                                "(20, 1, 'Dup', 'SELECT general', 'W'), (21, 3, 'Dup', 'SELECT sales', 'W');");
    // Dup's General category is 1 in the base and 2 in the target. Sales maps 3 to 7 as before.
    CopyFixture::Exec(*fx.target, "INSERT INTO OQCN (CategoryId, CatName) VALUES (2, 'General');"
                                  "INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) VALUES "
                                  "(30, 2, 'Dup', 'old general', 'W'), (31, 7, 'Dup', 'old sales', 'W');");
    Copy<DPX_QueryManager>(fx, kQueryKey, method);
    // Each Dup is updated in its own category, so the match takes the category as well as the
    // name.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT IntrnalKey || ':' || QCategory || ':' || QString FROM OUQR "
                                              "WHERE QName = 'Dup' ORDER BY IntrnalKey"),
              "30:2:SELECT general,31:7:SELECT sales");
    const Lines lines = fx.logLines();
    // The update lines pair base 20 with target 30 and base 21 with target 31.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DPX_TRN_QUERIES_100|213|402|20|Dup|30|Dup|Dup|"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DPX_TRN_QUERIES_100|213|402|21|Dup|31|Dup|Dup|"), lines.end());
  }
}

TEST_P(ServerTypes, QueriesThroughTheFileForm) {
  CopyFixture fx(GetParam());
  SeedQueries(fx);
  CopyThroughFile<DPX_QueryManager>(fx, kQueryKey, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, kQueryRows), kQueryCases[4].rows);
  EXPECT_EQ(fx.logLines(), kQueryCases[4].lines);
}

TEST_P(ServerTypes, CategoriesTheTargetLacksAreAddedWhateverTheMethod) {
  for (uint8_t method : {uint8_t{2}, uint8_t{4}}) {
    SCOPED_TRACE("method " + std::to_string(method));
    CopyFixture fx(GetParam());
    SeedQueries(fx);
    // Reports (5) and its query QR exist only in the base.
    CopyFixture::Exec(*fx.base, "INSERT INTO OQCN (CategoryId, CatName) VALUES (5, 'Reports');"
                                "INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) VALUES "
                                "(6, 5, 'QR', 'SELECT 6', 'W');");
    Copy<DPX_QueryManager>(fx, kQueryKey, method);
    // Reports is added under 8 by both method 2 and method 4.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CategoryId || ':' || CatName FROM OQCN ORDER BY CategoryId"),
              "-2:System,7:Sales,8:Reports");
    // Only the add-or-update method adds the query, under the category's new number.
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT QCategory FROM OUQR WHERE QName = 'QR'"),
              method == 4 ? "8" : "");
  }
}

TEST_P(ServerTypes, TheSystemCategoryIsNeverListed) {
  CopyFixture fx(GetParam());
  SeedQueries(fx);
  // A category number the base does not have shows as an empty name.
  CopyFixture::Exec(*fx.base, "INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) VALUES "
                              "(5, 42, 'QX', 'SELECT 5', 'W');");
  // The list gives name, query text and category name for each query. QS, in category -2, is
  // missing from it.
  DPX_QueryManager manager(&fx.context, kQueryKey);
  DPX_TableInfo* info = manager.collectDetails();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getListRows(), (std::vector<std::vector<std::string>>{{"QA", "SELECT 1", "Sales"},
                                                                       {"QB", "SELECT 2", "Sales"},
                                                                       {"QX", "SELECT 5", ""}}));
}

TEST_P(ServerTypes, ARefusedQueryIsLoggedAndTheNextOneIsWritten) {
  CopyFixture fx(GetParam());
  SeedQueries(fx);
  std::vector<DPX_OperationArgs> blocks;
  DPX_QueryManager(&fx.context, kQueryKey).readFromDB(blocks, {});
  // Two blocks come back, and the queries are in the second.
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(blocks[1].tableName, "OUQR");
  // A record as a hand-edited file may carry it: a plain category number the target lacks.
  auto object = fx.base->NewBusinessObject(160);
  // Internal key 1 in category 3 is the base's QA. Its XML serves as the template for the orphan
  // record.
  ASSERT_TRUE(object->GetByKey({dpx::Variant(int32_t{1}), dpx::Variant(int32_t{3})}));
  std::string orphan = object->GetAsXML();
  const std::string from = "<QueryCategory>3</QueryCategory>";
  ASSERT_NE(orphan.find(from), std::string::npos);
  // Category 99 exists in neither company.
  orphan.replace(orphan.find(from), from.size(), "<QueryCategory>99</QueryCategory>");
  const std::string name = "<QueryDescription>QA</QueryDescription>";
  orphan.replace(orphan.find(name), name.size(), "<QueryDescription>Orphan</QueryDescription>");
  DPX_OperationArgs::DataItem refused;
  refused.xml = orphan;
  // The orphan is put first, so its refusal happens before QA in the same block.
  blocks[1].dataItems.insert(blocks[1].dataItems.begin(), refused);

  // Method 3 only adds.
  DPX_QueryManager(&fx.context, kQueryKey).writeData(blocks, 3);
  // Orphan is not added. QA still arrives after it and takes the next key.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT QName FROM OUQR ORDER BY IntrnalKey"), "QB,QC,QS,QA");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("DPX_TRN_QUERIES_100|212|403|1|Orphan|||", 0), 0u) << lines[0];
  // The line must carry some error text after its fields.
  EXPECT_GT(lines[0].size(), std::string("DPX_TRN_QUERIES_100|212|403|1|Orphan||||").size()) << "no error text";
  EXPECT_EQ(lines[1], "DPX_TRN_QUERIES_100|212|402|1|QA||||");
}

TEST_P(ServerTypes, ARefusedQueryUpdateIsLoggedAndTheCopyGoesOn) {
  CopyFixture fx(GetParam());
  SeedQueries(fx);
  // The target refuses the update of object 160, the object whose XML the orphan test above edits.
  fx.target->InjectFault("Update:160", 1, -99, "Refused by the test");
  Copy<DPX_QueryManager>(fx, kQueryKey, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, kQueryRows),
            "9:7:QB:SELECT old,10:7:QC:SELECT 3,11:-2:QS:SELECT sys,12:7:QA:SELECT 1");
  // QB keeps SELECT old. The add of QA before it is unaffected, and QB's failure line has an empty
  // target-name field.
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_QUERIES_100|212|402|1|QA||||",
                                  "DPX_TRN_QUERIES_100|213|403|2|QB|9||QB|Refused by the test"}));
}

using dpx::test::StoredBlocks;

TEST_P(ServerTypes, StoredRecordsAreListedFromTheLastBlock) {
  CopyFixture fx(GetParam());
  SeedAddressFormats(fx);
  SeedQueries(fx);
  {
    std::vector<DPX_OperationArgs> blocks;
    DPX_AddressFormatManager(&fx.context, kAddressKey).readFromDB(blocks, {});
    // StoredBlocks feeds the blocks just read back in, as a stored file would.
    StoredBlocks file(blocks);
    DPX_AddressFormatManager manager(&fx.context, kAddressKey);
    DPX_TableInfo* info = manager.readFromFile(&file);
    ASSERT_NE(info, nullptr);
    // The stored address formats are listed by name. The detail key is the base's code, so B's is
    // 2.
    EXPECT_EQ(info->getListRows(), (std::vector<std::vector<std::string>>{{"A"}, {"B"}}));
    ASSERT_EQ(info->getDetailRecords().size(), 2u);
    EXPECT_EQ(info->getDetailRecords()[1].getKeyValue(0).toText(), "2");
  }
  {
    std::vector<DPX_OperationArgs> blocks;
    DPX_QueryManager(&fx.context, kQueryKey).readFromDB(blocks, {});
    StoredBlocks file(blocks);
    DPX_QueryManager manager(&fx.context, kQueryKey);
    DPX_TableInfo* info = manager.readFromFile(&file);
    ASSERT_NE(info, nullptr);
    // The category shows by its name, the natural key its dependency record carries.
    EXPECT_EQ(info->getListRows(), (std::vector<std::vector<std::string>>{{"QA", "SELECT 1", "Sales"},
                                                                         {"QB", "SELECT 2", "Sales"}}));
  }
  StoredBlocks empty({});
  // An empty file still yields a list, an empty one, rather than null.
  EXPECT_TRUE(DPX_QueryManager(&fx.context, kQueryKey).readFromFile(&empty)->getListRows().empty());
}

// Same naming as in the other suite: ServerType followed by the parameter.
INSTANTIATE_TEST_SUITE_P(RecordCopy, ServerTypes, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "ServerType" + std::to_string(info.param);
                         });

}  // namespace
