// A lock of a company among the program's processes: one holder at a time
// for each purpose, and a bounded wait for the holder to let go.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/company_lock.h"
#include "engine/target_guard.h"
#include "platform/host/company.h"
#include "tests/support/demo_server.h"

TEST(CompanyLock, OneHolderPerCompanyAndPurpose) {
  dpx::test::DemoServerFixture server(6, false);
  DPX_CompanyLock first(*server.base(), ".setup.lock");
  ASSERT_EQ(first.take(), 0);
  // flock(2) tells two open files apart even in one process, as it does two processes.
  DPX_CompanyLock second(*server.base(), ".setup.lock");
  EXPECT_EQ(second.take(), EWOULDBLOCK);
  EXPECT_EQ(second.take(std::chrono::milliseconds(100)), EWOULDBLOCK);  // the wait ends
  EXPECT_FALSE(second.held());
  // Another purpose and another company are other locks.
  DPX_CompanyLock copy(*server.base(), ".lock");
  EXPECT_EQ(copy.take(), 0);
  DPX_CompanyLock target(*server.target(), ".setup.lock");
  EXPECT_EQ(target.take(), 0);
  first.release();
  EXPECT_EQ(second.take(std::chrono::milliseconds(100)), 0);
  EXPECT_TRUE(second.held());
  EXPECT_EQ(second.file(), server.serverDir() / "Quillon_SHR" / "Duplora" / "Locks" / "demo_base.setup.lock");
}

// The lock's folder is where client users write: whatever they put at the
// lock's name is neither followed, opened nor truncated. The lock is refused
// with a message naming the file, and the file it would have reached keeps
// what it held.
TEST(CompanyLock, WhatStandsAtTheLocksNameIsLeftAsItIs) {
  namespace fs = std::filesystem;
  dpx::test::DemoServerFixture server(6, false);
  const fs::path lockFile = DPX_TargetGuard::LockFile(*server.target());
  const fs::path victim = server.root() / "victim.txt";
  const fs::path elsewhere = server.root() / "elsewhere";
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const std::vector<Case> cases = {
      {"a link to a file", [&] { fs::create_symlink(victim, lockFile); }},
      {"a link to nothing", [&] { fs::create_symlink(server.root() / "missing", lockFile); }},
      {"a second name of a file", [&] { fs::create_hard_link(victim, lockFile); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockFile.c_str(), 0666), 0); }},
      {"a folder", [&] { fs::create_directory(lockFile); }},
      {"a link at the locks' folder", [&] {
         fs::remove_all(lockFile.parent_path());
         fs::create_directories(elsewhere);
         fs::create_directory_symlink(elsewhere, lockFile.parent_path());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove(lockFile.parent_path(), ec);  // a link left by the case before
    fs::remove_all(lockFile.parent_path(), ec);
    fs::remove_all(elsewhere, ec);
    fs::create_directories(lockFile.parent_path());
    std::ofstream(victim, std::ios::trunc) << "kept";
    c.plant();

    DPX_TargetGuard guard(server.target());
    std::string error;
    EXPECT_FALSE(guard.lock(error));
    EXPECT_FALSE(guard.locked());
    EXPECT_NE(error.find("the target company 'DEMO_TARGET' cannot be locked for the copy: the lock file '" +
                         lockFile.string() + "' is not a regular file of its own"),
              std::string::npos)
        << error;
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    EXPECT_FALSE(fs::exists(elsewhere / lockFile.filename()));
  }
  // Once the name is free again the lock is taken there, in a file of its own.
  fs::remove(lockFile.parent_path());
  DPX_TargetGuard guard(server.target());
  std::string error;
  ASSERT_TRUE(guard.lock(error)) << error;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockFile)));
}
