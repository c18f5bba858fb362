// DPX_Util's access to the notes user table @DPXNOTE: a row maps a note
// number of the category tree to the key of its note text.
#include <exception>

#include <fmt/printf.h>

#include "engine/company_transaction.h"
#include "engine/db_def.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/host/company.h"
#include "platform/host/recordset.h"

namespace {

// Builds the lookup of one note's key by its number. Server type 2 uses the bare table name, 5
// quotes the column names, and any other type puts the table name in brackets. For number 7 and
// type 5 this gives SELECT "U_String" FROM @DPXNOTE WHERE "U_ID" = 7.
std::string ReadSql(int serverType, int32_t number) {
  if (serverType == 2) return fmt::sprintf("SELECT U_String FROM @DPXNOTE WHERE U_ID = %d", number);
  if (serverType == 5) return fmt::sprintf("SELECT \"U_String\" FROM @DPXNOTE WHERE \"U_ID\" = %d", number);
  return fmt::sprintf("SELECT U_String FROM [@DPXNOTE] WHERE U_ID = %d", number);
}

// Uses the same three spellings as ReadSql; the number goes in through %d, so it needs no
// escaping.
std::string DeleteSql(int serverType, int32_t number) {
  if (serverType == 2) return fmt::sprintf("DELETE FROM @DPXNOTE WHERE U_ID = %d", number);
  if (serverType == 5) return fmt::sprintf("DELETE FROM @DPXNOTE WHERE \"U_ID\" = %d", number);
  return fmt::sprintf("DELETE FROM [@DPXNOTE] WHERE U_ID = %d", number);
}

std::string InsertSql(int serverType, const std::string& code, int32_t number, const std::string& key) {
  const char* format =
      serverType == 2 ? "INSERT INTO @DPXNOTE (Code, Name, U_ID, U_String) VALUES('%s', '%s', %d, '%s')"
      : serverType == 5
          ? "INSERT INTO @DPXNOTE (\"Code\", \"Name\", \"U_ID\", \"U_String\") VALUES('%s', '%s', %d, '%s')"
          : "INSERT INTO [@DPXNOTE] (Code, Name, U_ID, U_String) VALUES('%s', '%s', %d, '%s')";
  // The one new code fills both Code and Name. Each text value has its apostrophes doubled, so a
  // key O'Neil is written as 'O''Neil'.
  return fmt::sprintf(format, DPX_Util::EscapeSqlText(code), DPX_Util::EscapeSqlText(code), number, DPX_Util::EscapeSqlText(key));
}

}  // namespace

dpx::HRESULT DPX_Util::GetNoteFromDB(int32_t /*logValue*/, const CompanyPtr& company, int32_t number,
                                     std::string& key) {
  dpx::DPX_LogScope log("DPX_Util::GetNoteFromDB");
  key.clear();
  // Note 0 is answered without a query, with an empty key and S_OK, so callers see it as a note
  // that has no text.
  if (number == 0) return dpx::S_OK;
  dpx::HRESULT hr = dpx::S_OK;
  try {
    if (!company) throw dpx::HostError(dpx::E_POINTER, "DPX_Util", "");
    const std::string sql = ReadSql(company->DbServerType(), number);
    log.LogDbg0("SQL: \"%s\"\n", sql);
    auto rs = company->NewRecordset();
    // A nonzero DoQuery result counts as a failure and falls through to the shared error log
    // below, as does any exception, which StatusOf turns into its status.
    if (rs->DoQuery(sql) != 0) {
      hr = dpx::E_FAIL;
    } else {
      rs->MoveFirst();
      // Having no row gives S_FALSE, which is not an error and returns before the error log. Only
      // column 0, U_String, is read.
      if (rs->EoF()) return dpx::S_FALSE;
      key = rs->Field(0).toText();
      return dpx::S_OK;
    }
  } catch (const std::exception& e) {
    hr = DPX_Util::StatusOf(e);
  }
  log.LogError("Failed to retrieve note with ID %d from database, HRESULT = 0x%X\n", number,
               static_cast<uint32_t>(hr));
  DPX_Util::LogLastError(log, company);
  return hr;
}

dpx::HRESULT DPX_Util::DeleteNoteFromDB(int32_t /*logValue*/, const CompanyPtr& company, int32_t number) {
  dpx::DPX_LogScope log("DPX_Util::DeleteNoteFromDB");
  // Deleting note 0 does nothing and reports success, which matches GetNoteFromDB.
  if (number == 0) return dpx::S_OK;
  dpx::HRESULT hr = dpx::S_OK;
  try {
    if (!company) throw dpx::HostError(dpx::E_POINTER, "DPX_Util", "");
    const std::string sql = DeleteSql(company->DbServerType(), number);
    log.LogDbg0("SQL: \"%s\"\n", sql);
    if (company->NewRecordset()->DoQuery(sql) == 0) return dpx::S_OK;
    hr = dpx::E_FAIL;
  } catch (const std::exception& e) {
    hr = DPX_Util::StatusOf(e);
  }
  log.LogError("Failed to delete note with ID %d from database, HRESULT = 0x%X\n", number, static_cast<uint32_t>(hr));
  DPX_Util::LogLastError(log, company);
  return hr;
}

dpx::HRESULT DPX_Util::WriteNoteToDB(int32_t logValue, const CompanyPtr& company, int32_t number,
                                     const std::string& key) {
  dpx::DPX_LogScope log("DPX_Util::WriteNoteToDB");
  dpx::HRESULT hr = dpx::S_OK;
  try {
    if (!company) throw dpx::HostError(dpx::E_POINTER, "DPX_Util", "");
    // The old row goes only together with the new one coming in.
    dpx::CompanyTransaction transaction(company);
    std::string existing;
    // This also gives S_OK for number 0, with an empty existing key. So an empty key for 0 returns
    // at once, while a non-empty key goes on to insert a row with U_ID 0.
    const dpx::HRESULT found = GetNoteFromDB(logValue, company, number, existing);
    // A note that already names its key stays as it is: every load of the
    // program would otherwise give the company's notes new codes.
    if (found == dpx::S_OK && existing == key) return dpx::S_OK;
    // Only a row that was found is removed. S_FALSE (no row) goes straight to the insert, and a
    // failing delete ends the write before any insert is tried.
    if (found == dpx::S_OK) {
      const dpx::HRESULT deleted = DeleteNoteFromDB(logValue, company, number);
      if (dpx::Failed(deleted)) return deleted;
    }
    const std::string code = dpx::GetNextCodeValue(logValue, company, "@DPXNOTE");
    // An empty code means none could be drawn, so the write stops with E_FAIL before any SQL is
    // built.
    if (code.empty()) {
      log.LogError("Failed to retrieve new ID for table @DPXNOTE");
      return dpx::E_FAIL;
    }
    const std::string sql = InsertSql(company->DbServerType(), code, number, key);
    log.LogDbg0("SQL: \"%s\"\n", sql);
    if (company->NewRecordset()->DoQuery(sql) != 0) {
      hr = dpx::E_FAIL;
    } else {
      // The commit happens only after the insert has succeeded; every other return leaves the
      // transaction uncommitted.
      transaction.commit();
      return dpx::S_OK;
    }
  } catch (const std::exception& e) {
    hr = DPX_Util::StatusOf(e);
  }
  log.LogError("Failed to write note with ID %d to database, HRESULT = 0x%X\n", number, static_cast<uint32_t>(hr));
  DPX_Util::LogLastError(log, company);
  return hr;
}
