// The business-object setup categories as one definition table: payment
// methods, dunning levels, payment terms, commission groups, relationships,
// sales stages, landed costs, business-partner priorities, locations, length
// and weight units, customs groups, manufacturers, shipping types, contract
// templates and package types. A record is matched with the target's by its
// compare pair (mostly a name; landed costs and payment methods by their code,
// dunning levels by their level number).
#include <string>
#include <utility>

#include "categories/setup/setup_category_tables.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// One row: the key column and the property kept with a listed record; the
// columns with their properties, in list order; the column flags; the copy
// log's two properties; and the compare pair (column = property).
DPX_ObjectCategoryRow Row(const char* key, const char* className, int32_t type, const char* table,
                          const char* keyColumn, const char* keyProperty, const Pairs& columns,
                          std::vector<int32_t> flags, std::vector<std::string> listProperties,
                          const char* matchColumn, const char* matchProperty) {
  DPX_ObjectCategoryDefinition d;
  d.objectType = type;
  d.table = table;
  d.matchColumn = matchColumn;
  d.matchProperty = matchProperty;
  d.keyColumns = {keyColumn};
  d.keyProperties = {keyProperty};
  for (const auto& [column, property] : columns) {
    d.columns.push_back(column);
    d.properties.push_back(property);
  }
  d.columnFlags = std::move(flags);
  d.listProperties = std::move(listProperties);
  return {key, className, std::move(d)};
}

// The own rules of a row.
// A number of the listed row (at `index`) shows as string-table text number + base.
DPX_ObjectCategoryRow ListText(DPX_ObjectCategoryRow row, int32_t index, int32_t base) {
  row.definition.listTexts = {DPX_ListText::StringOffset(static_cast<size_t>(index), base)};
  return row;
}
// The records that the list, a whole-category read and the removal pass select.
DPX_ObjectCategoryRow KeyQuery(DPX_ObjectCategoryRow row, const char* sql) {
  row.definition.keyQuery = sql;
  row.definition.removalSql = sql;
  return row;
}
// Fields naming rows of other tables, translated into the target's keys.
DPX_ObjectCategoryRow Referencing(DPX_ObjectCategoryRow row, std::vector<DPX_ReferenceField> references) {
  row.definition.references = std::move(references);
  return row;
}
// Tables the records need, read whole and written before them.
DPX_ObjectCategoryRow Carrying(DPX_ObjectCategoryRow row, std::vector<DPX_DependentBlock> dependents) {
  row.definition.dependents = std::move(dependents);
  return row;
}
// The records the removal pass removes, in its order.
DPX_ObjectCategoryRow RemovingInOrder(DPX_ObjectCategoryRow row, const char* sql) {
  row.definition.removalSql = sql;
  return row;
}

std::vector<DPX_ObjectCategoryRow> BuildRows() {
  return {
      // A payment method's format travels by its name and format type and
      // takes the target's format of the same name and type.
      Referencing(Row("DPX_TRN_PAYMENTMETHODS_100", "DPX_PaymentMethodsManager", 147, "OPYM", "PayMethCod",
                      "PaymentMethodCode", {{"PayMethCod", "PaymentMethodCode"}, {"Descript", "Description"}}, {0, 1},
                      {"PaymentMethodCode", "Description"}, "PayMethCod", "PaymentMethodCode"),
                  {{"Format", "", "OFRM", "AbsEntry", {"Name", "FrmatType"}, 2}}),
      // Dunning levels carry the dunning terms they name (plain table ODUT):
      // add-or-update by their code whatever the copy method, without lines.
      // Replace All removes every level of the target, the highest first.
      RemovingInOrder(
          Carrying(Row("DPX_TRN_DUNNINGLEVELS_100", "DPX_DunningLevelsManager", 151, "ODUN", "LineNum", "RowNumber",
                       {{"LineNum", "RowNumber"}, {"LetrFormat", "LetterFormat"}}, {0, 0},
                       {"RowNumber", "LetterFormat"}, "LineNum", "RowNumber"),
                   {DPX_PlainRows("ODUT", {"TermCode"}, {"TermCode", "TermName"}, 196, "TermCode")}),
          "SELECT LineNum FROM ODUN ORDER BY LineNum DESC"),
      // Payment terms carry their installments (RIT1, ORIT) and cash-discount
      // tables (CDC1, OCDC), whole, add-or-update by their codes whatever the
      // copy method, without lines. Terms with a negative number are the
      // host's own: never listed, copied or removed.
      Carrying(KeyQuery(Row("DPX_TRN_PAYMENTTERMS_100", "DPX_PaymentTermsManager", 40, "OCTG", "GroupNum",
                            "PaymentTermsGroupName", {{"PymntGroup", "PaymentTermsGroupName"}}, {1},
                            {"PaymentTermsGroupName", "PaymentTermsGroupName"}, "PymntGroup", "PaymentTermsGroupName"),
                        "SELECT GroupNum FROM OCTG WHERE GroupNum >= 0"),
               {DPX_PlainRows("RIT1", {"Code"}, {"Code", "Name"}, -1, "Code"),
                DPX_PlainRows("ORIT", {"Code"}, {"Code", "Name"}, -1, "Code"),
                DPX_PlainRows("CDC1", {"CdcCode", "LineId"}, {"CdcCode", "LineId"}, -1, "CdcCode"),
                DPX_PlainRows("OCDC", {"Code"}, {"Code", "TableDesc"}, -1, "Code")}),
      Row("DPX_TRN_COMMISIONGROUPS_100", "DPX_CommissionGroupsManager", 65, "OCOG", "GroupCode",
          "CommissionGroupName",
          {{"GroupCode", "CommissionGroupCode"}, {"GroupName", "CommissionGroupName"},
           {"Commission", "CommissionPercentage"}},
          {0, 1, 0}, {"CommissionGroupName", "CommissionPercentage"}, "GroupName", "CommissionGroupName"),
      Row("DPX_TRN_RELTNSHPS_40", "DPX_RelationshipsManager", 212, "OORL", "OrlCode", "RelationshipDescription",
          {{"OrlCode", "RelationshipCode"}, {"OrlDesc", "RelationshipDescription"}}, {0, 1},
          {"RelationshipDescription", "RelationshipDescription"}, "OrlDesc", "RelationshipDescription"),
      Row("DPX_TRN_SALESSTAGES_100", "DPX_SalesStagesManager", 101, "OOST", "Num", "Name",
          {{"Num", "SequenceNo"}, {"Descript", "Name"}}, {0, 1}, {"Name", "Name"}, "Descript", "Name"),
      // Landed costs go by their code; the allocation method (0 to 5) shows as its name.
      ListText(Row("DPX_TRN_LANDEDCOSTS_100", "DPX_LandedCostsManager", 48, "OALC", "AlcCode", "Code",
                   {{"AlcCode", "Code"}, {"AlcName", "Name"}, {"OhType", "AllocationBy"}}, {0, 1, 0},
                   {"Code", "Name"}, "AlcCode", "Code"),
               2, 30),
      Row("DPX_TRN_BPPRIORITIES_100", "DPX_BPPrioritiesManager", 150, "OBPP", "PrioCode", "PriorityDescription",
          {{"PrioDesc", "PriorityDescription"}}, {1}, {"PriorityDescription", "PriorityDescription"}, "PrioDesc",
          "PriorityDescription"),
      Row("DPX_TRN_LOCATIONS_100", "DPX_LocationsManager", 144, "OLCT", "Code", "Name",
          {{"Code", "Code"}, {"Location", "Name"}}, {0, 1}, {"Name", "Name"}, "Location", "Name"),
      Row("DPX_TRN_UOMLENGTHWIDTH_100", "DPX_LengthWidthManager", 50, "OLGT", "UnitCode", "UnitDisplay",
          {{"UnitDisply", "UnitDisplay"}, {"UnitName", "UnitName"}, {"SizeInMM", "UnitLengthinmm"}}, {0, 0, 0},
          {"UnitDisplay", "UnitName"}, "UnitDisply", "UnitDisplay"),
      Row("DPX_TRN_UOMWEIGHT_100", "DPX_WeightManager", 51, "OWGT", "UnitCode", "UnitDisplay",
          {{"UnitDisply", "UnitDisplay"}, {"UnitName", "UnitName"}, {"WightInMG", "UnitWeightinmg"}}, {0, 0, 0},
          {"UnitDisplay", "UnitName"}, "UnitDisply", "UnitDisplay"),
      // The host's own customs group -1 is never listed, read or removed.
      KeyQuery(Row("DPX_TRN_CUSTOMGROUPS_100", "DPX_CustomGroupsManager", 56, "OARG", "CstGrpCode", "Name",
                   {{"CstGrpName", "Name"}, {"GroupNum", "Number"}, {"Custom", "Customs"}, {"BuyTax", "Purchase"},
                    {"OtherTax", "Other"}},
                   {1, 0, 0, 0, 0}, {"Name", "Number"}, "CstGrpName", "Name"),
               "SELECT CstGrpCode FROM OARG WHERE CstGrpCode <> -1"),
      Row("DPX_TRN_MANUFACTURERS_100", "DPX_ManufacturersManager", 43, "OMRC", "FirmCode", "ManufacturerName",
          {{"FirmCode", "Code"}, {"FirmName", "ManufacturerName"}}, {0, 1}, {"ManufacturerName", "ManufacturerName"},
          "FirmName", "ManufacturerName"),
      Row("DPX_TRN_SHIPPINGTYPES_100", "DPX_ShippingTypesManager", 49, "OSHP", "TrnspCode", "Name",
          {{"TrnspCode", "Code"}, {"TrnspName", "Name"}}, {0, 1}, {"Name", "Name"}, "TrnspName", "Name"),
      // A template's attachment entry is a number of the base's own: the
      // attachment travels by its file name, and where the target has none
      // of that name the template is written without it, on its line.
      Referencing(Row("DPX_TRN_TEMPLATES_100", "DPX_TemplatesManager", 170, "OCTT", "TmpltName", "TemplateName",
                      {{"TmpltName", "TemplateName"}, {"Descriptio", "Description"}}, {1, 1},
                      {"TemplateName", "Description"}, "TmpltName", "TemplateName"),
                  {{"AttachmentEntry", "", "OATC", "AbsEntry", {"FileName"}, 2, DPX_ReferenceCondition::kAlways,
                    "attachment"}}),
      Row("DPX_TRN_PACKAGETYPES_100", "DPX_PackageTypeManager", 205, "OPKG", "PkgCode", "Type",
          {{"PkgCode", "Code"}, {"PkgType", "Type"}}, {0, 1}, {"Type", "Type"}, "PkgType", "Type"),
  };
}

}  // namespace

const std::vector<DPX_ObjectCategoryRow>& SetupObjectCategories() {
  static const std::vector<DPX_ObjectCategoryRow> rows = BuildRows();
  return rows;
}

void RegisterSetupObjectCategories() { RegisterDefinitionRows<DPX_ObjectCategory>(SetupObjectCategories()); }
