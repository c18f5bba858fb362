// An exclusive lock of one company database among all the program's
// processes that reach its server, for one purpose (a copy into it, the
// set-up of the program's tables in it). The lock is a file in the program's
// folder under the server's shared folder, one per company and purpose, held
// with flock(2): it ends with the process that held it, however that ends.
//
// The shared folder is where the client users write: whatever stands at the
// lock's name may have been put there by anyone. The lock is taken only on a
// regular file of its own (one name, reached without a link, through folders
// that are no links either), and nothing else there is ever opened, written
// or truncated.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace dpx::host {
class Company;
}

class DPX_CompanyLock {
 public:
  // What take() gives when the lock's name (or a folder on its way) is not
  // a plain file of the lock's own: a link, a folder, a device, a FIFO, a
  // socket, or a file with another name elsewhere. Never an errno value.
  static constexpr int kNotALockFile = -1;

  // `suffix` ends the file name after the company's name (".lock").
  DPX_CompanyLock(const dpx::host::Company& company, const std::string& suffix);
  ~DPX_CompanyLock();
  DPX_CompanyLock(const DPX_CompanyLock&) = delete;
  DPX_CompanyLock& operator=(const DPX_CompanyLock&) = delete;

  // Takes the lock, waiting at most `wait` for another holder to let go.
  // 0 when it is held; otherwise kNotALockFile or the system's error number
  // (EWOULDBLOCK: another holder kept it), and nothing is held.
  int take(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  bool held() const { return fd_ >= 0; }
  void release();

  // Writes who holds the lock into its file, in place of what it said
  // before. False when it cannot (the lock holds all the same).
  bool noteHolder(const std::string& text);
  // Empties the held file: a file of a finished holder names nobody.
  bool clearHolder();
  // What the file said when take() last found another holder keeping it.
  const std::string& otherHolder() const { return otherHolder_; }

  // Why take() failed with `cause`, naming the file, for a message.
  std::string problem(int cause) const;

  const std::filesystem::path& file() const { return file_; }
  static std::filesystem::path File(const dpx::host::Company& company, const std::string& suffix);

 private:
  std::filesystem::path file_;
  std::filesystem::path sharedFolder_;
  int fd_ = -1;
  std::string otherHolder_;
};
