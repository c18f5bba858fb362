// The finance categories that differ from one another only in their tables
// and lists: rows of a definition table served by the business-object family,
// as the setup categories' rows are.
#pragma once

#include <vector>

#include "categories/setup/setup_category_tables.h"

// Credit cards, budgets and segment codes.
const std::vector<DPX_ObjectCategoryRow>& FinanceObjectCategories();
// One creator per row, under the row's class name.
void RegisterFinanceObjectCategories();
