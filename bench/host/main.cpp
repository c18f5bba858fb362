// Measures the simulated host on one object type (currencies, 100,000 rows):
// Add per second and GetByKey+GetAsXML per second, against plain SQLite
// inserts and keyed selects of the same rows, and prints the ratios.
//   host_bench [ROWS]
#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/host/host.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures wall time on the steady clock, so changes to the system clock during a run cannot skew
// the rates.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Builds the key used by both the host and plain SQLite, so both sides store and look up the same
// codes: Code(42) gives "C000042". Past 999999 it just grows to seven digits, which still fits the
// buffer.
std::string Code(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "C%06d", i);
  return buf;
}

// SQLITE_DONE and SQLITE_ROW count as success next to SQLITE_OK, since sqlite3_step returns them.
// Any other code prints SQLite's message and ends the process, leaving the temporary directory
// behind.
void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 100000;
  if (argc > 1) {
    const std::string_view arg = argv[1];
    // The whole argument must parse: "12x" stops early, so end differs from the string's end and
    // it is rejected. A second argument or a count below 1 is rejected too.
    const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), rows);
    if (argc > 2 || error != std::errc() || end != arg.data() + arg.size() || rows < 1) {
      std::fprintf(stderr, "host_bench: '%s' is not a number of rows\nusage: host_bench [ROWS]\n", argv[1]);
      return 2;
    }
  }
  // Each process gets its own directory. Removing it first clears anything an earlier run under
  // the same id left there.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dpx-host-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  dpx::host::DemoServerOptions options;
  options.demoRows = false;
  dpx::host::DemoServer::Create(dir / "server", options, false);

  auto company = dpx::host::CreateCompany();
  company->SetServer((dir / "server").string());
  company->SetCompanyDB("DEMO_TARGET");
  company->SetDbServerType(6);
  company->SetUseTrusted(true);
  company->SetUserName("manager");
  company->SetPassword("manager");
  if (company->Connect() != 0) {
    std::fprintf(stderr, "connect: %s\n", company->GetLastErrorDescription().c_str());
    return 1;
  }

  // Host: Add inside one transaction, as a copy that opened one does.
  auto t0 = Clock::now();
  // The timed span includes the commit at EndTransaction, so hostAdd is a rate for the whole
  // batch.
  company->StartTransaction();
  for (int i = 0; i < rows; ++i) {
    auto cur = company->NewBusinessObject(37);
    cur->SetProperty("Code", dpx::Variant(Code(i)));
    cur->SetProperty("Name", dpx::Variant("Currency & <" + std::to_string(i) + ">"));
    cur->SetProperty("InternationalDescription", dpx::Variant("Intl"));
    cur->SetProperty("Rounding", dpx::Variant(2));
    if (cur->Add() != 0) {
      std::fprintf(stderr, "add: %s\n", company->GetLastErrorDescription().c_str());
      return 1;
    }
  }
  company->EndTransaction(dpx::host::kEndCommit);
  double hostAdd = rows / Seconds(t0);

  // Host: Add without a transaction (each Add commits on its own), a sample.
  int sample = rows < 2000 ? rows : 2000;
  t0 = Clock::now();
  for (int i = 0; i < sample; ++i) {
    auto cur = company->NewBusinessObject(37);
    cur->SetProperty("Code", dpx::Variant(std::string("X").append(Code(i))));
    cur->SetProperty("Name", dpx::Variant("Sample"));
    if (cur->Add() != 0) return 1;
  }
  double hostAddAuto = sample / Seconds(t0);

  // Host: GetByKey + GetAsXML.
  size_t bytes = 0;
  t0 = Clock::now();
  auto cur = company->NewBusinessObject(37);
  for (int i = 0; i < rows; ++i) {
    // The keys are visited in a scattered order: with rows = 10, i = 1 reads (7919 % 10) =
    // C000009. Whenever rows shares no factor with 7919, every key is read exactly once. A missing
    // key ends the run with no message.
    if (!cur->GetByKey({dpx::Variant(Code((i * 7919) % rows))})) return 1;
    bytes += cur->GetAsXML().size();
  }
  double hostGet = rows / Seconds(t0);
  company->Disconnect();

  // Plain SQLite: the same rows, prepared insert in one transaction, keyed select.
  sqlite3* db = nullptr;
  std::string plain = (dir / "plain.sqlite").string();
  Check(sqlite3_open(plain.c_str(), &db), db);
  // The primary key uses NOCASE, and its index serves the keyed select below.
  Check(sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE OCRN (CurrCode TEXT COLLATE NOCASE "
                     "PRIMARY KEY, CurrName TEXT, ChkName TEXT, Chk100Name TEXT, DocCurrCod TEXT, FrgnName TEXT, "
                     "RoundSys INTEGER, Locked TEXT)",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_stmt* ins = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO OCRN (CurrCode, CurrName, ChkName, RoundSys, Locked) VALUES (?, ?, ?, ?, 'N')",
                           -1, &ins, nullptr),
        db);
  t0 = Clock::now();
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  for (int i = 0; i < rows; ++i) {
    std::string code = Code(i), name = "Currency & <" + std::to_string(i) + ">";
    // SQLITE_TRANSIENT makes SQLite copy code and name, which die at the end of each iteration.
    // The literal "Intl" outlives the statement, so SQLITE_STATIC is enough.
    sqlite3_bind_text(ins, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 3, "Intl", -1, SQLITE_STATIC);
    sqlite3_bind_int(ins, 4, 2);
    Check(sqlite3_step(ins), db);
    // The reset lets the statement step again. Its bindings stay in place until the next iteration
    // overwrites them.
    sqlite3_reset(ins);
  }
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  double plainAdd = rows / Seconds(t0);
  sqlite3_stmt* sel = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT * FROM OCRN WHERE CurrCode = ?", -1, &sel, nullptr), db);
  size_t plainBytes = 0;
  t0 = Clock::now();
  for (int i = 0; i < rows; ++i) {
    std::string code = Code((i * 7919) % rows);
    sqlite3_bind_text(sel, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    // Every key was inserted above, so each select must yield a row.
    if (sqlite3_step(sel) != SQLITE_ROW) return 1;
    // Summing each column's bytes makes the select read every value, much as GetAsXML reads every
    // property.
    for (int c = 0; c < sqlite3_column_count(sel); ++c) plainBytes += static_cast<size_t>(sqlite3_column_bytes(sel, c));
    sqlite3_reset(sel);
  }
  double plainGet = rows / Seconds(t0);
  sqlite3_finalize(ins);
  sqlite3_finalize(sel);
  sqlite3_close(db);
  // The early returns above skip this cleanup.
  std::filesystem::remove_all(dir);

  std::printf("rows: %d (object type 37, currencies)\n", rows);
  std::printf("host Add (in transaction):        %10.0f /s\n", hostAdd);
  std::printf("host Add (each commits, %d):    %10.0f /s\n", sample, hostAddAuto);
  // A ratio above 1 means the host added rows faster than plain SQLite.
  std::printf("plain SQLite insert:              %10.0f /s   host/plain = %.2f\n", plainAdd, hostAdd / plainAdd);
  std::printf("host GetByKey+GetAsXML:           %10.0f /s   (%zu XML bytes)\n", hostGet, bytes);
  std::printf("plain SQLite keyed select:        %10.0f /s   host/plain = %.2f\n", plainGet, hostGet / plainGet);
  (void)plainBytes;
  return 0;
}
