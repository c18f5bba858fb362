/*
 * Supplies the default behaviour of a category manager. Reading in slices falls back to one whole
 * readFromDB. The record list is built from the configuration blocks stored under the category
 * key. The hooks do nothing. Per-table added-match lists reset on a table's first slice, and a
 * block naming an unknown table gets an error plus a copy-log line.
 */
#include "engine/di_interface.h"

#include <algorithm>

#include "engine/configuration_source.h"
#include "engine/di_record_support.h"
#include "platform/framework/log_scope.h"

DPX_DIInterface::DPX_DIInterface(DPX_ConnectionContext* context, std::string categoryKey)
    : m_context(context), m_categoryKey(std::move(categoryKey)) {}

bool DPX_DIInterface::initialize() { return true; }

bool DPX_DIInterface::writesInSlices() const { return false; }

// The whole category is read before any block is handed on, so nothing is bounded here. The status
// returned is readFromDB's, whatever take does.
int32_t DPX_DIInterface::readSlices(const BlockSink& take, std::vector<DPX_DetailRecord> chosen) {
  std::vector<DPX_OperationArgs> blocks;
  const int32_t status = readFromDB(blocks, std::move(chosen));
  for (DPX_OperationArgs& block : blocks) take(block);
  return status;
}

DPX_TableInfo* DPX_DIInterface::readFromFile(dpx::ConfigurationSource* configuration) {
  dpx::DPX_LogScope log("DPX_DIInterface::readFromFile");
  return readStoredList(configuration, true, m_keyProperties, m_properties, "row");
}

DPX_TableInfo* DPX_DIInterface::readStoredList(dpx::ConfigurationSource* configuration, bool lastBlock,
                                               const std::vector<std::string>& keyNames,
                                               const std::vector<std::string>& textNames, const std::string& rowName) {
  // Without a configuration or a stored block, m_tableInfo comes back as it is, including rows
  // from earlier calls.
  if (!configuration) return &m_tableInfo;
  std::vector<DPX_OperationArgs> blocks;
  configuration->getData(m_categoryKey, blocks);
  if (blocks.empty()) return &m_tableInfo;
  // initialize runs only once there is a stored block to list.
  initialize();
  const DPX_OperationArgs& block = lastBlock ? blocks.back() : blocks.front();
  // Rows are appended, one per data item, and are never replaced.
  for (const auto& item : block.dataItems) m_tableInfo.addListRow(parseKeyValues(item, keyNames, textNames, rowName));
  return &m_tableInfo;
}

void DPX_DIInterface::prepareObject(int32_t, const std::shared_ptr<dpx::host::BusinessObject>&, int32_t) {}

void DPX_DIInterface::mapReferences(std::string, std::string&, int32_t) {}

void DPX_DIInterface::adjustXml(int32_t, std::string&) {}

bool DPX_DIInterface::describeFromText(DPX_OperationArgs::DataItem&) { return false; }

bool DPX_DIInterface::knowsField(const std::string& name) const {
  // Each list is searched in turn, and the first match returns true.
  for (const auto* list : {&m_keyColumns, &m_keyProperties, &m_columns, &m_properties, &m_listColumns})
    if (std::find(list->begin(), list->end(), name) != list->end()) return true;
  return false;
}

DPX_AddedKeys& DPX_DIInterface::addedMatches(const DPX_OperationArgs& block) {
  // operator[] makes an empty list for a table seen first. A block not marked continuesTable is a
  // table's first slice and drops the previous list.
  DPX_AddedKeys& added = m_addedMatches[block.tableName];
  if (!block.continuesTable) added.clear();
  return added;
}

void DPX_DIInterface::logUnknownTable(const std::string& table, uint8_t method) const {
  // Replace All hands the block to the removal pass and again to the write
  // pass: the write pass names it, once.
  if (method == 0) return;
  dpx::DPX_LogScope scope("DPX_DIInterface::writeData");
  scope.LogError("The category %s has no table '%s'; its records are not written", m_categoryKey, table);
  dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.start(m_categoryKey, dpx::records::ActionOfMethod(method));
  line.fail("The category has no table '" + table + "'; its records are not written");
  line.write(true);
}
