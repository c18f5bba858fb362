// How a user knows the records that other records name, where the key does
// not say it: the host numbers the key in each company on its own, so the
// same group, price list or series stands under other numbers in two
// companies; what stays is what the user typed (a name, a code) and the kind
// the record is of. A table not listed here is known by its key, which the
// user gave (an item code, a warehouse code, a currency).
#include "platform/host/object_registry.h"

namespace dpx::host {

void RegisterIdentities(ObjectRegistry& r) {
  const std::vector<IdentityDef> identities = {
      // A customer group and a supplier group may share a name.
      {"OCRG", {"GroupName", "GroupType"}},
      // Under account segmentation the user sees an account's format code; a
      // company without it shows the account code itself.
      {"OACT", {"FormatCode"}, "EnableAccountSegmentation"},
      {"OPLN", {"ListName"}},
      {"NNM1", {"ObjectCode", "SeriesName"}},
      {"OUSR", {"USER_CODE"}},
      {"OCOG", {"GroupName"}},
      {"OCTG", {"PymntGroup"}},
      {"OSHP", {"TrnspName"}},
      {"OSLP", {"SlpName"}},
      {"OTER", {"descript"}},
      {"OHEM", {"lastName", "firstName"}},
      {"OITB", {"ItmsGrpNam"}},
      {"OITG", {"ItmsGrpNam"}},
      {"OMRC", {"FirmName"}},
      {"OWGT", {"UnitDisply"}},
      {"OCYC", {"Name"}},
      {"OLCT", {"Location"}},
      {"OQCN", {"CatName"}},
      {"OUQR", {"QName"}},
      {"OUDP", {"Name"}},
      {"OUBR", {"Name"}},
      {"OSTT", {"Name"}},
      {"OACG", {"Name"}},
      // An account segment by its place in the account code.
      {"OASG", {"AbsId"}},
      {"OBGD", {"BgdName"}},
      {"OBGS", {"Name"}},
      {"OHPS", {"name"}},
      // A period category by the day its financial year begins.
      {"OACP", {"BeginningofFinancialYear"}},
      {"OFRM", {"Name"}},
      {"OATC", {"FileName"}},
      {"OCRC", {"CardName"}},
      {"OCDT", {"Name"}},
      {"OPRT", {"Name"}},
      {"OCMT", {"Name"}},
      {"OCQG", {"GroupName"}},
      {"OPDT", {"TextCode"}},
      // A layout by what it prints and its name; the target gives it a code of its own.
      {"RDOC", {"TypeCode", "DocName"}},
      {"ODSC", {"CountryCod", "BankCode"}},
      {"DSC1", {"BankCode", "Account"}},
  };
  for (const IdentityDef& identity : identities) r.addIdentity(identity);
}

}  // namespace dpx::host
