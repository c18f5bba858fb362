// User-defined fields: the business-object family over the user-field object.
#include "categories/customization/user_defined_fields_manager.h"

#include "categories/customization/user_table_exclusions.h"

namespace {
constexpr int32_t kUserFieldType = 152;
}  // namespace

// Yields the code and the line of each user field in CUFD. Fields are left out when their TableID
// starts with "A", when they match the conditions DPX_UserTableExclusions builds for TableID, or
// when SYS is 'Y'.
std::string DPX_UserDefinedFieldsManager::listSql() {
  // Blanks around "<>": the statement is put into the quoting dialect token by token.
  return "SELECT TableID, FieldID FROM CUFD WHERE TableID NOT LIKE 'A%'" +
         DPX_UserTableExclusions::conditions("TableID", "@") + " AND SYS <> 'Y' ";
}

// The same statement serves as key query and removal statement, so removal sees exactly the fields
// that are listed and read. A target field is matched by its table and alias, not by its line
// number.
DPX_UserDefinedFieldsManager::DPX_UserDefinedFieldsManager(DPX_ConnectionContext* context,
                                                           const std::string& categoryKey)
    : DPX_ObjectCategory(context, categoryKey,
                         {.objectType = kUserFieldType,
                          .table = "CUFD",
                          .keyQuery = listSql(),
                          .removalSql = listSql(),
                          .matchProperties = {"TableName", "Name"},
                          .matchColumns = {"TableID", "AliasID"},
                          .listTexts = {DPX_ListText::StringOffset(3, 43)}}) {
  m_keyColumns = {"TableID", "FieldID"};
  m_keyProperties = {"TableName", "Name"};
  m_columns = {"TableID", "AliasID", "Descr", "TypeID"};
  m_properties = {"TableName", "Name", "Description", "Type"};
  m_listColumns = {"TableName", "Name"};
  m_columnFlags = {0, 0, 0, 0};
}
