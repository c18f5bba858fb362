#include "engine/company_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/framework/text.h"
#include "platform/host/company.h"

namespace {

constexpr const char* kProgramFolder = "Duplora";
constexpr const char* kLocksFolder = "Locks";

// The company's name as a file name: database names are compared without
// letter case on most servers, so the lock is too.
std::string LockName(const std::string& db) {
  std::string name;
  for (char c : dpx::ToLowerAscii(db)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    name += plain ? c : '_';
  }
  return name.empty() || name[0] == '.' ? "_" + name : name;
}

// A descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The folder `name` inside the open folder `parent`, made when missing and
// never reached through a link. -1 with errno set when it cannot be.
int OpenSubfolder(int parent, const char* name) {
  if (::mkdirat(parent, name, 0755) != 0 && errno != EEXIST) return -1;
  return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A name that stands for something other than a folder of its own.
bool NotAFolder(int cause) { return cause == ENOTDIR || cause == ELOOP; }

// Whether `st` is a lock file the program may hold and write: a regular
// file with this one name, so that writing it changes no other file.
bool PlainFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

}  // namespace

DPX_CompanyLock::DPX_CompanyLock(const dpx::host::Company& company, const std::string& suffix)
    : file_(File(company, suffix)), sharedFolder_(company.SharedFolder()) {}

DPX_CompanyLock::~DPX_CompanyLock() { release(); }

std::filesystem::path DPX_CompanyLock::File(const dpx::host::Company& company, const std::string& suffix) {
  return company.SharedFolder() / kProgramFolder / kLocksFolder / (LockName(company.CompanyDB()) + suffix);
}

int DPX_CompanyLock::take(std::chrono::milliseconds wait) {
  if (fd_ >= 0) return 0;
  otherHolder_.clear();
  std::error_code ec;
  std::filesystem::create_directories(sharedFolder_, ec);
  Fd shared(::open(sharedFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (shared.get() < 0) return errno;
  Fd program(OpenSubfolder(shared.get(), kProgramFolder));
  if (program.get() < 0) return NotAFolder(errno) ? kNotALockFile : errno;
  Fd locks(OpenSubfolder(program.get(), kLocksFolder));
  if (locks.get() < 0) return NotAFolder(errno) ? kNotALockFile : errno;
  const std::string name = file_.filename().string();
  // Something that is there already is looked at before it is opened: a
  // device is never opened, and a FIFO never waited on.
  struct stat st {};
  if (::fstatat(locks.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !PlainFile(st)) return kNotALockFile;
  Fd fd(::openat(locks.get(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
  if (fd.get() < 0) return errno == ELOOP ? kNotALockFile : errno;
  // What was opened is what was looked at, not something put there since.
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (!PlainFile(st)) return kNotALockFile;
  // Asked again and again rather than blocking, so that the wait has an end.
  const auto until = std::chrono::steady_clock::now() + wait;
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    if (cause == EINTR) continue;
    if (cause != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
      if (cause == EWOULDBLOCK) {
        // The holder wrote who it is; a holder that has not yet done so is still a holder.
        std::array<char, 256> text{};
        const ssize_t n = ::pread(fd.get(), text.data(), text.size(), 0);
        if (n > 0) otherHolder_.assign(text.data(), static_cast<size_t>(n));
        while (!otherHolder_.empty() && (otherHolder_.back() == '\n' || otherHolder_.back() == '\r'))
          otherHolder_.pop_back();
      }
      return cause;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  fd_ = fd.release();
  return 0;
}

bool DPX_CompanyLock::noteHolder(const std::string& text) {
  if (fd_ < 0) return false;
  return ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

bool DPX_CompanyLock::clearHolder() { return fd_ >= 0 && ::ftruncate(fd_, 0) == 0; }

std::string DPX_CompanyLock::problem(int cause) const {
  if (cause == kNotALockFile)
    return "the lock file '" + file_.string() +
           "' is not a regular file of its own (a link, a folder, a device, a FIFO or a file that is also named "
           "elsewhere stands there, or on its way); it was left as it is";
  return "the lock file '" + file_.string() + "' cannot be opened: " + std::strerror(cause);
}

void DPX_CompanyLock::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}
