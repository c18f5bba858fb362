// What the three categories of the users' defaults share (the defaults
// groups, the default report layouts, the default series): the record list
// shows the base's users (table OUSR, business object 12), which the user
// ticks; every read carries the users' records; and the rows a category
// writes name their user by its number, which travels by the user's code.
//
// A user is the record the list shows, so a category that writes rows per
// user gives each user of its users' block one copy-log line, whatever
// number of rows it has: "402" when every row of the user was written (the
// fields its rows went without named), "403" naming each row the target
// refused, or "403" when the target has no such user (nothing is written for
// it).
#pragma once

#include <string>
#include <vector>

#include "categories/object_category.h"

// A table of rows per user that a category writes by SQL.
struct DPX_UserRowTable {
  std::string table;
  std::vector<std::string> keyColumns;
  std::vector<std::string> columns;  // matched in the target beside the keys
  std::string userColumn;            // the user's number; empty: the rows are no user's
  std::vector<DPX_ReferenceField> references;  // translated in this order
};

class DPX_UserDefaultsCategory : public DPX_ObjectCategory {
 public:
  // withGroup: the list also shows the user's defaults group; firstBlock: a
  // configuration file's record list is its first block (the users').
  DPX_UserDefaultsCategory(DPX_ConnectionContext* context, const std::string& categoryKey, bool withGroup,
                           bool firstBlock, std::vector<DPX_DependentBlock> dependents = {});

  DPX_TableInfo* readFromFile(dpx::ConfigurationSource* configuration) override;

 protected:
  // The picked users of the base; every user without a pick.
  DPX_OperationArgs readUsers(const std::vector<DPX_DetailRecord>& chosen);
  // The table's rows of the picked users (every row without a pick), with
  // their references resolved.
  DPX_OperationArgs readUserRows(const DPX_UserRowTable& rows, const std::vector<DPX_DetailRecord>& chosen);
  // The rows under their target keys: add-or-update (4) or update only (2).
  // Rows that are no user's are written without lines (a refused one has
  // its own); the rows of a user get that user's one line.
  void writeUserRows(DPX_OperationArgs& block, const DPX_UserRowTable& rows, uint8_t method);
  // Each user of the category's users' blocks with its rows of the blocks
  // of `rows` (none when the category carries no row): one line per user.
  // The blocks of other tables are left to the caller. The rows are written
  // by `method`; a user the target lacks has its line where the copy's own
  // method owes one (`copyMethod`).
  void writeUsersRows(std::vector<DPX_OperationArgs>& blocks, const DPX_UserRowTable& rows, uint8_t method,
                      uint8_t copyMethod);

 private:
  // The rows translated into the target's keys and matched there, one data
  // item per row. Returns the rows of users the target lacks, which leave
  // the block.
  std::vector<DroppedRow> prepareRows(DPX_OperationArgs& block, const DPX_UserRowTable& rows, uint8_t method);
  // Writes a user's rows (those at `own` in the prepared block) and the
  // user's one line; targetName is the target's user's name, null when the
  // target has no such user (nothing is written then).
  void writeUserLine(const DPX_OperationArgs& block, const DPX_UserRowTable& rows, const std::vector<size_t>& own,
                     const std::string& code, const std::string& name, const std::string* targetName);

  bool m_firstBlock;
};
