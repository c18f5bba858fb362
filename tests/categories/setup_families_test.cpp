// The setup categories of the two definition tables, end to end between two
// simulated companies: each category over the copy methods 0 to 4, with a
// record only the base has (A), one both have under different keys (B) and
// one only the target has (C); then the rules single categories add. Every
// case runs with the target as server type 5 and with the default dialect.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "categories/category_classes.h"
#include "categories/setup/setup_category_tables.h"
#include "engine/category_factory.h"
#include "tests/support/copy_fixture.h"

namespace {

using dpx::test::CopyFixture;
using Lines = std::vector<std::string>;

// Reads the category from the base with one manager and writes it with a
// fresh one, both made by the category factory, as the copy driver does.
void Copy(CopyFixture& fx, const std::string& key, uint8_t method, std::vector<DPX_DetailRecord> chosen = {}) {
  // Registration runs on every Copy, and several tests also call it themselves first, so it is
  // reached more than once for one fixture before a manager is made.
  RegisterCategoryClasses();
  // Both managers come from this one factory and so work against the same fixture context, which
  // holds the base and the target companies.
  DPX_CategoryFactory factory(&fx.context);
  // The reader fills these blocks and the writer consumes them; they are all that passes from the
  // read of the base to the write into the target.
  std::vector<DPX_OperationArgs> blocks;
  {
    // The inner scope ends the reader's life before the writer exists, so the write pass runs with
    // only a freshly created manager holding state for this key.
    std::unique_ptr<DPX_DIInterface> reader = factory.createManager(key);
    // An ASSERT in a void helper only returns from Copy; the calling test keeps running, and its
    // later expectations then report on a target left unwritten. The key goes into the failure
    // message.
    ASSERT_NE(reader, nullptr) << key;
    // The chosen records are moved in; the tests pass an empty list to copy every record, and a
    // single record holding its key value to copy that one alone.
    reader->readFromDB(blocks, std::move(chosen));
  }
  // A second, separate manager for the same key, so nothing the reader kept can carry into the
  // write.
  std::unique_ptr<DPX_DIInterface> writer = factory.createManager(key);
  ASSERT_NE(writer, nullptr);
  // The copy method decides what the write pass does; the blocks are the same whatever the method.
  writer->writeData(blocks, method);
}

// One category: the rows of both companies, how the target's rows read, and
// what each copy method leaves behind.
struct FamilyCase {
  // The category key the factory creates a manager for; every key here begins with "DPX_TRN_",
  // which the test names strip.
  const char* key;
  // May hold several statements joined by ';', as the payment methods case fills the format table
  // before the methods.
  const char* base;    // SQL filling the base's table: A and B
  const char* target;  // the target's: B (under another key, or renamed where the key is the match) and C
  // Each row concatenates its columns with ':' and the fixture joins rows with ',', so a result
  // reads like "5:B:2,6:C:3" in the query's order.
  const char* rows;    // the target's rows as one text each
  // The target after method 0 alone: that run only removes, so B keeps its target text here, as
  // "5:B" in most cases.
  const char* afterRemoval = "";
  // B takes the base's values, C is untouched and A is added; where the key is not the match, A
  // takes the key after the target's highest, as 7 after 6 in "5:B:2,6:C:3,7:A:1".
  const char* afterAddOrUpdate = "";  // methods 1 and 4
  // B takes the base's values while A is not added, as "5:B:2,6:C:3" for payment terms.
  const char* afterUpdate = "";       // method 2
  // A arrives, at 7 where keys are renumbered, while B keeps the target's values, as "5:B:9" for
  // payment terms.
  const char* afterAdd = "";          // method 3
  // An add's line carries only the base record's key and text, as "A|Alpha", with every later
  // field empty.
  const char* addedA = "";            // the log line of A's add
  // An update's line adds the target's key, the new text and, last, the text before, as
  // "B|Beta|B|Beta|Beta old"; categories matched by number show numbers there, as "2|B|5|B|B old".
  const char* updatedB = "";          // the log line of B's update
  // Removal lines fill only the target's key and text, as "|||C|Gamma||"; in kCases the only row
  // removed is C.
  Lines removed{};               // the removal pass's lines
};

// Replace All's removal pass removes C alone: B, which the base has too, stays
// for the write pass to replace.
const std::vector<FamilyCase> kCases = {
    // A's format is in the target under another key; B names none.
    {"DPX_TRN_PAYMENTMETHODS_100",
     "INSERT INTO OFRM VALUES (1, 'Cheque''s', 1);"
     "INSERT INTO OPYM (PayMethCod, Descript, Type, Format) VALUES ('A', 'Alpha', 'I', 1), ('B', 'Beta', 'O', NULL)",
     "INSERT INTO OFRM VALUES (7, 'Cheque''s', 1);"
     "INSERT INTO OPYM (PayMethCod, Descript, Type, Format) VALUES ('B', 'Beta old', 'I', 7), ('C', 'Gamma', 'I', NULL)",
     "SELECT PayMethCod || ':' || Descript || ':' || IFNULL(Format, '') FROM OPYM ORDER BY PayMethCod",
     "B:Beta old:7", "A:Alpha:7,B:Beta:,C:Gamma:", "B:Beta:,C:Gamma:", "A:Alpha:7,B:Beta old:7,C:Gamma:",
     "DPX_TRN_PAYMENTMETHODS_100|212|402|A|Alpha||||",
     "DPX_TRN_PAYMENTMETHODS_100|213|402|B|Beta|B|Beta|Beta old|",
     {"DPX_TRN_PAYMENTMETHODS_100|404|402|||C|Gamma||"}},
    // A dunning level is its level number; the removal pass goes from the highest.
    {"DPX_TRN_DUNNINGLEVELS_100",
     "INSERT INTO ODUN VALUES (1, 10), (2, 20)",
     "INSERT INTO ODUN VALUES (2, 99), (3, 30)",
     "SELECT LineNum || ':' || LetrFormat FROM ODUN ORDER BY LineNum",
     "2:99", "1:10,2:20,3:30", "2:20,3:30", "1:10,2:99,3:30",
     "DPX_TRN_DUNNINGLEVELS_100|212|402|1|10||||",
     "DPX_TRN_DUNNINGLEVELS_100|213|402|2|20|2|20|99|",
     {"DPX_TRN_DUNNINGLEVELS_100|404|402|||3|30||"}},
    {"DPX_TRN_PAYMENTTERMS_100",
     "INSERT INTO OCTG (GroupNum, PymntGroup, ExtraDays) VALUES (1, 'A', 1), (2, 'B', 2)",
     "INSERT INTO OCTG (GroupNum, PymntGroup, ExtraDays) VALUES (5, 'B', 9), (6, 'C', 3)",
     "SELECT GroupNum || ':' || PymntGroup || ':' || ExtraDays FROM OCTG ORDER BY GroupNum",
     "5:B:9", "5:B:2,6:C:3,7:A:1", "5:B:2,6:C:3", "5:B:9,6:C:3,7:A:1",
     "DPX_TRN_PAYMENTTERMS_100|212|402|A|A||||",
     "DPX_TRN_PAYMENTTERMS_100|213|402|B|B|B|B|B|",
     {"DPX_TRN_PAYMENTTERMS_100|404|402|||C|C||"}},
    {"DPX_TRN_COMMISIONGROUPS_100",
     "INSERT INTO OCOG VALUES (1, 'A', 1), (2, 'B', 2)",
     "INSERT INTO OCOG VALUES (5, 'B', 9), (6, 'C', 3)",
     "SELECT GroupCode || ':' || GroupName || ':' || Commission FROM OCOG ORDER BY GroupCode",
     "5:B:9.0", "5:B:2.0,6:C:3.0,7:A:1.0", "5:B:2.0,6:C:3.0", "5:B:9.0,6:C:3.0,7:A:1.0",
     "DPX_TRN_COMMISIONGROUPS_100|212|402|A|1.00||||",
     "DPX_TRN_COMMISIONGROUPS_100|213|402|B|2.00|B|2.00|9.00|",
     {"DPX_TRN_COMMISIONGROUPS_100|404|402|||C|3.00||"}},
    {"DPX_TRN_RELTNSHPS_40",
     "INSERT INTO OORL VALUES (1, 'A'), (2, 'B')",
     "INSERT INTO OORL VALUES (5, 'B'), (6, 'C')",
     "SELECT OrlCode || ':' || OrlDesc FROM OORL ORDER BY OrlCode",
     "5:B", "5:B,6:C,7:A", "5:B,6:C", "5:B,6:C,7:A",
     "DPX_TRN_RELTNSHPS_40|212|402|A|A||||",
     "DPX_TRN_RELTNSHPS_40|213|402|B|B|B|B|B|",
     {"DPX_TRN_RELTNSHPS_40|404|402|||C|C||"}},
    {"DPX_TRN_SALESSTAGES_100",
     "INSERT INTO OOST VALUES (1, 'A'), (2, 'B')",
     "INSERT INTO OOST VALUES (5, 'B'), (6, 'C')",
     "SELECT Num || ':' || Descript FROM OOST ORDER BY Num",
     "5:B", "5:B,6:C,7:A", "5:B,6:C", "5:B,6:C,7:A",
     "DPX_TRN_SALESSTAGES_100|212|402|A|A||||",
     "DPX_TRN_SALESSTAGES_100|213|402|B|B|B|B|B|",
     {"DPX_TRN_SALESSTAGES_100|404|402|||C|C||"}},
    {"DPX_TRN_LANDEDCOSTS_100",
     "INSERT INTO OALC VALUES ('A', 'Alpha', 0), ('B', 'Beta', 2)",
     "INSERT INTO OALC VALUES ('B', 'Beta old', 1), ('C', 'Gamma', 3)",
     "SELECT AlcCode || ':' || AlcName || ':' || OhType FROM OALC ORDER BY AlcCode",
     "B:Beta old:1", "A:Alpha:0,B:Beta:2,C:Gamma:3", "B:Beta:2,C:Gamma:3", "A:Alpha:0,B:Beta old:1,C:Gamma:3",
     "DPX_TRN_LANDEDCOSTS_100|212|402|A|Alpha||||",
     "DPX_TRN_LANDEDCOSTS_100|213|402|B|Beta|B|Beta|Beta old|",
     {"DPX_TRN_LANDEDCOSTS_100|404|402|||C|Gamma||"}},
    {"DPX_TRN_BPPRIORITIES_100",
     "INSERT INTO OBPP VALUES (1, 'A'), (2, 'B')",
     "INSERT INTO OBPP VALUES (5, 'B'), (6, 'C')",
     "SELECT PrioCode || ':' || PrioDesc FROM OBPP ORDER BY PrioCode",
     "5:B", "5:B,6:C,7:A", "5:B,6:C", "5:B,6:C,7:A",
     "DPX_TRN_BPPRIORITIES_100|212|402|A|A||||",
     "DPX_TRN_BPPRIORITIES_100|213|402|B|B|B|B|B|",
     {"DPX_TRN_BPPRIORITIES_100|404|402|||C|C||"}},
    {"DPX_TRN_LOCATIONS_100",
     "INSERT INTO OLCT VALUES (1, 'A'), (2, 'B')",
     "INSERT INTO OLCT VALUES (5, 'B'), (6, 'C')",
     "SELECT Code || ':' || Location FROM OLCT ORDER BY Code",
     "5:B", "5:B,6:C,7:A", "5:B,6:C", "5:B,6:C,7:A",
     "DPX_TRN_LOCATIONS_100|212|402|A|A||||",
     "DPX_TRN_LOCATIONS_100|213|402|B|B|B|B|B|",
     {"DPX_TRN_LOCATIONS_100|404|402|||C|C||"}},
    {"DPX_TRN_UOMLENGTHWIDTH_100",
     "INSERT INTO OLGT VALUES (1, 'A', 'Alpha', 1), (2, 'B', 'Beta', 2)",
     "INSERT INTO OLGT VALUES (5, 'B', 'Beta old', 9), (6, 'C', 'Gamma', 3)",
     "SELECT UnitCode || ':' || UnitDisply || ':' || UnitName || ':' || SizeInMM FROM OLGT ORDER BY UnitCode",
     "5:B:Beta old:9.0", "5:B:Beta:2.0,6:C:Gamma:3.0,7:A:Alpha:1.0", "5:B:Beta:2.0,6:C:Gamma:3.0", "5:B:Beta old:9.0,6:C:Gamma:3.0,7:A:Alpha:1.0",
     "DPX_TRN_UOMLENGTHWIDTH_100|212|402|A|Alpha||||",
     "DPX_TRN_UOMLENGTHWIDTH_100|213|402|B|Beta|B|Beta|Beta old|",
     {"DPX_TRN_UOMLENGTHWIDTH_100|404|402|||C|Gamma||"}},
    {"DPX_TRN_UOMWEIGHT_100",
     "INSERT INTO OWGT VALUES (1, 'A', 'Alpha', 1), (2, 'B', 'Beta', 2)",
     "INSERT INTO OWGT VALUES (5, 'B', 'Beta old', 9), (6, 'C', 'Gamma', 3)",
     "SELECT UnitCode || ':' || UnitDisply || ':' || UnitName || ':' || WightInMG FROM OWGT ORDER BY UnitCode",
     "5:B:Beta old:9.0", "5:B:Beta:2.0,6:C:Gamma:3.0,7:A:Alpha:1.0", "5:B:Beta:2.0,6:C:Gamma:3.0", "5:B:Beta old:9.0,6:C:Gamma:3.0,7:A:Alpha:1.0",
     "DPX_TRN_UOMWEIGHT_100|212|402|A|Alpha||||",
     "DPX_TRN_UOMWEIGHT_100|213|402|B|Beta|B|Beta|Beta old|",
     {"DPX_TRN_UOMWEIGHT_100|404|402|||C|Gamma||"}},
    {"DPX_TRN_CUSTOMGROUPS_100",
     "INSERT INTO OARG VALUES (-1, 'Default', 0, 0, 0, 0), (1, 'A', 10, 1, 0, 0), (2, 'B', 20, 2, 0, 0)",
     "INSERT INTO OARG VALUES (-1, 'Default', 0, 0, 0, 0), (5, 'B', 90, 9, 0, 0), (6, 'C', 30, 3, 0, 0)",
     "SELECT CstGrpCode || ':' || CstGrpName || ':' || GroupNum FROM OARG ORDER BY CstGrpCode",
     "-1:Default:0,5:B:90", "-1:Default:0,5:B:20,6:C:30,7:A:10", "-1:Default:0,5:B:20,6:C:30", "-1:Default:0,5:B:90,6:C:30,7:A:10",
     "DPX_TRN_CUSTOMGROUPS_100|212|402|A|10||||",
     "DPX_TRN_CUSTOMGROUPS_100|213|402|B|20|B|20|90|",
     {"DPX_TRN_CUSTOMGROUPS_100|404|402|||C|30||"}},
    {"DPX_TRN_MANUFACTURERS_100",
     "INSERT INTO OMRC VALUES (1, 'A'), (2, 'B')",
     "INSERT INTO OMRC VALUES (5, 'B'), (6, 'C')",
     "SELECT FirmCode || ':' || FirmName FROM OMRC ORDER BY FirmCode",
     "5:B", "5:B,6:C,7:A", "5:B,6:C", "5:B,6:C,7:A",
     "DPX_TRN_MANUFACTURERS_100|212|402|A|A||||",
     "DPX_TRN_MANUFACTURERS_100|213|402|B|B|B|B|B|",
     {"DPX_TRN_MANUFACTURERS_100|404|402|||C|C||"}},
    {"DPX_TRN_SHIPPINGTYPES_100",
     "INSERT INTO OSHP VALUES (1, 'A'), (2, 'B')",
     "INSERT INTO OSHP VALUES (5, 'B'), (6, 'C')",
     "SELECT TrnspCode || ':' || TrnspName FROM OSHP ORDER BY TrnspCode",
     "5:B", "5:B,6:C,7:A", "5:B,6:C", "5:B,6:C,7:A",
     "DPX_TRN_SHIPPINGTYPES_100|212|402|A|A||||",
     "DPX_TRN_SHIPPINGTYPES_100|213|402|B|B|B|B|B|",
     {"DPX_TRN_SHIPPINGTYPES_100|404|402|||C|C||"}},
    {"DPX_TRN_TEMPLATES_100",
     "INSERT INTO OCTT VALUES ('A', 'Alpha', NULL), ('B', 'Beta', NULL)",
     "INSERT INTO OCTT VALUES ('B', 'Beta old', NULL), ('C', 'Gamma', NULL)",
     "SELECT TmpltName || ':' || Descriptio FROM OCTT ORDER BY TmpltName",
     "B:Beta old", "A:Alpha,B:Beta,C:Gamma", "B:Beta,C:Gamma", "A:Alpha,B:Beta old,C:Gamma",
     "DPX_TRN_TEMPLATES_100|212|402|A|Alpha||||",
     "DPX_TRN_TEMPLATES_100|213|402|B|Beta|B|Beta|Beta old|",
     {"DPX_TRN_TEMPLATES_100|404|402|||C|Gamma||"}},
    {"DPX_TRN_PACKAGETYPES_100",
     "INSERT INTO OPKG VALUES (1, 'A'), (2, 'B')",
     "INSERT INTO OPKG VALUES (5, 'B'), (6, 'C')",
     "SELECT PkgCode || ':' || PkgType FROM OPKG ORDER BY PkgCode",
     "5:B", "5:B,6:C,7:A", "5:B,6:C", "5:B,6:C,7:A",
     "DPX_TRN_PACKAGETYPES_100|212|402|A|A||||",
     "DPX_TRN_PACKAGETYPES_100|213|402|B|B|B|B|B|",
     {"DPX_TRN_PACKAGETYPES_100|404|402|||C|C||"}},
    {"DPX_TRN_CREDITSUPPLIERS_100",
     "INSERT INTO OPVL VALUES (1, 'A', 'VA'), (2, 'B', 'VB')",
     "INSERT INTO OPVL VALUES (5, 'B old', 'VB'), (6, 'C', 'VC')",
     "SELECT Code || ':' || Name || ':' || ConsolNum FROM OPVL ORDER BY Code",
     "5:B old:VB", "5:B:VB,6:C:VC,7:A:VA", "5:B:VB,6:C:VC", "5:B old:VB,6:C:VC,7:A:VA",
     "DPX_TRN_CREDITSUPPLIERS_100|212|402|1|A||||",
     "DPX_TRN_CREDITSUPPLIERS_100|213|402|2|B|5|B|B old|",
     {"DPX_TRN_CREDITSUPPLIERS_100|404|402|||6|C||"}},
    {"DPX_TRN_PAYMENTBLOCKS_100",
     "INSERT INTO OPYB VALUES (1, 'A'), (2, 'B')",
     "INSERT INTO OPYB VALUES (5, 'B'), (6, 'C')",
     "SELECT AbsEntry || ':' || PayBlock FROM OPYB ORDER BY AbsEntry",
     "5:B", "5:B,6:C,7:A", "5:B,6:C", "5:B,6:C,7:A",
     "DPX_TRN_PAYMENTBLOCKS_100|212|402|1|A||||",
     "DPX_TRN_PAYMENTBLOCKS_100|213|402|2|B|5|B|B|",
     {"DPX_TRN_PAYMENTBLOCKS_100|404|402|||6|C||"}},
    {"DPX_TRN_PROJECTS_100",
     "INSERT INTO OPRJ VALUES ('A', 'Alpha'), ('B', 'Beta')",
     "INSERT INTO OPRJ VALUES ('B', 'Beta old'), ('C', 'Gamma')",
     "SELECT PrjCode || ':' || PrjName FROM OPRJ ORDER BY PrjCode",
     "B:Beta old", "A:Alpha,B:Beta,C:Gamma", "B:Beta,C:Gamma", "A:Alpha,B:Beta old,C:Gamma",
     "DPX_TRN_PROJECTS_100|212|402|A|Alpha||||",
     "DPX_TRN_PROJECTS_100|213|402|B|Beta|B|Beta|Beta old|",
     {"DPX_TRN_PROJECTS_100|404|402|||C|Gamma||"}},
    {"DPX_TRN_PARTNERS_100",
     "INSERT INTO OPRT VALUES (1, 'A', 1, NULL, 'ma'), (2, 'B', 2, NULL, 'mb')",
     "INSERT INTO OPRT VALUES (5, 'B', 1, NULL, 'old'), (6, 'C', 1, NULL, 'mc')",
     "SELECT PrtId || ':' || Name || ':' || Memo FROM OPRT ORDER BY PrtId",
     "5:B:old", "5:B:mb,6:C:mc,7:A:ma", "5:B:mb,6:C:mc", "5:B:old,6:C:mc,7:A:ma",
     "DPX_TRN_PARTNERS_100|212|402|A|ma||||",
     "DPX_TRN_PARTNERS_100|213|402|B|mb|B|mb|old|",
     {"DPX_TRN_PARTNERS_100|404|402|||C|mc||"}},
    {"DPX_TRN_COMPETITORS_100",
     "INSERT INTO OCMT VALUES (1, 'A', 1, 'ma'), (2, 'B', 2, 'mb')",
     "INSERT INTO OCMT VALUES (5, 'B', 1, 'old'), (6, 'C', 3, 'mc')",
     "SELECT CompetId || ':' || Name || ':' || Memo FROM OCMT ORDER BY CompetId",
     "5:B:old", "5:B:mb,6:C:mc,7:A:ma", "5:B:mb,6:C:mc", "5:B:old,6:C:mc,7:A:ma",
     "DPX_TRN_COMPETITORS_100|212|402|A|ma||||",
     "DPX_TRN_COMPETITORS_100|213|402|B|mb|B|mb|old|",
     {"DPX_TRN_COMPETITORS_100|404|402|||C|mc||"}},
    {"DPX_TRN_CUSTOMERGROUPS_100",
     "INSERT INTO OCRG VALUES (1, 'A', 'C'), (2, 'B', 'C')",
     "INSERT INTO OCRG VALUES (5, 'B', 'C'), (6, 'C', 'C')",
     "SELECT GroupCode || ':' || GroupName || ':' || GroupType FROM OCRG ORDER BY GroupCode",
     "5:B:C", "5:B:C,6:C:C,7:A:C", "5:B:C,6:C:C", "5:B:C,6:C:C,7:A:C",
     "DPX_TRN_CUSTOMERGROUPS_100|212|402|1|A||||",
     "DPX_TRN_CUSTOMERGROUPS_100|213|402|2|B|5|B|B|",
     {"DPX_TRN_CUSTOMERGROUPS_100|404|402|||6|C||"}},
    {"DPX_TRN_SUPPLIERGROUPS_100",
     "INSERT INTO OCRG VALUES (1, 'A', 'S'), (2, 'B', 'S')",
     "INSERT INTO OCRG VALUES (5, 'B', 'S'), (6, 'C', 'S')",
     "SELECT GroupCode || ':' || GroupName || ':' || GroupType FROM OCRG ORDER BY GroupCode",
     "5:B:S", "5:B:S,6:C:S,7:A:S", "5:B:S,6:C:S", "5:B:S,6:C:S,7:A:S",
     "DPX_TRN_SUPPLIERGROUPS_100|212|402|1|A||||",
     "DPX_TRN_SUPPLIERGROUPS_100|213|402|2|B|5|B|B|",
     {"DPX_TRN_SUPPLIERGROUPS_100|404|402|||6|C||"}},
    {"DPX_TRN_BPPROPERTIES_100",
     "INSERT INTO OCQG VALUES (1, 'A'), (2, 'B')",
     "INSERT INTO OCQG VALUES (5, 'B'), (6, 'C')",
     "SELECT GroupCode || ':' || GroupName FROM OCQG ORDER BY GroupCode",
     "5:B", "5:B,6:C,7:A", "5:B,6:C", "5:B,6:C,7:A",
     "DPX_TRN_BPPROPERTIES_100|212|402|A|A||||",
     "DPX_TRN_BPPROPERTIES_100|213|402|B|B|B|B|B|",
     {"DPX_TRN_BPPROPERTIES_100|404|402|||C|C||"}},
    {"DPX_TRN_INVENTORYCYCLES_100",
     "INSERT INTO OCYC VALUES (1, 'A', 0, '20260105', 800), (2, 'B', 1, '20260106', 900)",
     "INSERT INTO OCYC VALUES (5, 'B', 2, '20250101', 700), (6, 'C', 3, '20250102', 600)",
     "SELECT Code || ':' || Name || ':' || Frequency || ':' || NextDate FROM OCYC ORDER BY Code",
     "5:B:2:20250101", "5:B:1:20260106,6:C:3:20250102,7:A:0:20260105", "5:B:1:20260106,6:C:3:20250102", "5:B:2:20250101,6:C:3:20250102,7:A:0:20260105",
     "DPX_TRN_INVENTORYCYCLES_100|212|402|1|A||||",
     "DPX_TRN_INVENTORYCYCLES_100|213|402|2|B|5|B|B|",
     {"DPX_TRN_INVENTORYCYCLES_100|404|402|||6|C||"}},
    {"DPX_TRN_ITEMPROPERTIES_100",
     "INSERT INTO OITG VALUES (1, 'A'), (2, 'B')",
     "INSERT INTO OITG VALUES (2, 'B old'), (6, 'C')",
     "SELECT ItmsTypCod || ':' || ItmsGrpNam FROM OITG ORDER BY ItmsTypCod",
     "2:B old", "1:A,2:B,6:C", "2:B,6:C", "1:A,2:B old,6:C",
     "DPX_TRN_ITEMPROPERTIES_100|212|402|1|A||||",
     "DPX_TRN_ITEMPROPERTIES_100|213|402|2|B|2|B|B old|",
     {"DPX_TRN_ITEMPROPERTIES_100|404|402|||6|C||"}},
    {"DPX_TRN_PREDEFINEDTEXT_100",
     "INSERT INTO OPDT VALUES (1, 'A', 'ta'), (2, 'B', 'tb')",
     "INSERT INTO OPDT VALUES (5, 'B', 'old'), (6, 'C', 'tc')",
     "SELECT AbsEntry || ':' || TextCode || ':' || Text FROM OPDT ORDER BY AbsEntry",
     "5:B:old", "5:B:tb,6:C:tc,7:A:ta", "5:B:tb,6:C:tc", "5:B:old,6:C:tc,7:A:ta",
     "DPX_TRN_PREDEFINEDTEXT_100|212|402|A|ta||||",
     "DPX_TRN_PREDEFINEDTEXT_100|213|402|B|tb|B|tb|old|",
     {"DPX_TRN_PREDEFINEDTEXT_100|404|402|||C|tc||"}},
};

using CaseParam = std::tuple<int, size_t>;  // server type, index into kCases

// Parameterised on a server type and an index into kCases, so each category runs once for each
// server type listed in dpx::test::kServerTypes.
class EveryCategory : public ::testing::TestWithParam<CaseParam> {};

TEST_P(EveryCategory, CopiesByEachMethod) {
  const auto [serverType, index] = GetParam();
  // The index comes from a Range over kCases.size(), so it always names an existing case.
  const FamilyCase& c = kCases[index];
  // The five methods run in turn, each on its own new fixture, so no method sees what an earlier
  // one wrote.
  for (uint8_t method = 0; method <= 4; ++method) {
    // Names the method in any failure reported from this pass of the loop.
    SCOPED_TRACE("method " + std::to_string(method));
    CopyFixture fx(serverType);
    // Exec runs the case's SQL against the base before any copy; the target is filled the same way
    // on the next line.
    CopyFixture::Exec(*fx.base, c.base);
    CopyFixture::Exec(*fx.target, c.target);
    // One copy by this method; the switch then checks the target's rows and the log lines the copy
    // left.
    Copy(fx, c.key, method);
    switch (method) {
      case 0:
        // Method 0 leaves only what the removal pass did; the custom groups' -1 row stays in each
        // of their results and never appears among removed lines.
        EXPECT_EQ(CopyFixture::Column(*fx.target, c.rows), c.afterRemoval);
        EXPECT_EQ(fx.logLines(), c.removed);
        break;
      case 2:  // A has no counterpart: nothing written, no line
        // With no A the target holds just B in the base's values next to C.
        EXPECT_EQ(CopyFixture::Column(*fx.target, c.rows), c.afterUpdate);
        EXPECT_EQ(fx.logLines(), Lines{c.updatedB});
        break;
      case 3:  // B has one: left as it is, no line
        // A is the only row written; B's values are the target's own.
        EXPECT_EQ(CopyFixture::Column(*fx.target, c.rows), c.afterAdd);
        EXPECT_EQ(fx.logLines(), Lines{c.addedA});
        break;
      // Methods 1 and 4 are expected to leave the same rows and the same two lines.
      default:
        EXPECT_EQ(CopyFixture::Column(*fx.target, c.rows), c.afterAddOrUpdate);
        // The expected order puts A's add line before B's update line.
        EXPECT_EQ(fx.logLines(), (Lines{c.addedA, c.updatedB}));
        break;
    }
  }
}

// Crosses every server type in dpx::test::kServerTypes with every index of kCases.
INSTANTIATE_TEST_SUITE_P(SetupCopy, EveryCategory,
                         ::testing::Combine(::testing::ValuesIn(dpx::test::kServerTypes),
                                            ::testing::Range(size_t{0}, kCases.size())),
                         [](const ::testing::TestParamInfo<CaseParam>& info) {
                           // The case's key, picked by the index half of the parameter.
                           std::string key = kCases[std::get<1>(info.param)].key;
                           // Drops the "DPX_TRN_" prefix; substr assumes each key starts with it,
                           // which every key in kCases does.
                           key = key.substr(std::string("DPX_TRN_").size());
                           // Yields names such as "PAYMENTMETHODS_100_ServerType5", made only of
                           // letters, digits and underscores as gtest names need.
                           return key + "_ServerType" + std::to_string(std::get<0>(info.param));
                         });

// --- The rules single categories add.

class SetupRules : public ::testing::TestWithParam<int> {};

// Each row of both definition tables must have a kCases entry with its key, so a category added to
// a table without a case here fails; a case with no table row is not caught.
TEST_P(SetupRules, EveryDefinitionRowHasItsCase) {
  std::vector<std::string> keys;
  for (const FamilyCase& c : kCases) keys.push_back(c.key);
  // One EXPECT per definition row, comparing its key with each case key as a std::string.
  for (const auto& row : SetupObjectCategories()) EXPECT_NE(std::find(keys.begin(), keys.end(), row.key), keys.end());
  for (const auto& row : SetupTableCategories()) EXPECT_NE(std::find(keys.begin(), keys.end(), row.key), keys.end());
}

TEST_P(SetupRules, CustomsGroupMinusOneIsNeverListedReadOrRemoved) {
  CopyFixture fx(GetParam());
  // The base's A carries three more numbers beside its group number, so the listing below shows
  // how they are formatted.
  CopyFixture::Exec(*fx.base, "INSERT INTO OARG VALUES (-1, 'Default', 0, 0, 0, 0), (1, 'A', 10, 1, 2, 3)");
  CopyFixture::Exec(*fx.target, "INSERT INTO OARG VALUES (-1, 'Standard', 0, 0, 0, 0)");
  RegisterCategoryClasses();
  DPX_CategoryFactory factory(&fx.context);
  auto lister = factory.createManager("DPX_TRN_CUSTOMGROUPS_100");
  // The listing leaves out -1 and shows A's first number as "10" and the last three with two
  // decimals: "1.00", "2.00", "3.00".
  EXPECT_EQ(lister->collectDetails()->getListRows(),
            (std::vector<std::vector<std::string>>{{"A", "10", "1.00", "2.00", "3.00"}}));
  std::vector<DPX_OperationArgs> blocks;
  // A temporary manager reads every record; one block holding one data item shows that -1 is not
  // read either.
  factory.createManager("DPX_TRN_CUSTOMGROUPS_100")->readFromDB(blocks, {});
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].dataItems.size(), 1u);
  // Method 0 and then method 1: the removal pass leaves the target's -1 alone and the write pass
  // adds A.
  Copy(fx, "DPX_TRN_CUSTOMGROUPS_100", 0);
  // A lands at key 1, as the expected rows below show, though the target already holds -1.
  Copy(fx, "DPX_TRN_CUSTOMGROUPS_100", 1);
  // The target's own -1 keeps its name; A arrives beside it.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CstGrpCode || ':' || CstGrpName FROM OARG ORDER BY CstGrpCode"),
            "-1:Standard,1:A");
  // Only A's add line: -1 gets neither a removal line nor an update line.
  EXPECT_EQ(fx.logLines(), Lines{"DPX_TRN_CUSTOMGROUPS_100|212|402|A|10||||"});
}

// A template's attachment is the target's of the same file name, whatever
// its number there; one the target lacks is left out, on the line.
TEST_P(SetupRules, ATemplateNamesTheTargetsAttachmentOfItsFileName) {
  // Attachments match by file name: the base's T names 1 (a.pdf), which is 6 in the target; U
  // names 2 (c.pdf), which the target lacks; V names none.
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OATC VALUES (1, 'a.pdf'), (2, 'c.pdf');"
                              "INSERT INTO OCTT VALUES ('T', 'Template', 1), ('U', 'Other', 2), ('V', 'None', NULL)");
  // The target's attachment 1 is another file: a number names nothing across companies.
  CopyFixture::Exec(*fx.target, "INSERT INTO OATC VALUES (1, 'b.pdf'), (6, 'a.pdf')");
  // Method 4 on a target with no templates, so all three arrive as adds.
  Copy(fx, "DPX_TRN_TEMPLATES_100", 4);
  // COALESCE shows a NULL attachment as '-', so "U:-" means U was written with none and "T:6" that
  // T took the target's a.pdf.
  EXPECT_EQ(CopyFixture::Column(*fx.target,
                                "SELECT TmpltName || ':' || COALESCE(AtcEntry, '-') FROM OCTT ORDER BY TmpltName"),
            "T:6,U:-,V:-");
  const Lines lines = fx.logLines();
  // One line per template, in the order T, U, V.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "DPX_TRN_TEMPLATES_100|212|402|T|Template||||");
  // rfind with position 0 returning 0 checks only that the line starts with this text, so whatever
  // follows the file name is free to vary.
  EXPECT_EQ(lines[1].rfind("DPX_TRN_TEMPLATES_100|212|402|U|Other||||Written without AttachmentEntry 'c.pdf'", 0), 0u)
      << lines[1];
  // V names no attachment, so its line carries no message.
  EXPECT_EQ(lines[2], "DPX_TRN_TEMPLATES_100|212|402|V|None||||");
}

TEST_P(SetupRules, RecordListsShowNumbersAsTheirTexts) {
  CopyFixture fx(GetParam());
  // The OhType and Frequency values are there to show how lists turn numbers into texts.
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO OALC VALUES ('Q', 'By quantity', 2), ('E', 'Equal', 5);"
                    "INSERT INTO OCYC VALUES (1, 'Daily', 0, '20260105', 800), (2, 'Custom', 8, '20260106', 900)");
  RegisterCategoryClasses();
  DPX_CategoryFactory factory(&fx.context);
  auto costs = factory.createManager("DPX_TRN_LANDEDCOSTS_100");
  // The list comes back with E before Q, ordered by code rather than by insertion.
  const auto& costRows = costs->collectDetails()->getListRows();
  ASSERT_EQ(costRows.size(), 2u);
  // The third column is OhType's text: 5 lists as "Equal" and, on the next row, 2 as "Quantity".
  EXPECT_EQ(costRows[0], (std::vector<std::string>{"E", "Equal", "Equal"}));
  EXPECT_EQ(costRows[1], (std::vector<std::string>{"Q", "By quantity", "Quantity"}));
  auto cycles = factory.createManager("DPX_TRN_INVENTORYCYCLES_100");
  const auto& cycleRows = cycles->collectDetails()->getListRows();
  ASSERT_EQ(cycleRows.size(), 2u);
  // Index 1 is the frequency's text: the second row's "Every n Days" for 8 cannot come from its
  // name "Custom", and the first row's 0 reads "Daily".
  EXPECT_EQ(cycleRows[0].at(1), "Daily");
  EXPECT_EQ(cycleRows[1].at(1), "Every n Days");
}

TEST_P(SetupRules, AnEmptyTargetTableStartsAtKeyOne) {
  CopyFixture fx(GetParam());
  // The base's supplier carries key 7, so the copy has to decide whether to keep it.
  CopyFixture::Exec(*fx.base, "INSERT INTO OPVL VALUES (7, 'A', 'VA')");
  // The target's OPVL is empty and its counter row for object '115' holds AutoKey 1.
  CopyFixture::Exec(*fx.target, "INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES ('115', 1, 0)");
  // Add only, so the supplier arrives as a new row.
  Copy(fx, "DPX_TRN_CREDITSUPPLIERS_100", 3);
  // The base's key 7 is not kept: the row is written at 1.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM OPVL"), "1:A");
  // Taking key 1 moves the counter to 2.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT AutoKey FROM ONNM WHERE ObjectCode = '115'"), "2");
}

TEST_P(SetupRules, TwoNewRowsOfOneNameGetKeysOfTheirOwn) {
  CopyFixture fx(GetParam());
  // Both base rows are named Twin, so matching by name cannot tell them apart.
  CopyFixture::Exec(*fx.base, "INSERT INTO OCMT VALUES (1, 'Twin', 1, 'first'), (2, 'Twin', 2, 'second')");
  // The target holds 9 and its counter row for '109' holds AutoKey 10.
  CopyFixture::Exec(*fx.target, "INSERT INTO OCMT VALUES (9, 'Other', 1, 'o');"
                                "INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES ('109', 10, 0)");
  Copy(fx, "DPX_TRN_COMPETITORS_100", 4);
  // Rows of one name are not merged: the twins take 10 and 11 in base-key order, each with its own
  // memo.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT CompetId || ':' || Name || ':' || Memo FROM OCMT ORDER BY CompetId"),
            "9:Other:o,10:Twin:first,11:Twin:second");
  // Two new keys taken from 10 leave the counter at 12.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT AutoKey FROM ONNM WHERE ObjectCode = '109'"), "12");
}

TEST_P(SetupRules, ACustomerGroupNeverStandsInForAVendorGroupOfTheSameName) {
  CopyFixture fx(GetParam());
  // The base has customer groups X and Y and a vendor group X; the target has vendor X at 5,
  // customer Y at 6 and vendor Z at 8.
  CopyFixture::Exec(*fx.base, "INSERT INTO OCRG VALUES (1, 'X', 'C'), (2, 'Y', 'C'), (3, 'X', 'S')");
  CopyFixture::Exec(*fx.target, "INSERT INTO OCRG VALUES (5, 'X', 'S'), (6, 'Y', 'C'), (8, 'Z', 'S')");
  const char* rows = "SELECT GroupCode || ':' || GroupName || ':' || GroupType FROM OCRG ORDER BY GroupCode";
  // Customer Y matches 6, but customer X is added at 9, one above the highest 8, rather than
  // matching vendor X at 5; the base's vendor X is not copied at all.
  Copy(fx, "DPX_TRN_CUSTOMERGROUPS_100", 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, rows), "5:X:S,6:Y:C,8:Z:S,9:X:C");
  // Replace All on customer groups leaves every vendor group where it is;
  // the customer groups the base has too are replaced where they stand.
  Copy(fx, "DPX_TRN_CUSTOMERGROUPS_100", 0);
  // The removal pass finds every target customer group in the base, so nothing changes and no line
  // is logged.
  EXPECT_EQ(CopyFixture::Column(*fx.target, rows), "5:X:S,6:Y:C,8:Z:S,9:X:C");
  Copy(fx, "DPX_TRN_CUSTOMERGROUPS_100", 1);
  // Method 1 updates X at 9 and Y at 6 where they stand, still leaving vendor groups alone.
  EXPECT_EQ(CopyFixture::Column(*fx.target, rows), "5:X:S,6:Y:C,8:Z:S,9:X:C");
  // The first copy's add of X and update of Y, nothing from method 0, then method 1's updates of X
  // (base 1 to target 9) and Y.
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_CUSTOMERGROUPS_100|212|402|1|X||||",
                                  "DPX_TRN_CUSTOMERGROUPS_100|213|402|2|Y|6|Y|Y|",
                                  "DPX_TRN_CUSTOMERGROUPS_100|213|402|1|X|9|X|X|",
                                  "DPX_TRN_CUSTOMERGROUPS_100|213|402|2|Y|6|Y|Y|"}));
}

TEST_P(SetupRules, ABusinessPartnerPropertyIsFoundByItsNameAndASecondCopyAddsNothing) {
  CopyFixture fx(GetParam());
  // The base's 2 bears the name of the target's 7: 7 is its counterpart,
  // and the target's 2 (another property) stays as it is.
  CopyFixture::Exec(*fx.base, "INSERT INTO OCQG VALUES (2, 'Big'), (3, 'O''Hara & <Co>')");
  // The target's 2 shares the base's key 2 but not its name, so it is not treated as the same
  // property.
  CopyFixture::Exec(*fx.target, "INSERT INTO OCQG VALUES (2, 'Small'), (7, 'Big')");
  const char* rows = "SELECT GroupCode || ':' || GroupName FROM OCQG ORDER BY GroupCode";
  // Two runs of method 4, then 1, then 3, all on one fixture: the first adds O'Hara at 8, later
  // runs only update, and method 3 finds nothing new to add.
  for (uint8_t method : {4, 4, 1, 3}) {
    SCOPED_TRACE("method " + std::to_string(method));
    Copy(fx, "DPX_TRN_BPPROPERTIES_100", method);
    // The same rows after every run; the quote and markup come back as stored text, with no
    // escaping left in.
    EXPECT_EQ(CopyFixture::Column(*fx.target, rows), "2:Small,7:Big,8:O'Hara & <Co>");
  }
  // Six lines: two for each of the two method 4 runs and the method 1 run, none for method 3; the
  // names stand as keys on these lines.
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_BPPROPERTIES_100|213|402|Big|Big|Big|Big|Big|",
                                  "DPX_TRN_BPPROPERTIES_100|212|402|O'Hara & <Co>|O'Hara & <Co>||||",
                                  "DPX_TRN_BPPROPERTIES_100|213|402|Big|Big|Big|Big|Big|",
                                  "DPX_TRN_BPPROPERTIES_100|213|402|O'Hara & <Co>|O'Hara & <Co>|O'Hara & <Co>|O'Hara & <Co>|O'Hara & <Co>|",
                                  "DPX_TRN_BPPROPERTIES_100|213|402|Big|Big|Big|Big|Big|",
                                  "DPX_TRN_BPPROPERTIES_100|213|402|O'Hara & <Co>|O'Hara & <Co>|O'Hara & <Co>|O'Hara & <Co>|O'Hara & <Co>|"}));
}

// Replace All runs as plain SQL past the host's check of what records name:
// a row that a target record still names stays, with its line saying why,
// and the write pass finds it by its name.
struct KeptCase {
  // The category key, as in FamilyCase.
  const char* key;
  // The base's rows; its single row shares no key or name with a target row.
  const char* base;
  const char* target;  // the target's rows and the records that name some of them
  const char* rows;
  // The target after method 0: the rows it removed are gone and the named ones remain.
  const char* afterRemoval;
  // Kept rows' lines come first in key order, then the removal lines.
  Lines removed;
};

// Customer groups: C202's NULL group names nothing, and vendor group 931, though named by T900,
// lies outside the category and gets no line. Inventory cycles are kept whichever of OITB, OITM or
// ITM5 names them. An OSPG key under object type 52 keeps neither item property 5 nor manufacturer
// 6. Manufacturers' lines put the name where the others put the key.
const std::vector<KeptCase> kKeptCases = {
    {"DPX_TRN_CUSTOMERGROUPS_100", "INSERT INTO OCRG VALUES (1, 'Base', 'C')",
     "INSERT INTO OCRG VALUES (930, 'Customers', 'C'), (931, 'Vendors', 'S'), (932, 'Unused', 'C'), (933, 'Old', 'C');"
     "INSERT INTO OCRD (CardCode, GroupCode) VALUES ('C200', 930), ('C201', 933), ('T900', 931), ('C202', NULL)",
     "SELECT GroupCode || ':' || GroupName FROM OCRG ORDER BY GroupCode", "930:Customers,931:Vendors,933:Old",
     {"DPX_TRN_CUSTOMERGROUPS_100|404|403|||930|Customers||Kept while used: records of OCRD in the target still name it",
      "DPX_TRN_CUSTOMERGROUPS_100|404|403|||933|Old||Kept while used: records of OCRD in the target still name it",
      "DPX_TRN_CUSTOMERGROUPS_100|404|402|||932|Unused||"}},
    {"DPX_TRN_SUPPLIERGROUPS_100", "INSERT INTO OCRG VALUES (1, 'Base', 'S')",
     "INSERT INTO OCRG VALUES (930, 'Customers', 'C'), (931, 'Vendors', 'S'), (934, 'Unused', 'S');"
     "INSERT INTO OCRD (CardCode, GroupCode) VALUES ('C200', 930), ('T900', 931)",
     "SELECT GroupCode || ':' || GroupName FROM OCRG ORDER BY GroupCode", "930:Customers,931:Vendors",
     {"DPX_TRN_SUPPLIERGROUPS_100|404|403|||931|Vendors||Kept while used: records of OCRD in the target still name it",
      "DPX_TRN_SUPPLIERGROUPS_100|404|402|||934|Unused||"}},
    {"DPX_TRN_INVENTORYCYCLES_100", "INSERT INTO OCYC (Code, Name) VALUES (1, 'Base')",
     "INSERT INTO OCYC (Code, Name) VALUES (4, 'By group'), (5, 'By item'), (6, 'By count'), (7, 'Unused');"
     "INSERT INTO OITB (ItmsGrpCod, ItmsGrpNam, CycleCode) VALUES (1, 'G', 4);"
     "INSERT INTO OITM (ItemCode, OrderIntervals) VALUES ('A1', 5);"
     "INSERT INTO ITM5 (ItemCode, LineNum, CycleCode) VALUES ('A1', 0, 6)",
     "SELECT Code || ':' || Name FROM OCYC ORDER BY Code", "4:By group,5:By item,6:By count",
     {"DPX_TRN_INVENTORYCYCLES_100|404|403|||4|By group||Kept while used: records of OITB, OITM, ITM5 in the target still name it",
      "DPX_TRN_INVENTORYCYCLES_100|404|403|||5|By item||Kept while used: records of OITB, OITM, ITM5 in the target still name it",
      "DPX_TRN_INVENTORYCYCLES_100|404|403|||6|By count||Kept while used: records of OITB, OITM, ITM5 in the target still name it",
      "DPX_TRN_INVENTORYCYCLES_100|404|402|||7|Unused||"}},
    // A discount group names an item property by its key under object type
    // 8; the same key under another type names something else.
    {"DPX_TRN_ITEMPROPERTIES_100", "INSERT INTO OITG VALUES (1, 'Base')",
     "INSERT INTO OITG VALUES (4, 'Owner''s & <kit>'), (5, 'Group key'), (6, 'Unused');"
     "INSERT INTO OSPG (CardCode, ObjType, ObjKey, Discount) VALUES ('C200', '8', '4', 3), ('C200', '52', '5', 1)",
     "SELECT ItmsTypCod || ':' || ItmsGrpNam FROM OITG ORDER BY ItmsTypCod", "4:Owner's & <kit>",
     {"DPX_TRN_ITEMPROPERTIES_100|404|403|||4|Owner's & <kit>||Kept while used: records of OSPG in the target still "
      "name it",
      "DPX_TRN_ITEMPROPERTIES_100|404|402|||5|Group key||", "DPX_TRN_ITEMPROPERTIES_100|404|402|||6|Unused||"}},
    // Manufacturers are removed through the host, which refuses one that a
    // discount group names under object type 43, and says why.
    {"DPX_TRN_MANUFACTURERS_100", "INSERT INTO OMRC VALUES (1, 'Base')",
     "INSERT INTO OMRC VALUES (5, 'Smith & <Wesson>''s'), (6, 'Group key'), (7, 'Unused');"
     "INSERT INTO OSPG (CardCode, ObjType, ObjKey, Discount) VALUES ('C200', '43', '5', 2), ('C200', '52', '6', 1)",
     "SELECT FirmCode || ':' || FirmName FROM OMRC ORDER BY FirmCode", "5:Smith & <Wesson>'s",
     {"DPX_TRN_MANUFACTURERS_100|404|403|||Smith & <Wesson>'s|Smith & <Wesson>'s||Manufacturer '5' cannot be "
      "removed: 1 record(s) of OSPG (Discount Group) still refer to it in ObjKey",
      "DPX_TRN_MANUFACTURERS_100|404|402|||Group key|Group key||",
      "DPX_TRN_MANUFACTURERS_100|404|402|||Unused|Unused||"}},
};

// Method 0 only, each case on a fresh fixture; the trace names the key in any failure.
TEST_P(SetupRules, ReplaceAllKeepsWhatTargetRecordsStillName) {
  for (const KeptCase& c : kKeptCases) {
    SCOPED_TRACE(c.key);
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base, c.base);
    CopyFixture::Exec(*fx.target, c.target);
    Copy(fx, c.key, 0);
    EXPECT_EQ(CopyFixture::Column(*fx.target, c.rows), c.afterRemoval);
    // Compares the whole list, so a missing, extra or reordered line fails.
    EXPECT_EQ(fx.logLines(), c.removed);
  }
}

// A target that cannot list what it keeps still keeps it, and the line says
// the kept rows could not be named.
TEST_P(SetupRules, KeptRowsThatCannotBeListedStayWithALineSayingSo) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OPRJ VALUES ('P2', 'Beta')");
  // P1 is named by C1 and so is kept; P9 is named by nothing.
  CopyFixture::Exec(*fx.target, "INSERT INTO OPRJ VALUES ('P1', 'Used'), ('P9', 'Unused');"
                                "INSERT INTO OCRD (CardCode, ProjectCod) VALUES ('C1', 'P1')");
  // The fault is set on SQL containing "IN (SELECT", with the message "Listing refused"; the copy
  // is expected to carry on past it.
  fx.target->InjectSqlFault("IN (SELECT", 1, "Listing refused");
  Copy(fx, "DPX_TRN_PROJECTS_100", 0);
  // P1 stays although it could not be listed, and P9 is still removed.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT PrjCode FROM OPRJ"), "P1");
  const Lines lines = fx.logLines();
  ASSERT_FALSE(lines.empty());
  // Only the first line's start is checked: it has no row key or text, only the message up to the
  // error text.
  EXPECT_EQ(lines[0].rfind("DPX_TRN_PROJECTS_100|404|403||||||The rows kept while records of OCRD in the target name "
                           "them could not be listed: ",
                           0),
            0u)
      << lines[0];
}

TEST_P(SetupRules, AGroupKeptWhileUsedIsUpdatedByNameAndANewOneTakesTheNextKey) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OCRG VALUES (1, 'Customers', 'C'), (2, 'New', 'C')");
  CopyFixture::Exec(*fx.target, "INSERT INTO OCRG VALUES (930, 'Customers', 'C'), (932, 'Unused', 'C');"
                                "INSERT INTO OCRD (CardCode, GroupCode) VALUES ('C200', 930)");
  // The removal pass keeps 930, which C200 names, and removes 932.
  Copy(fx, "DPX_TRN_CUSTOMERGROUPS_100", 0);
  // Method 1 updates 930 by its name and gives New 931, one above the highest remaining key rather
  // than above the removed 932.
  Copy(fx, "DPX_TRN_CUSTOMERGROUPS_100", 1);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT GroupCode || ':' || GroupName FROM OCRG ORDER BY GroupCode"),
            "930:Customers,931:New");
  // C200 still names 930, so the kept group was updated in place and not replaced.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT GroupCode FROM OCRD"), "930");
}

TEST_P(SetupRules, ReplaceAllKeepsAndUpdatesTheProjectsBusinessPartnersUse) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OPRJ VALUES ('P1', 'New alpha'), ('P2', 'Beta')");
  // P1 is in both companies and is named by C1; C2's NULL project names nothing.
  CopyFixture::Exec(*fx.target, "INSERT INTO OPRJ VALUES ('P1', 'Old alpha'), ('P9', 'Unused');"
                                "INSERT INTO OCRD (CardCode, ProjectCod) VALUES ('C1', 'P1'), ('C2', NULL)");
  // The removal pass keeps P1, which the base has too, with its old name, and removes P9.
  Copy(fx, "DPX_TRN_PROJECTS_100", 0);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT PrjCode || ':' || PrjName FROM OPRJ ORDER BY PrjCode"),
            "P1:Old alpha");
  // Method 1 renames P1 and adds P2.
  Copy(fx, "DPX_TRN_PROJECTS_100", 1);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT PrjCode || ':' || PrjName FROM OPRJ ORDER BY PrjCode"),
            "P1:New alpha,P2:Beta");
  // P1 is the base's too: kept for the write pass, it has that pass's line alone.
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_PROJECTS_100|404|402|||P9|Unused||",
                                  "DPX_TRN_PROJECTS_100|213|402|P1|New alpha|P1|New alpha|Old alpha|",
                                  "DPX_TRN_PROJECTS_100|212|402|P2|Beta||||"}));
}

TEST_P(SetupRules, PaymentBlocksLeaveThePaymentMethodsCounterAlone) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OPYB VALUES (1, 'New block')");
  // The target's block sits at 20 and its counter row for '147' holds AutoKey 9.
  CopyFixture::Exec(*fx.target, "INSERT INTO OPYB VALUES (20, 'Old block');"
                                "INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES ('147', 9, 0)");
  // Method 4 adds the base's block, since no target block bears its name.
  Copy(fx, "DPX_TRN_PAYMENTBLOCKS_100", 4);
  // The new block takes 21, after the table's highest 20, not the counter's 9.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT AbsEntry || ':' || PayBlock FROM OPYB ORDER BY AbsEntry"),
            "20:Old block,21:New block");
  // The '147' counter is left at 9.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT AutoKey FROM ONNM WHERE ObjectCode = '147'"), "9");
}

TEST_P(SetupRules, APartnerWithQuotesAndMarkupIsUpdatedInPlace) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO OPRT VALUES (1, 'O''Hara & <Co>', 2, NULL, 'new')");
  CopyFixture::Exec(*fx.target, "INSERT INTO OPRT VALUES (8, 'O''Hara & <Co>', 1, NULL, 'old')");
  // Method 4 matches on the name with its quotes and markup; key 8 stays while RelatnType and Memo
  // take the base's 2 and "new".
  Copy(fx, "DPX_TRN_PARTNERS_100", 4);
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT PrtId || ':' || Name || ':' || RelatnType || ':' || Memo FROM OPRT"),
            "8:O'Hara & <Co>:2:new");
  // One update line, with the name as key on both sides.
  EXPECT_EQ(fx.logLines(), Lines{"DPX_TRN_PARTNERS_100|213|402|O'Hara & <Co>|new|O'Hara & <Co>|new|old|"});
}

// --- Dunning levels and payment terms: plain tables first, then the records.

TEST_P(SetupRules, TheRemovalPassRemovesTheDunningLevelsTheBaseLacksHighestFirst) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO ODUN VALUES (1, 10); INSERT INTO ODUT VALUES (1, 'Net 30')");
  CopyFixture::Exec(*fx.target, "INSERT INTO ODUN VALUES (1, 11), (2, 21), (3, 31); INSERT INTO ODUT VALUES (1, 'Old')");
  // Method 0 on a target holding levels the base lacks, with a different ODUT row of its own.
  Copy(fx, "DPX_TRN_DUNNINGLEVELS_100", 0);
  // Level 1, which the base has too, stays for the write pass to replace.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT LineNum FROM ODUN"), "1");
  // The removal pass leaves ODUT alone: the target's "1:Old" is not replaced by the base's "Net
  // 30".
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT TermCode || ':' || TermName FROM ODUT"), "1:Old");
  // Levels 3 and then 2, in that order.
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_DUNNINGLEVELS_100|404|402|||3|31||",
                                  "DPX_TRN_DUNNINGLEVELS_100|404|402|||2|21||"}));
}

TEST_P(SetupRules, AccompanyingRowsAreOverwrittenWithoutALineEvenByAddOnly) {
  CopyFixture fx(GetParam());
  CopyFixture::Exec(*fx.base, "INSERT INTO ODUN VALUES (1, 10), (2, 20); INSERT INTO ODUT VALUES (1, 'New'), (2, 'Two');"
                              "INSERT INTO OCDC VALUES ('D1', 'New early'), ('D2', 'Late');"
                              "INSERT INTO OCTG (GroupNum, PymntGroup, DiscCode) VALUES (1, 'Net 30', 'D2')");
  CopyFixture::Exec(*fx.target, "INSERT INTO ODUN VALUES (1, 11); INSERT INTO ODUT VALUES (1, 'Old'), (4, 'Four');"
                                "INSERT INTO OCDC VALUES ('D1', 'Old early');"
                                "INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES ('196', 1, 0)");
  // Add only on dunning levels, then on payment terms, on the same target.
  Copy(fx, "DPX_TRN_DUNNINGLEVELS_100", 3);
  Copy(fx, "DPX_TRN_PAYMENTTERMS_100", 3);
  // The base's ODUT rows overwrite "1:Old" with "New" and add 2, while the target's 4 stays; none
  // of this gets a line.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT TermCode || ':' || TermName FROM ODUT ORDER BY TermCode"),
            "1:New,2:Two,4:Four");
  // The '196' counter moves from 1 to 5 over these copies.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT AutoKey FROM ONNM WHERE ObjectCode = '196'"), "5");
  // OCDC's D1 is overwritten with the base's text and D2 arrives, again without a line.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || TableDesc FROM OCDC ORDER BY Code"),
            "D1:New early,D2:Late");
  // Add only keeps level 1's 11 and adds level 2.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT LineNum || ':' || LetrFormat FROM ODUN ORDER BY LineNum"),
            "1:11,2:20");
  // The payment term names a cash discount the target only has since the plain tables went first.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT PymntGroup || ':' || DiscCode FROM OCTG"), "Net 30:D2");
  // Only the two records' add lines; the plain rows log nothing.
  EXPECT_EQ(fx.logLines(), (Lines{"DPX_TRN_DUNNINGLEVELS_100|212|402|2|20||||",
                                  "DPX_TRN_PAYMENTTERMS_100|212|402|Net 30|Net 30||||"}));
}

TEST_P(SetupRules, OneChosenPaymentTermBringsEveryPlainRowAndNoNegativeTerm) {
  CopyFixture fx(GetParam());
  // Plain rows in RIT1, ORIT, OCDC and CDC1, and three terms, one under the negative key -3.
  CopyFixture::Exec(*fx.base,
                    "INSERT INTO RIT1 VALUES (1, 'First'), (2, 'Second'); INSERT INTO ORIT VALUES (1, 'Two');"
                    "INSERT INTO OCDC VALUES ('D1', 'Early'), ('D2', 'Late');"
                    "INSERT INTO CDC1 VALUES ('D1', 0, 2), ('D1', 1, 1), ('D2', 0, 3);"
                    "INSERT INTO OCTG (GroupNum, PymntGroup, DiscCode) VALUES "
                    "(-3, 'Host own', NULL), (1, 'Net 30', 'D1'), (2, 'Net 60', NULL)");
  // The target has its own -3 and a CDC1 line for D1 at 9.
  CopyFixture::Exec(*fx.target, "INSERT INTO OCTG (GroupNum, PymntGroup, DiscCode) VALUES (-3, 'Target own', NULL);"
                                "INSERT INTO CDC1 VALUES ('D1', 0, 9)");
  RegisterCategoryClasses();
  DPX_CategoryFactory factory(&fx.context);
  // The listing leaves out the -3 term.
  EXPECT_EQ(factory.createManager("DPX_TRN_PAYMENTTERMS_100")->collectDetails()->getListRows(),
            (std::vector<std::vector<std::string>>{{"Net 30"}, {"Net 60"}}));
  DPX_DetailRecord chosen;
  // The chosen record is picked by GroupNum 1, Net 30.
  chosen.addKeyValue("GroupNum", dpx::Variant(int32_t{1}));
  // Only Net 30 is chosen, under method 4.
  Copy(fx, "DPX_TRN_PAYMENTTERMS_100", 4, {chosen});
  // Every plain row arrives, not only the ones Net 30 names: RIT1 and ORIT whole.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM RIT1 ORDER BY Code"), "1:First,2:Second");
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || Name FROM ORIT"), "1:Two");
  // Both cash discounts, D2 though Net 30 names only D1.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT Code || ':' || TableDesc FROM OCDC ORDER BY Code"),
            "D1:Early,D2:Late");
  // The target's "D1:0:9" is overwritten with the base's 2.0.
  EXPECT_EQ(CopyFixture::Column(*fx.target,
                                "SELECT CdcCode || ':' || LineId || ':' || Discount FROM CDC1 ORDER BY CdcCode, LineId"),
            "D1:0:2.0,D1:1:1.0,D2:0:3.0");
  // Neither Net 60 nor the base's -3 is copied; the target's -3 is untouched and Net 30 lands at
  // 1.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT GroupNum || ':' || PymntGroup FROM OCTG ORDER BY GroupNum"),
            "-3:Target own,1:Net 30");
  // One add line for Net 30; the plain rows log nothing.
  EXPECT_EQ(fx.logLines(), Lines{"DPX_TRN_PAYMENTTERMS_100|212|402|Net 30|Net 30||||"});
  // Replace All's removal pass: the target's own negative term stays, and so
  // does the term the base has too, for the write pass to replace.
  Copy(fx, "DPX_TRN_PAYMENTTERMS_100", 0);
  // Both terms remain after the removal pass.
  EXPECT_EQ(CopyFixture::Column(*fx.target, "SELECT GroupNum || ':' || PymntGroup FROM OCTG ORDER BY GroupNum"),
            "-3:Target own,1:Net 30");
}

// Each rule test runs once per server type.
INSTANTIATE_TEST_SUITE_P(SetupCopy, SetupRules, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Names each instance "ServerType" followed by the number.
                           return "ServerType" + std::to_string(info.param);
                         });

}  // namespace
