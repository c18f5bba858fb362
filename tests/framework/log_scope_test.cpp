// The log: one file in the folder the program names, stderr from a chosen
// level, printf-style formats that never throw.
#include "platform/framework/log_scope.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/support/test_dir.h"

namespace dpx {
namespace {

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string, so a
// search in it simply finds nothing.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts the global sink back to Info for the file and Error for stderr when a test ends, even after
// a failed ASSERT, so no test inherits another's folder or levels.
struct SinkReset {
  ~SinkReset() { LogSink::Configure({}, LogLevel::Info, LogLevel::Error); }
};

TEST(LogScope, WritesLevelsToTheFileAndStderr) {
  SinkReset reset;
  test::TestDir dir;
  // The file takes Info and above, stderr Warning and above: errors and warnings reach both, info
  // only the file.
  LogSink::Configure(dir / "logs", LogLevel::Info, LogLevel::Warning);
  ASSERT_EQ(LogSink::FilePath(), dir / "logs" / "duplora.log");

  // Capture starts before the scope opens so that anything the scope writes on entry or exit is
  // caught too.
  testing::internal::CaptureStderr();
  {
    DPX_LogScope log("DPX_WorksheetManager::openWorksheet");
    log.LogError("Failed to save worksheet: '%s'", std::string("ü.xml"));
    log.LogWarning("Error code =  %d: %s", -5, "refused");
    log.LogInfo("SQL: \"%s\"\n", "SELECT 1");
    log.LogDbg0("debug %d", 1);
    log.LogError("100% done");        // no arguments: the text as it is
    log.LogError("%d items", "many");  // a format that does not fit its arguments
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string file = Read(LogSink::FilePath());

  for (const char* line : {" ERROR [DPX_WorksheetManager::openWorksheet] Failed to save worksheet: 'ü.xml'\n",
                           " WARN [DPX_WorksheetManager::openWorksheet] Error code =  -5: refused\n",
                           " INFO [DPX_WorksheetManager::openWorksheet] SQL: \"SELECT 1\"\n",
                           " ERROR [DPX_WorksheetManager::openWorksheet] 100% done\n",
                           " ERROR [DPX_WorksheetManager::openWorksheet] %d items\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
  // Each of the three LogError calls in the scope counts once; the warning does not.
  EXPECT_EQ(LogSink::ErrorCount(), 3u);  // what tells a program that its log has something to say
  // Debug is below the file's Info level, so neither the Dbg0 text nor the scope's enter/leave
  // trace is written.
  EXPECT_EQ(file.find("debug"), std::string::npos);
  EXPECT_EQ(file.find("enter"), std::string::npos);

  EXPECT_NE(err.find("Failed to save worksheet"), std::string::npos);
  EXPECT_NE(err.find("refused"), std::string::npos);
  EXPECT_EQ(err.find("SQL:"), std::string::npos) << "info stays out of stderr";
}

// A scope's "enter" and "leave" go wherever debug messages go, and nowhere
// once the levels no longer take them.
TEST(LogScope, ScopesAreTracedOnlyWhereDebugGoes) {
  SinkReset reset;
  test::TestDir dir;
  // Debug for the file, Error for stderr: the first scope's trace lands only in the file.
  LogSink::Configure(dir / "logs", LogLevel::Debug, LogLevel::Error);
  { DPX_LogScope log("DPX_Test::traced"); }
  // Only stderr's level changes; the file still takes Debug, so the next scope is traced to both.
  LogSink::SetStderrLevel(LogLevel::Debug);
  testing::internal::CaptureStderr();
  { DPX_LogScope log("DPX_Test::seen"); }
  const std::string err = testing::internal::GetCapturedStderr();
  // A new folder at Info: the third scope's trace goes nowhere, whether or not its file exists.
  LogSink::Configure(dir / "quiet", LogLevel::Info, LogLevel::Error);
  { DPX_LogScope log("DPX_Test::untraced"); }

  const std::string traced = Read(dir / "logs" / "duplora.log");
  for (const char* line : {" DEBUG [DPX_Test::traced] enter\n", " DEBUG [DPX_Test::traced] leave\n",
                           " DEBUG [DPX_Test::seen] enter\n", " DEBUG [DPX_Test::seen] leave\n"})
    EXPECT_NE(traced.find(line), std::string::npos) << line << "\n" << traced;
  EXPECT_NE(err.find("[DPX_Test::seen] leave"), std::string::npos) << err;
  EXPECT_EQ(Read(dir / "quiet" / "duplora.log").find("untraced"), std::string::npos);
}

TEST(LogScope, AFolderThatCannotBeMadeLeavesStderr) {
  SinkReset reset;
  test::TestDir dir;
  // A plain file where the log folder's parent should be, so the folder cannot be created.
  std::ofstream(dir / "file") << "x";
  LogSink::Configure(dir / "file" / "logs", LogLevel::Debug, LogLevel::Error);
  // An empty path shows that no log file is open.
  EXPECT_TRUE(LogSink::FilePath().empty());
  testing::internal::CaptureStderr();
  // With no file, a temporary scope's error still reaches stderr.
  DPX_LogScope("DPX_Test::run").LogError("still seen %d", 7);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[DPX_Test::run] still seen 7"), std::string::npos);
}

}  // namespace
}  // namespace dpx
