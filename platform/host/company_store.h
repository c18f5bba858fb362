// One company database: a SQLite file with the company's tables, opened for
// one company object. Prepared statements are cached by their text, and
// writes join the caller's transaction when one is open (savepoints nest
// inside it). Text columns compare case-insensitively unless the company's
// server type compares case-sensitively (SqlDialect::CaseSensitive).
#pragma once

#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/framework/host_error.h"
#include "platform/framework/variant.h"
#include "platform/host/object_registry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dpx::host {

// The result of one query: column names, the host field type of each column
// (db_Alpha... db_Float, -1 when unknown), and the rows.
struct QueryResult {
  std::vector<std::string> columns;
  std::vector<int> types;
  std::vector<std::vector<Variant>> rows;
};

class CompanyStore {
 public:
  // Opens an existing company file. Raises HostError when it cannot.
  CompanyStore(const std::filesystem::path& file, int serverType);
  ~CompanyStore();
  CompanyStore(const CompanyStore&) = delete;
  CompanyStore& operator=(const CompanyStore&) = delete;

  // Makes a new company file with every registered table (or an empty
  // database when withTables is false). Raises HostError.
  static void Create(const std::filesystem::path& file, int serverType, bool withTables = true);

  int serverType() const { return serverType_; }
  const std::filesystem::path& file() const { return file_; }

  // Runs SQLite SQL (already translated from the host dialect) with bound
  // parameters. Raises HostError(kHrSqlError) with the server's message.
  QueryResult query(const std::string& sql, const std::vector<Variant>& params = {});
  // The same into `result`, whose room is used again: a caller that runs
  // one query after another (a recordset) builds no new lists for each.
  // `result` is left partly filled when the query raises.
  void query(const std::string& sql, const std::vector<Variant>& params, QueryResult& result);
  // Runs a statement that returns no rows; gives the number of changed rows.
  int64_t exec(const std::string& sql, const std::vector<Variant>& params = {});
  // Runs several statements without parameters (schema changes).
  void execScript(const std::string& sql);

  // Makes the database refuse every write (as a server that puts a company
  // into read-only mode), or take writes again.
  void setReadOnly(bool readOnly);

  // Told of every failure of the database's disk (kHrCompanyFull,
  // kHrCompanyIoError) as it is raised, whichever call of the host met it.
  using DiskFailureObserver = std::function<void(HRESULT code, const std::string& text)>;
  void setDiskFailureObserver(DiskFailureObserver observer) { diskFailure_ = std::move(observer); }

  // Transactions of the company object.
  void begin();
  void commit();
  void rollback();
  bool inTransaction() const;
  // The connection holds the database for writing (a write of the open
  // transaction went through) and may write: a further write can no
  // longer be refused for a lock or for a database that takes no writes.
  bool writing() const;

  // Ends the open transaction, whatever it holds, without raising: the
  // last resort of a write that cannot be ended otherwise.
  void abandon();

  // The company object's savepoints (one for each record), which nest inside
  // the open transaction. One is opened only when a statement that may write
  // runs inside it: a record that writes nothing costs no savepoint, and
  // ending it undoes or releases nothing. Ending one raises when the release
  // or the undo fails; when the transaction has ended meanwhile it does nothing.
  void startSavepoint();
  void endSavepoint(bool undo);

  // A savepoint for one multi-statement write: released on commit(), rolled
  // back when destroyed without it. A release or roll-back that fails ends
  // the whole transaction around it (commit() then raises): no transaction
  // is ever left open by a write that failed.
  class Savepoint {
   public:
    explicit Savepoint(CompanyStore& store);
    ~Savepoint();
    void commit();
   private:
    CompanyStore& store_;
    std::string name_;
    bool outermost_ = false;  // the savepoint began the transaction
    bool done_ = false;
  };

  // A read put off until it is needed. It must see what it would have seen
  // when it was asked, so it is made before anything this connection runs
  // next other than a SELECT: a write, a savepoint, the end of the
  // transaction, or the closing of the database. Only reads asked inside a
  // transaction may wait (outside one, another connection could change the
  // database in between).
  class DeferredRead {
   public:
    // Makes the read now; the store forgets it afterwards.
    virtual void complete() noexcept = 0;
   protected:
    ~DeferredRead() = default;
  };
  void defer(DeferredRead* read) { deferred_.push_back(read); }
  void forget(DeferredRead* read) { std::erase(deferred_, read); }

  // The rows of one SELECT, read as they are asked for: a result of a
  // million rows is never held whole. It reads the database as it stood
  // when the cursor was opened: before this connection runs anything but a
  // SELECT, the rows still to come are read at once and held.
  class RowCursor final : private DeferredRead {
   public:
    // Prepares and starts the SELECT (SQLite SQL). Raises HostError.
    RowCursor(CompanyStore& store, const std::string& sql);
    ~RowCursor();
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;

    const std::vector<std::string>& columns() const { return columns_; }
    // Host field types; a column of no declared type takes that of its first value.
    const std::vector<int>& types() const { return types_; }
    // The next row into `row`; false past the last. Raises the read's failure.
    bool next(std::vector<Variant>& row);

   private:
    void complete() noexcept override;
    void finish();

    CompanyStore& store_;
    std::string sql_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<std::string> columns_;
    std::vector<int> types_;
    std::deque<std::vector<Variant>> held_;  // the rows read when the connection went on
    std::exception_ptr failure_;             // met while reading them
  };

  // Schema.
  bool tableExists(const std::string& table);
  void createTable(const TableDef& table);
  void dropTable(const std::string& table);
  void addColumn(const std::string& table, const ColumnDef& column);
  void dropColumn(const std::string& table, const std::string& column);
  // Column names and host field types of a table as it stands (user fields
  // included), in table order. Empty when the table does not exist.
  std::vector<ColumnDef> columnsOf(const std::string& table);

  // Quoted identifier for SQLite ("@DPXSETT" -> "\"@DPXSETT\"").
  static std::string Quote(const std::string& identifier);

 private:
  // The triggers that refuse a second row of a unique column's value.
  void createUniqueChecks(const TableDef& table);
  struct CachedStatement;
  CachedStatement& prepare(const std::string& sql);
  void bind(sqlite3_stmt* stmt, const std::vector<Variant>& params);
  // Raises the failure of the last call: kHrCompanyBusy,
  // kHrCompanyReadOnly, kHrCompanyFull or kHrCompanyIoError when the
  // database cannot be written at all,
  // kHrSqlError with the server's message otherwise.
  [[noreturn]] void fail(const std::string& what);
  void closeDatabase();
  // Makes every deferred read, before a statement that may change what it sees.
  void completeDeferred();
  // Opens the savepoints started and not yet opened, before a statement that may write.
  void openSavepoints();
  std::string columnSql(const ColumnDef& c) const;

  std::filesystem::path file_;
  int serverType_ = 0;
  DiskFailureObserver diskFailure_;
  sqlite3* db_ = nullptr;
  // Statement cache: texts from least to most recently used, and each
  // text's statement with its place in that order. A query's column names
  // and declared types are the statement's own: they are read once, and
  // again only when SQLite has prepared the statement anew for a changed
  // schema.
  struct CachedStatement {
    sqlite3_stmt* stmt;
    std::list<std::string>::iterator use;
    std::vector<std::string> columns;
    std::vector<int> types;
    int prepared = -1;  // SQLite's count of re-preparations when the columns were read
  };
  std::unordered_map<std::string, CachedStatement> cache_;
  std::list<std::string> lru_;
  // columnsOf() per table, valid while the schema version it was read under
  // stands (a field list is asked for every record a copy checks).
  std::unordered_map<std::string, std::vector<ColumnDef>> columns_;
  int64_t columnsSchema_ = -1;
  bool readOnly_ = false;
  std::vector<DeferredRead*> deferred_;
  size_t unopenedSavepoints_ = 0;  // the innermost ones started, none of them opened
};

}  // namespace dpx::host
