// Opening a worksheet (its file, the template, the companies it names, the
// base configuration file and the category managers of its tree) and saving it.
#include "worksheet/worksheet_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/printf.h>

#include "engine/company_handle.h"
#include "engine/connection_context.h"
#include "engine/dom_parser.h"
#include "engine/resource_manager.h"
#include "engine/ui_services.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/framework/string_table.h"
#include "platform/framework/text.h"
#include "platform/host/company.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/worksheet_template_manager.h"

using dpx::DPX_LogScope;
using dpx::E_FAIL;
using dpx::HRESULT;
using dpx::S_OK;

namespace {

// Ids of texts in the host string table; HostText loads each of them in the interface language.
constexpr uint32_t kLoadingConfigurationFile = 10012;
constexpr uint32_t kReadingFromCompany = 10060;
constexpr uint32_t kSavingWorksheet = 10013;
constexpr uint32_t kFailedToSave = 10017;
constexpr uint32_t kInvalidData = 10036;
constexpr uint32_t kChooseOtherTarget = 10031;
constexpr uint32_t kChangeBaseQuestion = 10032;

// Root element name of a worksheet file; saveWorksheet also takes its end tag as the sign that the
// serialized text is complete.
const char* const kRoot = "twinlyWorksheet";

// A new company object that describes a company the worksheet names.
HRESULT DescribeCompany(DPX_CompanyHandle& handle, int serverType, const std::string& server, bool trusted,
                        const std::string& dbUser, const std::string& database, const std::string& user) {
  std::shared_ptr<dpx::host::Company> company;
  const HRESULT hr = DPX_ConnectionContext::CreateCompanyInstance(company);
  if (hr < 0) return hr;
  // The company is attached to the handle first, since the server type and the trusted flag are
  // set on the company object itself; a failure to create it returns before the handle is touched.
  handle.setCompany(company);
  company->SetDbServerType(serverType);
  handle.setServer(server);
  company->SetUseTrusted(trusted);
  handle.setDbUserName(dbUser);
  handle.setCompanyDB(database);
  handle.setUserName(user);
  return S_OK;
}

// Progress bounds are 16-bit: larger counts are clamped, so 70000 nodes give a bound of 65535.
uint16_t ProgressBound(size_t n) { return static_cast<uint16_t>(std::min<size_t>(n, 0xFFFF)); }

}  // namespace

std::string HostText(uint32_t id) { return dpx::StringTable::Load(id, dpx::Ui().getLanguage()); }

// keyTable_ is the resource manager's single instance, used to turn string keys read from the file
// into string ids.
DPX_WorksheetManager::DPX_WorksheetManager(DPX_ConnectionContext* context)
    : context_(context), keyTable_(&DPX_ResourceManager::getInstance()) {}

// Returns 0 when there is no context, no company or no note for the number in the database;
// otherwise the note's key is looked up in the key table.
uint32_t DPX_WorksheetManager::noteStringId(int number) {
  if (context_ == nullptr) return 0;
  std::shared_ptr<dpx::host::Company> company = context_->getCompany();
  if (!company) return 0;
  std::string noteKey;
  if (DPX_Util::GetNoteFromDB(0, company, number, noteKey) != S_OK) return 0;
  return keyTable_->getStringId(noteKey);
}

// Two ways in: a worksheet without a file path, or any nonzero mode, is built from the template
// and the current connection; otherwise the file is read, merged with the template, and its base
// and target companies are logged into. Both ways then need a source and load the details.
HRESULT DPX_WorksheetManager::openWorksheet(DPX_Worksheet& worksheet, unsigned char mode) {
  DPX_LogScope log("DPX_WorksheetManager::openWorksheet");
  DPX_WorksheetTemplateManager& tpl = DPX_WorksheetTemplateManager::getInstance(context_);

  if (worksheet.isFilePathEmpty() || mode != 0) {
    worksheet.setConnectionFields(*context_);
    worksheet.releaseDataInterfaces();
    tpl.getWorksheetTemplate(worksheet);
  } else {
    // The worksheet is refilled from the file: nothing of an earlier one stays.
    worksheet.releaseDataInterfaces();
    worksheet.getNodes().clear();
    // A read failure returns at once; the template merge runs only after a successful read.
    HRESULT hr = readWorksheet(worksheet, worksheet.getFilePath());
    if (hr < 0) return hr;
    hr = tpl.updateWorksheetFromTemplate(worksheet);
    // Strings are refreshed before the merge result is checked, so display names are current also
    // when the open fails.
    updateStrings(worksheet);
    // On a failed merge, the first node whose leaf id the template lacks gives the reason in
    // failure_; if every node is known, failure_ stays empty as the successful read left it.
    if (hr < 0) {
      for (const DPX_WorksheetNode& node : worksheet.getNodes()) {
        if (tpl.hasNode(node.getLeafId())) continue;
        failure_ = fmt::sprintf("it holds the unknown leaf id %s, which the program's category tree does not have",
                                node.getLeafId());
        break;
      }
      return hr;
    }

    context_->setCopyMethod(worksheet.getCopyMethod());
    context_->setResponseToCopyFailure(worksheet.getRTCF());
    context_->setFailRecordsForMissingFields(worksheet.isFRFMUDF());
    context_->setForceBackup(worksheet.isBackup());

    // Any result other than S_OK ends the open, including S_FALSE when the user leaves the company
    // choice.
    if (worksheet.hasSourceDB()) {
      hr = loginBaseCompany(worksheet);
      if (hr != S_OK) return hr;
    }
    // Target file and name come from the worksheet first; a successful target login may replace
    // the name with the chosen company's.
    context_->setTargetFile(worksheet.getTargetFile());
    context_->setTargetName(worksheet.getTargetCompanyName());
    if (!worksheet.getTargetDB().empty()) {
      hr = loginTargetCompany(worksheet);
      if (hr != S_OK) return hr;
    }
  }

  // Checked on both ways in: a worksheet needs either a base configuration file or a source
  // database.
  if (!worksheet.isSourceFromFile() && !worksheet.hasSourceDB()) {
    log.LogError("No source configuration defined. Can't open worksheet.");
    DPX_Util::ShowError(HostText(kInvalidData), false);
    return E_FAIL;
  }

  if (worksheet.isSourceFromFile()) {
    DPX_ConfigurationManager* configuration = dpx::Ui().getConfigurationManager();
    if (configuration == nullptr) {
      log.LogError("No configuration manager to read the base configuration file");
      return E_FAIL;
    }
    const HRESULT hr = configuration->openConfiguration(worksheet, false);
    if (hr < 0) return hr;
    // Read again after openConfiguration, which is handed the worksheet, so the context gets the
    // copy settings as they stand after the configuration file was read.
    context_->setCopyMethod(worksheet.getCopyMethod());
    context_->setResponseToCopyFailure(worksheet.getRTCF());
    context_->setFailRecordsForMissingFields(worksheet.isFRFMUDF());
  }

  // The progress text tells which source the details come from; the bound is the leaf count,
  // clamped to 16 bits.
  DPX_Util::SetProgress(HostText(worksheet.isSourceFromFile() ? kLoadingConfigurationFile : kReadingFromCompany), 0,
                        ProgressBound(static_cast<size_t>(worksheet.getLeafCount())));
  {
    dpx::WaitCursor wait;
    // An exception while updating details is only logged: the open still returns S_OK with the
    // worksheet as far as it got.
    try {
      updateDetails(worksheet);
    } catch (const dpx::HostError& e) {
      log.LogError("%s", formatComError(e));
    } catch (const std::exception& e) {
      log.LogError("Exception during update of configuration details");
      log.LogError("%s", e.what());
    }
  }
  DPX_Util::ResetProgress();
  return S_OK;
}

// Uses the context's own company when the worksheet's source describes the same connection;
// otherwise the user picks a company until its server type, server and database match the
// worksheet's, or until a different one is accepted (Yes) or the choice is cancelled (S_FALSE).
HRESULT DPX_WorksheetManager::loginBaseCompany(DPX_Worksheet& worksheet) {
  DPX_LogScope log("DPX_WorksheetManager::openWorksheet");
  DPX_CompanyHandle handle;
  HRESULT hr = DescribeCompany(handle, worksheet.getSourceServerType(), worksheet.getSourceServer(),
                               worksheet.isSourceServerUseTrusted(), worksheet.getSourceServerUser(),
                               worksheet.getSourceDB(), worksheet.getSourceUser());
  if (hr < 0) return hr;
  std::shared_ptr<dpx::host::Company> company = handle.getCompany();

  const DPX_CompanyHandle own(context_->getCompany());
  if (DPX_Util::SameConnection(handle, own)) {
    context_->setBaseCompany(context_->getCompany());
    return S_OK;
  }

  // Set when the user accepts a base company that differs from the worksheet's; the worksheet is
  // then rebuilt from the template.
  bool renew = false;
  for (;;) {
    const std::string name = handle.getCompanyName();
    // Any nonzero result of the form ends the login with S_FALSE; the form opens with the handle's
    // company name, or the worksheet's source company name when the handle has none.
    if (dpx::Ui().showChooseCompanyForm(handle, name.empty() ? worksheet.getSourceCompanyName() : name) != 0) {
      return dpx::S_FALSE;
    }
    company = handle.getCompany();
    // A handle without a company never matches and goes on to the question.
    if (company && DPX_Util::CompareNames(company->DbServerType(), worksheet.getSourceServerType(), handle.getServer(),
                                          worksheet.getSourceServer(), handle.getCompanyDB(), worksheet.getSourceDB())) {
      break;
    }
    // Cancel ends the login and Yes keeps the chosen company; any other answer shows the form
    // again.
    const int answer = DPX_Util::AskQuestion(HostText(kChangeBaseQuestion), true, 2);
    if (answer == dpx::mb::kIdCancel) return dpx::S_FALSE;
    if (answer == dpx::mb::kIdYes) {
      renew = true;
      break;
    }
  }
  context_->setBaseCompany(company);

  // Accepting another base discards the worksheet's data interfaces and rebuilds it from the
  // template, then stores the new server type, server and database so the worksheet names the
  // chosen base.
  if (renew) {
    worksheet.setModified(true);
    worksheet.releaseDataInterfaces();
    DPX_WorksheetTemplateManager::getInstance(context_).getWorksheetTemplate(worksheet);
    worksheet.setSourceServerType(company->DbServerType());
    worksheet.setSourceServer(handle.getServer());
    worksheet.setSourceDB(handle.getCompanyDB());
  }
  // The trusted flag and the user names follow the company actually logged into; each change marks
  // the worksheet modified so a later save records it.
  if (worksheet.isSourceServerUseTrusted() != company->UseTrusted()) {
    worksheet.setSourceServerUseTrusted(company->UseTrusted());
    worksheet.setModified(true);
  }
  if (worksheet.getSourceServerUser() != handle.getDbUserName()) {
    worksheet.setSourceServerUser(handle.getDbUserName());
    worksheet.setModified(true);
  }
  if (worksheet.getSourceUser() != handle.getUserName()) {
    worksheet.setSourceUser(handle.getUserName());
    worksheet.setModified(true);
  }
  return S_OK;
}

// Reuses the context's own company, then its base company, when the worksheet's target describes
// the same connection; only otherwise is the user asked to choose.
HRESULT DPX_WorksheetManager::loginTargetCompany(DPX_Worksheet& worksheet) {
  DPX_LogScope log("DPX_WorksheetManager::openWorksheet");
  DPX_CompanyHandle handle;
  const HRESULT hr = DescribeCompany(handle, worksheet.getTargetServerType(), worksheet.getTargetServer(),
                                     worksheet.isTargetServerUseTrusted(), worksheet.getTargetServerUser(),
                                     worksheet.getTargetDB(), worksheet.getTargetUser());
  if (hr < 0) return hr;

  const DPX_CompanyHandle own(context_->getCompany());
  if (DPX_Util::SameConnection(handle, own)) {
    context_->setTargetCompany(context_->getCompany());
    context_->setTargetName(own.getCompanyName());
    return S_OK;
  }
  const DPX_CompanyHandle base(context_->getBaseCompany());
  if (DPX_Util::SameConnection(handle, base)) {
    context_->setTargetCompany(context_->getBaseCompany());
    context_->setTargetName(base.getCompanyName());
    return S_OK;
  }
  for (;;) {
    const std::string name = handle.getCompanyName();
    if (dpx::Ui().showChooseCompanyForm(handle, name.empty() ? worksheet.getTargetCompanyName() : name) != 0) {
      return dpx::S_FALSE;
    }
    // The target may not be the base company: choosing it shows an error and opens the form again,
    // until another company is chosen or the form is left with S_FALSE.
    if (DPX_Util::SameCompany(handle.getCompany(), context_->getBaseCompany())) {
      DPX_Util::ShowError(HostText(kChooseOtherTarget), false);
      continue;
    }
    context_->setTargetCompany(handle.getCompany());
    context_->setTargetName(handle.getCompanyName());
    return S_OK;
  }
}

// The steps run in a lambda so each failure can return early; after it, status, report and reason
// decide whether the user sees an error message. Only on success do the context and the worksheet
// take the new path.
HRESULT DPX_WorksheetManager::saveWorksheet(DPX_Worksheet& worksheet, const std::string& path) {
  DPX_LogScope log("DPX_WorksheetManager::saveWorksheet");
  // Starts as E_FAIL, so a step that returns without setting it counts as a failure.
  HRESULT status = E_FAIL;
  // Cleared only when the version attribute cannot be added; that failure is then logged but not
  // shown to the user.
  bool report = true;
  failure_.clear();
  std::string reason;  // why the file could not be written, shown with the message
  DPX_DOMParser dom;
  [&] {
    // A link, a device or a file of the server's own at the name is left as it is.
    if (!(reason = DPX_Util::SaveRefusal(path)).empty()) {
      failure_ = fmt::sprintf("the file '%s' could not be written: %s", path, reason);
      log.LogError("Failed to save worksheet: %s", failure_);
      return;
    }
    // A fresh document with only the empty root element, to which the header and the body are
    // added.
    if (!dom.loadXML(fmt::sprintf("<%s></%s>", kRoot, kRoot))) {
      log.LogError("Failed to load xml: '%s'", dom.getErrors());
      return;
    }
    if (addXmlAttribute(dom, "version", "1.0") < 0) {
      log.LogError("Failed to add attribute '%s' with value '%s': '%s'", "version", "1.0", dom.getErrors());
      status = E_FAIL;
      report = false;
      return;
    }
    // The header is added with the cursor moved into it, so writeHeaderDataToXML puts its elements
    // inside.
    if ((status = addXmlElement(dom, "header", "", true)) < 0) {
      log.LogError("Failed to add header section: '%s'", dom.getErrors());
      return;
    }
    status = writeHeaderDataToXML(worksheet, dom);
    if (status < 0) log.LogError("Failed to write worksheet header data");
    // Back up to the root, also after a failed header write, so the body becomes the header's
    // sibling.
    dom.move(0, false);
    if (status < 0) return;
    // The cursor moves into the body; writeTreeDataToXML nests the nodes under it.
    if ((status = addXmlElement(dom, "body", "", true)) < 0) {
      log.LogError("Failed to add body section: '%s'", dom.getErrors());
      return;
    }
    DPX_Util::SetProgress(HostText(kSavingWorksheet), 0, ProgressBound(worksheet.getNodes().size()));
    {
      dpx::WaitCursor wait;
      // Only standard exceptions are caught here, and each becomes E_FAIL.
      try {
        status = writeTreeDataToXML(worksheet, dom);
      } catch (const std::exception& e) {
        log.LogError("Exception while writing worksheet selection data: %s", e.what());
        status = E_FAIL;
      }
    }
    DPX_Util::ResetProgress();
    if (status < 0) {
      log.LogError("Failed to write worksheet selection data");
      return;
    }
    // writeTreeDataToXML leaves the cursor on the last node written; it is reset before the
    // document is serialized.
    dom.resetCursor();
    // The whole document is written to a temporary file that replaces the old
    // one only when every byte arrived: a failed save keeps the old worksheet.
    // The serializer hands back what it managed to write: a text that does not
    // end with the root's end tag is not the whole worksheet.
    const std::string text = dom.serialize(true);
    const std::string closing = fmt::sprintf("</%s>", kRoot);
    // Cleared so that a nonzero errno afterwards comes from the write; when it stays 0 the reason
    // reads "the write failed".
    errno = 0;
    // The completeness check comes first, so an incomplete text is never written and the old file
    // stays as it was.
    if (text.size() < closing.size() || text.compare(text.size() - closing.size(), closing.size(), closing) != 0 ||
        !dpx::WriteUtf16File(path, text, true)) {
      const int error = errno;
      // Recomputed to tell the two failures apart: with a whole text the write failed and the
      // reason is the system's text for errno (ENOSPC gives the no-space message); otherwise the
      // reason names the incomplete text plus the parser's first error, and failure_ holds that
      // reason alone.
      const bool whole =
          text.size() >= closing.size() && text.compare(text.size() - closing.size(), closing.size(), closing) == 0;
      reason = whole ? std::string(error != 0 ? std::strerror(error) : "the write failed")
                     : "the worksheet's text could not be made whole" +
                           (dom.firstError().empty() ? std::string() : ": " + dom.firstError());
      failure_ = whole ? fmt::sprintf("the file '%s' could not be written: %s", path, reason) : reason;
      log.LogError("Failed to save worksheet: %s", failure_);
      status = E_FAIL;
      return;
    }
    status = S_OK;
  }();
  // The user sees the string table's failure message formatted with the path, with the reason
  // appended when there is one.
  if (status < 0) {
    if (!report) return status;
    log.LogError("Failed to save worksheet to file '%s'", path);
    DPX_Util::ShowError(fmt::sprintf(HostText(kFailedToSave), path) + (reason.empty() ? "" : ": " + reason), false);
    return status;
  }
  // Only a complete save records the path in the context and the worksheet and clears the modified
  // mark.
  if (context_ != nullptr) context_->setWorksheetFile(path);
  worksheet.setFilePath(path);
  worksheet.setModified(false);
  return S_OK;
}

// Builds a multi-line text from the error's code, meaning, source and description. A meaning
// reported as "Unknown error" for a code from 0x80040201 to 0x8004FFFF becomes an IDispatch error
// number: 0x80040205 gives "IDispatch error #5".
std::string DPX_WorksheetManager::formatComError(const dpx::HostError& error) {
  const auto code = static_cast<uint32_t>(error.code());
  std::string meaning = dpx::StatusMessage(error.code());
  if (meaning.rfind("Unknown error", 0) == 0 && code >= 0x80040201u && code <= 0x8004FFFFu) {
    meaning = fmt::sprintf("IDispatch error #%d", static_cast<int>(code - 0x80040200u));
  }
  while (!meaning.empty() && (meaning.back() == '\n' || meaning.back() == '\r')) meaning.pop_back();
  return fmt::sprintf("Com Error\nCode = %d\nCode meaning = %s\nSource = %s\nDescription = %s\n",
                      static_cast<int>(error.code()), meaning, error.source(), error.description());
}
