// Shared slots of the table categories.
#include "categories/table_category.h"

#include <algorithm>

#include "categories/category_support.h"
#include "categories/key_by_name.h"
#include "engine/company_transaction.h"
#include "engine/configuration_source.h"
#include "engine/connection_context.h"
#include "engine/dom_parser.h"
#include "engine/operation_args.h"
#include "engine/record_text.h"
#include "engine/sql_statement.h"
#include "engine/util.h"
#include "platform/framework/host_error.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace rt = dpx::recordtext;

namespace {

// The first "row" of a table record; npos when it has none.
size_t FirstRow(const std::string& xml) {
  const size_t root = rt::RootElement(xml);
  return root == rt::npos ? rt::npos : rt::FindDescendant(xml, root, "row");
}

// Calls `visit` with the start and end of every "row" of a table record.
template <class Visit>
void ForEachRow(const std::string& xml, Visit visit) {
  for (size_t row = FirstRow(xml); row != rt::npos && rt::TagName(xml, row) == "row";) {
    const size_t end = rt::ElementEnd(xml, row);
    if (end == rt::npos) return;
    const size_t next = rt::NextSiblingElement(xml, row);
    visit(row, end);
    row = next;
  }
}

// The value of the row's field `column`, the field named with ASCII case
// ignored, as the writer takes a row's fields; its place in `field`, when
// asked for.
bool RowValue(const std::string& xml, size_t row, const std::string& column, std::string& value,
              size_t* field = nullptr) {
  const size_t at = rt::ChildValue(xml, row, column, value);
  if (field) *field = at;
  return at != rt::npos;
}

// The value of the field `column` of the first row of a table record.
bool FirstRowValue(const std::string& xml, const std::string& column, std::string& value) {
  const size_t row = FirstRow(xml);
  return row != rt::npos && rt::TagName(xml, row) == "row" && RowValue(xml, row, column, value);
}

// The values of one column in the rows of a table record.
std::vector<std::string> ColumnValues(const std::string& xml, const std::string& column) {
  std::vector<std::string> values;
  ForEachRow(xml, [&](size_t row, size_t) {
    std::string value;
    if (RowValue(xml, row, column, value)) values.push_back(value);
  });
  return values;
}

// Which of `columns` of the target's table hold numbers.
std::vector<bool> NumberColumns(DPX_ConnectionContext* context, const std::string& table,
                                const std::vector<std::string>& columns) {
  const auto fields = dpx::records::ReadFieldList(*dpx::records::TargetCompany(context), table);
  std::vector<bool> numbers;
  for (const std::string& column : columns) {
    const dpx::records::FieldInfo* field = dpx::records::FindField(fields, column);
    numbers.push_back(field &&
                      (field->type == DPX_SqlStatement::kNumeric || field->type == DPX_SqlStatement::kFloat));
  }
  return numbers;
}

// A row's match values as one text, alike where the target's comparison
// takes them alike: a number column's values by the number ("1", "1.0"),
// any other as it stands.
std::string RowMatchKey(const std::vector<std::string>& values, const std::vector<bool>& numbers) {
  std::string key;
  std::string number;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i < numbers.size() && numbers[i] && DPX_SqlStatement::IsSqlNumber(values[i])) {
      number.clear();
      dpx::AppendDouble(DPX_SqlStatement::NumberAsDouble(values[i]), number);
      dpx::records::AppendMatchValue(key, number);
    } else {
      dpx::records::AppendMatchValue(key, values[i]);
    }
  }
  return key;
}

// Each row's parent column takes the key its parent got in the target; a
// row whose parent has no such key would belong to another row there, so it
// is dropped.
std::string FollowParentKeys(const std::string& xml, const std::string& column,
                             const std::map<std::string, std::string>& keys) {
  std::string out;
  size_t copied = 0;
  ForEachRow(xml, [&](size_t row, size_t end) {
    out.append(xml, copied, row - copied);
    copied = end;
    std::string value;
    size_t field = rt::npos, begin = 0, contentEnd = 0, after = 0;
    if (!RowValue(xml, row, column, value, &field) || !rt::ElementContent(xml, field, begin, contentEnd, after))
      return;
    const auto key = keys.find(value);
    if (key == keys.end()) return;
    out.append(xml, row, field - row);
    out += rt::TextElement(column, key->second);
    out.append(xml, after, end - after);
  });
  out.append(xml, copied, std::string::npos);
  return out;
}

// An IN list of keys: numbers as they are, any other text as a quoted literal.
std::string KeyList(const std::vector<std::string>& keys, bool quoted) {
  std::string list;
  for (const std::string& key : keys) {
    int64_t number = 0;
    list += list.empty() ? "" : ", ";
    if (dpx::records::ReadIntegerKey(dpx::Variant(key), number)) list += std::to_string(number);
    else list += (quoted ? "'" : "N'") + DPX_Util::EscapeSqlText(key) + "'";
  }
  return list;
}

}  // namespace

DPX_TableCategory::DPX_TableCategory(DPX_ConnectionContext* context, const std::string& categoryKey,
                                     DPX_TableCategoryDefinition definition)
    : DPX_DIInterface(context, categoryKey), m_definition(std::move(definition)) {
  m_keyColumns = m_definition.keyColumns;
  m_columns = m_definition.columns;
  m_columnFlags = m_definition.columnFlags;
  m_listColumns = m_definition.logColumns;
}

bool DPX_TableCategory::initialize() {
  m_tableInfo.setTableName(m_definition.table);
  m_tableInfo.setContext(m_context);
  std::vector<std::string> headings;
  std::vector<int32_t> types;
  m_tableInfo.readFieldTypes(m_definition.table, m_columns, headings, types);
  for (size_t column : m_definition.textColumns)
    if (column < types.size()) types[column] = dpx::fieldtype::kAlpha;
  m_tableInfo.setColumns(headings, m_columnFlags, types);
  return true;
}

int32_t DPX_TableCategory::readFromDB(std::vector<DPX_OperationArgs>& blocks, std::vector<DPX_DetailRecord> chosen) {
  dpx::DPX_LogScope scope("DPX_TableCategory::readFromDB");
  const bool whole = chosen.empty();
  // A table with a key is read in the key's order, as its slices are.
  std::string sql = m_definition.readAllSql;
  if (sql.empty() && !m_definition.tableKey.empty()) {
    const int32_t serverType = dpx::records::BaseCompany(m_context)->DbServerType();
    sql = "SELECT * FROM " + DPX_SqlStatement::TableName(serverType, m_definition.table) + " ORDER BY ";
    for (size_t k = 0; k < m_definition.tableKey.size(); ++k)
      sql += (k ? ", " : "") + DPX_SqlStatement::ColumnName(serverType, m_definition.tableKey[k]);
  }
  DPX_OperationArgs block = whole ? readBaseTable(m_definition.table, sql, m_definition.readAllSql.empty() ? 1 : 0)
                                  : readBaseRows(m_definition.table, std::move(chosen));
  if (whole && block.dataItems.empty()) return 0;
  dpx::categories::ResolveReferences(*this, m_context, block, m_definition.references);
  blocks.push_back(std::move(block));
  if (!m_definition.dependents.empty()) readDependents(blocks, blocks.size() - 1);
  return 0;
}

int32_t DPX_TableCategory::readSlices(const BlockSink& take, std::vector<DPX_DetailRecord> chosen) {
  if (!chosen.empty() || m_definition.tableKey.empty() || !m_definition.readAllSql.empty() ||
      !m_definition.dependents.empty() || !writesInSlices())
    return DPX_DIInterface::readSlices(take, std::move(chosen));
  dpx::DPX_LogScope scope("DPX_TableCategory::readFromDB");
  readBaseTableSlices(m_definition.table, m_definition.tableKey, [&](DPX_OperationArgs& block) {
    dpx::categories::ResolveReferences(*this, m_context, block, m_definition.references);
    take(block);
  });
  return 0;
}

void DPX_TableCategory::readDependents(std::vector<DPX_OperationArgs>& blocks, size_t mainBlock) {
  const int32_t serverType = dpx::records::BaseCompany(m_context)->DbServerType();
  const bool quoted = serverType == 5;
  for (const DPX_DependentBlock& dependent : m_definition.dependents) {
    DPX_OperationArgs rows;
    if (dependent.parentColumn.empty()) {
      rows = readBaseTable(dependent.table, "", 0);
    } else {
      // Only the rows of the main rows read.
      std::vector<std::string> keys;
      for (const DPX_OperationArgs::DataItem& item : blocks[mainBlock].dataItems)
        for (std::string& key : ColumnValues(item.xml, m_definition.counterKeyColumn)) keys.push_back(std::move(key));
      if (keys.empty()) continue;
      const std::string column = DPX_SqlStatement::ColumnName(serverType, dependent.parentColumn);
      rows = readBaseTable(dependent.table,
                           "SELECT * FROM " + DPX_SqlStatement::TableName(serverType, dependent.table) + " WHERE " + column + " IN (" + KeyList(keys, quoted) + ")",
                           quoted ? 1 : 0);
    }
    for (const DPX_ReferenceField& ref : dependent.references)
      resolveDependencies(rows, ref.field, ref.valueKind, ref.table, ref.keyColumn, ref.shownColumns, "row",
                          ref.enclosing);
    if (!rows.dataItems.empty()) blocks.push_back(std::move(rows));
  }
}

DPX_TableInfo* DPX_TableCategory::readFromFile(dpx::ConfigurationSource* configuration) {
  // The rows of a table category carry database column names. With tables
  // that follow the main table, the main table's block is the first.
  return readStoredList(configuration, m_definition.dependents.empty(), m_keyColumns, m_columns, "row");
}

DPX_TableInfo* DPX_TableCategory::collectDetails() {
  dpx::DPX_LogScope scope("DPX_TableCategory::collectDetails");
  initialize();
  // The list, its count and the names its codes show are read from one state
  // of the base, in a transaction that writes nothing: the objects that fetch
  // the names read only what is asked of them then, not each record's lines.
  const dpx::CompanyTransaction oneState(dpx::records::BaseCompany(m_context));
  size_t total = 0;
  auto recordset = streamBaseList(m_definition.listSql, total);
  DPX_ListTextObjects objects;
  size_t done = 0;
  int32_t shown = 0;
  // Rows are named a batch at a time: the names of a batch's codes are read
  // together, and only a batch of rows is held apart from the list.
  constexpr size_t kBatch = 1024;
  std::vector<std::vector<std::string>> batch;
  const auto list = [&] {
    FindListTexts(m_context, m_definition.listTexts, batch, objects);
    for (std::vector<std::string>& row : batch) {
      ApplyListTexts(m_context, m_definition.listTexts, row, &objects);
      adjustListRow(row, objects);
      m_tableInfo.addListRow(std::move(row));
      // The share listed moves the progress bar (0 to 100), a step at a time.
      if (const int32_t now = static_cast<int32_t>(std::min(++done, total) * 100 / std::max<size_t>(total, 1));
          now != shown)
        DPX_Util::SetProgressPosition(shown = now);
    }
    batch.clear();
  };
  for (recordset->MoveFirst(); !recordset->EoF(); recordset->MoveNext()) {
    batch.push_back(readListRows(*recordset, m_keyColumns, m_columns));
    if (batch.size() == kBatch) list();
  }
  list();
  return &m_tableInfo;
}

void DPX_TableCategory::adjustListRow(std::vector<std::string>&, DPX_ListTextObjects&) {}

const std::vector<std::string>& DPX_TableCategory::matchColumns() const {
  return m_definition.matchColumns.empty() ? m_keyColumns : m_definition.matchColumns;
}

void DPX_TableCategory::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_TableCategory::writeData");
  const std::vector<std::string>& match = matchColumns();
  for (DPX_OperationArgs& block : blocks) {
    if (block.tableName != m_definition.table) {
      const DPX_DependentBlock* dependent = nullptr;
      for (const DPX_DependentBlock& d : m_definition.dependents)
        if (d.table == block.tableName) dependent = &d;
      if (dependent && method != 0) writeDependent(block, *dependent);
      else if (!dependent && method != 0) logUnknownTable(block.tableName, method);
      continue;
    }
    block.setWithValues(m_categoryKey, m_definition.table, m_context, 1, DPX_OperationArgs::kTableRows);
    if (method == 0) {
      // The target's rows go once every slice of the base's rows is seen:
      // a row the base has in a later slice stays for the write pass too.
      noteBaseRows(block);
      if (!block.endsTable) continue;
      removeDependents();
      removeRows(block);
      m_baseRows.clear();
      continue;
    }
    // The rows are mapped to the target's keys, matched and written a
    // bounded slice at a time, unless the category needs them all at once:
    // a row's lines come with its slice's, however the file grouped the rows.
    auto write = [this, &match, &blocks, method](DPX_OperationArgs& rows) {
      dpx::categories::MapReferencesToTarget(*this, m_context, rows, m_definition.references);
      noteDependentsLeftOut(rows, blocks);
      writeRows(rows, match, method);
    };
    if (writesInSlices())
      sliceTableRows(block, write);
    else
      write(block);
  }
}

bool DPX_TableCategory::writesInSlices() const {
  // A row that names another row of its own table must meet the target as
  // the whole category's comparison met it; a row whose line names the rows
  // of its dependents that the target cannot take waits for those rows.
  const auto other = [this](const DPX_ReferenceField& ref) { return ref.table != m_definition.table; };
  return std::none_of(m_definition.references.begin(), m_definition.references.end(),
                      [this](const DPX_ReferenceField& ref) { return ref.table == m_definition.table; }) &&
         std::none_of(m_definition.dependents.begin(), m_definition.dependents.end(),
                      [&other](const DPX_DependentBlock& dependent) {
                        return !dependent.parentColumn.empty() &&
                               std::any_of(dependent.references.begin(), dependent.references.end(), other);
                      });
}

void DPX_TableCategory::writeRows(DPX_OperationArgs& block, const std::vector<std::string>& match, uint8_t method) {
  buildTableXml(block, match, m_listColumns, match, method);
  if (m_definition.uniqueNameColumn.empty() || m_definition.counterKeyColumn.empty()) {
    writeMatchedRows(block, method);
    return;
  }
  // A row at a time: each meets the target as the rows before it left it (a
  // row may rename the row whose name the next one is found by).
  std::vector<DPX_OperationArgs::DataItem> rows;
  rows.swap(block.dataItems);
  for (DPX_OperationArgs::DataItem& row : rows) {
    if (!mayWriteUnderItsKey(row)) continue;
    DPX_OperationArgs one = block;
    one.dataItems.push_back(std::move(row));
    writeMatchedRows(one, method);
  }
}

bool DPX_TableCategory::mayWriteUnderItsKey(const DPX_OperationArgs::DataItem& item) {
  const std::string& keyColumn = m_definition.counterKeyColumn;
  std::string key, name;
  if (!FirstRowValue(item.xml, keyColumn, key) || !FirstRowValue(item.xml, m_definition.uniqueNameColumn, name) ||
      name.empty())
    return true;
  const auto sameKey = [](const std::string& a, const std::string& b) {
    int64_t x = 0, y = 0;
    if (dpx::records::ReadIntegerKey(dpx::Variant(a), x) && dpx::records::ReadIntegerKey(dpx::Variant(b), y))
      return x == y;
    return a == b;
  };
  dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.start(m_categoryKey, 2, item.baseCode, item.baseDescription);
  try {
    auto target = dpx::records::TargetCompany(m_context);
    DPX_SqlStatement select(target->DbServerType());
    select.setTable(m_definition.table);
    select.addColumn(keyColumn);
    select.addValue(m_definition.uniqueNameColumn, name, DPX_SqlStatement::kAlpha);
    auto recordset = target->NewRecordset();
    recordset->DoQuery(select.buildSelect());
    bool own = false;
    std::vector<std::string> others;
    for (; !recordset->EoF(); recordset->MoveNext()) {
      std::string held = DPX_Util::VariantToDisplayText(recordset->Field(0));
      if (sameKey(held, key)) own = true;
      else others.push_back(std::move(held));
    }
    if (!own && others.size() == 1) {
      // The row is the target's row of its name: nothing in the target changes.
      line.targetCode(others.front());
      line.targetDescription(name);
      line.result("402");
      line.error("Found by its name under " + others.front() + ": not written again under " + key);
      line.write(m_logRecords != 0);
      m_foundByName.emplace(others.front(), key);
      return false;
    }
    if (!own && others.size() > 1) {
      std::string keys;
      for (const std::string& other : others) keys += (keys.empty() ? "" : ", ") + other;
      line.fail("The target holds the name '" + name + "' under more than one key (" + keys +
                "): the row is not written");
      line.write(m_logRecords != 0);
      return false;
    }
    // Written over a target row that an earlier row was found as, the row
    // would rename it: that row's counterpart would be gone.
    const auto found = std::find_if(m_foundByName.begin(), m_foundByName.end(),
                                    [&](const auto& known) { return sameKey(known.first, key); });
    if (item.exists && !own && found != m_foundByName.end()) {
      line.targetCode(found->first);
      line.fail("The target's row " + found->first + " is the base's row " + found->second +
                " by its name: written over by this row it would be renamed '" + name + "'");
      line.write(m_logRecords != 0);
      return false;
    }
  } catch (const dpx::HostError& e) {
    line.fail(e.what());
    line.write(m_logRecords != 0);
    return false;
  }
  return true;
}

void DPX_TableCategory::writeMatchedRows(DPX_OperationArgs& block, uint8_t method) {
  switch (method) {
    case 2:
      updateTargetRows(std::move(block));
      break;
    case 3:
      addTargetRows(std::move(block), m_definition.counterObjectType, m_definition.counterKeyColumn);
      break;
    case 1:
      // The removal pass left the target's rows the base has: each is
      // replaced by its base row, or stays when the target refuses that.
      for (DPX_OperationArgs::DataItem& item : block.dataItems) item.replaces = item.exists;
      copyTableRecords(std::move(block), m_definition.counterObjectType, m_definition.counterKeyColumn);
      break;
    default:
      copyTableRecords(std::move(block), m_definition.counterObjectType, m_definition.counterKeyColumn);
      break;
  }
  keepPendingKey();
}

void DPX_TableCategory::keepPendingKey() {
  if (!m_pendingKey) return;
  const PendingKey pending = std::move(*m_pendingKey);
  m_pendingKey.reset();
  if (pending.mode == 3) {
    // A new row's key was free before its insert: it is taken now only if the insert went in.
    auto target = dpx::records::TargetCompany(m_context);
    DPX_SqlStatement select(target->DbServerType());
    select.setTable(m_definition.table);
    select.addColumn(m_definition.counterKeyColumn);
    int64_t number = 0;
    const bool numeric = dpx::records::ReadIntegerKey(dpx::Variant(pending.targetKey), number);
    select.addValue(m_definition.counterKeyColumn, pending.targetKey,
                    numeric ? DPX_SqlStatement::kNumeric : DPX_SqlStatement::kAlpha);
    auto recordset = target->NewRecordset();
    recordset->DoQuery(select.buildSelect());
    if (recordset->RecordCount() < 1) return;
  }
  m_writtenKeys.emplace(pending.baseKey, pending.targetKey);
  m_writtenNames.emplace(pending.targetKey, pending.name);
}

void DPX_TableCategory::noteDependentsLeftOut(DPX_OperationArgs& main, const std::vector<DPX_OperationArgs>& blocks) {
  for (const DPX_DependentBlock& dependent : m_definition.dependents) {
    if (dependent.parentColumn.empty()) continue;
    for (const DPX_OperationArgs& rows : blocks) {
      if (rows.tableName != dependent.table) continue;
      DPX_OperationArgs found;
      found.setWithValues(m_categoryKey, dependent.table, m_context, 1, DPX_OperationArgs::kTableRows);
      found.dataItems = rows.dataItems;
      // A row naming its own main row follows that row's fate, which the row's line tells.
      for (const DPX_ReferenceField& ref : dependent.references) {
        if (ref.table == m_definition.table) continue;
        dpx::categories::NoteOnMainRows(
            main, m_definition.counterKeyColumn, rowsTheTargetCannotTake(found, ref.field, "row", ref.declared()),
            dependent.parentColumn, dependent.rowWhat.empty() ? dependent.table + " row" : dependent.rowWhat,
            dpx::categories::TargetHasNoSuch(ref.what));
      }
    }
  }
}

void DPX_TableCategory::writeDependent(DPX_OperationArgs& block, const DPX_DependentBlock& dependent) {
  keepPendingKey();
  m_logRecords = 0;
  block.setWithValues(m_categoryKey, dependent.table, m_context, 1, DPX_OperationArgs::kTableRows);
  for (const DPX_ReferenceField& ref : dependent.references) mapDependenciesToTarget(block, ref.field, "row", ref.declared());
  if (!dependent.parentColumn.empty())
    for (DPX_OperationArgs::DataItem& item : block.dataItems)
      item.xml = FollowParentKeys(item.xml, dependent.parentColumn, m_writtenKeys);
  const std::vector<std::string> match =
      dependent.matchColumns.empty() ? std::vector<std::string>{dependent.matchColumn} : dependent.matchColumns;
  buildTableXml(block, match, dependent.listColumns, match, dependent.fixedMethod);
  nameDependentRows(block, dependent);
  if (dependent.fixedMethod == 2)
    updateTargetRows(block);
  else if (dependent.fixedMethod == 3)
    addTargetRows(block, dependent.counterObjectType, dependent.keyColumns.front());
  else
    copyTableRecords(block, dependent.counterObjectType, dependent.keyColumns.front());
  m_logRecords = 1;
}

void DPX_TableCategory::nameDependentRows(DPX_OperationArgs& block, const DPX_DependentBlock& dependent) {
  if (dependent.parentColumn.empty() && dependent.references.empty()) return;
  dpx::DPX_LogScope scope("DPX_TableCategory::nameDependentRows");
  auto target = dpx::records::TargetCompany(m_context);
  auto recordset = target->NewRecordset();
  std::map<std::string, std::string> shown;  // by column + "\n" + the target's key
  auto nameOf = [&](const std::string& column, const std::string& value) -> std::string {
    if (value.empty()) return value;
    if (column == dependent.parentColumn) {
      const auto name = m_writtenNames.find(value);
      return name == m_writtenNames.end() || name->second.empty() ? value : name->second;
    }
    const auto ref = std::find_if(dependent.references.begin(), dependent.references.end(),
                                  [&](const DPX_ReferenceField& r) { return r.field == column && r.enclosing.empty(); });
    if (ref == dependent.references.end()) return value;
    const std::string key = column + '\n' + value;
    if (const auto known = shown.find(key); known != shown.end()) return known->second;
    std::string text;
    try {
      DPX_SqlStatement select(target->DbServerType());
      select.setTable(ref->table);
      for (const std::string& c : ref->shownColumns) select.addColumn(c);
      select.addValue(ref->keyColumn, value, ref->valueKind);
      recordset->DoQuery(select.buildSelect());
      if (recordset->RecordCount() > 0)
        for (int i = 0; i < recordset->FieldCount(); ++i)
          text += (i ? ", " : "") + DPX_Util::VariantToDisplayText(recordset->Field(i));
    } catch (const std::exception& e) {
      // The line names the row by its key then, as it did before it was translated.
      scope.LogWarning("%s '%s' not named by %s: %s", column, value, ref->table, e.what());
    }
    return shown.emplace(key, text.empty() ? value : text).first->second;
  };
  for (DPX_OperationArgs::DataItem& item : block.dataItems) {
    if (!dependent.listColumns.empty()) item.baseCode = nameOf(dependent.listColumns[0], item.baseCode);
    if (dependent.listColumns.size() > 1) item.baseDescription = nameOf(dependent.listColumns[1], item.baseDescription);
  }
}

void DPX_TableCategory::removeDependents() {
  const bool quoted = dpx::records::TargetCompany(m_context)->DbServerType() == 5;
  for (const DPX_DependentBlock& dependent : m_definition.dependents) {
    if (dependent.removalFilter.empty()) continue;
    DPX_OperationArgs rows;
    rows.setWithValues(m_categoryKey, dependent.table, m_context, 1, DPX_OperationArgs::kTableRows);
    m_logRecords = 0;
    if (quoted && !dependent.removalFilterQuoted.empty())
      deleteTargetRows(rows, dependent.listColumns, dependent.removalFilterQuoted, 1);
    else
      deleteTargetRows(rows, dependent.listColumns, dependent.removalFilter, 0);
    m_logRecords = 1;
  }
}

void DPX_TableCategory::noteBaseRows(const DPX_OperationArgs& block) {
  if (!block.continuesTable) m_baseRows.clear();
  const std::vector<std::string>& match = matchColumns();
  // A match column that names another row (a price's list) is matched by
  // the target's key of that row, as the write pass matches it.
  const std::optional<DPX_OperationArgs> mapped =
      dpx::categories::WithMatchReferencesMapped(*this, m_context, block, m_definition.references, match);
  const std::vector<bool> numbers = NumberColumns(m_context, m_definition.table, match);
  std::vector<std::string> values(match.size());
  for (const DPX_OperationArgs::DataItem& item : mapped ? mapped->dataItems : block.dataItems)
    ForEachRow(item.xml, [&](size_t row, size_t) {
      for (size_t m = 0; m < match.size(); ++m)
        if (!RowValue(item.xml, row, match[m], values[m])) values[m].clear();
      m_baseRows.insert(RowMatchKey(values, numbers));
    });
}

void DPX_TableCategory::removeRows(DPX_OperationArgs& block) {
  const int32_t serverType = dpx::records::TargetCompany(m_context)->DbServerType();
  const bool quoted = serverType == 5;
  // A row the base has too stays: the write pass replaces it with its own
  // line, or leaves it as it was when the target refuses the base's row.
  const std::vector<std::string>& match = matchColumns();
  const std::vector<bool> numbers = NumberColumns(m_context, m_definition.table, match);
  const KeepRows kept{match, [this, &numbers](const std::vector<dpx::Variant>& row) {
                        std::vector<std::string> values;
                        for (const dpx::Variant& value : row) values.push_back(value.toText());
                        return m_baseRows.count(RowMatchKey(values, numbers)) > 0;
                      }};
  if (m_definition.keptWhileNamed.empty()) {
    if (quoted && !m_definition.deleteFilterQuoted.empty())
      deleteTargetRows(block, m_listColumns, m_definition.deleteFilterQuoted, 1, m_definition.tableKey, kept);
    else
      deleteTargetRows(block, m_listColumns, m_definition.deleteFilter, 0, m_definition.tableKey, kept);
    return;
  }
  // The category's own filter as a condition in the target's dialect.
  std::string condition;
  if (quoted && !m_definition.deleteFilterQuoted.empty())
    condition = m_definition.deleteFilterQuoted.substr(m_definition.deleteFilterQuoted.find("WHERE") + 5);
  else if (quoted)
    condition = DPX_SqlStatement::splitClauses(m_definition.deleteFilter);
  else if (!m_definition.deleteFilter.empty())
    condition = m_definition.deleteFilter.substr(m_definition.deleteFilter.find("WHERE") + 5);
  const std::string own = condition.find_first_not_of(' ') == std::string::npos ? "" : "(" + condition + ") AND ";

  std::string named;
  std::string namers;
  for (const DPX_NamingColumn& naming : m_definition.keptWhileNamed) {
    const std::string column = DPX_SqlStatement::ColumnName(serverType, naming.column);
    std::string kind;
    if (!naming.kindColumn.empty()) {
      DPX_SqlStatement of(serverType);
      of.addValue(naming.kindColumn, naming.kind, DPX_SqlStatement::kAlpha);
      kind = " AND " + of.buildWhere().str().substr(std::string(" WHERE ").size());
    }
    named += (named.empty() ? "" : " OR ") + DPX_SqlStatement::ColumnName(serverType, naming.keyColumn) +
             " IN (SELECT " + column + " FROM " + DPX_SqlStatement::TableName(serverType, naming.table) +
             " WHERE " + column + " IS NOT NULL" + kind + ")";
    if (namers.find(naming.table) == std::string::npos) namers += (namers.empty() ? "" : ", ") + naming.table;
  }

  // The rows kept get their line first: Replace All asked for them to go.
  // A row the base has too is the write pass's to replace, with its line.
  try {
    auto target = dpx::records::TargetCompany(m_context);
    DPX_SqlStatement select(serverType);
    for (const std::string& column : m_listColumns) select.addColumn(column);
    for (const std::string& column : match) select.addColumn(column);
    select.setTable(block.tableName);
    auto recordset = target->NewRecordset();
    recordset->DoQuery(select.buildSelect() + " WHERE " + own + "(" + named + ")");
    for (; !recordset->EoF(); recordset->MoveNext()) {
      std::vector<dpx::Variant> values;
      for (size_t i = 0; i < match.size(); ++i)
        values.push_back(recordset->Field(static_cast<int>(m_listColumns.size() + i)));
      if (kept.keeps(values)) continue;
      dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
      line.start(m_categoryKey, 0);
      if (recordset->FieldCount() > 0) line.targetCode(DPX_Util::VariantToDisplayText(recordset->Field(0)));
      if (recordset->FieldCount() > 1) line.targetDescription(DPX_Util::VariantToDisplayText(recordset->Field(1)));
      line.fail("Kept while used: records of " + namers + " in the target still name it");
      line.write(m_logRecords != 0);
    }
  } catch (const dpx::HostError& e) {
    // They stay all the same; the line says which could not be named.
    dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
    line.start(m_categoryKey, 0);
    line.fail("The rows kept while records of " + namers + " in the target name them could not be listed: " +
              e.what());
    line.write(true);
  }
  deleteTargetRows(block, m_listColumns, "WHERE " + own + "NOT (" + named + ")", 1, m_definition.tableKey, kept);
}

void DPX_TableCategory::mapReferences(std::string table, std::string& xml, int32_t mode) {
  if (table != m_definition.table || (mode != 2 && mode != 3)) return;
  // The row before this one is written by now.
  keepPendingKey();
  // The keys written are kept only for dependent rows that follow them: a
  // table of many rows must not hold a key pair for each.
  const bool followed = std::any_of(m_definition.dependents.begin(), m_definition.dependents.end(),
                                    [](const DPX_DependentBlock& dependent) { return !dependent.parentColumn.empty(); });
  std::string baseKey;
  const bool keyed = followed && !m_definition.counterKeyColumn.empty() &&
                     FirstRowValue(xml, m_definition.counterKeyColumn, baseKey);
  // The row's counterpart is the row its match columns find, the same the
  // update writes to: the key written is that row's own, never another's.
  if (m_definition.newKeys)
    mapByColumnsOrNextNumber(table, xml, mode, m_definition.counterKeyColumn, matchColumns(), {});
  std::string targetKey;
  if (keyed && FirstRowValue(xml, m_definition.counterKeyColumn, targetKey)) {
    std::string name;
    if (!m_listColumns.empty()) FirstRowValue(xml, m_listColumns.back(), name);
    m_pendingKey = PendingKey{baseKey, targetKey, mode, name};
  }
}

void DPX_TableCategory::mapByNameOrNextNumber(const std::string& table, std::string& xml, int32_t mode,
                                              const std::string& keyColumn, const std::string& nameColumn,
                                              const std::vector<std::pair<std::string, std::string>>& extraConditions) {
  mapByColumnsOrNextNumber(table, xml, mode, keyColumn, {nameColumn}, extraConditions);
}

void DPX_TableCategory::mapByColumnsOrNextNumber(
    const std::string& table, std::string& xml, int32_t mode, const std::string& keyColumn,
    const std::vector<std::string>& lookupColumns,
    const std::vector<std::pair<std::string, std::string>>& fixedConditions) {
  if (table != m_definition.table || (mode != 2 && mode != 3)) return;
  if (mode == 2 && !m_targetFieldsRead) {
    m_targetFields = dpx::records::ReadFieldList(*dpx::records::TargetCompany(m_context), table);
    m_targetFieldsRead = true;
  }
  dpx::categories::MapKeyByColumnsOrNextNumber(m_context, table, xml, mode, keyColumn, lookupColumns,
                                               fixedConditions, &m_targetFields);
}
