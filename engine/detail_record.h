// One listed record of a category: the names and values of its key fields
// and of its listed fields. The record list shows it, the worksheet matches
// its selections against it, and readFromDB receives the chosen ones.
//
// The records of one list name the same fields: they share one set of names
// rather than each holding its own copy. A record given a field its shared
// names lack takes a copy of them first, so the other records never change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/variant.h"

class DPX_DetailRecord {
 public:
  // The names a list's records share. With fieldsAreKeys, the listed fields
  // are the key fields themselves (a table's row), named and valued once.
  struct Names {
    std::vector<std::string> keys;
    std::vector<std::string> fields;
    bool fieldsAreKeys = false;
  };

  DPX_DetailRecord() = default;
  // A record with the shared names' values: keyValues in the order of
  // names->keys, values in the order of names->fields (none when the fields
  // are the keys). Throws std::invalid_argument when the counts differ.
  DPX_DetailRecord(std::shared_ptr<const Names> names, std::vector<dpx::Variant> keyValues,
                   std::vector<dpx::Variant> values = {});

  // Reads by index return copies; an index outside the list throws
  // std::out_of_range.
  dpx::Variant getKeyValue(size_t index) const;
  std::string getKeyName(size_t index) const;
  std::string getText(size_t index) const;  // the name of field index
  dpx::Variant getValue(size_t index) const;

  size_t getKeyCount() const { return keyValues_.size(); }
  size_t getValueCount() const { return getValues().size(); }
  const std::vector<std::string>& getKeyNames() const;
  const std::vector<dpx::Variant>& getKeyValues() const { return keyValues_; }
  const std::vector<std::string>& getNames() const;
  const std::vector<dpx::Variant>& getValues() const { return fieldsAreKeys() ? keyValues_ : values_; }

  // The names this record reads them by, shared with others or its own.
  const std::shared_ptr<const Names>& sharedNames() const { return names_; }

  // Appends a field (name and value); the key lists stay as they are.
  void addValue(const std::string& name, const dpx::Variant& value);
  // Appends a key field (name and value); the field lists stay as they are.
  void addKeyValue(const std::string& name, const dpx::Variant& value);

 private:
  bool fieldsAreKeys() const { return names_ && names_->fieldsAreKeys; }
  // The names, this record's alone, to be changed.
  Names& ownNames();

  std::shared_ptr<const Names> names_;
  // Names made by ownNames are writable: a record may change them once it
  // is their only holder.
  bool madeHere_ = false;
  std::vector<dpx::Variant> keyValues_;
  std::vector<dpx::Variant> values_;
};
