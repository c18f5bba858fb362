// The generic business object. Every type's SQL is derived from its registry
// entry; statements use bound parameters only, so no value is ever spliced
// into SQL text.
#include "platform/host/business_object.h"

#include <cmath>

#include "platform/framework/text.h"
#include "platform/host/company.h"
#include "platform/host/company_store.h"
#include "platform/host/host_codes.h"
#include "platform/host/line_collection.h"
#include "platform/host/object_sql.h"
#include "platform/host/property_values.h"
#include "platform/host/record_xml.h"

namespace dpx::host {

namespace {

// A value is empty when it is Empty, Null, or a Text whose text is "": Variant("") is empty here,
// but Variant(0) and Variant(false) are not.
bool IsEmptyValue(const Variant& v) { return v.isEmpty() || (v.type() == VarType::Text && v.toText().empty()); }

// A text property keeps an empty text apart from NULL; for any other kind
// an empty text means no value.
bool IsNoValue(const PropertyDef& p, const Variant& v) {
  // For an Int property Variant("") counts as no value; for a Text property the same Variant("")
  // is a value, so an empty text and NULL stay apart.
  return v.isEmpty() || (p.kind != PropKind::Text && IsEmptyValue(v));
}

// A partner type by its column letter, its number or its record-XML name; -1 for none of them.
int32_t CardTypeOf(const std::string& s) {
  // The three tables are parallel, and a match in any of them gives its index: "S", "cSupplier"
  // and "1" all give 1. The comparison is exact, so "s" gives -1.
  static const char* const letters[] = {"C", "S", "L"};
  static const char* const names[] = {"cCustomer", "cSupplier", "cLid"};
  static const char* const numbers[] = {"0", "1", "2"};
  for (int32_t i = 0; i < 3; ++i)
    if (s == letters[i] || s == names[i] || s == numbers[i]) return i;
  return -1;
}

// Property value (canonical form) from a column value.
Variant FromColumn(const PropertyDef& p, const Variant& c) {
  // A column with no value becomes an Empty Variant, which GetAsXML writes as nil.
  if (IsNoValue(p, c)) return Variant();
  switch (p.kind) {
    case PropKind::Int: return Variant(static_cast<int32_t>(c.toInt64()));
    case PropKind::Double: return Variant(c.toDouble());
    case PropKind::Date: {
      DateTime d;
      // A Date column passes through unchanged. Other text is parsed, and text that is no date is
      // kept as Text rather than dropped.
      if (c.type() == VarType::Date) return c;
      if (DateTime::parse(c.toText(), d)) return Variant(d);
      return Variant(c.toText());
    }
    case PropKind::YesNo: {
      std::string s = c.toText();
      // Only "Y", "y" or "1" read as 1; any other text, "N" included, reads as 0. The result is an
      // I4, not a Bool.
      return Variant(int32_t{s == "Y" || s == "y" || s == "1"});
    }
    case PropKind::TypeLetter: {
      // The position in "AMNDB" is the canonical number, so "D" gives 3. Anything other than one
      // of these single letters falls back to the column's integer conversion.
      static const std::string letters = "AMNDB";
      std::string s = c.toText();
      size_t i = s.size() == 1 ? letters.find(s[0]) : std::string::npos;
      return i == std::string::npos ? Variant(static_cast<int32_t>(c.toInt64())) : Variant(static_cast<int32_t>(i));
    }
    case PropKind::CardType: {
      const int32_t t = CardTypeOf(c.toText());
      // A partner text that CardTypeOf does not know is kept as text instead of being mapped.
      return t < 0 ? Variant(c.toText()) : Variant(t);
    }
    // All other kinds keep the column's canonical text.
    default: return Variant(c.toText());
  }
}

// Canonical property value from any value a caller gives; false when the
// value does not fit the property.
bool Normalize(const PropertyDef& p, const Variant& v, Variant& out) {
  // No value always normalizes to Empty and is accepted, so clearing a property never fails here.
  if (IsNoValue(p, v)) {
    out = Variant();
    return true;
  }
  // The canonical text is taken once and serves every branch that parses text.
  std::string s = v.toText();
  switch (p.kind) {
    case PropKind::Int: {
      // Integers and booleans pass straight through, so true gives 1.
      if (v.isInteger() || v.type() == VarType::Bool) {
        out = Variant(static_cast<int32_t>(v.toInt64()));
        return true;
      }
      int64_t n;
      double d;
      // Text must be a whole integer, or a real with no fraction: "12" and "12.0" give 12, while
      // "12.5" is refused.
      if (ParseInt64(s, n)) out = Variant(static_cast<int32_t>(n));
      else if (ParseDouble(s, d) && d == static_cast<double>(static_cast<int64_t>(d))) out = Variant(static_cast<int32_t>(d));
      else return false;
      return true;
    }
    case PropKind::Double: {
      // Not a number and infinity are no amount or quantity: the host keeps none.
      if (v.isInteger() || v.isReal()) {
        // A numeric NaN or infinity is refused rather than stored.
        if (!std::isfinite(v.toDouble())) return false;
        out = Variant(v.toDouble());
        return true;
      }
      double d;
      // Text must be a whole number in the C locale: "3.5" is accepted and "abc" is refused.
      if (!ParseDouble(s, d)) return false;
      out = Variant(d);
      return true;
    }
    case PropKind::Date: {
      // A Date value is kept as is, the zero date included.
      if (v.type() == VarType::Date) {
        out = v;
        return true;
      }
      DateTime d;
      // Text must be one of the forms DateTime::parse takes, such as YYYYMMDD, optionally with a
      // time.
      if (!DateTime::parse(s, d)) return false;
      out = Variant(d);
      return true;
    }
    case PropKind::YesNo: {
      if (v.isInteger() || v.type() == VarType::Bool) {
        int64_t n = v.toInt64();
        // A number must be exactly 0 or 1. A 2 is refused rather than read as yes.
        if (n != 0 && n != 1) return false;
        out = Variant(static_cast<int32_t>(n));
        return true;
      }
      // Only these eight texts are accepted; any other text, such as "yes", is refused.
      if (s == "Y" || s == "1" || s == "tYES" || s == "true") out = Variant(int32_t{1});
      else if (s == "N" || s == "0" || s == "tNO" || s == "false") out = Variant(int32_t{0});
      else return false;
      return true;
    }
    case PropKind::TypeLetter: {
      static const std::string letters = "AMNDB";
      int64_t n;
      // A letter gives its position, and otherwise the text must be a decimal number. Either way
      // the result must lie in 0..4: "N" gives 2, while "7" is refused.
      if (s.size() == 1 && letters.find(s[0]) != std::string::npos) n = static_cast<int64_t>(letters.find(s[0]));
      else if (!ParseInt64(s, n)) return false;
      if (n < 0 || n > 4) return false;
      out = Variant(static_cast<int32_t>(n));
      return true;
    }
    case PropKind::CardType: {
      // Any text that CardTypeOf cannot map, giving -1, is refused.
      const int32_t t = CardTypeOf(s);
      if (t < 0) return false;
      out = Variant(t);
      return true;
    }
    default:
      // Every other kind takes the canonical text of whatever it is given, so 42 becomes "42".
      out = Variant(std::move(s));
      return true;
  }
}

// Column value to store for a canonical property value.
Variant ToColumn(const PropertyDef& p, const Variant& v) {
  // A property with no value is stored as the type's default text when it has one, and as Empty
  // otherwise.
  if (IsNoValue(p, v)) return p.defaultValue.empty() ? Variant() : Variant(p.defaultValue);
  switch (p.kind) {
    case PropKind::Int: return Variant(v.toInt64());
    case PropKind::Double: return Variant(v.toDouble());
    case PropKind::Date: return Variant(v.toDate().toYmd());
    // Canonical 0/1 goes back to "N"/"Y"; any non-zero value stores "Y".
    case PropKind::YesNo: return Variant(v.toInt64() ? "Y" : "N");
    // The clamp keeps the index inside the letter table: 9 stores "B" and -1 stores "A".
    case PropKind::TypeLetter: return Variant(std::string(1, "AMNDB"[std::clamp<int64_t>(v.toInt64(), 0, 4)]));
    // The same clamp over "CSL": 5 stores "L" and -3 stores "C".
    case PropKind::CardType: return Variant(std::string(1, "CSL"[std::clamp<int64_t>(v.toInt64(), 0, 2)]));
    default: return Variant(v.toText());
  }
}

// Text of a canonical value in record XML.
std::string XmlText(const PropertyDef& p, const Variant& v) {
  // Doubles use the shortest round-trip form and partner types their names. Every other kind uses
  // the canonical text, so a YesNo value of 1 writes "1".
  if (p.kind == PropKind::Double) return FormatDouble(v.toDouble());
  if (p.kind == PropKind::CardType) {
    static const char* const names[] = {"cCustomer", "cSupplier", "cLid"};
    return names[std::clamp<int64_t>(v.toInt64(), 0, 2)];
  }
  return v.toText();
}

// A reference counts as absent when it is empty or its text is the integer -1. Variant(-1) and
// "-1" are both absent; "0" is a reference.
bool IsNoReference(const Variant& v) {
  if (IsEmptyValue(v)) return true;
  int64_t n;
  return ParseInt64(v.toText(), n) && n == -1;
}

std::string KeyText(const std::vector<Variant>& key) {
  std::string s;
  // Keys 5 and "A" give "5, A".
  for (size_t i = 0; i < key.size(); ++i) s += (i ? ", " : "") + key[i].toText();
  return s;
}

}  // namespace

namespace bo_detail {
// These wrappers give the file's local helpers names that can be used outside this file.
Variant ToColumnValue(const PropertyDef& p, const Variant& v) { return ToColumn(p, v); }
bool IsNoReferenceValue(const Variant& v) { return IsNoReference(v); }
bool IsEmptyPropertyValue(const Variant& v) { return IsEmptyValue(v); }
std::string KeyDisplay(const std::vector<Variant>& key) { return KeyText(key); }
}  // namespace bo_detail

// type_ points at the registry entry, so that entry must outlive the object.
BusinessObject::BusinessObject(std::shared_ptr<Company> company, const ObjectTypeDef& type)
    : company_(std::move(company)), type_(&type) {}

BusinessObject::~BusinessObject() {
  // Unregistering keeps the store from calling complete on a destroyed object.
  if (deferredIn_) deferredIn_->forget(this);
}

// Reads one line table, passing the fetched key converted back to column form as the parameters.
// Their number is bounded by both the line's parent columns and the fetched key.
void BusinessObject::readLinesOf(size_t l, CompanyStore& store) const {
  const ObjectTypeDef& t = *type_;
  const LineDef& line = t.lines[l];
  const RowSelect& select = SqlOf(t).lines[l];
  // A line with no selected columns runs no query but is still marked as read.
  if (!select.columns.empty()) {
    std::vector<Variant> params;
    for (size_t i = 0; i < line.parentColumns.size() && i < fetchedKey_.size(); ++i)
      params.push_back(ToColumn(*t.findProperty(t.keyProperties[i]), fetchedKey_[i]));
    // The rows are appended to lines_, which is mutable so that the const readLines path can fill
    // it.
    auto& rows = lines_[line.element];
    for (auto& row : store.query(select.sql, params).rows) {
      PropertyValues values;
      for (size_t i = 0; i < select.columns.size(); ++i)
        values[select.columns[i]->property] = FromColumn(*select.columns[i], row[i]);
      rows.push_back(std::move(values));
    }
  }
  // The line is marked read only after its rows are in; a query that raises leaves it pending.
  linesToRead_[l] = false;
}

void BusinessObject::complete() noexcept {
  // deferredIn_ is cleared before reading, so the read runs once and any second call returns at
  // once.
  CompanyStore* store = deferredIn_;
  deferredIn_ = nullptr;
  if (!store) return;
  // Because the method is noexcept, a failure is kept in linesFailure_ and raised by readLines on
  // the next use of the lines.
  try {
    for (size_t l = 0; l < linesToRead_.size(); ++l)
      if (linesToRead_[l]) readLinesOf(l, *store);
  } catch (const HostError& e) {
    linesFailure_ = e.description();
  } catch (const std::exception& e) {
    linesFailure_ = e.what();
  }
}

// Unregisters from the store first, so the store will not call complete again, then reads now.
void BusinessObject::readLines() const {
  if (deferredIn_) {
    deferredIn_->forget(const_cast<BusinessObject*>(this));
    const_cast<BusinessObject*>(this)->complete();
  }
  // A kept failure sets the last error and raises on every later use of the lines, until
  // forgetLines clears it.
  if (!linesFailure_.empty()) {
    company_->SetLastError(kErrGeneral, linesFailure_);
    throw HostError(kHrSqlError, typeName(), linesFailure_);
  }
}

// Drops the pending read and any kept failure, so lines of an earlier record are never read into a
// new one.
void BusinessObject::forgetLines() {
  if (deferredIn_) deferredIn_->forget(this);
  deferredIn_ = nullptr;
  linesToRead_.clear();
  linesFailure_.clear();
}

std::string BusinessObject::typeName() const { return type_->name; }

bool BusinessObject::GetByKey(const std::vector<Variant>& keys) {
  // The connection is checked before any fault is taken.
  company_->RequireConnected("GetByKey");
  int code;
  std::string text;
  // A fault is looked up both by the plain call name and by the name followed by ":" and the
  // object type number.
  if (company_->TakeFault("GetByKey", code, text) ||
      company_->TakeFault("GetByKey:" + std::to_string(type_->type), code, text)) {
    company_->SetLastError(code, text);
    throw HostError(kHrInjected, typeName(), text);
  }
  // A not-found fault empties the object and returns false without querying.
  if (company_->TakeFault("GetByKeyNotFound", code, text) ||
      company_->TakeFault("GetByKeyNotFound:" + std::to_string(type_->type), code, text)) {
    forgetLines();
    header_.clear();
    lines_.clear();
    positioned_ = false;
    return false;
  }
  // A call that fails raises and leaves its reason as the last error, so
  // that it is never mistaken for a record that is not there.
  try {
    const ObjectTypeDef& t = *type_;
    // A wrong key count raises E_INVALIDARG; the catch below then empties the object and sets the
    // last error.
    if (keys.size() != t.keyProperties.size())
      throw HostError(E_INVALIDARG, typeName(),
                      "GetByKey of " + t.name + " takes " + std::to_string(t.keyProperties.size()) + " key value(s), not " +
                          std::to_string(keys.size()));
    const ObjectSql& statements = SqlOf(t);
    std::vector<Variant> params;
    for (size_t i = 0; i < keys.size(); ++i) {
      const PropertyDef* kp = t.findProperty(t.keyProperties[i]);
      Variant norm;
      // Each key is normalized, then converted to column form, so it matches how values are
      // stored.
      if (!Normalize(*kp, keys[i], norm)) {
        // A key of the wrong kind names no record.
        forgetLines();
        header_.clear();
        lines_.clear();
        currentLine_.clear();
        positioned_ = false;
        return false;
      }
      params.push_back(ToColumn(*kp, norm));
    }
    CompanyStore& store = company_->store();
    QueryResult r = store.query(statements.header.sql, params);
    // Dropped before the header changes, so no earlier deferred read runs against the new key.
    forgetLines();
    const std::vector<const PropertyDef*>& cols = statements.header.columns;
    // An object fetched record after record holds the same properties each
    // time: their values are replaced in place rather than made anew.
    std::vector<PropertyValues::iterator> held;
    // Values are reused in place only when a row was found and header_ holds exactly one entry for
    // each column, each of them present.
    if (!r.rows.empty() && header_.size() == cols.size()) {
      held.reserve(cols.size());
      for (const PropertyDef* p : cols) {
        const auto it = header_.find(p->property);
        if (it == header_.end()) break;
        held.push_back(it);
      }
    }
    // A header that also holds a value set by SetHostValue has one entry too many and is rebuilt
    // from scratch.
    if (held.empty() || held.size() != cols.size()) {
      held.clear();
      header_.clear();
    }
    lines_.clear();
    currentLine_.clear();
    positioned_ = false;
    fetchedKey_.clear();
    // Not found returns false with the object empty, not raising.
    if (r.rows.empty()) return false;
    for (size_t i = 0; i < cols.size(); ++i) {
      Variant value = FromColumn(*cols[i], r.rows[0][i]);
      // held[i] was collected in column order, so it matches cols[i].
      if (held.empty()) header_[cols[i]->property] = std::move(value);
      else held[i]->second = std::move(value);
    }
    // The key is kept in canonical form, and readLinesOf converts it back. header_[k] inserts
    // Empty when k is not a selected column.
    for (const std::string& k : t.keyProperties) fetchedKey_.push_back(header_[k]);
    linesToRead_.assign(t.lines.size(), true);
    // Inside a transaction the store is told to read the lines later; outside one, every line
    // table is read now.
    if (store.inTransaction()) {
      deferredIn_ = &store;
      store.defer(this);
    } else {
      for (size_t l = 0; l < t.lines.size(); ++l) readLinesOf(l, store);
    }
    // positioned_ is set only after every step succeeded; from then on SetProperty and
    // ReadDocument keep the key properties fixed.
    positioned_ = true;
    return true;
  } catch (const HostError& e) {
    forgetLines();
    header_.clear();
    lines_.clear();
    currentLine_.clear();
    positioned_ = false;
    company_->SetLastError(LastErrorCodeOf(e.code()), e.description());
    throw;
  }
}

std::string BusinessObject::GetAsXML() const {
  company_->RequireConnected("GetAsXML");
  int code;
  std::string text;
  if (company_->TakeFault("GetAsXML", code, text)) {
    company_->SetLastError(code, text);
    throw HostError(kHrInjected, typeName(), text);
  }
  // Reads any deferred lines first, so they appear in the XML and a kept failure raises here.
  readLines();
  // The text is appended piece by piece: no piece is put together on its own first.
  auto writeRow = [](std::string& xml, const std::vector<PropertyDef>& props, const PropertyValues& values) {
    xml += "<row>";
    for (const PropertyDef& p : props) {
      if (p.writeOnly) continue;
      xml += '<';
      xml += p.property;
      auto it = values.find(p.property);
      // An Empty value gives <Name nil="true"/>, while a Text property holding "" gives
      // <Name></Name>.
      if (it == values.end() || IsNoValue(p, it->second)) {
        xml += " nil=\"true\"/>";
        continue;
      }
      xml += '>';
      AppendEscapedXml(XmlText(p, it->second), xml);
      xml += "</";
      xml += p.property;
      xml += '>';
    }
    xml += "</row>";
  };
  auto element = [](std::string& xml, const char* open, const std::string& name) {
    xml += open;
    xml += name;
    xml += '>';
  };
  std::string xml;
  xml.reserve(1024);
  xml += RecordXml::kDeclaration;
  xml += "<BOM><BO><AdmInfo><Object>";
  xml += std::to_string(type_->type);
  xml += "</Object></AdmInfo>";
  element(xml, "<", type_->headerElement);
  writeRow(xml, type_->properties, header_);
  element(xml, "</", type_->headerElement);
  // Every line element of the type is written; one with no rows gives just its open and close
  // tags.
  for (const LineDef& line : type_->lines) {
    element(xml, "<", line.element);
    auto it = lines_.find(line.element);
    if (it != lines_.end())
      for (const PropertyValues& row : it->second) writeRow(xml, line.properties, row);
    element(xml, "</", line.element);
  }
  xml += "</BO></BOM>";
  return xml;
}

void BusinessObject::ReadXml(const std::string& xml, int index) {
  // A record the object cannot take is this call's refusal: its reason is
  // the last error from now on, not the one of an earlier call.
  try {
    // A HostError from parsing or from reading the document sets the last error before it is
    // raised again.
    ReadDocument(*RecordXml::Parse(xml), index);
  } catch (const HostError& e) {
    company_->SetLastError(LastErrorCodeOf(e.code()), e.description());
    throw;
  }
}

void BusinessObject::ReadDocument(const XmlNode& doc, int index) {
  const ObjectTypeDef& t = *type_;
  auto bad = [&](const std::string& what) { throw HostError(kHrInvalidXml, typeName(), what); };
  // The root must be BOM and the index picks among its BO children only: index 1 is the second BO,
  // and a negative or too large index raises.
  if (doc.name != "BOM") bad("Record XML has no BOM root element");
  const XmlNode* bo = nullptr;
  int seen = 0;
  for (auto& c : doc.children)
    if (c->name == "BO" && seen++ == index) bo = c.get();
  if (!bo) bad("Record XML has no BO element " + std::to_string(index));
  auto readRow = [&](const XmlNode& row, const std::vector<PropertyDef>& props, PropertyValues& values,
                     bool header) {
    for (auto& field : row.children) {
      // The last property of that name, as a field named twice in the type means the later one.
      const PropertyDef* p = nullptr;
      // The search runs backwards, so the last definition of a name wins.
      for (auto d = props.rbegin(); d != props.rend() && !p; ++d)
        if (d->property == field->name) p = &*d;
      if (!p) bad("Unknown property '" + field->name + "' of " + t.name);
      // A read-only field is skipped without complaint, while an unknown one raises.
      if (p->readOnly) continue;
      if (!field->children.empty()) bad("Property '" + p->property + "' of " + t.name + " holds elements, not a value");
      // Only header keys are kept, and only after a GetByKey succeeded.
      if (header && positioned_) {
        bool isKey = false;
        for (const std::string& k : t.keyProperties) isKey = isKey || k == p->property;
        if (isKey) continue;   // the fetched record stays the one updated
      }
      Variant v;
      if (!field->isNil() && !Normalize(*p, Variant(field->text), v))
        bad("Value '" + field->text + "' does not fit property '" + p->property + "' of " + t.name);
      // Fields read before a failing one stay stored; nothing is rolled back.
      values[p->property] = std::move(v);
    }
  };
  for (auto& section : bo->children) {
    if (section->name == "AdmInfo") {
      const XmlNode* obj = section->child("Object");
      int64_t type;
      // The type is checked only when Object holds an integer, so a missing or non-numeric Object
      // is accepted.
      if (obj && ParseInt64(obj->text, type) && type != t.type)
        bad("Record XML holds object type " + obj->text + ", not " + std::to_string(t.type));
      continue;
    }
    if (section->name == t.headerElement) {
      // Only the first row of the header element is read.
      if (const XmlNode* row = section->child("row")) readRow(*row, t.properties, header_, true);
      continue;
    }
    const LineDef* line = nullptr;
    for (const LineDef& l : t.lines)
      if (l.element == section->name) line = &l;
    if (!line) bad("Unknown element '" + section->name + "' in record XML of " + t.name);
    // The XML's rows replace the record's: those still to read are not read.
    if (const size_t l = static_cast<size_t>(line - t.lines.data()); l < linesToRead_.size()) linesToRead_[l] = false;
    auto& rows = lines_[line->element];
    // The rows are replaced entirely, not merged; children other than row are skipped.
    rows.clear();
    for (auto& row : section->children) {
      if (row->name != "row") continue;
      PropertyValues values;
      readRow(*row, line->properties, values, false);
      rows.push_back(std::move(values));
    }
  }
}

HRESULT BusinessObject::GetProperty(const std::string& property, Variant& out) const {
  // out is reset first, so every refusal leaves it Empty.
  out = Variant();
  const PropertyDef* p = type_->findProperty(property);
  // Write-only properties cannot be read, just as GetAsXML leaves them out.
  if (!p || p->writeOnly) return DISP_E_MEMBERNOTFOUND;
  int code;
  std::string text;
  if (company_->TakeFault("get:" + type_->name + "." + property, code, text)) {
    company_->SetLastError(code, text);
    return kHrInjected;
  }
  auto it = header_.find(property);
  // A property that was never set returns S_OK with an Empty value.
  if (it != header_.end()) out = it->second;
  return S_OK;
}

HRESULT BusinessObject::SetProperty(const std::string& property, const Variant& value) {
  const PropertyDef* p = type_->findProperty(property);
  // A read-only property answers as if it did not exist.
  if (!p || p->readOnly) return DISP_E_MEMBERNOTFOUND;
  int code;
  std::string text;
  if (company_->TakeFault("put:" + type_->name + "." + property, code, text)) {
    company_->SetLastError(code, text);
    return kHrInjected;
  }
  Variant v;
  // A value that does not fit sets the last error and leaves the header unchanged.
  if (!Normalize(*p, value, v)) {
    company_->SetLastError(kErrInvalidValue, "Value '" + value.toText() + "' does not fit property '" + property + "'");
    return E_INVALIDARG;
  }
  if (positioned_) {
    for (const std::string& k : type_->keyProperties)
      if (k == property && !(v == header_[k])) {
        company_->SetLastError(kErrInvalidValue, "The key property '" + property + "' of a fetched record cannot change");
        return E_INVALIDARG;
      }
  }
  // The value is stored in canonical form.
  header_[property] = v;
  return S_OK;
}

int BusinessObject::LineCount(const std::string& element) const {
  // Deferred lines are read first, so they are counted.
  readLines();
  auto it = lines_.find(element);
  return it == lines_.end() ? 0 : static_cast<int>(it->second.size());
}

int BusinessObject::AddLine(const std::string& element) {
  readLines();
  // operator[] creates the list for a name first seen here.
  auto& rows = lines_[element];
  rows.emplace_back();
  // The new line becomes current: with 2 rows, the new line is index 2.
  currentLine_[element] = static_cast<int>(rows.size()) - 1;
  return static_cast<int>(rows.size()) - 1;
}

int BusinessObject::CurrentLine(const std::string& element) const {
  auto it = currentLine_.find(element);
  // An element with no current line set gives 0.
  return it == currentLine_.end() ? 0 : it->second;
}

void BusinessObject::SetCurrentLine(const std::string& element, int line) {
  // A line past the end leaves the current line where it is.
  if (line >= 0 && line < LineCount(element)) currentLine_[element] = line;
}

namespace {
// Returns the first matching property of the first matching line element.
const PropertyDef* FindLineProperty(const ObjectTypeDef& t, const std::string& element, const std::string& property) {
  for (const LineDef& l : t.lines)
    if (l.element == element)
      for (const PropertyDef& p : l.properties)
        if (p.property == property) return &p;
  return nullptr;
}
}  // namespace

HRESULT BusinessObject::GetLineProperty(const std::string& element, int line, const std::string& property,
                                        Variant& out) const {
  out = Variant();
  const PropertyDef* p = FindLineProperty(*type_, element, property);
  if (!p || p->writeOnly) return DISP_E_MEMBERNOTFOUND;
  readLines();
  auto it = lines_.find(element);
  // An index outside 0..size-1 gives E_INVALIDARG, as does an element that has no row list yet.
  if (it == lines_.end() || line < 0 || line >= static_cast<int>(it->second.size())) return E_INVALIDARG;
  auto v = it->second[static_cast<size_t>(line)].find(property);
  if (v != it->second[static_cast<size_t>(line)].end()) out = v->second;
  return S_OK;
}

HRESULT BusinessObject::SetLineProperty(const std::string& element, int line, const std::string& property,
                                        const Variant& value) {
  const PropertyDef* p = FindLineProperty(*type_, element, property);
  if (!p || p->readOnly) return DISP_E_MEMBERNOTFOUND;
  readLines();
  auto it = lines_.find(element);
  if (it == lines_.end() || line < 0 || line >= static_cast<int>(it->second.size())) return E_INVALIDARG;
  Variant v;
  // A value that does not fit returns E_INVALIDARG and leaves the row unchanged.
  if (!Normalize(*p, value, v)) return E_INVALIDARG;
  it->second[static_cast<size_t>(line)][property] = v;
  return S_OK;
}

// Both the type's flag and the company's setting must allow a browser.
bool BusinessObject::hasBrowser() const { return type_->hasBrowser && company_->BrowserEnabled(type_->type); }

std::shared_ptr<BusinessObjectBrowser> BusinessObject::Browser() {
  if (!hasBrowser()) return nullptr;
  // The browser is made once and kept; shared_from_this requires this object to be owned by a
  // shared_ptr.
  if (!browser_)
    browser_ = std::make_shared<BusinessObjectBrowser>(std::static_pointer_cast<BusinessObject>(shared_from_this()));
  return browser_;
}

void BusinessObjectBrowser::ReadXml(const std::string& xml, int index) {
  // The browser holds its owner weakly, so it fails once the object has been released.
  auto owner = owner_.lock();
  if (!owner) throw HostError(E_POINTER, "Browser", "The business object of this browser is gone");
  owner->ReadXml(xml, index);
}

HRESULT BusinessObjectBrowser::invoke(const std::string& name, const std::vector<Variant>& args, Variant& out) {
  out = Variant();
  if (name != "ReadXml") return DISP_E_MEMBERNOTFOUND;
  // One or two arguments: the XML, then an optional index that defaults to 0.
  if (args.empty() || args.size() > 2) return E_INVALIDARG;
  try {
    ReadXml(args[0].toText(), args.size() > 1 ? args[1].toInt32() : 0);
  } catch (const HostError& e) {
    // ReadXml has already set the last error, so only the code is returned.
    return e.code();
  }
  return S_OK;
}

bool BusinessObjectBrowser::hasMember(const std::string& name) const { return name == "ReadXml"; }

// By name.

HRESULT BusinessObject::get(const std::string& name, Variant& out) { return GetProperty(name, out); }

// Writing by name goes through SetProperty, with the same normalization and key check.
HRESULT BusinessObject::put(const std::string& name, const Variant& value) { return SetProperty(name, value); }

HRESULT BusinessObject::invoke(const std::string& name, const std::vector<Variant>& args, Variant& out) {
  out = Variant();
  try {
    // Every argument is taken as a key; GetByKey checks the count.
    if (name == "GetByKey") out = Variant(GetByKey(args));
    else if (name == "GetAsXML") out = Variant(GetAsXML());
    else if (name == "Add") {
      if (!args.empty()) return E_INVALIDARG;
      out = Variant(Add());
    } else if (name == "Update") {
      if (!args.empty()) return E_INVALIDARG;
      out = Variant(Update());
    } else if (name == "Remove") {
      if (!args.empty()) return E_INVALIDARG;
      out = Variant(Remove());
    } else if (name == "ReadXml") {
      if (args.empty() || args.size() > 2) return E_INVALIDARG;
      ReadXml(args[0].toText(), args.size() > 1 ? args[1].toInt32() : 0);
    } else if (args.empty()) {
      return GetProperty(name, out);
    } else {
      return DISP_E_MEMBERNOTFOUND;
    }
  } catch (const HostError& e) {
    // A HostError becomes its HRESULT; other exceptions are not caught here.
    return e.code();
  }
  return S_OK;
}

HRESULT BusinessObject::getObject(const std::string& name, std::shared_ptr<HostObject>& out) {
  // When browsers are not allowed, "Browser" falls through to the line elements and the base
  // class.
  if (name == "Browser" && hasBrowser()) {
    out = Browser();
    return S_OK;
  }
  for (const LineDef& line : type_->lines)
    if (line.element == name) {
      // Each call makes a new collection, and all of them share this object's lines and current
      // lines.
      out = std::make_shared<LineCollection>(std::static_pointer_cast<BusinessObject>(shared_from_this()), name);
      return S_OK;
    }
  return HostObject::getObject(name, out);
}

bool BusinessObject::hasMember(const std::string& name) const {
  if (name == "GetByKey" || name == "GetAsXML" || name == "Add" || name == "Update" || name == "Remove" ||
      name == "ReadXml")
    return true;
  if (name == "Browser") return hasBrowser();
  for (const LineDef& line : type_->lines)
    if (line.element == name) return true;
  const PropertyDef* p = type_->findProperty(name);
  // Unlike GetProperty, this also counts write-only properties as members.
  return p != nullptr;
}

}  // namespace dpx::host
