// The listed records of a category held packed: each record its names' number
// and its key values and values in the packed form of values. A record is made
// whole again when it is read; the names stay shared among the records.
#pragma once

#include <memory>
#include <vector>

#include "engine/detail_record.h"
#include "engine/packed_rows.h"

class DPX_DetailRecords {
 public:
  using const_iterator = DPX_RowIterator<DPX_DetailRecords, DPX_DetailRecord>;

  void push_back(const DPX_DetailRecord& record);
  // The same as a record of these names, key values and values.
  void push_back(const std::shared_ptr<const DPX_DetailRecord::Names>& names, const std::vector<dpx::Variant>& keys,
                 const std::vector<dpx::Variant>& values);
  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  DPX_DetailRecord operator[](size_t index) const;
  // Record `index`, or std::out_of_range beyond the last.
  DPX_DetailRecord at(size_t index) const;
  DPX_DetailRecord front() const { return (*this)[0]; }
  DPX_DetailRecord back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  std::vector<DPX_DetailRecord> toVector() const { return {begin(), end()}; }
  // Every record, where a caller keeps a copy of its own.
  operator std::vector<DPX_DetailRecord>() const { return toVector(); }
  void clear();
  void shrinkToFit() { rows_.shrinkToFit(); }

 private:
  DPX_PackedRows rows_;
  // The names the records use, each once; number 0 is a record without names.
  std::vector<std::shared_ptr<const DPX_DetailRecord::Names>> names_{nullptr};
};
