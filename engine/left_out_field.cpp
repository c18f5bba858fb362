// Fields a record is written without: the sentences of the copy log and the
// notes that carry them from the reference mapping to the record's line.
#include "engine/left_out_field.h"

#include "engine/copy_log.h"
#include "engine/record_text.h"

namespace rt = dpx::recordtext;

namespace dpx::records {

namespace {
// The prefix that LeftOutSentence writes and NamesLeftOutFields looks for; the two agree only
// through this constant.
constexpr std::string_view kWrittenWithout = "Written without ";
}  // namespace

std::string LeftOutSentence(const DPX_LeftOutField& field) {
  // Field "Manufacturer", value "Acme" and reason kTargetHasNone give "Written without
  // Manufacturer 'Acme': the target has none"; the value goes in as it stands.
  return std::string(kWrittenWithout) + field.field + " '" + field.value + "': " + field.reason;
}

bool NamesLeftOutFields(std::string_view error) {
  // Only a prefix that opens the text or follows the "; " joining sentences counts, so the same
  // words inside another message do not; each miss resumes the search one byte on.
  for (size_t at = error.find(kWrittenWithout); at != std::string_view::npos; at = error.find(kWrittenWithout, at + 1))
    if (at == 0 || (at >= 2 && error.substr(at - 2, 2) == "; ")) return true;
  return false;
}

void NoteLeftOut(DPX_CopyLog* log, const std::string& field, const std::string& value, const std::string& reason) {
  if (!log) return;
  // The note's row is 0 and refused is false: the sentence carries no row, and such a note never
  // fails the line.
  log->noteLeftOut(LeftOutSentence({0, field, value, reason}));
}

void NoteLeftOut(DPX_CopyLog* log, const std::vector<DPX_LeftOutField>& fields) {
  if (!log) return;
  // Each note's refused flag goes with it, so the log can fail the line for a refused change.
  for (const DPX_LeftOutField& field : fields) log->noteLeftOut(LeftOutSentence(field), field.refused);
}

std::string DependencyKeyText(std::string_view xml, size_t field) {
  const size_t dep = rt::FindChild(xml, field, "dep");
  const size_t values = dep == rt::npos ? rt::npos : rt::FindChild(xml, dep, "fKeyValues");
  std::string text;
  // Without a "dep" child or its "fKeyValues" the result is empty, and fBaseKey is not consulted.
  if (values == rt::npos) return text;
  bool first = true;
  bool named = false;
  for (size_t value = rt::FirstChildElement(xml, values); value != rt::npos;
       value = rt::NextSiblingElement(xml, value)) {
    if (!first) text += ", ";
    const std::string part = rt::FirstText(xml, value);
    text += part;
    // named turns true once any value has text; two empty values still give ", ", which the
    // fallback below replaces when fBaseKey has text.
    named = named || !part.empty();
    first = false;
  }
  // A row the base lacks (or one without the values that name it) is named
  // by the key the record held, where the dependency record kept it.
  if (!named)
    if (const size_t kept = rt::FindChild(xml, dep, "fBaseKey"); kept != rt::npos && !rt::FirstText(xml, kept).empty())
      return rt::FirstText(xml, kept);
  return text;
}

void LeaveOutDependencyRecords(std::string& xml, const std::string& field, const std::string& reason,
                               std::vector<DPX_LeftOutField>& notes) {
  size_t ordinal = 0;
  // ordinal counts every row in order, including those without the field, so a note's row is that
  // row's place in the block; the next search starts past this row's end.
  for (size_t row = rt::FindStartTag(xml, "row", 0, xml.size()); row != rt::npos; ++ordinal) {
    const size_t rowEnd = rt::ElementEnd(xml, row);
    if (rowEnd == rt::npos) break;
    for (size_t child = rt::FirstChildElement(xml, row); child != rt::npos; child = rt::NextSiblingElement(xml, child))
      if (rt::TagName(xml, child) == field && rt::HasChildElement(xml, child))
        notes.push_back({ordinal, field, DependencyKeyText(xml, child), reason});
    row = rt::FindStartTag(xml, "row", rowEnd, xml.size());
  }
  xml = rt::WithoutDependencyRecords(xml, field);
}

std::vector<DPX_LeftOutField> LeftOutOfRows(const std::vector<DPX_LeftOutField>& fields, size_t first, size_t count) {
  std::vector<DPX_LeftOutField> out;
  for (const DPX_LeftOutField& field : fields)
    if (field.row >= first && field.row - first < count) {
      out.push_back(field);
      out.back().row -= first;
    }
  return out;
}

}  // namespace dpx::records
