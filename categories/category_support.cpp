// Shared pieces of the category managers.
#include "categories/category_support.h"

#include <map>
#include <utility>

#include "engine/di_interface.h"
#include "engine/di_record_support.h"
#include "engine/left_out_field.h"
#include "engine/record_text.h"
#include "engine/util.h"
#include "platform/host/company.h"
#include "platform/host/host_object.h"

namespace dpx::categories {

// Only the xml is set; every other field of the item keeps its default until the comparison with
// the target fills it in.
DPX_OperationArgs::DataItem Record(std::string xml) {
  DPX_OperationArgs::DataItem item;
  item.xml = std::move(xml);
  return item;
}

// A host error with an empty description falls back to what(); otherwise the description wins even
// when what() has text.
std::string ErrorText(const dpx::HostError& e) {
  return e.description().empty() ? std::string(e.what()) : e.description();
}

std::string NoTargetUser(const std::string& userCode) { return "The target has no user '" + userCode + "'"; }

// Builds a map from each main row's mainColumn value to its data item index and its ordinal among
// that item's row elements. Each dropped row is then looked up by its rowColumn value and noted on
// the matching item with leaveOut at that ordinal. For example, with item 0 holding rows keyed "A"
// and "B", a dropped row whose rowColumn is "B" is left out of item 0 at ordinal 1.
std::vector<DPX_DIInterface::DroppedRow> NoteOnMainRows(DPX_OperationArgs& main, const std::string& mainColumn,
                                                        std::vector<DPX_DIInterface::DroppedRow> dropped,
                                                        const std::string& rowColumn, const std::string& what,
                                                        const std::string& reason) {
  namespace rt = dpx::recordtext;
  // With nothing dropped, the main block is not parsed at all.
  if (dropped.empty()) return dropped;
  // Where each main row stands: its data item and its place among the item's rows.
  std::map<std::string, std::pair<size_t, size_t>> rows;
  for (size_t i = 0; i < main.dataItems.size(); ++i) {
    const std::string& xml = main.dataItems[i].xml;
    // An item whose xml has no root element adds no keys, so no dropped row can attach to it.
    const size_t root = rt::RootElement(xml);
    if (root == rt::npos) continue;
    size_t ordinal = 0;
    // Walks the first "row" descendant and its siblings, stopping at the first sibling that is not
    // named "row". The ordinal still counts rows that lack mainColumn.
    for (size_t row = rt::FindDescendant(xml, root, "row"); row != rt::npos && rt::TagName(xml, row) == "row";
         row = rt::NextSiblingElement(xml, row), ++ordinal) {
      // A row's fields are named with case ignored, as the writer takes them.
      std::string key;
      // emplace keeps the first row for a repeated key, so a later main row with the same value
      // never receives notes.
      if (rt::ChildValue(xml, row, mainColumn, key) != rt::npos) rows.emplace(key, std::pair{i, ordinal});
    }
  }
  std::vector<DPX_DIInterface::DroppedRow> unclaimed;
  for (DPX_DIInterface::DroppedRow& row : dropped) {
    std::string key;
    const size_t at = rt::RootElement(row.row);
    // A dropped row with no root element, or without rowColumn, is treated as unmatched and
    // returned.
    const auto parent =
        at != rt::npos && rt::ChildValue(row.row, at, rowColumn, key) != rt::npos ? rows.find(key) : rows.end();
    if (parent == rows.end()) {
      unclaimed.push_back(std::move(row));
      continue;
    }
    // The row's own reason takes precedence; the shared reason is used only where the row's reason
    // is empty.
    main.dataItems[parent->second.first].leaveOut(what, row.value, row.reason.empty() ? reason : row.reason,
                                                  parent->second.second);
  }
  return unclaimed;
}

std::string TargetHasNoSuch(const std::string& what) {
  // An empty what selects the shared kTargetHasNone text instead of the "no such" wording.
  return what.empty() ? std::string(dpx::records::kTargetHasNone) : "the target has no such " + what;
}

void RefuseUnmatched(DPX_ConnectionContext* context, const std::string& categoryKey, DPX_OperationArgs& block,
                     uint8_t method) {
  // Removes every item the comparison did not mark as existing and keeps every existing one. Under
  // method 2 a removal writes no line; any other method writes one failed line per removed item.
  std::erase_if(block.dataItems, [&](const DPX_OperationArgs::DataItem& item) {
    if (item.exists) return false;
    if (!OwesLineForAbsent(method)) return true;
    dpx::records::LogLine line(dpx::records::CurrentCopyLog(context));
    line.start(categoryKey, 2, item.baseCode, item.baseDescription);
    line.fail("The target has no such record to update; this category adds none");
    line.write(true);
    return true;
  });
}

dpx::Variant GetProperty(const std::shared_ptr<dpx::host::HostObject>& object, const std::string& property) {
  dpx::Variant value;
  // A failed read throws with the object's type name, or an empty one when object is null; the
  // error text names only the property.
  const dpx::HRESULT hr = DPX_Util::GetPropertyByName(object, property, value);
  if (dpx::Failed(hr)) throw dpx::HostError(hr, object ? object->typeName() : "", "The " + property + " could not be read");
  return value;
}

void PutProperty(const std::shared_ptr<dpx::host::HostObject>& object, const std::string& property,
                 const dpx::Variant& value, dpx::host::Company* company) {
  const dpx::HRESULT hr = DPX_Util::PutPropertyByName(object, property, value);
  if (dpx::Succeeded(hr)) return;
  std::string text = "The " + property + " '" + value.toText() + "' could not be set";
  // Without a company, the thrown text carries only the property and its value, with no host
  // reason appended.
  const std::string reason = company ? dpx::records::LastErrorText(*company) : std::string();
  if (!reason.empty()) text += ": " + reason;
  throw dpx::HostError(hr, object ? object->typeName() : "", text);
}

void WriteObjectsByMethod(DPX_DIInterface& manager, DPX_OperationArgs& block, uint8_t method) {
  switch (method) {
    case 2:
      manager.updateTargetRecords(std::move(block));
      break;
    case 3:
      manager.addTargetRecords(std::move(block));
      break;
    case 1:
      // The removal pass left the target's records the base has: each is
      // replaced by its base record, or stays when the target refuses that.
      for (DPX_OperationArgs::DataItem& item : block.dataItems) item.replaces = item.exists;
      manager.copyRecords(std::move(block));
      break;
    // Every method other than 1, 2 and 3, including 0, goes to copyRecords.
    default:
      manager.copyRecords(std::move(block));
      break;
  }
}

}  // namespace dpx::categories
