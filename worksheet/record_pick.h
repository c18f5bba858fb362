// The pick of a listed record, as a selection object: the record's key fields
// (how a company base fetches it) and the values its list knows it by (how a
// configuration-file base finds it), typed as the worksheet stores them.
#pragma once

#include <string>

#include "engine/detail_record.h"
#include "worksheet/selection_object.h"

DPX_SelectionObject DPX_PickOfRecord(const DPX_DetailRecord& record, const std::string& table);
