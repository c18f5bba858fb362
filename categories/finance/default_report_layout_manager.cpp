// Default report layouts: the users' rows of RDFL and the document types' rows of RTYP.
#include "categories/finance/default_report_layout_manager.h"

#include "platform/framework/log_scope.h"

namespace {

// A report is found in RDOC by its DocCode, and in another company by its DocName and TypeCode.
// The field is left blank for ReportIn to fill.
const DPX_ReferenceField kReport{"", "", "RDOC", "DocCode", {"DocName", "TypeCode"}, 0};

// RDFL and RTYP hold the report code under different column names, so each gets a copy of kReport
// with only that field set.
DPX_ReferenceField ReportIn(const char* field) {
  DPX_ReferenceField report = kReport;
  report.field = field;
  return report;
}

// Built once, on the first call. RDFL rows are keyed by document code, user and partner, and the
// user column UserId is translated through OUSR by USER_CODE.
const DPX_UserRowTable& UserReports() {
  static const DPX_UserRowTable rows{"RDFL",
                                     {"DoumntDode", "UserId", "CardCode"},
                                     {"DfltReport", "UserId"},
                                     "UserId",
                                     {{"UserId", "", "OUSR", "USERID", {"USER_CODE"}, 0}, ReportIn("DfltReport")}};
  return rows;
}

// RTYP rows are keyed by CODE alone and name no user column.
const DPX_UserRowTable& TypeReports() {
  static const DPX_UserRowTable rows{"RTYP", {"CODE"}, {"CODE", "DEFLT_REP"}, "", {ReportIn("DEFLT_REP")}};
  return rows;
}

}  // namespace

DPX_DefaultReportLayoutManager::DPX_DefaultReportLayoutManager(DPX_ConnectionContext* context,
                                                               const std::string& categoryKey)
    : DPX_UserDefaultsCategory(context, categoryKey, false, true) {}

int32_t DPX_DefaultReportLayoutManager::readFromDB(std::vector<DPX_OperationArgs>& blocks,
                                                   std::vector<DPX_DetailRecord> chosen) {
  dpx::DPX_LogScope scope("DPX_DefaultReportLayoutManager::readFromDB");
  DPX_OperationArgs users = readUsers(chosen);
  if (!users.dataItems.empty()) blocks.push_back(std::move(users));
  DPX_OperationArgs userRows = readUserRows(UserReports(), chosen);
  if (!userRows.dataItems.empty()) blocks.push_back(std::move(userRows));
  // The document types' rows go whole, also when there is none.
  DPX_OperationArgs typeRows = readUserRows(TypeReports(), {});
  // Set even when nothing was read, so the RTYP block always reaches the writer, named as table
  // rows.
  typeRows.setWithValues(m_categoryKey, "RTYP", m_context, 1, DPX_OperationArgs::kTableRows);
  blocks.push_back(std::move(typeRows));
  return 0;
}

void DPX_DefaultReportLayoutManager::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_DefaultReportLayoutManager::writeData");
  if (method == 0) return;
  // The users' rows first, each user with its one line; then the document
  // types' rows, without lines.
  writeUsersRows(blocks, UserReports(), 4, method);
  for (DPX_OperationArgs& block : blocks) {
    if (block.tableName == TypeReports().table) {
      // Logging is off only while RTYP is written, so its rows get no lines, and it is switched
      // back on for what follows.
      m_logRecords = 0;
      writeUserRows(block, TypeReports(), 4);
      m_logRecords = 1;
    } else if (block.tableName != m_definition.table && block.tableName != UserReports().table) {
      logUnknownTable(block.tableName, method);
    }
  }
}
