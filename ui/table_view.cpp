/*
 * Implements the table view's text storage, filtering and sorting. A view reads row texts from a
 * list it shares. It copies them into its own list before the first appended row, and keeps edited
 * rows in a map keyed by row index that every read checks first. markFilteredRows sets each row's
 * passesFilter from all filter rules, matching as numbers or as text by column type. setSort
 * appends keys that compareItems applies in order and sortedOrder uses for a stable sort. Numbers
 * are read in the C form, so sorting first rewrites the user's separators, while filtering reads
 * the cell as it stands.
 */
#include "ui/table_view.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>

#include <QString>

#include "engine/util.h"

namespace dpx::ui {

namespace {
// The position after leading white space and a '+' (from_chars takes no '+').
const char* SkipToNumber(const std::string& text, bool& negative) {
  // std::from_chars takes neither leading white space nor a sign, so both are stepped over here
  // and the caller applies the sign; for "  -4x" the pointer ends at "4x" with negative set.
  const char* p = text.c_str();
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  return p;
}
}  // namespace

double ReadNumberPrefix(const std::string& text) {
  bool negative = false;
  const char* p = SkipToNumber(text, negative);
  double value = 0;
  // A text with no digits after the sign, such as "abc" or "", fails to parse and gives 0;
  // trailing text is ignored, so "12.5kg" gives 12.5.
  if (std::from_chars(p, text.c_str() + text.size(), value).ec != std::errc()) return 0;
  return negative ? -value : value;
}

long ReadIntegerPrefix(const std::string& text) {
  bool negative = false;
  const char* p = SkipToNumber(text, negative);
  long value = 0;
  // The integer form stops at a decimal point: "12.7" gives 12 and "-3.9" gives -3.
  if (std::from_chars(p, text.c_str() + text.size(), value).ec != std::errc()) return 0;
  return negative ? -value : value;
}

}  // namespace dpx::ui

namespace {

using dpx::VarType;

QString Lower(const std::string& text) { return QString::fromStdString(text).toLower(); }

bool IsNumericType(int type) { return type == dpx::fieldtype::kNumeric || type == dpx::fieldtype::kFloat; }

bool IsBlank(const std::string& cell) { return QString::fromStdString(cell).trimmed().isEmpty(); }

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareText(const std::string& a, const std::string& b) {
  const int c = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A number cell as the user's locale writes it, read in the C form.
double ReadLocaleNumber(std::string text, const DPX_SortRule& rule) {
  // The thousands separator is removed before the decimal one is replaced, so a decimal point is
  // never erased. With ',' as decimal and '.' as thousands, "1.234,5" becomes "1234,5" and then
  // "1234.5"; the other order would give "12345". A zero thousands separator skips the removal.
  if (rule.thousandsSeparator) text.erase(std::remove(text.begin(), text.end(), rule.thousandsSeparator), text.end());
  if (rule.decimalSeparator != '.') std::replace(text.begin(), text.end(), rule.decimalSeparator, '.');
  return dpx::ui::ReadNumberPrefix(text);
}

int CompareByRule(const DPX_TableView& view, const DPX_TableRow& a, const DPX_TableRow& b, const DPX_SortRule& rule) {
  const std::string x(view.cell(a.index, rule.column));
  const std::string y(view.cell(b.index, rule.column));
  int result = 0;
  // Each case yields -1, 0 or 1 before the direction is applied.
  switch (rule.columnType) {
    case -1:
      // Check-box column (type -1): in ascending order an unticked row sorts before a ticked one.
      result = a.selected == b.selected ? 0 : (a.selected ? 1 : -1);
      break;
    case dpx::fieldtype::kNumeric:
    case dpx::fieldtype::kFloat: {
      const double u = ReadLocaleNumber(x, rule), v = ReadLocaleNumber(y, rule);
      // Cells that both read as 0, such as two non-numeric texts or "0" and "abc", fall back to
      // case-insensitive text order, so texts without numbers still sort among themselves.
      result = u == 0 && v == 0 ? CompareText(x, y) : Sign(u, v);
      break;
    }
    case dpx::fieldtype::kDate: {
      dpx::DateTime d, e;
      // If either cell fails to parse as a date, both are compared as text.
      if (!dpx::DateTime::parse(x, d) || !dpx::DateTime::parse(y, e)) {
        result = CompareText(x, y);
        break;
      }
      // Only year, month and day take part: two times on the same day compare equal, and the next
      // key or the stable order decides.
      const auto key = [](const dpx::DateTime& t) { return std::tie(t.year, t.month, t.day); };
      result = key(d) < key(e) ? -1 : (key(e) < key(d) ? 1 : 0);
      break;
    }
    default:
      result = CompareText(x, y);
      break;
  }
  // Descending negates the result, so a tie stays 0 and falls through to the next key.
  return rule.ascending ? result : -result;
}

}  // namespace

// Each entry gives a rule number, the string id of its name, how many values it takes and whether
// it is for text columns only; the rule numbers are the cases matchText handles.
const std::vector<DPX_FilterRuleKind>& DPX_TableView::FilterRuleKinds() {
  static const std::vector<DPX_FilterRuleKind> kinds = {
      {1, 2071, 1, false},  {2, 2072, 1, false},  {3, 2073, 2, false}, {4, 2074, 2, false}, {5, 2075, 1, false},
      {6, 2076, 1, false},  {7, 2077, 1, false},  {8, 2078, 1, false}, {9, 2079, 1, true},  {10, 2080, 1, true},
      {11, 2081, 1, true},  {12, 2082, 1, true},  {13, 2083, 0, false}, {14, 2084, 0, false},
  };
  return kinds;
}

int DPX_TableView::columnType(int column) const {
  if (column < 0 || column >= static_cast<int>(columnTypes.size())) return dpx::fieldtype::kAlpha;
  return columnTypes[static_cast<size_t>(column)];
}

bool DPX_TableView::isReadOnly(int column) const {
  // A column with no read-only entry, or a negative one such as the check-box column, counts as
  // read-only.
  return column < 0 || column >= static_cast<int>(readOnly.size()) || readOnly[static_cast<size_t>(column)];
}

// Drops the view's own list and every edit, then gives row r the index r; a null list leaves the
// view with no rows.
void DPX_TableView::setList(std::shared_ptr<const DPX_ListRows> list) {
  shared_ = std::move(list);
  own_.reset();
  edited_.clear();
  rows.assign(shared_ ? shared_->size() : 0, DPX_TableRow{});
  for (size_t r = 0; r < rows.size(); ++r) rows[r].index = static_cast<int>(r);
}

void DPX_TableView::addRow(const std::vector<std::string>& cells) {
  // own_ is null while the texts come from shared_, and a use_count above 1 means a copy of this
  // view holds the same own list.
  if (!own_ || own_.use_count() > 1) {
    // Rows of a list shared with the base's list or with a copy of this view
    // are copied first: a view's rows change for that view alone.
    auto own = std::make_shared<DPX_ListRows>();
    if (const DPX_ListRows* listed = list())
      for (size_t r = 0; r < listed->size(); ++r) own->push_back((*listed)[r]);
    own_ = std::move(own);
    shared_.reset();
  }
  own_->push_back(cells);
  DPX_TableRow row;
  // rowCount is taken before the push, so the new row's index equals its position and its texts
  // are the last entry of own_.
  row.index = rowCount();
  rows.push_back(row);
}

void DPX_TableView::setRows(const std::vector<std::vector<std::string>>& cells) {
  // Clearing first leaves own_ null, so the first addRow creates an empty own list and each later
  // one appends to it.
  setList(nullptr);
  for (const auto& row : cells) addRow(row);
}

std::string_view DPX_TableView::cell(int row, int column) const {
  if (column < 0) return {};
  // An edited row is read from its copy in edited_; a column past the end of that copy gives an
  // empty view.
  if (const auto it = edited_.find(row); it != edited_.end())
    return static_cast<size_t>(column) < it->second.size() ? std::string_view(it->second[static_cast<size_t>(column)])
                                                           : std::string_view();
  const DPX_ListRows* listed = list();
  if (!listed || row < 0 || static_cast<size_t>(row) >= listed->size()) return {};
  return listed->cell(static_cast<size_t>(row), static_cast<size_t>(column));
}

size_t DPX_TableView::cellCount(int row) const {
  if (const auto it = edited_.find(row); it != edited_.end()) return it->second.size();
  const DPX_ListRows* listed = list();
  if (!listed || row < 0 || static_cast<size_t>(row) >= listed->size()) return 0;
  return listed->cellCount(static_cast<size_t>(row));
}

std::vector<std::string> DPX_TableView::cells(int row) const {
  if (const auto it = edited_.find(row); it != edited_.end()) return it->second;
  const DPX_ListRows* listed = list();
  if (!listed || row < 0 || static_cast<size_t>(row) >= listed->size()) return {};
  return (*listed)[static_cast<size_t>(row)];
}

bool DPX_TableView::setCell(int row, int column, const std::string& text) {
  // A column beyond the row's cell count is refused, so an edit never lengthens a row.
  if (column < 0 || static_cast<size_t>(column) >= cellCount(row)) return false;
  auto it = edited_.find(row);
  // The first edit copies the row's current texts into edited_. Later reads and edits use that
  // copy, and the listed texts themselves are never changed.
  if (it == edited_.end()) it = edited_.emplace(row, cells(row)).first;
  it->second[static_cast<size_t>(column)] = text;
  return true;
}

void DPX_TableView::addFilterRule(int column, int rule, const std::string& value, const std::string& valueTo) {
  const int type = columnType(column);
  auto make = [type](const std::string& text) -> dpx::Variant {
    // An empty value stays a text Variant whatever the column type; matchNumber treats a text
    // bound as no bound.
    if (text.empty()) return dpx::Variant(std::string());
    // Numbers are read without locale separators; a numeric column truncates to a 32-bit integer,
    // so "12.7" becomes 12.
    if (type == dpx::fieldtype::kNumeric)
      return dpx::Variant::integer(VarType::I4, static_cast<int32_t>(dpx::ui::ReadIntegerPrefix(text)));
    if (type == dpx::fieldtype::kFloat)
      return dpx::Variant::real(VarType::R4, static_cast<float>(dpx::ui::ReadNumberPrefix(text)));
    return dpx::Variant(text);
  };
  filterRules.push_back({column, rule, make(value), make(valueTo)});
}

void DPX_TableView::markFilteredRows() {
  // Every rule must pass, and the first failing one ends the checks for that row. With no rules
  // every row passes.
  for (auto& row : rows) {
    row.passesFilter = true;
    for (const auto& rule : filterRules) {
      const std::string text(cell(row.index, rule.column));
      // Numeric and float columns compare as numbers, every other type as lower-cased text.
      const bool passes = IsNumericType(columnType(rule.column)) ? matchNumber(rule, text) : matchText(rule, text);
      if (!passes) {
        row.passesFilter = false;
        break;
      }
    }
  }
}

bool DPX_TableView::matchText(const DPX_FilterRule& rule, const std::string& cellText) {
  // Both sides are lower-cased, so every comparison ignores case; the ordered rules compare the
  // QStrings code unit by code unit.
  const QString cell = Lower(cellText);
  const QString value = Lower(rule.value.toText());
  const QString valueTo = Lower(rule.valueTo.toText());
  // The bounds may come in either order: for value "m" and valueTo "c" the range is "c" to "m".
  auto range = [&] { return value > valueTo ? std::pair(valueTo, value) : std::pair(value, valueTo); };
  switch (rule.rule) {
    case 1: return cell == value;
    case 2: return cell != value;
    case 3: {
      // With both bounds empty, between passes every cell and not-between passes none. With one
      // empty bound, the empty text becomes the lower end, so only the other bound limits the
      // range.
      if (value.isEmpty() && valueTo.isEmpty()) return true;
      const auto [lo, hi] = range();
      return lo <= cell && cell <= hi;
    }
    case 4: {
      if (value.isEmpty() && valueTo.isEmpty()) return false;
      const auto [lo, hi] = range();
      return cell < lo || cell > hi;
    }
    case 5: return cell > value;
    case 6: return cell >= value;
    case 7: return cell < value;
    case 8: return cell <= value;
    case 9: return cell.contains(value);
    case 10: return !cell.contains(value);
    case 11: return cell.startsWith(value);
    case 12: return cell.endsWith(value);
    // Blank means empty after trimming white space, judged on the cell text before lower-casing.
    case 13: return IsBlank(cellText);
    case 14: return !IsBlank(cellText);
    default: return false;
  }
}

bool DPX_TableView::matchNumber(const DPX_FilterRule& rule, const std::string& cellText) {
  // The cell is read in the C form with no separator rewriting; a blank or non-numeric cell reads
  // as 0.
  const float x = static_cast<float>(dpx::ui::ReadNumberPrefix(cellText));
  auto number = [](const dpx::Variant& v) {
    // Integer and real bounds become floats; a text bound, which addFilterRule makes from an empty
    // value, reads as 0 but is handled by the flags below.
    if (v.type() == VarType::I4) return static_cast<float>(v.toInt64());
    if (v.type() == VarType::R4) return static_cast<float>(v.toDouble());
    return 0.0f;
  };
  const float v = number(rule.value), w = number(rule.valueTo);
  const bool vText = rule.value.type() == VarType::Text, wText = rule.valueTo.type() == VarType::Text;
  const float lo = w < v ? w : v, hi = w < v ? v : w;
  switch (rule.rule) {
    // A text bound accepts every row for equal, between and the ordered rules, and rejects every
    // row for not-equal and not-between.
    case 1: return x == v || vText;
    case 2: return x != v && !vText;
    case 3: return (lo <= x && x <= hi) || vText || wText;
    case 4: return (x < lo || x > hi) && !vText && !wText;
    case 5: return x > v || vText;
    case 6: return x >= v || vText;
    case 7: return x < v || vText;
    case 8: return x <= v || vText;
    case 13: return IsBlank(cellText);
    case 14: return !IsBlank(cellText);
    // Rules 9 to 12 have no number form here, so on a numeric column they reject every row.
    default: return false;
  }
}

void DPX_TableView::setSort(int column, bool ascending) {
  // sortColumn and sortAscending hold only the last key set, while sortRules keeps all of them,
  // and the first one set compares first.
  sortColumn = column;
  sortAscending = ascending;
  DPX_SortRule rule;
  rule.column = column;
  rule.ascending = ascending;
  // The check-box column gets type -1, which CompareByRule orders by tick.
  rule.columnType = column == kCheckColumn ? -1 : columnType(column);
  if (IsNumericType(rule.columnType)) {
    // Only number columns read the user's separators; other keys keep the defaults, which
    // CompareByRule does not use for them.
    rule.numeric = true;
    DPX_Util::GetNumberSeparators(rule.decimalSeparator, rule.thousandsSeparator);
  }
  sortRules.push_back(rule);
}

int DPX_TableView::compareItems(const DPX_TableRow& a, const DPX_TableRow& b,
                                const std::vector<DPX_SortRule>& rules) const {
  // The first key that tells the rows apart decides; later keys only break ties.
  for (const auto& rule : rules)
    if (const int c = CompareByRule(*this, a, b, rule); c != 0) return c;
  return 0;
}

std::vector<int> DPX_TableView::sortedOrder(const std::vector<int>& indexes) const {
  std::vector<int> order = indexes;
  if (sortRules.empty()) return order;
  // The indexes address rows by position. Rows that compare equal keep their order from the input.
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    return compareItems(rows[static_cast<size_t>(a)], rows[static_cast<size_t>(b)], sortRules) < 0;
  });
  return order;
}
