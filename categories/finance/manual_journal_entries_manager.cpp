// Journal entries: one class, three kinds of entry as rows of a table.
#include "categories/finance/manual_journal_entries_manager.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "categories/finance/cost_accounting_rows.h"
#include "engine/di_record_support.h"
#include "engine/xml_parser.h"
#include "engine/record_text.h"
#include "engine/sql_statement.h"
#include "platform/framework/log_scope.h"
#include "platform/host/bound_sql.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace {

constexpr int32_t kEntryType = 30;

using Kind = DPX_ManualJournalEntriesManager::Kind;

// By mode.
constexpr Kind kKinds[] = {{"DPX_TRN_MANUALJOURNALENTRIES_100", "30", 0, true},
                           {"DPX_TRN_OPENINGBALANCES_100", "-2", -2, false},
                           {"DPX_TRN_STOCKPOSTINGS_100", "58", 58, false}};

const Kind* KindOf(int32_t mode) {
  return mode >= 0 && mode < static_cast<int32_t>(std::size(kKinds)) ? &kKinds[mode] : nullptr;
}

DPX_ObjectCategoryDefinition Definition(const Kind* kind) {
  const std::string keys =
      kind ? std::string("SELECT TransId FROM OJDT WHERE TransType = '") + kind->transType + "'" : std::string();
  DPX_ObjectCategoryDefinition d{kEntryType, "OJDT", keys, "JdtNum", "TransId", ""};
  // A series is the target's of the same document and name.
  d.references = {{"Series", "", "NNM1", "Series", {"ObjectCode", "SeriesName"}, 2}};
  d.dependents = dpx::categories::CostAccountingRows();
  d.keyColumns = {"TransId"};
  d.keyProperties = {"JdtNum"};
  d.columns = {"CreateDate", "Ref1", "Ref2", "TransCode", "Indicator", "Project", "Number", "Memo"};
  d.properties = {"ReferenceDate", "Reference", "Reference2", "TransactionCode",
                  "Indicator",     "ProjectCode", "Number",   "Memo"};
  d.columnFlags = {0, 0, 0, 0, 0, 0, 0, 1};
  d.listProperties = {"ProjectCode", "Memo"};
  return d;
}

}  // namespace

DPX_ManualJournalEntriesManager::DPX_ManualJournalEntriesManager(DPX_ConnectionContext* context,
                                                                 const std::string& categoryKey, int32_t mode)
    : DPX_ObjectCategory(context, mode > 0 && KindOf(mode) ? KindOf(mode)->categoryKey : categoryKey,
                         Definition(KindOf(mode))),
      m_mode(mode),
      m_kind(KindOf(mode)) {}

int32_t DPX_ManualJournalEntriesManager::readFromDB(std::vector<DPX_OperationArgs>& blocks,
                                                    std::vector<DPX_DetailRecord> chosen) {
  if (!m_kind) return 0;
  // Opening balances and stock postings are copied whole.
  if (!m_kind->listed) chosen.clear();
  return DPX_ObjectCategory::readFromDB(blocks, std::move(chosen));
}

int32_t DPX_ManualJournalEntriesManager::readSlices(const BlockSink& take, std::vector<DPX_DetailRecord> chosen) {
  if (!m_kind) return 0;
  if (!m_kind->listed) chosen.clear();
  return DPX_ObjectCategory::readSlices(take, std::move(chosen));
}

DPX_TableInfo* DPX_ManualJournalEntriesManager::readFromFile(dpx::ConfigurationSource* configuration) {
  if (!m_kind || !m_kind->listed) return &m_tableInfo;
  return DPX_ObjectCategory::readFromFile(configuration);
}

DPX_TableInfo* DPX_ManualJournalEntriesManager::collectDetails() {
  if (!m_kind || !m_kind->listed) return &m_tableInfo;
  return DPX_ObjectCategory::collectDetails();
}

void DPX_ManualJournalEntriesManager::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_ManualJournalEntriesManager::writeData");
  // Entries are never removed: the removal pass writes nothing either.
  if (method == 0 || !m_kind) return;
  for (DPX_OperationArgs& block : blocks) {
    if (block.tableName == m_definition.table) {
      writeEntries(block);
      continue;
    }
    if (!writeDependentBlocks(block, method)) logUnknownTable(block.tableName, method);
  }
  m_logRecords = 1;
}

void DPX_ManualJournalEntriesManager::writeEntries(DPX_OperationArgs& block) {
  m_logRecords = 1;
  block.context = m_context;
  block.set(m_categoryKey, m_definition.table, 0, kEntryType);
  mapReferencesToTarget(block);
  // Method 4: no entry is dropped; every one is added. An entry's key tells
  // nothing of the target's entries (the same key there is another entry):
  // none is looked up by it; the twins are told by their postings below.
  compareRecordsWithTarget(block, {}, {}, m_keyColumns, m_listColumns, 4);
  // Entries have no code of their own: the line names the base's entry by its number.
  for (DPX_OperationArgs::DataItem& item : block.dataItems) {
    std::string number;
    if (dpx::recordtext::ElementValue(item.xml, "JdtNum", 0, item.xml.size(), number)) item.baseCode = number;
  }
  leaveOutTwins(block);
  const int64_t highestBefore = m_kind->addedType != 0 ? highestTargetEntry() : 0;
  addTargetRecords(std::move(block));
  if (m_kind->addedType != 0) retypeAddedEntries(highestBefore);
}

namespace {

// An amount as a number, whatever its text ("100", "100.0", "1e2").
std::string Amount(const std::string& text) {
  // A whole number of up to 15 digits, as most amounts are, is a double
  // exactly: its fixed notation is its digits, without leading zeros, and
  // six zeros after the point.
  constexpr size_t kExactDigits = 15;
  if (!text.empty() && text.size() <= kExactDigits &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
    return text.substr(first) + ".000000";
  }
  char digits[400];  // room for the widest double in fixed notation
  const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
  const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  return std::string(digits, written.ptr);
}

// A posting date as its digits: "2026-01-05" and "20260105" are one date.
std::string DateDigits(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits.substr(0, 8);
}

// What makes two entries one posting: date, references, memo and the lines'
// accounts and amounts, the lines in any order.
std::string Posting(std::string date, const std::string& ref1, const std::string& ref2, const std::string& memo,
                    std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  std::string posting;
  for (const std::string& part : {DateDigits(date), ref1, ref2, memo}) dpx::records::AppendMatchValue(posting, part);
  for (const std::string& line : lines) dpx::records::AppendMatchValue(posting, line);
  return posting;
}

std::string PostingLine(const std::string& account, const std::string& debit, const std::string& credit) {
  std::string line;
  for (const std::string& part : {account, Amount(debit), Amount(credit)}) dpx::records::AppendMatchValue(line, part);
  return line;
}

// The value of the first element named `name` in document order among `e`
// and its descendants: a dependency record's key value, else the text.
std::string Field(const dpx::recordtext::ElementTree& record, uint32_t e, std::string_view name) {
  for (uint32_t i = e; i < record[e].subtreeEnd; ++i) {
    if (record.name(i) != name) continue;
    const std::string_view inner = record.content(i);
    std::string value;
    if (inner.find('<') != std::string_view::npos &&
        dpx::recordtext::ElementValue(inner, "fValue", 0, inner.size(), value))
      return value;
    return dpx::recordtext::DecodeXmlText(inner);
  }
  return {};
}

// The first element named `name` in document order, else kNone.
uint32_t FirstNamed(const dpx::recordtext::ElementTree& record, std::string_view name) {
  for (uint32_t i = 0; i < record.size(); ++i)
    if (record.name(i) == name) return i;
  return dpx::recordtext::ElementTree::kNone;
}

// The posting of a record as it would be written. The record's elements are
// found once, not searched for again for every value.
std::string RecordPosting(const dpx::recordtext::ElementTree& record) {
  namespace rt = dpx::recordtext;
  if (record.empty()) return Posting({}, {}, {}, {}, {});
  const uint32_t found = FirstNamed(record, "JournalEntries");
  const uint32_t header = found == rt::ElementTree::kNone ? record.root() : found;
  std::vector<std::string> lines;
  if (const uint32_t linesAt = FirstNamed(record, "JournalEntries_Lines"); linesAt != rt::ElementTree::kNone)
    for (uint32_t row = record[linesAt].firstChild; row != rt::ElementTree::kNone; row = record[row].nextSibling)
      lines.push_back(PostingLine(Field(record, row, "AccountCode"), Field(record, row, "Debit"),
                                  Field(record, row, "Credit")));
  return Posting(Field(record, header, "ReferenceDate"), Field(record, header, "Reference"),
                 Field(record, header, "Reference2"), Field(record, header, "Memo"), std::move(lines));
}

struct EntryHead {
  int64_t id;
  std::string date, ref1, ref2, memo;
};

// The heads the recordset holds: TransId, CreateDate, Ref1, Ref2, Memo.
std::vector<EntryHead> ReadHeads(dpx::host::Recordset& recordset) {
  std::vector<EntryHead> heads;
  for (recordset.MoveFirst(); !recordset.EoF(); recordset.MoveNext())
    heads.push_back({recordset.Field(0).toInt64(), recordset.Field(1).toText(), recordset.Field(2).toText(),
                     recordset.Field(3).toText(), recordset.Field(4).toText()});
  return heads;
}

// Hands on each head's posting, in the heads' order; `lines` reads their
// lines (TransId, Account, Debit, Credit).
void VisitPostings(dpx::host::Recordset& recordset, std::vector<EntryHead>& heads, const dpx::host::BoundSql& lines,
                   const std::function<void(int64_t, std::string)>& visit) {
  std::map<int64_t, std::vector<std::string>> linesOf;
  recordset.DoQuery(lines);
  for (recordset.MoveFirst(); !recordset.EoF(); recordset.MoveNext())
    linesOf[recordset.Field(0).toInt64()].push_back(
        PostingLine(recordset.Field(1).toText(), recordset.Field(2).toText(), recordset.Field(3).toText()));
  for (EntryHead& head : heads)
    visit(head.id, Posting(std::move(head.date), head.ref1, head.ref2, head.memo, std::move(linesOf[head.id])));
}

}  // namespace

std::string DPX_ManualJournalEntriesManager::headColumns(int32_t serverType) const {
  const auto q = [serverType](const char* name) { return DPX_SqlStatement::ColumnName(serverType, name); };
  return q("TransId") + ", " + q("CreateDate") + ", " + q("Ref1") + ", " + q("Ref2") + ", " + q("Memo");
}

void DPX_ManualJournalEntriesManager::loadTargetPostings() {
  if (m_targetPostingsLoaded) return;
  m_targetPostingsLoaded = true;
  auto target = dpx::records::TargetCompany(m_context);
  const int32_t serverType = target->DbServerType();
  const auto q = [serverType](const char* name) { return DPX_SqlStatement::ColumnName(serverType, name); };
  const dpx::Variant type(std::string(m_kind->transType));
  // The entries a page at a time in the order of their keys, each page with
  // its lines: memory holds each entry's digest and one page's rows, not
  // every line of the target at once.
  constexpr size_t kPage = 500;
  auto recordset = target->NewRecordset();
  std::vector<dpx::Variant> after;
  for (;;) {
    dpx::host::BoundSql page =
        dpx::records::NextKeyRows(serverType, "OJDT", headColumns(serverType), {"TransId"}, after, kPage,
                                  q("TransType") + " = ?");
    page.values.insert(page.values.begin(), type);  // the condition's value comes first
    recordset->DoQuery(page);
    std::vector<EntryHead> heads = ReadHeads(*recordset);
    if (heads.empty()) break;
    const size_t read = heads.size();
    const int64_t last = heads.back().id;
    VisitPostings(*recordset, heads,
                  dpx::host::BoundSql{"SELECT l." + q("TransId") + ", l." + q("Account") + ", l." + q("Debit") +
                                          ", l." + q("Credit") + " FROM JDT1 l JOIN OJDT e ON e." + q("TransId") +
                                          " = l." + q("TransId") + " WHERE e." + q("TransType") + " = ? AND l." +
                                          q("TransId") + " >= ? AND l." + q("TransId") + " <= ?",
                                      {type, dpx::Variant(heads.front().id), dpx::Variant(last)}},
                  [this](int64_t id, std::string posting) { m_twins.add(posting, id); });
    if (read < kPage) break;
    after = {dpx::Variant(last)};
  }
  m_twins.ready();
}

std::unordered_map<int64_t, std::string> DPX_ManualJournalEntriesManager::targetPostings(
    const std::vector<int64_t>& keys) const {
  std::unordered_map<int64_t, std::string> postings;
  if (keys.empty()) return postings;
  auto target = dpx::records::TargetCompany(m_context);
  const int32_t serverType = target->DbServerType();
  const auto q = [serverType](const char* name) { return DPX_SqlStatement::ColumnName(serverType, name); };
  std::string marks;
  std::vector<dpx::Variant> values{dpx::Variant(std::string(m_kind->transType))};
  for (const int64_t key : keys) {
    marks += marks.empty() ? "?" : ", ?";
    values.emplace_back(key);
  }
  auto recordset = target->NewRecordset();
  recordset->DoQuery(dpx::host::BoundSql{"SELECT " + headColumns(serverType) + " FROM OJDT WHERE " + q("TransType") +
                                             " = ? AND " + q("TransId") + " IN (" + marks + ")",
                                         values});
  std::vector<EntryHead> heads = ReadHeads(*recordset);
  values.erase(values.begin());
  VisitPostings(*recordset, heads,
                dpx::host::BoundSql{"SELECT " + q("TransId") + ", " + q("Account") + ", " + q("Debit") + ", " +
                                        q("Credit") + " FROM JDT1 WHERE " + q("TransId") + " IN (" + marks + ")",
                                    values},
                [&postings](int64_t id, std::string posting) { postings.emplace(id, std::move(posting)); });
  return postings;
}

void DPX_ManualJournalEntriesManager::leaveOutTwins(DPX_OperationArgs& block) {
  dpx::DPX_LogScope scope("DPX_ManualJournalEntriesManager::leaveOutTwins");
  std::vector<std::optional<int64_t>> twins;
  try {
    loadTargetPostings();
    if (m_targetUnread.empty()) {
      std::vector<std::string> postings;
      postings.reserve(block.dataItems.size());
      for (DPX_OperationArgs::DataItem& item : block.dataItems) {
        // The elements the reference steps read, unless a step since changed the text.
        const dpx::recordtext::ElementTree* kept = item.keptElements();
        postings.push_back(kept ? RecordPosting(*kept) : RecordPosting(dpx::recordtext::ElementTree(item.xml)));
        item.read.reset();  // no step after this one reads the record by its elements
      }
      twins = m_twins.take(postings, [this](const std::vector<int64_t>& keys) { return targetPostings(keys); });
    }
  } catch (const dpx::HostError& e) {
    scope.LogError("The target's entries could not be read: %s", e.what());
    m_twins.clear();
    m_targetUnread = e.what();
  }
  if (!m_targetUnread.empty()) {
    // Without the target's entries no twin can be told: no entry is added,
    // in this slice or the next, so that none is posted twice.
    for (const DPX_OperationArgs::DataItem& item : block.dataItems) {
      dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
      line.start(m_categoryKey, 3, item.baseCode, item.baseDescription);
      line.fail("The target's entries could not be read, so the entry is not added: it might be posted twice (" +
                m_targetUnread + ")");
      line.write(m_logRecords != 0);
    }
    block.dataItems.clear();
    return;
  }
  std::vector<DPX_OperationArgs::DataItem> added;
  for (size_t i = 0; i < block.dataItems.size(); ++i) {
    DPX_OperationArgs::DataItem& item = block.dataItems[i];
    if (!twins[i]) {
      added.push_back(std::move(item));
      continue;
    }
    const int64_t id = *twins[i];
    dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
    line.start(m_categoryKey, 3, item.baseCode, item.baseDescription);
    line.targetCode(std::to_string(id));
    line.result("402");
    line.error(fmt::format("Already in the target as entry {}: not added again", id));
    line.write(m_logRecords != 0);
  }
  block.dataItems = std::move(added);
}

int64_t DPX_ManualJournalEntriesManager::highestTargetEntry() const {
  auto target = dpx::records::TargetCompany(m_context);
  auto recordset = target->NewRecordset();
  recordset->DoQuery(target->DbServerType() == 5 ? "SELECT MAX(\"TransId\") FROM OJDT" : "SELECT MAX(TransId) FROM OJDT");
  recordset->MoveFirst();
  // An empty table has no highest key: every entry there afterwards is this copy's.
  return recordset->RecordCount() > 0 ? recordset->Field(0).toInt64() : 0;
}

void DPX_ManualJournalEntriesManager::retypeAddedEntries(int64_t highestBefore) const {
  dpx::DPX_LogScope scope("DPX_ManualJournalEntriesManager::retypeAddedEntries");
  auto target = dpx::records::TargetCompany(m_context);
  const bool quoted = target->DbServerType() == 5;
  auto recordset = target->NewRecordset();
  const dpx::Variant above(highestBefore);
  recordset->DoQuery(dpx::host::BoundSql{
      quoted ? "SELECT COUNT(*) FROM OJDT WHERE \"TransId\" > ?" : "SELECT COUNT(*) FROM OJDT WHERE TransId > ?",
      {above}});
  recordset->MoveFirst();
  if (recordset->RecordCount() < 1 || recordset->Field(0).toInt64() == 0) return;  // no entry was added
  recordset->DoQuery(dpx::host::BoundSql{quoted ? "UPDATE OJDT SET \"TransType\" = ? WHERE \"TransId\" > ?"
                                                : "UPDATE OJDT SET TransType = ? WHERE TransId > ?",
                                         {dpx::Variant(std::to_string(m_kind->addedType)), above}});
}

bool DPX_ManualJournalEntriesManager::describeFromText(DPX_OperationArgs::DataItem& item) {
  namespace rt = dpx::recordtext;
  constexpr uint32_t kNone = rt::ElementTree::kNone;
  // A record that is not plain well-formed XML, or one the host would not
  // take for an entry at all, is left to the host to read and to say so.
  const rt::ElementTree record(item.xml, rt::ElementTree::Reading::WellFormed);
  if (record.empty() || record.name(record.root()) != "BOM") return false;
  uint32_t bo = record[record.root()].firstChild;
  while (bo != kNone && record.name(bo) != "BO") bo = record[bo].nextSibling;
  if (bo == kNone) return false;
  // As the host reads a header: every header element's first row, a field
  // named twice by its later value, nil as no value.
  uint32_t project = kNone, memo = kNone;
  for (uint32_t section = record[bo].firstChild; section != kNone; section = record[section].nextSibling) {
    if (record.name(section) != "JournalEntries") continue;
    uint32_t row = record[section].firstChild;
    while (row != kNone && record.name(row) != "row") row = record[row].nextSibling;
    if (row == kNone) continue;
    for (uint32_t field = record[row].firstChild; field != kNone; field = record[field].nextSibling) {
      if (record.name(field) == "ProjectCode") project = field;
      if (record.name(field) == "Memo") memo = field;
    }
  }
  const auto value = [&](uint32_t field) {
    return field == kNone || rt::IsNil(record.text(), record[field].start) ? std::string() : record.firstText(field);
  };
  item.baseCode = value(project);
  item.baseDescription = value(memo);
  return true;
}

void DPX_ManualJournalEntriesManager::adjustXml(int32_t objectType, std::string& xml) {
  if (objectType != kEntryType) return;
  namespace rt = dpx::recordtext;
  constexpr uint32_t kNone = rt::ElementTree::kNone;
  // A record that is not well formed is left as it is: the host reports it when it reads it.
  const rt::ElementTree record(xml, rt::ElementTree::Reading::WellFormed);
  if (record.empty()) return;
  // Elements are taken out by marking them; the text is put together once at the end.
  std::vector<bool> removed(record.size(), false);
  const std::function<bool(uint32_t)> isRemoved = [&removed](uint32_t e) { return static_cast<bool>(removed[e]); };
  const auto find = [&](uint32_t scope, std::string_view name) { return record.findDescendant(scope, name, isRemoved); };
  uint32_t scope = record.root();  // the element the amount was found in
  uint32_t amount = find(scope, "CreditSys");
  if (amount == kNone) return;
  do {
    const uint32_t line = record[amount].parent;
    removed[amount] = true;
    const uint32_t debit = find(line, "DebitSys");
    if (debit != kNone) removed[debit] = true;
    // The last line is searched again for another "CreditSys" of its own.
    scope = record[line].nextSibling;
    while (scope != kNone && removed[scope]) scope = record[scope].nextSibling;
    if (scope == kNone) scope = line;
    amount = find(scope, "CreditSys");
  } while (amount != kNone);
  std::string adjusted = DPX_XmlParser::kDeclaration;
  adjusted.reserve(adjusted.size() + xml.size());
  rt::AppendWithout(record, removed, adjusted);
  xml = std::move(adjusted);
}
