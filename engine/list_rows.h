// The texts of a record list, a row of cells per listed record, held packed:
// a cell is its length and its bytes, and a cell equal to the last text
// written in its column is a short reference back to that text (a price
// list's prices repeat the item's name and the list's name row after row).
// Rows are read a cell at a time, or whole as a vector of texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/packed_rows.h"

class DPX_ListRows {
 public:
  using const_iterator = DPX_RowIterator<DPX_ListRows, std::vector<std::string>>;

  void push_back(const std::vector<std::string>& cells);
  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // The number of cells row `row` has (rows may have fewer than others).
  size_t cellCount(size_t row) const;
  // A cell's text; empty for a cell beyond the row's. Valid until the next push_back.
  std::string_view cell(size_t row, size_t column) const;
  // Row `row` as texts.
  std::vector<std::string> operator[](size_t row) const;
  // Row `row`, or std::out_of_range beyond the last.
  std::vector<std::string> at(size_t row) const;
  std::vector<std::vector<std::string>> toVector() const { return {begin(), end()}; }
  // The whole list as texts, where a caller keeps a copy of its own.
  operator std::vector<std::vector<std::string>>() const { return toVector(); }
  std::vector<std::string> front() const { return (*this)[0]; }
  std::vector<std::string> back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  void clear();
  void shrinkToFit() { rows_.shrinkToFit(); }

 private:
  DPX_PackedRows rows_;
  // Per column, where the last text written out in full stands: its piece and
  // the offset of its length there. A reference never leaves its piece.
  struct Last {
    size_t piece = SIZE_MAX;
    size_t offset = 0;
  };
  std::vector<Last> last_;
};

bool operator==(const DPX_ListRows& rows, const std::vector<std::vector<std::string>>& texts);
