// Registry: master data. Business partners (OCRD, type 2) with their account
// lines, items (OITM, type 4) with cycle and warehouse lines, item groups
// (OITB, type 52), warehouses (OWHS, type 64) and their locations (OLCT, type
// 144), credit cards (OCRC, 36), payment due dates (OCDT, 71) and payment
// methods (OCRP, 70), manufacturers (OMRC, 43), price lists (OPLN, 6), and the
// tables these name: partner groups, commission groups, shipping types, sales
// employees, territories, employees, accounts, cycles, units, indicator codes
// and 1099 forms. Payment terms (OCTG) are the company settings' table.
//
// Every reference a copy translates is a required reference (an empty value
// names nothing), so a record naming a row the company lacks is refused.
#include "platform/host/object_registry.h"

namespace dpx::host {

namespace {

using K = PropKind;

// A property of the same name as its column, with the column's definition.
struct Field {
  // Serves at once as the column's name, the column's description and the property's name, so one
  // string ties the property to its column.
  const char* name;
  // Chooses both the column's database type, through FieldTypeOf, and the property's kind.
  K kind;
};

// Only Int and Double get a numeric or float column; every other kind, Text included, falls to
// db_Alpha. For example, {"DebitorAccount", K::Text} gives an alpha column.
int FieldTypeOf(K kind) {
  return kind == K::Int ? db_Numeric : kind == K::Double ? db_Float : db_Alpha;
}

// Appends one column and one property per field, in the fields' order. It pushes into vectors the
// caller still owns, so it must run before addTable and addType take the table and the type by
// move.
void AddFields(std::vector<ColumnDef>& columns, std::vector<PropertyDef>& properties,
               std::initializer_list<Field> fields) {
  for (const Field& f : fields) {
    // Unlike the hand-written columns in this file, no size is passed to Col here.
    columns.push_back(Col(f.name, FieldTypeOf(f.kind), f.name));
    properties.push_back(Prop(f.name, f.name, f.kind));
  }
}

// A code-and-name table with a business object whose key the host numbers.
void AddNamedType(ObjectRegistry& r, int type, const char* name, const char* table, const char* element,
                  const char* keyColumn, const char* keyProperty, const char* nameColumn, const char* nameProperty,
                  const char* nameDescription) {
  // The key column is always numeric and described as "Code", and the name column is alpha with
  // size 100. Only the key column forms the table's key.
  r.addTable({table, {Col(keyColumn, db_Numeric, "Code"), Col(nameColumn, db_Alpha, nameDescription, 100)},
              {keyColumn}});
  ObjectTypeDef t;
  t.type = type;
  t.name = name;
  t.mainTable = table;
  t.headerElement = element;
  t.keyProperties = {keyProperty};
  // The host numbers the key in each company, so the same record can stand under other keys in two
  // companies. The demo rows show this: the credit card "Visa" is 1 in the base and 4 in the
  // target. That is why the identities list these tables by their name columns.
  t.keyPolicy = KeyPolicy::NextNumber;
  // The key is an Int property, while the name property takes Prop's default kind.
  t.properties = {Prop(keyProperty, keyColumn, K::Int), Prop(nameProperty, nameColumn)};
  r.addType(std::move(t));
}

// A referenced table without a business object: its key and shown columns.
void AddLookupTable(ObjectRegistry& r, const char* table, std::vector<ColumnDef> columns) {
  // The first column is the table's only key, so callers pass the key column first and at least
  // one column. The name is copied out first because the braced TableDef moves the columns before
  // it builds the key list, and reading columns.front() at that point would see a moved-from
  // vector.
  std::string key = columns.front().name;
  r.addTable({table, std::move(columns), {key}});
}

// The accounts of item groups and warehouses, as the host spells them for each object.
const char* const kItemGroupAccounts[] = {
    "InventoryAccount", "CostAccount", "CostOfGoodsSold", "TransfersAccount", "RevenuesAccount", "VarianceAccount",
    "DecreasingAccount", "IncreasingAccount", "ReturningAccount", "ExpensesAccount", "EURevenuesAccount",
    "EUExpensesAccount", "ForeignRevenuesAccount", "ForeignExpensesAccount", "ExemptRevenuesAccount",
    "PriceDifferencesAccount", "ExchangeRateDifferencesAccount", "GoodsClearingAccount", "PurchaseAccount",
    "PAReturnAccount", "PurchaseOffsetAccount", "DecreaseGLAccount", "IncreaseGLAccount",
    "StockInflationAdjustAccount", "StockInflationOffsetAccount", "WIPMaterialAccount", "WIPMaterialVarianceAccount",
    "CostInflationAccount", "CostInflationOffsetAccount", "ExpenseClearingAct", "ExpenseOffsetAccount",
    "SalesCreditAcc", "SalesCreditForeignAcc", "SalesCreditEUAcc", "PurchaseCreditAcc", "ForeignPurchaseCreditAcc",
    "EUPurchaseCreditAcc", "NegativeInventoryAdjustmentAccount"};
// Several accounts are spelled differently from the item groups' list, such as TransfersAcc
// against TransfersAccount and ExpenseAccount against ExpensesAccount. The list also begins with
// StockAccount where the groups have InventoryAccount. Each string becomes a column and a property
// name, so it must match the warehouse object's spelling.
const char* const kWarehouseAccounts[] = {
    "StockAccount", "CostOfGoodsSold", "TransfersAcc", "RevenuesAccount", "VarianceAccount", "DecreasingAccount",
    "IncreasingAcc", "ReturningAccount", "ExpenseAccount", "EURevenuesAccount", "EUExpensesAccount",
    "ForeignRevenuesAcc", "ForeignExpensesAccount", "ExemptRevenuesAccount", "PriceDifferencesAccount",
    "GoodsClearingAcc", "PurchaseAccount", "PurchaseReturningAccount", "PurchaseOffsetAccount", "DecreaseGLAccount",
    "IncreaseGLAccount", "StockInflationAdjustAccount", "StockInflationOffsetAccount", "WIPMaterialAccount",
    "WIPMaterialVarianceAccount", "CostInflationAccount", "CostInflationOffsetAccount", "ExpensesClearingAccount",
    "ExpenseOffsetingAct", "SalesCreditAcc", "SalesCreditForeignAcc", "SalesCreditEUAcc", "PurchaseCreditAcc",
    "ForeignPurchaseCreditAcc", "EUPurchaseCreditAcc", "NegativeInventoryAdjustmentAccount",
    "ExchangeRateDifferencesAccount"};

// Account columns of their property's name, each a reference to an account.
template <size_t N>
void AddAccounts(ObjectTypeDef& type, TableDef& table, const char* const (&accounts)[N]) {
  // N is deduced from the array, so adding a name to either list adds its column, property and
  // reference with no other change.
  for (const char* account : accounts) {
    // Width 15 matches the account code columns elsewhere in this file, such as CRD3's AcctCode.
    table.columns.push_back(Col(account, db_Alpha, account, 15));
    type.properties.push_back(Prop(account, account));
    // Required, so a group or warehouse naming an account the company lacks is refused.
    // Translation goes through OACT's identity, the format code under segmentation.
    type.references.push_back({account, "OACT", "AcctCode", true});
  }
}

// These tables have no business object, apart from the three named types and the payment methods
// below. Their key is their first column.
void RegisterReferencedTables(ObjectRegistry& r) {
  // OSLP, OTER and OHEM are numbered per company. The demo rows put "Ann" at 1 in the base and 5
  // in the target, so partners reach these tables by the name columns given here.
  AddLookupTable(r, "OSLP", {Col("SlpCode", db_Numeric, "Code"), Col("SlpName", db_Alpha, "Name", 155)});
  AddLookupTable(r, "OTER", {Col("territryID", db_Numeric, "Territory"), Col("descript", db_Alpha, "Description", 100)});
  AddLookupTable(r, "OHEM",
                 {Col("empID", db_Numeric, "Employee"), Col("lastName", db_Alpha, "Last Name", 50),
                  Col("firstName", db_Alpha, "First Name", 50)});
  // OACT, the chart of accounts, is the tax definitions' table (registered before this one).
  // Indicator codes and 1099 forms have no business object; the host
  // numbers them by its counters 138 and 145.
  AddLookupTable(r, "OIDC", {Col("Code", db_Numeric, "Code"), Col("Name", db_Alpha, "Name", 100)});
  // FormCode is the key. The ONNM demo rows hold counter 145's value for this table in each
  // company.
  AddLookupTable(r, "OTNN", {Col("FormCode", db_Numeric, "Form Code"), Col("Form1099", db_Alpha, "1099 Form", 20)});

  // The arguments run: type, name, table, element, key column, key property, name column, name
  // property, description. Here the key column is CreditCard and its property is CreditCardCode.
  AddNamedType(r, 36, "Credit Card", "OCRC", "CreditCards", "CreditCard", "CreditCardCode", "CardName",
               "CreditCardName", "Credit Card Name");
  // ListNum is the column that OCRD's ListNum and OSPP's ListNum name.
  AddNamedType(r, 6, "Price List", "OPLN", "PriceLists", "ListNum", "PriceListNo", "ListName", "PriceListName",
               "Price List Name");
  // The key column is "Code", which the payment methods' PaymentCode reference names.
  AddNamedType(r, 71, "Payment Due Date", "OCDT", "CreditPaymentDueDates", "Code", "DueDateCode", "Name",
               "DueDateName", "Name");

  // Payment methods name a credit card and a payment due date.
  r.addTable({"OCRP",
              {Col("CrTypeCode", db_Numeric, "Code"), Col("CrTypeName", db_Alpha, "Name", 100),
               Col("CreditCard", db_Numeric, "Credit Card"), Col("DueTerms", db_Numeric, "Payment Due Date")},
              {"CrTypeCode"}});
  // Built by hand rather than with AddNamedType, because OCRP carries two more numeric columns,
  // each a reference to another numbered table.
  ObjectTypeDef methods;
  methods.type = 70;
  methods.name = "Credit Card Payment Method";
  methods.mainTable = "OCRP";
  methods.headerElement = "CreditPaymentMethods";
  methods.keyProperties = {"PaymentMethodCode"};
  methods.keyPolicy = KeyPolicy::NextNumber;
  methods.properties = {Prop("PaymentMethodCode", "CrTypeCode", K::Int), Prop("Name", "CrTypeName"),
                        Prop("AssignedtoCreditCard", "CreditCard", K::Int), Prop("PaymentCode", "DueTerms", K::Int)};
  // Name is the only property declared unique. The key is host-numbered, so it differs between
  // companies.
  methods.uniqueProperties = {{"Name"}};
  // Worked case from the demo rows: base method 2 names card 2 ("Master & <Card>") and due date 2
  // ("Quarterly"). In the target these are card 3 and due date 5, which is what target method 4
  // holds.
  methods.references = {{"AssignedtoCreditCard", "OCRC", "CreditCard", true}, {"PaymentCode", "OCDT", "Code", true}};
  r.addType(std::move(methods));
}

void RegisterBusinessPartners(ObjectRegistry& r) {
  // CardCode is typed by the user, so partners are known by their key and OCRD is not among the
  // identities.
  TableDef ocrd{"OCRD",
                {Col("CardCode", db_Alpha, "BP Code", 15), Col("CardType", db_Alpha, "BP Type", 1),
                 Col("CardName", db_Alpha, "BP Name", 100), Col("CardFName", db_Alpha, "Foreign Name", 100),
                 Col("GroupCode", db_Numeric, "Group Code"), Col("Currency", db_Alpha, "Currency", 3),
                 Col("GroupNum", db_Numeric, "Payment Terms Code"), Col("ListNum", db_Numeric, "Price List"),
                 Col("Priority", db_Numeric, "Priority"), Col("WTCode", db_Alpha, "WTax Code", 4),
                 Col("validFor", db_Alpha, "Active", 1), Col("frozenFor", db_Alpha, "Inactive", 1),
                 Col("FatherCard", db_Alpha, "Father Card", 15), Col("ChannlBP", db_Alpha, "Channel BP", 15)},
                {"CardCode"}};
  ObjectTypeDef partners;
  partners.type = 2;
  partners.name = "Business Partner";
  partners.mainTable = "OCRD";
  partners.headerElement = "BusinessPartners";
  partners.keyProperties = {"CardCode"};
  // The PropertyDef entries give CardType, Valid and Frozen defaults of "C", "Y" and "N". The
  // other properties use Prop's defaults.
  partners.properties = {Prop("CardCode", "CardCode"),
                         PropertyDef{"CardType", "CardType", K::CardType, false, false, "C"},
                         Prop("CardName", "CardName"),
                         Prop("CardForeignName", "CardFName"),
                         Prop("GroupCode", "GroupCode", K::Int),
                         Prop("Currency", "Currency"),
                         Prop("PayTermsGrpCode", "GroupNum", K::Int),
                         Prop("PriceListNum", "ListNum", K::Int),
                         Prop("Priority", "Priority", K::Int),
                         Prop("WTCode", "WTCode"),
                         PropertyDef{"Valid", "validFor", K::YesNo, false, false, "Y"},
                         PropertyDef{"Frozen", "frozenFor", K::YesNo, false, false, "N"},
                         Prop("FatherCard", "FatherCard"),
                         Prop("ChannlBP", "ChannlBP")};
  // Runs after properties is assigned, since it appends to that list; assigning afterwards would
  // drop these fields. It must also run before ocrd is moved into the registry.
  AddFields(ocrd.columns, partners.properties,
            {{"CommissionGroupCode", K::Int}, {"CreditCardCode", K::Int}, {"ShippingType", K::Int},
             {"SalesPersonCode", K::Int}, {"Territory", K::Int}, {"DebitorAccount", K::Text},
             {"DownPaymentClearAct", K::Text}, {"DefaultTechnician", K::Int}});
  // ocrd is moved here and is not read again below.
  r.addTable(std::move(ocrd));
  // The account lines are keyed by the partner's code plus a line number, the same two columns the
  // LineDef below names.
  r.addTable({"CRD3",
              {Col("CardCode", db_Alpha, "BP Code", 15), Col("LineNum", db_Numeric, "Line"),
               Col("AcctType", db_Alpha, "Account Type", 1), Col("AcctCode", db_Alpha, "Account Code", 15)},
              {"CardCode", "LineNum"}});
  // The lines hang off the header by CardCode and are told apart by LineNum.
  partners.lines = {LineDef{"CRD3",
                            "BPAccountReceivablePayble",
                            {"CardCode"},
                            "LineNum",
                            {Prop("AccountType", "AcctType"), Prop("AccountCode", "AcctCode")}}};
  // Partners declare no unique property besides their key.
  partners.uniqueProperties = {};
  // AccountCode is a line property of CRD3, so a line's account is checked and translated like a
  // header one. FatherCard points back into OCRD. In the demo rows A100 names P100, which comes
  // after it.
  partners.references = {{"GroupCode", "OCRG", "GroupCode", true},
                         {"CommissionGroupCode", "OCOG", "GroupCode", true},
                         {"CreditCardCode", "OCRC", "CreditCard", true},
                         {"PayTermsGrpCode", "OCTG", "GroupNum", true},
                         {"PriceListNum", "OPLN", "ListNum", true},
                         {"ShippingType", "OSHP", "TrnspCode", true},
                         {"SalesPersonCode", "OSLP", "SlpCode", true},
                         {"Territory", "OTER", "territryID", true},
                         {"DefaultTechnician", "OHEM", "empID", true},
                         {"DebitorAccount", "OACT", "AcctCode", true},
                         {"DownPaymentClearAct", "OACT", "AcctCode", true},
                         {"AccountCode", "OACT", "AcctCode", true},
                         {"FatherCard", "OCRD", "CardCode", true},
                         {"Currency", "OCRN", "CurrCode", true}};
  r.addType(std::move(partners));
}

void RegisterItemGroupsAndWarehouses(ObjectRegistry& r) {
  TableDef oitb{"OITB",
                {Col("ItmsGrpCod", db_Numeric, "Group Number"), Col("ItmsGrpNam", db_Alpha, "Group Name", 20),
                 Col("CycleCode", db_Numeric, "Cycle")},
                {"ItmsGrpCod"}};
  // Item groups are host-numbered but typed by name. The identities know OITB by ItmsGrpNam.
  ObjectTypeDef groups;
  groups.type = 52;
  groups.name = "Item Group";
  groups.mainTable = "OITB";
  groups.headerElement = "ItemGroups";
  groups.keyProperties = {"Number"};
  groups.keyPolicy = KeyPolicy::NextNumber;
  groups.properties = {Prop("Number", "ItmsGrpCod", K::Int), Prop("GroupName", "ItmsGrpNam"),
                       Prop("CycleCode", "CycleCode", K::Int)};
  // GroupName is declared unique, matching the one column the identities use for OITB.
  groups.uniqueProperties = {{"GroupName"}};
  groups.references = {{"CycleCode", "OCYC", "Code", true}};
  // Comes after references is assigned because it appends one account reference per entry, and
  // before oitb is moved, because it appends columns to it.
  AddAccounts(groups, oitb, kItemGroupAccounts);
  // The item groups' history: rows the removal of item groups clears first.
  r.addTable({"AITB",
              {Col("ItmsGrpCod", db_Numeric, "Group Number"), Col("LogInstanc", db_Numeric, "Log Instance"),
               Col("ItmsGrpNam", db_Alpha, "Group Name", 20), Col("CycleCode", db_Numeric, "Cycle")},
              {"ItmsGrpCod", "LogInstanc"}});
  // oitb is moved only after AddAccounts has added its account columns.
  r.addTable(std::move(oitb));
  r.addType(std::move(groups));

  // WhsCode is a user-typed key of 8 characters, so warehouses are known by key.
  TableDef owhs{"OWHS",
                {Col("WhsCode", db_Alpha, "Warehouse Code", 8), Col("WhsName", db_Alpha, "Warehouse Name", 100),
                 Col("Location", db_Numeric, "Location"), Col("DropShip", db_Alpha, "Drop-Ship", 1),
                 Col("UseTax", db_Alpha, "Use Tax", 1), Col("Street", db_Alpha, "Street", 100),
                 Col("County", db_Alpha, "County", 100), Col("ZipCode", db_Alpha, "Zip Code", 20),
                 Col("City", db_Alpha, "City", 100), Col("Country", db_Alpha, "Country", 3),
                 Col("State", db_Alpha, "State", 3), Col("FedTaxID", db_Alpha, "Federal Tax ID", 32)},
                {"WhsCode"}};
  ObjectTypeDef warehouses;
  warehouses.type = 64;
  warehouses.name = "Warehouse";
  warehouses.mainTable = "OWHS";
  warehouses.headerElement = "Warehouses";
  warehouses.keyProperties = {"WarehouseCode"};
  warehouses.properties = {Prop("WarehouseCode", "WhsCode"),
                           Prop("WarehouseName", "WhsName"),
                           Prop("Location", "Location", K::Int),
                           PropertyDef{"DropShip", "DropShip", K::YesNo, false, false, "N"},
                           PropertyDef{"AllowUseTax", "UseTax", K::YesNo, false, false, "N"},
                           Prop("Street", "Street"),
                           Prop("County", "County"),
                           Prop("ZipCode", "ZipCode"),
                           Prop("City", "City"),
                           Prop("Country", "Country"),
                           Prop("State", "State"),
                           Prop("FederalTaxID", "FedTaxID")};
  // Location is host-numbered. OLCT is identified by its Location name in the identities, so the
  // reference is translated by name.
  warehouses.references = {{"Location", "OLCT", "Code", true}};
  // Appends the warehouse accounts after the Location reference, so both survive.
  AddAccounts(warehouses, owhs, kWarehouseAccounts);
  r.addTable(std::move(owhs));
  r.addType(std::move(warehouses));
}

void RegisterItems(ObjectRegistry& r) {
  TableDef oitm{"OITM",
                {Col("ItemCode", db_Alpha, "Item No.", 50), Col("ItemType", db_Numeric, "Item Type"),
                 Col("ItemName", db_Alpha, "Item Description", 100), Col("FrgnName", db_Alpha, "Foreign Name", 100),
                 Col("ItmsGrpCod", db_Numeric, "Item Group"), Col("FirmCode", db_Numeric, "Manufacturer"),
                 Col("CodeBars", db_Alpha, "Bar Code", 254), Col("PrchseItem", db_Alpha, "Purchase Item", 1),
                 Col("SellItem", db_Alpha, "Sales Item", 1), Col("InvntItem", db_Alpha, "Inventory Item", 1),
                 Col("AssetItem", db_Alpha, "Fixed Asset", 1), Col("WTLiable", db_Alpha, "WTax Liable", 1),
                 Col("validFor", db_Alpha, "Active", 1), Col("frozenFor", db_Alpha, "Inactive", 1)},
                {"ItemCode"}};
  // A shorthand for the YesNo PropertyDef form used for partners, with the default given per call.
  auto yesNo = [](const char* property, const char* column, const char* dflt) {
    return PropertyDef{property, column, K::YesNo, false, false, dflt};
  };
  ObjectTypeDef items;
  items.type = 4;
  items.name = "Item";
  items.mainTable = "OITM";
  items.headerElement = "Items";
  items.keyProperties = {"ItemCode"};
  // Items call the validFor and frozenFor columns ValidTo and FrozenTo, where partners use Valid
  // and Frozen. Rules and references must use each object's own property names.
  items.properties = {Prop("ItemCode", "ItemCode"),       Prop("ItemType", "ItemType", K::Int),
                      Prop("ItemName", "ItemName"),       Prop("ForeignName", "FrgnName"),
                      Prop("ItemsGroupCode", "ItmsGrpCod", K::Int), Prop("Manufacturer", "FirmCode", K::Int),
                      Prop("BarCode", "CodeBars"),        yesNo("PurchaseItem", "PrchseItem", "Y"),
                      yesNo("SalesItem", "SellItem", "Y"), yesNo("InventoryItem", "InvntItem", "Y"),
                      yesNo("AssetItem", "AssetItem", "N"), yesNo("WTLiable", "WTLiable", "N"),
                      yesNo("ValidTo", "validFor", "Y"),  yesNo("FrozenTo", "frozenFor", "N")};
  // All these fields are Int, so each becomes a numeric column.
  AddFields(oitm.columns, items.properties,
            {{"CommissionGroupCode", K::Int}, {"PurchaseWeightUnit", K::Int}, {"SalesWeightUnit", K::Int},
             {"PurchaseVolumeUnit", K::Int}, {"PurchaseLengthUnit", K::Int}, {"PurchaseWidthUnit", K::Int},
             {"PurchaseHeightUnit", K::Int}, {"SalesVolumeUnit", K::Int}, {"SalesLengthUnit", K::Int},
             {"SalesWidthUnit", K::Int}, {"SalesHeightUnit", K::Int}, {"ShipType", K::Int},
             {"OrderIntervals", K::Int}});
  r.addTable(std::move(oitm));
  // ITM5 holds an item's cycle-count lines, keyed by item and line number.
  r.addTable({"ITM5",
              {Col("ItemCode", db_Alpha, "Item No.", 50), Col("LineNum", db_Numeric, "Line"),
               Col("CycleCode", db_Numeric, "Cycle")},
              {"ItemCode", "LineNum"}});
  // OITW is keyed by item and warehouse, with no line number.
  r.addTable({"OITW",
              {Col("ItemCode", db_Alpha, "Item No.", 50), Col("WhsCode", db_Alpha, "Warehouse Code", 8),
               Col("RevenuesAccount", db_Alpha, "Revenue Account", 15),
               Col("ExpensesAccount", db_Alpha, "Expense Account", 15),
               Col("PurchaseCreditAcc", db_Alpha, "Purchase Credit Account", 15),
               Col("SalesCreditAcc", db_Alpha, "Sales Credit Account", 15)},
              {"ItemCode", "WhsCode"}});
  // The second LineDef passes an empty line column because OITW rows are told apart by their
  // warehouse code, not by a number.
  items.lines = {LineDef{"ITM5", "ItemCycleCount", {"ItemCode"}, "LineNum", {Prop("CycleCode", "CycleCode", K::Int)}},
                 LineDef{"OITW",
                         "ItemWarehouseInfo",
                         {"ItemCode"},
                         "",
                         {Prop("WarehouseCode", "WhsCode"), Prop("RevenuesAccount", "RevenuesAccount"),
                          Prop("ExpensesAccount", "ExpensesAccount"), Prop("PurchaseCreditAcc", "PurchaseCreditAcc"),
                          Prop("SalesCreditAcc", "SalesCreditAcc")}}};
  // CycleCode here is the ITM5 line property and OrderIntervals a header one, and both go to OCYC.
  // WarehouseCode is the only reference in this file given false.
  items.references = {{"ItemsGroupCode", "OITB", "ItmsGrpCod", true}, {"Manufacturer", "OMRC", "FirmCode", true},
                      {"CycleCode", "OCYC", "Code", true},             {"OrderIntervals", "OCYC", "Code", true},
                      {"CommissionGroupCode", "OCOG", "GroupCode", true}, {"ShipType", "OSHP", "TrnspCode", true},
                      {"PurchaseWeightUnit", "OWGT", "UnitCode", true}, {"SalesWeightUnit", "OWGT", "UnitCode", true},
                      {"WarehouseCode", "OWHS", "WhsCode", false}};
  // Length and volume units go to OLGT, while the two weight units above go to OWGT.
  for (const char* unit : {"PurchaseVolumeUnit", "PurchaseLengthUnit", "PurchaseWidthUnit", "PurchaseHeightUnit",
                           "SalesVolumeUnit", "SalesLengthUnit", "SalesWidthUnit", "SalesHeightUnit"})
    items.references.push_back({unit, "OLGT", "UnitCode", true});
  // These are OITW line properties. Each warehouse line's accounts are translated through OACT.
  for (const char* account : {"RevenuesAccount", "ExpensesAccount", "PurchaseCreditAcc", "SalesCreditAcc"})
    items.references.push_back({account, "OACT", "AcctCode", true});
  r.addType(std::move(items));
}

// Demo rows: names the companies share under other keys, rows only one of
// them has, and names with ', & and <.
void AddMasterDataDemoRows(ObjectRegistry& r) {
  // Each call lists the table, its columns, the base's rows and then the target's rows. "O'Neil &
  // <Partners>" is 921 in the base and 927 in the target, so A100 and P100, in group 921, must
  // land in 927 by name and type.
  r.addDemoRows({"OCRG",
                 {"GroupCode", "GroupName", "GroupType"},
                 {{"930", "Customers", "C"}, {"931", "Vendors", "S"}, {"921", "O'Neil & <Partners>", "C"}},
                 {{"930", "Customers", "C"}, {"931", "Vendors", "S"}, {"927", "O'Neil & <Partners>", "C"}}});
  // "Ann" is 1 in the base and 5 in the target. Likewise "North" moves from 1 to 3 and "Smith, Jo"
  // from 1 to 8.
  r.addDemoRows({"OSLP", {"SlpCode", "SlpName"}, {{"1", "Ann"}}, {{"5", "Ann"}}});
  r.addDemoRows({"OTER", {"territryID", "descript"}, {{"1", "North"}}, {{"3", "North"}}});
  r.addDemoRows({"OHEM", {"empID", "lastName", "firstName"}, {{"1", "Smith", "Jo"}}, {{"8", "Smith", "Jo"}}});
  // The codes collide. Base _SYS01 "Receivables" (1100-00) is target _SYS01 "Bank", so by format
  // code it maps to target _SYS11. _SYS03 maps to _SYS13 too, not to target _SYS03, whose format
  // 4000-01 differs.
  r.addDemoRows({"OACT",
                 {"AcctCode", "AcctName", "FormatCode"},
                 {{"_SYS01", "Receivables", "1100-00"}, {"_SYS02", "Stock", "1300-00"}, {"_SYS03", "Revenue", "4000-00"}},
                 {{"_SYS01", "Bank", "1000-00"}, {"_SYS02", "Stock (old)", "9999-99"}, {"_SYS03", "Revenue", "4000-01"},
                  {"_SYS11", "Receivables", "1100-00"}, {"_SYS12", "Stock", "1300-00"},
                  {"_SYS13", "Revenue", "4000-00"}}});
  // "Export" moves from 1 to 5, while "Domestic & <EU>" exists only in the base.
  r.addDemoRows({"OIDC", {"Code", "Name"}, {{"1", "Export"}, {"2", "Domestic & <EU>"}}, {{"5", "Export"}}});
  // "1099-MISC" moves from 1 to 6, while "O'Reilly's 1099" exists only in the base.
  r.addDemoRows({"OTNN",
                 {"FormCode", "Form1099"},
                 {{"1", "1099-MISC"}, {"2", "O'Reilly's 1099"}},
                 {{"6", "1099-MISC"}}});
  // Each AutoKey is one past the highest key of its table. The base has keys 1 and 2 for OIDC and
  // OTNN, giving 3; the target has 5 and 6, giving 6 and 7.
  r.addDemoRows({"ONNM", {"ObjectCode", "AutoKey", "DfltSeries"}, {{"138", "3", "0"}, {"145", "3", "0"}},
                 {{"138", "6", "0"}, {"145", "7", "0"}}});
  // The target numbers the cards in the other order: "Visa" moves from 1 to 4 and "Master &
  // <Card>" from 2 to 3.
  r.addDemoRows({"OCRC", {"CreditCard", "CardName"}, {{"1", "Visa"}, {"2", "Master & <Card>"}},
                 {{"3", "Master & <Card>"}, {"4", "Visa"}}});
  // "Quarterly" moves from 2 to 5. "Monthly" exists only in the base and "Yearly" only in the
  // target.
  r.addDemoRows({"OCDT", {"Code", "Name"}, {{"1", "Monthly"}, {"2", "Quarterly"}}, {{"5", "Quarterly"}, {"6", "Yearly"}}});
  // Base method 1 names due date 1 ("Monthly"), which the target lacks, so its required
  // PaymentCode has nothing to translate to.
  r.addDemoRows({"OCRP",
                 {"CrTypeCode", "CrTypeName", "CreditCard", "DueTerms"},
                 {{"1", "Visa monthly", "1", "1"}, {"2", "Card's quarter", "2", "2"}},
                 {{"4", "Card's quarter", "3", "5"}, {"5", "Target's own", "4", "6"}}});
  // The keys swap: 1 is "Base Price" in the base but "Retail" in the target, so key 1 cannot be
  // copied as it stands.
  r.addDemoRows({"OPLN", {"ListNum", "ListName"}, {{"1", "Base Price"}, {"2", "Retail"}}, {{"1", "Retail"}, {"3", "Base Price"}}});
  // Group 100 exists in both but under other names, so it is not the same group. "Tools & <Parts>"
  // moves from 103 to 107. Base group 100's account _SYS02 maps to target _SYS12.
  r.addDemoRows({"OITB",
                 {"ItmsGrpCod", "ItmsGrpNam", "CycleCode", "InventoryAccount"},
                 {{"100", "Items", "1", "_SYS02"}, {"103", "Tools & <Parts>", kNull, kNull}},
                 {{"100", "Items (old)", "4", "_SYS12"}, {"107", "Tools & <Parts>", kNull, kNull}}});
  // Only the target has history rows, both for group 107, the rows that removing that group clears
  // first.
  r.addDemoRows({"AITB", {"ItmsGrpCod", "LogInstanc", "ItmsGrpNam"}, {}, {{"107", "1", "Tools"}, {"107", "2", "Tools & <Parts>"}}});
  // Warehouse 01 exists in both and is matched by its code despite the name. Base warehouse 02 has
  // no StockAccount and no target row.
  r.addDemoRows({"OWHS",
                 {"WhsCode", "WhsName", "Location", "StockAccount"},
                 {{"01", "General", "1", "_SYS02"}, {"02", "O'Hare & <Yard>", "2", kNull}},
                 {{"01", "General (old)", "3", "_SYS12"}}});
  // ProjectCod is the setup families' column of OCRD: a project a partner uses.
  r.addDemoRows({"OCRD",
                 {"CardCode", "CardType", "CardName", "GroupCode", "GroupNum", "ListNum", "FatherCard", "DebitorAccount", "ProjectCod"},
                 {{"A100", "C", "Child of P", "921", "3", "1", "P100", "_SYS01", "P1"},
                  {"C200", "C", "Same code & <name>", "930", "1", "2", kNull, kNull, kNull},
                  {"P100", "C", "O'Brien Parent", "921", "3", "1", kNull, "_SYS01", kNull},
                  {"V300", "S", "Base-only vendor", "931", kNull, kNull, kNull, kNull, kNull},
                  {"L400", "L", "A lead", kNull, kNull, kNull, kNull, kNull, kNull}},
                 {{"C200", "C", "Other name in target", "930", "1", "1", kNull, kNull, "P1"},
                  {"T900", "S", "Target-only", "931", kNull, kNull, kNull, kNull, "P8"}}});
  // The partners' account lines: the parent and its child name the base's receivables.
  r.addDemoRows({"CRD3",
                 {"CardCode", "LineNum", "AcctType", "AcctCode"},
                 {{"P100", "0", "D", "_SYS01"}, {"A100", "0", "D", "_SYS01"}, {"A100", "1", "P", "_SYS03"}},
                 {{"C200", "0", "D", "_SYS11"}}});
  // I001 exists in both, with FirmCode 1 against 2. I002's group 103 becomes 107 in the target.
  r.addDemoRows({"OITM",
                 {"ItemCode", "ItemType", "ItemName", "ItmsGrpCod", "FirmCode"},
                 {{"I001", "0", "Bolt & <Nut>", "100", "1"}, {"I002", "1", "Fitter's hour", "103", kNull}},
                 {{"I001", "0", "Bolt (old)", "100", "2"}}});
  // An item's lines: its cycle count ("Daily count", 4 in the target) and
  // its accounts in the warehouse both companies have.
  r.addDemoRows({"ITM5", {"ItemCode", "LineNum", "CycleCode"}, {{"I001", "0", "1"}}, {}});
  // Base revenue _SYS03 (4000-00) maps to _SYS13, the value the target's row already holds. Base
  // expenses _SYS02 maps to _SYS12.
  r.addDemoRows({"OITW",
                 {"ItemCode", "WhsCode", "RevenuesAccount", "ExpensesAccount"},
                 {{"I001", "01", "_SYS03", "_SYS02"}},
                 {{"I001", "01", "_SYS13", kNull}}});
}

}  // namespace

// Referenced tables come first, then partners, groups and warehouses, and items. Demo rows come
// last.
void RegisterMasterData(ObjectRegistry& r) {
  RegisterReferencedTables(r);
  RegisterBusinessPartners(r);
  RegisterItemGroupsAndWarehouses(r);
  RegisterItems(r);
  AddMasterDataDemoRows(r);
}

}  // namespace dpx::host
