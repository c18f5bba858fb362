// The program's tools run from a test as a user runs them from a shell: a
// built executable of the program folder with its arguments, its exit status
// and what it printed. A tool that does not end by exit is told apart from
// one that exits: its run says how it ended (the signal, or why it could not
// start), so that a failing test names a crash instead of an exit status of
// -1 and an empty standard error.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dpx::test {

struct ToolRun {
  int code = -1;       // the exit status; -1 when the tool did not exit
  std::string out;     // standard output (with standard error, when merged)
  std::string err;     // standard error, when kept apart
  // "" after an exit; else how the tool ended, which then also stands as
  // the last line of err (of out, when merged).
  std::string ending;
};

// A tool started without waiting for it.
struct StartedTool {
  std::string name;
  pid_t pid = -1;
  std::filesystem::path outFile, errFile;  // errFile empty: merged into outFile
  std::string failure;                     // why it could not be started
};

// Starts the tool `name` of the program folder with its arguments, standard
// output into outFile and standard error into errFile (or, when that is
// empty, into outFile too), with these variables added to the environment.
StartedTool StartTool(const std::string& name, const std::vector<std::string>& args,
                      const std::filesystem::path& outFile, const std::filesystem::path& errFile = {},
                      const std::vector<std::string>& extraEnvironment = {});
// Waits for a started tool and reads what it printed.
ToolRun FinishTool(const StartedTool& started);
// Both: the files are made in `scratch`, named after `tag`.
ToolRun RunTool(const std::string& name, const std::vector<std::string>& args, const std::filesystem::path& scratch,
                const std::string& tag, bool mergeErrors = false);

}  // namespace dpx::test
