/*
 * Packs each row into DPX_PackedRows as a cell count followed by its cells, each led by a varint
 * whose low bit tells a full text (length << 1, then the bytes) from a back reference (distance <<
 * 1 | 1). push_back picks the form per cell, keeping in last_ where each column's latest full text
 * stands; cell, operator[] and at decode through ReadCell. A reference is written only within one
 * piece, since offsets count from a piece's start.
 */
#include "engine/list_rows.h"

#include <stdexcept>

#include "platform/framework/packed.h"

namespace {

using dpx::packed::AppendVarint;
using dpx::packed::ReadVarint;

// The text of the cell whose tag starts at `at`, and `at` moved past the cell.
std::string_view ReadCell(const char*& at) {
  const char* tag = at;
  const uint64_t value = ReadVarint(at);
  if (value & 1) {
    // A reference back to a text written out in full.
    const char* literal = tag - (value >> 1);
    const auto length = static_cast<size_t>(ReadVarint(literal) >> 1);
    return {literal, length};
  }
  const auto length = static_cast<size_t>(value >> 1);
  const std::string_view text(at, length);
  at += length;
  return text;
}

}  // namespace

void DPX_ListRows::push_back(const std::vector<std::string>& cells) {
  std::string& bytes = rows_.begin();
  const size_t piece = rows_.piece();
  AppendVarint(bytes, cells.size());
  if (last_.size() < cells.size()) last_.resize(cells.size());
  for (size_t c = 0; c < cells.size(); ++c) {
    const std::string& text = cells[c];
    Last& last = last_[c];
    // An empty text is always written in full: its one byte is no longer than a reference.
    if (last.piece == piece && !text.empty()) {
      const char* at = bytes.data() + last.offset;
      const auto length = static_cast<size_t>(ReadVarint(at) >> 1);
      if (std::string_view(at, length) == text) {
        // The tag lands at bytes.size(), so the reader's tag minus distance is last.offset: a full
        // text at 10 and a tag at 30 give (20 << 1) | 1 = 41. last stays on the full text.
        AppendVarint(bytes, ((bytes.size() - last.offset) << 1) | 1);
        continue;
      }
    }
    last = {piece, bytes.size()};
    AppendVarint(bytes, text.size() << 1);
    bytes += text;
  }
}

size_t DPX_ListRows::cellCount(size_t row) const {
  const char* at = rows_.data(row);
  return static_cast<size_t>(ReadVarint(at));
}

std::string_view DPX_ListRows::cell(size_t row, size_t column) const {
  const char* at = rows_.data(row);
  const auto count = static_cast<size_t>(ReadVarint(at));
  if (column >= count) return {};
  // Cells differ in length, so reaching a column decodes every cell before it.
  for (size_t c = 0; c < column; ++c) ReadCell(at);
  return ReadCell(at);
}

std::vector<std::string> DPX_ListRows::operator[](size_t row) const {
  const char* at = rows_.data(row);
  const auto count = static_cast<size_t>(ReadVarint(at));
  std::vector<std::string> cells;
  cells.reserve(count);
  for (size_t c = 0; c < count; ++c) cells.emplace_back(ReadCell(at));
  return cells;
}

std::vector<std::string> DPX_ListRows::at(size_t row) const {
  if (row >= size()) throw std::out_of_range("DPX_ListRows: row " + std::to_string(row) + " of " + std::to_string(size()));
  return (*this)[row];
}

void DPX_ListRows::clear() {
  rows_.clear();
  last_.clear();
}

bool operator==(const DPX_ListRows& rows, const std::vector<std::vector<std::string>>& texts) {
  if (rows.size() != texts.size()) return false;
  for (size_t r = 0; r < texts.size(); ++r)
    if (rows[r] != texts[r]) return false;
  return true;
}
