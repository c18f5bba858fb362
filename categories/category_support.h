// Small pieces the category managers share beyond the record families: a
// new record of a block, properties of host objects read and written by name
// with the host's reason in the error, and a compared block of business
// objects written by its copy method.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/di_interface.h"
#include "engine/operation_args.h"
#include "platform/framework/host_error.h"
#include "platform/framework/variant.h"

class DPX_ConnectionContext;
class DPX_DIInterface;

namespace dpx::host {
class Company;
class HostObject;
}  // namespace dpx::host

namespace dpx::categories {

// A record of a block, not yet compared with the target.
DPX_OperationArgs::DataItem Record(std::string xml);

// The text of a host error for the copy log: its description, else its message.
std::string ErrorText(const dpx::HostError& e);

// The reason on the line of a record that belongs to a user (found in the
// target by user code) when the target has no such user.
std::string NoTargetUser(const std::string& userCode);

// Names rows the target cannot take (rows of another table that belong to
// the rows of `main`: an alert's recipients, a template's lines) on the line
// of the row they belong to, before that row is written: the row of `main`
// whose `mainColumn` holds the dropped row's `rowColumn` (or, where that is
// a dependency record, its first identifying value). Each note reads
// "Written without <what> '<value>': <reason>" (the row's own reason where
// it carries one: the target holds several such records). Returns the dropped rows no
// row of `main` claims.
std::vector<DPX_DIInterface::DroppedRow> NoteOnMainRows(DPX_OperationArgs& main, const std::string& mainColumn,
                                                        std::vector<DPX_DIInterface::DroppedRow> dropped,
                                                        const std::string& rowColumn, const std::string& what,
                                                        const std::string& reason);
// The reason of a row whose reference names a record the target lacks:
// "the target has no such user", or without `what` "the target has none".
std::string TargetHasNoSuch(const std::string& what);
// Whether a base record the target lacks, which the category cannot add,
// gets a "403" line under the method. Update Existing Records (2) leaves such
// a record alone without a line, in every category; a method that adds owes
// it the line that says why it was not added.
inline bool OwesLineForAbsent(uint8_t method) { return method != 2; }
// Takes out of a block compared as add-or-update the records the target has
// no counterpart for, each with a "403" line of its own where the method owes
// one (OwesLineForAbsent).
void RefuseUnmatched(DPX_ConnectionContext* context, const std::string& categoryKey, DPX_OperationArgs& block,
                     uint8_t method);

// A property by name; a read the host refuses raises HostError.
dpx::Variant GetProperty(const std::shared_ptr<dpx::host::HostObject>& object, const std::string& property);
// Sets a property by name; a refusal raises HostError with the company's
// last error (when a company is given) in its description.
void PutProperty(const std::shared_ptr<dpx::host::HostObject>& object, const std::string& property,
                 const dpx::Variant& value, dpx::host::Company* company = nullptr);

// Writes a block that the comparison with the target has marked: 2 updates
// the records the target has, 3 adds the others, any other method adds or
// updates; under Replace All (1) the line of an update the target refuses
// says that the target's record stays. The removal pass (0) is the caller's. The block's records are
// handed on to the write: it is left empty.
void WriteObjectsByMethod(DPX_DIInterface& manager, DPX_OperationArgs& block, uint8_t method);

}  // namespace dpx::categories
