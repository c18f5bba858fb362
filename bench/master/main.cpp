// master_bench [--only partners|items|prices|entries]... [N...]: the
// master-data categories through the whole road, method 4. For a size N the
// base holds N/2 business partners (each with two account lines, a group,
// payment terms, a price list, two accounts under the host's account flag
// and, every tenth, a parent), N items (each with a group and two warehouse
// lines of four accounts), their prices in ten price lists (10 N rows) and
// N/5 journal entries of three lines; names hold ', & and <. The target has
// the groups, terms, lists and accounts under other keys, so every reference
// is translated.
//
// Each category is copied in turn three times: company to company into the
// target without its records, again into the now full target, and from the
// saved configuration file into the full target. Each pass prints its
// phases, total, records per second, its peak memory beside the category's
// text, and two ratios measured in the same run: copying the category's
// tables with plain SQLite (INSERT ... SELECT over the attached base, keyed
// on each table's primary key), and the floor, the least work a copy of
// records must do (see bench_support.h), each into a snapshot of the target
// without the category's records and again into the target it filled; a
// pass into the full target shows its ratio to plain SQLite into the empty
// one beside them. Before its copies, the time the category's record
// list takes to fill, as the desktop fills it (and the processor time it
// takes), and the memory it holds a row. Default size: 10000; each size
// runs in a process of its own, and the end shows the peak of each size and
// its growth.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "categories/category_classes.h"
#include "engine/category_factory.h"
#include "engine/connection_context.h"
#include "engine/copy_log.h"
#include "engine/di_interface.h"
#include "engine/table_info.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"
#include "platform/host/company_store.h"
#include "ui/table_model.h"
#include "ui/table_view.h"

namespace {

namespace bench = dpx::bench;
namespace fs = std::filesystem;

struct Category {
  const char* name;
  const char* key;
  std::vector<std::string> tables;  // the tables plain SQLite copies
  std::vector<bench::FloorTable> floor;
  int (*records)(int n);
};

const std::vector<Category>& Categories() {
  static const std::vector<Category> categories = {
      {"partners",
       "DPX_TRN_BPGENERALINFO_100",
       {"OCRD", "CRD3"},
       {{"OCRD", {"CardCode"}, "CardCode", false, {{"CRD3", "CardCode"}}}},
       [](int n) { return n / 2; }},
      {"items",
       "DPX_TRN_ITEMSLEAF_100",
       {"OITM", "OITW"},
       {{"OITM", {"ItemCode"}, "ItemCode", false, {{"OITW", "ItemCode"}}}},
       [](int n) { return n; }},
      {"prices",
       "DPX_TRN_PRICELISTSLEAF_100",
       {"ITM1"},
       {{"ITM1", {"ItemCode", "PriceList"}, "ItemCode", false, {}}},
       [](int n) { return 10 * n; }},
      {"entries",
       "DPX_TRN_MANUALJOURNALENTRIES_100",
       {"OJDT", "JDT1"},
       {{"OJDT", {"TransId"}, "TransId", true, {{"JDT1", "TransId"}}}},
       [](int n) { return n / 5; }},
  };
  return categories;
}

constexpr int kPriceLists = 10;

void Exec(dpx::host::Company& company, const std::string& sql) { company.store().exec(sql); }

// The rows every record names, in both companies, the target's under other keys.
void FillLookups(dpx::host::Company& company, bool isBase) {
  auto& store = company.store();
  store.begin();
  Exec(company, "UPDATE \"CINF\" SET \"EnableAccountSegmentation\" = 1");
  const std::string acct = isBase ? "_B" : "_T";
  Exec(company, "INSERT INTO \"OACT\" (\"AcctCode\", \"AcctName\", \"FormatCode\") VALUES ('" + acct +
                    "1', 'Receivables & <trade>', '1100'), ('" + acct + "2', 'Down payments', '2100'), ('" + acct +
                    "3', 'Revenue''s', '4100'), ('" + acct + "4', 'Expenses', '5100'), "
                    "('110', 'Cash', '110'), ('400', 'Sales & <other>', '400'), ('500', 'O''Neil''s costs', '500')");
  Exec(company, isBase ? "INSERT INTO \"OCRG\" (\"GroupCode\", \"GroupName\") VALUES (1, 'Customers & <Co>''s')"
                       : "INSERT INTO \"OCRG\" (\"GroupCode\", \"GroupName\") VALUES (5, 'Customers & <Co>''s')");
  Exec(company, isBase ? "INSERT INTO \"OCTG\" (\"GroupNum\", \"PymntGroup\") VALUES (1, 'Net 30')"
                       : "INSERT INTO \"OCTG\" (\"GroupNum\", \"PymntGroup\") VALUES (7, 'Net 30')");
  for (int list = 1; list <= kPriceLists; ++list)
    Exec(company, "INSERT INTO \"OPLN\" (\"ListNum\", \"ListName\") VALUES (" +
                      std::to_string(isBase ? list : list + 10) + ", 'List " + std::to_string(list) +
                      "''s & <prices>')");
  Exec(company, isBase ? "INSERT INTO \"OITB\" (\"ItmsGrpCod\", \"ItmsGrpNam\") VALUES (1, 'Group & <A>''s')"
                       : "INSERT INTO \"OITB\" (\"ItmsGrpCod\", \"ItmsGrpNam\") VALUES (7, 'Group & <A>''s')");
  Exec(company, "INSERT INTO \"OWHS\" (\"WhsCode\", \"WhsName\") VALUES ('01', 'Main & <north>'), ('02', 'O''Hare')");
  store.commit();
}

// N items of the given group, the same in whichever company.
void FillItems(dpx::host::Company& company, int n, int group) {
  Exec(company, "INSERT INTO \"OITM\" (\"ItemCode\", \"ItemType\", \"ItemName\", \"FrgnName\", \"ItmsGrpCod\") "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                    std::to_string(std::max(n, 1)) +
                    ") SELECT printf('I%07d', i), 0, 'Item ' || i || '''s & <kit>', 'Artikel ' || i, " +
                    std::to_string(group) + " FROM n");
}

// The records of the base, made with SQL inside the host's store.
void FillBase(dpx::host::Company& base, int n) {
  auto& store = base.store();
  store.begin();
  const std::string upTo = [](int count) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
           ") ";
  }(std::max(n, 1));
  const int partners = n / 2, entries = n / 5;
  Exec(base, "INSERT INTO \"OCRD\" (\"CardCode\", \"CardType\", \"CardName\", \"GroupCode\", \"GroupNum\", "
             "\"ListNum\", \"DebitorAccount\", \"DownPaymentClearAct\", \"FatherCard\") " + upTo +
                 "SELECT printf('C%07d', i), 'C', 'Partner ' || i || '''s & <co>', 1, 1, 1 + i % 10, '_B1', '_B2', "
                 "CASE WHEN i % 10 = 0 THEN printf('C%07d', i - 9) END FROM n WHERE i <= " +
                 std::to_string(partners));
  Exec(base, "INSERT INTO \"CRD3\" (\"CardCode\", \"LineNum\", \"AcctType\", \"AcctCode\") " + upTo +
                 "SELECT printf('C%07d', i), 0, 'R', '_B1' FROM n WHERE i <= " + std::to_string(partners) +
                 " UNION ALL SELECT printf('C%07d', i), 1, 'D', '_B2' FROM n WHERE i <= " + std::to_string(partners));
  FillItems(base, n, 1);
  Exec(base, "INSERT INTO \"OITW\" (\"ItemCode\", \"WhsCode\", \"RevenuesAccount\", \"ExpensesAccount\", "
             "\"PurchaseCreditAcc\", \"SalesCreditAcc\") " + upTo +
                 "SELECT printf('I%07d', i), w.c, '_B3', '_B4', '_B4', '_B3' FROM n, "
                 "(SELECT '01' AS c UNION ALL SELECT '02') w");
  Exec(base, "INSERT INTO \"ITM1\" (\"ItemCode\", \"PriceList\", \"Price\", \"Currency\") " + upTo +
                 "SELECT printf('I%07d', n.i), l.i, n.i % 1000 + l.i / 10.0, 'USD' FROM n, "
                 "(SELECT i FROM n WHERE i <= " + std::to_string(kPriceLists) + ") l");
  Exec(base, "INSERT INTO \"OJDT\" (\"TransId\", \"TransType\", \"CreateDate\", \"Number\", \"Ref1\", \"Memo\") " +
                 upTo + "SELECT i, '30', '20260105', i, 'R' || i, 'Entry ' || i || ' for O''Neil & <Co>' FROM n "
                 "WHERE i <= " + std::to_string(entries));
  Exec(base, "INSERT INTO \"JDT1\" (\"TransId\", \"LineNum\", \"Account\", \"Debit\", \"Credit\", \"LineMemo\") " +
                 upTo + "SELECT i, 0, '110', 100, 0, 'Cash & <in>' FROM n WHERE i <= " + std::to_string(entries) +
                 " UNION ALL SELECT i, 1, '400', 0, 60, 'Sale''s' FROM n WHERE i <= " + std::to_string(entries) +
                 " UNION ALL SELECT i, 2, '500', 0, 40, '' FROM n WHERE i <= " + std::to_string(entries));
  store.commit();
}

// Plain SQLite and the floor into the target without the category's
// records, and again into the target they filled: into a full target each
// finds every record by its key and writes only what differs (none of them
// translates references, so a target the road filled would differ in every
// record that names one).
struct Baselines {
  double plain[2] = {0, 0};  // into the empty, into the full target
  bench::Phases floor[2];
};

// Each into a snapshot of the target as it stands, twice.
Baselines MeasureBaselines(const bench::Server& s, const Category& category) {
  return bench::InChild<Baselines>("plain SQLite and the floor", [&s, &category] {
    Baselines measured;
    const fs::path plain = s.dir / "plain.company", floor = s.dir / "floor.company";
    bench::Snapshot(s.targetFile, plain);
    bench::Snapshot(s.targetFile, floor);
    for (int into = 0; into < 2; ++into) {
      measured.plain[into] = bench::PlainSqliteCopy(s.baseFile, plain, category.tables);
      measured.floor[into] = bench::FloorCopy(s.baseFile, floor, s.dir, category.floor);
    }
    for (const fs::path& f : {plain, floor}) {
      fs::remove(f);
      fs::remove(f.string() + "-wal");
      fs::remove(f.string() + "-shm");
    }
    return measured;
  });
}

const char* const kPasses[] = {"empty", "full", "file -> full"};

void PrintPass(const Category& category, int records, int pass, const bench::RoadRun& road,
               const Baselines& baselines) {
  const int into = pass == 0 ? 0 : 1;
  const double plain = baselines.plain[into];
  const bench::Phases& floor = baselines.floor[into];
  std::printf("%8d %-8s into %-12s result %ld, file %.1f MB\n", records, category.name, kPasses[pass], road.result,
              road.megabytes);
  auto phase = [&](const char* name, double ours, double least) {
    std::printf("  %-12s %7.2fs  floor %6.2fs  %5.1fx floor  %5.1fx plain\n", name, ours, least, ours / least,
                ours / plain);
  };
  if (pass < 2) {
    phase("read base", road.phases.readBase, floor.readBase);
    phase("write file", road.phases.writeFile, floor.writeFile);
    phase("read back", road.phases.readBack, floor.readBack);
    phase("write target", road.phases.writeTarget, floor.writeTarget);
  }
  std::printf("  total        %7.2fs  %8.0f records/s  %5.1fx floor (%.2fs)  %5.1fx plain SQLite (%.3fs)", road.total,
              records / road.total, road.total / floor.total(), floor.total(), road.total / plain, plain);
  if (into == 1)
    std::printf("  %5.1fx plain SQLite into empty (%.3fs)", road.total / baselines.plain[0], baselines.plain[0]);
  std::printf("\n");
}

std::vector<bench::PassMemory> Bench(int n, const std::vector<const Category*>& chosen) {
  std::vector<bench::PassMemory> memory;
  const bench::Server s = bench::MakeServer("master-bench");
  auto base = bench::Connect(s.server, "DEMO_BASE");
  auto target = bench::Connect(s.server, "DEMO_TARGET");
  FillLookups(*base, true);
  FillLookups(*target, false);
  FillBase(*base, n);
  // Prices copied without the items before them find the items in the
  // target all the same, as they would after the items' copy.
  const auto named = [&chosen](const char* name) {
    return std::find_if(chosen.begin(), chosen.end(), [name](const Category* c) { return std::string(c->name) == name; });
  };
  if (named("prices") != chosen.end() && named("items") > named("prices")) {
    target->store().begin();
    FillItems(*target, n, 7);
    target->store().commit();
  }

  auto session = std::make_unique<bench::CopySession>(base, target, s.dir);
  DPX_ConnectionContext& context = session->context;

  uint64_t logRead = 0;  // the bytes of the copy log counted
  for (const Category* category : chosen) {
    const int records = category->records(n);
    const fs::path file = s.dir / (std::string("DPX_") + category->name + ".xml");
    size_t text = 0;
    {
      // The record list of the category, as the desktop shows it: the list
      // read from the base, the view of its rows and the grid's model.
      // What the list holds is the memory it leaves in use, a row at a time.
      auto manager = DPX_CategoryFactory(&context).createManager(category->key);
      bench::ResetPeak();
      const long beforeKb = bench::StatusKb("VmRSS");
      const auto t = bench::Clock::now();
      const std::clock_t cpu = std::clock();
      const DPX_TableInfo* list = manager ? manager->collectDetails() : nullptr;
      DPX_TableView view;
      DPX_TableModel model;
      if (list) {
        view.setList(list->sharedListRows());
        model.setView(&view, false);
      }
      const double seconds = bench::Seconds(t);
      // The processor's time too: on a machine shared with other work the
      // time passed says more about the load than about the list.
      const double cpuSeconds = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
      const size_t rows = list ? list->getListRows().size() : size_t{0};
      const double held = static_cast<double>(bench::StatusKb("VmRSS") - beforeKb) * 1024.0;
      const double peak = static_cast<double>(bench::PeakKb() - beforeKb) * 1024.0;
      std::printf("%8d %-8s record list: %zu rows in %.2fs (%.2fs processor), %.0f bytes a row held, %.0f at the peak\n",
                  records, category->name, rows, seconds, cpuSeconds, rows ? held / static_cast<double>(rows) : 0.0,
                  rows ? peak / static_cast<double>(rows) : 0.0);
    }
    const Baselines baselines = MeasureBaselines(s, *category);
    for (int pass = 0; pass < 3; ++pass) {
      bench::ResetPeak();
      const long startKb = bench::StatusKb("VmRSS");
      const bench::RoadRun road =
          pass < 2 ? bench::CopyThroughRoad(context, {category->key}, file)
                   : bench::CopyFromFile(context, {category->key}, file);
      if (pass < 2) text = road.largestCategory;
      // The road's peak, before the bench reads the copy log.
      const long peakKb = bench::PeakKb();
      PrintPass(*category, records, pass, road, baselines);
      const bench::LogLines lines = bench::CountNewLogLines(session->log.path(), logRead);
      std::printf("  log          %zu lines 402, %zu lines 403\n", lines.succeeded, lines.failed);
      bench::PrintMemory("peak memory", peakKb, startKb, static_cast<double>(text));
      memory.push_back({peakKb, startKb, static_cast<double>(text)});
      std::fflush(stdout);
    }
  }
  session.reset();
  base.reset();
  target.reset();
  std::error_code ec;
  fs::remove_all(s.dir, ec);
  return memory;
}

constexpr size_t kMostPasses = 4 * 3;
struct SizeMemory {
  bench::PassMemory passes[kMostPasses];
};

}  // namespace

int main(int argc, char** argv) {
  dpx::LogSink::SetStderrLevel(dpx::LogLevel::Error);
  RegisterCategoryClasses();
  std::vector<int> sizes;
  std::vector<const Category*> chosen;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--only" && i + 1 < argc) {
      const std::string name = argv[++i];
      const auto& all = Categories();
      const auto found = std::find_if(all.begin(), all.end(), [&](const Category& c) { return name == c.name; });
      if (found == all.end()) {
        std::fprintf(stderr, "master_bench: no category '%s' (partners, items, prices, entries)\n", name.c_str());
        return 2;
      }
      chosen.push_back(&*found);
    } else if (int size = 0; bench::ReadSize(arg, size)) {
      sizes.push_back(size);
    } else {
      std::fprintf(stderr, "master_bench: '%s' is not a size\nusage: master_bench [--only CATEGORY]... [N...]\n",
                   arg.c_str());
      return 2;
    }
  }
  if (chosen.empty())
    for (const Category& c : Categories()) chosen.push_back(&c);
  if (sizes.empty()) sizes = {10000};
  try {
    std::vector<std::string> passes;
    for (const Category* c : chosen)
      for (const char* pass : kPasses) passes.push_back(std::string(c->name) + " " + pass);
    std::vector<std::vector<bench::PassMemory>> memory;
    for (int n : sizes) {
      const SizeMemory measured = bench::InChild<SizeMemory>("the size", [n, &chosen] {
        SizeMemory m;
        const std::vector<bench::PassMemory> passes = Bench(n, chosen);
        std::copy_n(passes.begin(), std::min(passes.size(), kMostPasses), m.passes);
        return m;
      });
      memory.emplace_back(measured.passes, measured.passes + passes.size());
    }
    bench::PrintMemoryBySize(sizes, passes, memory);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "master_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
