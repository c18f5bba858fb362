// The family of table categories: rows of one host table without a business
// object, read and written by SQL. A category of this family differs from the
// others only in its table, its lists and a few constants, which its class
// (or its row of a definition table) hands to this base as a
// DPX_TableCategoryDefinition; the slots are shared.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "categories/list_text.h"
#include "categories/object_category.h"
#include "categories/reference_field.h"
#include "engine/added_keys.h"
#include "engine/di_interface.h"
#include "engine/di_record_support.h"

// A column of the target's records that names rows of a category's table by
// one of its columns: while a record names a row, the removal pass keeps it.
struct DPX_NamingColumn {
  std::string keyColumn;  // the category's column that is named
  std::string table;      // the table of the records that name it
  std::string column;     // their column holding the name
  // Where the rows of `table` name records of several kinds, the column that
  // holds the kind and the kind that names the category's rows (a discount
  // group names an item property under object type 8); empty: every row.
  std::string kindColumn{};
  std::string kind{};
};

// Every member has an initializer, so a category may give only the leading
// members in braces.
struct DPX_TableCategoryDefinition {
  std::string table{};                      // the category's host table, such as "OADF"
  std::string listSql{};                    // the record list's SELECT: key columns, then columns
  int32_t counterObjectType = -1;           // ONNM object code moved past new keys; -1: none
  std::string counterKeyColumn{};           // the numeric key column MAX is read of (and that a new row's key goes to)
  std::vector<std::string> matchColumns{};  // a row's counterpart in the target; empty: the key columns
  std::string deleteFilter{};               // WHERE clause of the removal pass; empty: every row
  // The same filter as server type 5 reads it, used as it stands; empty: the
  // removal rewrites deleteFilter for that server type.
  std::string deleteFilterQuoted{};
  std::string readAllSql{};  // the rows a copy of the whole category reads; empty: every row
  // The table's primary key. A copy of the whole category reads the table in
  // its order and, without readAllSql or dependents, a bounded slice of rows
  // at a time, so that no copy holds all of a large table.
  std::vector<std::string> tableKey{};
  // The removal pass runs as plain SQL, past the host's own check of what
  // records name: a row that a target record still names stays, and its
  // line says so.
  std::vector<DPX_NamingColumn> keptWhileNamed{};
  // Before a write the row takes the key of its counterpart in the target
  // (update) or the target's highest key + 1 (insert), in counterKeyColumn.
  bool newKeys = false;
  // The column whose value the target holds once, where rows are matched by
  // their key: a row whose value the target holds under another key is that
  // target row. It is not written again under its own key (that would leave
  // two rows of one name); its line names the target's row.
  std::string uniqueNameColumn{};
  std::vector<DPX_ListText> listTexts{};  // record-list cells shown as texts
  // Fields of the rows that name rows of other tables, translated into the target's keys.
  std::vector<DPX_ReferenceField> references{};
  // Plain tables whose rows belong to the category's rows (written without
  // copy-log lines, by their own fixed method).
  std::vector<DPX_DependentBlock> dependents{};
  std::vector<size_t> textColumns{};  // columns the record list shows names in, sorted as text

  // The manager's lists; a class that fills them itself leaves these empty.
  std::vector<std::string> keyColumns{};
  std::vector<std::string> columns{};
  std::vector<int32_t> columnFlags{};
  std::vector<std::string> logColumns{};  // the copy log's code and description
};

class DPX_TableCategory : public DPX_DIInterface {
 public:
  DPX_TableCategory(DPX_ConnectionContext* context, const std::string& categoryKey,
                    DPX_TableCategoryDefinition definition);

  bool initialize() override;
  int32_t readFromDB(std::vector<DPX_OperationArgs>& blocks, std::vector<DPX_DetailRecord> chosen) override;
  int32_t readSlices(const BlockSink& take, std::vector<DPX_DetailRecord> chosen) override;
  DPX_TableInfo* readFromFile(dpx::ConfigurationSource* configuration) override;
  DPX_TableInfo* collectDetails() override;
  void writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) override;
  bool writesInSlices() const override;
  void mapReferences(std::string table, std::string& xml, int32_t mode) override;

  const DPX_TableCategoryDefinition& definition() const { return m_definition; }
  // The keys the rows of this write pass got in the target, by their keys in
  // the base (the first key a row got when it was written twice), kept when
  // a dependent table follows them.
  const std::map<std::string, std::string>& writtenKeys() const { return m_writtenKeys; }

 protected:
  // "Find by name or next number": an updated row takes the key of the
  // target's row with the same name, an inserted row the target's highest key
  // + 1. Extra conditions narrow the name lookup (a group type, say).
  void mapByNameOrNextNumber(const std::string& table, std::string& xml, int32_t mode, const std::string& keyColumn,
                             const std::string& nameColumn,
                             const std::vector<std::pair<std::string, std::string>>& extraConditions = {});
  // The same, with the row's counterpart found by several of its columns.
  void mapByColumnsOrNextNumber(const std::string& table, std::string& xml, int32_t mode,
                                const std::string& keyColumn, const std::vector<std::string>& lookupColumns,
                                const std::vector<std::pair<std::string, std::string>>& fixedConditions);
  // The columns a row is matched with the target's by.
  const std::vector<std::string>& matchColumns() const;
  // The rows of the dependent tables that go with the main block (blocks[mainBlock]).
  void readDependents(std::vector<DPX_OperationArgs>& blocks, size_t mainBlock);
  // Matches one slice of the main table's rows with the target and writes it by the method.
  void writeRows(DPX_OperationArgs& block, const std::vector<std::string>& match, uint8_t method);
  // Writes the matched rows of a slice by the method.
  void writeMatchedRows(DPX_OperationArgs& block, uint8_t method);
  // Whether a matched row may be written under its own key, checked against
  // the target as the rows before it left it. A row whose unique name the
  // target holds under another key is that row: it gets its line naming it
  // and is not written; so is a row that would rename a target row an
  // earlier row was found as, or whose name the target holds more than once.
  bool mayWriteUnderItsKey(const DPX_OperationArgs::DataItem& item);
  void writeDependent(DPX_OperationArgs& block, const DPX_DependentBlock& dependent);
  // Names, on the lines of the main rows about to be written, their rows in
  // `blocks` that a record they name keeps out of the target.
  void noteDependentsLeftOut(DPX_OperationArgs& main, const std::vector<DPX_OperationArgs>& blocks);
  // A dependent row's line names it as a user knows it, not by the keys it
  // took in the target: its main row by that row's name, a referenced row by
  // its shown values (an alert's recipient: the alert's name, the user's code).
  void nameDependentRows(DPX_OperationArgs& block, const DPX_DependentBlock& dependent);
  // The removal pass: the dependents' rows its filters select, before the main rows.
  void removeDependents();
  // The removal pass of the main table: the rows its filter selects, but
  // those the base has too (the write pass replaces them) and those that
  // target records still name.
  void removeRows(DPX_OperationArgs& block);
  // Keeps the match keys of a slice of the base's rows for the removal pass.
  void noteBaseRows(const DPX_OperationArgs& block);
  // A listed row after its list texts: a category whose texts depend on the
  // row's own values changes it here.
  virtual void adjustListRow(std::vector<std::string>& row, DPX_ListTextObjects& objects);

  DPX_TableCategoryDefinition m_definition;

 private:
  // The target's fields of the table, read by the first key lookup.
  std::vector<dpx::records::FieldInfo> m_targetFields;
  bool m_targetFieldsRead = false;
  std::map<std::string, std::string> m_writtenKeys;
  // The name of each row written (its last list column), by its key in the target.
  std::map<std::string, std::string> m_writtenNames;
  // The key the row being written takes (base key, target key, mode): kept
  // in m_writtenKeys only once the row is in the target under it, so that a
  // refused row's dependents never follow the next row that takes its key.
  struct PendingKey {
    std::string baseKey;
    std::string targetKey;
    int32_t mode = 0;
    std::string name;
  };
  std::optional<PendingKey> m_pendingKey;
  // The target keys of the rows found by their unique name, with the base
  // key of the row found as each.
  std::map<std::string, std::string> m_foundByName;
  // The match keys of the base's rows the removal pass has seen, over
  // every slice of the table, held compactly: a million item prices fit.
  DPX_AddedKeys m_baseRows;
  void keepPendingKey();
};
