// Shared slots of the business-object categories. Beyond the main table a
// definition may name reference fields (dependency records on reading, the
// target's keys on writing), tables the records need (written first, without
// copy-log lines) and codes the record list shows as texts.
#include "categories/object_category.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>

#include "categories/category_support.h"
#include "engine/configuration_source.h"
#include "engine/connection_context.h"
#include "engine/di_record_support.h"
#include "engine/dom_parser.h"
#include "engine/operation_args.h"
#include "engine/record_text.h"
#include "engine/sql_statement.h"
#include "engine/util.h"
#include "platform/framework/host_error.h"
#include "platform/framework/log_scope.h"
#include "platform/framework/string_table.h"
#include "platform/framework/text.h"
#include "platform/host/business_object.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

DPX_DependentBlock DPX_PlainRows(std::string table, std::vector<std::string> matchColumns,
                                 std::vector<std::string> listColumns, int32_t counterObjectType,
                                 std::string counterKeyColumn) {
  DPX_DependentBlock rows;
  rows.table = std::move(table);
  rows.objectType = DPX_OperationArgs::kTableRows;
  rows.keyColumns = {std::move(counterKeyColumn)};
  rows.listColumns = std::move(listColumns);
  rows.fixedMethod = 4;
  rows.counterObjectType = counterObjectType;
  rows.matchColumns = std::move(matchColumns);
  return rows;
}

DPX_ObjectCategory::DPX_ObjectCategory(DPX_ConnectionContext* context, const std::string& categoryKey,
                                       DPX_ObjectCategoryDefinition definition)
    : DPX_DIInterface(context, categoryKey), m_definition(std::move(definition)) {
  m_keyColumns = m_definition.keyColumns;
  m_keyProperties = m_definition.keyProperties;
  m_columns = m_definition.columns;
  m_properties = m_definition.properties;
  m_columnFlags = m_definition.columnFlags;
  m_listColumns = m_definition.listProperties;
}

bool DPX_ObjectCategory::initialize() {
  if (m_definition.listTexts.empty()) {
    dpx::records::DescribeColumns(m_tableInfo, m_context, m_definition.table, m_columns, m_columnFlags);
    return true;
  }
  m_tableInfo.setTableName(m_definition.table);
  m_tableInfo.setContext(m_context);
  std::vector<std::string> headings;
  std::vector<int32_t> types;
  m_tableInfo.readFieldTypes(m_definition.table, m_columns, headings, types);
  // A column that shows names in place of codes sorts as text.
  for (const DPX_ListText& text : m_definition.listTexts)
    if (text.column < types.size()) types[text.column] = dpx::fieldtype::kAlpha;
  m_tableInfo.setColumns(headings, m_columnFlags, types);
  return true;
}

int32_t DPX_ObjectCategory::readFromDB(std::vector<DPX_OperationArgs>& blocks, std::vector<DPX_DetailRecord> chosen) {
  return readBlocks(
      [&blocks](DPX_OperationArgs& block) {
        if (!block.continuesTable || blocks.empty()) {
          blocks.push_back(std::move(block));
          return;
        }
        std::vector<DPX_OperationArgs::DataItem>& items = blocks.back().dataItems;
        std::move(block.dataItems.begin(), block.dataItems.end(), std::back_inserter(items));
      },
      std::move(chosen));
}

int32_t DPX_ObjectCategory::readSlices(const BlockSink& take, std::vector<DPX_DetailRecord> chosen) {
  if (!readsInSlices()) return DPX_DIInterface::readSlices(take, std::move(chosen));
  return readBlocks(take, std::move(chosen));
}

int32_t DPX_ObjectCategory::readBlocks(const BlockSink& take, std::vector<DPX_DetailRecord> chosen) {
  dpx::DPX_LogScope scope("DPX_ObjectCategory::readFromDB");
  // The tables the records need go whole, whichever records were chosen,
  // and before the records that may refer to them.
  for (const DPX_DependentBlock& dependent : m_definition.dependents) {
    if (dependent.afterMainTable) continue;
    DPX_OperationArgs rows = dependent.objectType == DPX_OperationArgs::kTableRows
                                 ? readBaseTable(dependent.table, "", 0)
                                 : readBaseRecords(dependent.objectType, dependent.table, dependent.keyColumns, "");
    if (!rows.dataItems.empty()) take(rows);
  }
  bool any = false;
  auto resolved = [this, &take, &any](DPX_OperationArgs& block) {
    if (block.dataItems.empty()) return;
    resolveReferences(block);
    take(block);
    any = true;
  };
  if (!m_definition.parentColumn.empty()) {
    readParentsFirst(std::move(chosen), resolved);
  } else if (chosen.empty()) {
    readBaseRecordSlices(m_definition.objectType, m_definition.table, m_keyColumns, m_definition.keyQuery, resolved);
  } else {
    DPX_OperationArgs block = readBaseObjects(m_definition.objectType, m_definition.table, chosen);
    resolved(block);
  }
  if (!any) return 0;
  for (const DPX_DependentBlock& dependent : m_definition.dependents) {
    if (!dependent.afterMainTable) continue;
    DPX_OperationArgs rows = readBaseTable(dependent.table, "", 0);
    if (!rows.dataItems.empty()) take(rows);
  }
  return 0;
}

namespace {

// The length of the chain of parents of `code`: a parent the table lacks
// ends the chain, and so does a chain that runs in a circle. A code
// `parents` lacks, or names with an empty parent, has none.
uint32_t DepthOf(const std::string& code, const std::map<std::string, std::string>& parents) {
  auto p = parents.find(code);
  if (p == parents.end() || p->second.empty()) return 0;
  std::set<std::string> seen{code};
  uint32_t depth = 0;
  for (; p != parents.end() && !p->second.empty() && seen.insert(p->second).second; p = parents.find(p->second))
    ++depth;
  return depth;
}

// Positions 0 .. count - 1 ordered parents first: by the depth of each one's
// code (codeOf(i)), the order given kept among equals.
template <typename CodeOf>
std::vector<uint32_t> ParentsFirst(size_t count, const CodeOf& codeOf,
                                   const std::map<std::string, std::string>& parents) {
  if (count > UINT32_MAX) throw dpx::HostError(dpx::E_OUTOFMEMORY, "ParentsFirst", "Too many records to order");
  std::vector<uint32_t> depths(count, 0);
  if (!parents.empty())
    for (size_t i = 0; i < count; ++i) depths[i] = DepthOf(codeOf(i), parents);
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&depths](uint32_t a, uint32_t b) { return depths[a] < depths[b]; });
  return order;
}

std::vector<uint32_t> ParentsFirst(const std::vector<std::string>& codes,
                                   const std::map<std::string, std::string>& parents) {
  return ParentsFirst(codes.size(), [&codes](size_t i) -> const std::string& { return codes[i]; }, parents);
}

}  // namespace

void DPX_ObjectCategory::readParentsFirst(std::vector<DPX_DetailRecord> chosen, const BlockSink& take) {
  auto base = dpx::records::BaseCompany(m_context);
  const int32_t serverType = base->DbServerType();
  // Every record's parent, whatever was chosen: a chosen grandchild follows
  // its chosen grandparent even when the parent between them is not chosen.
  // Only records with a parent are read and kept: most have none.
  std::map<std::string, std::string> parents;
  {
    DPX_SqlStatement statement(serverType);
    statement.setTable(m_definition.table);
    statement.addColumn(m_keyColumns.front());
    statement.addColumn(m_definition.parentColumn);
    const std::string parent = DPX_SqlStatement::ColumnName(serverType, m_definition.parentColumn);
    auto rows = base->NewRecordset();
    rows->DoQueryForward(statement.buildSelect() + " WHERE " + parent + " IS NOT NULL AND " + parent + " <> ''");
    for (; !rows->EoF(); rows->MoveNext()) {
      if (std::string parentCode = rows->Field(1).toText(); !parentCode.empty())
        parents[rows->Field(0).toText()] = std::move(parentCode);
    }
  }
  DPX_OperationArgs slice;
  size_t bytes = 0;
  bool continues = false;
  auto start = [&] {
    slice = DPX_OperationArgs();
    slice.context = m_context;
    slice.set(m_categoryKey, m_definition.table, 0, m_definition.objectType);
    slice.continuesTable = continues;
    bytes = 0;
  };
  auto handOn = [&] {
    if (slice.dataItems.empty()) return;
    take(slice);
    continues = true;
    start();
  };
  auto add = [&](const DPX_DetailRecord& record) {
    DPX_OperationArgs one = readBaseObjects(m_definition.objectType, m_definition.table, {record});
    for (DPX_OperationArgs::DataItem& item : one.dataItems) {
      bytes += item.xml.size();
      slice.dataItems.push_back(std::move(item));
    }
    if (bytes >= DPX_OperationArgs::kSliceBytes || slice.dataItems.size() >= DPX_OperationArgs::kSliceRecords) handOn();
  };
  start();
  if (chosen.empty()) {
    // Every record, in the server's order as its key comes: a record without
    // a parent goes on at once, one with a parent waits with its depth and
    // follows after all those of a lower depth.
    const auto recordOf = [this](dpx::Variant key) {
      DPX_DetailRecord record;
      record.addKeyValue(m_keyColumns.front(), std::move(key));
      return record;
    };
    std::vector<std::pair<uint32_t, dpx::Variant>> waiting;
    for (auto keys = readBaseKeys(m_definition.table, m_keyColumns, m_definition.keyQuery); !keys->EoF();
         keys->MoveNext()) {
      dpx::Variant key = keys->Field(0);
      const uint32_t depth = parents.empty() ? 0 : DepthOf(key.toText(), parents);
      if (depth == 0) add(recordOf(std::move(key)));
      else waiting.emplace_back(depth, std::move(key));
    }
    std::stable_sort(waiting.begin(), waiting.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, key] : waiting) add(recordOf(std::move(key)));
  } else {
    const std::vector<uint32_t> order = ParentsFirst(
        chosen.size(),
        [&chosen](size_t i) { return chosen[i].getKeyCount() > 0 ? chosen[i].getKeyValue(0).toText() : std::string(); },
        parents);
    for (const uint32_t i : order) add(chosen[i]);
  }
  handOn();
}

void DPX_ObjectCategory::orderParentsFirst(DPX_OperationArgs& block) const {
  if (m_definition.parentProperty.empty() || block.dataItems.size() < 2) return;
  const std::string& keyName = recordKeyNames().front();
  std::vector<std::string> codes;
  std::map<std::string, std::string> parents;
  for (const DPX_OperationArgs::DataItem& item : block.dataItems) {
    std::string code, parent;
    dpx::recordtext::ElementValue(item.xml, keyName, 0, item.xml.size(), code);
    dpx::recordtext::ElementValue(item.xml, m_definition.parentProperty, 0, item.xml.size(), parent);
    codes.push_back(code);
    parents[code] = parent;
  }
  const std::vector<uint32_t> order = ParentsFirst(codes, parents);
  std::vector<DPX_OperationArgs::DataItem> items;
  items.reserve(order.size());
  for (size_t i : order) items.push_back(std::move(block.dataItems[i]));
  block.dataItems = std::move(items);
}

void DPX_ObjectCategory::resolveReferences(DPX_OperationArgs& block) {
  dpx::categories::ResolveReferences(*this, m_context, block, m_definition.references);
}

void DPX_ObjectCategory::mapReferencesToTarget(DPX_OperationArgs& block) {
  dpx::categories::MapReferencesToTarget(*this, m_context, block, m_definition.references);
}

DPX_TableInfo* DPX_ObjectCategory::collectDetails() {
  dpx::DPX_LogScope scope("DPX_ObjectCategory::collectDetails");
  initialize();
  const std::string& query = m_definition.listQuery.empty() ? m_definition.keyQuery : m_definition.listQuery;
  auto recordset = query.empty() ? listObjectKeys(m_definition.table, m_keyColumns) : queryBaseList(query);
  DPX_ListTextObjects objects;  // one per named type, for every row
  auto list = [&](std::vector<std::string>& texts) {
    ApplyListTexts(m_context, m_definition.listTexts, texts, &objects);
    m_tableInfo.addListRow(std::move(texts));
  };
  if (!m_definition.listFromKeys && readRecordList(m_definition.objectType, m_definition.table, *recordset,
                                                   m_keyColumns, m_keyProperties, m_columns, m_properties, list))
    return &m_tableInfo;
  recordset->MoveFirst();
  const int count = recordset->RecordCount();
  for (int i = 0; i < count; ++i) {
    std::vector<std::string> texts =
        m_definition.listFromKeys
            ? readKeyRow(*recordset)
            : readRecordKeys(m_definition.objectType, *recordset, m_keyColumns, m_keyProperties, m_properties);
    if (!texts.empty()) list(texts);
    recordset->MoveNext();
  }
  return &m_tableInfo;
}

std::vector<std::string> DPX_ObjectCategory::readKeyRow(dpx::host::Recordset& fields) {
  DPX_DetailRecord record;
  std::vector<std::string> texts;
  for (size_t j = 0; j < m_keyColumns.size() && j < m_keyProperties.size(); ++j) {
    const dpx::Variant value = fields.Field(static_cast<int>(j));
    record.addKeyValue(m_keyColumns[j], value);
    record.addValue(m_keyProperties[j], value);
    texts.push_back(DPX_Util::VariantToDisplayText(value));
  }
  m_tableInfo.addRow(record);
  m_tableInfo.setTextList(m_keyProperties);
  return texts;
}

DPX_TableInfo* DPX_ObjectCategory::readFromFile(dpx::ConfigurationSource* configuration) {
  dpx::DPX_LogScope log("DPX_ObjectCategory::readFromFile");
  if (!configuration) return &m_tableInfo;
  std::vector<DPX_OperationArgs> blocks;
  configuration->getData(m_categoryKey, blocks);
  // The records are the main table's block; the blocks of needed tables come before it.
  const DPX_OperationArgs* records = nullptr;
  for (const DPX_OperationArgs& block : blocks)
    if (block.tableName == m_definition.table || block.tableName.empty()) records = &block;
  if (!records) return &m_tableInfo;
  initialize();
  for (const auto& item : records->dataItems) {
    std::vector<std::string> row = parseKeyValues(item, m_keyProperties, m_properties, "row");
    ApplyListTexts(m_context, m_definition.listTexts, row);
    m_tableInfo.addListRow(std::move(row));
  }
  return &m_tableInfo;
}

void DPX_ObjectCategory::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_ObjectCategory::writeData");
  for (DPX_OperationArgs& block : blocks) {
    if (block.tableName == m_definition.table) {
      writeMainBlock(block, method);
      continue;
    }
    if (!writeDependentBlocks(block, method) && method != 0) logUnknownTable(block.tableName, method);
  }
  m_logRecords = 1;
}

bool DPX_ObjectCategory::writesInSlices() const {
  // A record that names another record of its own table must meet the
  // target as the whole category's comparison met it, before any of them
  // was written.
  return std::none_of(m_definition.references.begin(), m_definition.references.end(),
                      [this](const DPX_ReferenceField& ref) { return ref.table == m_definition.table; });
}

bool DPX_ObjectCategory::writeDependentBlocks(DPX_OperationArgs& block, uint8_t method) {
  bool known = false;
  for (const DPX_DependentBlock& dependent : m_definition.dependents)
    if (block.tableName == dependent.table) {
      known = true;
      writeDependentBlock(block, dependent, method);
    }
  return known;
}

void DPX_ObjectCategory::writeDependentBlock(DPX_OperationArgs& block, const DPX_DependentBlock& dependent,
                                             uint8_t method) {
  if (method == 0 && !dependent.inRemovalPass) return;
  m_logRecords = 0;
  block.context = m_context;
  if (dependent.objectType == DPX_OperationArgs::kTableRows) {
    block.setWithValues(m_categoryKey, dependent.table, m_context, 1, DPX_OperationArgs::kTableRows);
    if (dependent.matchColumns.empty())
      buildObjectXml(block, dependent.matchColumn, dependent.listColumns, dependent.matchColumn,
                     dependent.fixedMethod);
    else
      buildTableXml(block, dependent.matchColumns, dependent.listColumns, dependent.matchColumns,
                    dependent.fixedMethod);
    if (dependent.fixedMethod == 2)
      updateTargetRows(block);
    else if (dependent.fixedMethod == 3)
      addTargetRows(block, dependent.counterObjectType, dependent.keyColumns.front());
    else
      copyTableRecords(block, dependent.counterObjectType, dependent.keyColumns.front());
  } else {
    block.set(m_categoryKey, dependent.table, 0, dependent.objectType);
    compareWithTarget(block, dependent.matchProperty, dependent.matchColumn, dependent.keyColumns,
                      dependent.listColumns, dependent.fixedMethod);
    if (dependent.fixedMethod == 2)
      updateTargetRecords(block);
    else if (dependent.fixedMethod == 3)
      addTargetRecords(block);
    else
      copyRecords(block);
  }
  m_logRecords = 1;
}

namespace {

// The `shown` column of the row of `table` whose `keyColumn` holds `key`;
// empty when no row has that key.
std::string ColumnOfRow(dpx::host::Company& company, const std::string& table, const std::string& keyColumn,
                        const std::string& shown, const std::string& key, bool textKey) {
  DPX_SqlStatement statement(company.DbServerType());
  statement.setTable(table);
  statement.addColumn(shown);
  try {
    statement.addValue(keyColumn, key, textKey ? DPX_SqlStatement::kAlpha : DPX_SqlStatement::kNumeric);
  } catch (const DPX_SqlValueRefused&) {
    return {};
  }
  auto recordset = company.NewRecordset();
  recordset->DoQuery(statement.buildSelect());
  return recordset->RecordCount() > 0 ? recordset->Field(0).toText() : std::string();
}

bool IsAccount(const DPX_ReferenceField& ref) {
  return ref.condition == DPX_ReferenceCondition::kHostFlag || ref.condition == DPX_ReferenceCondition::kRequiredAccount;
}

// What the record list shows of a listed property that names another
// record (a budget's scenario and account): the reference field, and the
// column of the named row the list shows. Null for any other property.
struct ListedName {
  const DPX_ReferenceField* ref = nullptr;
  std::string shown;
};

ListedName NamedInList(const DPX_ObjectCategoryDefinition& definition, const std::string& property) {
  const auto column = std::find(definition.properties.begin(), definition.properties.end(), property);
  if (column == definition.properties.end()) return {};
  const size_t at = static_cast<size_t>(column - definition.properties.begin());
  for (const DPX_ReferenceField& ref : definition.references) {
    if (ref.field != property || !ref.enclosing.empty() || ref.shownColumns.size() != 1 ||
        ref.condition == DPX_ReferenceCondition::kReadOnly)
      continue;
    // An account by its name; any other row by the very name it travels by.
    for (const DPX_ListText& text : definition.listTexts)
      if (text.column == at && text.kind == DPX_ListTextKind::kLookup && text.table == ref.table &&
          text.keyColumn == ref.keyColumn && (IsAccount(ref) || text.shownColumn == ref.shownColumns.front()))
        return {&ref, text.shownColumn};
  }
  return {};
}

// The base's key of the row the target's `key` names: an account found by
// its format code where both charts name accounts so, else the same key.
std::string BaseKeyOf(const std::shared_ptr<dpx::host::Company>& base, const std::shared_ptr<dpx::host::Company>& target,
                      const DPX_ReferenceField& ref, const std::string& key, std::optional<bool>& byFormatCode) {
  if (!IsAccount(ref)) return key;
  if (!byFormatCode) byFormatCode = DPX_Util::QueryHostFlag(base) && DPX_Util::QueryHostFlag(target);
  if (!*byFormatCode) return key;
  const std::string format = ColumnOfRow(*target, ref.table, ref.keyColumn, ref.shownColumns.front(), key, true);
  return format.empty() ? std::string()
                        : ColumnOfRow(*base, ref.table, ref.shownColumns.front(), ref.keyColumn, format, true);
}

// A record whose list shows the records it names by their names (a budget:
// its scenario and its account) is named so on its lines too, not by the
// target's keys the comparison read: by the base's name of the row it names
// (the target's where no base company is open, a copy from a file).
void NameLinesAsListed(DPX_ConnectionContext* context, const DPX_ObjectCategoryDefinition& definition,
                       DPX_OperationArgs& block) {
  const size_t count = std::min<size_t>(definition.listProperties.size(), 2);
  std::vector<ListedName> names(count);
  bool any = false;
  for (size_t i = 0; i < count; ++i) any = (names[i] = NamedInList(definition, definition.listProperties[i])).ref || any;
  if (!any || block.dataItems.empty()) return;
  DPX_ConnectionContext* of = block.context ? block.context : context;
  auto target = dpx::records::TargetCompany(of);
  const std::shared_ptr<dpx::host::Company> base = of->getBaseCompany();
  std::optional<bool> byFormatCode;
  for (DPX_OperationArgs::DataItem& item : block.dataItems)
    for (size_t i = 0; i < count; ++i) {
      const DPX_ReferenceField* ref = names[i].ref;
      std::string key;
      if (!ref || !dpx::recordtext::ElementValue(item.xml, ref->field, 0, item.xml.size(), key) || key.empty()) continue;
      const bool textKey = ref->valueKind == 0;
      std::string name;
      // A row translated by its name has that name in both companies; an
      // account is named as the base names it.
      if (base && IsAccount(*ref))
        if (const std::string baseKey = BaseKeyOf(base, target, *ref, key, byFormatCode); !baseKey.empty())
          name = ColumnOfRow(*base, ref->table, ref->keyColumn, names[i].shown, baseKey, textKey);
      if (name.empty()) name = ColumnOfRow(*target, ref->table, ref->keyColumn, names[i].shown, key, textKey);
      if (name.empty()) continue;
      (i == 0 ? item.baseCode : item.baseDescription) = name;
      if (item.exists) (i == 0 ? item.targetCode : item.targetFormerDescription) = std::move(name);
    }
}

}  // namespace

void DPX_ObjectCategory::writeMainBlock(DPX_OperationArgs& block, uint8_t method) {
  m_logRecords = 1;
  block.context = m_context;
  block.set(m_categoryKey, m_definition.table, 0, m_definition.objectType);
  if (method == 0) {
    removeUnmatched(block);
    return;
  }
  orderParentsFirst(block);
  mapReferencesToTarget(block);
  if (m_definition.matchProperties.empty())
    compareWithTarget(block, m_definition.matchProperty, m_definition.matchColumn, m_keyColumns, m_listColumns,
                      method);
  else
    compareRecordsWithTarget(block, m_definition.matchProperties, m_definition.matchColumns, m_keyColumns,
                             m_listColumns, method);
  NameLinesAsListed(m_context, m_definition, block);
  refuseCompared(block, method);
  dpx::categories::WriteObjectsByMethod(*this, block, method);
}

std::vector<std::string> DPX_ObjectCategory::matchProperties() const {
  if (m_definition.matchProperties.empty()) return {m_definition.matchProperty};
  return m_definition.matchProperties;
}

void DPX_ObjectCategory::removeUnmatched(const DPX_OperationArgs& block) {
  auto target = dpx::records::TargetCompany(m_context);
  const std::vector<std::string> properties = matchProperties();
  // A match property that names another record (a house bank account's
  // bank) is matched by the target's key of it, as the write's comparison
  // matches it.
  const std::optional<DPX_OperationArgs> mapped =
      dpx::categories::WithMatchReferencesMapped(*this, m_context, block, m_definition.references, properties);
  for (const DPX_OperationArgs::DataItem& item : mapped ? mapped->dataItems : block.dataItems) {
    try {
      // Read as the comparison reads it: values only, no dependency records.
      auto object = target->GetBusinessObjectFromXML(dpx::recordtext::WithoutDependencyRecords(item.xml), 0);
      m_baseMatches.insert(matchKeyOf(*object, properties));
    } catch (const dpx::HostError&) {
      // A record the host cannot read matches nothing: the write reports it.
    }
  }
  if (!block.endsTable) return;  // a later slice brings more of the base's records
  // A target record the base has goes only once the base's record is
  // written in its place: removed now, it would be lost for good when the
  // target then refuses the base's record (a warehouse it lacks).
  if (const std::vector<DPX_ReferenceField> naming = ownTableReferences(); !naming.empty()) {
    removeUnnamed(block, properties, naming);
  } else {
    auto existing = target->NewBusinessObject(m_definition.objectType);
    removeTargetRecords(block, m_keyColumns, m_listColumns, m_definition.removalSql,
                        [&](const std::vector<dpx::Variant>& keys) {
                          return dpx::records::GetByKey(*existing, keys) &&
                                 m_baseMatches.count(matchKeyOf(*existing, properties)) > 0;
                        });
  }
  m_baseMatches.clear();
  afterRemoval();
}

std::vector<DPX_ReferenceField> DPX_ObjectCategory::ownTableReferences() const {
  std::vector<DPX_ReferenceField> naming;
  if (m_keyColumns.size() != 1) return naming;
  for (const DPX_ReferenceField& ref : m_definition.references)
    if (ref.enclosing.empty() && ref.table == m_definition.table && ref.keyColumn == m_keyColumns.front())
      naming.push_back(ref);
  return naming;
}

struct DPX_ObjectCategory::TargetRecord {
  std::vector<dpx::Variant> keys;
  std::string id;           // its key, as the records naming it hold it
  std::string code;         // its line's code ...
  std::string description;  // ... and description
  std::vector<std::pair<std::string, std::string>> names;  // the key each reference field names, and the field
  bool matched = false;     // the base has it: the write pass replaces it
  bool present = true;      // still in the target
};

namespace {

std::string KeyText(const std::vector<dpx::Variant>& keys) {
  std::string text;
  for (const dpx::Variant& key : keys) dpx::records::AppendMatchValue(text, key.toText());
  return text;
}

}  // namespace

void DPX_ObjectCategory::removeUnnamed(const DPX_OperationArgs& block, const std::vector<std::string>& properties,
                                       const std::vector<DPX_ReferenceField>& naming) {
  std::vector<std::vector<dpx::Variant>> listed, all;
  std::vector<TargetRecord> records;
  // Every record of the table: one the removal pass does not list stays,
  // and so does what it names.
  if (!listTargetKeys(block, m_keyColumns, m_definition.removalSql, listed) ||
      !listTargetKeys(block, m_keyColumns, "", all) || !readTargetRecords(std::move(all), properties, naming, records))
    return;
  std::map<std::string, size_t> byKey;
  for (size_t i = 0; i < records.size(); ++i) byKey.emplace(KeyText(records[i].keys), i);
  std::vector<size_t> pending;
  for (const std::vector<dpx::Variant>& keys : listed)
    if (auto at = byKey.find(KeyText(keys)); at != byKey.end() && !records[at->second].matched)
      pending.push_back(at->second);
  removeInRounds(block, records, pending);
  logKeptWhileNamed(records, pending);
}

bool DPX_ObjectCategory::readTargetRecords(std::vector<std::vector<dpx::Variant>> keys,
                                           const std::vector<std::string>& properties,
                                           const std::vector<DPX_ReferenceField>& naming,
                                           std::vector<TargetRecord>& records) {
  try {
    auto target = dpx::records::TargetCompany(m_context);
    auto object = target->NewBusinessObject(m_definition.objectType);
    for (std::vector<dpx::Variant>& key : keys) {
      TargetRecord record;
      record.id = key.front().toText();
      if (dpx::records::GetByKey(*object, key)) {
        record.matched = m_baseMatches.count(matchKeyOf(*object, properties)) > 0;
        if (!m_listColumns.empty()) record.code = dpx::records::PropertyText(*object, m_listColumns.front());
        record.description = dpx::records::DescriptionText(*object, m_listColumns);
        // A negative or empty reference names nothing.
        for (const DPX_ReferenceField& ref : naming)
          if (std::string named = dpx::records::PropertyText(*object, ref.field); !named.empty() && named[0] != '-')
            record.names.emplace_back(std::move(named), ref.field);
      }
      record.keys = std::move(key);
      records.push_back(std::move(record));
    }
  } catch (const dpx::HostError& e) {
    // What names what is not known: nothing goes.
    dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
    line.start(m_categoryKey, 0);
    line.fail(e.what());
    line.write(m_logRecords != 0);
    return false;
  }
  return true;
}

void DPX_ObjectCategory::removeInRounds(const DPX_OperationArgs& block, std::vector<TargetRecord>& records,
                                        std::vector<size_t>& pending) {
  std::shared_ptr<dpx::host::HostObject> object;
  for (;;) {
    const std::map<std::string, std::vector<size_t>> named = namedBy(records);
    std::vector<size_t> round;
    std::erase_if(pending, [&](size_t i) {
      if (named.count(records[i].id)) return false;
      round.push_back(i);
      return true;
    });
    if (round.empty()) return;
    std::vector<std::vector<dpx::Variant>> keys;
    for (size_t i : round) keys.push_back(records[i].keys);
    removeListedRecords(block, keys, m_listColumns);
    // A record the target refused to remove stays, and so does what it
    // names; one not known to be gone is taken to stay.
    for (size_t i : round) {
      try {
        if (!object) object = dpx::records::TargetCompany(m_context)->NewBusinessObject(m_definition.objectType);
        records[i].present = dpx::records::GetByKey(*object, records[i].keys);
      } catch (const dpx::HostError&) {
        records[i].present = true;
      }
    }
  }
}

void DPX_ObjectCategory::logKeptWhileNamed(const std::vector<TargetRecord>& records, const std::vector<size_t>& kept) {
  const std::map<std::string, std::vector<size_t>> named = namedBy(records);
  for (size_t i : kept) {
    std::string namers;
    if (auto by = named.find(records[i].id); by != named.end())
      for (size_t n : by->second)
        for (const auto& [id, field] : records[n].names)
          if (id == records[i].id)
            namers += (namers.empty() ? "" : "; ") + m_definition.table + " '" + records[n].code + "' in " + field;
    dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
    line.start(m_categoryKey, 0);
    line.targetCode(records[i].code);
    line.targetDescription(records[i].description);
    line.fail("Kept while used: records of the target still name it: " + namers);
    line.write(m_logRecords != 0);
  }
}

std::map<std::string, std::vector<size_t>> DPX_ObjectCategory::namedBy(const std::vector<TargetRecord>& records) {
  std::map<std::string, std::vector<size_t>> named;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].present)
      for (const auto& [id, field] : records[i].names)
        if (id != records[i].id) named[id].push_back(i);
  return named;
}

std::string DPX_ObjectCategory::matchKeyOf(dpx::host::HostObject& object, const std::vector<std::string>& properties) {
  std::string key;
  for (const std::string& p : properties) dpx::records::AppendMatchValue(key, dpx::records::PropertyText(object, p));
  return key;
}

void DPX_ObjectCategory::adjustXml(int32_t objectType, std::string& xml) {
  if (m_definition.removedElement.empty() || objectType != m_definition.objectType) return;
  DPX_DOMParser parser;
  if (!parser.loadXML(xml)) return;  // the host reports the broken record when it reads it
  auto* root = parser.getCursor();
  if (parser.findElement(m_definition.removedElement) == 0) return;
  if (!parser.removeCurrent()) return;
  parser.setCursor(root);
  xml = parser.serialize(true);
}
