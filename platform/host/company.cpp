// The company object: connection, last error, transactions and the factory
// of the objects that work on the company database.
#include "platform/host/company.h"

#include <algorithm>

#include "platform/framework/text.h"
#include "platform/host/bridge.h"
#include "platform/host/business_object.h"
#include "platform/host/company_service.h"
#include "platform/host/company_store.h"
#include "platform/host/host_codes.h"
#include "platform/host/record_xml.h"
#include "platform/host/recordset.h"
#include "platform/host/sql_dialect.h"

namespace dpx::host {

// Company's factories hand out shared_from_this(), so a Company has to be owned by a shared_ptr;
// creating it here gives it that owner from the start.
std::shared_ptr<Company> CreateCompany() { return std::make_shared<Company>(); }

Company::Company() = default;

Company::~Company() = default;

// A zero code always clears the text, so a call that succeeds never leaves an earlier message
// behind.
void Company::SetLastError(int code, std::string text) {
  lastErrorCode_ = code;
  lastErrorText_ = code == 0 ? std::string() : std::move(text);
}

void Company::GetLastError(int& code, std::string& text) const {
  code = lastErrorCode_;
  text = lastErrorText_;
}

// Checks run in a fixed order: an injected fault, already connected, server, database login,
// company, server type, then the company user. Each refusal stores its code and text as the last
// error and returns the code.
int Company::Connect() {
  int faultCode;
  std::string faultText;
  if (TakeFault("Connect", faultCode, faultText)) {
    SetLastError(faultCode, faultText);
    return faultCode;
  }
  if (store_) {
    SetLastError(kErrAlreadyConnected, "Already connected to company '" + entry_.dbName + "'");
    return kErrAlreadyConnected;
  }
  // An empty server name is refused without asking the catalogue.
  if (server_.empty() || !ServerCatalogue::Exists(server_)) {
    SetLastError(kErrServerNotFound, "Database server '" + server_ + "' not found");
    return kErrServerNotFound;
  }
  try {
    ServerCatalogue catalogue(server_);
    if (!useTrusted_ && !catalogue.checkLogin(dbUserName_, dbPassword_)) {
      SetLastError(kErrDbLoginFailed, "Failed to connect to the database server: wrong database user name or password");
      return kErrDbLoginFailed;
    }
    auto entry = catalogue.findCompany(companyDb_);
    if (!entry) {
      SetLastError(kErrCompanyNotFound, "Company database '" + companyDb_ + "' not found on server");
      return kErrCompanyNotFound;
    }
    if (entry->serverType != serverType_) {
      SetLastError(kErrServerType, "Company database '" + entry->dbName + "' is not on a server of type " +
                                       std::to_string(serverType_));
      return kErrServerType;
    }
    // The store stays local until every check below has passed; any early return destroys it, so a
    // refused Connect leaves store_ null.
    auto store = std::make_unique<CompanyStore>(catalogue.companyFile(entry->dbName), entry->serverType);
    auto user = store->query("SELECT INTERNAL_K, USER_CODE, PASSWORD, Locked FROM OUSR WHERE USER_CODE = ?",
                             {Variant(userName_)});
    // Column 2 is PASSWORD and column 3 is Locked. An unknown user and a wrong password get the
    // same code and text.
    if (user.rows.empty() || user.rows[0][2].toText() != password_) {
      SetLastError(kErrLoginFailed, "Invalid user name or password");
      return kErrLoginFailed;
    }
    if (user.rows[0][3].toText() == "Y") {
      SetLastError(kErrLoginFailed, "User '" + userName_ + "' is locked");
      return kErrLoginFailed;
    }
    // The server's backup history is visible where the server type's SQL can
    // ask for it.
    if (SqlDialect::Family(entry->serverType) == 0)
      store->exec("ATTACH DATABASE ? AS msdb", {Variant((std::filesystem::path(server_) / ServerCatalogue::kCatalogueFile).string())});
    // The signature comes from INTERNAL_K, and userName_ takes the spelling stored in OUSR rather
    // than the one given.
    userSignature_ = user.rows[0][0].toInt32();
    userName_ = user.rows[0][1].toText();
    entry_ = *entry;
    // A service or statement that meets a full or failing disk leaves it as
    // the company's last error, as an object's write does: the caller that
    // asks next learns that no write can succeed, whichever call met it.
    store->setDiskFailureObserver(
        [this](HRESULT kind, const std::string& text) { SetLastError(LastErrorCodeOf(kind), text); });
    // Only now does the company count as connected; SetLastError(0) then clears any refusal left
    // by an earlier attempt.
    store_ = std::move(store);
    SetLastError(0, "");
    return 0;
  } catch (const HostError& e) {
    SetLastError(kErrGeneral, e.description());
    return kErrGeneral;
  }
}

// Dropping the store closes the connection. A second Disconnect is refused with kErrNotConnected.
int Company::Disconnect() {
  if (!store_) {
    SetLastError(kErrNotConnected, "Not connected to a company");
    return kErrNotConnected;
  }
  store_.reset();   // an open transaction is rolled back on close
  userSignature_ = 0;
  SetLastError(0, "");
  return 0;
}

// Throws rather than returning a code, and names the caller's operation in the text, for example
// "Not connected to a company (Version)".
void Company::RequireConnected(const char* operation) const {
  if (!store_)
    throw HostError(kHrNotConnected, "Company", std::string("Not connected to a company (") + operation + ")");
}

// Every caller passes through RequireConnected first, so the dereference never meets a null
// store_.
CompanyStore& Company::store() const {
  RequireConnected("database access");
  return *store_;
}

// When OADM holds no row, the name recorded in the server catalogue is returned instead.
std::string Company::CompanyName() const {
  RequireConnected("CompanyName");
  auto r = store_->query("SELECT CompnyName FROM OADM");
  return r.rows.empty() ? entry_.companyName : r.rows[0][0].toText();
}

int Company::Version() const {
  RequireConnected("Version");
  return entry_.version;
}

int Company::UserSignature() const {
  RequireConnected("UserSignature");
  return userSignature_;
}

// Transactions do not nest: a second StartTransaction throws, and savepoints are the way to go
// deeper.
void Company::StartTransaction() {
  RequireConnected("StartTransaction");
  if (store_->inTransaction()) throw HostError(E_FAIL, "Company", "A transaction is already open");
  store_->begin();
}

// Unlike the other members, this one answers false when disconnected instead of throwing.
bool Company::InTransaction() const { return store_ && store_->inTransaction(); }

void Company::StartSavepoint() {
  RequireConnected("StartSavepoint");
  if (!store_->inTransaction()) throw HostError(E_FAIL, "Company", "No transaction is open");
  store_->startSavepoint();
}

// With no transaction open this does nothing at all, and it never consumes the injected fault.
void Company::EndSavepoint(int option) {
  RequireConnected("EndSavepoint");
  if (!store_->inTransaction()) return;
  try {
    int code;
    std::string text;
    if (TakeFault("EndSavepoint", code, text)) {
      SetLastError(code, text);
      throw HostError(kHrInjected, "Company", text);
    }
    // kEndRollback undoes the savepoint's work; any other option keeps it.
    store_->endSavepoint(option == kEndRollback);
  } catch (...) {
    // A record that can be neither kept nor undone alone takes the whole
    // transaction with it; the caller hears of it and nothing stays open.
    store_->abandon();
    throw;
  }
}

// Consumes an "EndTransaction" fault. StartWrite calls it before every Add, Update and Remove, so
// an injected fault rolls back the caller's whole open transaction and the write returns the code
// without touching data.
bool Company::TakeTransactionFault(int& code, std::string& text) {
  if (!TakeFault("EndTransaction", code, text)) return false;
  if (store_ && store_->inTransaction()) store_->rollback();
  SetLastError(code, text);
  return true;
}

void Company::EndTransaction(int option) {
  RequireConnected("EndTransaction");
  if (!store_->inTransaction()) return;
  // A rollback cannot fail the way a commit can, so it needs no abandon path.
  if (option == kEndRollback) {
    store_->rollback();
    return;
  }
  try {
    store_->commit();
  } catch (...) {
    // A commit the disk refuses keeps nothing and leaves nothing open.
    store_->abandon();
    throw;
  }
}

// Works without a connection. The database login is checked only when not connected and not using
// trusted login. Each refusal is both stored as the last error and thrown.
std::shared_ptr<Recordset> Company::GetCompanyList() {
  if (server_.empty() || !ServerCatalogue::Exists(server_)) {
    SetLastError(kErrServerNotFound, "Database server '" + server_ + "' not found");
    throw HostError(E_FAIL, "Company", "Database server '" + server_ + "' not found");
  }
  if (!store_ && !useTrusted_ && !ServerCatalogue(server_).checkLogin(dbUserName_, dbPassword_)) {
    SetLastError(kErrDbLoginFailed, "Failed to connect to the database server: wrong database user name or password");
    throw HostError(E_FAIL, "Company", lastErrorText_);
  }
  QueryResult r;
  r.columns = {"dbName", "cmpName", "versStr", "dbUser"};
  r.types = {db_Alpha, db_Alpha, db_Alpha, db_Alpha};
  // Four text columns per company; the version becomes decimal text.
  for (const CompanyEntry& e : ServerCatalogue(server_).companies())
    r.rows.push_back({Variant(e.dbName), Variant(e.companyName), Variant(std::to_string(e.version)),
                      Variant(e.localization)});
  auto rs = std::make_shared<Recordset>(shared_from_this());
  rs->SetResult(std::move(r), "Companies");
  return rs;
}

std::shared_ptr<Recordset> Company::NewRecordset() {
  // All three factories report "GetBusinessObject" as the operation when not connected, matching
  // the public call that reaches them.
  RequireConnected("GetBusinessObject");
  return std::make_shared<Recordset>(shared_from_this());
}

std::shared_ptr<Bridge> Company::NewBridge() {
  RequireConnected("GetBusinessObject");
  return std::make_shared<Bridge>(shared_from_this());
}

std::shared_ptr<BusinessObject> Company::NewBusinessObject(int type) {
  RequireConnected("GetBusinessObject");
  // Types of zero or below are never looked up, so they raise the same unknown-type error as an
  // unregistered type.
  const ObjectTypeDef* def = type > 0 ? ObjectRegistry::Instance().findType(type) : nullptr;
  if (!def) throw HostError(kHrUnknownObject, "Company", "Unknown business object type " + std::to_string(type));
  return std::make_shared<BusinessObject>(shared_from_this(), *def);
}

// The two special constants are handled here; every other number goes through the object registry.
std::shared_ptr<HostObject> Company::GetBusinessObject(int type) {
  if (type == kObjectRecordset) return NewRecordset();
  if (type == kObjectBridge) return NewBridge();
  return NewBusinessObject(type);
}

std::shared_ptr<BusinessObject> Company::GetBusinessObjectFromXML(const std::string& xml, int index) {
  RequireConnected("GetBusinessObjectFromXML");
  // A record that makes no object is this call's refusal: its reason is the
  // last error from now on, not the one of an earlier call.
  try {
    // A HostError from parsing or reading the record replaces the last error before it is
    // rethrown.
    return ObjectFromXml(xml, index);
  } catch (const HostError& e) {
    SetLastError(LastErrorCodeOf(e.code()), e.description());
    throw;
  }
}

// index counts only BO children of BOM, starting at 0. For example, index 1 picks the second BO,
// skipping elements of other names between them.
std::shared_ptr<BusinessObject> Company::ObjectFromXml(const std::string& xml, int index) {
  auto doc = RecordXml::Parse(xml);
  if (doc->name != "BOM") throw HostError(kHrInvalidXml, "Company", "Record XML has no BOM root element");
  int seen = 0;
  for (auto& bo : doc->children) {
    if (bo->name != "BO") continue;
    if (seen++ != index) continue;
    const XmlNode* adm = bo->child("AdmInfo");
    const XmlNode* obj = adm ? adm->child("Object") : nullptr;
    if (!obj) throw HostError(kHrInvalidXml, "Company", "Record XML has no AdmInfo/Object element");
    int64_t type = 0;
    // The type parses as 64-bit, then is narrowed to int, so a value outside int's range reaches
    // the registry altered.
    if (!ParseInt64(obj->text, type))
      throw HostError(kHrInvalidXml, "Company", "Record XML names no object type: '" + obj->text + "'");
    auto object = NewBusinessObject(static_cast<int>(type));
    // The object reads the whole document by the same index, not just this BO node.
    object->ReadDocument(*doc, index);
    return object;
  }
  // Reached when there are fewer BO elements than index + 1.
  throw HostError(kHrInvalidXml, "Company", "Record XML has no BO element " + std::to_string(index));
}

std::shared_ptr<CompanyService> Company::GetCompanyService() {
  RequireConnected("GetCompanyService");
  return std::make_shared<CompanyService>(shared_from_this());
}

std::filesystem::path Company::SharedFolder() const {
  return std::filesystem::path(server_) / ServerCatalogue::kSharedFolder;
}

std::filesystem::path Company::ClientFolder() const {
  return std::filesystem::path(server_) / ServerCatalogue::kClientFolder;
}

// Without a server this answers an empty list; a company not found in the catalogue is looked up
// by the name as given.
std::vector<BackupRecord> Company::Backups() const {
  if (server_.empty() || !ServerCatalogue::Exists(server_)) return {};
  ServerCatalogue catalogue(server_);
  auto entry = catalogue.findCompany(companyDb_);
  return catalogue.backups(entry ? entry->dbName : companyDb_);
}

void Company::InjectFault(const std::string& operation, int nth, int code, std::string text) {
  // nth below 1 counts as 1. Faults sit in a multimap, so one operation can hold several.
  faults_.emplace(operation, Fault{nth < 1 ? 1 : nth, code, std::move(text)});
}

void Company::InjectSqlFault(const std::string& fragment, int nth, std::string text) {
  sqlFaults_.emplace_back(fragment, Fault{nth < 1 ? 1 : nth, static_cast<int>(kHrSqlError), std::move(text)});
}

// A fault matches when its fragment appears in the SQL text or in any bound value's text. Every
// matching fault counts down on each matching statement, but at most one fires per call and only
// the one that fires is erased.
bool Company::TakeSqlFault(const std::string& sql, const std::vector<Variant>& values, std::string& text) {
  bool hit = false;
  for (auto it = sqlFaults_.begin(); it != sqlFaults_.end();) {
    bool names = sql.find(it->first) != std::string::npos;
    for (size_t i = 0; i < values.size() && !names; ++i) names = values[i].toText().find(it->first) != std::string::npos;
    if (names && --it->second.countdown == 0 && !hit) {
      hit = true;
      text = it->second.text;
      it = sqlFaults_.erase(it);
    } else {
      ++it;
    }
  }
  return hit;
}

// The returned reference points into the cache, so it holds only until a later call clears it.
const std::string& Company::TranslatedSql(const std::string& sql, std::string& mainTable) {
  // Bound statements are few (one per table and operation), so the cache is
  // dropped whole when it fills rather than kept in order of use.
  constexpr size_t kKept = 512;
  // Changing serverType_ empties the cache, since translations depend on it; reaching 512 entries
  // also empties it.
  if (translationsType_ != serverType_ || translations_.size() >= kKept) {
    translations_.clear();
    translationsType_ = serverType_;
  }
  auto it = translations_.find(sql);
  if (it == translations_.end()) {
    Translation t;
    t.sql = SqlDialect::Translate(serverType_, sql, &t.mainTable);
    it = translations_.emplace(sql, std::move(t)).first;
  }
  mainTable = it->second.mainTable;
  return it->second.sql;
}

// Erasing first keeps each type at most once; the list holds only the disabled types.
void Company::SetBrowserEnabled(int type, bool enabled) {
  std::erase(browserOff_, type);
  if (!enabled) browserOff_.push_back(type);
}

void Company::SetReadOnly(bool readOnly) { store().setReadOnly(readOnly); }

bool Company::BrowserEnabled(int type) const {
  return std::find(browserOff_.begin(), browserOff_.end(), type) == browserOff_.end();
}

// Each call counts down every fault of that operation, and the first one to reach zero fires and
// is erased. For example, InjectFault("Add", 3, ...) refuses the third Add.
bool Company::TakeFault(const std::string& operation, int& code, std::string& text) {
  auto range = faults_.equal_range(operation);
  bool hit = false;
  for (auto it = range.first; it != range.second;) {
    if (--it->second.countdown == 0 && !hit) {
      hit = true;
      code = it->second.code;
      text = it->second.text;
      it = faults_.erase(it);
    } else {
      ++it;
    }
  }
  return hit;
}

}  // namespace dpx::host
