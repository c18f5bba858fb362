/*
 * Measures copies between two company files: it reads and resets the process's peak resident
 * memory through /proc, builds a temporary demo server, and runs a measurement in a forked child
 * that returns a fixed-size result through a pipe. PlainSqliteCopy and FloorCopy open the target
 * with the base attached and drive SQLite directly; FloorCopy goes through FloorTableWriter one
 * record at a time. CopyThroughRoad and CopyFromFile run DPX_ConfigurationManager over a
 * DPX_ConnectionContext that a CopySession has wired to both companies and its log.
 * CountNewLogLines and the print functions turn the copy log and the memory readings into counts
 * and tables.
 */
#include "bench/support/bench_support.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <system_error>

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/connection_context.h"
#include "engine/record_text.h"
#include "platform/framework/text.h"
#include "platform/host/company.h"
#include "platform/host/demo_server.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/copy_file_text.h"
#include "worksheet/utf16_file_stream.h"
#include "worksheet/worksheet.h"

namespace dpx::bench {

bool ReadSize(const std::string& arg, int& size) {
  int value = 0;
  const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
  // from_chars takes no leading space or plus sign, so " 5" and "+5" fail; "12x" fails because the
  // parse must end at the string's end; an out-of-range number sets an error; 0 and negatives fail
  // the lower bound. On failure `size` keeps its old value.
  if (error != std::errc() || end != arg.data() + arg.size() || value < 1) return false;
  size = value;
  return true;
}

// duration<double> defaults to seconds, so 1500 ms since `since` gives 1.5.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

long StatusKb(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  long kb = -1;
  char line[256];
  // For "VmHWM" the format becomes "VmHWM: %ld kB"; lines of other fields fail at their first
  // character, so sscanf returns 0 until the named field's line.
  const std::string format = std::string(field) + ": %ld kB";
  while (status && std::fgets(line, sizeof line, status))
    if (std::sscanf(line, format.c_str(), &kb) == 1) break;
  if (status) std::fclose(status);
  // -1 stays when the file cannot be opened or no line names the field.
  return kb;
}

long PeakKb() {
  const long kb = StatusKb("VmHWM");
  if (kb >= 0) return kb;
  rusage usage{};
  // On Linux ru_maxrss is also in kB, but ResetPeak does not lower it, so this fallback reports
  // the peak of the whole run.
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void ResetPeak() {
  // What earlier work freed goes back to the system first: the allocator
  // would otherwise keep it, and the pass's peak would hide under it.
  ::malloc_trim(0);
  // Writing 5 to clear_refs resets the kernel's peak resident size for the process, so VmHWM
  // counts from here; when the file cannot be opened, the earlier peak stays.
  if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

Server MakeServer(const char* prefix) {
  // mkdtemp replaces the trailing XXXXXX in place, which is why the writable buffer of `pattern`
  // is handed to it and then used as the folder's name.
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  Server s;
  s.dir = pattern;
  s.server = s.dir / "server";
  dpx::host::DemoServerOptions options;
  options.demoRows = false;
  dpx::host::DemoServer::Create(s.server, options, true);
  // These paths name the files that the server creation writes for the two companies;
  // PlainSqliteCopy, FloorCopy and Snapshot open them directly with SQLite.
  s.baseFile = s.server / "DEMO_BASE.company";
  s.targetFile = s.server / "DEMO_TARGET.company";
  return s;
}

std::shared_ptr<dpx::host::Company> Connect(const fs::path& server, const std::string& db) {
  auto c = dpx::host::CreateCompany();
  c->SetServer(server.string());
  c->SetCompanyDB(db);
  c->SetDbServerType(6);
  c->SetUserName(dpx::host::DemoServer::kSuperUser);
  c->SetPassword(dpx::host::DemoServer::kSuperPassword);
  // Any nonzero result from Connect counts as failure; the message carries the company name and
  // the host's own error text.
  if (c->Connect() != 0) throw std::runtime_error("cannot connect " + db + ": " + c->GetLastErrorDescription());
  return c;
}

// The child writes into its own copy of `result`, and only the raw bytes come back through the
// pipe, so `result` must be plain data with no pointers into the heap; whatever the measurement
// allocates dies with the child.
void InChild(const char* what, void* result, size_t size, const std::function<void(void*)>& measure) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error(std::string("no pipe for ") + what);
  // Flushed before fork so that output still buffered is not printed a second time by the child.
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error(std::string("no process for ") + what);
  if (child == 0) {
    ::close(fds[0]);
    int status = 0;
    try {
      measure(result);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench: %s: %s\n", what, e.what());
      status = 1;
    }
    // _exit skips stdio's flushing, so the child's printed output has to be flushed here.
    std::fflush(stdout);
    // The result is written even after an exception, so the parent's read gets its bytes; the
    // failure travels in the exit status instead.
    if (::write(fds[1], result, size) != static_cast<ssize_t>(size)) status = 1;
    ::_exit(status);
  }
  ::close(fds[1]);
  // The parent's write end is closed first: should the child die without writing, read then sees
  // end of file and returns short instead of waiting forever.
  const bool read = ::read(fds[0], result, size) == static_cast<ssize_t>(size);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child is reaped before any throw; a short read, a signal or a nonzero exit each make the
  // measurement fail.
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(std::string(what) + " could not be measured");
}

namespace {

// The caller owns the prepared statement and must finalize it; a failure throws with the offending
// SQL.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error("bench: " + std::string(sqlite3_errmsg(db)) + " in " + sql);
  return stmt;
}

void Run(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error("bench: " + std::string(sqlite3_errmsg(db)) + " in " + sql);
}

// One step of a statement that must not fail; then ready for the next.
bool Step(sqlite3* db, sqlite3_stmt* stmt) {
  // SQLITE_ROW gives true and SQLITE_DONE false; busy, constraint and every other code throw. The
  // statement is not reset here.
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    throw std::runtime_error("bench: " + std::string(sqlite3_errmsg(db)) + " in " + sqlite3_sql(stmt));
  return rc == SQLITE_ROW;
}

void StepOnce(sqlite3* db, sqlite3_stmt* stmt) {
  Step(db, stmt);
  // Reset makes the statement runnable again; its bindings survive the reset, so every caller
  // rebinds all parameters before stepping.
  sqlite3_reset(stmt);
}

std::string Quote(const std::string& name) { return "\"" + name + "\""; }

// The target opened as the host opens a company, with the base attached:
// its statement journals too are kept in memory, as the host keeps them.
sqlite3* OpenPair(const fs::path& baseFile, const fs::path& targetFile) {
  sqlite3* db = nullptr;
  if (sqlite3_open(targetFile.string().c_str(), &db) != SQLITE_OK)
    throw std::runtime_error("bench: cannot open " + targetFile.string());
  Run(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY");
  // The base's tables are then reachable as base."table" beside the target's main."table"; every
  // statement below qualifies its tables with one of the two.
  Run(db, "ATTACH DATABASE '" + baseFile.string() + "' AS base");
  return db;
}

std::vector<std::string> ColumnsOf(sqlite3* db, const std::string& table) {
  std::vector<std::string> columns;
  sqlite3_stmt* info = Prepare(db, "PRAGMA main.table_info(" + Quote(table) + ")");
  while (sqlite3_step(info) == SQLITE_ROW) columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
  sqlite3_finalize(info);
  return columns;
}

// The columns of the table's primary key, in the key's order.
std::vector<std::string> PrimaryKeyOf(sqlite3* db, const std::string& table) {
  std::vector<std::pair<int, std::string>> key;
  sqlite3_stmt* info = Prepare(db, "PRAGMA main.table_info(" + Quote(table) + ")");
  // Column 5 of table_info is 0 outside the key and the 1-based place inside it: PRIMARY KEY (b,
  // a) gives b 1 and a 2, and the sort yields {b, a}.
  while (sqlite3_step(info) == SQLITE_ROW)
    if (const int place = sqlite3_column_int(info, 5); place > 0)
      key.emplace_back(place, reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
  sqlite3_finalize(info);
  std::sort(key.begin(), key.end());
  std::vector<std::string> columns;
  for (auto& [place, name] : key) columns.push_back(std::move(name));
  // A table whose key is only the implicit rowid has no column with a place, and is refused.
  if (columns.empty()) throw std::runtime_error("bench: no primary key in " + table);
  return columns;
}

// The same value, type and bytes (a difference of case is a difference).
bool SameValue(sqlite3_value* a, sqlite3_value* b) {
  const int type = sqlite3_value_type(a);
  // The storage classes must match, so integer 1 and real 1.0 differ.
  if (type != sqlite3_value_type(b)) return false;
  switch (type) {
    case SQLITE_NULL:
      return true;
    case SQLITE_INTEGER:
      return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT:
      return sqlite3_value_double(a) == sqlite3_value_double(b);
    default: {
      // TEXT and BLOB both land here; the text is fetched before its byte count, so the size is
      // that of the same UTF-8 text that is compared.
      const void* bytesA = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
      const void* bytesB = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
      const int size = sqlite3_value_bytes(a);
      // An empty value may give a null pointer, so memcmp runs only when there are bytes.
      return size == sqlite3_value_bytes(b) && (size == 0 || std::memcmp(bytesA, bytesB, static_cast<size_t>(size)) == 0);
    }
  }
}

size_t IndexOf(const std::vector<std::string>& columns, const std::string& name) {
  const auto at = std::find(columns.begin(), columns.end(), name);
  // Throws when a configured key or match column is not in the target table.
  if (at == columns.end()) throw std::runtime_error("bench: no column " + name);
  return static_cast<size_t>(at - columns.begin());
}

// One row as record text: every column an element with its escaped text.
void AppendRow(std::string& text, sqlite3_stmt* row) {
  text += "<row>";
  for (int i = 0; i < sqlite3_column_count(row); ++i) {
    const char* name = sqlite3_column_name(row, i);
    // SQL NULL and empty text both become an empty element.
    const char* value = reinterpret_cast<const char*>(sqlite3_column_text(row, i));
    text += dpx::recordtext::TextElement(name, value ? value : "");
  }
  text += "</row>";
}

}  // namespace

void Snapshot(const fs::path& company, const fs::path& copy) {
  std::error_code ec;
  // VACUUM INTO refuses a file that already exists with content, so any old copy goes first; the
  // error code swallows a missing file.
  fs::remove(copy, ec);
  sqlite3* db = nullptr;
  if (sqlite3_open(company.string().c_str(), &db) != SQLITE_OK)
    throw std::runtime_error("bench: cannot open " + company.string());
  Run(db, "VACUUM INTO '" + copy.string() + "'");
  sqlite3_close(db);
}

// The seconds include opening the pair and the final commit.
double PlainSqliteCopy(const fs::path& baseFile, const fs::path& targetFile, const std::vector<std::string>& tables) {
  const auto start = Clock::now();
  sqlite3* db = OpenPair(baseFile, targetFile);
  Run(db, "BEGIN");
  for (const std::string& table : tables) {
    // Into a table without rows SQLite copies the base's rows as they are
    // stored, the least any copy can do.
    sqlite3_stmt* holds = Prepare(db, "SELECT EXISTS (SELECT 1 FROM main." + Quote(table) + ")");
    Step(db, holds);
    // EXISTS yields 1 when the target table holds at least one row, 0 otherwise.
    const bool empty = sqlite3_column_int(holds, 0) == 0;
    sqlite3_finalize(holds);
    if (empty) {
      // Positional SELECT *, so the base table's columns must be in the target's order.
      Run(db, "INSERT INTO main." + Quote(table) + " SELECT * FROM base." + Quote(table));
      continue;
    }
    const std::vector<std::string> key = PrimaryKeyOf(db, table);
    std::string names, keyNames, sets, differs;
    for (const std::string& c : ColumnsOf(db, table)) {
      names += (names.empty() ? "" : ", ") + Quote(c);
      // Key columns are named in the insert but never updated; for T(id PRIMARY KEY, a, b) this
      // builds sets "a" = excluded."a", "b" = excluded."b".
      if (std::find(key.begin(), key.end(), c) != key.end()) continue;
      sets += (sets.empty() ? "" : ", ") + Quote(c) + " = excluded." + Quote(c);
      // IS NOT treats two NULLs as equal and NULL against a value as different; COLLATE BINARY
      // makes a difference of case count even on a NOCASE column. The update's WHERE thus skips
      // rows whose values all match.
      differs += (differs.empty() ? "" : " OR ") + Quote(c) + " IS NOT excluded." + Quote(c) + " COLLATE BINARY";
    }
    // The conflict target lists the key in key order; a table made only of key columns has no sets
    // and gets DO NOTHING.
    for (const std::string& c : key) keyNames += (keyNames.empty() ? "" : ", ") + Quote(c);
    // "WHERE true" keeps the ON of the upsert from being read as a join's.
    Run(db, "INSERT INTO main." + Quote(table) + " (" + names + ") SELECT " + names + " FROM base." + Quote(table) +
                " WHERE true ON CONFLICT (" + keyNames + ") " +
                (sets.empty() ? std::string("DO NOTHING") : "DO UPDATE SET " + sets + " WHERE " + differs));
  }
  // Every table is written in the single transaction begun above.
  Run(db, "COMMIT");
  sqlite3_close(db);
  return Seconds(start);
}

namespace {

// The base's records of the tables (with their line rows) as record text.
std::string FloorRecordText(sqlite3* db, const std::vector<FloorTable>& tables) {
  std::string text;
  for (const FloorTable& table : tables) {
    // The records are read from the base, while their column positions come from the target's
    // layout.
    sqlite3_stmt* select = Prepare(db, "SELECT * FROM base." + Quote(table.name));
    const std::vector<std::string> columns = ColumnsOf(db, table.name);
    const int keyColumn = static_cast<int>(IndexOf(columns, table.key));
    std::vector<sqlite3_stmt*> lines;
    for (const FloorLines& l : table.lines)
      lines.push_back(Prepare(db, "SELECT * FROM base." + Quote(l.table) + " WHERE " + Quote(l.parentColumn) + " = ?"));
    // The text nests as table, then one BOM per record holding the record's row followed by all
    // its line rows.
    text += "<table name=\"" + table.name + "\">";
    while (sqlite3_step(select) == SQLITE_ROW) {
      text += "<BOM>";
      AppendRow(text, select);
      for (sqlite3_stmt* line : lines) {
        // bind_value copies the record's key value, so it stays valid while `select` moves on.
        sqlite3_bind_value(line, 1, sqlite3_column_value(select, keyColumn));
        while (sqlite3_step(line) == SQLITE_ROW) AppendRow(text, line);
        // Reset so the next record's key can be bound and the query rerun.
        sqlite3_reset(line);
      }
      text += "</BOM>";
    }
    text += "</table>";
    sqlite3_finalize(select);
    for (sqlite3_stmt* line : lines) sqlite3_finalize(line);
  }
  return text;
}

// The statements of one record's line rows: whether the target's differ
// from the base's (?1 the record's key in the target, ?2 in the base), and
// the target's replaced by the base's.
struct FloorLineStatements {
  // Yields one row, 1 when the base's line rows (parent column replaced by ?1) and the target's
  // under ?1 are not the same set, else 0.
  sqlite3_stmt* differ = nullptr;
  // Deletes every target line row under ?1.
  sqlite3_stmt* remove = nullptr;
  // Copies the base's line rows under ?2 into the target with the parent column set to ?1.
  sqlite3_stmt* insert = nullptr;
};

// The writing of one table's records into the target, a record at a time.
class FloorTableWriter {
 public:
  // Parameters ?1..?N carry the row's N columns and ?N+1 onward the match values. With 5 columns
  // and match {code}: where is "code" = ?6, insert is VALUES (?,?,?,?,?), update is SET c1 = ?1,
  // ..., c5 = ?5 WHERE "code" = ?6.
  FloorTableWriter(sqlite3* db, const FloorTable& table) : db_(db), table_(table) {
    select_ = Prepare(db, "SELECT * FROM base." + Quote(table.name));
    columns_ = ColumnsOf(db, table.name);
    keyColumn_ = static_cast<int>(IndexOf(columns_, table.key));
    std::string where, marks, sets;
    for (const std::string& m : table.match) {
      where += (where.empty() ? "" : " AND ") + Quote(m) + " = ?" + std::to_string(columns_.size() + 1 + matchColumns_.size());
      matchColumns_.push_back(static_cast<int>(IndexOf(columns_, m)));
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
      marks += i ? ",?" : "?";
      sets += (i ? ", " : "") + Quote(columns_[i]) + " = ?" + std::to_string(i + 1);
    }
    // The lookup's match values are bound after the row's columns, as the update's are.
    lookup_ = Prepare(db, "SELECT * FROM main." + Quote(table.name) + " WHERE " + where);
    // One past the largest key in the target, 1 when the table is empty; keys 1, 2 and 7 give 8.
    next_ = Prepare(db, "SELECT IFNULL(MAX(" + Quote(table.key) + "), 0) + 1 FROM main." + Quote(table.name));
    insert_ = Prepare(db, "INSERT INTO main." + Quote(table.name) + " VALUES (" + marks + ")");
    update_ = Prepare(db, "UPDATE main." + Quote(table.name) + " SET " + sets + " WHERE " + where);
    for (const FloorLines& l : table.lines) lines_.push_back(LineStatements(l));
    // Each written record gets savepoint r inside the open transaction; RELEASE r folds it into
    // that transaction.
    savepoint_ = Prepare(db, "SAVEPOINT r");
    release_ = Prepare(db, "RELEASE r");
  }
  ~FloorTableWriter() {
    // Finalizing a null statement does nothing, so a partly built writer is finalized the same
    // way.
    for (sqlite3_stmt* stmt : {select_, lookup_, next_, insert_, update_, savepoint_, release_}) sqlite3_finalize(stmt);
    for (const FloorLineStatements& l : lines_)
      for (sqlite3_stmt* stmt : {l.differ, l.remove, l.insert}) sqlite3_finalize(stmt);
  }
  // A copy would finalize the same statements twice.
  FloorTableWriter(const FloorTableWriter&) = delete;
  FloorTableWriter& operator=(const FloorTableWriter&) = delete;

  // The next record of the base, false at the end.
  bool next() { return Step(db_, select_); }
  // The record's code, for its log line.
  std::string code() const {
    // Valid only after next() returned true; the first match column serves as the record's code.
    const char* code = reinterpret_cast<const char*>(sqlite3_column_text(select_, matchColumns_.front()));
    return code ? code : "";
  }

  // The record found in the target by its match and, where it is missing or
  // differs, written under a savepoint of its own.
  void write() {
    // The lookup has unused parameters ?1..?N, so its match values sit at N+1 onward, where the
    // update expects them too.
    for (size_t m = 0; m < matchColumns_.size(); ++m) bindMatch(lookup_, static_cast<int>(m));
    // Only the first matching target row is used.
    const bool exists = Step(db_, lookup_);
    // A record missing from the target counts as differing and will be inserted.
    bool rowDiffers = !exists;
    int64_t key = 0;
    if (exists) {
      key = sqlite3_column_int64(lookup_, keyColumn_);
      // Column by column until the first difference; in numbered tables the key column is skipped,
      // since target and base number records independently.
      for (int c = 0; c < static_cast<int>(columns_.size()) && !rowDiffers; ++c)
        if (c != keyColumn_ || !table_.numbered)
          rowDiffers = !SameValue(sqlite3_column_value(select_, c), sqlite3_column_value(lookup_, c));
    }
    // Reset before the line queries run; `key` already holds the target's key.
    sqlite3_reset(lookup_);
    std::vector<const FloorLineStatements*> linesToWrite;
    for (const FloorLineStatements& l : lines_)
      if (!exists || linesDiffer(l, key)) linesToWrite.push_back(&l);
    // An unchanged record costs only the lookups: no savepoint and no writes.
    if (!rowDiffers && linesToWrite.empty()) return;
    StepOnce(db_, savepoint_);
    // A new record of a numbered table takes the target's next key, which the row and its line
    // rows then share.
    if (!exists && table_.numbered) {
      Step(db_, next_);
      key = sqlite3_column_int64(next_, 0);
      sqlite3_reset(next_);
    }
    // The update rewrites every column of the found row; the insert adds a new one.
    if (rowDiffers) writeRow(exists ? update_ : insert_, key);
    for (const FloorLineStatements* l : linesToWrite) {
      // An existing record's line rows are deleted before the base's are inserted, so none are
      // left twice.
      if (exists) {
        bindKeys(l->remove, key);
        StepOnce(db_, l->remove);
      }
      bindKeys(l->insert, key);
      StepOnce(db_, l->insert);
    }
    StepOnce(db_, release_);
  }

 private:
  FloorLineStatements LineStatements(const FloorLines& l) {
    std::string names, values;
    for (const std::string& c : ColumnsOf(db_, l.table)) {
      names += (names.empty() ? "" : ", ") + Quote(c);
      // The parent column is replaced by ?1, so the base's rows read as if they already hung under
      // the target's key.
      values += (values.empty() ? "" : ", ") + (c == l.parentColumn ? std::string("?1") : Quote(c));
    }
    const std::string parent = Quote(l.parentColumn);
    const std::string ofBase = "SELECT " + values + " FROM base." + Quote(l.table) + " WHERE " + parent + " = ?2";
    const std::string ofTarget = "SELECT " + names + " FROM main." + Quote(l.table) + " WHERE " + parent + " = ?1";
    // The two EXCEPTs in both directions give the symmetric difference: 1 when either side holds a
    // row the other lacks.
    return {Prepare(db_, "SELECT EXISTS (" + ofBase + " EXCEPT " + ofTarget + ") OR EXISTS (" + ofTarget + " EXCEPT " +
                             ofBase + ")"),
            Prepare(db_, "DELETE FROM main." + Quote(l.table) + " WHERE " + parent + " = ?1"),
            Prepare(db_, "INSERT INTO main." + Quote(l.table) + " (" + names + ") " + ofBase)};
  }

  void bindMatch(sqlite3_stmt* stmt, int m) {
    // Match value m goes to parameter N+1+m, from the base's current record.
    sqlite3_bind_value(stmt, static_cast<int>(columns_.size()) + 1 + m, sqlite3_column_value(select_, matchColumns_[m]));
  }

  // ?1 the record's key in the target, ?2 its key in the base.
  void bindKeys(sqlite3_stmt* stmt, int64_t key) {
    // Numbered tables pass the target's key; otherwise the base's key, which is the same in both.
    if (table_.numbered)
      sqlite3_bind_int64(stmt, 1, key);
    else
      sqlite3_bind_value(stmt, 1, sqlite3_column_value(select_, keyColumn_));
    // The delete has only ?1, and binding ?2 there would fail, so ?2 is bound only where it
    // exists.
    if (sqlite3_bind_parameter_count(stmt) >= 2) sqlite3_bind_value(stmt, 2, sqlite3_column_value(select_, keyColumn_));
  }

  bool linesDiffer(const FloorLineStatements& l, int64_t key) {
    bindKeys(l.differ, key);
    Step(db_, l.differ);
    const bool differ = sqlite3_column_int(l.differ, 0) != 0;
    sqlite3_reset(l.differ);
    return differ;
  }

  void writeRow(sqlite3_stmt* stmt, int64_t key) {
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
      if (c == keyColumn_ && table_.numbered)
        sqlite3_bind_int64(stmt, c + 1, key);
      else
        sqlite3_bind_value(stmt, c + 1, sqlite3_column_value(select_, c));
    // The update also needs the match values for its WHERE; the insert has only N parameters.
    if (stmt == update_)
      for (size_t m = 0; m < matchColumns_.size(); ++m) bindMatch(stmt, static_cast<int>(m));
    StepOnce(db_, stmt);
  }

  sqlite3* db_;
  // A reference: the FloorTable must outlive the writer, as the loop's element in FloorCopy does.
  const FloorTable& table_;
  std::vector<std::string> columns_;
  int keyColumn_ = 0;
  std::vector<int> matchColumns_;
  sqlite3_stmt *select_ = nullptr, *lookup_ = nullptr, *next_ = nullptr, *insert_ = nullptr, *update_ = nullptr;
  sqlite3_stmt *savepoint_ = nullptr, *release_ = nullptr;
  std::vector<FloorLineStatements> lines_;
};

}  // namespace

Phases FloorCopy(const fs::path& baseFile, const fs::path& targetFile, const fs::path& dir,
                 const std::vector<FloorTable>& tables) {
  Phases phases;
  sqlite3* db = OpenPair(baseFile, targetFile);

  auto t = Clock::now();
  // The whole record text of every table is held in memory at once.
  std::string text = FloorRecordText(db, tables);
  phases.readBase = Seconds(t);

  t = Clock::now();
  const fs::path file = dir / "floor.xml";
  {
    // The UTF-16 bytes are a second full copy while they exist.
    const std::string bytes = dpx::Utf8ToUtf16LEBytes(text);
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  // Swapping with an empty string frees the capacity, which clear alone would keep.
  std::string().swap(text);
  phases.writeFile = Seconds(t);

  t = Clock::now();
  {
    // The file is read back and converted only to time that work; the writing below reads the base
    // again, not this text.
    std::string bytes(fs::file_size(file), '\0');
    std::FILE* in = std::fopen(file.string().c_str(), "rb");
    if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) throw std::runtime_error("floor: short read");
    std::fclose(in);
    text = dpx::Utf16LEBytesToUtf8(bytes);
  }
  std::string().swap(text);
  phases.readBack = Seconds(t);

  t = Clock::now();
  // One UTF-16 log line per record, written even when the record needed no change.
  std::FILE* log = std::fopen((dir / "floor-log.txt").string().c_str(), "wb");
  Run(db, "BEGIN");
  size_t records = 0;
  for (const FloorTable& table : tables) {
    FloorTableWriter writer(db, table);
    while (writer.next()) {
      writer.write();
      const std::string line = dpx::Utf8ToUtf16LEBytes("K|212|402|" + writer.code() + "||||\r\n");
      std::fwrite(line.data(), 1, line.size(), log);
      // The count runs across tables: with 2,500 records the commits fall after 1,000 and 2,000,
      // and the last 500 commit at the end.
      if (++records % 1000 == 0) {
        std::fflush(log);
        // exec runs both statements, so a new transaction is open before the next record's
        // savepoint.
        Run(db, "COMMIT; BEGIN");
      }
    }
  }
  Run(db, "COMMIT");
  std::fclose(log);
  phases.writeTarget = Seconds(t);
  sqlite3_close(db);
  return phases;
}

CopySession::CopySession(std::shared_ptr<dpx::host::Company> base, std::shared_ptr<dpx::host::Company> target,
                         const fs::path& dir)
    : log(&context) {
  context.setCompany(base);
  context.setBaseCompany(base);
  context.setTargetCompany(target);
  context.setCopyMethod(4);
  log.openIn(dir.string(), "TARGET", true);
  log.writeHeader();
  // The context gets the log only after its header is written.
  context.copyLog = &log;
}

CopySession::~CopySession() {
  // The context lets go of the log before the log is ended and closed.
  context.copyLog = nullptr;
  log.writeEndMarker();
  log.close();
}

namespace {

DPX_Worksheet WorksheetOf(const std::vector<std::string>& keys) {
  DPX_Worksheet worksheet;
  for (const std::string& key : keys) {
    DPX_WorksheetNode node;
    // Leaf ids count up from "1" in the order of the keys; every key becomes a leaf selected
    // whole.
    node.setLeafId(std::to_string(worksheet.getNodes().size() + 1));
    node.setStringKey(key);
    node.setIsLeaf(true);
    node.setSelected(DPX_WorksheetNode::kSelectedWhole);
    worksheet.getNodes().push_back(node);
  }
  worksheet.setCopyMethod(4);
  return worksheet;
}

}  // namespace

RoadRun CopyThroughRoad(DPX_ConnectionContext& context, const std::vector<std::string>& keys, const fs::path& file) {
  RoadRun run;
  DPX_Worksheet worksheet = WorksheetOf(keys);
  context.setTargetFile(file.string());
  // Held by pointer so it can be destroyed before the copy's own manager is built.
  auto manager = std::make_unique<DPX_ConfigurationManager>(&context);
  // The phases one by one, the file written category by category as a save
  // writes it, so that memory holds one category at a time...
  auto t = Clock::now();
  double writeFile = 0;
  double readBack = 0;
  {
    // The copy reads its file as it writes it: the reading is timed apart.
    dpx::WrittenFileReader echo;
    std::string buffer;
    manager->openConfiguration(worksheet, true);
    manager->updateHeaderFromWorksheet(worksheet);
    manager->writeHeader(buffer);
    dpx::Utf16FileStream out(file.string(), true);
    // A category's text may come in several pieces, the first of them
    // opening with its OBJECT element.
    size_t category = 0;
    // A piece opening with "<OBJECT" starts a new category: pieces of 300 and 200 bytes make 500;
    // a following "<OBJECT" piece of 100 starts again at 100.
    auto flush = [&](std::string& text) {
      if (text.rfind("<OBJECT", 0) == 0) category = 0;
      category += text.size();
      run.largestCategory = std::max(run.largestCategory, category);
      const auto r = Clock::now();
      echo.take(text);
      readBack += Seconds(r);
      const auto w = Clock::now();
      const bool written = out.write(text);
      // Emptied so writeBody appends the next piece to a clear buffer; the returned flag tells it
      // whether the write succeeded.
      text.clear();
      writeFile += Seconds(w);
      return written;
    };
    // The header's text is counted toward the first category, since it does not open with OBJECT.
    flush(buffer);
    manager->writeBody(buffer, worksheet.getNodes(), false, flush);
    // Whatever writeBody left in the buffer after its last piece goes out here.
    flush(buffer);
    const auto w = Clock::now();
    if (!out.commit()) throw std::runtime_error("cannot write " + file.string());
    writeFile += Seconds(w);
    const auto r = Clock::now();
    // When the echo read the whole file, the manager adopts that reading; otherwise it reads the
    // file again.
    if (echo.finish()) manager->adoptWritten(echo, file.string());
    else manager->readConfigurationFile(worksheet, file.string());
    readBack += Seconds(r);
  }
  // Reading the base is whatever the stage took beyond writing and reading back.
  run.phases.readBase = Seconds(t) - writeFile - readBack;
  run.phases.writeFile = writeFile;
  run.phases.readBack = readBack;
  // Decimal megabytes: 2,500,000 bytes give 2.5.
  run.megabytes = static_cast<double>(fs::file_size(file)) / 1e6;
  manager.reset();  // the copy reads its file with a manager of its own
  // ...and the whole copy, whose remainder is the writing of the target.
  t = Clock::now();
  DPX_ConfigurationManager copier(&context);
  run.result = copier.writeConfiguration(worksheet, false);
  run.total = Seconds(t);
  // With total 10, readBase 2, writeFile 1 and readBack 1.5, writing the target is 5.5 seconds.
  run.phases.writeTarget = run.total - run.phases.readBase - run.phases.writeFile - run.phases.readBack;
  return run;
}

RoadRun CopyFromFile(DPX_ConnectionContext& context, const std::vector<std::string>& keys, const fs::path& file) {
  RoadRun run;
  DPX_Worksheet worksheet = WorksheetOf(keys);
  // The base company and the target file are kept so the context can be restored once the copy is
  // done.
  const auto base = context.getBaseCompany();
  const std::string keptTarget = context.getTargetFile();
  context.setBaseCompany(nullptr);
  context.setCompany(context.getTargetCompany());
  context.setBaseFile(file.string());
  // The copy's own target file goes beside the configuration file.
  context.setTargetFile((file.parent_path() / "DPX_FromFile.xml").string());
  run.megabytes = static_cast<double>(fs::file_size(file)) / 1e6;
  const auto t = Clock::now();
  {
    DPX_ConfigurationManager copier(&context);
    copier.openConfiguration(worksheet, false);
    run.result = copier.writeConfiguration(worksheet, true);
  }
  run.total = Seconds(t);
  context.setBaseFile("");
  context.setTargetFile(keptTarget);
  context.setBaseCompany(base);
  // The context's company becomes the base again, as CopySession set it.
  context.setCompany(base);
  return run;
}

LogLines CountNewLogLines(const fs::path& log, uint64_t& offset) {
  LogLines counted;
  std::FILE* in = std::fopen(log.string().c_str(), "rb");
  // A missing log counts nothing and leaves `offset` alone.
  if (!in) return counted;
  std::string bytes;
  // A failed seek leaves `bytes` empty, so nothing is counted and the offset stays.
  if (::fseeko(in, static_cast<off_t>(offset), SEEK_SET) == 0) {
    char piece[1 << 16];
    for (size_t got; (got = std::fread(piece, 1, sizeof piece, in)) > 0;) bytes.append(piece, got);
  }
  std::fclose(in);
  const std::string text = dpx::Utf16LEBytesToUtf8(bytes);
  size_t from = 0;
  // Only lines ended by CRLF are counted; a partial line at the end waits for the next call.
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", from)) {
    const std::string_view line = std::string_view(text).substr(from, end - from);
    // A line holding "|402|" counts as succeeded before "|403|" is looked for.
    if (line.find("|402|") != std::string_view::npos) ++counted.succeeded;
    else if (line.find("|403|") != std::string_view::npos) ++counted.failed;
    from = end + 2;
  }
  // The counted text is converted back to measure it in file bytes: two ASCII lines of 20
  // characters plus CRLF move the offset by 88.
  offset += dpx::Utf8ToUtf16LEBytes(text.substr(0, from)).size();
  return counted;
}

void PrintMemory(const char* label, long peakKb, long startKb, double largestCategory) {
  // MB of memory are kB/1024 while the category is divided by 1e6; peak 512,000 kB against 100e6
  // bytes prints 500 MB and 5.24x. The max avoids dividing by zero.
  std::printf("  %-12s %ld MB (%ld MB at the start), largest category %.1f MB of text, %.2fx it\n", label,
              peakKb / 1024, startKb / 1024, largestCategory / 1e6,
              static_cast<double>(peakKb) * 1024 / std::max(largestCategory, 1.0));
}

void PrintMemoryBySize(const std::vector<int>& sizes, const std::vector<std::string>& passes,
                       const std::vector<std::vector<PassMemory>>& memory) {
  std::printf("memory by size (each size in a process of its own)\n");
  std::printf("  %8s  %-16s  %7s  %9s  %16s  %6s\n", "records", "pass", "peak MB", "start MB", "largest category",
              "x it");
  for (size_t i = 0; i < sizes.size(); ++i)
    for (size_t pass = 0; pass < passes.size(); ++pass) {
      // `memory` must hold an entry for every size and pass.
      const PassMemory& m = memory[i][pass];
      std::printf("  %8d  %-16s  %7ld  %9ld  %13.1f MB  %6.2f\n", sizes[i], passes[pass].c_str(), m.peakKb / 1024,
                  m.startKb / 1024, m.largestCategory / 1e6,
                  static_cast<double>(m.peakKb) * 1024 / std::max(m.largestCategory, 1.0));
    }
  for (size_t i = 1; i < sizes.size(); ++i)
    for (size_t pass = 0; pass < passes.size(); ++pass) {
      // Growth is printed only where a size exceeds the one before it.
      if (sizes[i] <= sizes[i - 1]) continue;
      const double peak = static_cast<double>(memory[i][pass].peakKb - memory[i - 1][pass].peakKb) / 1024;
      const double text = (memory[i][pass].largestCategory - memory[i - 1][pass].largestCategory) / 1e6;
      // Peaks rising 200 MB while the largest category grows 50 MB print 4.00 MB of peak per MB;
      // when the category does not grow, 0.
      std::printf("  %d -> %d, %s: peak %+.1f MB, largest category %+.1f MB (%.2f MB of peak per MB of it)\n",
                  sizes[i - 1], sizes[i], passes[pass].c_str(), peak, text, text > 0 ? peak / text : 0.0);
    }
}

}  // namespace dpx::bench
