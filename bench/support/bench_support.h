// What the benches share: the peak-memory readings, a simulated server of
// two companies, measurements run in a child process (so that what they
// leave in the heap never counts for the road), plain SQLite and the floor
// over the same two company files, the road of one copy phase by phase, and
// the table of memory by size.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/connection_context.h"
#include "engine/copy_log.h"

namespace dpx::host {
class Company;
}

namespace dpx::bench {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point since);

// Memory of this process from /proc/self/status, in kB (-1 when unknown).
long StatusKb(const char* field);
// The peak resident memory since the last ResetPeak.
long PeakKb();
void ResetPeak();

// A fresh temporary folder holding a server of the two demo companies
// without demo rows; the companies are DEMO_BASE and DEMO_TARGET.
struct Server {
  fs::path dir;
  fs::path server;
  fs::path baseFile;
  fs::path targetFile;
};
Server MakeServer(const char* prefix);
std::shared_ptr<dpx::host::Company> Connect(const fs::path& server, const std::string& db);

// Runs `measure` in a child process and hands back what it wrote into a
// plain value; `what` names it when it fails.
// A size given on the command line: a whole number from 1 up, nothing after it.
bool ReadSize(const std::string& arg, int& size);

void InChild(const char* what, void* result, size_t size, const std::function<void(void*)>& measure);
template <class T>
T InChild(const char* what, const std::function<T()>& measure) {
  T result{};
  InChild(what, &result, sizeof result, [&measure](void* out) { *static_cast<T*>(out) = measure(); });
  return result;
}

// A copy of a company file as it stands (its write-ahead log included), in
// the host's journal mode, for plain SQLite and the floor to write into.
void Snapshot(const fs::path& company, const fs::path& copy);

// The tables of a category copied with plain SQLite, in one transaction:
// per table one INSERT ... SELECT over the attached base; into a table that
// holds rows, it finds each row by the table's primary key and, where the
// target holds it, writes it only when a value differs. Seconds.
double PlainSqliteCopy(const fs::path& baseFile, const fs::path& targetFile, const std::vector<std::string>& tables);

// The phases of a copy, in seconds.
struct Phases {
  double readBase = 0, writeFile = 0, readBack = 0, writeTarget = 0;
  double total() const { return readBase + writeFile + readBack + writeTarget; }
};

// The least a copy of records must do, done with plain SQLite: the records
// (with their line rows) read from the base as record text, the text through
// a UTF-16 file and back, and per record in the target: a lookup by the
// match columns and, for a record the target lacks or holds with other
// values (its row or its line rows), a savepoint, the next key (numbered
// tables, for a record the target lacks) and the rows that differ written;
// one UTF-16 log line per record, a commit every 1,000 records, as the road
// commits.
struct FloorLines {
  std::string table;
  std::string parentColumn;  // the column naming the record's key
};
struct FloorTable {
  std::string name;
  std::vector<std::string> match;  // the columns a record is matched by
  std::string key;                 // the key column
  bool numbered = false;           // the target gives the key
  std::vector<FloorLines> lines;
};
Phases FloorCopy(const fs::path& baseFile, const fs::path& targetFile, const fs::path& dir,
                 const std::vector<FloorTable>& tables);

// A copy from the base company into the target, method 4, with its copy
// log open in `dir` (ended and closed with the session).
struct CopySession {
  CopySession(std::shared_ptr<dpx::host::Company> base, std::shared_ptr<dpx::host::Company> target,
              const fs::path& dir);
  ~CopySession();
  CopySession(const CopySession&) = delete;
  CopySession& operator=(const CopySession&) = delete;
  DPX_ConnectionContext context;
  DPX_CopyLog log;
};

// One copy of the given categories from the context's base company into its
// target, method 4, through the whole road: the phases are measured one by
// one (the selection saved to `file` category by category, read back), then
// the whole copy runs, and what it took beyond the first three phases is the
// writing of the target.
struct RoadRun {
  Phases phases;
  double total = 0;
  double megabytes = 0;        // the saved file
  size_t largestCategory = 0;  // bytes of text
  long result = 0;
};
RoadRun CopyThroughRoad(DPX_ConnectionContext& context, const std::vector<std::string>& keys, const fs::path& file);
// The same categories copied from the saved configuration file `file`.
RoadRun CopyFromFile(DPX_ConnectionContext& context, const std::vector<std::string>& keys, const fs::path& file);

// The lines a copy log gained since `offset` (the bytes of the file already
// counted, moved past the lines counted now): succeeded ("402") and failed.
struct LogLines {
  size_t succeeded = 0, failed = 0;
};
LogLines CountNewLogLines(const fs::path& log, uint64_t& offset);

// The road's memory in one pass.
struct PassMemory {
  long peakKb = 0, startKb = 0;
  double largestCategory = 0;  // bytes of text
};
void PrintMemory(const char* label, long peakKb, long startKb, double largestCategory);
// The peak of each size beside its largest category, and how both grow from
// one size to the next; memory[size][pass].
void PrintMemoryBySize(const std::vector<int>& sizes, const std::vector<std::string>& passes,
                       const std::vector<std::vector<PassMemory>>& memory);

}  // namespace dpx::bench
