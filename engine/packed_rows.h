// Rows of bytes held back to back in pieces of a megabyte: a record list of a
// million rows costs its bytes and eight bytes a row, with no allocation of
// its own per row or cell and no doubling copy of the whole as it grows. The
// list texts (DPX_ListRows) and the listed records (DPX_DetailRecords) keep
// their rows here in their own packed forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class DPX_PackedRows {
 public:
  // Starts a row; its bytes go to `row()` until the next begin.
  std::string& begin() {
    if (pieces_.empty() || pieces_.back().size() >= kPiece) {
      pieces_.emplace_back();
      pieces_.back().reserve(kPiece + kPiece / 8);
    }
    starts_.push_back((static_cast<uint64_t>(pieces_.size() - 1) << 32) | pieces_.back().size());
    return pieces_.back();
  }
  // The piece the current row is written to.
  std::string& row() { return pieces_.back(); }
  // The piece of the current row.
  size_t piece() const { return static_cast<size_t>(starts_.back() >> 32); }
  // Where the current row begins in its piece.
  size_t rowOffset() const { return static_cast<size_t>(starts_.back() & 0xFFFFFFFFu); }

  size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // The first byte of row `index`.
  const char* data(size_t index) const {
    const uint64_t at = starts_[index];
    return pieces_[static_cast<size_t>(at >> 32)].data() + (at & 0xFFFFFFFFu);
  }
  void clear() {
    pieces_.clear();
    starts_.clear();
  }
  // Gives back the room reserved beyond the last row.
  void shrinkToFit() {
    if (!pieces_.empty()) pieces_.back().shrink_to_fit();
    starts_.shrink_to_fit();
  }

 private:
  static constexpr size_t kPiece = size_t{1} << 20;
  // A piece is never moved once written: a row's start stays where it was.
  std::vector<std::string> pieces_;
  std::vector<uint64_t> starts_;  // piece number << 32 | offset in the piece
};

// An iterator over a container whose rows are made on demand: it gives each
// row by value, so a range-for over `const auto&` works as over a vector.
template <class Container, class Value>
class DPX_RowIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = Value;

  DPX_RowIterator() = default;
  DPX_RowIterator(const Container* rows, size_t index) : rows_(rows), index_(index) {}
  Value operator*() const { return (*rows_)[index_]; }
  Value operator[](difference_type n) const { return (*rows_)[index_ + static_cast<size_t>(n)]; }
  DPX_RowIterator& operator++() { ++index_; return *this; }
  DPX_RowIterator operator++(int) { auto was = *this; ++index_; return was; }
  DPX_RowIterator& operator--() { --index_; return *this; }
  DPX_RowIterator operator--(int) { auto was = *this; --index_; return was; }
  DPX_RowIterator& operator+=(difference_type n) { index_ += static_cast<size_t>(n); return *this; }
  DPX_RowIterator& operator-=(difference_type n) { index_ -= static_cast<size_t>(n); return *this; }
  DPX_RowIterator operator+(difference_type n) const { return {rows_, index_ + static_cast<size_t>(n)}; }
  DPX_RowIterator operator-(difference_type n) const { return {rows_, index_ - static_cast<size_t>(n)}; }
  difference_type operator-(const DPX_RowIterator& other) const {
    return static_cast<difference_type>(index_) - static_cast<difference_type>(other.index_);
  }
  bool operator==(const DPX_RowIterator& other) const { return index_ == other.index_; }
  auto operator<=>(const DPX_RowIterator& other) const { return index_ <=> other.index_; }

 private:
  const Container* rows_ = nullptr;
  size_t index_ = 0;
};
