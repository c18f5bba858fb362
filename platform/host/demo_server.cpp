// The demo server: two companies whose rows show the cases a copy meets.
#include "platform/host/demo_server.h"

#include "platform/host/business_object.h"
#include "platform/host/company.h"
#include "platform/host/company_store.h"
#include "platform/host/host_codes.h"
#include "platform/host/object_registry.h"
#include "platform/host/server_catalogue.h"

namespace dpx::host {

namespace {

// Builds one statement for each registered DemoRows entry, in registration order, and runs it once
// for each row of the chosen company's set. For columns {A, B} of table T it makes INSERT OR
// REPLACE INTO "T" ("A", "B") VALUES (?, ?). In SQLite, a row whose key or unique value is already
// present replaces the existing row instead of failing.
void WriteDemoRows(CompanyStore& store, bool base) {
  for (const DemoRows& d : ObjectRegistry::Instance().demoRows()) {
    std::string cols, marks;
    for (const std::string& c : d.columns) {
      cols += (cols.empty() ? "" : ", ") + CompanyStore::Quote(c);
      marks += marks.empty() ? "?" : ", ?";
    }
    std::string sql = "INSERT OR REPLACE INTO " + CompanyStore::Quote(d.table) + " (" + cols + ") VALUES (" + marks + ")";
    if (d.singleRow) {
      // A single-row table takes an UPDATE with no WHERE clause, so it changes every row of the
      // table, which is the company's one row.
      sql = "UPDATE " + CompanyStore::Quote(d.table) + " SET ";
      for (size_t i = 0; i < d.columns.size(); ++i) sql += (i ? ", " : "") + CompanyStore::Quote(d.columns[i]) + " = ?";
    }
    for (const auto& row : base ? d.base : d.target) {
      std::vector<Variant> params;
      // A cell whose text equals kNull binds NULL. Every other cell binds as text, whatever the
      // column's type.
      for (const std::string& v : row) params.push_back(v == kNull ? Variant() : Variant(v));
      store.exec(sql, params);
      // Only the first demo row of a single-row table is written; any further rows in its set are
      // ignored.
      if (d.singleRow) break;
    }
  }
}

// A user table with fields, made the way the program makes them: through
// the user-table and user-field objects.
void AddUserTable(Company& c, const std::string& name, const std::string& description,
                  const std::vector<std::pair<std::string, int>>& fields, int tableType = 0) {
  // Creates the user-table object (type 153). Its Add, and the same for the field objects below,
  // goes through the registry's hooks, which create the @-table and its U_ columns.
  auto table = c.NewBusinessObject(153);
  table->SetProperty("TableName", Variant(name));
  table->SetProperty("TableDescription", Variant(description));
  table->SetProperty("TableType", Variant(tableType));
  // A non-zero result from Add is turned into a HostError that carries the company's last error
  // text.
  if (table->Add() != 0) throw HostError(E_FAIL, "DemoServer", c.GetLastErrorDescription());
  for (auto& [field, type] : fields) {
    auto f = c.NewBusinessObject(152);
    // The field names its table with the '@' prefix, although the table object was given the bare
    // name. The tables are later written as "@CARS" and so on.
    f->SetProperty("TableName", Variant("@" + name));
    f->SetProperty("Name", Variant(field));
    f->SetProperty("Description", Variant(field + " of " + description));
    f->SetProperty("Type", Variant(type));
    // Alpha fields get an edit size of 30; every other type gets 11.
    f->SetProperty("EditSize", Variant(type == db_Alpha ? 30 : 11));
    if (f->Add() != 0) throw HostError(E_FAIL, "DemoServer", c.GetLastErrorDescription());
  }
}

// Connects a new company object to one company of the server in `dir` as the super user. A failed
// Connect raises HostError. The caller disconnects it.
std::shared_ptr<Company> Open(const std::filesystem::path& dir, const std::string& db, int serverType) {
  auto c = CreateCompany();
  c->SetServer(dir.string());
  c->SetCompanyDB(db);
  c->SetDbServerType(serverType);
  c->SetUseTrusted(true);
  c->SetUserName(DemoServer::kSuperUser);
  c->SetPassword(DemoServer::kSuperPassword);
  if (c->Connect() != 0) throw HostError(E_FAIL, "DemoServer", c->GetLastErrorDescription());
  return c;
}

}  // namespace

// Without `force`, an existing server is refused. With it, the company files, the catalogue files
// and the ".company-" side files in `dir` are removed first. Removal and listing errors are
// ignored through `ec`.
void DemoServer::Create(const std::filesystem::path& dir, const DemoServerOptions& options, bool force) {
  std::error_code ec;
  if (ServerCatalogue::Exists(dir)) {
    if (!force) throw HostError(E_FAIL, "DemoServer", "A database server already exists in " + dir.string());
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      std::string ext = entry.path().extension().string();
      std::string name = entry.path().filename().string();
      if (ext == ".company" || name.rfind(ServerCatalogue::kCatalogueFile, 0) == 0 ||
          name.find(".company-") != std::string::npos)
        std::filesystem::remove(entry.path(), ec);
    }
  }
  ServerCatalogue::CreateServer(dir);
  ServerCatalogue catalogue(dir);
  struct Spec {
    std::string db, name, localization;
    bool base;
  };
  // The base is built first, then the target. Each gets its company, the super user and an
  // ordinary user, and then the demo rows only when options.demoRows is set.
  for (const Spec& s : {Spec{options.baseDb, "Demo Base Ltd.", "US", true},
                        Spec{options.targetDb, "Demo Target & Sons", "GB", false}}) {
    catalogue.createCompany({s.db, s.name, 930100, s.localization, options.serverType});
    catalogue.addUser(s.db, kSuperUser, "Manager", kSuperPassword, true);
    catalogue.addUser(s.db, kOrdinaryUser, "Clerk O'Hara", kOrdinaryPassword, false);
    if (!options.demoRows) continue;
    auto company = Open(dir, s.db, options.serverType);
    CompanyStore& store = company->store();
    // The demo rows and the OADM settings are written in one transaction, before any user tables
    // exist.
    store.begin();
    WriteDemoRows(store, s.base);
    store.exec("UPDATE OADM SET MainCurncy = 'USD', SysCurrncy = 'USD', CurrPeriod = '2026'");
    store.commit();
    // Users: one in both companies under different internal keys, one only
    // in each company.
    if (s.base) {
      // The base adds "auditor" before "oneil", and the target adds "temp" before "auditor". This
      // order is what gives the shared user its different internal keys.
      catalogue.addUser(s.db, "auditor", "Auditor & <Reviews>", "auditor", false);
      catalogue.addUser(s.db, "oneil", "O'Neil (base only)", "oneil", false);
    } else {
      catalogue.addUser(s.db, "temp", "Temp & <Seasonal> (target only)", "temp", false);
      catalogue.addUser(s.db, "auditor", "Auditor & <Reviews>", "auditor", false);
    }
    if (s.base) {
      // The target's CARS gets the same fields in another order and without Bought, so the two
      // field lists differ in both order and content.
      AddUserTable(*company, "CARS", "Company cars", {{"Color", db_Alpha}, {"Seats", db_Numeric}, {"Bought", db_Date}});
      AddUserTable(*company, "BASEONLY", "Base's only table", {{"Note", db_Memo}});
      // A doubled quote inside an SQL literal writes a single quote: the name is stored as Boss's
      // car.
      store.exec("INSERT INTO \"@CARS\" (Code, Name, U_Color, U_Seats, U_Bought) VALUES "
                 "('C1', 'Van & <trailer>', 'White', 3, '20240131'), ('C2', 'Boss''s car', 'Black', 5, '20230615')");
      // A name that merely begins like the program's notes table, a table
      // with a host object, and a field the host marks as its own.
      AddUserTable(*company, "DPXNOTEX", "Notes & <extra>", {{"Text", db_Alpha}});
      store.exec("INSERT INTO \"@DPXNOTEX\" (Code, Name, U_Text) VALUES ('N1', 'O''Neil''s note', 'x')");
      AddUserTable(*company, "TRIPS", "Trips (document)", {{"Driver", db_Alpha}}, 3);
      AddUserTable(*company, "SYSFLD", "Has a system field", {{"Own", db_Alpha}});
      // The tables the base's object registrations stand over: FLEET's child
      // tables and OWNER'S table.
      AddUserTable(*company, "CARLINES", "Car lines", {}, 2);
      AddUserTable(*company, "CARNOTES", "Car notes", {}, 2);
      AddUserTable(*company, "OWNREG", "Owner's register", {}, 1);
      // Marks the user fields of @SYSFLD as the host's own through CUFD.SYS.
      store.exec("UPDATE CUFD SET SYS = 'Y' WHERE TableID = '@SYSFLD'");
      // Users in departments and branches: one by a name the target has under another code.
      store.exec("UPDATE OUSR SET Department = 2, Branch = 3 WHERE USER_CODE = 'auditor'");
      store.exec("UPDATE OUSR SET Department = 3, Branch = 2 WHERE USER_CODE = 'oneil'");
      // Defaults groups: "SALES" is in both companies, the base's "BASEGRP" only in the base.
      store.exec("UPDATE OUSR SET DfltsGroup = 'SALES' WHERE USER_CODE IN ('clerk', 'auditor')");
      store.exec("UPDATE OUSR SET DfltsGroup = 'BASEGRP' WHERE USER_CODE = 'oneil'");
    } else {
      AddUserTable(*company, "CARS", "Company cars", {{"Seats", db_Numeric}, {"Color", db_Alpha}});
      AddUserTable(*company, "TGTONLY", "Target only table", {{"Flag", db_Alpha}});
      // The table of the target's own TRIPS registration.
      AddUserTable(*company, "TRIPS", "Trips (document)", {{"Driver", db_Alpha}}, 3);
      store.exec("INSERT INTO \"@CARS\" (Code, Name, U_Color, U_Seats) VALUES ('C9', 'Truck', 'Red', 2)");
      store.exec("INSERT INTO \"@TGTONLY\" (Code, Name, U_Flag) VALUES ('T1', 'Target row', 'Y')");
      // The shared user "auditor" gets a department, branch and defaults group in the target that
      // differ from the base's.
      store.exec("UPDATE OUSR SET Department = 4, Branch = 5 WHERE USER_CODE = 'auditor'");
      store.exec("UPDATE OUSR SET DfltsGroup = 'TGTGRP' WHERE USER_CODE = 'auditor'");
    }
    // Each company is disconnected before the next one is opened.
    company->Disconnect();
  }
}

}  // namespace dpx::host
