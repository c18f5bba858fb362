/*
 * Sends every log message through one process-wide sink state guarded by a mutex. Configure sets
 * the file and stderr thresholds and opens the log file. Write builds a timestamped line and sends
 * it to each output whose threshold admits its level. A scope object writes Debug "enter" and
 * "leave" lines over its lifetime. Levels are ordered by number with Error lowest, so a message
 * goes out where its number is at most the threshold.
 */
#include "platform/framework/log_scope.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

namespace dpx {

namespace {

struct SinkState {
  std::mutex mutex;
  // The least important level any message goes out at, read without the
  // lock: most scopes' "enter" and "leave" go nowhere and cost no lock.
  std::atomic<int> widest{static_cast<int>(LogLevel::Error)};
  std::ofstream file;
  std::filesystem::path path;
  LogLevel fileLevel = LogLevel::Info;
  LogLevel stderrLevel = LogLevel::Error;
  size_t errors = 0;
};

// Built on first use, so writing before Configure works with the defaults: errors to stderr only.
SinkState& State() {
  static SinkState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "ERROR";
    case LogLevel::Warning: return "WARN";
    case LogLevel::Info: return "INFO";
    case LogLevel::Debug: return "DEBUG";
  }
  return "?";
}

std::string Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

// Resets the error count and closes any earlier file. A folder that cannot be created shows up as
// a failed open, which leaves the path empty and logging to stderr only. Append mode keeps earlier
// runs' lines.
void LogSink::Configure(const std::filesystem::path& folder, LogLevel fileLevel, LogLevel stderrLevel) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.fileLevel = fileLevel;
  s.stderrLevel = stderrLevel;
  s.errors = 0;
  if (s.file.is_open()) s.file.close();
  s.path.clear();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    s.path = folder / "duplora.log";
    s.file.open(s.path, std::ios::app);
    if (!s.file) s.path.clear();
  }
  // Example: with file Info (2) and stderr Error (0), widest is 2, so Debug scopes skip Write
  // entirely.
  s.widest = static_cast<int>(s.file.is_open() ? std::max(fileLevel, stderrLevel) : stderrLevel);
}

void LogSink::SetStderrLevel(LogLevel level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrLevel = level;
  s.widest = static_cast<int>(s.file.is_open() ? std::max(s.fileLevel, level) : level);
}

std::filesystem::path LogSink::FilePath() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.path;
}

size_t LogSink::ErrorCount() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.errors;
}

void LogSink::Write(LogLevel level, std::string_view scope, std::string_view message) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Counted before the level checks: every Error call counts, even one that no output takes.
  if (level == LogLevel::Error) ++s.errors;
  const bool toFile = s.file.is_open() && level <= s.fileLevel;
  const bool toStderr = level <= s.stderrLevel;
  if (!toFile && !toStderr) return;
  // Trailing newlines are dropped next, so each record is one line ending in the single '\n' added
  // below.
  std::string line = Now() + " " + LevelName(level) + " [" + std::string(scope) + "] " + std::string(message);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  if (toFile) {
    s.file << line << '\n';
    s.file.flush();
  }
  if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
}

// Write checks levels again under the lock; this check only spares the lock and formatting.
bool LogSink::GoesOut(LogLevel level) { return static_cast<int>(level) <= State().widest.load(std::memory_order_relaxed); }

DPX_LogScope::DPX_LogScope(std::string_view name) : name_(name) {
  if (LogSink::GoesOut(LogLevel::Debug)) LogSink::Write(LogLevel::Debug, name_, "enter");
}

DPX_LogScope::~DPX_LogScope() {
  if (LogSink::GoesOut(LogLevel::Debug)) LogSink::Write(LogLevel::Debug, name_, "leave");
}

}  // namespace dpx
