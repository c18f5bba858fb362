// Banks (table ODSC, business object 3): found in the target by their
// country and bank code. A bank's default account travels by its bank code
// and account number, and takes the target's account of that number of the
// target's bank of the same country and code; the house-bank-accounts
// category sets it again once the accounts are in the target. Its initialize
// and collectDetails work on the lists of the manager that runs them, so a
// category over the banks with lists of its own (the G/L settings for banks)
// reuses them.
#pragma once

#include <memory>
#include <string>

#include "categories/object_category.h"
#include "platform/framework/variant.h"

namespace dpx::host {
class Company;
}

class DPX_BanksManager : public DPX_ObjectCategory {
 public:
  DPX_BanksManager(DPX_ConnectionContext* context, const std::string& categoryKey);

  // The banks' definition: their table, object type, match and reference.
  static DPX_ObjectCategoryDefinition definitionOfBanks();

  // The target's key of account `account` of its bank of `bankCode` in
  // `country` (a country left empty: the first bank of that code), with the
  // bank's key in `bankKey`; empty when the target has no such bank or account.
  static dpx::Variant targetAccountKey(dpx::host::Company& target, const std::string& country,
                                       const std::string& bankCode, const std::string& account,
                                       dpx::Variant* bankKey = nullptr);

 protected:
  // The default account first, by country, bank code and account number;
  // then the other references as the family translates them.
  void mapReferencesToTarget(DPX_OperationArgs& block) override;
};
