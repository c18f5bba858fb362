// Reference fields read from the base and translated into the target.
#include "categories/reference_field.h"

#include <algorithm>

#include <optional>

#include "engine/di_interface.h"
#include "engine/di_record_support.h"
#include "engine/left_out_field.h"
#include "engine/operation_args.h"
#include "engine/record_text.h"
#include "engine/util.h"

DPX_ReferenceField DPX_AccountReference(const std::string& field, const std::string& enclosing) {
  return {field, enclosing, "OACT", "AcctCode", {"FormatCode"}, 0, DPX_ReferenceCondition::kHostFlag};
}

DPX_DeclaredReferences DPX_AccountByCodeOrName() {
  return {{"OACT", "AcctCode", {"FormatCode"}}, {"OACT", "AcctCode", {"AcctName"}}};
}

namespace dpx::categories {

void ResolveReferences(DPX_DIInterface& manager, DPX_ConnectionContext* context, DPX_OperationArgs& block,
                       const std::vector<DPX_ReferenceField>& references) {
  std::optional<bool> accounts;  // the base's flag, asked once when an account needs it
  std::vector<DPX_ResolveStep> steps;
  for (const DPX_ReferenceField& ref : references) {
    const bool account = ref.condition == DPX_ReferenceCondition::kHostFlag ||
                         ref.condition == DPX_ReferenceCondition::kRequiredAccount;
    if (account || ref.condition == DPX_ReferenceCondition::kReadOnly) {
      if (!accounts) accounts = DPX_Util::QueryHostFlag(dpx::records::BaseCompany(context));
      if (!*accounts) continue;
    }
    // An account keeps its own code beside its format code: a target that
    // names its accounts otherwise may still have it under that code.
    steps.push_back({ref.field, ref.valueKind, ref.table, ref.keyColumn, ref.shownColumns, "row", ref.enclosing, account});
  }
  // All of a record's references are resolved in one reading of it.
  if (!steps.empty()) manager.resolveReferenceSteps(block, steps);
}

void MapReferencesToTarget(DPX_DIInterface& manager, DPX_ConnectionContext* context, DPX_OperationArgs& block,
                           const std::vector<DPX_ReferenceField>& references) {
  std::optional<bool> accounts;  // the target's flag
  std::vector<DPX_MapStep> steps;
  for (const DPX_ReferenceField& ref : references) {
    if (ref.condition == DPX_ReferenceCondition::kReadOnly) continue;
    const bool required = ref.condition == DPX_ReferenceCondition::kRequired ||
                          ref.condition == DPX_ReferenceCondition::kRequiredAccount;
    if (ref.condition != DPX_ReferenceCondition::kHostFlag && ref.condition != DPX_ReferenceCondition::kRequiredAccount) {
      steps.push_back({DPX_MapStep::kMap, ref.field, "row", ref.declared(), "", ref.enclosing, required});
      continue;
    }
    // Under the target's flag an account named by its format code takes the
    // target's code. Whatever is left stands as the base had it (an account
    // read without the base's flag, or one the target does not name by
    // format code) and is written only where the target has that account;
    // otherwise the field is left to the target's default, and its line says
    // so (a record that cannot go without it is refused).
    if (!accounts) accounts = DPX_Util::QueryHostFlag(dpx::records::TargetCompany(context));
    if (*accounts) steps.push_back({DPX_MapStep::kMap, ref.field, "row", ref.declared(), "", ref.enclosing, required});
    steps.push_back({DPX_MapStep::kKeepBaseKey, ref.field, "row", {ref.declared().front()}, "", ref.enclosing, required,
                     dpx::records::kAccountsNamedOtherwise});
  }
  // All of a record's references are mapped in one reading of it.
  if (!steps.empty()) manager.mapReferenceSteps(block, steps);
}

std::optional<DPX_OperationArgs> WithMatchReferencesMapped(DPX_DIInterface& manager, DPX_ConnectionContext* context,
                                                           const DPX_OperationArgs& block,
                                                           const std::vector<DPX_ReferenceField>& references,
                                                           const std::vector<std::string>& matchFields) {
  std::vector<DPX_ReferenceField> matched;
  for (const DPX_ReferenceField& ref : references)
    if (ref.enclosing.empty() && std::find(matchFields.begin(), matchFields.end(), ref.field) != matchFields.end()) {
      matched.push_back(ref);
      // An account keeps its way of travelling; nothing is refused here.
      const bool account = ref.condition == DPX_ReferenceCondition::kHostFlag ||
                           ref.condition == DPX_ReferenceCondition::kRequiredAccount;
      matched.back().condition = account ? DPX_ReferenceCondition::kHostFlag : DPX_ReferenceCondition::kAlways;
    }
  if (matched.empty()) return std::nullopt;
  DPX_OperationArgs mapped = block;
  MapReferencesToTarget(manager, context, mapped, matched);
  return mapped;
}

}  // namespace dpx::categories
