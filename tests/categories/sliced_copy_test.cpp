// A category whose manager takes its records in slices is written through
// the copy driver a bounded slice at a time (a table stored as one record, a
// bounded slice of its rows at a time). The target and the copy log come out
// as they do when the same manager is handed the whole category: the same
// rows, the same lines in the same order, a refusal in a later slice costing
// only its record, a name given twice meeting the same refusal whichever
// slices the two records fall in (queries, and the manufacturers of the
// setup families), and Replace All removing once what the base lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "categories/category_classes.h"
#include "categories/customization/query_manager.h"
#include "categories/finance/manual_journal_entries_manager.h"
#include "categories/finance/price_list_manager.h"
#include "categories/setup/indexes_manager.h"
#include "categories/setup/setup_category_tables.h"
#include "engine/category_factory.h"
#include "tests/categories/category_copy.h"
#include "tests/support/copy_fixture.h"
#include "platform/framework/text.h"
#include "tests/support/test_dir.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/worksheet.h"

namespace {

using dpx::test::CopyFixture;

// The same manager, handed the whole category at once.
template <class Manager>
class Whole : public Manager {
 public:
  using Manager::Manager;
  bool writesInSlices() const override { return false; }
};

struct Case {
  std::string name;
  std::string key;
  std::string className;
  DPX_CategoryFactory::Creator whole;
  int method;
  std::function<void(CopyFixture&)> seed;  // the companies and the target's fault
  std::string rowsQuery;
  std::string refused;  // the code of the one record the target refuses ("" for none)
  std::string refusal;  // what its line says ("" for any refusal)
  size_t lines = 0;     // the copy-log lines of the copy
};

constexpr int kQueries = 4500;  // three slices of queries
constexpr int kIndexes = 20000;  // about 1.4 MB of rows in one stored record

void SeedQueries(CopyFixture& fx, int count) {
  const std::string n = std::to_string(count);
  CopyFixture::Exec(*fx.base,
                    "DELETE FROM OUQR; DELETE FROM OQCN; INSERT INTO OQCN (CategoryId, CatName) VALUES (1, 'General');"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
                        ") INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) "
                        "SELECT i, 1, printf('Q%05d', i), 'SELECT ' || i, 'W' FROM n;");
  // The target has every tenth query, older, under other keys.
  CopyFixture::Exec(*fx.target,
                    "DELETE FROM OUQR; DELETE FROM OQCN; INSERT INTO OQCN (CategoryId, CatName) VALUES (7, 'General');"
                    "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 10 FROM n WHERE i + 10 <= " + n +
                        ") INSERT INTO OUQR (IntrnalKey, QCategory, QName, QString, QType) "
                        "SELECT i + 100000, 7, printf('Q%05d', i), 'old', 'W' FROM n;");
}

void SeedQueries(CopyFixture& fx) { SeedQueries(fx, kQueries); }

// Queries of which two, the target has neither, share one name: the second
// is refused as a duplicate, whether the two meet in one slice or not.
std::function<void(CopyFixture&)> SeedDuplicatedName(int count, int second) {
  return [count, second](CopyFixture& fx) {
    SeedQueries(fx, count);
    CopyFixture::Exec(*fx.base, "UPDATE OUQR SET QName = 'Dup' WHERE IntrnalKey IN (" + std::to_string(second - 1) +
                                    ", " + std::to_string(second) + ");");
  };
}

// Manufacturers, a setup category of the business-object family found in
// the target by name: the target has every tenth, under other codes; two
// base records, which the target has neither of, share one name.
std::function<void(CopyFixture&)> SeedManufacturers(int count, int second) {
  return [count, second](CopyFixture& fx) {
    const std::string n = std::to_string(count);
    CopyFixture::Exec(*fx.base, "DELETE FROM OMRC; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                    n + ") INSERT INTO OMRC (FirmCode, FirmName) SELECT i, printf('M%05d', i) FROM n;"
                                    "UPDATE OMRC SET FirmName = 'Dup' WHERE FirmCode IN (" + std::to_string(second - 1) +
                                    ", " + std::to_string(second) + ");");
    CopyFixture::Exec(*fx.target, "DELETE FROM OMRC; WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 10 FROM n WHERE i + 10 <= " +
                                      n + ") INSERT INTO OMRC (FirmCode, FirmName) SELECT i + 100000, printf('M%05d', i) FROM n;");
  };
}

// The manufacturers' row of the setup families, handed the whole category at once.
std::unique_ptr<DPX_DIInterface> WholeManufacturers(DPX_ConnectionContext* context, const std::string& key, int32_t) {
  for (const DPX_ObjectCategoryRow& row : SetupObjectCategories())
    if (row.key == key) return std::make_unique<Whole<DPX_ObjectCategory>>(context, key, row.definition);
  return nullptr;
}

void SeedIndexes(CopyFixture& fx) {
  const std::string n = std::to_string(kIndexes);
  CopyFixture::Exec(*fx.base, "DELETE FROM OIDX; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                  n + ") INSERT INTO OIDX (IdexCode, IndexName) SELECT printf('X%06d', i), 'Index ' || i FROM n;");
  CopyFixture::Exec(*fx.target, "DELETE FROM OIDX; WITH RECURSIVE n(i) AS (SELECT 7 UNION ALL SELECT i + 7 FROM n WHERE i + 7 <= " +
                                    n + ") INSERT INTO OIDX (IdexCode, IndexName) SELECT printf('X%06d', i), 'old' FROM n;");
}

constexpr int kPricedItems = 2300;  // two lists: 4,600 prices, three slices

// Prices of two lists, which the target has under other numbers; the target
// has every tenth price, older.
void SeedPrices(CopyFixture& fx) {
  const std::string n = std::to_string(kPricedItems);
  const std::string items = "DELETE FROM ITM1; DELETE FROM OITM; DELETE FROM OPLN;"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
                            ") INSERT INTO OITM (ItemCode, ItemName) SELECT printf('I%05d', i), 'Item ' || i FROM n;";
  CopyFixture::Exec(*fx.base, items + "INSERT INTO OPLN (ListNum, ListName) VALUES (1, 'Base & <b>'), (2, 'Retail');"
                                      "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) "
                                      "SELECT ItemCode, ListNum, OITM.rowid + ListNum / 10.0, 'USD' FROM OITM, OPLN;");
  CopyFixture::Exec(*fx.target, items + "INSERT INTO OPLN (ListNum, ListName) VALUES (5, 'Retail'), (6, 'Base & <b>');"
                                        "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) "
                                        "SELECT ItemCode, ListNum, 1, 'EUR' FROM OITM, OPLN WHERE OITM.rowid % 10 = 0;");
}

// The same, with the target refusing the INSERT of one price in the last slice.
void SeedPricesOneRefused(CopyFixture& fx) {
  SeedPrices(fx);
  fx.target->InjectSqlFault("2251.2", 1, "Rejected by the test");  // I02251's price in 'Retail'
}

// The same, with one price in a third list, which the target lacks, in the last slice.
void SeedPricesOfAListTheTargetLacks(CopyFixture& fx) {
  SeedPrices(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO OPLN (ListNum, ListName) VALUES (3, 'Special');"
                              "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES ('I02251', 3, 9, 'USD');");
}

// The result of a copy-log line: its third field.
std::string Result(const std::string& line) {
  const size_t first = line.find('|');
  const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
  const size_t third = second == std::string::npos ? second : line.find('|', second + 1);
  return third == std::string::npos ? std::string() : line.substr(second + 1, third - second - 1);
}

struct Outcome {
  dpx::HRESULT result = dpx::E_FAIL;
  std::vector<std::string> lines;
  std::string rows;
};

// The whole road of one copy of the category: saved from the base, read back
// and written by the driver.
Outcome CopyThroughDriver(CopyFixture& fx, const Case& c, bool whole) {
  RegisterCategoryClasses();
  if (whole) DPX_CategoryFactory::registerClass(c.className, c.whole);
  EXPECT_EQ(DPX_CategoryFactory(&fx.context).createManager(c.key)->writesInSlices(), !whole) << c.name;

  dpx::test::TestDir dir;
  fx.context.setTargetFile((dir / "DPX_Config.xml").string());
  fx.context.setCopyMethod(c.method);
  DPX_Worksheet worksheet = dpx::test::WholeCategoryWorksheet(c.key, static_cast<uint8_t>(c.method));

  Outcome outcome;
  outcome.result = DPX_ConfigurationManager(&fx.context).writeConfiguration(worksheet, false);
  RegisterCategoryClasses();  // the real class again
  outcome.lines = fx.logLines();
  outcome.rows = CopyFixture::Column(*fx.target, c.rowsQuery);
  return outcome;
}

Outcome CopyThroughDriver(const Case& c, bool whole) {
  CopyFixture fx(6);
  c.seed(fx);
  return CopyThroughDriver(fx, c, whole);
}

TEST(SlicedCopy, GivesTheTargetAndTheLogOfAWholeCategoryCopy) {
  const std::string queries = "DPX_TRN_QUERIES_100";
  const std::string indexes = "DPX_TRN_INDEXES_100";
  const auto wholeQueries = &DPX_CategoryFactory::Make<Whole<DPX_QueryManager>>;
  const auto wholeIndexes = &DPX_CategoryFactory::Make<Whole<DPX_IndexesManager>>;
  const std::string queryRows = "SELECT QName || ':' || QCategory || ':' || QString FROM OUQR ORDER BY QName";
  const std::string indexRows = "SELECT IdexCode || ':' || IndexName FROM OIDX ORDER BY IdexCode";
  const std::string manufacturers = "DPX_TRN_MANUFACTURERS_100";
  const std::string manufacturerRows = "SELECT FirmCode || ':' || FirmName FROM OMRC ORDER BY FirmCode";
  const std::string duplicate = "This entry already exists";
  const std::string prices = "DPX_TRN_PRICELISTSLEAF_100";
  const auto wholePrices = &DPX_CategoryFactory::Make<Whole<DPX_PriceListManager>>;
  const std::string priceRows =
      "SELECT ItemCode || ':' || ListName || ':' || Price || ':' || Currency FROM ITM1 JOIN OPLN ON ListNum = PriceList "
      "ORDER BY ItemCode, ListName";
  const size_t priceLines = 2 * kPricedItems;
  const size_t queryLines = kQueries, indexLines = kIndexes;
  const std::vector<Case> cases = {
      {"queries, a refused Add in the last slice", queries, "DPX_QueryManager", wholeQueries, 4,
       [](CopyFixture& fx) {
         SeedQueries(fx);
         fx.target->InjectFault("Add:160", 3900, -99, "Refused by the test");  // Q04333: the 3,900th query added
       },
       queryRows, "Q04333", "", queryLines},
      {"queries, Replace All", queries, "DPX_QueryManager", wholeQueries, 1, [](CopyFixture& fx) { SeedQueries(fx); },
       queryRows, "", "",
       queryLines},  // the target's queries are all the base's: each is replaced where it stands
      // The last query of the first slice and the one after it; two in one slice.
      {"queries, a name twice beside the slice boundary", queries, "DPX_QueryManager", wholeQueries, 4,
       SeedDuplicatedName(2001, 2001), queryRows, "2001", duplicate, 2001},
      {"queries, a name twice in one slice", queries, "DPX_QueryManager", wholeQueries, 4,
       SeedDuplicatedName(1999, 1999), queryRows, "1999", duplicate, 1999},
      {"queries, a name twice beside the slice boundary, Add New", queries, "DPX_QueryManager", wholeQueries, 3,
       SeedDuplicatedName(2001, 2001), queryRows, "2001", duplicate, 2001 - 199},  // Q02000 is no longer in the base
      {"queries, a name twice beside the slice boundary, Replace All", queries, "DPX_QueryManager", wholeQueries, 1,
       SeedDuplicatedName(2001, 2001), queryRows, "2001", duplicate, 2001 + 1},  // Q02000 goes
      // A setup family: the records of both slices are compared with the
      // target as it was before the first was written.
      {"manufacturers, a name twice beside the slice boundary", manufacturers, "DPX_ManufacturersManager",
       WholeManufacturers, 4, SeedManufacturers(2001, 2001), manufacturerRows, "Dup", duplicate, 2001},
      {"manufacturers, a name twice in one slice", manufacturers, "DPX_ManufacturersManager", WholeManufacturers, 4,
       SeedManufacturers(1999, 1999), manufacturerRows, "Dup", duplicate, 1999},
      {"manufacturers, a name twice beside the slice boundary, Replace All", manufacturers,
       "DPX_ManufacturersManager", WholeManufacturers, 1, SeedManufacturers(2001, 2001), manufacturerRows, "Dup",
       duplicate, 2001 + 1},  // M02000 goes
      {"indexes, a rejected row in a later slice", indexes, "DPX_IndexesManager", wholeIndexes, 4,
       [](CopyFixture& fx) {
         SeedIndexes(fx);
         fx.target->InjectSqlFault("X015002", 2, "Rejected by the test");  // its lookup runs, its INSERT fails
       },
       indexRows, "X015002", "", indexLines},
      {"indexes, Replace All", indexes, "DPX_IndexesManager", wholeIndexes, 1, SeedIndexes, indexRows, "", "",
       indexLines},  // the target's indexes are all the base's: each is updated where it stands
      // A table read from the base a slice at a time.
      {"prices, a refused price in the last slice", prices, "DPX_PriceListManager", wholePrices, 4,
       SeedPricesOneRefused, priceRows, "I02251", "Rejected by the test", priceLines},
      {"prices, Replace All", prices, "DPX_PriceListManager", wholePrices, 1, SeedPrices, priceRows, "", "",
       priceLines},  // the target's prices are all the base's, in its lists of the same names: each is updated
  };
  for (const Case& c : cases) {
    const Outcome whole = CopyThroughDriver(c, true);
    const Outcome sliced = CopyThroughDriver(c, false);
    EXPECT_EQ(whole.result, dpx::S_OK) << c.name;
    EXPECT_EQ(sliced.result, dpx::S_OK) << c.name;
    EXPECT_EQ(sliced.rows, whole.rows) << c.name;
    ASSERT_EQ(sliced.lines.size(), whole.lines.size()) << c.name;
    for (size_t i = 0; i < whole.lines.size(); ++i) ASSERT_EQ(sliced.lines[i], whole.lines[i]) << c.name << " line " << i;

    // What both give: every record written, but the one refused.
    size_t refused = 0;
    for (const std::string& line : sliced.lines)
      if (Result(line) == "403") {
        ++refused;
        EXPECT_NE(line.find("|" + c.refused + "|"), std::string::npos) << c.name << ": " << line;
        EXPECT_NE(line.find(c.refusal), std::string::npos) << c.name << ": " << line;
      }
    EXPECT_EQ(refused, c.refused.empty() ? 0u : 1u) << c.name;
    EXPECT_EQ(sliced.lines.size(), c.lines) << c.name;
  }
}

// Journal entries travel a slice at a time too. Each slice leaves out the
// entries whose posting the target holds, against the target as it was before
// the first slice, and is added under the entries' next keys: the target
// gets the entries the whole category gives it, and the log the same lines
// (a twin's line comes with its own slice).
TEST(SlicedCopy, JournalEntriesInSlicesPostWhatTheWholeCategoryPosts) {
  constexpr int kEntries = 2100;  // two slices
  const auto seed = [](CopyFixture& fx) {
    for (auto* company : {fx.base.get(), fx.target.get()})
      CopyFixture::Exec(*company, "DELETE FROM JDT1; DELETE FROM OJDT; INSERT INTO OACT (AcctCode, AcctName, "
                                  "FormatCode) VALUES ('110', 'Cash', '110'), ('400', 'Revenue & <b>', '400');");
    const std::string entries =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kEntries) +
        ") INSERT INTO OJDT (TransId, TransType, CreateDate, Number, Memo) SELECT i, '30', '20260105', i, "
        "'Entry ' || (i % 1000) FROM n; INSERT INTO JDT1 (TransId, LineNum, Account, Debit, Credit) SELECT TransId, "
        "0, '110', TransId, 0 FROM OJDT UNION ALL SELECT TransId, 1, '400', 0, TransId FROM OJDT;";
    CopyFixture::Exec(*fx.base, entries);
    // The target holds the postings of one entry of each slice, under other
    // keys, after more than a page of entries of other postings.
    CopyFixture::Exec(*fx.target,
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) INSERT INTO "
                      "OJDT (TransId, TransType, CreateDate, Memo) SELECT 5000 + i, '30', '20260106', 'Other ' || i "
                      "FROM n; INSERT INTO JDT1 (TransId, LineNum, Account, Debit, Credit) SELECT TransId, 0, '110', "
                      "1, 0 FROM OJDT WHERE TransId > 5000 UNION ALL SELECT TransId, 1, '400', 0, 1 FROM OJDT WHERE "
                      "TransId > 5000;");
    CopyFixture::Exec(*fx.target, "INSERT INTO OJDT (TransId, TransType, CreateDate, Memo) VALUES "
                                  "(9001, '30', '20260105', 'Entry 5'), (9002, '30', '20260105', 'Entry 50');"
                                  "INSERT INTO JDT1 (TransId, LineNum, Account, Debit, Credit) VALUES "
                                  "(9001, 0, '110', 5, 0), (9001, 1, '400', 0, 5), "
                                  "(9002, 0, '110', 2050, 0), (9002, 1, '400', 0, 2050);");
  };
  const Case c{"journal entries", "DPX_TRN_MANUALJOURNALENTRIES_100", "DPX_ManualJournalEntriesManager",
               &DPX_CategoryFactory::MakeWithMode<Whole<DPX_ManualJournalEntriesManager>>, 4, seed,
               "SELECT e.TransId || ':' || e.Memo || ':' || SUM(l.Debit) FROM OJDT e JOIN JDT1 l ON l.TransId = "
               "e.TransId GROUP BY e.TransId ORDER BY e.TransId",
               "", "", kEntries};
  Outcome whole = CopyThroughDriver(c, true);
  Outcome sliced = CopyThroughDriver(c, false);
  EXPECT_EQ(whole.result, dpx::S_OK);
  EXPECT_EQ(sliced.result, dpx::S_OK);
  EXPECT_EQ(sliced.rows, whole.rows);
  ASSERT_EQ(sliced.lines.size(), static_cast<size_t>(kEntries));
  size_t twins = 0;
  for (const std::string& line : sliced.lines) twins += line.find("Already in the target as entry 900") != std::string::npos;
  EXPECT_EQ(twins, 2u);
  std::sort(whole.lines.begin(), whole.lines.end());
  std::sort(sliced.lines.begin(), sliced.lines.end());
  EXPECT_EQ(sliced.lines, whole.lines);
}

// A category read from the base a slice at a time goes to the file as it is
// read. When the base fails in a later slice, what was already written stays
// in the file as a well-formed table, the category gets its "403" line, and
// the copy goes on with the records the file holds.
TEST(SlicedCopy, ABaseThatFailsInALaterSliceLeavesAReadableFile) {
  const Case c{"queries", "DPX_TRN_QUERIES_100", "DPX_QueryManager", nullptr, 4,
               [](CopyFixture& fx) { SeedQueries(fx); },
               "SELECT COUNT(*) || ':' || MIN(QName) || ':' || MAX(QName) FROM OUQR WHERE QString <> 'old'", "", "",
               0};
  CopyFixture fx(6);
  SeedQueries(fx);
  fx.base->InjectFault("GetByKey:160", 4400, -99, "Base unreadable");  // in the third slice
  const Outcome outcome = CopyThroughDriver(fx, c, false);
  EXPECT_EQ(outcome.result, dpx::S_OK);
  // The first two slices, 4,000 queries, were written to the file and copied.
  EXPECT_EQ(outcome.rows, "4000:Q00001:Q04000");
  ASSERT_FALSE(outcome.lines.empty());
  EXPECT_EQ(outcome.lines.front(), "DPX_TRN_QUERIES_100|212|403||||||Call of GetByKey failed");
  EXPECT_EQ(outcome.lines.size(), 4001u);
}

// A file written before tables went to it a slice at a time holds a table
// as one record of all its rows. Such a file copies as the file of slices
// does: the same target, the same lines.
TEST(SlicedCopy, AFileWithATableOfOneRecordCopiesAsItsSlicesDo) {
  const std::string key = "DPX_TRN_PRICELISTSLEAF_100";
  const std::string rows = "SELECT ItemCode || ':' || PriceList || ':' || Price FROM ITM1 ORDER BY ItemCode, PriceList";
  RegisterCategoryClasses();
  dpx::test::TestDir dir;
  const std::string sliced = (dir / "sliced.xml").string(), single = (dir / "single.xml").string();
  {
    CopyFixture fx(6);
    SeedPricesOfAListTheTargetLacks(fx);
    fx.context.setTargetFile(sliced);
    fx.context.setCopyMethod(4);
    DPX_Worksheet worksheet = dpx::test::WholeCategoryWorksheet(key, 4);
    ASSERT_EQ(DPX_ConfigurationManager(&fx.context).saveConfiguration(worksheet, false), dpx::S_OK);
  }
  std::string text;
  ASSERT_TRUE(dpx::ReadTextFile(sliced, text));
  const std::string between = "</ITM1></BO></BOM><BOM><BO><AdmInfo><Object>oRecordset</Object></AdmInfo><ITM1>";
  size_t joined = 0;
  for (size_t at = text.find(between); at != std::string::npos; at = text.find(between, at), ++joined)
    text.erase(at, between.size());
  EXPECT_EQ(joined, 2u);  // three slices made one record
  ASSERT_TRUE(dpx::WriteUtf16File(single, text, true));

  auto copyFrom = [&](const std::string& file) {
    CopyFixture fx(6);
    SeedPricesOfAListTheTargetLacks(fx);
    fx.context.setBaseCompany(nullptr);
    fx.context.setCompany(fx.target);
    fx.context.setBaseFile(file);
    fx.context.setTargetFile((dir / "copy.xml").string());
    fx.context.setCopyMethod(4);
    DPX_Worksheet worksheet = dpx::test::WholeCategoryWorksheet(key, 4);
    DPX_ConfigurationManager copier(&fx.context);
    copier.openConfiguration(worksheet, false);
    Outcome outcome;
    outcome.result = copier.writeConfiguration(worksheet, true);
    outcome.lines = fx.logLines();
    outcome.rows = CopyFixture::Column(*fx.target, rows);
    return outcome;
  };
  const Outcome fromSlices = copyFrom(sliced);
  const Outcome fromOne = copyFrom(single);
  EXPECT_EQ(fromSlices.result, dpx::S_OK);
  EXPECT_EQ(fromOne.result, dpx::S_OK);
  EXPECT_EQ(fromSlices.lines.size(), 2u * kPricedItems + 1);
  EXPECT_EQ(fromOne.lines, fromSlices.lines);
  EXPECT_EQ(fromOne.rows, fromSlices.rows);
}

}  // namespace
