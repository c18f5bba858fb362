// The server catalogue: a small SQLite file beside the company databases.
#include "platform/host/server_catalogue.h"

#include <sys/stat.h>

#include <fstream>

#include "platform/framework/host_error.h"
#include "platform/framework/text.h"
#include "platform/host/company_store.h"
#include "platform/host/host_codes.h"
#include "platform/host/sql_dialect.h"

namespace dpx::host {

namespace {

// Every statement only creates what is missing, so rerunning the script keeps existing rows. The
// backupset view shows BACKUPS under the names database_name and backup_finish_date.
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS COMPANIES (dbName TEXT PRIMARY KEY, companyName TEXT, version INTEGER, "
    "localization TEXT, serverType INTEGER);"
    "CREATE TABLE IF NOT EXISTS LOGINS (name TEXT PRIMARY KEY, password TEXT);"
    "CREATE TABLE IF NOT EXISTS BACKUPS (dbName TEXT, finished TEXT);"
    "CREATE VIEW IF NOT EXISTS backupset AS SELECT dbName AS database_name, finished AS backup_finish_date FROM BACKUPS;";

namespace fs = std::filesystem;

// Whether `path` is `folder` or lies inside it (both without links or "..").
bool Within(const fs::path& path, const fs::path& folder) {
  // "/s/a/b" against "/s/a" gives "b" and true, and "/s/x" gives "../x" and false. The folder
  // itself gives "." and true. Paths that cannot be related give an empty result and false.
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// Why the server file `file` of the server folder `dir` is not used where
// it stands; "" when it is the file at its name there, not there yet, or a
// link to a regular file that stays in the folder and out of its shared
// folder (where the client users write).
std::string StrayServerFile(const fs::path& dir, const fs::path& file) {
  struct stat st {};
  // A file lstat cannot see, or a regular file, is accepted. Only other kinds of entries are
  // examined further.
  if (::lstat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  const std::string name = "The server file '" + file.string() + "'";
  if (!S_ISLNK(st.st_mode)) return name + " is not a regular file; it is not opened";
  std::error_code ec;
  // Both paths are resolved through links so that Within compares real locations.
  const fs::path target = fs::canonical(file, ec);
  const fs::path folder = fs::canonical(dir, ec);
  if (ec || !fs::is_regular_file(target, ec))
    return name + " is a link to no regular file; it is not opened";
  // A link is refused when its target leaves the server folder or falls inside the shared folder,
  // even though that folder lies within the server folder.
  if (!Within(target, folder) || Within(target, folder / ServerCatalogue::kSharedFolder))
    return name + " is a link to '" + target.string() + "', out of the server's folder '" + folder.string() +
           "'; a company database is used only where it stands in that folder, and it is not opened";
  return {};
}

// The catalogue is a store of server type 0 (its own tables are plain SQLite).
std::unique_ptr<CompanyStore> OpenCatalogue(const fs::path& dir) {
  // Each catalogue operation opens its own store here, so the link check runs on every open.
  const fs::path file = dir / ServerCatalogue::kCatalogueFile;
  if (const std::string why = StrayServerFile(dir, file); !why.empty()) throw HostError(E_FAIL, "Server", why);
  return std::make_unique<CompanyStore>(file, 0);
}

bool ValidDbName(const std::string& name) {
  // Names are 1 to 100 letters, digits, underscores or hyphens. With no dot or slash allowed, a
  // name cannot leave the server folder. The cast to unsigned char keeps isalnum defined for bytes
  // above 127.
  if (name.empty() || name.size() > 100) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

CompanyEntry EntryOf(const std::vector<Variant>& row) {
  CompanyEntry e;
  e.dbName = row[0].toText();
  e.companyName = row[1].toText();
  e.version = row[2].toInt32();
  e.localization = row[3].toText();
  e.serverType = row[4].toInt32();
  return e;
}

}  // namespace

bool ServerCatalogue::Exists(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / kCatalogueFile, ec);
}

void ServerCatalogue::CreateServer(const std::filesystem::path& dir) {
  std::error_code ec;
  // Errors of the three create_directories calls are ignored; only the server folder itself is
  // checked afterwards.
  std::filesystem::create_directories(dir, ec);
  std::filesystem::create_directories(dir / kSharedFolder, ec);
  std::filesystem::create_directories(dir / kClientFolder, ec);
  if (!std::filesystem::is_directory(dir))
    throw HostError(kHrSqlError, "Server", "Cannot create the server folder " + dir.string());
  // An existing catalogue is kept, and the schema script then adds whatever it lacks.
  if (!Exists(dir)) {
    CompanyStore::Create(dir / kCatalogueFile, 0, false);
  }
  OpenCatalogue(dir)->execScript(kSchema);
  // The host client's program file, which the add-on looks for.
  std::ofstream(dir / kClientFolder / "Vorn Quillon.exe") << "simulated host client\n";
}

ServerCatalogue::ServerCatalogue(std::filesystem::path dir) : dir_(std::move(dir)) {
  if (!Exists(dir_)) throw HostError(kHrSqlError, "Server", "No database server at " + dir_.string());
}

std::filesystem::path ServerCatalogue::companyFile(const std::string& dbName) const {
  // The catalogue is a file like any other: an entry naming a path ("../x")
  // would open or create a company file outside the server's folder.
  if (!ValidDbName(dbName))
    throw HostError(E_INVALIDARG, "Server", "Invalid company database name '" + dbName + "' in the catalogue");
  // A valid name can still be a link, so the file is checked before it is returned.
  const fs::path file = dir_ / (dbName + ".company");
  checkOwnFile(file);
  return file;
}

void ServerCatalogue::checkOwnFile(const std::filesystem::path& file) const {
  if (const std::string why = StrayServerFile(dir_, file); !why.empty()) throw HostError(E_FAIL, "Server", why);
}

std::string ServerCatalogue::OwnedPathRefusal(const std::filesystem::path& file) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  // A path that cannot be made absolute or has no file name gets no refusal.
  if (ec || !absolute.has_filename()) return {};
  const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec);
  if (ec) return {};
  const fs::path name = folder / absolute.filename();
  // Walking up from the file's folder, the nearest folder holding a regular catalogue file
  // decides: its shared folder is allowed, anywhere else in it is refused. With no such folder up
  // to the root, the path is allowed.
  for (fs::path dir = folder;; dir = dir.parent_path()) {
    struct stat st {};
    if (::lstat((dir / kCatalogueFile).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (Within(name, dir / kSharedFolder)) return {};
      return "'" + file.string() + "' is inside the folder of the server '" + dir.string() +
             "', whose files (its catalogue, its company databases) are the server's own; save into its shared "
             "folder or elsewhere";
    }
    // Without this check, the root's parent_path returns the root again and the walk would never
    // end.
    if (dir == dir.root_path() || !dir.has_relative_path()) break;
  }
  return {};
}

std::vector<CompanyEntry> ServerCatalogue::companies() const {
  std::vector<CompanyEntry> out;
  auto r = OpenCatalogue(dir_)->query(
      "SELECT dbName, companyName, version, localization, serverType FROM COMPANIES ORDER BY dbName");
  for (auto& row : r.rows) out.push_back(EntryOf(row));
  return out;
}

std::optional<CompanyEntry> ServerCatalogue::findCompany(const std::string& dbName) const {
  std::optional<CompanyEntry> folded;
  // An exact match returns at once. A case-insensitive match counts only for server types
  // SqlDialect does not treat as case sensitive, and the last such entry is returned.
  for (CompanyEntry& e : companies()) {
    if (e.dbName == dbName) return e;
    if (!SqlDialect::CaseSensitive(e.serverType) && EqualsIgnoreCase(e.dbName, dbName)) folded = e;
  }
  return folded;
}

void ServerCatalogue::createCompany(const CompanyEntry& entry) {
  if (!ValidDbName(entry.dbName))
    throw HostError(E_INVALIDARG, "Server", "Invalid company database name '" + entry.dbName + "'");
  // Duplicates are checked ignoring case for every server type, so "Acme" and "ACME" cannot both
  // exist.
  for (const CompanyEntry& e : companies())
    if (EqualsIgnoreCase(e.dbName, entry.dbName))
      throw HostError(E_INVALIDARG, "Server", "Company database '" + entry.dbName + "' already exists");
  std::filesystem::path file = companyFile(entry.dbName);
  std::error_code ec;
  // A file left at that name without a catalogue entry is removed first.
  std::filesystem::remove(file, ec);
  CompanyStore::Create(file, entry.serverType);
  {
    // The store lives only in this block, so it is gone before the catalogue is written. The
    // catalogue row comes last, after the company file has its first rows.
    CompanyStore store(file, entry.serverType);
    store.exec("INSERT INTO OADM (CompnyName) VALUES (?)", {Variant(entry.companyName)});
    store.exec("INSERT INTO CINF (LawsSet, EnableAccountSegmentation) VALUES (?, 0)", {Variant(entry.localization)});
    store.exec("INSERT INTO OADP (MaxLineNum, PrintMeta) VALUES (0, 'N')");
  }
  OpenCatalogue(dir_)->exec("INSERT INTO COMPANIES VALUES (?, ?, ?, ?, ?)",
                            {Variant(entry.dbName), Variant(entry.companyName), Variant(entry.version),
                             Variant(entry.localization), Variant(entry.serverType)});
}

int ServerCatalogue::addUser(const std::string& dbName, const std::string& userCode, const std::string& userName,
                             const std::string& password, bool superuser) {
  auto entry = findCompany(dbName);
  if (!entry) throw HostError(E_INVALIDARG, "Server", "No company database '" + dbName + "'");
  // The file is opened under the catalogue's spelling of the name, which may differ in case from
  // dbName.
  CompanyStore store(companyFile(entry->dbName), entry->serverType);
  if (!store.query("SELECT 1 FROM OUSR WHERE USER_CODE = ?", {Variant(userCode)}).rows.empty())
    throw HostError(E_INVALIDARG, "Server", "User '" + userCode + "' already exists");
  // The key is one past the highest, or 1 for an empty table, and serves as both INTERNAL_K and
  // USERID.
  int key = store.query("SELECT IFNULL(MAX(INTERNAL_K), 0) + 1 FROM OUSR").rows[0][0].toInt32();
  // Afterwards the ONNM counter for object '12' is only raised. With key 5, an AutoKey of 3
  // becomes 6 and one of 9 stays. A missing row is inserted with 6.
  store.exec(
      "INSERT INTO OUSR (INTERNAL_K, USERID, USER_CODE, U_NAME, SUPERUSER, PASSWORD, Locked) "
      "VALUES (?, ?, ?, ?, ?, ?, 'N')",
      {Variant(key), Variant(key), Variant(userCode), Variant(userName), Variant(superuser ? "Y" : "N"),
       Variant(password)});
  // Keep the users' numbering ahead of the keys given here.
  if (store.exec("UPDATE ONNM SET AutoKey = ? WHERE ObjectCode = '12' AND AutoKey <= ?",
                 {Variant(key + 1), Variant(key)}) == 0 &&
      store.query("SELECT 1 FROM ONNM WHERE ObjectCode = '12'").rows.empty())
    store.exec("INSERT INTO ONNM (ObjectCode, AutoKey, DfltSeries) VALUES ('12', ?, 0)", {Variant(key + 1)});
  return key;
}

void ServerCatalogue::addLogin(const std::string& name, const std::string& password) {
  // A login already present has its password replaced.
  OpenCatalogue(dir_)->exec("INSERT OR REPLACE INTO LOGINS VALUES (?, ?)", {Variant(name), Variant(password)});
}

bool ServerCatalogue::checkLogin(const std::string& name, const std::string& password) const {
  auto store = OpenCatalogue(dir_);
  auto all = store->query("SELECT name, password FROM LOGINS");
  // With no logins recorded, any name and password pass. Otherwise both must match one row
  // exactly.
  if (all.rows.empty()) return true;
  for (auto& row : all.rows)
    if (row[0].toText() == name && row[1].toText() == password) return true;
  return false;
}

void ServerCatalogue::recordBackup(const std::string& dbName, const std::string& finished) {
  OpenCatalogue(dir_)->exec("INSERT INTO BACKUPS VALUES (?, ?)", {Variant(dbName), Variant(finished)});
}

std::vector<BackupRecord> ServerCatalogue::backups(const std::string& dbName) const {
  std::vector<BackupRecord> out;
  // finished is ordered as text.
  auto r = OpenCatalogue(dir_)->query("SELECT dbName, finished FROM BACKUPS WHERE dbName = ? ORDER BY finished",
                                      {Variant(dbName)});
  for (auto& row : r.rows) out.push_back({row[0].toText(), row[1].toText()});
  return out;
}

}  // namespace dpx::host
