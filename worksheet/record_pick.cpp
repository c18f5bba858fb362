/*
 * Turns one listed record into a selection object for the given table: each key becomes a key
 * field and each value a subs-key field named by getText, both stored as text with their database
 * type name.
 */
#include "worksheet/record_pick.h"

#include "engine/util.h"

DPX_SelectionObject DPX_PickOfRecord(const DPX_DetailRecord& record, const std::string& table) {
  DPX_SelectionObject pick;
  pick.setTableName(table);
  for (size_t k = 0; k < record.getKeyCount(); ++k) {
    const dpx::Variant value = record.getKeyValue(k);
    pick.addKeyField(record.getKeyName(k), DPX_Util::VariantToString(value),
                     DPX_Util::VariantTypeToDbTypeName(value.vt()));
  }
  for (size_t v = 0; v < record.getValueCount(); ++v) {
    const dpx::Variant value = record.getValue(v);
    pick.addSubsKeyField(record.getText(v), DPX_Util::VariantToString(value),
                         DPX_Util::VariantTypeToDbTypeName(value.vt()));
  }
  return pick;
}
