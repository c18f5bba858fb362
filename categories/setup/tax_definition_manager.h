// Tax definitions: the company's tax set-up copied as one whole, without a
// record list: the indicators (OIND rows) and the sales tax types (127),
// authorities (126), codes (128), VAT groups (5), deduction groups (117) and
// withholding taxes (178) as business objects, in that order, so that tax
// types are written before the authorities and codes that name them. Account
// references follow the rule of every category: by their format code when
// both companies say so, else as they stand where the target has that
// account, else left out and named on the record's line. An
// added authority or VAT group names the transport account "DXTRANSACCT" in
// place of each account of the base's that the target does not hold yet, and
// an added withholding tax in place of the account it lacks; the
// chart-of-accounts categories remove it again later. Where no later
// category of the copy would put the base's accounts in (the G/L settings
// for tax setup are not copied, or not by a method that runs them), the
// transport account stands in for nothing: the record is written as the
// base has it. An update keeps the account a withholding tax has where the
// base's names none.
#pragma once

#include "engine/di_interface.h"

class DPX_TaxDefinitionManager : public DPX_DIInterface {
 public:
  DPX_TaxDefinitionManager(DPX_ConnectionContext* context, const std::string& categoryKey);

  // Every record of the seven tables; the chosen keys do not matter.
  int32_t readFromDB(std::vector<DPX_OperationArgs>& blocks, std::vector<DPX_DetailRecord> chosen) override;
  // No record list.
  DPX_TableInfo* readFromFile(dpx::ConfigurationSource* configuration) override;
  DPX_TableInfo* collectDetails() override;
  // The removal pass empties the tables in the reverse order of the blocks,
  // so a record goes before the records it names.
  void writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) override;
  // Before an add: the transport account exists, and the account properties
  // of authorities and VAT groups that name an account the target lacks, and
  // the empty account of a withholding tax, name it. A put the target refuses
  // raises.
  void prepareObject(int32_t objectType, const std::shared_ptr<dpx::host::BusinessObject>& object,
                     int32_t operation) override;

  // Makes sure the target holds the transport account; failures are logged, never raised.
  void createTransportAccount();

  // The target's tax records that name the transport account, each as
  // "<table> '<key>' in <column>". Raises what the target raises.
  static std::vector<std::string> RecordsNamingTransportAccount(DPX_ConnectionContext* context);

  static constexpr const char* kTransportAccount = "DXTRANSACCT";
  static constexpr const char* kTransportAccountName = "Duplora transport account";

 private:
  void writeIndicators(DPX_OperationArgs& block, uint8_t method);

  // Whether an added record gets the transport account where the target
  // lacks the base's account: only when a later category of the copy puts
  // the base's accounts in and takes it away again. Otherwise the record is
  // written as the base has it (an account the target lacks left out and
  // named on its line), so that no copy leaves the transport account behind.
  bool m_transportStandsIn = true;
};
