/*
 * Handles the host client's events for the add-on. OnApplicationLoad wraps the host client, keeps
 * the company and applies the superuser gate. Only after the gate passes does it build the
 * connection context and hand it to the GUI controller, then check the user tables, the settings
 * and the menu entry in that order, returning the first failure. Every other event first checks
 * that both the context and the controller exist, so before a load gets past the gate it does
 * nothing. Company events and unload close the window and remove the menu, while the unload query
 * lets a refused close keep the add-on loaded.
 */
#include "ui/my_dispatch.h"

#include <fmt/printf.h>

#include "engine/connection_context.h"
#include "engine/settings_manager.h"
#include "engine/udt_manager.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/framework/string_table.h"
#include "platform/host/company.h"
#include "platform/hostclient/add_on_util.h"
#include "ui/client_application.h"
#include "ui/gui_manager.h"
#include "ui/tools_manager.h"

using dpx::DPX_LogScope;
using dpx::HRESULT;

MyDispatch::MyDispatch() = default;

// The context is released first, then the company and the application wrapper that were handed to
// it.
MyDispatch::~MyDispatch() {
  context_.reset();
  company_.reset();
  application_.reset();
}

HRESULT MyDispatch::OnApplicationLoad(dpx::hostclient::HostClient* application,
                                      std::shared_ptr<dpx::host::Company> company) {
  // A new wrapper is made only when there is none or the host client pointer differs, so a
  // repeated load with the same client keeps the existing wrapper.
  if (!application_ || application_->client() != application)
    application_ = std::make_shared<DPX_ClientApplication>(application);
  DPX_LogScope log("MyDispatch::OnApplicationLoad");
  if (company_ != company) company_ = std::move(company);

  // The gate runs before any context is made, so on a first load a refused user leaves context_
  // and gui_ null and every later event returns S_OK at once.
  if (const HRESULT result = checkSuperUser(company_); result != dpx::S_OK) return result;

  company_->SetXmlExportType(3);
  company_->SetXMLAsString(1);
  context_ = std::make_unique<DPX_ConnectionContext>();
  context_->setApplication(application_);
  context_->setCompany(company_);
  // The controller is a singleton; gui_ only points at it and does not own it.
  gui_ = &DPX_GUIManager::getInstance();
  gui_->initialize(context_.get());

  // These checks stop at the first failure, but the context and the initialized controller stay in
  // place, so later events still act on them.
  if (const HRESULT result = DPX_UDTManager(context_.get()).checkCompany(); dpx::Failed(result)) {
    log.LogError("Failed to check company database");
    return result;
  }
  if (const HRESULT result = DPX_SettingsManager(context_.get()).checkSettings(); dpx::Failed(result)) {
    log.LogError("Failed to check settings");
    return result;
  }
  if (const HRESULT result = gui_->initializeQuillonMenu(); dpx::Failed(result)) {
    log.LogError("Failed to add menu entry for Duplora to the tools menu");
    return result;
  }
  return dpx::S_OK;
}

HRESULT MyDispatch::checkSuperUser(const std::shared_ptr<dpx::host::Company>& company) {
  bool isSuperUser = false;
  DPX_Util::CheckSuperUser(0, company, isSuperUser);
  if (isSuperUser) return dpx::S_OK;
  // The message uses the host's language only when an application wrapper exists, else English;
  // the user name is put into string 10035 printf-style.
  const int language = application_ ? DPX_Util::HostLanguage(application_) : dpx::kHostLanguageEnglish;
  const std::string text = fmt::sprintf(dpx::StringTable::Load(10035, language), company->UserName());
  if (application_) application_->messageBox(text, 1, dpx::StringTable::Load(1, language), "", "");
  // The company is disconnected on every refused check, whether or not a message box could be
  // shown.
  company->Disconnect();
  return dpx::E_FAIL;
}

HRESULT MyDispatch::OnMenuEvent(const dpx::hostclient::MenuEvent& event, bool& bubble) {
  DPX_LogScope log("MyDispatch::OnMenuEvent");
  // Only the before-action phase is handled; the after-action call returns S_OK without acting.
  if (!event.beforeAction) return dpx::S_OK;
  return handleMenuEvent(event.menuUid, bubble);
}

HRESULT MyDispatch::handleMenuEvent(const std::string& menuUid, bool&) {
  DPX_LogScope log("MyDispatch::handleMenuEvent");
  if (!context_ || !gui_) return dpx::S_OK;
  // Any other entry, or a click while the window is already started, is left to the client
  // untouched.
  const std::string own = dpx::hostclient::AddOnUtil::GetMenuUID("DPX_", DPX_ToolsManager::kOpenCommand);
  if (menuUid != own || gui_->isStarted()) return dpx::S_OK;
  const HRESULT result = gui_->startDuplora();
  if (dpx::Failed(result)) {
    log.LogError("Failed to start Duplora");
    return result;
  }
  return dpx::S_OK;
}

HRESULT MyDispatch::OnChangeLanguage() {
  DPX_LogScope log("MyDispatch::OnChangeLanguage");
  if (!context_ || !gui_) return dpx::S_OK;
  return gui_->changeLanguage();
}

HRESULT MyDispatch::OnCompanyEvent(std::shared_ptr<dpx::host::Company> company) {
  // The stored company is replaced before the unload runs; the unload's result is dropped and S_OK
  // is always returned.
  if (company != company_) company_ = std::move(company);
  OnApplicationUnload();
  return dpx::S_OK;
}

HRESULT MyDispatch::OnApplicationUnload() {
  DPX_LogScope log("MyDispatch::OnApplicationUnload");
  if (!context_ || !gui_) return dpx::S_OK;
  // A failed close is only logged: the entry is still disabled and removed, and only the removal's
  // result is returned.
  if (dpx::Failed(gui_->closeDuplora())) log.LogError("Failed to close Duplora");
  DPX_ToolsManager tools(context_.get());
  tools.enableQuillonMenuItem(DPX_ToolsManager::kOpenCommand, false);
  const HRESULT result = tools.removeQuillonMenu();
  if (dpx::Failed(result)) log.LogError("Failed to remove menu of Duplora");
  return result;
}

HRESULT MyDispatch::OnUnloadQuery(bool& proceed) {
  DPX_LogScope log("MyDispatch::OnUnloadQuery");
  if (!context_ || !gui_) return dpx::S_OK;
  // The unload itself cannot be refused: the question is asked here, where
  // the user's answer can still keep the worksheet.
  const HRESULT result = gui_->closeDuplora();
  // Any result other than S_OK keeps the add-on loaded; only a failed result is also logged.
  if (result == dpx::S_OK) return dpx::S_OK;
  proceed = false;
  if (dpx::Failed(result)) log.LogError("Failed to close Duplora");
  return dpx::S_OK;
}

HRESULT MyDispatch::OnFormLoad(const dpx::hostclient::FormEvent&, bool& bubble) {
  DPX_LogScope log("MyDispatch::OnFormLoad");
  // bubble is always set, so the client goes on handling the form.
  bubble = true;
  return dpx::S_OK;
}
