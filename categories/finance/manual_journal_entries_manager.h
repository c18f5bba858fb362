// Journal entries (table OJDT, business object 30) of one of three kinds,
// fixed by the mode the manager is made with: manual entries (0), opening
// balances (1) and stock postings (2). The kinds differ only in a row of a
// table: the transaction type read from the base, the type the entries get
// once added to the target, and whether the record list shows them (only
// manual entries can be picked one by one).
//
// Entries are only ever added: the removal pass of Replace All leaves the
// target alone, and every method adds every entry read whose posting the
// target does not already hold, so that a copy run twice posts nothing twice
// (when the target's entries cannot be read, no entry is added). An entry's series
// travels by its document and name; the profit centres and distribution
// rules travel with every copy and are written first. The host adds every
// entry as a manual one; the entries of an opening-balance or stock-posting
// copy are then given their own type, exactly those this copy added.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "categories/finance/entry_twins.h"
#include "categories/object_category.h"

class DPX_ManualJournalEntriesManager : public DPX_ObjectCategory {
 public:
  // One kind of entry.
  struct Kind {
    const char* categoryKey;
    const char* transType;  // the entries read from the base
    int32_t addedType;      // the type the added entries take; 0: left as the host adds them
    bool listed;            // listed, picked one by one and read back from a configuration file
  };

  DPX_ManualJournalEntriesManager(DPX_ConnectionContext* context, const std::string& categoryKey, int32_t mode);

  int32_t readFromDB(std::vector<DPX_OperationArgs>& blocks, std::vector<DPX_DetailRecord> chosen) override;
  // The entries readFromDB reads, a bounded slice at a time; they are written
  // a slice at a time too, each slice's twins told against the target's
  // postings as they were before the first.
  int32_t readSlices(const BlockSink& take, std::vector<DPX_DetailRecord> chosen) override;
  DPX_TableInfo* readFromFile(dpx::ConfigurationSource* configuration) override;
  DPX_TableInfo* collectDetails() override;
  void writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) override;
  // The lines reach the target without their system-currency amounts, from
  // the first line that has "CreditSys" up to the first following line
  // without one.
  void adjustXml(int32_t objectType, std::string& xml) override;
  // An entry's line takes its project and its memo as the host reads them
  // from the header row: no entry is read into a business object only to
  // be described.
  bool describeFromText(DPX_OperationArgs::DataItem& item) override;

  int32_t mode() const { return m_mode; }

 private:
  void writeEntries(DPX_OperationArgs& block);
  // The target's highest entry key; the entries this copy adds come above it.
  int64_t highestTargetEntry() const;
  // Gives the entries above `highestBefore` the kind's type.
  void retypeAddedEntries(int64_t highestBefore) const;

  // Leaves out of the block the entries whose posting the target already
  // holds (same date, references, memo, and lines of the same accounts and
  // amounts), each with a line naming the target's entry. When the target's
  // entries cannot be read, every entry is left out with a "403" line.
  void leaveOutTwins(DPX_OperationArgs& block);
  // The target's entries of the kind by their posting, read once a copy.
  void loadTargetPostings();

  // The postings of the target's entries of the kind with these keys, by key.
  std::unordered_map<int64_t, std::string> targetPostings(const std::vector<int64_t>& keys) const;
  // The columns of an entry's head that its posting takes, key first.
  std::string headColumns(int32_t serverType) const;

  // The target's entries of the kind by the digest of their posting, each
  // taken once it stands for a base entry.
  DPX_EntryTwins m_twins;
  bool m_targetPostingsLoaded = false;
  std::string m_targetUnread;  // why the target's entries could not be read, once they could not
  int32_t m_mode;
  const Kind* m_kind;  // null for a mode without a kind: nothing is read or written
};
