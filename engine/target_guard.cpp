/*
 * Keeps a copy from writing into a target company it may not write. lock() takes a per-company
 * lock file without waiting, notes this process's id in it, and keeps it until unlock() or
 * destruction; both first empty the holder note. A second copy finds the file taken (EWOULDBLOCK)
 * and gets a message naming the recorded holder. The static checks ask the company itself:
 * OutOfRoom reads its last error code, CanWrite tries an update that matches no row, and
 * StopUnlessWritable turns a failure of either into DPX_CopyStopped.
 */
#include "engine/target_guard.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/copy_stop.h"
#include "platform/framework/host_error.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"
#include "platform/host/host_codes.h"
#include "platform/host/recordset.h"

DPX_TargetGuard::DPX_TargetGuard(std::shared_ptr<dpx::host::Company> target) : target_(std::move(target)) {}

DPX_TargetGuard::~DPX_TargetGuard() { unlock(); }

std::filesystem::path DPX_TargetGuard::LockFile(const dpx::host::Company& company) {
  // Builds the path from the same suffix lock() uses, so it names the very file lock() takes.
  return DPX_CompanyLock::File(company, ".lock");
}

bool DPX_TargetGuard::lock(std::string& error) {
  dpx::DPX_LogScope scope("DPX_TargetGuard::lock");
  // Returns true at once when the lock is already held; error is set only when false is returned.
  if (lock_) return true;
  if (!target_) {
    error = "there is no target company";
    return false;
  }
  const std::string name = target_->CompanyDB();
  auto lock = std::make_unique<DPX_CompanyLock>(*target_, ".lock");
  const int cause = lock->take();
  if (cause != 0) {
    // Any nonzero cause other than EWOULDBLOCK is a failure of the lock itself, not another copy
    // holding it.
    if (cause != EWOULDBLOCK) {
      error = "the target company '" + name + "' cannot be locked for the copy: " + lock->problem(cause);
      scope.LogError("Target %s cannot be locked: %s", name, lock->problem(cause));
      return false;
    }
    const std::string& holder = lock->otherHolder();
    // With a recorded holder the message reads, for example, "... is under way (process 4711); try
    // again when it has ended"; an empty holder adds nothing.
    error = "another copy into the target company '" + name + "' is under way" +
            (holder.empty() ? std::string() : " (" + holder + ")") + "; try again when it has ended";
    scope.LogWarning("Target %s is locked by another copy", name);
    return false;
  }
  if (!lock->noteHolder("process " + std::to_string(::getpid())))
    scope.LogWarning("Cannot note the holder in %s", lock->file().string());  // the lock holds all the same
  // lock_ is set only after a successful take, so a failed lock() leaves the guard unlocked and
  // may be called again.
  lock_ = std::move(lock);
  return true;
}

void DPX_TargetGuard::unlock() {
  if (!lock_) return;
  // Emptied first: a file of a finished copy names no holder.
  if (!lock_->clearHolder()) {
    dpx::DPX_LogScope scope("DPX_TargetGuard::unlock");
    scope.LogWarning("Cannot empty the lock file: %s", std::strerror(errno));
  }
  lock_.reset();
}

bool DPX_TargetGuard::CanWrite(const std::shared_ptr<dpx::host::Company>& company, std::string& reason) {
  if (!company) {
    reason = "there is no target company";
    return false;
  }
  // Only HostError is turned into false; any other exception passes to the caller.
  try {
    // A write that changes no row still needs the right to write: the server
    // refuses it when another connection holds the database or it is read-only.
    const bool quoted = company->DbServerType() == 5;
    auto recordset = company->NewRecordset();
    recordset->DoQuery(quoted ? "UPDATE \"OADM\" SET \"CompnyName\" = \"CompnyName\" WHERE 1 = 0"
                              : "UPDATE OADM SET CompnyName = CompnyName WHERE 1 = 0");
    return true;
  } catch (const dpx::HostError& e) {
    // Prefers the host's description and falls back to what() when the description is empty.
    reason = e.description().empty() ? e.what() : e.description();
    return false;
  }
}

bool DPX_TargetGuard::OutOfRoom(const std::shared_ptr<dpx::host::Company>& company, std::string& reason) {
  if (!company) return false;
  const int code = company->GetLastErrorCode();
  // Only the full-company and I/O error codes count; reason is set only when true is returned.
  if (code != dpx::host::kErrCompanyFull && code != dpx::host::kErrCompanyIoError) return false;
  reason = company->GetLastErrorDescription();
  return true;
}

void DPX_TargetGuard::StopUnlessWritable(const std::shared_ptr<dpx::host::Company>& company) {
  std::string reason;
  // A full or failing disk still lets a write that changes nothing through:
  // the refusal itself tells.
  if (!OutOfRoom(company, reason) && CanWrite(company, reason)) return;
  // With no company the name is empty, and the reason comes from CanWrite.
  const std::string name = company ? company->CompanyDB() : std::string();
  throw DPX_CopyStopped("The target company '" + name + "' cannot be written (" + reason + "); the copy stopped here");
}
