// Every category, copied as a user copies it (duplora-client, whole category
// picked) by each method on both server types, keeps four promises:
//   1. the copy leaves no reference in the target naming no record that was
//      not dangling before it;
//   2. a second identical copy by methods 2, 3 and 4 adds no row and changes
//      no value;
//   3. every base record of the category has exactly one line in the log;
//   4. a "402" line whose record stands under its key in both companies
//      leaves the base's values in the target's row, apart from keys, the
//      references the registry declares and the fields the line names as
//      written without.
// A fault that is known and not mended yet stands in the table of open
// findings: it is printed, not failed; a row of that table whose fault no
// longer occurs fails the test, so the table only shrinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "categories/category_classes.h"
#include "engine/category_factory.h"
#include "engine/connection_context.h"
#include "engine/copy_log_record.h"
#include "engine/di_interface.h"
#include "engine/table_info.h"
#include "platform/framework/text.h"
#include "platform/framework/variant.h"
#include "platform/host/company.h"
#include "platform/host/company_store.h"
#include "platform/host/object_registry.h"
#include "platform/host/reference_check.h"
#include "tests/support/demo_server.h"
#include "tests/support/generated_records.h"
#include "tests/support/test_dir.h"
#include "tools/duplora-client/client.h"
#include "engine/util.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/record_pick.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_manager.h"
#include "worksheet/worksheet_template_manager.h"

namespace {

using dpx::test::DemoServerFixture;

enum Promise {
  kNoDanglingReference = 1,
  kSecondCopyChangesNothing = 2,
  kOneLinePerRecord = 3,
  kWrittenAsBase = 4,
  // Replace All removes a target record only for the base's record that
  // replaces it: where the target refuses that record, its own stays (or
  // its line says it is gone).
  kNothingLostToReplaceAll = 5,
};

// The roads a user copies a category by: from the base company, from a
// configuration file saved from it, and from a worksheet that picks each of
// its listed records one by one.
enum Road { kFromCompany = 1, kFromFile = 2, kPicked = 4 };
constexpr int kEveryRoad = kFromCompany | kFromFile | kPicked;


struct OpenFinding {
  const char* key;
  bool generated;  // found on the companies with generated records, not the demo's
  int promise;
  const char* fault;
  int roads = kEveryRoad;  // the roads it is found on
  // Text every fault it stands for shows (the record and field): any other
  // fault of the category and promise fails.
  const char* shows = "";
};

// Known faults of categories, each mended in its category's own work. Remove
// a row when its fault is mended: the test then fails until it is.
const std::vector<OpenFinding> kOpenFindings = {};

struct LogLine {
  std::string action, result, baseCode, baseDescription, targetCode, error;
};

std::vector<LogLine> ReadLog(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text = dpx::Utf16LEBytesToUtf8(std::string{std::istreambuf_iterator<char>(in), {}});
  std::vector<LogLine> lines;
  size_t pos = text.find("\r\n");
  if (pos == std::string::npos) return lines;
  for (pos += 2; pos < text.size();) {
    const size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) break;
    std::vector<std::string> cells;
    for (size_t from = pos;;) {
      const size_t bar = text.find('|', from);
      if (bar == std::string::npos || bar > end) {
        cells.push_back(text.substr(from, end - from));
        break;
      }
      cells.push_back(text.substr(from, bar - from));
      from = bar + 1;
    }
    cells.resize(9);
    lines.push_back({cells[1], cells[2], cells[3], cells[4], cells[5], cells[8]});
    pos = end + 2;
  }
  return lines;
}

struct ClientRun {
  int code = -1;
  std::string out;
  std::string logPath;
};

const char* RoadName(Road road) {
  return road == kFromCompany ? "company" : road == kFromFile ? "file" : "picks";
}

// How the copy of one category goes: its road, and on the road of a file or
// a worksheet, that file.
struct Way {
  Road road = kFromCompany;
  std::string file;
};

ClientRun RunClient(const dpx::client::Options& options) {
  std::ostringstream out, err;
  ClientRun run;
  run.code = dpx::client::Run(options, out, err);
  run.out = out.str() + err.str();
  const std::string marker = "Copy log: ";
  const size_t at = run.out.find(marker);
  if (at != std::string::npos) run.logPath = run.out.substr(at + marker.size(), run.out.find('\n', at) - at - marker.size());
  return run;
}

dpx::client::Options Login(const std::filesystem::path& server, const std::string& command) {
  dpx::client::Options options;
  options.command = command;
  options.server = server.string();
  options.user = options.password = "manager";
  return options;
}

// The copy as duplora-client runs it, in this process.
ClientRun Copy(const std::filesystem::path& server, const std::string& key, int method, const Way& way = {}) {
  dpx::client::Options options = Login(server, "copy");
  options.method = method;
  if (way.road == kPicked) {
    options.worksheet = way.file;
    return RunClient(options);
  }
  if (way.road == kFromFile) options.baseFile = way.file;
  else options.base = "DEMO_BASE";
  options.target = "DEMO_TARGET";
  options.categories = {key};
  return RunClient(options);
}

std::shared_ptr<dpx::host::Company> Connect(const std::filesystem::path& server, int type, const std::string& db) {
  auto company = dpx::host::CreateCompany();
  company->SetServer(server.string());
  company->SetCompanyDB(db);
  company->SetDbServerType(type);
  company->SetUseTrusted(true);
  company->SetUserName("manager");
  company->SetPassword("manager");
  if (company->Connect() != 0) throw std::runtime_error("cannot connect to " + db);
  return company;
}

// A cell by its type and value: NULL is not '', the number 5 is not the text '5'.
std::string TypedCell(const dpx::Variant& value) {
  using dpx::VarType;
  switch (value.type()) {
    case VarType::Null:
    case VarType::Empty:
      return "NULL";
    case VarType::Text:
      return "'" + value.toText() + "'";
    default:
      break;
  }
  if (value.isInteger()) return "int " + value.toText();
  if (value.isReal()) return "real " + value.toText();
  return "type " + std::to_string(static_cast<int>(value.type())) + " " + value.toText();
}

using Row = std::map<std::string, dpx::Variant>;

std::vector<Row> Rows(dpx::host::CompanyStore& store, const std::string& table,
                      const std::vector<std::string>& columns, const std::vector<dpx::Variant>& values) {
  using Q = dpx::host::CompanyStore;
  std::vector<Row> rows;
  if (!store.tableExists(table)) return rows;
  std::string sql = "SELECT * FROM " + Q::Quote(table);
  for (size_t i = 0; i < columns.size(); ++i) sql += (i ? " AND " : " WHERE ") + Q::Quote(columns[i]) + " IS ?";
  const auto result = store.query(sql, values);
  for (const auto& cells : result.rows) {
    Row row;
    for (size_t i = 0; i < result.columns.size(); ++i) row[result.columns[i]] = cells[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

// The type whose main table is `table`, also a plain table's that is
// registered for the references its rows hold.
const dpx::host::ObjectTypeDef* TypeOfTable(const std::string& table) {
  for (const auto& type : dpx::host::ObjectRegistry::Instance().types())
    if (type.mainTable == table) return &type;
  return nullptr;
}

// One declared reference as the columns that hold it.
struct ReferenceColumn {
  std::string table, column, toTable, toColumn, kindColumn, kind;
};

// The references the host checks with a hook of its own, not by a
// declaration: a price list's base price list and a territory's parent name
// a record of their own table.
const std::vector<ReferenceColumn> kReferencesOfHooks = {
    {"OPLN", "BASE_NUM", "OPLN", "ListNum", "", ""},
    {"OTER", "parent", "OTER", "territryID", "", ""},
    // An item's price names its price list; the host checks it on the item.
    {"ITM1", "PriceList", "OPLN", "ListNum", "", ""},
};

std::vector<ReferenceColumn> ReferenceColumns(const dpx::host::ObjectTypeDef& type) {
  std::vector<ReferenceColumn> out;
  for (const auto& hooked : kReferencesOfHooks)
    if (hooked.table == type.mainTable) out.push_back(hooked);
  for (const auto& ref : type.references)
    for (const auto& site : dpx::host::ReferenceSites(type, ref))
      if (!site.property->column.empty()) {
        const std::string& table = site.table(type);
        out.push_back({table, site.property->column, ref.table, ref.column,
                       dpx::host::KindColumn(type, ref, table), ref.kind});
      }
  return out;
}

bool NamesNothing(const dpx::Variant& value) {
  if (value.isEmpty()) return true;
  const std::string text = value.toText();
  int64_t n;
  return text.empty() || (dpx::ParseInt64(text, n) && n == -1);
}

// The host numbers the record's key in each company: the key is no identity.
bool HostNumbersKey(const dpx::host::TableDef& table, const dpx::host::ObjectTypeDef* type) {
  if (type && type->type > 0) return type->keyPolicy != dpx::host::KeyPolicy::Given;
  for (const auto& column : table.columns)
    if (table.primaryKey.size() == 1 && column.name == table.primaryKey[0]) return column.type == dpx::host::db_Numeric;
  return false;
}

// A record with no declared identity is known by what the host keeps unique
// among its kind besides a key it numbers (a credit card's name), else by
// its key.
std::vector<std::string> NameOrKey(const dpx::host::TableDef& table) {
  const auto* type = TypeOfTable(table.name);
  if (!type || !HostNumbersKey(table, type) || type->uniqueProperties.empty()) return table.primaryKey;
  std::vector<std::string> columns;
  for (const std::string& name : type->uniqueProperties[0])
    if (const auto* property = type->findProperty(name); property && !property->column.empty())
      columns.push_back(property->column);
  return columns.size() == type->uniqueProperties[0].size() ? columns : table.primaryKey;
}

// Both companies of a copy, and how a user knows their records.
struct Companies {
  std::shared_ptr<dpx::host::Company> base, target;
  bool flagInBoth(const std::string& flag) const {
    auto set = [&](dpx::host::Company& company) {
      const auto rows = company.store().query("SELECT " + dpx::host::CompanyStore::Quote(flag) + " FROM CINF");
      return !rows.rows.empty() && rows.rows[0][0].toText() != "0" && !rows.rows[0][0].isEmpty() &&
             rows.rows[0][0].toText() != "N";
    };
    return set(*base) && set(*target);
  }
  // The columns that name a record of `table` as a user knows it: its
  // declared identity, else its key.
  std::vector<std::string> identityColumns(const dpx::host::TableDef& table) const {
    if (const auto* identity = dpx::host::ObjectRegistry::Instance().findIdentity(table.name))
      if (identity->onlyWithFlag.empty() || flagInBoth(identity->onlyWithFlag)) return identity->columns;
    return NameOrKey(table);
  }
  // What the reference `value` of `ref` names in `store`, as a user knows it.
  std::string identity(dpx::host::CompanyStore& store, const ReferenceColumn& ref, const dpx::Variant& value) const {
    const auto* table = dpx::host::ObjectRegistry::Instance().findTable(ref.toTable);
    if (!table) return "no table " + ref.toTable;
    const auto rows = Rows(store, ref.toTable, {ref.toColumn}, {value});
    if (rows.empty()) return NamesNothing(value) ? "nothing" : "no " + ref.toTable + " " + TypedCell(value);
    if (rows.size() > 1) return "several " + ref.toTable + " " + TypedCell(value);
    std::string out = ref.toTable;
    for (const std::string& column : identityColumns(*table)) out += " " + column + " " + TypedCell(rows[0].at(column));
    return out;
  }
};


std::set<std::string> Dangling(const std::filesystem::path& server, int type) {
  std::set<std::string> out;
  auto target = Connect(server, type, "DEMO_TARGET");
  for (const auto& d : dpx::host::ReferenceCheck::Run(target->store())) out.insert(d.text());
  return out;
}

// Every row of every table of the target but the program's own and the
// host's bookkeeping, as "table: cell|cell|...".
std::multiset<std::string> Snapshot(const std::filesystem::path& server, int type) {
  auto target = Connect(server, type, "DEMO_TARGET");
  auto& store = target->store();
  std::multiset<std::string> rows;
  for (const auto& t : store.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name").rows) {
    const std::string table = t[0].toText();
    if (table.rfind("@DPX", 0) == 0) continue;
    for (const auto& row : store.query("SELECT * FROM " + dpx::host::CompanyStore::Quote(table)).rows) {
      std::string line = table + ":";
      for (const auto& cell : row) line += "|" + TypedCell(cell);
      rows.insert(line);
    }
  }
  return rows;
}

struct BaseList {
  size_t records = 0;
  std::string table;  // the table the category lists its records from
  // A category whose list shows tables and whose lines stand for their rows:
  // the base's rows of each listed table ("@" and the listed name).
  std::map<std::string, size_t> rowsOfTables;
  // The element names its records of that table carry; where no business
  // object serves the table, a column none of them names is not the
  // category's to write (an update-only category puts the accounts of a
  // period category, not its name). Empty: not known.
  std::set<std::string> carried;
  std::set<std::string> texts;  // every text the record list shows
  // Each listed record's texts, as a log line shows them, and its key.
  std::vector<std::vector<std::string>> listed;
  std::vector<std::pair<std::vector<std::string>, std::vector<dpx::Variant>>> keys;
  std::vector<DPX_DetailRecord> detail;  // as the record list holds them, for a worksheet's picks
  // The base's records of the other tables whose lines the copy also writes.
  size_t otherRecords = 0;
  // Where a listed record's lines are those of its rows (a period category's
  // periods): `listed` and `keys` hold those rows after the listed records,
  // each with the record it belongs to, and lines of `childAction` are
  // theirs. A listed record the target already holds has no line of its own.
  std::vector<size_t> parentOf;
  std::string childAction;
};

// The categories whose listed records are written as their rows, one line a
// row: the rows' table, the column naming the listed record, and the column
// and description a row's line shows.
struct ChildLines {
  const char* table;
  const char* parentColumn;
  const char* code;
  const char* description;
  const char* order;
  const char* action;
};
const std::map<std::string, ChildLines> kLinesOfChildRows = {
    {"DPX_TRN_POSTPER_100", {"OFPR", "PeriodCat", "Code", "Name", "PeriodIndex", "213"}},
};

// The categories whose record list shows user tables while the copy writes,
// and logs, their rows one by one.
const std::set<std::string> kRowsOfListedTables = {"DPX_TRN_UDTCONT_100"};

// The categories whose lines stand also for the base's records of other
// tables they write, one line each: the house bank accounts that go with the
// banks, the administration record's settings that go with the listed
// records.
const std::map<std::string, std::set<std::string>> kLinesOfOtherTables = {
    {"DPX_TRN_GLBANKSETTINGS_100", {"DSC1", "OADM"}},
    {"DPX_TRN_GLACCTDETERMINATION_100", {"OADM"}},
};

// The names of the elements in a record's text.
void ElementNames(const std::string& xml, std::set<std::string>& names) {
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    size_t end = at + 1;
    while (end < xml.size() && (std::isalnum(static_cast<unsigned char>(xml[end])) || xml[end] == '_')) ++end;
    if (end > at + 1) names.insert(xml.substr(at + 1, end - at - 1));
  }
}

// The rows of each listed record whose lines stand for it, after the records.
void AddChildRows(dpx::host::Company& base, const ChildLines& child, BaseList& list) {
  using Q = dpx::host::CompanyStore;
  const auto rows = base.store().query("SELECT " + Q::Quote(child.parentColumn) + ", " + Q::Quote(child.code) + ", " +
                                       Q::Quote(child.description) + " FROM " + Q::Quote(child.table) +
                                       " ORDER BY 1, " + Q::Quote(child.order));
  list.childAction = child.action;
  list.parentOf.assign(list.records, SIZE_MAX);
  for (const auto& row : rows.rows)
    for (size_t r = 0; r < list.records; ++r) {
      if (list.keys[r].second.size() != 1 || list.keys[r].second[0].toText() != row[0].toText()) continue;
      const std::string code = DPX_CopyLogRecord::CleanColumn(row[1].toText());
      list.listed.push_back({code, DPX_CopyLogRecord::CleanColumn(row[2].toText())});
      list.keys.push_back({{child.code}, {row[1]}});
      list.parentOf.push_back(r);
    }
}

BaseList BaseRecords(const std::filesystem::path& server, int type, const std::string& key) {
  RegisterCategoryClasses();
  DPX_ConnectionContext context;
  auto base = Connect(server, type, "DEMO_BASE");
  context.setCompany(base);
  context.setBaseCompany(base);
  DPX_CategoryFactory factory(&context);
  auto manager = factory.createManager(key);
  if (!manager) return {};
  manager->initialize();
  DPX_TableInfo* details = manager->collectDetails();
  if (!details) return {};
  BaseList list{details->getListRows().size(), details->getTableName(), {}, {}, {}, {}, {}, details->getDetailRecords(), 0, {}, {}};
  // As a log line shows them (a line break is no part of a column).
  for (const auto& row : details->getListRows()) {
    list.listed.emplace_back();
    for (const std::string& text : row) {
      list.texts.insert(DPX_CopyLogRecord::CleanColumn(text));
      list.listed.back().push_back(DPX_CopyLogRecord::CleanColumn(text));
    }
  }
  for (const auto& record : details->getDetailRecords()) list.keys.emplace_back(record.getKeyNames(), record.getKeyValues());
  std::vector<DPX_OperationArgs> blocks;
  factory.createManager(key)->readFromDB(blocks, {});
  const auto others = kLinesOfOtherTables.find(key);
  for (const DPX_OperationArgs& block : blocks) {
    if (block.tableName == list.table)
      for (const auto& item : block.dataItems) ElementNames(item.xml, list.carried);
    if (others != kLinesOfOtherTables.end() && others->second.count(block.tableName))
      list.otherRecords += block.dataItems.size();
  }
  if (const auto child = kLinesOfChildRows.find(key); child != kLinesOfChildRows.end()) AddChildRows(*base, child->second, list);
  if (kRowsOfListedTables.count(key))
    for (const auto& row : details->getListRows()) {
      const std::string table = "@" + row.at(0);
      list.rowsOfTables[table] = static_cast<size_t>(
          base->store().query("SELECT COUNT(*) FROM " + dpx::host::CompanyStore::Quote(table)).rows[0][0].toInt64());
    }
  return list;
}

// The lines a copy owes the base's records: one per record, or, where the
// lines stand for the rows of listed tables, one per row of a table the
// target takes and one for a table it refuses whole (its line names it).
size_t LinesOwed(const BaseList& list, const std::vector<const std::vector<LogLine>*>& runs) {
  if (list.rowsOfTables.empty()) return list.records + list.otherRecords;
  size_t owed = 0;
  for (const auto& [table, rows] : list.rowsOfTables) {
    bool refused = false;
    for (const auto* lines : runs)
      for (const auto& line : *lines) refused = refused || (line.action != "404" && line.baseCode == table);
    owed += refused ? 1 : rows;
  }
  return owed;
}

// The columns the host fills from the target's own counters whatever a
// record gives: a journal entry's number comes from its series' next number,
// so an entry already in the target keeps the number it was given there.
const std::map<std::string, std::set<std::string>> kNumberedByTheHost = {
    {"OJDT", {"Number"}},
    {"OUSR", {"USERID"}},
};

// What a case compared: records and child rows whose values it held to the
// base's, and references it followed to the record they name.
struct Compared {
  size_t rows = 0, references = 0;
};

struct Reporter {
  std::string key;
  bool generated = false;
  Road road = kFromCompany;
  std::set<int> seen;
  Compared compared{};
  bool followsReferences = false;  // the category's records hold declared references
  bool replacesAll = false;        // the case is the Replace All whose base record is refused
  void fault(int promise, const std::string& where, const std::string& what) {
    for (const OpenFinding& f : kOpenFindings)
      if (key == f.key && generated == f.generated && f.promise == promise && (f.roads & road) &&
          what.find(f.shows) != std::string::npos) {
        seen.insert(promise);
        std::printf("open finding: %s promise %d (%s): %s [%s]\n", key.c_str(), promise, f.fault, what.c_str(),
                    where.c_str());
        return;
      }
    ADD_FAILURE() << key << " promise " << promise << " " << where << ": " << what;
  }
  ~Reporter() {
    for (const OpenFinding& f : kOpenFindings)
      if (key == f.key && generated == f.generated && (f.roads & road) && !seen.count(f.promise) &&
          (f.promise == kNothingLostToReplaceAll) == replacesAll)
        ADD_FAILURE() << "open finding no longer occurs, remove its row: " << f.key << " promise " << f.promise
                      << " (" << f.fault << ")";
  }
};

// The columns of its listed table that a category's update ("213") writes,
// where it writes fewer than its records carry; a record it adds is still
// held to every column. A matched period category stays as the target has
// it: only its periods are written.
// The categories that list records of a table whose own columns are another
// category's: they write what hangs on the record (a user's menu, a user's
// permissions), held to the base by other promises, and none of its columns.
const std::set<std::string> kWritesNoColumnOfItsList = {
    "DPX_TRN_USRMENUS_100",     "DPX_TRN_AUTHORIZATIONSLEAF_100", "DPX_TRN_DEFAULTLAYOUTS_100",
    "DPX_TRN_DEFAULTSERIES_100",
};

const std::map<std::string, std::set<std::string>> kWrittenByUpdate = {
    {"DPX_TRN_POSTPER_100", {}},
};

// The columns a line names as written without ("Written without F 'V'"),
// F being a property of the table's type (header or line) or a column.
std::set<std::string> LeftOutColumns(const dpx::host::ObjectTypeDef* type, const std::string& error) {
  std::set<std::string> out;
  const std::string marker = "Written without ";
  for (size_t at = error.find(marker); at != std::string::npos; at = error.find(marker, at + 1)) {
    const size_t from = at + marker.size();
    const size_t quote = error.find(" '", from);
    if (quote == std::string::npos) break;
    const std::string field = error.substr(from, quote - from);
    out.insert(field);
    if (!type) continue;
    if (const auto* property = type->findProperty(field)) out.insert(property->column);
    for (const auto& line : type->lines)
      for (const auto& property : line.properties)
        if (property.property == field) out.insert(property.column);
  }
  return out;
}


struct RecordCheck {
  Reporter& report;
  const Companies& companies;
  const dpx::host::TableDef& table;
  const dpx::host::ObjectTypeDef* type;
  const BaseList& list;
  const std::string& where;
  std::vector<ReferenceColumn> references;

  bool isReference(const std::string& holding, const std::string& column, const Row& row,
                   const ReferenceColumn** found) const {
    for (const auto& ref : references)
      if (ref.table == holding && ref.column == column) {
        if (!ref.kindColumn.empty()) {
          const auto kind = row.find(ref.kindColumn);
          if (kind == row.end() || kind->second.toText() != ref.kind) continue;
        }
        *found = &ref;
        return true;
      }
    return false;
  }

  // The cell as the oracle compares it: a reference by what it names.
  std::string image(const std::string& holding, const std::string& column, const Row& row, bool inBase,
                    size_t& compared) const {
    const ReferenceColumn* ref = nullptr;
    const auto cell = row.find(column);
    const dpx::Variant value = cell == row.end() ? dpx::Variant() : cell->second;
    // An empty text and no value look alike to a user; the rerun promise
    // tells them apart.
    if (!isReference(holding, column, row, &ref)) return value.isEmpty() ? "''" : TypedCell(value);
    if (!NamesNothing(value) && inBase) ++compared;
    return companies.identity(inBase ? companies.base->store() : companies.target->store(), *ref, value);
  }

  // The target's record of the base's record `from`.
  std::vector<Row> targetRecord(const Row& from, const LogLine& line) const {
    const bool known = dpx::host::ObjectRegistry::Instance().findIdentity(table.name) != nullptr ||
                       NameOrKey(table) != table.primaryKey;
    if (known || !HostNumbersKey(table, type)) {
      std::vector<dpx::Variant> values;
      const auto columns = companies.identityColumns(table);
      for (const auto& column : columns) values.push_back(from.at(column));
      return Rows(companies.target->store(), table.name, columns, values);
    }
    // A numbered record nobody names otherwise: the one the line gives.
    if (line.targetCode.empty() || table.primaryKey.size() != 1) return {};
    return Rows(companies.target->store(), table.name, {table.primaryKey[0]}, {dpx::Variant(line.targetCode)});
  }

  // A record whose identity holds a reference (an item's price in a price
  // list, a discount group's item group) stands in the target under what the
  // reference names there: the base's values find no record, or another.
  bool identityHoldsReference(const Row& from) const {
    const ReferenceColumn* ref = nullptr;
    // A reference to a record known by the very value it holds (a segment by
    // its number) names the same record in both companies.
    auto translated = [&](const ReferenceColumn& r) {
      const auto* to = dpx::host::ObjectRegistry::Instance().findTable(r.toTable);
      return !to || companies.identityColumns(*to) != std::vector<std::string>{r.toColumn};
    };
    for (const auto& column : companies.identityColumns(table)) {
      if (isReference(table.name, column, from, &ref) && translated(*ref)) return true;
      // Also a column another type's lines declare, or a host hook checks.
      for (const auto& hooked : kReferencesOfHooks)
        if (hooked.table == table.name && hooked.column == column) return true;
      for (const auto& type : dpx::host::ObjectRegistry::Instance().types())
        for (const auto& other : ReferenceColumns(type))
          if (other.table == table.name && other.column == column && translated(other)) return true;
    }
    return false;
  }

  // The target's records whose identity names there what the base's
  // record's names in the base, each reference followed to its record.
  std::vector<Row> recordByWhatItNames(const Row& from) const {
    const auto columns = companies.identityColumns(table);
    size_t ignored = 0;
    std::vector<std::string> named;
    for (const auto& column : columns) named.push_back(image(table.name, column, from, true, ignored));
    std::vector<Row> out;
    for (Row& row : Rows(companies.target->store(), table.name, {}, {})) {
      bool same = true;
      for (size_t i = 0; i < columns.size() && same; ++i) same = image(table.name, columns[i], row, false, ignored) == named[i];
      if (same) out.push_back(std::move(row));
    }
    return out;
  }

  void check(const Row& from, const LogLine& line, Compared& compared) const;
  void checkLines(const Row& from, const Row& to, const std::set<std::string>& leftOut, const std::string& code,
                  Compared& compared) const;
};

// The columns of a table whose target value may differ from the base's
// without a fault: its keys and what the host keeps itself.
std::set<std::string> HostKeptColumns(const dpx::host::TableDef& table, const dpx::host::ObjectTypeDef* type) {
  std::set<std::string> out(table.primaryKey.begin(), table.primaryKey.end());
  if (const auto numbered = kNumberedByTheHost.find(table.name); numbered != kNumberedByTheHost.end())
    out.insert(numbered->second.begin(), numbered->second.end());
  if (!type) return out;
  // Nobody reads a password back; no copy can carry it.
  for (const auto& property : type->properties)
    if (property.readOnly || property.writeOnly) out.insert(property.column);
  for (size_t i = 0; i < type->keyProperties.size(); ++i) out.insert(type->keyColumn(i));
  if (!type->numberedProperty.empty())
    if (const auto* property = type->findProperty(type->numberedProperty)) out.insert(property->column);
  return out;
}

// The categories whose records are known by the records they name (a
// budget by its scenario and its account): their target record is found by
// following those references. Every category joins once its references are
// translated by the identities the oracle declares.
const std::set<std::string> kKnownByWhatTheyName = {"DPX_TRN_BUDGET_100"};

void RecordCheck::check(const Row& from, const LogLine& line, Compared& compared) const {
  const bool byWhatItNames = identityHoldsReference(from);
  if (byWhatItNames && !kKnownByWhatTheyName.count(report.key)) return;
  const auto to = byWhatItNames ? recordByWhatItNames(from) : targetRecord(from, line);
  if (to.size() > 1) return;  // the identity names several records: nothing to hold it to
  if (to.empty()) {
    if (!HostNumbersKey(table, type) || dpx::host::ObjectRegistry::Instance().findIdentity(table.name) ||
        NameOrKey(table) != table.primaryKey)
      report.fault(kWrittenAsBase, where,
                   table.name + " '" + line.baseCode + "' has a \"402\" line and the target holds no record of it");
    return;
  }
  ++compared.rows;
  const auto leftOut = LeftOutColumns(type, line.error);
  const auto kept = HostKeptColumns(table, type);
  const auto writes = kWrittenByUpdate.find(report.key);
  const bool fewerWritten = line.action == "213" && writes != kWrittenByUpdate.end();
  for (const auto& [column, value] : from) {
    // A key that names another record (a query's category) is a reference.
    const ReferenceColumn* ref = nullptr;
    if ((kept.count(column) && !isReference(table.name, column, from, &ref)) || leftOut.count(column)) continue;
    if ((fewerWritten && !writes->second.count(column)) || kWritesNoColumnOfItsList.count(report.key)) continue;
    // Rows that no business object serves travel as elements named after
    // their columns: a column no record names is not the category's.
    if ((!type || type->type < 0) && !list.carried.empty() && !list.carried.count(column)) continue;
    const auto there = to[0].find(column);
    if (there == to[0].end()) continue;
    size_t ignored = 0;
    const std::string was = image(table.name, column, from, true, compared.references);
    const std::string is = image(table.name, column, to[0], false, ignored);
    if (was == is) continue;
    // An empty value takes the host's default on Add, or the number's zero.
    const auto* property = type ? type->findByColumn(column) : nullptr;
    const dpx::Variant& target = there->second;
    if (value.isEmpty() && ((property && !property->defaultValue.empty() && property->defaultValue == target.toText()) ||
                            ((target.isInteger() || target.isReal()) && target.toText() == "0")))
      continue;
    report.fault(kWrittenAsBase, where,
                 table.name + " '" + line.baseCode + "' " + column + ": base " + was + ", target " + is);
  }
  checkLines(from, to[0], leftOut, line.baseCode, compared);
}

// The child rows of the record: the same rows, each cell the base's or
// naming what the base's names, in any order.
void RecordCheck::checkLines(const Row& from, const Row& to, const std::set<std::string>& leftOut,
                             const std::string& code, Compared& compared) const {
  if (!type) return;
  for (const auto& lineDef : type->lines) {
    if (lineDef.parentColumns.empty()) continue;
    std::vector<dpx::Variant> baseKey, targetKey;
    for (size_t i = 0; i < lineDef.parentColumns.size(); ++i) {
      const std::string column = type->keyColumn(i);
      if (column.empty() || !from.count(column) || !to.count(column)) return;
      baseKey.push_back(from.at(column));
      targetKey.push_back(to.at(column));
    }
    std::set<std::string> skip(lineDef.parentColumns.begin(), lineDef.parentColumns.end());
    skip.insert(lineDef.lineNumColumn);
    bool rowsLeftOut = false;
    for (const auto& property : lineDef.properties) {
      if (property.readOnly || property.column.empty()) skip.insert(property.column);
      if (leftOut.count(property.column)) rowsLeftOut = true, skip.insert(property.column);
    }
    auto images = [&](dpx::host::Company& company, const std::vector<dpx::Variant>& key, bool inBase) {
      std::multiset<std::string> out;
      size_t ignored = 0;
      for (const Row& row : Rows(company.store(), lineDef.table, lineDef.parentColumns, key)) {
        std::string text;
        for (const auto& property : lineDef.properties)
          if (!skip.count(property.column) && row.count(property.column))
            text += " " + property.column + " " +
                    image(lineDef.table, property.column, row, inBase, inBase ? compared.references : ignored);
        out.insert(text);
      }
      return out;
    };
    const auto was = images(*companies.base, baseKey, true);
    const auto is = images(*companies.target, targetKey, false);
    compared.rows += was.size();
    std::vector<std::string> missing, extra;
    std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(missing));
    std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(extra));
    // A row whose reference the line names as left out may be left out whole.
    if (rowsLeftOut) missing.clear();
    for (const auto& row : missing)
      report.fault(kWrittenAsBase, where, lineDef.table + " of '" + code + "': the base's row" + row + " is not in the target");
    for (const auto& row : extra)
      report.fault(kWrittenAsBase, where, lineDef.table + " of '" + code + "': the target's row" + row + " is not the base's");
  }
}

// Promise 4 for one copy: every "402" line of a base record has the base's
// values in the target's record of its identity, and each reference of it
// and of its child rows names there what it names in the base; only what the
// line names as left out may differ.
void CheckWrittenAsBase(Reporter& report, const std::filesystem::path& server, int serverType, const BaseList& list,
                        const std::vector<LogLine>& lines, const std::vector<int>& recordOfLine,
                        const std::string& where) {
  const auto* def = dpx::host::ObjectRegistry::Instance().findTable(list.table);
  if (!def) return;
  const Companies companies{Connect(server, serverType, "DEMO_BASE"), Connect(server, serverType, "DEMO_TARGET")};
  const auto* type = TypeOfTable(list.table);
  if (type && !type->references.empty() && !kWritesNoColumnOfItsList.count(report.key))
    report.followsReferences = true;
  const RecordCheck check{report,  companies, *def, type, list, where,
                          type ? ReferenceColumns(*type) : std::vector<ReferenceColumn>{}};
  for (size_t i = 0; i < lines.size(); ++i) {
    const LogLine& line = lines[i];
    // The rows of a listed record are compared with it, not as records.
    if (line.result != "402" || line.action == "404" || recordOfLine[i] < 0 ||
        static_cast<size_t>(recordOfLine[i]) >= list.records)
      continue;
    const auto& [names, values] = list.keys[static_cast<size_t>(recordOfLine[i])];
    std::vector<std::string> columns;
    for (const std::string& name : names) {
      const auto* property = type ? type->findProperty(name) : nullptr;
      columns.push_back(property && !property->column.empty() ? property->column : name);
    }
    const auto from = Rows(companies.base->store(), list.table, columns, values);
    if (from.size() == 1) check.check(from[0], line, report.compared);
  }
}

// The method a copy by `method` writes the category with: the worksheet's
// substitute where its tree forbids the method.
int EffectiveMethod(const std::string& key, int method) {
  const DPX_Worksheet& tree = DPX_WorksheetTemplateManager::getInstance(nullptr).getTemplate();
  return DPX_ConfigurationManager::getCopyMethodForObject(tree, key, method);
}

// One category on one pair of companies: the demo's, or the demo's with
// generated records.
using Case = std::tuple<std::string, bool, Road>;
class CopyIntegrityTest : public ::testing::TestWithParam<Case> {};

// Whether the category's record list lets a user pick its records one by one.
bool PicksRecords(const std::string& key) {
  for (const auto& node : DPX_WorksheetTemplateManager::getInstance(nullptr).getTemplate().getNodes())
    if (node.getStringKey() == key)
      return node.isLeaf() && node.isAllowSelection() &&
             (node.getDataAreaFormat() == DPX_WorksheetNode::kFormatDetail ||
              node.getDataAreaFormat() == DPX_WorksheetNode::kFormatTable);
  return false;
}

// A worksheet of the server's two companies that picks every listed record
// of the category one by one, as the desktop tool saves a user's ticks.
std::string PickEveryRecord(const std::filesystem::path& server, int type, const std::string& key,
                            const BaseList& list, const std::filesystem::path& path) {
  DPX_ConnectionContext maker;
  const auto base = Connect(server, type, "DEMO_BASE");
  maker.setCompany(base);
  maker.setBaseCompany(base);
  maker.setTargetCompany(Connect(server, type, "DEMO_TARGET"));
  DPX_Worksheet ws;
  ws.setConnectionFields(maker);
  DPX_ConnectionContext plain;  // the tree without any company's notes
  DPX_WorksheetTemplateManager::getInstance(&plain).getWorksheetTemplate(ws);
  for (auto& node : ws.getNodes()) {
    if (node.getStringKey() != key) continue;
    node.setSelected(DPX_WorksheetNode::kSelectedPartly);
    for (const DPX_DetailRecord& record : list.detail) node.addSelectionObject(DPX_PickOfRecord(record, list.table));
  }
  const bool saved = DPX_WorksheetManager(&maker).saveWorksheet(ws, path.string()) == dpx::S_OK;
  DPX_WorksheetTemplateManager::getInstance(nullptr);  // holds no pointer to the maker
  return saved ? path.string() : "";
}

// The base's category saved as a configuration file.
std::string SaveBase(const std::filesystem::path& server, const std::string& key, const std::filesystem::path& path) {
  dpx::client::Options options = Login(server, "save");
  options.base = "DEMO_BASE";
  options.categories = {key};
  options.out = path.string();
  return RunClient(options).code == 0 ? path.string() : "";
}

// The base record each line stands for, one by one: a line takes a record
// its code names (a key, or the first text listed; failing that, any text
// listed; failing that, a record its description names): by a key, one that
// no line took before where there is one, then the one whose texts hold its
// description; by the texts, the one whose texts hold its description first.
// -1 where its code names no listed record.
// `linesOfRecord` counts the lines each record took.
std::vector<int> MatchLines(const BaseList& list, const std::vector<LogLine>& lines, std::vector<int>& linesOfRecord) {
  linesOfRecord.resize(list.listed.size());
  std::vector<int> recordOfLine;
  auto has = [](const std::vector<std::string>& texts, const std::string& text) {
    return !text.empty() && std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  for (const LogLine& line : lines) {
    int best = -1, bestScore = -1;
    for (int pass = 0; pass < 3 && best < 0; ++pass)
      for (size_t r = 0; r < list.listed.size(); ++r) {
        // A row's line is its row's, a listed record's its own.
        if (!list.childAction.empty() && (line.action == list.childAction) != (r >= list.records)) continue;
        const auto& texts = list.listed[r];
        std::vector<std::string> keys;
        for (const auto& value : list.keys[r].second) keys.push_back(DPX_CopyLogRecord::CleanColumn(value.toText()));
        // First by its code (a key or the first text listed), else by any
        // text listed (a record the line names by its name).
        const bool named = pass == 0   ? has(keys, line.baseCode) || (!texts.empty() && texts[0] == line.baseCode)
                           : pass == 1 ? has(texts, line.baseCode)
                                       : has(texts, line.baseDescription);
        if (!named) continue;
        // A description of several columns joins them with ", ".
        auto describes = [&](const std::string& description) {
          if (has(texts, description)) return true;
          size_t from = 0, parts = 0;
          for (size_t comma; (comma = description.find(", ", from)) != std::string::npos; from = comma + 2, ++parts)
            if (!has(texts, description.substr(from, comma - from))) return false;
          return parts > 0 && has(texts, description.substr(from));
        };
        const bool described = line.baseDescription.empty() || describes(line.baseDescription);
        // By a key, the first record no line took; by the texts, the one its
        // description names first: a record of another table the category
        // writes may share its code (a bank's account).
        const bool untaken = linesOfRecord[r] == 0;
        const int score = pass == 0 ? (untaken ? 2 : 0) + (described ? 1 : 0) : (described ? 2 : 0) + (untaken ? 1 : 0);
        if (score > bestScore) best = static_cast<int>(r), bestScore = score;
      }
    // The one record of a company's settings (its details) has a line with no code.
    if (best < 0 && line.baseCode.empty() && list.listed.size() == 1) best = 0;
    if (best >= 0) ++linesOfRecord[static_cast<size_t>(best)];
    recordOfLine.push_back(best);
  }
  return recordOfLine;
}

// Promise 3 one by one: one line for each record, none doubled, none for a
// record that is not the category's.
void CheckOneLineEach(Reporter& report, const BaseList& list, const std::vector<LogLine>& lines,
                      const std::vector<int>& recordOfLine, const std::vector<int>& linesOfRecord,
                      const std::vector<bool>& unwritten, const std::string& where) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (recordOfLine[i] < 0)
      report.fault(kOneLinePerRecord, where,
                   "a line for no listed record: [" + lines[i].action + " " + lines[i].result + " '" +
                       lines[i].baseCode + "' " + lines[i].error + "]");
  auto rowsHaveLines = [&](size_t record) {
    for (size_t row = list.records; row < linesOfRecord.size(); ++row)
      if (list.parentOf[row] == record && linesOfRecord[row] > 0) return true;
    return false;
  };
  for (size_t r = 0; r < linesOfRecord.size(); ++r) {
    if (linesOfRecord[r] == 1) continue;
    // A record the target holds already is written as its rows, their lines its own.
    if (linesOfRecord[r] == 0 && r < list.records && !list.childAction.empty() && rowsHaveLines(r)) continue;
    // A record the method does not write by design has no line.
    if (linesOfRecord[r] == 0 && r < unwritten.size() && unwritten[r]) continue;
    std::string shown;
    for (const auto& text : list.listed[r]) shown += " '" + text + "'";
    std::string theirs;
    for (size_t i = 0; i < lines.size(); ++i)
      if (recordOfLine[i] == static_cast<int>(r))
        theirs += " [" + lines[i].action + " " + lines[i].result + " " + lines[i].error + "]";
    report.fault(kOneLinePerRecord, where,
                 std::to_string(linesOfRecord[r]) + " lines for the record" + shown + ":" + theirs);
  }
}

// The lines that stand for the category's records: not the removal pass of
// Replace All, and not a record that travels along with the category's own
// (the employee of a sales employee), whose line only names the fields it
// was written without. A list that shows a record by its name and not its
// code (an alert) knows it by that name; a row of a listed table is the
// category's own, whatever its line names.
std::vector<LogLine> OwnLines(const BaseList& list, const std::vector<LogLine>& lines) {
  std::vector<LogLine> own;
  for (const LogLine& line : lines) {
    if (line.action == "404") continue;
    if (line.result == "402" && line.error.rfind("Written without ", 0) == 0 && list.rowsOfTables.empty() &&
        !list.texts.count(line.baseCode) && !list.texts.count(line.baseDescription))
      continue;
    own.push_back(line);
  }
  return own;
}

std::string Shown(const std::vector<LogLine>& lines) {
  std::string shown;
  for (const LogLine& line : lines)
    shown += " [" + line.action + " " + line.result + " '" + line.baseCode + "' " + line.error + "]";
  return shown;
}

// The categories that only update what the target holds, whatever the
// method: a user's default series is set for a user the target has.
const std::set<std::string> kUpdatesOnly = {"DPX_TRN_DEFAULTSERIES_100"};

// Whether the target holds each listed record, as a user knows it: by the
// identity of its row in the listed table or, for a list of a user's
// settings that no row holds, by its user (the first text the list shows, a
// user's code or name).
std::vector<bool> TargetHolds(const std::filesystem::path& server, int type, const BaseList& list) {
  const Companies companies{Connect(server, type, "DEMO_BASE"), Connect(server, type, "DEMO_TARGET")};
  const auto* table = dpx::host::ObjectRegistry::Instance().findTable(list.table);
  const auto* users = dpx::host::ObjectRegistry::Instance().findTable("OUSR");
  std::vector<bool> holds;
  for (size_t r = 0; r < list.records; ++r) {
    std::vector<Row> from;
    if (table) {
      std::vector<std::string> columns;
      for (const std::string& name : list.keys[r].first) {
        const auto* property = TypeOfTable(list.table) ? TypeOfTable(list.table)->findProperty(name) : nullptr;
        columns.push_back(property && !property->column.empty() ? property->column : name);
      }
      bool known = !columns.empty();
      for (const std::string& column : columns)
        known = known && std::any_of(table->columns.begin(), table->columns.end(),
                                     [&](const dpx::host::ColumnDef& c) { return c.name == column; });
      // A service's record is keyed by its property: the table's key holds it.
      if (!known && columns.size() == table->primaryKey.size()) columns = table->primaryKey, known = true;
      if (known) from = Rows(companies.base->store(), list.table, columns, list.keys[r].second);
    }
    const auto* of = table;
    if (from.size() != 1 && users && !list.listed[r].empty()) {
      from.clear();
      for (Row& user : Rows(companies.base->store(), "OUSR", {}, {}))
        for (const char* column : {"USER_CODE", "U_NAME"})
          if (DPX_CopyLogRecord::CleanColumn(user.at(column).toText()) == list.listed[r][0]) {
            from.push_back(user);
            break;
          }
      of = users;
    }
    if (from.size() != 1) {
      holds.push_back(true);  // not known: owed its line
      continue;
    }
    std::vector<dpx::Variant> values;
    const auto columns = companies.identityColumns(*of);
    for (const auto& column : columns) values.push_back(from[0].at(column));
    holds.push_back(!Rows(companies.target->store(), of->name, columns, values).empty());
  }
  return holds;
}

// Whether the base's row names a record the target lacks (an account of a
// bank the target has not): no target row can be it.
bool NamesWhatTargetLacks(const Companies& companies, const std::string& table, const Row& row) {
  const auto* type = TypeOfTable(table);
  if (!type) return false;
  for (const ReferenceColumn& ref : ReferenceColumns(*type)) {
    const auto cell = row.find(ref.column);
    if (ref.table != table || cell == row.end() || NamesNothing(cell->second)) continue;
    const std::string named = companies.identity(companies.base->store(), ref, cell->second);
    bool found = false;
    for (const Row& there : Rows(companies.target->store(), ref.toTable, {}, {}))
      found = found || companies.identity(companies.target->store(), ref, there.at(ref.toColumn)) == named;
    if (!found) return true;
  }
  return false;
}

// How many of the base's records of the other tables whose lines the
// category writes the target lacks, by their identity.
size_t OthersTheTargetLacks(const std::filesystem::path& server, int type, const std::string& key) {
  const auto others = kLinesOfOtherTables.find(key);
  if (others == kLinesOfOtherTables.end()) return 0;
  const Companies companies{Connect(server, type, "DEMO_BASE"), Connect(server, type, "DEMO_TARGET")};
  size_t lacks = 0;
  for (const std::string& name : others->second) {
    const auto* table = dpx::host::ObjectRegistry::Instance().findTable(name);
    if (!table) continue;
    const auto columns = companies.identityColumns(*table);
    for (const Row& row : Rows(companies.base->store(), name, {}, {})) {
      std::vector<dpx::Variant> values;
      for (const auto& column : columns) values.push_back(row.at(column));
      lacks += Rows(companies.target->store(), name, columns, values).empty() || NamesWhatTargetLacks(companies, name, row)
                   ? 1
                   : 0;
    }
  }
  return lacks;
}

void CheckCopies(Reporter& report, const std::filesystem::path& prepared, int type, const char* companies) {
  dpx::test::TestDir scratch;
  Way way{report.road, ""};
  const std::string roadName = std::string(", from ") + RoadName(report.road);
  const auto before = Dangling(prepared, type);
  const BaseList list = BaseRecords(prepared, type, report.key);
  const size_t records = list.records;
  // Where lines stand for records of the list one by one, they are matched
  // to them; elsewhere they are counted.
  const bool oneByOne = list.rowsOfTables.empty() && list.otherRecords == 0 && records > 0;
  const std::vector<bool> holds = TargetHolds(prepared, type, list);
  const size_t othersLacked = OthersTheTargetLacks(prepared, type, report.key);
  std::vector<LogLine> updateLines;  // method 2's, which method 3's complete
  for (int method = 1; method <= 4; ++method) {
    const std::filesystem::path server = scratch.path() / ("m" + std::to_string(method));
    std::filesystem::copy(prepared, server, std::filesystem::copy_options::recursive);
    const std::string where = std::string(companies) + roadName + ", server type " + std::to_string(type) +
                              ", method " + std::to_string(method);
    if (report.road == kFromFile && way.file.empty()) way.file = SaveBase(server, report.key, scratch.path() / "base.xml");
    // A worksheet stands beside the server's folder: the program writes none inside it.
    if (report.road == kPicked)
      way.file = PickEveryRecord(server, type, report.key, list,
                                 scratch.path() / ("picks-" + std::to_string(method) + ".xml"));
    if (report.road != kFromCompany && way.file.empty()) {
      report.fault(kOneLinePerRecord, where, "no configuration file or worksheet could be made");
      continue;
    }
    ClientRun first = Copy(server, report.key, method, way);
    if (first.code != 0 && first.code != 3) {
      report.fault(kOneLinePerRecord, where, "the copy could not run: " + first.out);
      continue;
    }
    for (const std::string& d : Dangling(server, type))
      if (!before.count(d)) report.fault(kNoDanglingReference, where, d);

    const std::vector<LogLine> lines = OwnLines(list, ReadLog(first.logPath));
    std::vector<int> linesOfRecord;
    const std::vector<int> recordOfLine = MatchLines(list, lines, linesOfRecord);
    CheckWrittenAsBase(report, server, type, list, lines, recordOfLine, where);
    if (method == 2) updateLines = lines;
    // Methods 2 and 3 leave the records of the other kind without a line, so
    // between them they give each record its one line. A category the
    // worksheet copies by method 2 in place of 3 writes method 2's lines again.
    std::vector<LogLine> owedLines = lines;
    if (method == 3) {
      owedLines = updateLines;
      if (EffectiveMethod(report.key, 3) != 2) owedLines.insert(owedLines.end(), lines.begin(), lines.end());
    }
    // Updating only, a copy writes no record the target lacks, nor its line.
    std::vector<bool> unwritten(records, false);
    size_t absent = 0;
    // Method 3's substitute where the tree forbids it: method 2, or no copy at all.
    const int adding = EffectiveMethod(report.key, 3);
    if (kUpdatesOnly.count(report.key) || (method == 3 && (adding == 2 || adding < 1 || adding > 4)))
    {
      for (size_t r = 0; r < records; ++r) absent += (unwritten[r] = !holds[r]) ? 1 : 0;
      absent += othersLacked;
    }
    if (method != 2 && oneByOne) {
      std::vector<int> each;
      const std::vector<int> matched = MatchLines(list, owedLines, each);
      CheckOneLineEach(report, list, owedLines, matched, each, unwritten, where);
    } else if (method != 2 && records > 0) {
      // A settings category lists no records; it is copied whole.
      const size_t owed = LinesOwed(list, {&owedLines}) - absent;
      if (owedLines.size() != owed)
        report.fault(kOneLinePerRecord, where,
                     std::to_string(owed) + " lines owed to " + std::to_string(records) + " base records, " +
                         std::to_string(owedLines.size()) + " lines:" + Shown(owedLines));
    }

    // A rerun writes as the first copy did, whichever road brought the
    // records: the company's road holds promise 2 for all three.
    if (method == 1 || report.road != kFromCompany) continue;
    const auto once = Snapshot(server, type);
    ClientRun second = Copy(server, report.key, method, way);
    const auto twice = Snapshot(server, type);
    std::vector<std::string> gone, added;
    std::set_difference(once.begin(), once.end(), twice.begin(), twice.end(), std::back_inserter(gone));
    std::set_difference(twice.begin(), twice.end(), once.begin(), once.end(), std::back_inserter(added));
    for (const std::string& row : gone) report.fault(kSecondCopyChangesNothing, where, "second copy changed or removed " + row);
    for (const std::string& row : added) report.fault(kSecondCopyChangesNothing, where, "second copy wrote " + row);
  }
}

// The categories whose copies truly compare no record or no reference, and
// why. Any other case that compared none of either fails: a check that holds
// nothing is no check.
struct NothingToCompare {
  const char* key;
  bool records;     // no record's values are compared
  bool references;  // no reference is followed
  const char* reason;
  bool generatedToo = true;  // false: the generated records' copies compare some
};
const std::vector<NothingToCompare> kNothingToCompare = {
    {"DPX_TRN_UDTCONT_100", true, true,
     "its lines stand for the rows of user tables, which no registered table or type describes"},
    {"DPX_TRN_GLACCTDETERMINATION_100", true, false,
     "it writes a period category's accounts into the target's category of the same financial year and the "
     "company's settings, as elements of its own: no listed record is written as a row"},
    {"DPX_TRN_GLINVNTRYSETTINGS_100", true, false, "as the G/L account determination: accounts of period categories"},
    {"DPX_TRN_GLTAXDEFSETTINGS_100", true, false, "as the G/L account determination: the tax accounts of settings"},
    {"DPX_TRN_INVENTORYSETTINGS_100", true, false, "the company's inventory settings: one settings record, no list"},
    {"DPX_TRN_CMPDSPSETTINGS_100", true, false, "the company's display settings: one settings record, no list"},
    {"DPX_TRN_GENERALSETTINGS_100", true, false, "the company's general settings: one settings record, no list"},
    {"DPX_TRN_DOCSETTINGS_100", true, false, "the document settings: one settings record, no list"},
    {"DPX_TRN_PRTONADDSETTINGS_100", true, false, "the print-on-add settings: one settings record, no list"},
    {"DPX_TRN_COASETTINGS_100", true, false, "the chart of accounts' settings: one settings record, no list"},
    {"DPX_TRN_TAXDEFINITION_100", true, false,
     "the tax set-up is copied whole, six kinds of records and a table as one: its list shows none as a record"},
    {"DPX_TRN_ACCTSEGMENTATION_100", true, false,
     "an unsegmented base lists and copies no segment; the cases of a segmented base compare them"},
    {"DPX_TRN_USRDSPSETTINGS_100", true, true,
     "a user's column preferences of a form, kept by a service: the list keys them by user and form, and no "
     "table row holds that key"},
    {"DPX_TRN_CMPDETAILS_100", false, true,
     "the company's details name no record the category writes: its currencies are the currency settings'"},
    {"DPX_TRN_MANUALJOURNALENTRIES_100", true, true,
     "an entry is numbered by each company and known by no declared identity; the demo's lines give no target "
     "number (a generated entry's line names it by its memo and gives it)",
     false},
    {"DPX_TRN_OPENINGBALANCES_100", true, true, "as the journal entries: entries the target numbers itself"},
    {"DPX_TRN_STOCKPOSTINGS_100", true, true, "as the journal entries: postings the target numbers itself"},
    {"DPX_TRN_INITIALQUANTITIES_100", true, false, "as the journal entries: postings the target numbers itself"},
    {"DPX_TRN_DISCOUNTGROUPS_100", true, true,
     "a discount group's key holds the group, manufacturer or property it names: it stands in the target under "
     "what that names there"},
    {"DPX_TRN_PRICELISTSLEAF_100", true, true,
     "an item's price is keyed by its price list: it stands in the target under the target's number of the list"},
};

// `excusable`: a copy the table's reasons speak of.
void CheckSomethingCompared(const Reporter& report, bool excusable = true) {
  const NothingToCompare* excuse = nullptr;
  for (const auto& row : kNothingToCompare)
    if (excusable && report.key == row.key && (row.generatedToo || !report.generated)) excuse = &row;
  std::printf("compared: %s %s: %zu records and child rows, %zu references\n", report.key.c_str(),
              report.generated ? "generated" : "demo", report.compared.rows, report.compared.references);
  if (report.compared.rows == 0 && !(excuse && excuse->records))
    ADD_FAILURE() << report.key << ": no record's values were compared";
  if (report.followsReferences && report.compared.references == 0 && !(excuse && excuse->references))
    ADD_FAILURE() << report.key << ": its records declare references, and none was followed";
  if (excuse && excuse->records && report.compared.rows > 0)
    ADD_FAILURE() << report.key << ": compares records now, remove it from the table of nothing to compare";
}

// Records a user keeps apart by more than their names, seeded in both pairs
// of companies: the target's supplier group "Retail" stands before its
// customer group "Retail", and a base customer is in the base's customer
// group "Retail". A group found by its name alone lands on the wrong kind.
void AddSameNamesOfTwoKinds(dpx::host::Company& base, dpx::host::Company& target) {
  target.store().exec("INSERT INTO OCRG (GroupCode, GroupName, GroupType) VALUES (108, 'Retail', 'C')");
  base.store().exec(
      "INSERT INTO OCRD (CardCode, CardType, CardName, GroupCode) VALUES ('C-RETAIL', 'C', 'Retail customer', 100)");
}

TEST_P(CopyIntegrityTest, CopiesKeepTheirPromises) {
  const auto& [key, generated, road] = GetParam();
  if (road == kPicked && !PicksRecords(key)) GTEST_SKIP() << "its record list lets no record be picked";
  Reporter report{key, generated, road, {}, {}, false, false};
  for (int type : {5, 6}) {
    DemoServerFixture demo(type);
    if (generated) dpx::test::GeneratedRecords::Add(*demo.base(), *demo.target());
    AddSameNamesOfTwoKinds(*demo.base(), *demo.target());
    CheckCopies(report, demo.serverDir(), type, generated ? "generated records" : "demo companies");
  }
  CheckSomethingCompared(report);
}

// Replace All (method 1) whose base record the target refuses: the base's item I001
// keeps stock in warehouse 02, which the target lacks, so the target refuses
// it; the target's own I001 must not be lost for it.
TEST(CopyIntegrityReplaceAll, KeepsTheTargetsRecordWhoseReplacementIsRefused) {
  const std::string key = "DPX_TRN_ITEMSLEAF_100";
  Reporter report{key, false, kFromCompany, {}, {}, false, true};
  for (int type : {5, 6}) {
    DemoServerFixture demo(type);
    demo.base()->store().exec("INSERT INTO OITW (ItemCode, WhsCode) VALUES ('I001', '02')");
    const std::string where = "demo companies, server type " + std::to_string(type) + ", method 1";
    const auto held = Rows(demo.target()->store(), "OITM", {"ItemCode"}, {dpx::Variant(std::string("I001"))});
    ASSERT_EQ(held.size(), 1u);
    const ClientRun run = Copy(demo.serverDir(), key, 1);
    ASSERT_TRUE(run.code == 0 || run.code == 3) << run.out;
    std::vector<LogLine> own;
    for (const LogLine& line : ReadLog(run.logPath))
      if (line.action != "404" && line.baseCode == "I001") own.push_back(line);
    ASSERT_EQ(own.size(), 1u) << Shown(own);
    if (own[0].result == "402") continue;  // written after all: promise 4 holds it
    const auto now = Rows(demo.target()->store(), "OITM", {"ItemCode"}, {dpx::Variant(std::string("I001"))});
    if (now.empty())
      report.fault(kNothingLostToReplaceAll, where,
                   "the target's item I001 is gone; its line says only: " + own[0].result + " " + own[0].error);
    else if (!now.empty() && TypedCell(now[0].at("ItemName")) != TypedCell(held[0].at("ItemName")))
      report.fault(kNothingLostToReplaceAll, where, "the target's item I001 was changed under a failed line");
  }
}

// Every table a declared reference names is known to the oracle by what a
// user knows it by: where the reference holds a number (which the host, or
// each company on its own, gives), the table declares an identity.
TEST(CopyIntegrityIdentities, EveryNumberedRecordThatIsReferencedHasAnIdentity) {
  const auto& registry = dpx::host::ObjectRegistry::Instance();
  std::set<std::string> missing;
  for (const auto& type : registry.types())
    for (const auto& ref : type.references) {
      const auto* table = registry.findTable(ref.table);
      ASSERT_NE(table, nullptr) << ref.table;
      bool numeric = false;
      for (const auto& column : table->columns)
        numeric = numeric || (column.name == ref.column && column.type == dpx::host::db_Numeric);
      if (!registry.findIdentity(ref.table) && NameOrKey(*table) == table->primaryKey &&
          (numeric || HostNumbersKey(*table, TypeOfTable(ref.table))))
        missing.insert(ref.table);
    }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// The demo companies use no account segmentation. Records whose fields and
// child rows name accounts take them by format code where both companies
// use it, and otherwise as they stand or left out and named: they keep their
// promises under the other three combinations of the two flags too. The
// account segments are listed only where the base is segmented.
class SegmentedCopyIntegrityTest : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

enum SegmentedCompanies { kBaseSegmented = 1, kTargetSegmented = 2 };

TEST_P(SegmentedCopyIntegrityTest, CopiesKeepTheirPromises) {
  const auto& [key, flags] = GetParam();
  Reporter report{key, true, kFromCompany, {}, {}, false, false};
  const std::string companies = std::string("generated records, segmentation in ") +
                                (flags == (kBaseSegmented | kTargetSegmented) ? "both companies"
                                 : flags == kBaseSegmented                    ? "the base only"
                                                                              : "the target only");
  for (int type : {5, 6}) {
    DemoServerFixture demo(type);
    dpx::test::GeneratedRecords::Add(*demo.base(), *demo.target());
    AddSameNamesOfTwoKinds(*demo.base(), *demo.target());
    demo.base()->store().exec(std::string("UPDATE CINF SET EnableAccountSegmentation = ") +
                              ((flags & kBaseSegmented) ? "1" : "0"));
    demo.target()->store().exec(std::string("UPDATE CINF SET EnableAccountSegmentation = ") +
                                ((flags & kTargetSegmented) ? "1" : "0"));
    CheckCopies(report, demo.serverDir(), type, companies.c_str());
  }
  // A segmented base lists its segments: the excuse of a plain one is not its.
  CheckSomethingCompared(report, !(flags & kBaseSegmented));
}

std::string SegmentedTestName(const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
  std::string name;
  for (char c : std::get<0>(info.param)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  const int flags = std::get<1>(info.param);
  return name + "_base" + ((flags & kBaseSegmented) ? "Segmented" : "Plain") + "_target" +
         ((flags & kTargetSegmented) ? "Segmented" : "Plain");
}

INSTANTIATE_TEST_SUITE_P(
    AccountSegmentation, SegmentedCopyIntegrityTest,
    ::testing::Combine(::testing::Values("DPX_TRN_BPGENERALINFO_100", "DPX_TRN_ITEMGROUPS_100",
                                         "DPX_TRN_WAREHOUSES_100", "DPX_TRN_ITEMSLEAF_100",
                                         "DPX_TRN_ACCTSEGMENTATION_100"),
                       ::testing::Values(kBaseSegmented, kTargetSegmented, kBaseSegmented | kTargetSegmented)),
    SegmentedTestName);

std::vector<std::string> CopyableKeys() {
  RegisterCategoryClasses();
  std::vector<std::string> keys;
  for (const auto& row : DPX_CategoryFactory::categories())
    if (DPX_CategoryFactory::isRegistered(row.className)) keys.push_back(row.key);
  return keys;
}

std::string TestName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (char c : std::get<0>(info.param)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + (std::get<1>(info.param) ? "_generated_" : "_demo_") + RoadName(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryCategory, CopyIntegrityTest,
                         ::testing::Combine(::testing::ValuesIn(CopyableKeys()), ::testing::Values(false),
                                            ::testing::Values(kFromCompany)),
                         TestName);

// The categories whose copies of generated records have been run through
// and their faults entered above: every category.
const std::vector<std::string> kGeneratedKeys = {
    "DPX_TRN_QUERIES_100",        "DPX_TRN_UDT_100",            "DPX_TRN_CREDITCARDS_100",
    "DPX_TRN_INDEXES_100",        "DPX_TRN_DEFAULTS_100",       "DPX_TRN_DOCREP_100",
    "DPX_TRN_UOMLENGTHWIDTH_100", "DPX_TRN_COATITLES_100",      "DPX_TRN_DOCNUMBERING_100",
    "DPX_TRN_COMPETITORS_100",    "DPX_TRN_CURRENCYSETTINGS_100", "DPX_TRN_SALESEMPLOYEES_100",
    "DPX_TRN_PARTNERS_100",       "DPX_TRN_UDO_100",            "DPX_TRN_SEGMENTCODES_100",
    "DPX_TRN_LOCATIONS_100",      "DPX_TRN_ACCTSEGMENTATION_100", "DPX_TRN_DUNNINGLEVELS_100",
    "DPX_TRN_BPCATALOGNUMBERS_100", "DPX_TRN_CCPAYMNTMETHODS_100", "DPX_TRN_PRICEHIERARCHIES_100",
    "DPX_TRN_UDF_100",            "DPX_TRN_PRICELISTDEFS_100",  "DPX_TRN_BILLOFMATERIALS_100",
    "DPX_TRN_FSSTDF_100",         "DPX_TRN_PAYMENTTERMS_100",   "DPX_TRN_COMMISIONGROUPS_100",
    "DPX_TRN_LANDEDCOSTS_100",    "DPX_TRN_CMPDETAILS_100",     "DPX_TRN_UOMWEIGHT_100",
    "DPX_TRN_ITEMPROPERTIES_100", "DPX_TRN_FORECASTS_100",      "DPX_TRN_UDTCONT_100",
    "DPX_TRN_FSUDF_100",          "DPX_TRN_QUERYLAYOUTS_100",   "DPX_TRN_ACCOUNTS_100",
    "DPX_TRN_GLACCTDETERMINATION_100", "DPX_TRN_GLBANKSETTINGS_100", "DPX_TRN_GLINVNTRYSETTINGS_100",
    "DPX_TRN_GLTAXDEFSETTINGS_100", "DPX_TRN_BUDGET_100",     "DPX_TRN_FINANCIALREPORTTMPL_100",
    "DPX_TRN_CCPAYMENTS_100",     "DPX_TRN_USERSLEAF_100",
    "DPX_TRN_AUTHORIZATIONSLEAF_100", "DPX_TRN_ADDITIONALAUT_100", "DPX_TRN_CMPDSPSETTINGS_100",
    "DPX_TRN_USRDSPSETTINGS_100", "DPX_TRN_USRMENUS_100",      "DPX_TRN_DEFAULTLAYOUTS_100",
    "DPX_TRN_DEFAULTSERIES_100",
    // The other setup categories.
    "DPX_TRN_TRANSACTIONCODES_100", "DPX_TRN_BANKSANDBRANCHES_100", "DPX_TRN_HOUSEBANKACCOUNTS_100",
    "DPX_TRN_CREDITSUPPLIERS_100", "DPX_TRN_PAYMENTMETHODS_100", "DPX_TRN_PAYMENTBLOCKS_100",
    "DPX_TRN_INVENTORYSETTINGS_100", "DPX_TRN_PROJECTS_100", "DPX_TRN_RELTNSHPS_40", "DPX_TRN_SALESSTAGES_100",
    "DPX_TRN_CUSTOMERGROUPS_100", "DPX_TRN_SUPPLIERGROUPS_100", "DPX_TRN_BPPROPERTIES_100",
    "DPX_TRN_BPPRIORITIES_100", "DPX_TRN_INVENTORYCYCLES_100", "DPX_TRN_CUSTOMGROUPS_100",
    "DPX_TRN_MANUFACTURERS_100", "DPX_TRN_SHIPPINGTYPES_100", "DPX_TRN_TEMPLATES_100", "DPX_TRN_PACKAGETYPES_100",
    "DPX_TRN_TERRITORIES_100", "DPX_TRN_PREDEFINEDTEXT_100",
    // Master data.
    "DPX_TRN_BPGENERALINFO_100",
    "DPX_TRN_WAREHOUSES_100",     "DPX_TRN_ITEMSLEAF_100",      "DPX_TRN_ALTERNATIVEITEMS_100",
    "DPX_TRN_PRICELISTSLEAF_100", "DPX_TRN_SPECIALPRICESBP_100", "DPX_TRN_DISCOUNTGROUPS_100",
    "DPX_TRN_ITEMGROUPS_100",     "DPX_TRN_MANUALJOURNALENTRIES_100", "DPX_TRN_OPENINGBALANCES_100",
    "DPX_TRN_STOCKPOSTINGS_100",  "DPX_TRN_INITIALQUANTITIES_100",
    // Initial settings.
    "DPX_TRN_GENERALSETTINGS_100", "DPX_TRN_POSTPER_100",       "DPX_TRN_DOCSETTINGS_100",
    "DPX_TRN_PRTONADDSETTINGS_100", "DPX_TRN_ALERTS_100",       "DPX_TRN_COUNTRIES_100",
    "DPX_TRN_ADDRESSFORMAT_100",  "DPX_TRN_COASETTINGS_100",    "DPX_TRN_TAXDEFINITION_100",
};

INSTANTIATE_TEST_SUITE_P(GeneratedRecords, CopyIntegrityTest,
                         ::testing::Combine(::testing::ValuesIn(kGeneratedKeys), ::testing::Values(true),
                                            ::testing::Values(kFromCompany)),
                         TestName);

// Every category's generated records also from a configuration file and by
// a worksheet's single picks.
INSTANTIATE_TEST_SUITE_P(GeneratedRecordsByFileAndPicks, CopyIntegrityTest,
                         ::testing::Combine(::testing::ValuesIn(kGeneratedKeys), ::testing::Values(true),
                                            ::testing::Values(kFromFile, kPicked)),
                         TestName);

}  // namespace
