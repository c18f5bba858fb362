// Item prices: the table family with the price list as a reference.
#include "categories/finance/price_list_manager.h"

namespace {

DPX_TableCategoryDefinition Definition() {
  DPX_TableCategoryDefinition d;
  d.table = "ITM1";
  d.listSql = "SELECT ItemCode, PriceList, ItemCode, PriceList, Price, Currency FROM ITM1";
  d.counterKeyColumn = "Code";
  // A company holds a price per item and list: the table is read a slice at a time.
  d.tableKey = {"ItemCode", "PriceList"};
  // A price belongs to its list and its item: without either in the target
  // it has no place there (an item is the same code in every company).
  d.references = {{"PriceList", "", "OPLN", "ListNum", {"ListName"}, 2, DPX_ReferenceCondition::kRequired, "price list"},
                  {"ItemCode", "", "OITM", "ItemCode", {"ItemCode"}, 0, DPX_ReferenceCondition::kRequired, "item"}};
  // The items' names are read by SQL, many at a time: a company holds a
  // price for each of its items in each list.
  d.listTexts = {DPX_ListText::Lookup(0, "OITM", "ItemCode", "ItemName"), DPX_ListText::ObjectName(1, 6, "PriceListName")};
  d.textColumns = {1};
  d.keyColumns = {"ItemCode", "PriceList"};
  d.columns = {"ItemCode", "PriceList", "Price", "Currency"};
  d.columnFlags = {0, 0, 1, 0};
  d.logColumns = {"ItemCode", "PriceList"};
  return d;
}

}  // namespace

DPX_PriceListManager::DPX_PriceListManager(DPX_ConnectionContext* context, const std::string& categoryKey)
    : DPX_TableCategory(context, categoryKey, Definition()) {}
