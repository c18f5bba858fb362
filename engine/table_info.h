// What the record list of a category shows: the column headings and types of
// the category's DB columns, which columns the user may edit, one row of key
// texts and one DPX_DetailRecord per listed base record, and the table name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/detail_record.h"
#include "engine/detail_records.h"
#include "engine/list_rows.h"

class DPX_ConnectionContext;

class DPX_TableInfo {
 public:
  void setTableName(std::string tableName) { tableName_ = std::move(tableName); }
  const std::string& getTableName() const { return tableName_; }
  void setContext(DPX_ConnectionContext* context) { context_ = context; }
  DPX_ConnectionContext* getContext() const { return context_; }

  // Replaces headings, editable flags and column types.
  void setColumns(std::vector<std::string> headings, std::vector<int32_t> editableFlags,
                  std::vector<int32_t> columnTypes);
  // Appends the host's description and field type of each column of the
  // table (from the field list of the company the add-on runs in). A column
  // the host does not list gets its own name as heading and the alpha type,
  // so headings and types stay parallel to the columns. Returns 1.
  int32_t readFieldTypes(const std::string& tableName, const std::vector<std::string>& columns,
                         std::vector<std::string>& headings, std::vector<int32_t>& types);
  void addListRow(const std::vector<std::string>& row) { listRows_->push_back(row); }
  // Forgets the rows and records listed: a list that failed half way is
  // read again from its first row. A view keeps the rows it was given.
  void clearRows();
  void addRow(const DPX_DetailRecord& record) { detailRecords_.push_back(record); }
  // Appends a record of these names and values. The rows of a list name the
  // same fields: they share the names of the row before when they are equal.
  void addRow(const std::vector<std::string>& keyNames, std::vector<dpx::Variant> keyValues,
              const std::vector<std::string>& names, std::vector<dpx::Variant> values);
  // Appends a record whose listed fields are its key fields (a table's row).
  void addKeyRow(const std::vector<std::string>& keyNames, const std::vector<dpx::Variant>& keyValues);
  void setTextList(std::vector<std::string> names) { textList_ = std::move(names); }

  const std::vector<std::string>& getHeadings() const { return headings_; }
  const std::vector<int32_t>& getEditableFlags() const { return editableFlags_; }
  const DPX_ListRows& getListRows() const { return *listRows_; }
  // The list's texts, for a view that shows them as long as it lives.
  std::shared_ptr<const DPX_ListRows> sharedListRows() const { return listRows_; }
  const std::vector<int32_t>& getColumnTypes() const { return columnTypes_; }
  const std::vector<std::string>& getTextList() const { return textList_; }
  const DPX_DetailRecords& getDetailRecords() const { return detailRecords_; }

 private:
  // The names the rows share, those of the last row when they are the same.
  const std::shared_ptr<const DPX_DetailRecord::Names>& sharedNames(const std::vector<std::string>& keyNames,
                                                                    const std::vector<std::string>& names,
                                                                    bool fieldsAreKeys);

  std::vector<std::string> headings_;
  std::vector<int32_t> editableFlags_;
  // Shared with the record list's view, which may outlive the category's manager.
  std::shared_ptr<DPX_ListRows> listRows_ = std::make_shared<DPX_ListRows>();
  std::vector<int32_t> columnTypes_;
  std::vector<std::string> textList_;
  DPX_DetailRecords detailRecords_;
  std::shared_ptr<const DPX_DetailRecord::Names> rowNames_;  // those of the last row added by names
  std::string tableName_;
  DPX_ConnectionContext* context_ = nullptr;
};
