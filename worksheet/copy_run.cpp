/*
 * Runs one copy against a connection context, with the target guard and the copy log bound to it.
 * A caller takes lockTarget and openLog before copy, and uses logRefusal to explain a failed
 * openLog. copy writes the log header and attaches the log to the context as copyLog. It then
 * points the context's target file at a private temporary folder while the configuration is
 * written, restores it, ends and closes the log, and detaches it.
 */
#include "worksheet/copy_run.h"

#include <cstring>
#include <exception>

#include "engine/connection_context.h"
#include "engine/copy_stop.h"
#include "platform/host/company.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/private_temp_folder.h"
#include "worksheet/worksheet.h"

namespace {
// The name of the copy's configuration file in its private folder.
constexpr const char* kTemporaryFile = "DPX_Config.xml";
}  // namespace

DPX_CopyRun::DPX_CopyRun(DPX_ConnectionContext* context)
    : context_(context), guard_(context->getTargetCompany()), log_(context) {}

DPX_CopyRun::~DPX_CopyRun() {
  // Clears copyLog only while it still points at this run's log, so a log attached by another run
  // is left in place.
  if (context_->copyLog == &log_) context_->copyLog = nullptr;
}

bool DPX_CopyRun::lockTarget(std::string& error) { return guard_.lock(error); }

bool DPX_CopyRun::openLog() { return log_.open(); }

std::string DPX_CopyRun::logRefusal() const {
  // An empty folder means the settings name none; the company is named only when the context has
  // one.
  if (log_.folder().empty()) {
    const auto company = context_->getCompany();
    return "no log folder is set in the program's settings" +
           (company ? " of the company '" + company->CompanyDB() + "'" : std::string()) +
           ": the copy log cannot be created";
  }
  std::string refusal = "the copy log cannot be created in the log folder '" + log_.folder() + "'";
  // Only a nonzero open error is turned into the system's reason text.
  if (log_.lastOpenError() != 0) refusal += std::string(": ") + std::strerror(log_.lastOpenError());
  return refusal;
}

dpx::HRESULT DPX_CopyRun::copy(DPX_Worksheet& worksheet, DPX_ConfigurationManager& configuration, bool baseIsFile,
                               std::string& error) {
  try {
    log_.writeHeader();
  } catch (const DPX_CopyStopped& stop) {
    // Not one record is copied without its log.
    error = stop.reason();
    log_.close();
    return DPX_E_COPY_STOPPED;
  }
  // Attached only after the header is written, so a failed header never leaves this log on the
  // context.
  context_->copyLog = &log_;
  dpx::HRESULT result = dpx::E_FAIL;
  {
    dpx::PrivateTempFolder folder;
    if (folder.path().empty()) {
      error = "cannot make a private temporary folder";
    } else {
      // The target file is swapped and restored whether writeConfiguration returns or throws a
      // std::exception.
      const std::string keptTargetFile = context_->getTargetFile();
      context_->setTargetFile((folder.path() / kTemporaryFile).string());
      try {
        result = configuration.writeConfiguration(worksheet, baseIsFile);
      } catch (const std::exception& e) {
        error = std::string("the copy ended early: ") + e.what();
        result = dpx::E_FAIL;
      }
      context_->setTargetFile(keptTargetFile);
    }
  }
  try {
    log_.writeEndMarker();
  } catch (const DPX_CopyStopped&) {
    // The log ends with its last whole line; the copy is not a success.
    error = "the copy log '" + log_.path() + "' cannot be written (" + log_.writeFailure() +
            "): it ends without its end marker";
    // A failed result keeps its own code; only a success becomes DPX_E_COPY_STOPPED.
    if (!dpx::Failed(result)) result = DPX_E_COPY_STOPPED;
  }
  log_.close();
  context_->copyLog = nullptr;
  return result;
}
