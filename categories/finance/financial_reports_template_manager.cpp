// Financial report templates: the table family for the templates, with
// their categories and lines following them.
#include "categories/finance/financial_reports_template_manager.h"

#include <utility>

#include "categories/category_support.h"
#include "engine/connection_context.h"
#include "engine/detail_record.h"
#include "engine/di_record_support.h"
#include "engine/operation_args.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"

namespace {

// A template is found in the target by its Name alone. AbsId is its key, and the host's counter 95
// runs over that key. Both the list and the log show AbsId with Name.
DPX_TableCategoryDefinition Definition() {
  DPX_TableCategoryDefinition d;
  d.table = "OFRT";
  d.listSql = "SELECT AbsId, Name FROM OFRT";
  d.counterObjectType = 95;
  d.counterKeyColumn = "AbsId";
  d.matchColumns = {"Name"};
  d.newKeys = true;
  d.keyColumns = {"AbsId"};
  d.columns = {"Name"};
  d.columnFlags = {0};
  d.logColumns = {"AbsId", "Name"};
  return d;
}

}  // namespace

DPX_FinancialReportsTemplateManager::DPX_FinancialReportsTemplateManager(DPX_ConnectionContext* context,
                                                                         const std::string& categoryKey)
    : DPX_TableCategory(context, categoryKey, Definition()) {}

DPX_TableInfo* DPX_FinancialReportsTemplateManager::readFromFile(dpx::ConfigurationSource* configuration) {
  return readStoredList(configuration, false, m_keyColumns, m_columns, "row");
}

DPX_OperationArgs DPX_FinancialReportsTemplateManager::readTemplateRows(const std::string& table,
                                                                        const std::vector<DPX_DetailRecord>& chosen) {
  // With no choice, the whole table travels, read just as the templates are when nothing is
  // chosen.
  if (chosen.empty()) return readBaseTable(table, "", 0);
  // Rows of templates that are not copied would name a template the target
  // may number otherwise: only the chosen templates' rows travel.
  std::string numbers;
  // The chosen keys are joined into an SQL list. Templates keyed 3 and 7 give "3, 7". A record
  // without key values adds nothing.
  for (const DPX_DetailRecord& record : chosen) {
    if (record.getKeyValues().empty()) continue;
    numbers += (numbers.empty() ? "" : ", ") + std::to_string(record.getKeyValue(0).toInt64());
  }
  // If no chosen record had a key, the query becomes "IN (NULL)". That matches no row, so an empty
  // choice of keys never falls back to reading the whole table.
  if (numbers.empty()) numbers = "NULL";
  // On server type 5 the column name is written in double quotes; every other server takes it
  // bare.
  const bool quoted = dpx::records::BaseCompany(m_context)->DbServerType() == 5;
  return readBaseTable(table,
                       "SELECT * FROM " + table + (quoted ? " WHERE \"TemplateId\" IN (" : " WHERE TemplateId IN (") +
                           numbers + ")",
                       1);
}

int32_t DPX_FinancialReportsTemplateManager::readFromDB(std::vector<DPX_OperationArgs>& blocks,
                                                        std::vector<DPX_DetailRecord> chosen) {
  dpx::DPX_LogScope scope("DPX_FinancialReportsTemplateManager::readFromDB");
  // Templates are pushed first. writeData walks the blocks in order, so each template exists in
  // the target before its categories and lines look up its number by name.
  DPX_OperationArgs templates = chosen.empty() ? readBaseTable("OFRT", "", 0) : readBaseRows("OFRT", chosen);
  if (!templates.dataItems.empty()) blocks.push_back(std::move(templates));

  DPX_OperationArgs categories = readTemplateRows("OFRC", chosen);
  // TemplateId is replaced by a dependency on the template's Name. The target's number for that
  // name is then looked up when the row is written.
  resolveDependency(categories, "TemplateId", 2, "OFRT", "AbsId", "Name", "row");
  if (!categories.dataItems.empty()) blocks.push_back(std::move(categories));

  DPX_OperationArgs lines = readTemplateRows("FRC1", chosen);
  resolveDependency(lines, "TemplateId", 2, "OFRT", "AbsId", "Name", "row");
  const bool segmented = DPX_Util::QueryHostFlag(dpx::records::BaseCompany(m_context));
  // An account is named by its FormatCode when the base's host flag is set, else by its AcctName.
  resolveDependency(lines, "AcctCode", 0, "OACT", "AcctCode", segmented ? "FormatCode" : "AcctName", "row");
  if (!lines.dataItems.empty()) blocks.push_back(std::move(lines));
  return 0;
}

void DPX_FinancialReportsTemplateManager::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_FinancialReportsTemplateManager::writeData");
  for (DPX_OperationArgs& block : blocks) {
    if (block.tableName == "OFRT") {
      // This runs on write passes only, before the templates are written. Lines whose account the
      // target lacks are noted on the row of the template that holds them.
      if (method != 0) noteLinesLeftOut(block, blocks);
      writeTemplates(block, method);
    } else if (method == 0) {
      // The removal pass removed the categories and lines with their templates;
      // the write pass writes them once their templates have their numbers.
      continue;
    } else if (block.tableName == "OFRC") {
      writeTemplateRows(block, {"TemplateId"}, {"CatId", "TemplateId"}, {"TemplateId", "Name"});
    } else if (block.tableName == "FRC1") {
      writeTemplateRows(block, {"TemplateId", "AcctCode"}, {"AcctCode", "CatId", "TemplateId"},
                        {"TemplateId", "AcctCode"});
    } else {
      logUnknownTable(block.tableName, method);
    }
  }
  // Set again here because writeTemplateRows may have left it cleared.
  m_logRecords = 1;
}

void DPX_FinancialReportsTemplateManager::noteLinesLeftOut(DPX_OperationArgs& templates,
                                                           const std::vector<DPX_OperationArgs>& blocks) {
  for (const DPX_OperationArgs& block : blocks) {
    if (block.tableName != "FRC1") continue;
    DPX_OperationArgs lines;
    // The lines are copied into a block of their own, which is checked against the target. The
    // caller's block is left as read.
    lines.setWithValues(m_categoryKey, "FRC1", m_context, 1, DPX_OperationArgs::kTableRows);
    lines.dataItems = block.dataItems;
    // A line names its template by the template's name.
    dpx::categories::NoteOnMainRows(
        templates, "Name", rowsTheTargetCannotTake(lines, "AcctCode", "row", DPX_AccountByCodeOrName()),
        "TemplateId",
        "Account line", dpx::categories::TargetHasNoSuch("account"));
  }
}

void DPX_FinancialReportsTemplateManager::writeTemplates(DPX_OperationArgs& block, uint8_t method) {
  m_logRecords = 1;
  block.setWithValues(m_categoryKey, "OFRT", m_context, 1, DPX_OperationArgs::kTableRows);
  if (method == 0) {
    deleteTargetRows(block, m_listColumns, "", 0);
    // Categories and lines of removed templates would name nothing.
    m_logRecords = 0;
    // Lines are deleted before categories, across every template. m_logRecords is cleared, so
    // these deletions write no log lines of their own.
    for (const char* table : {"FRC1", "OFRC"}) {
      DPX_OperationArgs rows;
      rows.setWithValues(m_categoryKey, table, m_context, 1, DPX_OperationArgs::kTableRows);
      deleteTargetRows(rows, {"TemplateId", "CatId"}, "", 0);
    }
    m_logRecords = 1;
    return;
  }
  // Method 2 only updates and method 3 only adds. Any other method copies. The last two number new
  // templates through counter 95 over AbsId.
  buildObjectXml(block, "Name", m_listColumns, "Name", method);
  if (method == 2)
    updateTargetRows(block);
  else if (method == 3)
    addTargetRows(block, 95, "AbsId");
  else
    copyTableRecords(block, 95, "AbsId");
}

void DPX_FinancialReportsTemplateManager::writeTemplateRows(DPX_OperationArgs& block,
                                                            const std::vector<std::string>& references,
                                                            const std::vector<std::string>& matchColumns,
                                                            const std::vector<std::string>& logColumns) {
  // Rows are written without log lines; logging comes back at the end of the method.
  m_logRecords = 0;
  const std::string table = block.tableName;
  block.setWithValues(m_categoryKey, table, m_context, 1, DPX_OperationArgs::kTableRows);
  // A row whose template or account the target lacks is not written.
  for (const std::string& field : references)
    mapDependenciesToTarget(block, field, "row",
                            field == "AcctCode" ? DPX_AccountByCodeOrName()
                                                : DPX_DeclaredReferences{{"OFRT", "AbsId", {"Name"}}});
  // Categories are matched by CatId and TemplateId. Lines are matched by AcctCode, CatId and
  // TemplateId. Method 4 is passed whatever the pass's method is.
  buildTableXml(block, matchColumns, logColumns, matchColumns, 4);
  copyTableRecords(block, -1, "Code");
  m_logRecords = 1;
}
