// Posting periods through the company service's period operations.
#include "categories/setup/posting_periods_manager.h"

#include <fmt/printf.h>

#include "categories/category_support.h"
#include "engine/di_record_support.h"
#include "engine/dom_parser.h"
#include "engine/operation_args.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"
#include "platform/host/company_service.h"
#include "platform/host/recordset.h"
#include "platform/host/service_object.h"

using dpx::categories::ErrorText;
using dpx::categories::GetProperty;
using dpx::categories::PutProperty;
using dpx::categories::Record;
using dpx::records::LogLine;

namespace {

// Table names of the two blocks this category reads and writes: the categories block carries OACP,
// the periods block OFPR, and writeData finds each block by these names.
constexpr const char* kCategories = "OACP";
constexpr const char* kPeriods = "OFPR";
// Result codes put on copy-log lines: kSucceeded when a category is created or a period updated,
// kFailed as the starting result of each period line.
constexpr const char* kSucceeded = "402";
constexpr const char* kFailed = "403";

// The category parameters kept in a category record's key values.
enum CategoryValue { kCode, kName, kYearStart, kSubPeriodType, kPeriodCount, kTargetIndex, kValueCount };

// The period properties copied, in the order the host takes them.
constexpr const char* kCopiedPeriodProperties[] = {"Status",      "Year",      "Code",        "Name",
                                                   "RefDateFrom", "RefDateTo", "TaxDateFrom", "TaxDateTo",
                                                   "DueDateFrom", "DueDateTo"};

// "%Y-%m-%d", whatever the user's locale says about dates.
std::string IsoDate(const dpx::Variant& value) {
  // An empty property gives an empty string, so an unset year start travels as no date and not as
  // a zero date.
  if (value.isEmpty()) return {};
  const dpx::DateTime d = value.toDate();
  return fmt::sprintf("%04d-%02d-%02d", d.year, d.month, d.day);
}

}  // namespace

// The list is keyed by the category code alone; column PeriodCat of OACP is shown as property
// PeriodCategory.
DPX_PostingPeriodsManager::DPX_PostingPeriodsManager(DPX_ConnectionContext* context, const std::string& categoryKey)
    : DPX_DIInterface(context, categoryKey) {
  m_keyColumns = {"PeriodCat"};
  m_keyProperties = {"PeriodCategory"};
  m_columns = {"PeriodCat"};
  m_properties = {"PeriodCategory"};
  m_columnFlags = {1};
}

// Describes the OACP columns into m_tableInfo for the list; it cannot fail.
bool DPX_PostingPeriodsManager::initialize() {
  dpx::records::DescribeColumns(m_tableInfo, m_context, kCategories, m_columns, m_columnFlags);
  return true;
}

// Fetched on first use and then kept, so matching, category writing and period writing all work
// through one company service of the target.
std::shared_ptr<dpx::host::CompanyService> DPX_PostingPeriodsManager::targetService() {
  if (!m_targetService) m_targetService = dpx::records::TargetCompany(m_context)->GetCompanyService();
  return m_targetService;
}

// Builds one categories block and one periods block from the base. For each category written, its
// periods follow those of the category before it in the periods block. writeCategories relies on
// that order when it counts its way through the periods.
int32_t DPX_PostingPeriodsManager::readFromDB(std::vector<DPX_OperationArgs>& blocks,
                                              std::vector<DPX_DetailRecord> chosen) {
  dpx::DPX_LogScope scope("DPX_PostingPeriodsManager::readFromDB");
  auto service = dpx::records::BaseCompany(m_context)->GetCompanyService();
  auto list = service->GetPeriodCategoryList();

  DPX_OperationArgs categories, periods;
  categories.setWithValues(m_categoryKey, kCategories, m_context, 1, DPX_OperationArgs::kTableRows);
  periods.setWithValues(m_categoryKey, kPeriods, m_context, 1, DPX_OperationArgs::kTableRows);

  // The base's categories in list order, each read once.
  struct Category {
    std::shared_ptr<dpx::host::ServiceObject> item, category;
    std::string code;
  };
  std::vector<Category> all;
  // Each base category is fetched once here, so the code loop below compares codes without calling
  // the service again.
  for (int i = 0; i < list->Count(); ++i) {
    auto item = list->Item(i);
    auto category = service->GetPeriodCategory(item);
    all.push_back({item, category, GetProperty(category, "PeriodCategory").toText()});
  }
  // With no chosen record every category is taken in list order; otherwise the chosen order is
  // kept. A chosen code the base lacks adds nothing, and a code chosen twice is read twice.
  std::vector<std::string> codes;
  if (chosen.empty())
    for (const Category& c : all) codes.push_back(c.code);
  else
    for (const DPX_DetailRecord& record : chosen) codes.push_back(record.getKeyValue(0).toText());

  for (const std::string& code : codes) {
    for (const Category& c : all) {
      if (c.code != code) continue;
      std::string xml;
      DPX_Util::WrapInBOM(xml, "PeriodCategory", c.code, "PeriodCat");
      DPX_Util::WrapInBOM(xml, "PeriodName", GetProperty(c.category, "PeriodName").toText(), "");
      DPX_Util::WrapInBOM(xml, "BeginningofFinancialYear", IsoDate(GetProperty(c.category, "BeginningofFinancialYear")), "");
      // This count is what writeCategories later uses to step over the category's period records,
      // so it must agree with the periods appended below.
      DPX_Util::WrapInBOM(xml, "NumberOfPeriods", fmt::sprintf("%d", GetProperty(c.category, "NumberOfPeriods").toInt32()), "");
      DPX_Util::WrapInBOM(xml, "SubPeriodType", fmt::sprintf("%d", GetProperty(c.category, "SubPeriodType").toInt32()), "");
      DPX_Util::WrapInBOM(xml, "", "", "PeriodCat");
      categories.dataItems.push_back(Record(xml));

      auto categoryPeriods = service->GetPeriodsList(c.item);
      for (int p = 0; p < categoryPeriods->Count(); ++p) {
        // Each period's XML is wrapped in BOM tags to form a record like the category's;
        // writePeriods strips those tags again before the host parses it.
        std::string text = categoryPeriods->Item(p)->GetAsXML();
        DPX_Util::RemoveUpToMarker(text);
        periods.dataItems.push_back(Record("<BOM>" + text + "</BOM>"));
      }
    }
  }
  // Both blocks are pushed even when empty, categories first.
  blocks.push_back(std::move(categories));
  blocks.push_back(std::move(periods));
  return 0;
}

// Lists the OACP keys, each row with its periods, for choosing categories.
DPX_TableInfo* DPX_PostingPeriodsManager::collectDetails() {
  dpx::DPX_LogScope scope("DPX_PostingPeriodsManager::collectDetails");
  initialize();
  auto recordset = listObjectKeys(kCategories, {"PeriodCat", "PeriodCat", "PeriodCat"});
  for (recordset->MoveFirst(); !recordset->EoF(); recordset->MoveNext())
    m_tableInfo.addListRow(readListRowsWithPeriods(*recordset, m_keyColumns, m_keyProperties, m_properties));
  return &m_tableInfo;
}

DPX_TableInfo* DPX_PostingPeriodsManager::readFromFile(dpx::ConfigurationSource* configuration) {
  // The first block holds the categories, the second their periods.
  return readStoredList(configuration, false, m_keyProperties, m_properties, "PeriodCat");
}

// Only the first block of each table name is used; any further block of the same name is ignored.
void DPX_PostingPeriodsManager::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_PostingPeriodsManager::writeData");
  DPX_OperationArgs* categories = nullptr;
  const DPX_OperationArgs* periods = nullptr;
  for (DPX_OperationArgs& block : blocks) {
    if (block.tableName == kCategories && !categories) categories = &block;
    else if (block.tableName == kPeriods && !periods) periods = &block;
  }
  if (!categories || !periods) {
    // A configuration without both blocks cannot tell which periods belong to which category.
    if (!blocks.empty()) scope.LogError("Posting periods not written: the categories or their periods are missing");
    return;
  }
  // Matching must run first: writeCategories reads the key values and the found flag that it sets
  // on each record.
  matchTargetCategories(*categories, method);
  writeCategories(*categories, *periods, method);
}

// The copy method is not used here. A category is matched by its year start and sub-period type,
// never by its code, so a target category with another code but the same start and type counts as
// the same one.
bool DPX_PostingPeriodsManager::matchTargetCategories(DPX_OperationArgs& categories, uint8_t) {
  auto service = targetService();
  auto list = service->GetPeriodCategoryList();
  // The target's year starts and sub-period types, read once for every record.
  std::vector<std::pair<std::string, int32_t>> targets;
  for (int i = 0; i < list->Count(); ++i) {
    auto category = service->GetPeriodCategory(list->Item(i));
    targets.emplace_back(GetProperty(category, "BeginningofFinancialYear").toDate().toYmd(),
                         GetProperty(category, "SubPeriodType").toInt32());
  }
  for (DPX_OperationArgs::DataItem& item : categories.dataItems) {
    DPX_DOMParser parser;
    std::string code, name, start, type, count;
    // A record that does not parse keeps empty values; its start then has no date, so it is never
    // matched.
    if (parser.loadXML(item.xml) && parser.findElement("PeriodCat") > 0) {
      code = getChildText(parser, "PeriodCategory");
      name = getChildText(parser, "PeriodName");
      start = getChildText(parser, "BeginningofFinancialYear");
      type = getChildText(parser, "SubPeriodType");
      count = getChildText(parser, "NumberOfPeriods");
    }
    dpx::DateTime yearStart;
    const bool dated = dpx::DateTime::parse(start, yearStart);
    const int32_t subPeriodType = DPX_Util::BSTRToInt(type);
    // Key values follow CategoryValue. The name falls back to the code, the year start keeps only
    // year, month and day, and the target index stays -1 until a match is found.
    item.exists = false;
    item.keyValues = {dpx::Variant(code), dpx::Variant(name.empty() ? code : name),
                      dated ? dpx::Variant(dpx::DateTime{yearStart.year, yearStart.month, yearStart.day}) : dpx::Variant(),
                      dpx::Variant(subPeriodType), dpx::Variant(DPX_Util::BSTRToInt(count)), dpx::Variant(int32_t{-1})};
    // The first target category in list order with the same start and the same type wins; an
    // undated record matches none.
    for (size_t i = 0; dated && i < targets.size(); ++i) {
      if (targets[i].first != yearStart.toYmd() || targets[i].second != subPeriodType) continue;
      item.exists = true;
      item.keyValues[kTargetIndex] = dpx::Variant(static_cast<int32_t>(i));
      break;
    }
  }
  return true;
}

// Categories are handled in block order. For each one, the periods from offset next up to next
// plus its count are its own.
void DPX_PostingPeriodsManager::writeCategories(DPX_OperationArgs& categories, const DPX_OperationArgs& periods,
                                                uint8_t method) {
  dpx::DPX_LogScope scope("DPX_PostingPeriodsManager::writeCategories");
  auto target = dpx::records::TargetCompany(m_context);
  auto service = targetService();
  size_t next = 0;  // the first period of the current category in the periods block
  for (const DPX_OperationArgs::DataItem& item : categories.dataItems) {
    if (item.keyValues.size() != kValueCount) continue;  // not matched: nothing is known of it
    // A negative count is treated as zero, so next never goes backwards.
    const int32_t count = std::max(0, item.keyValues[kPeriodCount].toInt32());
    std::shared_ptr<dpx::host::ServiceList> targetPeriods;
    // Method 2 leaves unfound categories alone and method 3 leaves found ones alone; any other
    // method creates the unfound ones and rewrites the periods of the found ones.
    if (!item.exists && method != 2) {
      LogLine line(dpx::records::CurrentCopyLog(m_context));
      line.start(m_categoryKey, 3, item.keyValues[kCode].toText(), item.keyValues[kName].toText());
      try {
        auto category = service->NewPeriodCategory(2);
        PutProperty(category, "PeriodCategory", item.keyValues[kCode], target.get());
        PutProperty(category, "PeriodName", item.keyValues[kName], target.get());
        PutProperty(category, "BeginningofFinancialYear", item.keyValues[kYearStart], target.get());
        PutProperty(category, "SubPeriodType", item.keyValues[kSubPeriodType], target.get());
        // The period list of the newly created category is what writePeriods fills with the file's
        // periods.
        auto created = service->CreatePeriodCategory(category);
        targetPeriods = service->GetPeriodsList(created);
        line.result(kSucceeded);
      } catch (const dpx::HostError& e) {
        line.fail(ErrorText(e));
        scope.LogError("Period category %s not created: %s", item.keyValues[kCode].toText(), e.what());
      }
      // The line is written whether the creation succeeded or failed.
      line.write(true);
    } else if (item.exists && method != 3) {
      // The matched category itself stays as the target has it; only its periods are written.
      try {
        auto list = service->GetPeriodCategoryList();
        // The index comes from matchTargetCategories, so it holds only while the target's category
        // list keeps its order between matching and writing.
        targetPeriods = service->GetPeriodsList(list->Item(item.keyValues[kTargetIndex].toInt32()));
      } catch (const dpx::HostError& e) {
        // None of its periods can be written: the user learns which category.
        scope.LogError("Periods of category %s not written: %s", item.keyValues[kCode].toText(), e.what());
        LogLine line(dpx::records::CurrentCopyLog(m_context));
        line.start(m_categoryKey, 2, item.keyValues[kCode].toText(), item.keyValues[kName].toText());
        line.fail("The periods of the category are not written: " + ErrorText(e));
        line.write(true);
      }
    }
    // With no target list (a skipped category or a failed creation), its periods are skipped, but
    // next still moves past them so later categories keep their own periods.
    if (targetPeriods) writePeriods(targetPeriods, periods, next, count);
    next += static_cast<size_t>(count);
  }
}

// Pairs file periods with the target category's periods by position. For example, with first 12,
// count 12 and 20 records in the block, 8 are held; those 8 are written and one line reports 8 of
// 12.
void DPX_PostingPeriodsManager::writePeriods(const std::shared_ptr<dpx::host::ServiceList>& targetPeriods,
                                             const DPX_OperationArgs& periods, size_t first, int32_t count) {
  dpx::DPX_LogScope scope("DPX_PostingPeriodsManager::writePeriods");
  auto target = dpx::records::TargetCompany(m_context);
  auto service = targetService();
  // The count is the file's word; the periods the block holds are the most
  // there are, and the shortfall is one line, however large the count.
  const size_t wanted = static_cast<size_t>(std::max(0, count));
  const size_t held = first < periods.dataItems.size() ? periods.dataItems.size() - first : 0;
  const size_t written = std::min(wanted, held);
  for (size_t i = first; i < first + written; ++i) {
    LogLine line(dpx::records::CurrentCopyLog(m_context));
    // Each line starts as failed, so any exit before a confirmed update leaves it failed.
    line.start(m_categoryKey, 2);
    line.result(kFailed);
    try {
      std::string text = periods.dataItems[i].xml;
      // Every BOM tag is removed, not only the outer pair, before PeriodFromXml.
      for (const char* tag : {"<BOM>", "</BOM>"})
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag)) text.erase(at, std::string(tag).size());
      auto source = service->PeriodFromXml(text);
      line.baseCode(GetProperty(source, "Code").toText());
      line.baseDescription(GetProperty(source, "Name").toText());
      // When the target category has fewer periods than the file, each extra period fails with its
      // 1-based number.
      if (static_cast<int>(i - first) >= targetPeriods->Count())
        throw dpx::HostError(dpx::E_INVALIDARG, "DPX_PostingPeriodsManager",
                             fmt::sprintf("The target's category has no period %d", static_cast<int>(i - first + 1)));
      auto period = targetPeriods->Item(static_cast<int>(i - first));
      line.targetCode(GetProperty(period, "Code").toText());
      line.targetFormerDescription(GetProperty(period, "Name").toText());
      line.targetDescription(GetProperty(source, "Name").toText());
      // The ten properties are copied in the host's order, so the source's Code and Name replace
      // the target period's own.
      for (const char* property : kCopiedPeriodProperties) PutProperty(period, property, GetProperty(source, property), target.get());
      if (service->UpdatePeriod(period) == 0) line.result(kSucceeded);
      else line.fail(dpx::records::LastErrorText(*target));
    } catch (const dpx::HostError& e) {
      line.fail(ErrorText(e));
      scope.LogError("Period not written: %s", e.what());
    }
    line.write(true);
  }
  // The shortfall line appears only when the block ran out before the count; a target that is too
  // short already failed period by period.
  if (written == wanted) return;
  LogLine line(dpx::records::CurrentCopyLog(m_context));
  line.start(m_categoryKey, 2);
  line.fail(fmt::sprintf("The configuration holds %d of the category's %d periods", static_cast<int>(written),
                         static_cast<int>(wanted)));
  line.write(true);
}
