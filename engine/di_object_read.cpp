// Business-object categories, reading and listing: records of the base
// company are fetched by key ("GetByKey") and carried as the host's record
// XML ("GetAsXML"); the record list shows properties of each record.
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/connection_context.h"
#include "engine/detail_record.h"
#include "engine/di_interface.h"
#include "engine/di_record_support.h"
#include "engine/sql_statement.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace {

// The record XML of the record with these keys, "" when the base lacks it.
std::string RecordXml(dpx::host::Company& company, int32_t objectType, const std::vector<dpx::Variant>& keys) {
  auto object = company.GetBusinessObject(objectType);
  if (!dpx::records::GetByKey(*object, keys)) return {};
  dpx::Variant xml;
  const dpx::HRESULT hx = object->invoke("GetAsXML", {}, xml);
  if (dpx::Failed(hx)) throw dpx::HostError(hx, object->typeName(), "Call of GetAsXML failed");
  return xml.toText();
}

// The listed properties of the record with these keys, read through its
// business object; false when it cannot be fetched or is not found. A record
// of several keys that is not found is asked for once more, with its key
// values read again.
bool ListedProperties(dpx::host::HostObject& object, const std::vector<dpx::Variant>& keys,
                      const std::function<std::vector<dpx::Variant>()>& readKeysAgain,
                      const std::vector<std::string>& properties, std::vector<dpx::Variant>& values) {
  dpx::Variant found;
  if (dpx::Failed(object.invoke("GetByKey", keys, found))) return false;
  if (!found.toBool() && keys.size() > 1 && dpx::Failed(object.invoke("GetByKey", readKeysAgain(), found)))
    return false;
  if (!found.toBool()) return false;
  values.assign(properties.size(), dpx::Variant());
  for (size_t i = 0; i < properties.size(); ++i) object.get(properties[i], values[i]);
  return true;
}

std::vector<std::string> KeyTexts(const std::vector<dpx::Variant>& key) {
  std::vector<std::string> texts;
  texts.reserve(key.size());
  for (const dpx::Variant& value : key) texts.push_back(value.toText());
  return texts;
}

// How one listed property stands for its column's values. The host's
// business object is the judge: a kind of value it showed as the column
// holds it (a text, a number, a date) is taken that way for every record,
// and any other value (a Y/N flag shown as 1/0, a letter shown as its
// number) is remembered value by value. A value met for the first time is
// not known: its record is then read through the business object.
class ListedValue {
 public:
  bool value(const dpx::Variant& column, dpx::Variant& out) const {
    if (column.isEmpty()) {
      out = dpx::Variant();  // NULL is no value, whatever the property
      return true;
    }
    const auto rule = m_rules.find(column.type());
    if (rule != m_rules.end()) {
      switch (rule->second) {
        case Rule::kSame: out = column; return true;
        case Rule::kText: out = dpx::Variant(column.toText()); return true;
        case Rule::kInt32: out = dpx::Variant(column.toInt32()); return true;
      }
    }
    const auto known = m_values.find({column.type(), column.toText()});
    if (known == m_values.end()) return false;
    out = known->second;
    return true;
  }

  void learn(const dpx::Variant& column, const dpx::Variant& property) {
    if (column.isEmpty() || m_rules.count(column.type())) return;
    const std::string text = column.toText();
    if (property == column && (column.isInteger() || column.isReal() || column.type() == dpx::VarType::Date))
      m_rules[column.type()] = Rule::kSame;
    else if (property.type() == dpx::VarType::Text && property.toText() == text && !text.empty())
      m_rules[column.type()] = Rule::kText;
    else if (column.isInteger() && property.type() == dpx::VarType::I4 && property.toInt64() == column.toInt64())
      m_rules[column.type()] = Rule::kInt32;
    else
      m_values[{column.type(), text}] = property;
  }

 private:
  enum class Rule : uint8_t { kSame, kText, kInt32 };
  std::map<dpx::VarType, Rule> m_rules;
  std::map<std::pair<dpx::VarType, std::string>, dpx::Variant> m_values;
};

// The keys one query of the record list asks for: its alternatives nest
// one level each, and SQLite takes no more than 1,000 levels.
constexpr size_t kListChunk = 500;

}  // namespace

DPX_OperationArgs DPX_DIInterface::readBaseRecords(int32_t objectType, const std::string& table,
                                                   const std::vector<std::string>& keyColumns, const std::string& sql) {
  DPX_OperationArgs block;
  block.context = m_context;
  block.set(m_categoryKey, table, 0, objectType);
  readBaseRecordSlices(objectType, table, keyColumns, sql, [&block](DPX_OperationArgs& slice) {
    std::move(slice.dataItems.begin(), slice.dataItems.end(), std::back_inserter(block.dataItems));
  });
  return block;
}

DPX_DIInterface::RecordsetPtr DPX_DIInterface::readBaseKeys(const std::string& table,
                                                            const std::vector<std::string>& keyColumns,
                                                            const std::string& sql) {
  auto base = dpx::records::BaseCompany(m_context);
  const int32_t serverType = base->DbServerType();
  std::string text = sql;
  if (text.empty()) {
    DPX_SqlStatement statement(serverType);
    for (const std::string& k : keyColumns) statement.addColumn(k);
    statement.setTable(table);
    text = statement.buildSelect();
  } else if (serverType == 5) {
    text = DPX_SqlStatement::parse(text);
  }
  // The keys are read as the records are made: a table of a million records
  // is never listed whole, and its records come in the server's own order.
  auto recordset = base->NewRecordset();
  recordset->DoQueryForward(text);
  return recordset;
}

void DPX_DIInterface::readBaseRecordSlices(int32_t objectType, const std::string& table,
                                           const std::vector<std::string>& keyColumns, const std::string& sql,
                                           const BlockSink& take) {
  dpx::DPX_LogScope scope("DPX_DIInterface::readBaseRecords");
  auto base = dpx::records::BaseCompany(m_context);
  auto recordset = readBaseKeys(table, keyColumns, sql);

  DPX_OperationArgs slice;
  size_t bytes = 0;
  auto start = [&](bool continues) {
    slice = DPX_OperationArgs();
    slice.context = m_context;
    slice.set(m_categoryKey, table, 0, objectType);
    slice.continuesTable = continues;
    bytes = 0;
  };
  start(false);
  for (; !recordset->EoF(); recordset->MoveNext()) {
    DPX_OperationArgs::DataItem item;
    item.xml = RecordXml(*base, objectType, dpx::records::RowValues(*recordset, keyColumns.size()));
    bytes += item.xml.size();
    slice.dataItems.push_back(std::move(item));
    if (bytes >= DPX_OperationArgs::kSliceBytes || slice.dataItems.size() >= DPX_OperationArgs::kSliceRecords) {
      take(slice);
      start(true);
    }
  }
  if (!slice.dataItems.empty()) take(slice);
}

DPX_OperationArgs DPX_DIInterface::readBaseObjects(int32_t objectType, const std::string& table,
                                                   const std::vector<DPX_DetailRecord>& chosen) {
  dpx::DPX_LogScope scope("DPX_DIInterface::readBaseObjects");
  auto base = dpx::records::BaseCompany(m_context);
  DPX_OperationArgs block;
  block.context = m_context;
  block.set(m_categoryKey, table, 0, objectType);
  for (const DPX_DetailRecord& record : chosen) {
    DPX_OperationArgs::DataItem item;
    if (record.getKeyCount() > 0) item.xml = RecordXml(*base, objectType, record.getKeyValues());
    block.dataItems.push_back(std::move(item));
  }
  return block;
}

DPX_DIInterface::RecordsetPtr DPX_DIInterface::listObjectKeys(const std::string& table,
                                                              const std::vector<std::string>& keyColumns) {
  return queryObjectKeys(table, keyColumns, {});
}

std::vector<std::string> DPX_DIInterface::readRecordKeys(int32_t objectType, dpx::host::Recordset& fields,
                                                         const std::vector<std::string>& keyColumns,
                                                         const std::vector<std::string>& keyProperties,
                                                         const std::vector<std::string>& textProperties) {
  std::vector<std::string> texts;
  auto base = dpx::records::BaseCompany(m_tableInfo.getContext() ? m_tableInfo.getContext() : m_context);
  auto object = base->GetBusinessObject(objectType);
  const int count = fields.FieldCount();

  if (static_cast<size_t>(count) > keyColumns.size())
    throw std::out_of_range(fmt::format("readRecordKeys: {} key fields for {} key columns", count, keyColumns.size()));
  std::vector<dpx::Variant> keys = dpx::records::RowValues(fields, static_cast<size_t>(count));
  std::vector<dpx::Variant> values;
  if (!ListedProperties(*object, keys, [&fields] { return dpx::records::RowValues(fields, fields.FieldCount()); },
                        textProperties, values))
    return texts;
  std::vector<dpx::Variant> keyValues(keyProperties.size());
  for (size_t j = 0; j < keyProperties.size(); ++j) object->get(keyProperties[j], keyValues[j]);
  m_tableInfo.addRow(static_cast<size_t>(count) == keyColumns.size()
                         ? keyColumns
                         : std::vector<std::string>(keyColumns.begin(), keyColumns.begin() + count),
                     std::move(keys), keyProperties, std::move(keyValues));
  for (const dpx::Variant& value : values) texts.push_back(DPX_Util::VariantToDisplayText(value));
  m_tableInfo.setTextList(textProperties);
  return texts;
}

bool DPX_DIInterface::readRecordList(int32_t objectType, const std::string& table, dpx::host::Recordset& keys,
                                     const std::vector<std::string>& keyColumns,
                                     const std::vector<std::string>& keyProperties,
                                     const std::vector<std::string>& shownColumns,
                                     const std::vector<std::string>& textProperties, const ListRowSink& take) {
  const size_t k = keyColumns.size();
  if (k == 0 || static_cast<size_t>(keys.FieldCount()) != k || textProperties.empty() ||
      shownColumns.size() != textProperties.size())
    return false;
  // The columns read and the properties they stand for: the shown ones, then
  // each key property that is not shown, read from the key column in its
  // place (a journal entry's number is its key).
  std::vector<std::string> columns = shownColumns, properties = textProperties;
  std::vector<size_t> keyPlaces;  // where each key property stands among them
  for (size_t j = 0; j < keyProperties.size(); ++j) {
    const auto at = std::find(properties.begin(), properties.end(), keyProperties[j]);
    if (at != properties.end()) {
      keyPlaces.push_back(static_cast<size_t>(at - properties.begin()));
      continue;
    }
    if (keyProperties.size() != k) return false;
    keyPlaces.push_back(properties.size());
    columns.push_back(keyColumns[j]);
    properties.push_back(keyProperties[j]);
  }
  auto base = dpx::records::BaseCompany(m_tableInfo.getContext() ? m_tableInfo.getContext() : m_context);
  auto object = base->GetBusinessObject(objectType);
  const int32_t serverType = base->DbServerType();
  std::vector<ListedValue> listed(columns.size());
  m_tableInfo.setTextList(textProperties);

  // The list's share done moves the progress bar (0 to 100) between the
  // queries, and the window is painted meanwhile.
  const size_t total = static_cast<size_t>(std::max(keys.RecordCount(), 1));
  size_t done = 0;
  std::vector<std::vector<dpx::Variant>> chunk;
  std::vector<dpx::Variant> values(columns.size());
  auto list = [&](const std::vector<dpx::Variant>& key, const std::vector<dpx::Variant>* row) {
    bool known = row != nullptr;
    for (size_t i = 0; known && i < values.size(); ++i) known = listed[i].value((*row)[k + i], values[i]);
    if (!known) {
      // A value not met before: the record's business object says what it
      // stands for, and the list keeps that for the records that follow.
      if (!ListedProperties(*object, key, [&key] { return key; }, properties, values)) return;
      if (row)
        for (size_t i = 0; i < values.size(); ++i) listed[i].learn((*row)[k + i], values[i]);
    }
    std::vector<dpx::Variant> keyValues(keyPlaces.size());
    for (size_t j = 0; j < keyPlaces.size(); ++j) keyValues[j] = values[keyPlaces[j]];
    m_tableInfo.addRow(keyColumns, key, keyProperties, std::move(keyValues));
    std::vector<std::string> texts;
    texts.reserve(textProperties.size());
    for (size_t i = 0; i < textProperties.size(); ++i) texts.push_back(DPX_Util::VariantToDisplayText(values[i]));
    take(texts);
  };
  auto readChunk = [&] {
    // The rows of the chunk's keys, found by their first key column.
    DPX_SqlStatement statement(serverType);
    for (const std::string& c : keyColumns) statement.addColumn(c);
    for (const std::string& c : columns) statement.addColumn(c);
    statement.setTable(table);
    std::set<std::string> asked;
    bool plain = true;  // every first key is a number or a text
    for (const auto& key : chunk) {
      const dpx::Variant& first = key.front();
      if (!first.isInteger() && first.type() != dpx::VarType::Text) {
        plain = false;
        continue;
      }
      if (asked.insert(first.toText()).second)
        statement.addValue(keyColumns.front(), first.toText(),
                           first.isInteger() ? DPX_SqlStatement::kNumeric : DPX_SqlStatement::kAlpha, true);
    }
    std::map<std::vector<std::string>, std::vector<dpx::Variant>> rows;
    if (!asked.empty()) {
      auto found = base->NewRecordset();
      try {
        found->DoQuery(statement.buildSelect());
      } catch (const dpx::HostError&) {
        // Columns the table does not have: the list is read a record at a time.
        if (done > 0) throw;
        return false;
      }
      for (found->MoveFirst(); !found->EoF(); found->MoveNext()) {
        std::vector<dpx::Variant> row = dpx::records::RowValues(*found, k + columns.size());
        std::vector<dpx::Variant> key(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(k));
        rows.try_emplace(KeyTexts(key), std::move(row));  // the first of equal keys, as a fetch by key finds
      }
    }
    for (const auto& key : chunk) {
      const auto at = rows.find(KeyTexts(key));
      if (at != rows.end()) list(key, &at->second);
      else if (!plain) list(key, nullptr);  // a key the query could not ask for is fetched by itself
    }
    chunk.clear();
    return true;
  };
  auto step = [&] {
    const size_t size = chunk.size();
    if (!readChunk()) return false;
    done += size;
    DPX_Util::SetProgressPosition(static_cast<int32_t>(done * 100 / total));
    return true;
  };
  for (keys.MoveFirst(); !keys.EoF(); keys.MoveNext()) {
    chunk.push_back(dpx::records::RowValues(keys, k));
    if (chunk.size() == kListChunk && !step()) return false;
  }
  return chunk.empty() || step();
}

std::vector<std::string> DPX_DIInterface::readListRowsWithPeriods(dpx::host::Recordset& fields,
                                                                  const std::vector<std::string>& keyColumns,
                                                                  const std::vector<std::string>& listColumns,
                                                                  const std::vector<std::string>& textColumns) {
  std::vector<std::string> texts;
  const size_t k = keyColumns.size();
  const size_t l = listColumns.size();
  std::vector<dpx::Variant> row = dpx::records::RowValues(fields, k + l);
  std::vector<dpx::Variant> values(std::make_move_iterator(row.begin() + static_cast<std::ptrdiff_t>(k)),
                                   std::make_move_iterator(row.end()));
  row.resize(k);
  m_tableInfo.addRow(keyColumns, std::move(row), listColumns, std::move(values));
  for (size_t j = 0; j < textColumns.size(); ++j)
    texts.push_back(DPX_Util::VariantToDisplayText(fields.Field(static_cast<int>(k + l + j))));
  m_tableInfo.setTextList(textColumns);
  return texts;
}
