// copy_bench [--partners] [N...]: copies N queries (a business-object
// category) and N indexes (a table category), or with --partners N business
// partners (each with a group, payment terms, a price list, two accounts
// under the host's account flag and, every tenth, a parent), from a base
// company into an empty target and then into the now full target, and prints
// the time of each phase of the road, records per second, the road's peak
// memory (the floor's and plain SQLite's not counted) beside the largest
// category's text, and two ratios measured in the same run: against copying the same
// rows with plain SQLite (keyed on each table's primary key), and against
// the floor, the least work a copy of records must do, done with plain
// SQLite (see bench_support.h; shown for queries and indexes only), each
// into the empty target and again into the target it filled; the pass into
// the full target shows its ratio to plain SQLite into the empty one beside
// them. Default sizes: 10000 and 100000; each
// size runs in a process of its own, and the end shows the peak of each size
// and its growth from one size to the next.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "categories/category_classes.h"
#include "engine/connection_context.h"
#include "engine/copy_log.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"
#include "platform/host/company_store.h"

namespace {

namespace bench = dpx::bench;
namespace fs = std::filesystem;

constexpr const char* kQueries = "DPX_TRN_QUERIES_100";
constexpr const char* kIndexes = "DPX_TRN_INDEXES_100";
constexpr const char* kPartners = "DPX_TRN_BPGENERALINFO_100";

void FillBase(dpx::host::Company& base, int n) {
  auto& store = base.store();
  store.begin();
  store.exec("INSERT INTO \"OQCN\" (\"CategoryId\", \"CatName\") VALUES (1, 'General')");
  for (int i = 1; i <= n; ++i) {
    const std::string number = std::to_string(i);
    store.exec("INSERT INTO \"OUQR\" (\"IntrnalKey\", \"QCategory\", \"QName\", \"QString\", \"QType\") "
               "VALUES (?, 1, ?, ?, 'W')",
               {dpx::Variant(int64_t{i}), dpx::Variant("Query " + number), dpx::Variant("SELECT " + number)});
    char code[16];
    std::snprintf(code, sizeof code, "I%07d", i);
    store.exec("INSERT INTO \"OIDX\" (\"IdexCode\", \"IndexName\") VALUES (?, ?)",
               {dpx::Variant(std::string(code)), dpx::Variant("Index " + number)});
  }
  store.commit();
}

// Partners and the rows they name. The target has the named rows under other
// keys, so every reference is translated; both companies let accounts travel.
void FillPartners(dpx::host::Company& base, dpx::host::Company& target, int n) {
  for (dpx::host::Company* company : {&base, &target}) {
    const bool isBase = company == &base;
    auto& store = company->store();
    store.begin();
    store.exec("UPDATE \"CINF\" SET \"EnableAccountSegmentation\" = 1");
    store.exec(isBase ? "INSERT INTO \"OCRG\" (\"GroupCode\", \"GroupName\") VALUES (1, 'Customers')"
                      : "INSERT INTO \"OCRG\" (\"GroupCode\", \"GroupName\") VALUES (5, 'Customers')");
    store.exec(isBase ? "INSERT INTO \"OCTG\" (\"GroupNum\", \"PymntGroup\") VALUES (1, 'Net 30')"
                      : "INSERT INTO \"OCTG\" (\"GroupNum\", \"PymntGroup\") VALUES (7, 'Net 30')");
    store.exec(isBase ? "INSERT INTO \"OPLN\" (\"ListNum\", \"ListName\") VALUES (1, 'Retail')"
                      : "INSERT INTO \"OPLN\" (\"ListNum\", \"ListName\") VALUES (3, 'Retail')");
    store.exec(isBase ? "INSERT INTO \"OACT\" (\"AcctCode\", \"FormatCode\") VALUES ('_B1', '1100'), ('_B2', '2100')"
                      : "INSERT INTO \"OACT\" (\"AcctCode\", \"FormatCode\") VALUES ('_T1', '1100'), ('_T2', '2100')");
    store.commit();
  }
  auto& store = base.store();
  store.begin();
  for (int i = 1; i <= n; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "C%07d", i);
    char parent[16];
    std::snprintf(parent, sizeof parent, "C%07d", i - 9);
    store.exec("INSERT INTO \"OCRD\" (\"CardCode\", \"CardType\", \"CardName\", \"GroupCode\", \"GroupNum\", "
               "\"ListNum\", \"DebitorAccount\", \"DownPaymentClearAct\", \"FatherCard\") "
               "VALUES (?, 'C', ?, 1, 1, 1, '_B1', '_B2', ?)",
               {dpx::Variant(std::string(code)), dpx::Variant("Partner " + std::to_string(i)),
                i % 10 == 0 ? dpx::Variant(std::string(parent)) : dpx::Variant()});
  }
  store.commit();
}

// What the road is measured against: plain SQLite and, for queries and
// indexes, the floor, each into the empty target and again into the target
// it filled, where it finds every record by its key and writes only what
// differs.
struct Baselines {
  double plains[2] = {0, 0};
  bench::Phases floors[2];
};

// Plain SQLite and the floor run in a child process, so that what they leave
// in the heap never counts for the road's memory.
Baselines MeasureBaselines(const bench::Server& s, bool partners) {
  return bench::InChild<Baselines>("plain SQLite and the floor", [&s, partners] {
    Baselines measured;
    const fs::path plain = s.dir / "plain.company";
    bench::Snapshot(s.targetFile, plain);
    const std::vector<std::string> tables =
        partners ? std::vector<std::string>{"OCRD"} : std::vector<std::string>{"OUQR", "OIDX"};
    for (double& seconds : measured.plains) seconds = bench::PlainSqliteCopy(s.baseFile, plain, tables);
    if (!partners) {
      const std::vector<bench::FloorTable> floorTables = {{"OUQR", {"QName"}, "IntrnalKey", true, {}},
                                                          {"OIDX", {"IdexCode"}, "IdexCode", false, {}}};
      const fs::path floor = s.dir / "floor.company";
      bench::Snapshot(s.targetFile, floor);
      for (bench::Phases& phases : measured.floors) phases = bench::FloorCopy(s.baseFile, floor, s.dir, floorTables);
    }
    return measured;
  });
}

std::array<bench::PassMemory, 2> Bench(int n, bool partners) {
  std::array<bench::PassMemory, 2> memory;
  const bench::Server s = bench::MakeServer("copy-bench");
  auto base = bench::Connect(s.server, "DEMO_BASE");
  auto target = bench::Connect(s.server, "DEMO_TARGET");
  if (partners)
    FillPartners(*base, *target, n);
  else
    FillBase(*base, n);
  const Baselines baselines = MeasureBaselines(s, partners);
  const bench::Phases* floors = baselines.floors;

  auto session = std::make_unique<bench::CopySession>(base, target, s.dir);
  DPX_ConnectionContext& context = session->context;

  const std::vector<std::string> keys =
      partners ? std::vector<std::string>{kPartners} : std::vector<std::string>{kQueries, kIndexes};
  for (int pass = 0; pass < 2; ++pass) {
    const char* into = pass == 0 ? "empty" : "full";
    const bench::Phases& floor = floors[pass];
    const double plain = baselines.plains[pass];
    bench::ResetPeak();
    const long startKb = bench::StatusKb("VmRSS");
    const bench::RoadRun road = bench::CopyThroughRoad(context, keys, s.dir / "DPX_Config.xml");
    const double total = road.total;
    const double records = static_cast<double>(keys.size()) * n;
    const auto copied = target->store().query(
        partners ? "SELECT (SELECT COUNT(*) FROM \"OCRD\"), (SELECT COUNT(*) FROM \"OCRD\")"
                 : "SELECT (SELECT COUNT(*) FROM \"OUQR\"), (SELECT COUNT(*) FROM \"OIDX\")");
    if (copied.rows.empty() || copied.rows[0][0].toInt64() < n || copied.rows[0][1].toInt64() < n)
      std::printf("  (the target holds fewer rows than the base)\n");
    auto phase = [&](const char* name, double ours, double least) {
      if (partners)
        std::printf("  %-12s %7.2fs  %5.1fx plain\n", name, ours, ours / plain);
      else
        std::printf("  %-12s %7.2fs  floor %6.2fs  %5.1fx floor  %5.1fx plain\n", name, ours, least, ours / least,
                    ours / plain);
    };
    std::printf("%7d x %zu into %-5s result %ld, file %.1f MB\n", n, keys.size(), into, road.result, road.megabytes);
    phase("read base", road.phases.readBase, floor.readBase);
    phase("write file", road.phases.writeFile, floor.writeFile);
    phase("read back", road.phases.readBack, floor.readBack);
    phase("write target", road.phases.writeTarget, floor.writeTarget);
    std::printf("  total        %7.2fs  %8.0f records/s", total, records / total);
    if (!partners) std::printf("  %5.1fx floor (%.2fs)", total / floor.total(), floor.total());
    std::printf("  %5.1fx plain SQLite (%.3fs)", total / plain, plain);
    if (pass == 1)
      std::printf("  %5.1fx plain SQLite into empty (%.3fs)", total / baselines.plains[0], baselines.plains[0]);
    std::printf("\n");
    const long peakKb = bench::PeakKb();
    memory[static_cast<size_t>(pass)] = {peakKb, startKb, static_cast<double>(road.largestCategory)};
    bench::PrintMemory("peak memory", peakKb, startKb, static_cast<double>(road.largestCategory));
    std::fflush(stdout);
  }
  session.reset();
  std::error_code ec;
  fs::remove_all(s.dir, ec);
  return memory;
}

}  // namespace

int main(int argc, char** argv) {
  dpx::LogSink::SetStderrLevel(dpx::LogLevel::Error);
  RegisterCategoryClasses();
  std::vector<int> sizes;
  bool partners = false;
  for (int i = 1; i < argc; ++i) {
    int size = 0;
    if (std::string(argv[i]) == "--partners") {
      partners = true;
    } else if (bench::ReadSize(argv[i], size)) {
      sizes.push_back(size);
    } else {
      std::fprintf(stderr, "copy_bench: '%s' is not a size\nusage: copy_bench [--partners] [N...]\n", argv[i]);
      return 2;
    }
  }
  if (sizes.empty()) sizes = {10000, 100000};
  try {
    std::vector<std::vector<bench::PassMemory>> memory;
    for (int n : sizes) {
      const auto measured =
          bench::InChild<std::array<bench::PassMemory, 2>>("the size", [n, partners] { return Bench(n, partners); });
      memory.emplace_back(measured.begin(), measured.end());
    }
    bench::PrintMemoryBySize(sizes, {"empty target", "full target"}, memory);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "copy_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
