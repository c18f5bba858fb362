// duplora-client meets files and folders a user hands over, or puts where
// the program writes: links, FIFOs (the stand-in for a device), folders and
// the server's own files. Each is refused at once with a message naming it,
// and is left as it was; nothing of the program waits on it, writes through
// it or replaces it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/target_guard.h"
#include "platform/framework/text.h"
#include "platform/host/company.h"
#include "platform/host/company_store.h"
#include "tests/support/demo_server.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using dpx::test::DemoServerFixture;
using dpx::test::ToolRun;

std::vector<std::string> Args(const DemoServerFixture& server, const std::string& command,
                              const std::vector<std::string>& rest) {
  std::vector<std::string> args{command, "--server", server.serverDir().string(), "--user", "manager",
                                "--password", "manager"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// Runs the client, but waits for it only a bounded time: a client that
// still runs then (waiting on a FIFO) is killed and the run says so.
ToolRun RunBounded(const DemoServerFixture& server, const std::string& tag, const std::vector<std::string>& args,
                   const std::string& waitedOn) {
  const auto started = dpx::test::StartTool("duplora-client", args, server.root() / (tag + ".out"),
                                            server.root() / (tag + ".err"));
  auto ended = [&] {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(started.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == started.pid;
  };
  for (int i = 0; i < 1200 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (!ended()) {
    ::kill(started.pid, SIGKILL);
    ADD_FAILURE() << "the client still waited on " << waitedOn << " after 120 s";
  }
  return dpx::test::FinishTool(started);
}

std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Indexes(const std::shared_ptr<dpx::host::Company>& company) {
  std::vector<std::string> rows;
  for (const auto& row : company->store().query("SELECT IdexCode, IndexName FROM OIDX ORDER BY 1").rows)
    rows.push_back(row[0].toText() + "|" + row[1].toText());
  return rows;
}

// What stands at a path, told by lstat: 'l' link, 'p' FIFO, 'd' folder, 'f' file, '-' nothing.
char Kind(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return '-';
  return S_ISLNK(st.st_mode) ? 'l' : S_ISFIFO(st.st_mode) ? 'p' : S_ISDIR(st.st_mode) ? 'd' : 'f';
}

const char* const kIndexes = "DPX_TRN_INDEXES_100";

}  // namespace

// Client users write the server's shared folder: a link planted at the
// target's lock file would have the copy truncate the file it names. The
// copy stops before its first record instead, with no log, and both the
// named file and the target stay as they were.
TEST(ClientHandedFiles, ALinkAtTheTargetsLockStopsTheCopyAndTruncatesNothing) {
  DemoServerFixture server;
  const fs::path lockFile = DPX_TargetGuard::LockFile(*server.target());
  const fs::path victim = server.root() / "precious.txt";
  std::ofstream(victim) << "precious";
  fs::create_directories(lockFile.parent_path());
  fs::create_symlink(victim, lockFile);
  const auto before = Indexes(server.target());

  const ToolRun run = RunBounded(server, "lock",
                                 Args(server, "copy",
                                      {"--base", "DEMO_BASE", "--target", "DEMO_TARGET", "--method", "1",
                                       "--categories", kIndexes}),
                                 "the lock");
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("the target company 'DEMO_TARGET' cannot be locked for the copy: the lock file '" +
                         lockFile.string() + "' is not a regular file of its own"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out.find("Copy log:"), std::string::npos) << run.out;
  EXPECT_EQ(Text(victim), "precious");
  EXPECT_EQ(Kind(lockFile), 'l');
  EXPECT_EQ(Indexes(server.target()), before);
}

// save --out puts the new file in place only over a regular file of the
// user's. Whatever else has the name stays as it is, and the save says why
// and exits 1; a company database or the catalogue of the server is never
// replaced, however its name is reached.
TEST(ClientHandedFiles, SaveOutReplacesOnlyARegularFileOfTheUsers) {
  DemoServerFixture server;
  const fs::path shared = server.serverDir() / "Quillon_SHR";
  const fs::path plain = server.root() / "plain.txt";
  std::ofstream(plain) << "plain";
  const fs::path fifo = server.root() / "device";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  fs::create_directories(server.root() / "folder");
  fs::create_symlink(plain, server.root() / "link-to-file");
  fs::create_symlink(fifo, server.root() / "link-to-device");
  fs::create_directory_symlink(server.serverDir(), server.root() / "server-link");
  const auto targetRows = Indexes(server.target());
  const std::string company = Text(server.serverDir() / "DEMO_TARGET.company");
  const std::string catalogue = Text(server.serverDir() / "server.sqlite");

  struct Case {
    fs::path out;
    std::string why;  // "" when the save goes through
  };
  const std::vector<Case> cases = {
      {fifo, "is not a regular file (a device, a FIFO or a socket)"},
      {server.root() / "folder", "is a folder, not a file"},
      {server.root() / "link-to-file", "is a link"},
      {server.root() / "link-to-device", "is a link"},
      {server.serverDir() / "DEMO_TARGET.company", "is inside the folder of the server"},
      {server.serverDir() / "server.sqlite", "is inside the folder of the server"},
      {server.serverDir() / "new.xml", "is inside the folder of the server"},
      {server.root() / "server-link" / "DEMO_BASE.company", "is inside the folder of the server"},
      {shared / ".." / "DEMO_TARGET.company", "is inside the folder of the server"},
      {shared / "saved.xml", ""},
      {plain, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out.string());
    const char kind = Kind(c.out);
    const ToolRun run = RunBounded(server, "save" + std::to_string(++n),
                                   Args(server, "save",
                                        {"--base", "DEMO_BASE", "--categories", kIndexes, "--out", c.out.string()}),
                                   "the file to save");
    if (c.why.empty()) {
      EXPECT_EQ(run.code, 0) << run.err;
      EXPECT_EQ(Kind(c.out), 'f');
      EXPECT_NE(Text(c.out).find(std::string("D\0P\0X\0_\0T\0R\0N\0_\0I\0N\0D\0E\0X\0E\0S\0", 30)), std::string::npos);
      continue;
    }
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("could not be written"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_EQ(Kind(c.out), kind);
  }
  EXPECT_EQ(Text(plain).substr(0, 2), "\xFF\xFE");  // the last case replaced it with the saved file
  EXPECT_EQ(Kind(fifo), 'p');
  EXPECT_EQ(Text(server.serverDir() / "DEMO_TARGET.company"), company);
  EXPECT_EQ(Text(server.serverDir() / "server.sqlite"), catalogue);
  EXPECT_EQ(Indexes(server.target()), targetRows);
  EXPECT_FALSE(fs::exists(server.serverDir() / "new.xml"));
}

// A base file or a worksheet that is no regular file is refused at once: a
// FIFO is not waited on, a link is not followed.
TEST(ClientHandedFiles, ABaseFileOrWorksheetThatIsNoRegularFileIsRefusedAtOnce) {
  DemoServerFixture server;
  const fs::path fifo = server.root() / "pipe.xml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const fs::path saved = server.root() / "saved.xml";
  ASSERT_EQ(RunBounded(server, "saved",
                       Args(server, "save", {"--base", "DEMO_BASE", "--categories", kIndexes, "--out", saved.string()}),
                       "the save")
                .code,
            0);
  const fs::path link = server.root() / "link.xml";
  fs::create_symlink(saved, link);
  const auto before = Indexes(server.target());

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<std::string> target{"--target", "DEMO_TARGET", "--method", "4"};
  const std::vector<Case> cases = {
      {{"--base-file", fifo.string(), "--target", "DEMO_TARGET", "--method", "4"},
       "cannot read the configuration file '" + fifo.string() + "': '" + fifo.string() +
           "' is not a regular file (a device, a FIFO or a socket)"},
      {{"--base-file", link.string(), "--target", "DEMO_TARGET", "--method", "4"},
       "cannot read the configuration file '" + link.string() + "': '" + link.string() +
           "' is a link; a link is not followed"},
      {{"--base-file", (server.root() / "folder-xml").string(), "--target", "DEMO_TARGET", "--method", "4"},
       "is a folder, not a file"},
      {{"--worksheet", fifo.string()},
       "cannot read the worksheet file '" + fifo.string() + "': '" + fifo.string() +
           "' is not a regular file (a device, a FIFO or a socket)"},
      {{"--worksheet", link.string()}, "' is a link; a link is not followed"},
  };
  fs::create_directories(server.root() / "folder-xml");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const ToolRun run = RunBounded(server, "copy" + std::to_string(++n), Args(server, "copy", c.args), c.args[1]);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(Kind(fifo), 'p');
  EXPECT_EQ(Indexes(server.target()), before);
}
