// Rows that travel with a category's records (an alert's recipients, a
// template's account lines, a user's default layouts) and name a record the
// target lacks are not written, and never in silence: the line of the record
// they belong to names each, and a row that belongs to no record of the copy
// has a failed line of its own. Every case runs with the target as server
// type 5 and with the default dialect.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/categories/category_copy.h"

namespace {

using dpx::test::CopyFixture;
using Lines = std::vector<std::string>;

class DroppedRows : public ::testing::TestWithParam<int> {};

struct Case {
  std::string name;
  std::string key;
  std::function<void(CopyFixture&)> seed;
  // Changes the blocks read from the base before they are written (a file
  // may hold what a base never gives); without it the copy runs as the
  // driver runs it.
  std::function<void(std::vector<DPX_OperationArgs>&)> edit;
  std::string rowsQuery;
  std::string rows;  // the target's rows afterwards
  Lines lines;
};

// "O'Neil's" names a recipient the target lacks (oneil), "Open" none.
void SeedAlerts(CopyFixture& fx) {
  CopyFixture::Exec(*fx.base, "INSERT INTO OUSR (INTERNAL_K, USERID, USER_CODE, U_NAME, SUPERUSER, Locked) VALUES "
                              "(11, 11, 'oneil', 'O''Neil', 'N', 'N');"
                              "INSERT INTO OALT VALUES (2, 'Open', 'U', 1, NULL), (3, 'O''Neil''s', 'U', 0, NULL);"
                              "INSERT INTO ALT1 VALUES (2, 2), (3, 2), (3, 11);");
  CopyFixture::Exec(*fx.target, "INSERT INTO ONNM VALUES ('80', 1, 0);");
}

// One template whose second line names an account the target lacks.
void SeedTemplates(CopyFixture& fx) {
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('A101', 'Cash', '10-100'), "
                    "('A102', 'O''Brien''s & <Co>', '10-200');"
                    "INSERT INTO OFRT (AbsId, Name) VALUES (1, 'Sheet');"
                    "INSERT INTO OFRC (CatId, TemplateId, Name) VALUES (1, 1, 'Assets');"
                    "INSERT INTO FRC1 (AcctCode, CatId, TemplateId) VALUES ('A101', 1, 1), ('A102', 1, 1);");
  CopyFixture::Exec(*fx.target, "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('T1', 'Cash', '10-100');"
                                "INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES ('95', 1, 0);");
}

// oneil, whom the target lacks, has a default layout.
void SeedLayouts(CopyFixture& fx) {
  CopyFixture::Exec(*fx.base, "INSERT INTO OUSR (INTERNAL_K, USERID, USER_CODE, U_NAME, SUPERUSER) VALUES "
                              "(14, 4, 'oneil', 'O''Neil', 'N');"
                              "INSERT INTO RDOC (DocCode, DocName, TypeCode) VALUES ('R1', 'Invoice', 'INV1');"
                              "INSERT INTO RDFL (DoumntDode, UserId, CardCode, DfltReport) VALUES "
                              "('INV1', 2, 'C1', 'R1'), ('INV1', 4, 'C2', 'R1');");
  CopyFixture::Exec(*fx.target, "INSERT INTO RDOC (DocCode, DocName, TypeCode) VALUES ('R1', 'Invoice', 'INV1');");
}

// The users' block without oneil: his row is none of the users copied.
void WithoutOneil(std::vector<DPX_OperationArgs>& blocks) {
  for (DPX_OperationArgs& block : blocks)
    if (block.tableName == "OUSR")
      std::erase_if(block.dataItems, [](const DPX_OperationArgs::DataItem& item) {
        return item.xml.find(">oneil<") != std::string::npos;
      });
}

TEST_P(DroppedRows, ARowTheTargetCannotTakeIsNamed) {
  const Case cases[] = {
      {"an alert's recipient whose user the target lacks, on the alert's line", "DPX_TRN_ALERTS_100", SeedAlerts,
       nullptr, "SELECT OALT.Name || ':' || UserSign FROM ALT1 JOIN OALT ON OALT.Code = ALT1.Code ORDER BY 1",
       "O'Neil's:2,Open:2",
       {"DPX_TRN_ALERTS_100|212|402|2|Open||||",
        "DPX_TRN_ALERTS_100|212|402|3|O'Neil's||||Written without Recipient 'oneil': the target has no such user"}},
      {"a template's line whose account the target lacks, on the template's line",
       "DPX_TRN_FINANCIALREPORTTMPL_100", SeedTemplates, nullptr,
       "SELECT TemplateId || ':' || CatId || ':' || AcctCode FROM FRC1 ORDER BY 1", "1:1:T1",
       {"DPX_TRN_FINANCIALREPORTTMPL_100|212|402|1|Sheet||||Written without Account line 'O'Brien's & <Co>': the "
        "target has no such account"}},
      {"a default layout of a user the target lacks and the copy does not list, on a line of its own",
       "DPX_TRN_DEFAULTLAYOUTS_100", SeedLayouts, WithoutOneil,
       "SELECT UserId || ':' || CardCode || ':' || DfltReport FROM RDFL ORDER BY 1", "2:C1:R1",
       {"DPX_TRN_DEFAULTLAYOUTS_100|213|402|manager|Manager|manager|Manager||",
        "DPX_TRN_DEFAULTLAYOUTS_100|213|402|clerk|Clerk O'Hara|clerk|Clerk O'Hara||",
        "DPX_TRN_DEFAULTLAYOUTS_100|212|403|INV1, C2|||||Not written: the row's user is none of the users copied; "
        "The target has no user 'oneil'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyFixture fx(GetParam());
    c.seed(fx);
    if (c.edit) {
      std::vector<DPX_OperationArgs> blocks = dpx::test::ReadCategory(fx, c.key);
      c.edit(blocks);
      dpx::test::WriteCategory(fx, c.key, std::move(blocks), 4);
    } else {
      EXPECT_EQ(dpx::test::CopyThroughDriver(fx, c.key, 4), dpx::S_OK);
    }
    EXPECT_EQ(CopyFixture::Column(*fx.target, c.rowsQuery), c.rows);
    EXPECT_EQ(fx.logLines(), c.lines);
  }
}

INSTANTIATE_TEST_SUITE_P(ServerTypes, DroppedRows, ::testing::ValuesIn(dpx::test::kServerTypes));

}  // namespace
