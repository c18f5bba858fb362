// Users (table OUSR, business object 12), matched between companies by user
// code, with the departments (OUDP) and branches (OUBR) they name: plain
// rows matched by name. A department or branch a written user names and the
// target lacks is added with that user, in one transaction, and named on the
// user's line; one the target has is left as it is, and none is written for
// a user the copy does not write. The removal pass removes users only, and
// only those the base lacks (never a superuser), so a user both have keeps
// its password. A user's department and branch become the target's codes of
// the same names. A user added to the target gets the password "GARNET" and
// no defaults group; an updated user takes the base's defaults group where
// the target has it, and keeps its own otherwise, the line naming the group
// it went without. The additional authorizations (OUPT) are a category of
// their own.
// The user the copy runs as keeps its superuser right and stays unlocked,
// whatever a record (an edited configuration file's) says: the record's line
// fails naming the change, and the rest of the user is written.
#pragma once

#include <string>
#include <vector>

#include "categories/object_category.h"

class DPX_UsersManager : public DPX_ObjectCategory {
 public:
  DPX_UsersManager(DPX_ConnectionContext* context, const std::string& categoryKey);

  bool initialize() override;
  int32_t readFromDB(std::vector<DPX_OperationArgs>& blocks, std::vector<DPX_DetailRecord> chosen) override;
  // Read as the whole category at once.
  bool readsInSlices() const override { return false; }
  DPX_TableInfo* collectDetails() override;
  void writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) override;
  // Written as the whole category at once.
  bool writesInSlices() const override { return false; }
  void prepareObject(int32_t objectType, const std::shared_ptr<dpx::host::BusinessObject>& object,
                     int32_t operation) override;
  void mapReferences(std::string tableName, std::string& rowXml, int32_t mode) override;

  // The password every user added by a copy starts with.
  static constexpr const char* kNewUserPassword = "GARNET";

 protected:
  void refuseCompared(DPX_OperationArgs& block, uint8_t method) override;

 private:
  // The departments or branches of the base, each knowing whether the
  // target has a row of its name.
  void prepareNamedRows(DPX_OperationArgs& block);
  struct NamedRowsAdded {
    std::vector<std::string> notes;                 // for the user's line
    std::vector<DPX_OperationArgs::DataItem*> rows;  // the target has them once the user is written
  };
  // Adds the row of `rows` that the user's `field` names, when the target lacks it.
  void addNamedRow(const DPX_OperationArgs::DataItem& user, const std::string& field, DPX_OperationArgs& rows,
                   int32_t counterObjectType, NamedRowsAdded& added);
  // One user (a block of one record) with the rows it names, under its one line.
  void writeUser(DPX_OperationArgs user, uint8_t method, DPX_OperationArgs& departments, DPX_OperationArgs& branches);
  // The user being written keeps a right its record would take from it:
  // its line fails once the rest of it is written.
  bool m_refusedRight = false;
};
