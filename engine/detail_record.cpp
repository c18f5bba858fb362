/*
 * Keeps one record's values over a set of names that it may share with other records. The
 * constructor checks that the value counts fit those names, and each indexed read goes through a
 * range check. The two appends first call ownNames, which gives the record a writable copy of the
 * names whenever they are shared, absent or not made by this record.
 */
#include "engine/detail_record.h"

#include <stdexcept>

#include <fmt/format.h>

namespace {

template <class T>
const T& At(const std::vector<T>& list, size_t index, const char* what) {
  // An empty list rejects every index, 0 included.
  if (index >= list.size())
    throw std::out_of_range(fmt::format("DPX_DetailRecord: {} index {} outside 0..{}", what, index, list.size()));
  return list[index];
}

// A record without names returns this list by reference, so it has to outlive the caller's use of
// it.
const std::vector<std::string> kNoNames;

}  // namespace

DPX_DetailRecord::DPX_DetailRecord(std::shared_ptr<const Names> names, std::vector<dpx::Variant> keyValues,
                                   std::vector<dpx::Variant> values)
    : names_(std::move(names)), keyValues_(std::move(keyValues)), values_(std::move(values)) {
  const size_t keys = names_ ? names_->keys.size() : 0;
  // With fieldsAreKeys no values are kept apart: names with 2 keys and fieldsAreKeys expect 2 key
  // values and an empty values list.
  const size_t fields = !names_ || names_->fieldsAreKeys ? 0 : names_->fields.size();
  if (keyValues_.size() != keys || values_.size() != fields)
    throw std::invalid_argument(fmt::format("DPX_DetailRecord: {} key values and {} values for {} keys and {} fields",
                                            keyValues_.size(), values_.size(), keys, fields));
}

const std::vector<std::string>& DPX_DetailRecord::getKeyNames() const { return names_ ? names_->keys : kNoNames; }

const std::vector<std::string>& DPX_DetailRecord::getNames() const {
  if (!names_) return kNoNames;
  return names_->fieldsAreKeys ? names_->keys : names_->fields;
}

dpx::Variant DPX_DetailRecord::getKeyValue(size_t index) const { return At(keyValues_, index, "key value"); }

std::string DPX_DetailRecord::getKeyName(size_t index) const { return At(getKeyNames(), index, "key name"); }

std::string DPX_DetailRecord::getText(size_t index) const { return At(getNames(), index, "field name"); }

dpx::Variant DPX_DetailRecord::getValue(size_t index) const { return At(getValues(), index, "field value"); }

DPX_DetailRecord::Names& DPX_DetailRecord::ownNames() {
  // A copy is taken when there are no names, when they came in from outside as const, or when
  // another holder shares them.
  if (!names_ || !madeHere_ || names_.use_count() > 1) {
    auto own = names_ ? std::make_shared<Names>(*names_) : std::make_shared<Names>();
    if (own->fieldsAreKeys) {
      // The fields part from the keys from here on.
      own->fields = own->keys;
      own->fieldsAreKeys = false;
      // values_ was empty while the fields were the keys; it now takes the key values, so
      // getValues returns the same values as before.
      values_ = keyValues_;
    }
    names_ = own;
    madeHere_ = true;
    return *own;
  }
  // Made by a record's ownNames as a non-const object, and held by this
  // record alone.
  return const_cast<Names&>(*names_);
}

void DPX_DetailRecord::addValue(const std::string& name, const dpx::Variant& value) {
  // ownNames has to run before the push, since it may fill values_ with the key values.
  ownNames().fields.push_back(name);
  values_.push_back(value);
}

void DPX_DetailRecord::addKeyValue(const std::string& name, const dpx::Variant& value) {
  ownNames().keys.push_back(name);
  keyValues_.push_back(value);
}
