/*
 * Collects what a category's record list shows. setColumns replaces the column lists wholesale,
 * and readFieldTypes derives headings and types from the host company's field list. The row
 * methods append list texts and detail records. Records added by names share one Names object
 * through sharedNames for as long as consecutive rows name the same fields. clearRows swaps in a
 * new list-row object instead of emptying the one a view may still hold.
 */
#include "engine/table_info.h"

#include "engine/connection_context.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/host/bridge.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

void DPX_TableInfo::setColumns(std::vector<std::string> headings, std::vector<int32_t> editableFlags,
                               std::vector<int32_t> columnTypes) {
  headings_ = std::move(headings);
  editableFlags_ = std::move(editableFlags);
  columnTypes_ = std::move(columnTypes);
}

// Appends to headings and types without clearing them first. Throws HostError E_POINTER when there
// is no context or the context has no company. The field list is scanned again from MoveFirst for
// each column, matching field 0 exactly against the column name; field 6 gives the heading and
// field 2 the type.
int32_t DPX_TableInfo::readFieldTypes(const std::string& tableName, const std::vector<std::string>& columns,
                                      std::vector<std::string>& headings, std::vector<int32_t>& types) {
  dpx::DPX_LogScope log("DPX_TableInfo::readFieldTypes");
  const auto company = context_ ? context_->getCompany() : nullptr;
  if (!company) throw dpx::HostError(dpx::E_POINTER, "DPX_TableInfo", "no company to read the field list from");
  auto fields = company->NewBridge()->GetTableFieldList(tableName);
  for (const auto& column : columns) {
    bool found = false;
    for (fields->MoveFirst(); !fields->EoF(); fields->MoveNext()) {
      if (fields->Field(0).toText() != column) continue;
      headings.push_back(fields->Field(6).toText());
      types.push_back(fields->Field(2).toInt32());
      found = true;
      break;
    }
    if (!found) {
      // Keep the lists parallel to the columns: the record list would show
      // every later column under the wrong heading and type otherwise.
      log.LogWarning("Column %s is not in the field list of %s.", column, tableName);
      headings.push_back(column);
      types.push_back(dpx::fieldtype::kAlpha);
    }
  }
  return 1;
}

// Builds a new Names only when the flag, the key names or the field names differ from the last
// one. Three addRow calls with equal names share one object, while alternating two name sets makes
// a new object on every call. The returned reference is to rowNames_ itself.
const std::shared_ptr<const DPX_DetailRecord::Names>& DPX_TableInfo::sharedNames(
    const std::vector<std::string>& keyNames, const std::vector<std::string>& names, bool fieldsAreKeys) {
  if (!rowNames_ || rowNames_->fieldsAreKeys != fieldsAreKeys || rowNames_->keys != keyNames ||
      rowNames_->fields != names)
    rowNames_ = std::make_shared<const DPX_DetailRecord::Names>(DPX_DetailRecord::Names{keyNames, names, fieldsAreKeys});
  return rowNames_;
}

void DPX_TableInfo::addRow(const std::vector<std::string>& keyNames, std::vector<dpx::Variant> keyValues,
                           const std::vector<std::string>& names, std::vector<dpx::Variant> values) {
  detailRecords_.push_back(DPX_DetailRecord(sharedNames(keyNames, names, false), std::move(keyValues), std::move(values)));
}

void DPX_TableInfo::clearRows() {
  // Replacing the pointer, not emptying the object, leaves any earlier sharedListRows() result
  // with its old rows.
  listRows_ = std::make_shared<DPX_ListRows>();
  detailRecords_.clear();
}

void DPX_TableInfo::addKeyRow(const std::vector<std::string>& keyNames, const std::vector<dpx::Variant>& keyValues) {
  static const std::vector<dpx::Variant> kNoValues;
  // Key rows carry empty field names and set fieldsAreKeys, so mixing them with addRow records
  // starts a new Names object at each switch. kNoValues is one static empty list given to every
  // key row.
  detailRecords_.push_back(sharedNames(keyNames, {}, true), keyValues, kNoValues);
}
