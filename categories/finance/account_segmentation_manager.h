// Account segments (table OASG, business object 142). Segments are found in
// the target by their name and travel only from a base whose chart is
// segmented. The codes of each segment are a row of the finance categories'
// definition table.
#pragma once

#include "categories/object_category.h"

class DPX_AccountSegmentationManager : public DPX_ObjectCategory {
 public:
  DPX_AccountSegmentationManager(DPX_ConnectionContext* context, const std::string& categoryKey);

  int32_t readFromDB(std::vector<DPX_OperationArgs>& blocks, std::vector<DPX_DetailRecord> chosen) override;
  // Read as the whole category at once.
  bool readsInSlices() const override { return false; }
  DPX_TableInfo* collectDetails() override;

 private:
  // Whether the base's administration info says its chart is segmented (exactly 1).
  bool baseIsSegmented() const;
};
