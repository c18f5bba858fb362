// While a GatheredLines lives, the copy log gathers the lines written into
// the given list instead of writing them: a category whose one listed record
// is written as several rows (a user's defaults, a user with the department
// it names) says on that record's own line how they went.
#pragma once

#include <vector>

#include "engine/copy_log.h"
#include "engine/copy_log_record.h"

namespace dpx::categories {

class GatheredLines {
 public:
  GatheredLines(DPX_CopyLog* log, std::vector<DPX_CopyLogRecord>& into) : log_(log) {
    if (log_) log_->gatherLines(&into);
  }
  ~GatheredLines() {
    if (log_) log_->gatherLines(nullptr);
  }
  GatheredLines(const GatheredLines&) = delete;
  GatheredLines& operator=(const GatheredLines&) = delete;

 private:
  DPX_CopyLog* log_;
};

}  // namespace dpx::categories
