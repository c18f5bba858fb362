/*
 * Starts a tool of the program folder with posix_spawn, its standard output and error sent to
 * files, then polls for its end under a time limit and reads those files back. StartTool only
 * records the pid, the files and any start failure; FinishTool needs that StartedTool, and RunTool
 * chains the two. Any ending other than an exit is written as a bracketed last line of the tool's
 * output, so a failing test shows it.
 */
#include "tests/support/tool_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/framework/string_table.h"

namespace dpx::test {

namespace {

// Longer than any run of a tool in the tests, even on a loaded machine, and
// shorter than the test runner's own limit: a tool that hangs is ended and
// named, never waited for until the whole test is killed without a word.
constexpr std::chrono::seconds kLongestRun{900};

// A missing or unreadable file gives an empty string rather than an error.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds the text for a status that is not a normal exit, for example "ended by signal 9 (…)",
// with ", core dumped" added when a core was written.
std::string EndingOf(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = ::strsignal(signal);
    return "ended by signal " + std::to_string(signal) + " (" + (name ? name : "unknown") + ")" +
           (WCOREDUMP(status) ? ", core dumped" : "");
  }
  // Reached for statuses that are neither an exit nor a signal.
  return "ended with wait status " + std::to_string(status);
}

}  // namespace

StartedTool StartTool(const std::string& name, const std::vector<std::string>& args,
                      const std::filesystem::path& outFile, const std::filesystem::path& errFile,
                      const std::vector<std::string>& extraEnvironment) {
  StartedTool started;
  started.name = name;
  started.outFile = outFile;
  started.errFile = errFile;
  const std::string program = (ProgramFolder() / name).string();
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  // argp and envp point into the strings of argv and env, so those vectors must stay unchanged
  // until posix_spawn returns.
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  // The extra variables are placed ahead of the inherited environment.
  std::vector<std::string> env(extraEnvironment);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The dup2 copies descriptor 1 after it has been opened on outFile, so both streams land in the
  // same file.
  if (errFile.empty())
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // posix_spawn returns its error number instead of setting errno; a pid of -1 marks the tool as
  // not started.
  const int error = posix_spawn(&started.pid, program.c_str(), &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    started.pid = -1;
    started.failure = "could not be started: " + std::string(std::strerror(error));
  }
  return started;
}

ToolRun FinishTool(const StartedTool& started) {
  ToolRun run;
  // Covers both a failed start and a StartedTool that was never started.
  if (started.pid <= 0) {
    run.ending = started.failure.empty() ? "was not started" : started.failure;
    run.err = "[" + started.name + " " + run.ending + "]\n";
    return run;
  }
  int status = 0;
  bool timedOut = false;
  const auto until = std::chrono::steady_clock::now() + kLongestRun;
  // The pause between polls doubles from 1 ms (1, 2, 4, …, 32) and is then held at 50 ms.
  for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
    const pid_t ended = ::waitpid(started.pid, &status, WNOHANG);
    if (ended == started.pid) break;
    // EINTR is retried; any other error returns without reading the output files.
    if (ended < 0 && errno != EINTR) {
      run.ending = "could not be waited for: " + std::string(std::strerror(errno));
      return run;
    }
    // The blocking waitpid after SIGKILL reaps the killed tool.
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(started.pid, SIGKILL);
      ::waitpid(started.pid, &status, 0);
      timedOut = true;
      break;
    }
    std::this_thread::sleep_for(pause);
  }
  if (timedOut)
    run.ending = "did not end within " + std::to_string(kLongestRun.count()) + " s and was killed";
  else if (WIFEXITED(status))
    run.code = WEXITSTATUS(status);
  else
    run.ending = EndingOf(status);
  run.out = ReadFile(started.outFile);
  if (!started.errFile.empty()) run.err = ReadFile(started.errFile);
  // Said where a failing test prints what the tool printed.
  if (!run.ending.empty()) (started.errFile.empty() ? run.out : run.err) += "[" + started.name + " " + run.ending + "]\n";
  return run;
}

ToolRun RunTool(const std::string& name, const std::vector<std::string>& args, const std::filesystem::path& scratch,
                const std::string& tag, bool mergeErrors) {
  // An empty errFile path tells StartTool to merge standard error into the .out file.
  return FinishTool(StartTool(name, args, scratch / (tag + ".out"),
                              mergeErrors ? std::filesystem::path() : scratch / (tag + ".err")));
}

}  // namespace dpx::test
