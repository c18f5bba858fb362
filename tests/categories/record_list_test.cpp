// The record list of the business-object categories is read from the table
// in a few queries, not one business object per record. What it shows and
// keeps must still be what the records' business objects give: the same
// rows in the key query's order, the same texts, and the same key values,
// with their types, that the worksheet stores for a pick.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "categories/category_classes.h"
#include "categories/list_text.h"
#include "categories/object_category.h"
#include "engine/category_factory.h"
#include "engine/connection_context.h"
#include "engine/di_record_support.h"
#include "engine/table_info.h"
#include "engine/util.h"
#include "platform/framework/host_error.h"
#include "platform/host/business_object.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"
#include "tests/support/copy_fixture.h"
#include "tests/support/demo_server.h"
#include "tests/support/generated_records.h"

namespace {

using dpx::test::CopyFixture;
using Rows = std::vector<std::vector<std::string>>;

// Checks one category's list against its business objects; the number of records listed.
size_t ExpectListedAsTheObjectsGive(DPX_ConnectionContext& context, dpx::host::Company& base, const std::string& key) {
  auto manager = DPX_CategoryFactory(&context).createManager(key);
  auto* category = dynamic_cast<DPX_ObjectCategory*>(manager.get());
  if (!category || category->definition().listFromKeys) return 0;
  const DPX_ObjectCategoryDefinition& definition = category->definition();
  const DPX_TableInfo* info = manager->collectDetails();
  // A class that lists its records its own way is left out.
  auto family = DPX_CategoryFactory(&context).createManager(key);
  try {
    if (static_cast<DPX_ObjectCategory&>(*family).DPX_ObjectCategory::collectDetails()->getListRows() !=
        info->getListRows())
      return 0;
  } catch (const std::exception&) {
    return 0;
  }
  const Rows& rows = info->getListRows();
  const std::vector<DPX_DetailRecord>& records = info->getDetailRecords();
  EXPECT_EQ(rows.size(), records.size()) << key;
  if (records.empty()) return 0;

  // Every record of the key query, in its order.
  const std::string& query = definition.listQuery.empty() ? definition.keyQuery : definition.listQuery;
  auto keys = query.empty() ? manager->listObjectKeys(definition.table, records.front().getKeyNames())
                            : manager->queryBaseList(query);
  size_t r = 0;
  auto object = base.GetBusinessObject(definition.objectType);
  DPX_ListTextObjects objects;
  for (keys->MoveFirst(); !keys->EoF() && r < records.size(); keys->MoveNext(), ++r) {
    const DPX_DetailRecord& record = records[r];
    EXPECT_EQ(record.getKeyValues(), dpx::records::RowValues(*keys, record.getKeyCount())) << key << " row " << r;
    if (!dpx::records::GetByKey(*object, record.getKeyValues())) {
      ADD_FAILURE() << key << " row " << r << " names no record";
      continue;
    }
    std::vector<std::string> shown;
    for (const std::string& property : info->getTextList()) shown.push_back(dpx::records::PropertyText(*object, property));
    ApplyListTexts(&context, definition.listTexts, shown, &objects);
    EXPECT_EQ(rows[r], shown) << key << " row " << r;
    for (size_t v = 0; v < record.getValueCount(); ++v) {
      dpx::Variant value;
      object->get(record.getText(v), value);
      EXPECT_EQ(record.getValue(v), value) << key << " row " << r << " " << record.getText(v);
    }
  }
  EXPECT_EQ(r, records.size()) << key;
  EXPECT_TRUE(keys->EoF()) << key << ": a record of the key query is not listed";
  return r;
}

class RecordList : public ::testing::TestWithParam<int> {};

TEST_P(RecordList, EveryObjectCategoryListsWhatItsBusinessObjectsGive) {
  RegisterCategoryClasses();
  dpx::test::DemoServerFixture demo(GetParam());
  auto base = demo.base();
  auto target = demo.target();
  dpx::test::GeneratedRecords::Add(*base, *target);
  DPX_ConnectionContext context;
  context.setCompany(base);
  context.setBaseCompany(base);
  context.setTargetCompany(target);
  size_t listed = 0;
  for (const DPX_CategoryFactory::Category& category : DPX_CategoryFactory::categories())
    listed += ExpectListedAsTheObjectsGive(context, *base, category.key);
  EXPECT_GT(listed, 100u);
}

TEST_P(RecordList, ValuesMetLateAndRecordsTheTableLacksAreListedAsTheObjectsGiveThem) {
  RegisterCategoryClasses();
  CopyFixture fx(GetParam());
  // Flags, types and dates that change only late in the list, NULLs, a
  // number key, and names that need escaping.
  std::string insert = "INSERT INTO OITM (ItemCode, ItemType, ItemName, ItmsGrpCod, PrchseItem, SellItem, validFor, "
                       "frozenFor) VALUES ";
  for (int i = 0; i < 1200; ++i) {
    const bool late = i >= 1100;
    insert += (i ? ", ('" : "('") + std::string(i % 7 == 0 ? "O''B " : "I") + std::to_string(i) + "', " +
              (late ? std::to_string(i % 3) : "0") + ", 'Name & <" + std::to_string(i) + ">', " +
              (i % 5 == 0 ? "NULL" : "100") + ", " + (late ? "'N'" : "'Y'") + ", " + (i == 1199 ? "NULL" : "'Y'") +
              ", " + (i == 1150 ? "''" : "'Y'") + ", 'N')";
  }
  CopyFixture::Exec(*fx.base, "DELETE FROM OITM; " + insert + ";");
  EXPECT_EQ(ExpectListedAsTheObjectsGive(fx.context, *fx.base, "DPX_TRN_ITEMSLEAF_100"), 1200u);

  // A key query that names records the table lacks, twice one that it has, in an order of its own.
  CopyFixture::Exec(*fx.base, "DELETE FROM OCRN; INSERT INTO OCRN (CurrCode, CurrName, Locked) VALUES "
                              "('EUR', 'Euro', 'N'), ('JPY', 'Yen', 'Y'), ('USD', 'Dollar', NULL);");
  DPX_ObjectCategoryDefinition currencies{37, "OCRN", "SELECT CurrCode FROM OCRN UNION ALL SELECT 'XXX' "
                                                      "UNION ALL SELECT CurrCode FROM OCRN WHERE CurrCode <> 'JPY' "
                                                      "ORDER BY CurrCode DESC"};
  currencies.keyColumns = {"CurrCode"};
  currencies.keyProperties = {"Code"};
  currencies.columns = {"CurrCode", "CurrName", "Locked"};
  currencies.properties = {"Code", "Name", "Locked"};
  currencies.columnFlags = {0, 0, 0};
  DPX_ObjectCategory manager(&fx.context, "DPX_TRN_CURRENCYSETTINGS_100", currencies);
  const DPX_TableInfo* info = manager.collectDetails();
  EXPECT_EQ(info->getListRows(), (Rows{{"USD", "Dollar", ""},
                                       {"USD", "Dollar", ""},
                                       {"JPY", "Yen", "1"},
                                       {"EUR", "Euro", "0"},
                                       {"EUR", "Euro", "0"}}));
  ASSERT_EQ(info->getDetailRecords().size(), 5u);
  EXPECT_EQ(info->getDetailRecords()[2].getValue(0), dpx::Variant(std::string("JPY")));
}

// Categories whose key property is not shown but held by the key column (an
// entry's number, a due date's code) are listed from their table too: the
// list holds what the business objects give, after asking them only a few
// times, not once a record.
TEST_P(RecordList, RecordsWhoseKeyIsTheirNumberAreListedFromTheirTable) {
  RegisterCategoryClasses();
  CopyFixture fx(GetParam());
  // More than one query's keys, texts that need escaping, NULLs and empty texts.
  CopyFixture::Exec(*fx.base,
                    "DELETE FROM OJDT; DELETE FROM OCDT; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                    "WHERE i < 1100) INSERT INTO OJDT (TransId, TransType, CreateDate, Ref1, Ref2, Project, Number, "
                    "Memo) SELECT i, CASE i % 3 WHEN 0 THEN '30' WHEN 1 THEN '-2' ELSE '30' END, "
                    "printf('2026-%02d-%02d', i % 12 + 1, i % 28 + 1), 'R&<' || i || '>', CASE WHEN i % 5 = 0 THEN "
                    "NULL ELSE '' END, CASE WHEN i % 4 = 0 THEN 'P''1' END, i * 2, 'Memo \"' || (i % 9) || '\"' "
                    "FROM n; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
                    "INSERT INTO OCDT (Code, Name) SELECT i, CASE WHEN i % 50 = 0 THEN NULL ELSE 'Due & <' || i || "
                    "'>' END FROM n;");
  struct Case {
    std::string key;
    int type;
    size_t records;
  } cases[] = {{"DPX_TRN_MANUALJOURNALENTRIES_100", 30, 733}, {"DPX_TRN_CCPAYMENTS_100", 71, 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The 60th fetch of a business object from now on fails: the list must
    // not come near it. The fetches it leaves tell how many it made.
    constexpr int kFailing = 60;
    fx.base->InjectFault("GetByKey:" + std::to_string(c.type), kFailing);
    const size_t rows = DPX_CategoryFactory(&fx.context).createManager(c.key)->collectDetails()->getListRows().size();
    auto object = fx.base->GetBusinessObject(c.type);
    int left = 0;
    for (bool failed = false; !failed && left < kFailing; ++left) {
      try {
        dpx::records::GetByKey(*object, {dpx::Variant(int64_t{1})});
      } catch (const dpx::HostError&) {
        failed = true;
      }
    }
    const int fetched = kFailing - left;
    EXPECT_EQ(rows, c.records);
    EXPECT_LT(fetched, 30);
    EXPECT_EQ(ExpectListedAsTheObjectsGive(fx.context, *fx.base, c.key), c.records);
  }
}

INSTANTIATE_TEST_SUITE_P(ServerTypes, RecordList, ::testing::ValuesIn(dpx::test::kServerTypes));

}  // namespace
