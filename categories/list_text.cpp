// Codes of the record list as the texts a user knows.
#include "categories/list_text.h"

#include <optional>
#include <string_view>
#include <unordered_set>

#include "engine/connection_context.h"
#include "engine/di_record_support.h"
#include "engine/resource_manager.h"
#include "engine/sql_statement.h"
#include "engine/util.h"
#include "platform/framework/text.h"
#include "platform/host/business_object.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace {

int32_t StringId(const DPX_ListText& text, const std::string& code) {
  // A cell is read by its leading decimal number, 0 when it has none.
  if (text.kind == DPX_ListTextKind::kStringOffset)
    return static_cast<int32_t>(text.offset + DPX_Util::BSTRToInt(code));
  for (const auto& [codes, id] : text.texts)
    for (const std::string& c : codes)
      if (c == code) return static_cast<int32_t>(id);
  return static_cast<int32_t>(text.otherText);
}

std::string LookupText(DPX_ConnectionContext* context, const DPX_ListText& text, const std::string& code) {
  auto base = dpx::records::BaseCompany(context);
  DPX_SqlStatement statement(base->DbServerType());
  statement.setTable(text.table);
  statement.addColumn(text.shownColumn);
  try {
    // The code as the text it is: a number column compares it as the number
    // it spells, and a text column does not take item "0042" for item "42".
    statement.addValue(text.keyColumn, code, DPX_SqlStatement::kAlpha);
  } catch (const DPX_SqlValueRefused&) {
    return code;
  }
  auto recordset = base->NewRecordset();
  recordset->DoQuery(statement.buildSelect());
  // A code that names no row stays as it is.
  return recordset->RecordCount() > 0 ? recordset->Field(0).toText() : code;
}

std::string ObjectNameText(DPX_ConnectionContext* context, const DPX_ListText& text, const std::string& code,
                           DPX_ListTextObjects& objects) {
  auto& object = objects.byType[text.objectType];
  if (!object) object = dpx::records::BaseCompany(context)->GetBusinessObject(text.objectType);
  // A code whose record cannot be fetched shows as itself, never as the
  // name of the record the object held before.
  const dpx::Variant key = text.textKey ? dpx::Variant(code) : dpx::Variant(static_cast<int32_t>(dpx::LeadingInt(code)));
  if (!dpx::records::GetByKey(*object, {key})) return text.blankWhenMissing ? std::string() : code;
  return dpx::records::PropertyText(*object, text.nameProperty);
}

// Whether two list texts give a code the same text: the same lookup.
bool SameLookup(const DPX_ListText& a, const DPX_ListText& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == DPX_ListTextKind::kLookup)
    return a.table == b.table && a.keyColumn == b.keyColumn && a.shownColumn == b.shownColumn;
  return a.objectType == b.objectType && a.nameProperty == b.nameProperty && a.textKey == b.textKey &&
         a.blankWhenMissing == b.blankWhenMissing;
}

// The texts found so far for the list text at `place`: another list's
// texts at this place do not hold for this one.
DPX_ListTextObjects::Column& ColumnOf(const DPX_ListText& text, size_t place, DPX_ListTextObjects& objects) {
  if (objects.columns.size() <= place) objects.columns.resize(place + 1);
  DPX_ListTextObjects::Column& column = objects.columns[place];
  if (!SameLookup(column.lookup, text)) {
    column = {};
    column.lookup = text;
    column.lookup.texts.clear();
  }
  return column;
}

void Remember(DPX_ListTextObjects::Column& column, DPX_ListTextObjects::Column::Texts::pointer found) {
  found->second.place = column.order.size();
  column.order.push_back(found);
}

// The text of a code: the one found for it before in its column, or looked up now.
const std::string& FoundText(DPX_ConnectionContext* context, const DPX_ListText& text, const std::string& code,
                             size_t place, DPX_ListTextObjects& objects) {
  DPX_ListTextObjects::Column& column = ColumnOf(text, place, objects);
  if (column.find(code, column.last)) return column.last->second.text;
  auto [cached, added] = column.texts.try_emplace(code);
  if (added) {
    try {
      cached->second.text = text.kind == DPX_ListTextKind::kLookup ? LookupText(context, text, code)
                                                                   : ObjectNameText(context, text, code, objects);
      Remember(column, &*cached);
    } catch (...) {
      column.texts.erase(cached);
      column.last = nullptr;
      throw;
    }
  }
  column.last = &*cached;
  return cached->second.text;
}

// Looks up the texts of `codes` in one statement and keeps those it finds.
// A code the statement does not give back as it was asked (a row that is
// not there, or a key the table holds in another spelling) is left for the
// lookup of its own.
void LookupTexts(DPX_ConnectionContext* context, const DPX_ListText& text, const std::vector<std::string>& codes,
                 DPX_ListTextObjects::Column& column) {
  auto base = dpx::records::BaseCompany(context);
  const int32_t serverType = base->DbServerType();
  const std::string key = DPX_SqlStatement::ColumnName(serverType, text.keyColumn);
  dpx::host::BoundSql statement{"SELECT " + key + ", " + DPX_SqlStatement::ColumnName(serverType, text.shownColumn) +
                                    " FROM " + DPX_SqlStatement::TableName(serverType, text.table) + " WHERE " + key +
                                    " IN (",
                                {}};
  std::unordered_set<std::string_view> asked;
  for (const std::string& code : codes) {
    // As the lookup of one code, the code is bound as the text it is.
    statement.text += statement.values.empty() ? "?" : ", ?";
    statement.values.emplace_back(code);
    asked.insert(code);
  }
  statement.text += ")";
  auto recordset = base->NewRecordset();
  recordset->DoQuery(statement);
  for (; !recordset->EoF(); recordset->MoveNext()) {
    const std::string code = recordset->Field(0).toText();
    if (asked.erase(code) == 0) continue;
    auto [cached, added] = column.texts.try_emplace(code);
    if (!added) continue;
    cached->second.text = recordset->Field(1).toText();
    Remember(column, &*cached);
  }
}

}  // namespace

DPX_ListTextObjects::Column::Texts::pointer DPX_ListTextObjects::Column::find(const std::string& code,
                                                                             Texts::pointer& near) {
  // A code repeats the row before's, or follows it as it did when first met:
  // neither needs a search of every code the column holds.
  if (near && near->first == code) return near;
  if (near && near->second.place + 1 < order.size() && order[near->second.place + 1]->first == code)
    return near = order[near->second.place + 1];
  const auto found = texts.find(code);
  if (found == texts.end()) return nullptr;
  return near = &*found;
}

void ApplyListTexts(DPX_ConnectionContext* context, const std::vector<DPX_ListText>& texts,
                    std::vector<std::string>& row, DPX_ListTextObjects* objects) {
  std::optional<int> language;
  for (const DPX_ListText& text : texts) {
    if (text.column >= row.size()) continue;
    std::string& value = row[text.column];
    switch (text.kind) {
      case DPX_ListTextKind::kStringTable:
      case DPX_ListTextKind::kStringOffset: {
        if (!language) language = DPX_Util::HostLanguage(context ? context->getApplication() : nullptr);
        std::string loaded;
        DPX_ResourceManager::loadString(StringId(text, value), *language, loaded);
        value = loaded;  // a code without a text shows as an empty cell
        break;
      }
      case DPX_ListTextKind::kLookup:
      case DPX_ListTextKind::kObjectName: {
        if (!objects || value.empty()) break;
        value = FoundText(context, text, value, static_cast<size_t>(&text - texts.data()), *objects);
        break;
      }
    }
  }
}

void FindListTexts(DPX_ConnectionContext* context, const std::vector<DPX_ListText>& texts,
                   const std::vector<std::vector<std::string>>& rows, DPX_ListTextObjects& objects) {
  constexpr size_t kCodesAStatement = 256;
  for (const DPX_ListText& text : texts) {
    if (text.kind != DPX_ListTextKind::kLookup) continue;
    DPX_ListTextObjects::Column& column = ColumnOf(text, static_cast<size_t>(&text - texts.data()), objects);
    std::vector<std::string> codes;
    std::unordered_set<std::string_view> met;
    DPX_ListTextObjects::Column::Texts::pointer near = column.last;
    for (const std::vector<std::string>& row : rows) {
      if (text.column >= row.size()) continue;
      const std::string& code = row[text.column];
      if (code.empty() || column.find(code, near) || !met.insert(code).second) continue;
      codes.push_back(code);
      if (codes.size() == kCodesAStatement) {
        LookupTexts(context, text, codes, column);
        codes.clear();
      }
    }
    if (!codes.empty()) LookupTexts(context, text, codes, column);
  }
}
