// What items and partners carry beside their master records, copied between
// two simulated companies: item prices, special prices and price
// hierarchies, discount groups, catalog numbers and alternative items. Every
// case runs with the target as server type 5 and with the default dialect.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "categories/finance/alternative_items_manager.h"
#include "categories/finance/bp_catalog_numbers_manager.h"
#include "categories/finance/discount_groups_manager.h"
#include "categories/finance/price_hierarchies_manager.h"
#include "categories/finance/price_list_manager.h"
#include "categories/finance/special_prices_manager.h"
#include "categories/list_text.h"
#include "platform/framework/host_error.h"
#include "platform/host/company_store.h"
#include "platform/host/recordset.h"
#include "platform/host/reference_check.h"
#include "tests/categories/category_copy.h"

namespace {

using dpx::test::CopyCategory;
using dpx::test::CopyFixture;
using dpx::test::MethodCase;
using dpx::test::StoredBlocks;
using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kPricesKey = "DPX_TRN_PRICELISTSLEAF_100";
constexpr const char* kSpecialKey = "DPX_TRN_SPECIALPRICESBP_100";
constexpr const char* kHierarchiesKey = "DPX_TRN_PRICEHIERARCHIES_100";
constexpr const char* kDiscountsKey = "DPX_TRN_DISCOUNTGROUPS_100";
constexpr const char* kCatalogKey = "DPX_TRN_BPCATALOGNUMBERS_100";
constexpr const char* kAlternativesKey = "DPX_TRN_ALTERNATIVEITEMS_100";

class Prices : public ::testing::TestWithParam<int> {};

// Items, a partner, the currency USD and price lists in both companies: the
// list "X" is 3 in the base and 5 in the target, whose list 3 is another;
// "Y" is 2 and 7.
void SeedMasterData(CopyFixture& fx) {
  for (auto* company : {fx.base.get(), fx.target.get()})
    CopyFixture::Exec(*company,
                      "INSERT INTO OITM (ItemCode, ItemName) VALUES ('I1', 'Bolt & <Nut>'), ('I2', 'Fitter''s hour');"
                      "INSERT INTO OCRD (CardCode, CardType, CardName) VALUES ('C1', 'C', 'O''Brien & <Co>');"
                      "INSERT INTO OCRN (CurrCode, CurrName) VALUES ('USD', 'US Dollar');");
  CopyFixture::Exec(*fx.base, "INSERT INTO OPLN (ListNum, ListName) VALUES (3, 'X'), (2, 'Y');");
  CopyFixture::Exec(*fx.target, "INSERT INTO OPLN (ListNum, ListName) VALUES (5, 'X'), (3, 'Other'), (7, 'Y');");
}

Rows List(CopyFixture& fx, const std::string& key) {
  RegisterCategoryClasses();
  return DPX_CategoryFactory(&fx.context).createManager(key)->collectDetails()->getListRows();
}

// --- Item prices: the price list travels by its name.

const char* kPriceRows = "SELECT ItemCode || ':' || PriceList || ':' || Price FROM ITM1 ORDER BY ItemCode, PriceList";

TEST_P(Prices, ItemPricesLandInTheTargetsListOfTheSameName) {
  const std::vector<MethodCase> cases = {
      // The removal pass deletes every row of the target the base lacks, not
      // only those of the base's items; it keeps I1's price in the list X (5
      // in the target), which the base has too, for the write pass to replace.
      {0, "I1:5:99.0", {"DPX_TRN_PRICELISTSLEAF_100|404|402|||I1|3||", "DPX_TRN_PRICELISTSLEAF_100|404|402|||I2|7||"}},
      {1, "I1:3:1.0,I1:5:10.0,I2:5:20.0,I2:7:2.0",
       {"DPX_TRN_PRICELISTSLEAF_100|213|402|I1|5|I1|5|5|", "DPX_TRN_PRICELISTSLEAF_100|212|402|I2|5||||"}},
      {2, "I1:3:1.0,I1:5:10.0,I2:7:2.0", {"DPX_TRN_PRICELISTSLEAF_100|213|402|I1|5|I1|5|5|"}},
      {3, "I1:3:1.0,I1:5:99.0,I2:5:20.0,I2:7:2.0", {"DPX_TRN_PRICELISTSLEAF_100|212|402|I2|5||||"}},
      {4, "I1:3:1.0,I1:5:10.0,I2:5:20.0,I2:7:2.0",
       {"DPX_TRN_PRICELISTSLEAF_100|213|402|I1|5|I1|5|5|", "DPX_TRN_PRICELISTSLEAF_100|212|402|I2|5||||"}},
  };
  for (const MethodCase& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    SeedMasterData(fx);
    CopyFixture::Exec(*fx.base, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                                "('I1', 3, 10, 'USD'), ('I2', 3, 20, 'EUR');");
    CopyFixture::Exec(*fx.target, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                                  "('I1', 5, 99, 'USD'), ('I1', 3, 1, 'USD'), ('I2', 7, 2, 'USD');");
    CopyCategory<DPX_PriceListManager>(fx, kPricesKey, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, kPriceRows), c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
  }
}

// A price list whose name holds what a configuration file cannot carry: the
// price rows naming it are left out on lines naming the field the user
// knows, the price list, not the element that carries its name inside.
TEST_P(Prices, ARowNamingAPriceListWithAnUnwritableNameNamesThePriceListField) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  CopyFixture::Exec(*fx.base, "UPDATE OPLN SET ListName = 'X' || char(1) WHERE ListNum = 3;"
                              "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES ('I1', 3, 10, 'USD');");
  RegisterCategoryClasses();
  DPX_Worksheet worksheet = dpx::test::WholeCategoryWorksheet(std::string(kPricesKey), 4);
  fx.context.setCopyMethod(4);
  dpx::test::TestDir dir;
  fx.context.setTargetFile((dir / "copy.xml").string());
  DPX_ConfigurationManager(&fx.context).writeConfiguration(worksheet, false);
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("|403|I1|"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("its field 'PriceList' holds the character U+0001"), std::string::npos) << lines[0];
  EXPECT_EQ(CopyFixture::Column(*fx.target, kPriceRows), "");
}

// A price row of the target that spells its item otherwise than the item
// does is the row a server without case finds: the update gives it the
// item's spelling with the price. A server with case adds the row beside it.
TEST_P(Prices, AnUpdatedPriceTakesTheItemsSpellingOfItsKey) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                              "('I1', 3, 10, 'USD'), ('I2', 2, 20, 'EUR');");
  CopyFixture::Exec(*fx.target, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                                "('i1', 5, 99, 'USD'), ('I2', 7, 2, 'USD');");
  CopyCategory<DPX_PriceListManager>(fx, kPricesKey, 4);
  const bool withCase = GetParam() == 5;
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItemCode || ':' || PriceList || ':' || Price || ':' || Currency "
                                            "FROM ITM1 ORDER BY ItemCode COLLATE BINARY, PriceList"),
            withCase ? "I1:5:10.0:USD,I2:7:20.0:EUR,i1:5:99.0:USD" : "I1:5:10.0:USD,I2:7:20.0:EUR");
  EXPECT_EQ(fx.logLines().size(), 2u);
}

// A price row that already holds what the base's row would write is left
// as it is, and only such a row: a currency in other case, an empty text for
// NULL or another price is written. A second copy writes nothing.
TEST_P(Prices, OnlyPriceRowsThatDifferAreWritten) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                              "('I1', 3, 10, 'USD'), ('I1', 2, 12.5, 'USD'), ('I2', 3, 20, NULL), ('I2', 2, 7, 'EUR');");
  CopyFixture::Exec(*fx.target, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                                "('I1', 5, 10.0, 'USD'), ('I1', 7, 12.5, 'usd'), ('I2', 5, 20, ''), ('I2', 7, 8, 'EUR');"
                                "CREATE TABLE Writes (Row TEXT);"
                                "CREATE TRIGGER CountWrites AFTER UPDATE ON ITM1 BEGIN "
                                "INSERT INTO Writes VALUES (NEW.ItemCode || ':' || NEW.PriceList); END;");
  const std::string rows = "SELECT ItemCode || ':' || PriceList || ':' || Price || ':' || IFNULL(Currency, 'NULL') "
                           "FROM ITM1 ORDER BY ItemCode, PriceList";
  for (const char* writes : {"I1:7,I2:5,I2:7", ""}) {
    SCOPED_TRACE(writes);
    CopyCategory<DPX_PriceListManager>(fx, kPricesKey, 4);
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Row FROM Writes ORDER BY Row"), writes);
    EXPECT_EQ(CopyFixture::Column(*fx.target, rows), "I1:5:10.0:USD,I1:7:12.5:USD,I2:5:20.0:NULL,I2:7:7.0:EUR");
    CopyFixture::Exec(*fx.target, "DELETE FROM Writes;");
  }
  for (const std::string& line : fx.logLines()) EXPECT_NE(line.find("|402|"), std::string::npos) << line;
  EXPECT_EQ(fx.logLines().size(), 8u);
}

// Replace All of item prices, the base's rows in two slices (I1 in the
// list X, then I2 in Y): the removal pass keeps each target price the base
// has in any slice, found by the target's list of the same name (X is 5
// there, Y is 7), and removes only the price in the target's own list 3.
// The write pass then updates the prices kept where they stand.
TEST_P(Prices, ReplaceAllKeepsThePricesTheBaseHasInAnySliceForTheWritePass) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  CopyFixture::Exec(*fx.target, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                                "('I1', 5, 1, 'USD'), ('I1', 3, 2, 'USD'), ('I2', 7, 3, 'USD');");
  CopyFixture::Exec(*fx.base, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES ('I1', 3, 10, 'USD');");
  std::vector<DPX_OperationArgs> slices = dpx::test::ReadCategory(fx, kPricesKey);
  CopyFixture::Exec(*fx.base, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES ('I2', 2, 30, 'USD');"
                              "DELETE FROM ITM1 WHERE ItemCode = 'I1';");
  std::vector<DPX_OperationArgs> second = dpx::test::ReadCategory(fx, kPricesKey);
  ASSERT_EQ(slices.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  slices[0].endsTable = false;
  second[0].continuesTable = true;
  slices.push_back(std::move(second[0]));

  RegisterCategoryClasses();
  auto remover = DPX_CategoryFactory(&fx.context).createManager(kPricesKey);
  for (DPX_OperationArgs& slice : slices) remover->writeData({std::move(slice)}, 0);
  EXPECT_EQ(CopyFixture::Column(*fx.target, kPriceRows), "I1:5:1.0,I2:7:3.0");
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_PRICELISTSLEAF_100|404|402|||I1|3||"}));

  CopyFixture::Exec(*fx.base, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES ('I1', 3, 10, 'USD');");
  CopyCategory<DPX_PriceListManager>(fx, kPricesKey, 1);
  EXPECT_EQ(CopyFixture::Column(*fx.target, kPriceRows), "I1:5:10.0,I2:7:30.0");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[1].rfind("DPX_TRN_PRICELISTSLEAF_100|213|402|I1|", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("DPX_TRN_PRICELISTSLEAF_100|213|402|I2|", 0), 0u) << lines[2];
}

TEST_P(Prices, ItemPriceListShowsTheItemsAndTheListsNames) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  // An item and a list the base lacks show as their codes, not as the row before's names.
  CopyFixture::Exec(*fx.base, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                              "('I1', 3, 10.5, 'USD'), ('I404', 404, 1, 'EUR');");
  EXPECT_EQ(List(fx, kPricesKey),
            (Rows{{"Bolt & <Nut>", "X", "10.50", "USD"}, {"I404", "404", "1.00", "EUR"}}));
}

TEST_P(Prices, ItemPriceListNamesEveryRowsCodesAndLeavesTheBaseAsItFoundIt) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  // Codes repeated row after row, in turns, and after a code the base lacks.
  CopyFixture::Exec(*fx.base, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                              "('I1', 2, 1, 'USD'), ('I1', 3, 2, 'USD'), ('I2', 2, 3, 'EUR'), ('I2', 3, 4, 'EUR'), "
                              "('I404', 2, 5, 'USD'), ('I404', 404, 6, 'USD');");
  const Rows shown = {{"Bolt & <Nut>", "Y", "1.00", "USD"},  {"Bolt & <Nut>", "X", "2.00", "USD"},
                      {"Fitter's hour", "Y", "3.00", "EUR"}, {"Fitter's hour", "X", "4.00", "EUR"},
                      {"I404", "Y", "5.00", "USD"},          {"I404", "404", "6.00", "USD"}};
  EXPECT_EQ(List(fx, kPricesKey), shown);
  EXPECT_FALSE(fx.base->InTransaction());

  // A name that cannot be read, an item's or a list's, ends the list with
  // the reason; the base is left without a transaction, and the next list
  // names every row.
  for (const bool itemName : {true, false}) {
    SCOPED_TRACE(itemName ? "item name" : "price list name");
    if (itemName) fx.base->InjectSqlFault("OITM", 1);
    else fx.base->InjectFault("GetByKey:6", 2);
    EXPECT_ANY_THROW(List(fx, kPricesKey));
    EXPECT_FALSE(fx.base->InTransaction());
    EXPECT_EQ(List(fx, kPricesKey), shown);
  }

  // Listed inside a transaction of the caller's, the list leaves it open.
  fx.base->StartTransaction();
  EXPECT_EQ(List(fx, kPricesKey), shown);
  EXPECT_TRUE(fx.base->InTransaction());
  fx.base->EndTransaction(dpx::host::kEndRollback);
}

TEST_P(Prices, AListOfManyPricesNamesEachRowsItemAsTheItemsTableDoes) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  // More rows than are named at once, list after list, and item codes that
  // read as one number, that differ in small letters only, or that the base
  // lacks, between them.
  const std::string upTo = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1300) ";
  CopyFixture::Exec(*fx.base, upTo + "INSERT INTO OITM (ItemCode, ItemName) "
                                     "SELECT printf('M%05d', i), 'Item ' || i || ' & <more>' FROM n;");
  CopyFixture::Exec(*fx.base, "INSERT INTO OITM (ItemCode, ItemName) VALUES ('42', 'Forty-two'), "
                              "('0042', 'Zero forty-two'), ('7', 'Seven');");
  CopyFixture::Exec(*fx.base, upTo + "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) "
                                     "SELECT printf('M%05d', n.i), l.ListNum, n.i, 'USD' FROM OPLN l, n "
                                     "WHERE n.i % 97 <> 5 ORDER BY l.ListNum, n.i;");
  CopyFixture::Exec(*fx.base, "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                              "('0042', 404, 1, 'USD'), ('42', 404, 1, 'USD'), ('m00007', 404, 1, 'USD'), "
                              "('M99999', 404, 1, 'USD'), ('07', 404, 1, 'USD');");
  CopyFixture::Exec(*fx.base, upTo + "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) "
                                     "SELECT printf('M%05d', i), 404, i, 'USD' FROM n WHERE i % 97 = 5;");
  // What the base's own join shows for each row, in the list's order.
  const std::vector<std::vector<std::string>> expected = CopyFixture::Rows(
      *fx.base, "SELECT COALESCE((SELECT o.ItemName FROM OITM o WHERE o.ItemCode = p.ItemCode), p.ItemCode), "
                "p.ItemCode FROM ITM1 p ORDER BY p.rowid");
  const Rows shown = List(fx, kPricesKey);
  ASSERT_EQ(shown.size(), expected.size());
  ASSERT_GT(shown.size(), 2500u);
  size_t named = 0;
  for (size_t r = 0; r < shown.size(); ++r) {
    ASSERT_EQ(shown[r].at(0), expected[r][0]) << "row " << r << ", item " << expected[r][1];
    named += expected[r][0] != expected[r][1];
  }
  EXPECT_GT(named, 2400u);
}

TEST_P(Prices, AListColumnsCodesAreNamedByItsOwnLookupWhateverTheColumnBeforeItUsed) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  CopyFixture::Exec(*fx.base, "UPDATE OITM SET FrgnName = 'Schraube' WHERE ItemCode = 'I1';");
  // The same code at the same place of one list after another: each list's own text.
  const struct {
    DPX_ListText text;
    std::string shown;
  } cases[] = {{DPX_ListText::Lookup(0, "OITM", "ItemCode", "ItemName"), "Bolt & <Nut>"},
               {DPX_ListText::Lookup(0, "OITM", "ItemCode", "FrgnName"), "Schraube"},
               {DPX_ListText::ObjectNameByCode(0, 4, "ItemName"), "Bolt & <Nut>"},
               {DPX_ListText::ObjectNameByCode(0, 4, "ForeignName"), "Schraube"},
               {DPX_ListText::ObjectNameByCode(0, 4, "ForeignName", true), "Schraube"},
               {DPX_ListText::Lookup(0, "OITM", "ItemCode", "ItemName"), "Bolt & <Nut>"}};
  DPX_ListTextObjects objects;
  for (const auto& c : cases) {
    std::vector<std::string> row = {"I1", "kept"};
    ApplyListTexts(&fx.context, {c.text}, row, &objects);
    EXPECT_EQ(row, (std::vector<std::string>{c.shown, "kept"})) << c.text.shownColumn << c.text.nameProperty;
  }
}

// --- Special prices and price hierarchies: one table, two categories.

void SeedSpecialPrices(CopyFixture& fx) {
  SeedMasterData(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO OSPP (ItemCode, CardCode, Price, Currency, Discount, ListNum) VALUES "
                              "('I1', 'C1', 12.5, 'USD', 0, 2), ('I1', '*1', 10, 'USD', 0, 3);");
  CopyFixture::Exec(*fx.target, "INSERT INTO OSPP (ItemCode, CardCode, Price, Currency, Discount, ListNum) VALUES "
                                "('I2', 'C1', 1, 'USD', 0, 7), ('I2', '*1', 2, 'USD', 0, 5);");
}

const char* kSpecialRows = "SELECT ItemCode || ':' || CardCode || ':' || ListNum FROM OSPP ORDER BY ItemCode, CardCode";

TEST_P(Prices, ReplaceAllOfOneKindKeepsTheTargetsRecordsOfTheOther) {
  struct Case {
    const char* key;
    std::string rows;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {kSpecialKey, "I1:C1:7,I2:*1:5",
       {"DPX_TRN_SPECIALPRICESBP_100|404|402|||I2|C1||", "DPX_TRN_SPECIALPRICESBP_100|212|402|I1|C1||||"}},
      {kHierarchiesKey, "I1:*1:5,I2:C1:7",
       {"DPX_TRN_PRICEHIERARCHIES_100|404|402|||I2|*1||", "DPX_TRN_PRICEHIERARCHIES_100|212|402|I1|*1||||"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CopyFixture fx(GetParam());
    SeedSpecialPrices(fx);
    const auto blocks = CopyCategory<DPX_SpecialPricesManager>(fx, c.key, 0);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].dataItems.size(), 1u);  // only its own kind is read
    CopyCategory<DPX_SpecialPricesManager>(fx, c.key, 1);
    EXPECT_EQ(CopyFixture::Column(*fx.target, kSpecialRows), c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
  }
}

TEST_P(Prices, SpecialPriceListShowsSixDecimalsAndNames) {
  CopyFixture fx(GetParam());
  SeedSpecialPrices(fx);
  // The item I404 is not in the base: its code shows, not the row before's name.
  CopyFixture::Exec(*fx.base, "INSERT INTO OSPP (ItemCode, CardCode, Price, Currency, Discount, ListNum) VALUES "
                              "('I404', 'C1', 3, 'USD', 2.25, 2);");
  EXPECT_EQ(List(fx, kSpecialKey), (Rows{{"Bolt & <Nut>", "O'Brien & <Co>", "12.500000", "USD", "0.000000"},
                                         {"I404", "O'Brien & <Co>", "3.000000", "USD", "2.250000"}}));
  // A hierarchy names no partner: an empty cell, never the partner of another row.
  EXPECT_EQ(List(fx, kHierarchiesKey), (Rows{{"Bolt & <Nut>", "", "10.000000", "USD", "0.000000"}}));
}

TEST_P(Prices, ASpecialPriceForAPartnerTheTargetLacksIsRefusedAndTheNextWritten) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO OCRD (CardCode, CardType, CardName) VALUES ('C9', 'C', 'Base only');"
                              "INSERT INTO OSPP (ItemCode, CardCode, Price, Currency, Discount, ListNum) VALUES "
                              "('I1', 'C9', 1, 'USD', 0, 2), ('I2', 'C1', 2, 'USD', 0, 2);");
  CopyCategory<DPX_SpecialPricesManager>(fx, kSpecialKey, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, kSpecialRows), "I2:C1:7");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("DPX_TRN_SPECIALPRICESBP_100|212|403|I1|C9|", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("Business partner 'C9' does not exist"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "DPX_TRN_SPECIALPRICESBP_100|212|402|I2|C1||||");
}

// A special price's currency is found in the target by its code. One the
// target lacks is left out, and the price's line names it: the target holds
// no price naming a currency it has not, and its own check finds none.
TEST_P(Prices, ASpecialPricesCurrencyTheTargetLacksIsLeftOutAndNamed) {
  for (uint8_t method : {uint8_t{3}, uint8_t{4}}) {
    SCOPED_TRACE("method " + std::to_string(method));
    CopyFixture fx(GetParam());
    SeedMasterData(fx);
    CopyFixture::Exec(*fx.base, "INSERT INTO OCRN (CurrCode, CurrName) VALUES ('GBP', 'Pound');"
                                "INSERT INTO OSPP (ItemCode, CardCode, Price, Currency, Discount, ListNum) VALUES "
                                "('I1', 'C1', 1, 'GBP', 0, 2), ('I2', 'C1', 2, 'USD', 0, 2), "
                                "('I1', '*1', 3, 'GBP', 0, 3), ('I2', '*1', 4, NULL, 0, 3);");
    CopyCategory<DPX_SpecialPricesManager>(fx, kSpecialKey, method);
    CopyCategory<DPX_SpecialPricesManager>(fx, kHierarchiesKey, method);
    EXPECT_EQ(CopyFixture::Rows(*fx.target, "SELECT ItemCode, CardCode, typeof(Currency), Currency FROM OSPP "
                                            "ORDER BY ItemCode, CardCode"),
              (Rows{{"I1", "*1", "null", ""}, {"I1", "C1", "null", ""}, {"I2", "*1", "null", ""}, {"I2", "C1", "text", "USD"}}));
    EXPECT_EQ(fx.logLines(),
              (Lines{"DPX_TRN_SPECIALPRICESBP_100|212|402|I1|C1||||Written without Currency 'GBP': the target has none",
                     "DPX_TRN_SPECIALPRICESBP_100|212|402|I2|C1||||",
                     "DPX_TRN_PRICEHIERARCHIES_100|212|402|I1|*1||||Written without Currency 'GBP': the target has "
                     "none",
                     "DPX_TRN_PRICEHIERARCHIES_100|212|402|I2|*1||||"}));
    EXPECT_TRUE(dpx::host::ReferenceCheck::Run(fx.target->store()).empty());
  }
}

// --- Discount groups: the object each row names travels by its name.

void SeedDiscountGroups(CopyFixture& fx) {
  SeedMasterData(fx);
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (3, 'Tools & <Parts>');"
                    "INSERT INTO OITG (ItmsTypCod, ItmsGrpNam) VALUES (2, 'Owner''s kit');"
                    "INSERT INTO OMRC (FirmCode, FirmName) VALUES (1, 'Acme');"
                    "INSERT INTO OSPG (CardCode, ObjType, ObjKey, Discount) VALUES "
                    "('C1', '52', '3', 5), ('C1', '8', '2', 3), ('C1', '43', '1', 2.5), ('C1', '99', '7', 1), "
                    "('C1', '52', '555', 4);");
  CopyFixture::Exec(*fx.target,
                    "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (3, 'Other'), (7, 'Tools & <Parts>');"
                    "INSERT INTO OITG (ItmsTypCod, ItmsGrpNam) VALUES (2, 'Other'), (4, 'Owner''s kit');"
                    "INSERT INTO OMRC (FirmCode, FirmName) VALUES (1, 'Other'), (2, 'Acme');");
}

const char* kDiscountRows =
    "SELECT CardCode || ':' || ObjType || ':' || ObjKey || ':' || Discount FROM OSPG ORDER BY ObjType, ObjKey";

TEST_P(Prices, DiscountGroupsTakeTheTargetsKeyOfTheObjectOfTheSameName) {
  CopyFixture fx(GetParam());
  SeedDiscountGroups(fx);
  CopyFixture::Exec(*fx.target, "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (555, 'Target''s own');");
  CopyCategory<DPX_DiscountGroupsManager>(fx, kDiscountsKey, 4);
  // Kind 99 keeps its key. The group the base lacks (555) names nothing the
  // copy could find in the target: written as it stands it would give the
  // discount to whatever the target keeps under 555, so its row is refused.
  EXPECT_EQ(CopyFixture::Column(*fx.target, kDiscountRows), "C1:43:2:2.5,C1:52:7:5.0,C1:8:4:3.0,C1:99:7:1.0");
  const Lines lines = fx.logLines();
  ASSERT_EQ(lines.size(), 5u);
  size_t written = 0;
  for (const std::string& line : lines) {
    if (line.find("|212|402|C1|") != std::string::npos) {
      ++written;
      continue;
    }
    EXPECT_EQ(line, "DPX_TRN_DISCOUNTGROUPS_100|212|403|C1|52||||The base has no item group '555'");
  }
  EXPECT_EQ(written, 4u);
}

// An item property's name is unique in the target, and the discount groups
// find a property by its name: a base property the target holds under
// another number is that property, never a second one of the same name.
TEST_P(Prices, AnItemPropertyTheTargetHoldsUnderAnotherNumberIsThatOne) {
  const std::string propertyLine = "DPX_TRN_ITEMPROPERTIES_100|213|402|2|X|4|X||Found by its name under 4: not "
                                   "written again under 2";
  for (uint8_t method : {1, 3, 4}) {
    SCOPED_TRACE("method " + std::to_string(method));
    CopyFixture fx(GetParam());
    SeedMasterData(fx);
    CopyFixture::Exec(*fx.base, "INSERT INTO OITG (ItmsTypCod, ItmsGrpNam) VALUES (2, 'X');"
                                "INSERT INTO OSPG (CardCode, ObjType, ObjKey, Discount) VALUES ('C1', '8', '2', 3);");
    CopyFixture::Exec(*fx.target, "INSERT INTO OITG (ItmsTypCod, ItmsGrpNam) VALUES (4, 'X');");
    // The second copy finds everything in place and changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE("pass " + std::to_string(pass));
      CopyCategory(fx, "DPX_TRN_ITEMPROPERTIES_100", method);
      CopyCategory<DPX_DiscountGroupsManager>(fx, kDiscountsKey, method);
      EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItmsTypCod || ':' || ItmsGrpNam FROM OITG ORDER BY 1"), "4:X");
      EXPECT_EQ(CopyFixture::Column(*fx.target, kDiscountRows), "C1:8:4:3.0");
    }
    const Lines lines = fx.logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), propertyLine);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), propertyLine), 2);
    for (const std::string& line : lines) EXPECT_NE(line.find("|402|"), std::string::npos) << line;
  }
}

// A base property whose own number the target gives another name still
// renames it by method 4, but not the target property an earlier base
// property was found as by its name: that one would be lost.
TEST_P(Prices, AnItemPropertyIsNotRenamedAwayFromTheBasePropertyFoundAsIt) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OITG (ItmsTypCod, ItmsGrpNam) VALUES (2, 'X'), (3, 'Y'), (4, 'W');");
  CopyFixture::Exec(*fx.target, "INSERT INTO OITG (ItmsTypCod, ItmsGrpNam) VALUES (3, 'Z'), (4, 'X');");
  CopyCategory(fx, "DPX_TRN_ITEMPROPERTIES_100", 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItmsTypCod || ':' || ItmsGrpNam FROM OITG ORDER BY 1"), "3:Y,4:X");
  EXPECT_EQ(fx.logLines(),
            (Lines{"DPX_TRN_ITEMPROPERTIES_100|213|402|2|X|4|X||Found by its name under 4: not written again under 2",
                   "DPX_TRN_ITEMPROPERTIES_100|213|402|3|Y|3|Y|Z|",
                   "DPX_TRN_ITEMPROPERTIES_100|213|403|4|W|4|||The target's row 4 is the base's row 2 by its name: "
                   "written over by this row it would be renamed 'W'"}));
  // The host itself refuses a second property of one name, by SQL too, and
  // a property keeps its own name.
  auto recordset = fx.target->NewRecordset();
  EXPECT_THROW(recordset->DoQuery("INSERT INTO OITG (ItmsTypCod, ItmsGrpNam) VALUES (7, 'X')"), dpx::HostError);
  EXPECT_THROW(recordset->DoQuery("UPDATE OITG SET ItmsGrpNam = 'Y' WHERE ItmsTypCod = 4"), dpx::HostError);
  EXPECT_NE(fx.target->GetLastErrorDescription().find("already exists"), std::string::npos);
  EXPECT_NO_THROW(recordset->DoQuery("UPDATE OITG SET ItmsGrpNam = 'X' WHERE ItmsTypCod = 4"));
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItmsTypCod || ':' || ItmsGrpNam FROM OITG ORDER BY 1"), "3:Y,4:X");
}

TEST_P(Prices, DiscountGroupListShowsKindsAndNames) {
  CopyFixture fx(GetParam());
  SeedDiscountGroups(fx);
  EXPECT_EQ(List(fx, kDiscountsKey), (Rows{{"O'Brien & <Co>", "Item Groups", "Tools & <Parts>", "5.00"},
                                           {"O'Brien & <Co>", "Item Properties", "Owner's kit", "3.00"},
                                           {"O'Brien & <Co>", "Manufactures", "Acme", "2.50"},
                                           {"O'Brien & <Co>", "99", "7", "1.00"},
                                           {"O'Brien & <Co>", "Item Groups", "555", "4.00"}}));
}

TEST_P(Prices, DiscountGroupsFromAConfigurationFileHaveKeysAndAPartialSelectionCopiesItsRows) {
  CopyFixture fx(GetParam());
  SeedDiscountGroups(fx);
  RegisterCategoryClasses();
  std::vector<DPX_OperationArgs> blocks;
  DPX_DiscountGroupsManager(&fx.context, kDiscountsKey).readFromDB(blocks, {});
  StoredBlocks file(blocks);
  DPX_DiscountGroupsManager listing(&fx.context, kDiscountsKey);
  const DPX_TableInfo* stored = listing.readFromFile(&file);
  // Every row has its keys; an object the file names by its name is keyed by that name.
  ASSERT_EQ(stored->getDetailRecords().size(), 5u);
  const DPX_DetailRecord& property = stored->getDetailRecords()[1];
  EXPECT_EQ(property.getKeyValue(0).toText(), "C1");
  EXPECT_EQ(property.getKeyValue(1).toText(), "8");
  EXPECT_EQ(property.getKeyValue(2).toText(), "Owner's kit");
  EXPECT_EQ(stored->getDetailRecords()[3].getKeyValue(2).toText(), "7");
  EXPECT_EQ(stored->getListRows()[3], (std::vector<std::string>{"C1", "99", "7", "1"}));

  // A partial selection of the listed rows copies those rows alone.
  DPX_DiscountGroupsManager picking(&fx.context, kDiscountsKey);
  const DPX_DetailRecord chosen = picking.collectDetails()->getDetailRecords().at(1);
  CopyCategory<DPX_DiscountGroupsManager>(fx, kDiscountsKey, 4, {chosen});
  EXPECT_EQ(CopyFixture::Column(*fx.target, kDiscountRows), "C1:8:4:3.0");
}

// --- Catalog numbers: a record is its three key values.

TEST_P(Prices, CatalogNumbersDifferingInTheirNumberAreTwoRecords) {
  const std::vector<MethodCase> cases = {
      // Replace All removes the target's numbers the base lacks one by one;
      // I1's A, which the base has too, stays for the write pass to replace.
      // Each line carries the catalog number, so the two of I1 and C1 can be told apart.
      {0, "I1:C1:A", {"DPX_TRN_BPCATALOGNUMBERS_100|404|402|||I2|C1, Z||"}},
      {3, "I1:C1:A,I1:C1:A & <b>'s,I2:C1:Z", {"DPX_TRN_BPCATALOGNUMBERS_100|212|402|I1|C1, A & <b>'s||||"}},
      {4, "I1:C1:A,I1:C1:A & <b>'s,I2:C1:Z",
       {"DPX_TRN_BPCATALOGNUMBERS_100|213|402|I1|C1, A|I1|C1, A|C1, A|",
        "DPX_TRN_BPCATALOGNUMBERS_100|212|402|I1|C1, A & <b>'s||||"}},
  };
  for (const MethodCase& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    CopyFixture fx(GetParam());
    SeedMasterData(fx);
    CopyFixture::Exec(*fx.base, "INSERT INTO OSCN (ItemCode, CardCode, Substitute) VALUES "
                                "('I1', 'C1', 'A'), ('I1', 'C1', 'A & <b>''s');");
    CopyFixture::Exec(*fx.target, "INSERT INTO OSCN (ItemCode, CardCode, Substitute) VALUES "
                                  "('I1', 'C1', 'A'), ('I2', 'C1', 'Z');");
    CopyCategory<DPX_BPCatalogNumbersManager>(fx, kCatalogKey, c.method);
    EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT ItemCode || ':' || CardCode || ':' || Substitute FROM OSCN "
                                              "ORDER BY ItemCode, Substitute"),
              c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
  }
}

TEST_P(Prices, CatalogNumberListShowsTheKeyRowsAsTheyStand) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO OSCN (ItemCode, CardCode, Substitute) VALUES ('I1', 'C1', 'A & <b>''s');");
  EXPECT_EQ(List(fx, kCatalogKey), (Rows{{"I1", "C1", "A & <b>'s"}}));
}

// --- Alternative items: Replace All empties the table by one deletion.

TEST_P(Prices, AlternativeItemsReplaceAllDeletesOnceThenWritesTheBasesRows) {
  CopyFixture fx(GetParam());
  SeedMasterData(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO OALI (OrigItem, AltItem, Match) VALUES ('I1', 'I2', 80), ('I2', 'I1', 70);");
  CopyFixture::Exec(*fx.target, "INSERT INTO OALI (OrigItem, AltItem, Match) VALUES ('I1', 'I9', 50), ('I9', 'I1', 5);");
  CopyCategory<DPX_AlternativeItemsManager>(fx, kAlternativesKey, 0);
  CopyCategory<DPX_AlternativeItemsManager>(fx, kAlternativesKey, 1);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT OrigItem || ':' || AltItem || ':' || Match FROM OALI "
                                            "ORDER BY OrigItem"),
            "I1:I2:80.0,I2:I1:70.0");
  EXPECT_EQ(fx.logLines(),
            (Lines{"DPX_TRN_ALTERNATIVEITEMS_100|404|402|||I1|I9||", "DPX_TRN_ALTERNATIVEITEMS_100|404|402|||I9|I1||",
                   "DPX_TRN_ALTERNATIVEITEMS_100|212|402|I1|I2||||", "DPX_TRN_ALTERNATIVEITEMS_100|212|402|I2|I1||||"}));
}

}  // namespace

namespace {

// A price list, an item, a discount object or a partner the target lacks: the
// row or special price is not written under another list's or object's key,
// and its line names what the target lacks by its name (a row the base lacks
// too, by its key).
TEST_P(Prices, ARowNamingWhatTheTargetLacksIsRefusedAndTheNextWritten) {
  CopyFixture fx(GetParam());
  SeedDiscountGroups(fx);
  CopyFixture::Exec(*fx.base, "INSERT INTO OPLN (ListNum, ListName) VALUES (4, 'Base only');"
                              "INSERT INTO OITM (ItemCode, ItemName) VALUES ('I7', 'Base only');"
                              "INSERT INTO ITM1 (ItemCode, PriceList, Price, Currency) VALUES "
                              "('I1', 4, 1, 'USD'), ('I2', 3, 2, 'USD'), ('I7', 3, 3, 'USD'), ('I8', 3, 4, 'USD');"
                              "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam) VALUES (4, 'Base only');"
                              "INSERT INTO OMRC (FirmCode, FirmName) VALUES (5, 'Base''s & <firm>');"
                              "INSERT INTO OITG (ItmsTypCod, ItmsGrpNam) VALUES (6, 'Base kit');"
                              "INSERT INTO OCRD (CardCode, CardType, CardName) VALUES ('C9', 'C', 'Base only');"
                              "DELETE FROM OSPG; INSERT INTO OSPG (CardCode, ObjType, ObjKey, Discount) VALUES "
                              "('C1', '52', '4', 1), ('C1', '43', '5', 1), ('C1', '8', '6', 1), ('C9', '52', '3', 1), "
                              "('C8', '52', '3', 1), ('C1', '52', '3', 2);"
                              "INSERT INTO OSPP (ItemCode, CardCode, Price, Currency, Discount, ListNum) VALUES "
                              "('I1', 'C1', 1, 'USD', 0, 4), ('I2', 'C1', 2, 'USD', 0, 3), "
                              "('I1', '*1', 3, 'USD', 0, 4), ('I2', '*1', 4, 'USD', 0, 3);");
  CopyCategory<DPX_PriceListManager>(fx, kPricesKey, 4);
  CopyCategory<DPX_DiscountGroupsManager>(fx, kDiscountsKey, 4);
  CopyCategory<DPX_SpecialPricesManager>(fx, kSpecialKey, 4);
  CopyCategory<DPX_SpecialPricesManager>(fx, kHierarchiesKey, 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, kPriceRows), "I2:5:2.0");
  EXPECT_EQ(CopyFixture::Column(*fx.target, kDiscountRows), "C1:52:7:2.0");
  EXPECT_EQ(fx.logLines(),
            (Lines{"DPX_TRN_PRICELISTSLEAF_100|212|403|I1|Base only||||The target has no price list 'Base only'",
                   "DPX_TRN_PRICELISTSLEAF_100|212|403|I7|5||||The target has no item 'I7'",
                   "DPX_TRN_PRICELISTSLEAF_100|212|403|I8|5||||The base has no item 'I8'",
                   "DPX_TRN_PRICELISTSLEAF_100|212|402|I2|5||||",
                   "DPX_TRN_DISCOUNTGROUPS_100|212|403|C1|52||||The target has no item group 'Base only'",
                   "DPX_TRN_DISCOUNTGROUPS_100|212|403|C1|43||||The target has no manufacturer 'Base's & <firm>'",
                   "DPX_TRN_DISCOUNTGROUPS_100|212|403|C1|8||||The target has no item property 'Base kit'",
                   "DPX_TRN_DISCOUNTGROUPS_100|212|403|C9|52||||The target has no business partner 'C9'",
                   // A partner the base itself lacks is named by the code the row held.
                   "DPX_TRN_DISCOUNTGROUPS_100|212|403|C8|52||||The base has no business partner 'C8'",
                   "DPX_TRN_DISCOUNTGROUPS_100|212|402|C1|52||||",
                   "DPX_TRN_SPECIALPRICESBP_100|212|403|I1|C1||||The target has no price list 'Base only'",
                   "DPX_TRN_SPECIALPRICESBP_100|212|402|I2|C1||||",
                   "DPX_TRN_PRICEHIERARCHIES_100|212|403|I1|*1||||The target has no price list 'Base only'",
                   "DPX_TRN_PRICEHIERARCHIES_100|212|402|I2|*1||||"}));
  EXPECT_EQ(CopyFixture::Column(*fx.target, kSpecialRows), "I2:*1:5,I2:C1:5");
}

}  // namespace

namespace {

INSTANTIATE_TEST_SUITE_P(PricesCopy, Prices, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

}  // namespace
