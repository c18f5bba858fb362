// Test support: the generated records that only the host's own objects make
// as the host would (a user table with its @-table, a user field with its
// column, per-user rows naming users that exist, balanced journal entries,
// rows naming an item, a partner and a price list of their company), and
// settings of the base changed so that a copy has something to write. The
// texts carry ', &, < and a CR LF where a field takes text. The records name
// the clones the plain-SQL pass made where they can (`keys`, by table: [0] the
// base's hostile clone, [1] and [2] the base's and the target's of the same
// name pair, [3] the target only, [4] the base's first row).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/framework/variant.h"

namespace dpx::host {
class Company;
}

namespace dpx::test {

using GeneratedKeys = std::map<std::string, std::vector<dpx::Variant>>;

// Adds the records; appends one line per record or change to `added`.
void AddHostMadeRecords(dpx::host::Company& base, dpx::host::Company& target, const GeneratedKeys& keys,
                        std::vector<std::string>& added);

}  // namespace dpx::test
