// Generated records made through the host's objects, and settings of the
// base changed so that a copy has something to write.
#include "tests/support/generated_host_records.h"

#include <utility>

#include "platform/framework/host_error.h"
#include "platform/host/bridge.h"
#include "platform/host/business_object.h"
#include "platform/host/column_preferences_service.h"
#include "platform/host/company.h"
#include "platform/host/company_service.h"
#include "platform/host/company_store.h"
#include "platform/host/object_registry.h"
#include "platform/host/record_xml.h"
#include "platform/host/series_service.h"
#include "platform/host/service_document.h"
#include "platform/host/service_object.h"
#include "platform/host/user_menu_service.h"

namespace dpx::test {

namespace {

using dpx::host::BusinessObject;
using dpx::host::Company;
using dpx::host::CompanyStore;
using Q = CompanyStore;

using Values = std::vector<std::pair<std::string, Variant>>;
// The rows of one line element of an object.
struct Lines {
  std::string element;
  std::vector<Values> rows;
};

const std::string kHostile = "O'Hara & <Sons>\r\nsecond line";
const std::string kPair = "Pair 'a' & <b>";
const std::string kTargetOnly = "Target only & <'>";

// A record made by the host's object of `type`, as a user of the host would
// make it; raises with the host's reason when the host refuses it.
void Make(Company& company, int type, const Values& header, const std::vector<Lines>& lines = {}) {
  auto object = company.NewBusinessObject(type);
  for (const auto& [property, value] : header) object->SetProperty(property, value);
  for (const Lines& element : lines)
    for (const Values& row : element.rows) {
      const int line = object->AddLine(element.element);
      for (const auto& [property, value] : row) object->SetLineProperty(element.element, line, property, value);
    }
  if (object->Add() != 0)
    throw dpx::HostError(dpx::E_FAIL, "GeneratedRecords",
                         "type " + std::to_string(type) + ": " + company.GetLastErrorDescription());
}

// A row of a user table: its rows have no object, and the host writes them
// as they are given.
void InsertRow(Company& company, const std::string& table, const Values& row) {
  std::string names, marks;
  std::vector<Variant> values;
  for (const auto& [column, value] : row) {
    names += (names.empty() ? "" : ", ") + Q::Quote(column);
    marks += marks.empty() ? "?" : ", ?";
    values.push_back(value);
  }
  company.store().exec("INSERT INTO " + Q::Quote(table) + " (" + names + ") VALUES (" + marks + ")", values);
}

// The generated key `which` of `table`, or `fallback` where the plain-SQL
// pass made none.
Variant KeyOf(const GeneratedKeys& keys, const std::string& table, size_t which, Variant fallback) {
  const auto it = keys.find(table);
  return it == keys.end() || it->second.size() <= which ? std::move(fallback) : it->second[which];
}

constexpr int kUserTable = 153, kUserField = 152, kFormattedSearch = 219, kUserObject = 206;

void UserTable(Company& company, const std::string& name, const std::string& description, int tableType,
               const std::vector<std::tuple<std::string, int, std::string>>& fields) {
  Make(company, kUserTable,
       {{"TableName", Variant(name)}, {"TableDescription", Variant(description)}, {"TableType", Variant(tableType)}});
  for (const auto& [field, fieldType, fieldDescription] : fields) {
    Values values = {{"TableName", Variant("@" + name)},
                     {"Name", Variant(field)},
                     {"Description", Variant(fieldDescription)},
                     {"Type", Variant(fieldType)},
                     {"EditSize", Variant(fieldType == dpx::host::db_Alpha ? 50 : 11)}};
    if (fieldType == dpx::host::db_Alpha) values.emplace_back("DefaultValue", Variant("a'&<"));
    Make(company, kUserField, values);
  }
}

// User tables, their fields and rows, fields of a host table, searches on
// user fields and object registrations:
//   - GENHOSTILE, the base's only, texts hostile;
//   - GENPAIRB and GENPAIRT, a table of each company with one description;
//   - GENBOTH, in both, the target's with one field more, rows of the same
//     name under other codes and of one code with other values;
//   - GENMD and its lines table GENMDL, registered as an object, the base's;
//     GENTONLY registered in the target only;
//   - fields of the items' table: GenB in both under other numbers.
void AddCustomization(Company& base, Company& target, const GeneratedKeys& keys, std::vector<std::string>& added) {
  using dpx::host::db_Alpha, dpx::host::db_Date, dpx::host::db_Memo, dpx::host::db_Numeric;
  UserTable(base, "GENHOSTILE", kHostile, 0,
            {{"Note", db_Alpha, kHostile + " Note"},
             {"Qty", db_Numeric, "Quantity & <'>"},
             {"Day", db_Date, "Day"},
             {"Memo", db_Memo, kHostile + " Memo"}});
  InsertRow(base, "@GENHOSTILE",
            {{"Code", Variant("G1'&<")},
             {"Name", Variant(kHostile)},
             {"U_Note", Variant("x & <y>'")},
             {"U_Qty", Variant(int64_t{3})},
             {"U_Day", Variant("20260101")},
             {"U_Memo", Variant(kHostile)}});
  UserTable(base, "GENPAIRB", kPair, 0, {{"Note", db_Alpha, kPair}});
  UserTable(target, "GENPAIRT", kPair, 0, {{"Note", db_Alpha, kPair}});
  UserTable(base, "GENBOTH", "Both & <'>", 0, {{"Note", db_Alpha, kHostile}});
  UserTable(target, "GENBOTH", "Both & <'>", 0, {{"Extra", db_Numeric, "Extra"}, {"Note", db_Alpha, kHostile}});
  InsertRow(base, "@GENBOTH", {{"Code", Variant("B1'&<")}, {"Name", Variant(kPair)}, {"U_Note", Variant(kHostile)}});
  InsertRow(base, "@GENBOTH", {{"Code", Variant("B2")}, {"Name", Variant(kHostile)}, {"U_Note", Variant("")}});
  InsertRow(target, "@GENBOTH", {{"Code", Variant("T1")}, {"Name", Variant(kPair)}, {"U_Note", Variant("t")}});
  // One code in both with other values.
  InsertRow(target, "@GENBOTH", {{"Code", Variant("B2")}, {"Name", Variant("Old & <'>")}, {"U_Note", Variant("old")}});
  UserTable(base, "GENMD", "Master data & <'>", 1, {{"Owner", db_Alpha, kHostile}});
  UserTable(base, "GENMDL", "Master data lines & <'>", 2, {{"Part", db_Alpha, "Part & <'>"}});
  UserTable(target, "GENTONLY", kTargetOnly, 1, {{"Flag", db_Alpha, kTargetOnly}});
  InsertRow(target, "@GENTONLY", {{"Code", Variant("T'&<")}, {"Name", Variant(kTargetOnly)}, {"U_Flag", Variant("Y")}});
  auto itemField = [](Company& company, const char* field) {
    Make(company, kUserField,
         {{"TableName", Variant("OITM")},
          {"Name", Variant(field)},
          {"Description", Variant(kHostile + " " + field)},
          {"Type", Variant(int64_t{db_Alpha})},
          {"EditSize", Variant(int64_t{20})}});
  };
  for (const char* field : {"GenA", "GenB"}) itemField(base, field);
  for (const char* field : {"GenT", "GenU", "GenB"}) itemField(target, field);
  added.push_back("user tables GENHOSTILE, GENPAIRB, GENBOTH, GENMD, GENMDL with fields and rows in the base");
  added.push_back("user tables GENPAIRT, GENBOTH, GENTONLY with fields and rows in the target");
  added.push_back("OITM fields U_GenA, U_GenB in the base; U_GenT, U_GenU, U_GenB in the target");

  // Searches on the generated fields, naming the generated queries.
  Make(base, kFormattedSearch,
       {{"FormID", Variant("150")},
        {"ItemID", Variant("U_GenA")},
        {"ColumnID", Variant("-1")},
        {"QueryID", KeyOf(keys, "OUQR", 0, Variant(int64_t{1}))},
        {"FieldID", Variant("U_GenA")},
        {"Refresh", Variant(int64_t{1})}});
  Make(base, kFormattedSearch,
       {{"FormID", Variant("150")},
        {"ItemID", Variant("U_GenB")},
        {"ColumnID", Variant("-1")},
        {"QueryID", KeyOf(keys, "OUQR", 1, Variant(int64_t{1}))},
        {"FieldID", Variant("U_GenB")}});
  Make(target, kFormattedSearch,
       {{"FormID", Variant("150")},
        {"ItemID", Variant("U_GenT")},
        {"ColumnID", Variant("-1")},
        {"QueryID", KeyOf(keys, "OUQR", 3, Variant(int64_t{1}))},
        {"FieldID", Variant("U_GenT")}});
  added.push_back("formatted searches on U_GenA and U_GenB in the base, on U_GenT in the target");

  // Registrations of the master-data tables.
  // Every flag is given, as the host's registration form gives them.
  auto registration = [](const char* code, const std::string& name, const char* table, bool on) {
    Values values = {{"Code", Variant(code)},
                     {"Name", Variant(name)},
                     {"ObjectType", Variant(int64_t{1})},
                     {"TableName", Variant(table)}};
    for (const char* flag : {"CanCancel", "CanClose", "CanCreateDefaultForm", "CanDelete", "CanFind", "CanLog",
                             "CanYearTransfer", "ManageSeries", "OverwriteDllfile"})
      values.emplace_back(flag, Variant(int64_t{on && std::string(flag).rfind("Can", 0) == 0 ? 1 : 0}));
    return values;
  };
  Make(base, kUserObject, registration("GENUDO", kHostile, "GENMD", true),
       {{"ChildTables", {{{"TableName", Variant("GENMDL")}}}},
        {"FindColumns",
         {{{"ColumnAlias", Variant("Code")}, {"ColumnDescription", Variant("Code")}},
          {{"ColumnAlias", Variant("U_Owner")}, {"ColumnDescription", Variant(kHostile)}}}},
        {"FormColumns",
         {{{"FormColumnAlias", Variant("U_Owner")},
           {"FormColumnDescription", Variant("Owner & <'>")},
           {"SonNumber", Variant(int64_t{0})}}}}});
  Make(target, kUserObject, registration("GENTUDO", kTargetOnly, "GENTONLY", false));
  added.push_back("object registration GENUDO in the base, GENTUDO in the target");
}

// A user made through the user object; its internal key.
int64_t AddUser(Company& company, const std::string& code, const std::string& name) {
  Make(company, dpx::host::kObjectUsers,
       {{"UserCode", Variant(code)},
        {"UserName", Variant(name)},
        {"UserPassword", Variant("generated")},
        {"Superuser", Variant(int64_t{0})}});
  return company.store()
      .query("SELECT INTERNAL_K FROM OUSR WHERE USER_CODE = ?", {Variant(code)})
      .rows.at(0)
      .at(0)
      .toInt64();
}

// What a user sets for themself: authorizations, column widths of forms, a
// menu, default layouts and default series.
struct UserSettings {
  std::string code;
  int64_t id = 0;
  int permission = 1;  // the value of each permission set
  int64_t width = 0;   // of each column set
  std::string menuName;
  std::string layoutPartner;  // the partner a default layout is for
  std::string layout;
  int64_t series = 0;  // the default series of sales invoices; 0: none
};

void SetUserSettings(Company& company, const UserSettings& user) {
  auto bridge = company.NewBridge();
  for (const char* permission : {"36", "53", "150"})
    if (bridge->UpdateUserPermission(user.code, permission, user.permission) != 0)
      throw dpx::HostError(dpx::E_FAIL, "GeneratedRecords", company.GetLastErrorDescription());

  auto service = company.GetCompanyService();
  auto preferences = service->GetColumnPreferencesService();
  auto forUser = preferences->GetDataInterface(dpx::host::ColumnPreferencesService::kParams);
  forUser->setValue("User", Variant(user.id));
  std::string columns;
  for (const char* form : {"139", "150"})
    for (const char* column : {"1", "2"})
      columns += std::string("<ColumnPreference><FormID>") + form + "</FormID><ItemID>38</ItemID><ColID>" + column +
                 "</ColID><Width>" + std::to_string(user.width) + "</Width></ColumnPreference>";
  preferences->UpdateColumnsPreferences(
      forUser, preferences->GetPreferencesFromXML("<ColumnsPreferences>" + columns + "</ColumnsPreferences>"));

  auto menus = service->GetUserMenuService();
  auto menuOf = menus->GetDataInterface(dpx::host::UserMenuService::kParams);
  menuOf->setValue("UserId", Variant(user.id));
  auto menu = menus->GetUserMenu(menuOf);
  for (const char* link : {"2050", "3010"})
    menu->SetEntryFromXML(menu->Add(), "<MenuItem><Name>" + dpx::host::RecordXml::Escape(user.menuName + " " + link) +
                                           "</Name><Link>" + link + "</Link></MenuItem>");
  menus->StoreUserMenu(menuOf, menu);

  // Default layouts and series are rows of the user's number; the host has
  // no object for them.
  const Variant number =
      company.store().query("SELECT USERID FROM OUSR WHERE INTERNAL_K = ?", {Variant(user.id)}).rows.at(0).at(0);
  company.store().exec("INSERT INTO RDFL (DoumntDode, UserId, CardCode, DfltReport) VALUES ('INV1', ?, ?, ?)",
                       {number, Variant(user.layoutPartner), Variant(user.layout)});
  if (user.series != 0)
    company.store().exec("INSERT INTO NNM2 (ObjectCode, DocSubType, UserSign, Series) VALUES ('13', '--', ?, ?)",
                         {number, Variant(user.series)});
}

// Users and what they set: one with a hostile code and name in the base, one
// of one code in both under other internal keys, one in the target only.
void AddUsersAndTheirSettings(Company& base, Company& target, const GeneratedKeys& keys,
                              std::vector<std::string>& added) {
  const std::string hostileCode = "gen'&<";
  const std::string basePartner = KeyOf(keys, "OCRD", 0, Variant("C200")).toText();
  const std::string targetPartner = KeyOf(keys, "OCRD", 3, Variant("C200")).toText();
  UserSettings basePair{"genpair", AddUser(base, "genpair", kPair), 1, 55, kPair, "C200", "INV11", 1};
  UserSettings hostile{hostileCode, AddUser(base, hostileCode, kHostile), 2, 77, kHostile, basePartner, "INV11", 2};
  UserSettings targetOnly{
      "gentonly", AddUser(target, "gentonly", kTargetOnly), 2, 33, kTargetOnly, targetPartner, "RCT12", 0};
  UserSettings targetPair{"genpair", AddUser(target, "genpair", kPair), 2, 44, "Old " + kPair, "C200", "INV13", 0};
  for (const UserSettings* user : {&hostile, &basePair}) SetUserSettings(base, *user);
  for (const UserSettings* user : {&targetOnly, &targetPair}) SetUserSettings(target, *user);
  added.push_back("users gen'&< and genpair with authorizations, columns, menus, layouts and series in the base");
  added.push_back("users gentonly and genpair with authorizations, columns, menus and layouts in the target");
}

// A numbering series made through the series service.
void AddSeries(Company& company, const char* document, const std::string& name, int64_t initial,
               const std::string& prefix, const std::string& remarks) {
  auto service = company.GetCompanyService()->GetSeriesService();
  auto series = service->GetDataInterface(dpx::host::SeriesService::kSeries);
  series->setValue("Document", Variant(document));
  series->setValue("Name", Variant(name));
  series->setValue("InitialNumber", Variant(initial));
  series->setValue("NextNumber", Variant(initial));
  series->setValue("LastNumber", Variant(initial + 999));
  series->setValue("Prefix", Variant(prefix));
  series->setValue("Remarks", Variant(remarks));
  series->setValue("GroupCode", Variant(int64_t{1}));
  series->setValue("Locked", Variant("N"));
  series->setValue("PeriodIndicator", Variant("Default"));
  service->AddSeries(series);
}

// Series of documents: a hostile one of sales invoices in the base, one of
// one name and numbers in both under other series numbers, one of one name
// with other numbers, one in the target only; the base's names of purchase documents are hostile.
void AddNumbering(Company& base, Company& target, std::vector<std::string>& added) {
  AddSeries(base, "13", "Gen'&<", 20000, "G'&<", kHostile);
  AddSeries(base, "22", "Pair'&<", 70000, "", kPair);
  AddSeries(target, "13", "Target'&<", 30000, "", kTargetOnly);
  AddSeries(target, "22", "Pair'&<", 70000, "", kPair);
  // One name of a document in both with other numbers.
  AddSeries(base, "13", "Shared & <'>", 40000, "", kPair);
  AddSeries(target, "13", "Shared & <'>", 45000, "", kPair);
  for (const char* column : {"PorName", "PdnName", "RpdName", "PchName", "RpcName"})
    base.store().exec("UPDATE OADM SET " + Q::Quote(column) + " = ?", {Variant(kHostile + " " + column)});
  added.push_back("series Gen'&< (13) and Pair'&< (22) and hostile purchase document names in the base");
  added.push_back("series Target'&< (13) and Pair'&< (22) in the target");
}

constexpr int kJournalEntry = 30;

// One line of an entry: account, debit, credit, remarks.
struct Posting {
  Variant account;
  double debit = 0, credit = 0;
  std::string memo;
};

// A balanced entry made through the journal-entry object, numbered from the
// series. The object makes manual entries; the host's opening-balance and
// stock-posting windows make entries of their own type, which `transType`
// gives the made entry afterwards.
void AddEntry(Company& company, const char* transType, int64_t series, const std::string& reference,
              const std::string& memo, const Variant& project, const std::vector<Posting>& postings) {
  Lines lines{"JournalEntries_Lines", {}};
  for (const Posting& p : postings)
    lines.rows.push_back({{"AccountCode", p.account},
                          {"Debit", Variant(p.debit)},
                          {"Credit", Variant(p.credit)},
                          {"LineMemo", Variant(p.memo)}});
  Make(company, kJournalEntry,
       {{"ReferenceDate", Variant("20260215")},
        {"Reference", Variant(reference)},
        {"Reference2", Variant(memo)},
        {"ProjectCode", project},
        {"Memo", Variant(memo)},
        {"Series", Variant(series)}},
       {lines});
  if (std::string(transType) != "30")
    company.store().exec("UPDATE OJDT SET TransType = ? WHERE TransId = (SELECT MAX(TransId) FROM OJDT)",
                         {Variant(transType)});
}

// Entries of each kind: a hostile one, one posting in both under other
// numbers, one naming an account (the base's hostile clone) the target
// lacks; an entry in the target only.
void AddEntries(Company& base, Company& target, const GeneratedKeys& keys, std::vector<std::string>& added) {
  const Variant cash("_SYS01"), equity("_SYS03");
  const Variant baseOnlyAccount = KeyOf(keys, "OACT", 0, cash);
  const Variant project = KeyOf(keys, "OPRJ", 0, Variant(""));
  for (const char* type : {"30", "-2", "58"}) {
    const std::string t = type;
    AddEntry(base, type, 8, "G'&<" + t, kHostile, project,
             {{cash, 12.5, 0, kHostile}, {equity, 0, 12.5, "Line & <2>"}});
    for (Company* company : {&base, &target})
      AddEntry(*company, type, company == &base ? 8 : 9, "Pair'&<" + t, kPair, Variant(""),
               {{cash, 7, 0, kPair}, {equity, 0, 7, kPair}});
    AddEntry(base, type, 8, "Acct'&<" + t, "Account & <'> " + t, Variant(""),
             {{baseOnlyAccount, 3, 0, ""}, {equity, 0, 3, ""}});
    AddEntry(target, type, 9, "Target'&<" + t, kTargetOnly, Variant(""), {{cash, 5, 0, ""}, {equity, 0, 5, ""}});
  }
  added.push_back("journal entries of types 30, -2 and 58: hostile, pair and base-only account ones in the base");
  added.push_back("journal entries of types 30, -2 and 58: pair and target-only ones in the target");
}

constexpr int kSegmentCode = 143, kSpecialPrice = 7, kCatalogNumber = 73, kProductTree = 66;

// The generated records of one table in each company, by role.
struct Generated {
  Variant hostile, basePair, targetPair, targetOnly;
};

Generated GeneratedOf(const GeneratedKeys& keys, const std::string& table, Variant demo) {
  return {KeyOf(keys, table, 0, demo), KeyOf(keys, table, 1, demo), KeyOf(keys, table, 2, demo),
          KeyOf(keys, table, 3, demo)};
}

// Rows of the tables that name items, partners, price lists and item
// groupings, naming the generated ones of their company: the base's hostile
// item and partner, the pair (the items and partners of one name under other
// codes), the target's own. Where the host has an object for the rows it
// makes them; the tables it has none for are written as it keeps them.
void AddItemRecords(Company& base, Company& target, const GeneratedKeys& keys, std::vector<std::string>& added) {
  const Generated item = GeneratedOf(keys, "OITM", Variant("I001"));
  const Generated partner = GeneratedOf(keys, "OCRD", Variant("C200"));
  const Generated list = GeneratedOf(keys, "OPLN", Variant(int64_t{1}));
  const Generated group = GeneratedOf(keys, "OITB", Variant(int64_t{103}));
  const Generated manufacturer = GeneratedOf(keys, "OMRC", Variant(int64_t{1}));
  const Generated property = GeneratedOf(keys, "OITG", Variant(int64_t{2}));
  const Variant i001("I001"), i002("I002"), c200("C200");

  // Segment codes: a hostile one, one name under other codes, a target-only one.
  auto segmentCode = [](Company& company, int64_t segment, const char* code, const std::string& name) {
    Make(company, kSegmentCode,
         {{"SegmentID", Variant(segment)},
          {"Code", Variant(code)},
          {"Name", Variant(name)},
          {"ShortName", Variant(name.substr(0, 6))}});
  };
  segmentCode(base, 1, "G'&<", kHostile);
  segmentCode(base, 2, "PB", kPair);
  segmentCode(target, 2, "PT", kPair);
  segmentCode(target, 1, "T'&<", kTargetOnly);

  for (const auto& [company, row] : std::vector<std::pair<Company*, Values>>{
           {&base, {{"OrigItem", item.hostile}, {"AltItem", i001}, {"Match", Variant(50.0)}}},
           {&base, {{"OrigItem", i002}, {"AltItem", item.basePair}, {"Match", Variant(70.0)}}},
           {&base, {{"OrigItem", item.basePair}, {"AltItem", i001}, {"Match", Variant(60.0)}}},
           {&target, {{"OrigItem", item.targetPair}, {"AltItem", i001}, {"Match", Variant(40.0)}}},
           {&target, {{"OrigItem", item.targetOnly}, {"AltItem", i001}, {"Match", Variant(10.0)}}}})
    InsertRow(*company, "OALI", row);

  auto catalogNumber = [](Company& company, const Variant& itemCode, const Variant& card, const char* number) {
    Make(company, kCatalogNumber, {{"ItemCode", itemCode}, {"CardCode", card}, {"Substitute", Variant(number)}});
  };
  catalogNumber(base, item.hostile, partner.hostile, "Cat'&<");
  catalogNumber(base, i001, c200, "Pair'&<");
  catalogNumber(base, item.basePair, partner.basePair, "PB'&<");
  catalogNumber(target, i001, c200, "Pair'&<");
  catalogNumber(target, item.targetOnly, partner.targetOnly, "T'&<");

  for (const auto& [company, itemCode, priceList, price] :
       std::vector<std::tuple<Company*, Variant, Variant, double>>{{&base, item.hostile, Variant(int64_t{1}), 1.5},
                                                                   {&base, item.hostile, list.hostile, 2.25},
                                                                   {&base, item.hostile, list.basePair, 3.0},
                                                                   {&base, item.basePair, list.basePair, 4.0},
                                                                   {&base, i002, list.basePair, 5.0},
                                                                   {&target, i001, list.targetPair, 6.0},
                                                                   {&target, item.targetOnly, list.targetOnly, 7.0}})
    InsertRow(
        *company, "ITM1",
        {{"ItemCode", itemCode}, {"PriceList", priceList}, {"Price", Variant(price)}, {"Currency", Variant("USD")}});

  // Special prices and, under "*" codes, price hierarchies.
  auto specialPrice = [](Company& company, const Variant& itemCode, const Variant& card, const Variant& priceList,
                         double price) {
    Make(company, kSpecialPrice,
         {{"ItemCode", itemCode},
          {"CardCode", card},
          {"Price", Variant(price)},
          {"Currency", Variant("USD")},
          {"DiscountPercent", Variant(2.5)},
          {"PriceListNum", priceList}});
  };
  specialPrice(base, item.hostile, partner.hostile, list.hostile, 8.5);
  specialPrice(base, i001, partner.basePair, list.basePair, 9.0);
  specialPrice(base, i002, c200, list.basePair, 9.5);
  specialPrice(target, i001, partner.targetOnly, list.targetPair, 10.0);
  specialPrice(target, item.targetOnly, partner.targetOnly, list.targetOnly, 10.5);
  specialPrice(base, item.hostile, Variant("*9"), list.hostile, 11.0);
  specialPrice(base, i001, Variant("*10"), list.basePair, 11.5);
  specialPrice(target, i001, Variant("*10"), list.targetPair, 12.0);
  specialPrice(target, item.targetOnly, Variant("*12"), list.targetOnly, 12.5);

  for (const auto& [company, card, type, key] : std::vector<std::tuple<Company*, Variant, const char*, Variant>>{
           {&base, partner.hostile, "52", group.hostile},
           {&base, c200, "43", manufacturer.hostile},
           {&base, c200, "8", property.hostile},
           {&base, partner.basePair, "52", group.basePair},
           {&target, c200, "52", group.targetPair},
           {&target, partner.targetOnly, "43", manufacturer.targetOnly}})
    InsertRow(*company, "OSPG",
              {{"CardCode", card},
               {"ObjType", Variant(type)},
               {"ObjKey", Variant(key.toText())},
               {"Discount", Variant(4.0)}});

  auto tree = [](Company& company, const Variant& itemCode, int64_t type, double quantity) {
    Make(company, kProductTree, {{"TreeCode", itemCode}, {"TreeType", Variant(type)}, {"Quantity", Variant(quantity)}});
  };
  tree(base, item.hostile, 1, 2.5);
  tree(base, item.basePair, 2, 1.0);
  tree(target, item.targetPair, 1, 3.0);
  tree(target, item.targetOnly, 1, 4.0);
  added.push_back(
      "segment codes, alternative items, catalog numbers, item prices, special prices, price hierarchies, "
      "discount groups and product trees in both companies");
}

// Settings of the base's administration record and company information,
// written through the company service's objects.
void UpdateSettings(Company& company, const Values& settings) {
  const auto& registry = dpx::host::ObjectRegistry::Instance();
  auto service = company.GetCompanyService();
  auto admin = service->GetAdminInfo();
  auto info = service->GetCompanyInfo();
  for (const auto& [property, value] : settings) {
    const bool ofAdmin = registry.findType(dpx::host::kTypeAdminInfo)->findProperty(property) != nullptr;
    if ((ofAdmin ? admin : info)->SetProperty(property, value) != dpx::S_OK)
      throw dpx::HostError(dpx::E_FAIL, "GeneratedRecords", "cannot set " + property);
  }
  if (service->UpdateAdminInfo(admin) != 0 || service->UpdateCompanyInfo(info) != 0)
    throw dpx::HostError(dpx::E_FAIL, "GeneratedRecords", company.GetLastErrorDescription());
}

// The base's settings that hold flags and values only, changed from what the
// demo gives both companies, so that a copy of them has something to write;
// the separators are characters a text must carry as they are.
void ChangeSettings(Company& base, std::vector<std::string>& added) {
  const Variant on(int64_t{1});
  UpdateSettings(base, {// Display.
                        {"CompanyColor", Variant(int64_t{3})},
                        {"TimeTemplate", on},
                        {"DateTemplate", Variant(int64_t{3})},
                        {"DateSeparator", Variant(".")},
                        {"TotalsAccuracy", Variant(int64_t{3})},
                        {"PriceAccuracy", Variant(int64_t{4})},
                        {"RateAccuracy", Variant(int64_t{5})},
                        {"AccuracyofQuantities", Variant(int64_t{2})},
                        {"PercentageAccuracy", Variant(int64_t{3})},
                        {"MeasuringAccuracy", Variant(int64_t{2})},
                        {"DecimalSeparator", Variant(",")},
                        {"ThousandsSeparator", Variant("'")},
                        {"DisplayCurrencyontheRight", on},
                        {"DirectIndirectRate", on},
                        {"AccountSegmentsSeparator", Variant("&")},
                        // Documents.
                        {"CalculateGrossProfitperTra", on},
                        {"GrossProfitAfterSale", on},
                        {"BaseField", Variant(int64_t{2})},
                        {"DisplayPriceforPriceOnly", on},
                        {"AlertTypeforWHStock", on},
                        {"AlertbyWarehouse", on},
                        {"RoundingMethod", on},
                        {"RoundTaxAmounts", on},
                        {"DisplayRoundingRemark", on},
                        {"AdressFromWH", on},
                        {"OrderBlock", Variant("Y")},
                        {"AllowFuturePostingDate", on},
                        {"SplitPO", on},
                        {"BlockPostingDateEditing", on},
                        {"BlockStockNegativeQuantity", on},
                        {"DefaultDaysForOrdCanc", Variant(int64_t{14})},
                        {"MaxNumberOfDocumentsInPmt", Variant(int64_t{25})},
                        {"DefaultStampTax", Variant("Stamp & <'>")},
                        // Chart of accounts.
                        {"CreditBalancewithMinusSign", on},
                        {"CalculateBudget", on},
                        {"BlockBudget", on},
                        {"BudgetAlert", on},
                        {"BlockPurchaseOrders", on},
                        {"BlockBookkeeping", on},
                        {"WholdingTaxDedHierarchy", on},
                        // Inventory.
                        {"ContinuousStockSystem", on},
                        {"UsePASystem", on},
                        {"UniqueSerialNo", Variant(int64_t{2})},
                        {"DefaultforBatchStatus", on},
                        {"SetItemsWarehouses", on},
                        {"WTLiableExpense", on},
                        {"AutoSRICreationOnReceipt", on},
                        {"AutoCreateCustomerEqCard", on}});
  // Print preferences: the host keeps them as rows of their own, one per
  // document type.
  base.store().exec("UPDATE OADP SET MaxWordLin = 45, BtmMrgn = 7, MnhlNote = 'Y', PrintRcpt = 'Y'");
  for (const char* document : {"14", "15"})
    InsertRow(base, "ADP1", {{"ObjType", Variant(document)}, {"PrintId", Variant("N")}});
  added.push_back("display, document, chart-of-accounts, inventory and print settings changed in the base");
}

}  // namespace

void AddHostMadeRecords(Company& base, Company& target, const GeneratedKeys& keys, std::vector<std::string>& added) {
  AddCustomization(base, target, keys, added);
  AddUsersAndTheirSettings(base, target, keys, added);
  AddNumbering(base, target, added);
  AddEntries(base, target, keys, added);
  AddItemRecords(base, target, keys, added);
  ChangeSettings(base, added);
}

}  // namespace dpx::test
