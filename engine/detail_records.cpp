/*
 * Packs records into byte rows. Each row holds a varint index into names_, then the key values,
 * then the values, each list preceded by its count and each value encoded by AppendValue. A
 * record's names are compared only with the last entry, so a list whose records alternate between
 * name sets gains one entry per change. Reading a row decodes it and rebuilds a record over the
 * stored names pointer, and entry 0 stands for no names.
 */
#include "engine/detail_records.h"

#include "platform/framework/packed.h"

#include <cstring>
#include <stdexcept>

namespace {

using dpx::VarType;
using dpx::packed::AppendVarint;
using dpx::packed::ReadVarint;
using dpx::packed::UnZigZag;
using dpx::packed::ZigZag;

// The count comes first; the bytes lambda in ReadValue reads it back and then steps over that many
// bytes.
void AppendBytes(std::string& out, const void* data, size_t size) {
  AppendVarint(out, size);
  out.append(static_cast<const char*>(data), size);
}

// A value in few bytes: its type, then what that type holds.
void AppendValue(std::string& out, const dpx::Variant& value) {
  // The type code comes first, so that ReadValue can choose how to read what follows.
  AppendVarint(out, value.vt());
  switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
      return;
    case VarType::R4:
    case VarType::R8: {
      // R4 is widened to a double and always stored as eight bytes, in the host's own byte order.
      const double d = value.toDouble();
      char raw[sizeof d];
      std::memcpy(raw, &d, sizeof d);
      out.append(raw, sizeof raw);
      return;
    }
    case VarType::Bool:
      out.push_back(value.toBool() ? 1 : 0);
      return;
    case VarType::Date: {
      const dpx::DateTime t = value.toDate();
      // Six parts in a fixed order, which ReadValue reads back in the same order.
      for (int part : {t.year, t.month, t.day, t.hour, t.minute, t.second}) AppendVarint(out, ZigZag(part));
      return;
    }
    case VarType::Blob:
      AppendBytes(out, value.blob().data(), value.blob().size());
      return;
    default:
      break;
  }
  // Only the types not handled above get here: an integer type keeps its value as one varint, and
  // any other type keeps its text.
  if (value.isInteger()) {
    AppendVarint(out, ZigZag(value.toInt64()));
    return;
  }
  const std::string text = value.toText();
  AppendBytes(out, text.data(), text.size());
}

dpx::Variant ReadValue(const char*& at) {
  const auto type = static_cast<VarType>(ReadVarint(at));
  auto bytes = [&at] {
    const auto size = static_cast<size_t>(ReadVarint(at));
    const char* from = at;
    at += size;
    return std::string_view(from, size);
  };
  switch (type) {
    case VarType::Empty:
      return {};
    case VarType::Null:
      return dpx::Variant::null();
    case VarType::R4:
    case VarType::R8: {
      double d;
      std::memcpy(&d, at, sizeof d);
      at += sizeof d;
      return dpx::Variant::real(type, d);
    }
    case VarType::Bool:
      // One byte, and any nonzero byte reads as true.
      return dpx::Variant(*at++ != 0);
    case VarType::Date: {
      dpx::DateTime t;
      for (int* part : {&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second})
        *part = static_cast<int>(UnZigZag(ReadVarint(at)));
      return dpx::Variant(t);
    }
    case VarType::Blob: {
      const std::string_view raw = bytes();
      return dpx::Variant(std::vector<uint8_t>(raw.begin(), raw.end()));
    }
    default:
      break;
  }
  // Only the type code is known here, so a probe of that type tells whether the writer took its
  // integer branch.
  const dpx::Variant probe = dpx::Variant::integer(type, 0);
  if (probe.isInteger()) return dpx::Variant::integer(type, UnZigZag(ReadVarint(at)));
  // Any other type code comes back as text.
  return dpx::Variant(std::string(bytes()));
}

}  // namespace

void DPX_DetailRecords::push_back(const DPX_DetailRecord& record) {
  push_back(record.sharedNames(), record.getKeyValues(), record.getValues());
}

void DPX_DetailRecords::push_back(const std::shared_ptr<const DPX_DetailRecord::Names>& names,
                                  const std::vector<dpx::Variant>& keys, const std::vector<dpx::Variant>& values) {
  // The records of a list name the same fields: nearly always the last names
  // kept, or names equal to them.
  const auto& last = names_.back();
  // The last entry is reused by default, and a record without names always takes entry 0.
  size_t number = names_.size() - 1;
  if (!names) number = 0;
  else if (!last || (last != names && (last->keys != names->keys || last->fields != names->fields ||
                                        last->fieldsAreKeys != names->fieldsAreKeys))) {
    names_.push_back(names);
    number = names_.size() - 1;
  }
  std::string& bytes = rows_.begin();
  AppendVarint(bytes, number);
  AppendVarint(bytes, keys.size());
  for (const dpx::Variant& value : keys) AppendValue(bytes, value);
  // The values of a record whose fields are its keys are its key values.
  const bool own = !names || !names->fieldsAreKeys;
  // A fieldsAreKeys record stores count 0, which is what the record constructor expects of such
  // names when the row is read back.
  AppendVarint(bytes, own ? values.size() : 0);
  if (own)
    for (const dpx::Variant& value : values) AppendValue(bytes, value);
}

DPX_DetailRecord DPX_DetailRecords::operator[](size_t index) const {
  const char* at = rows_.data(index);
  const auto& names = names_[static_cast<size_t>(ReadVarint(at))];
  auto read = [&at] {
    std::vector<dpx::Variant> values(static_cast<size_t>(ReadVarint(at)));
    for (dpx::Variant& value : values) value = ReadValue(at);
    return values;
  };
  std::vector<dpx::Variant> keys = read();
  std::vector<dpx::Variant> values = read();
  // A row stored without names or values comes back as a default record.
  if (!names && keys.empty() && values.empty()) return {};
  return DPX_DetailRecord(names, std::move(keys), std::move(values));
}

DPX_DetailRecord DPX_DetailRecords::at(size_t index) const {
  // Unlike operator[], this checks the index before it reaches the packed rows.
  if (index >= size())
    throw std::out_of_range("DPX_DetailRecords: record " + std::to_string(index) + " of " + std::to_string(size()));
  return (*this)[index];
}

void DPX_DetailRecords::clear() {
  rows_.clear();
  // Entry 0 has to stay the null pointer: push_back reads names_.back() and writes number 0 for a
  // record without names.
  names_.assign(1, nullptr);
}
