// The registry: built once from every area's registration function.
#include "platform/host/object_registry.h"

#include <cstdio>
#include <cstdlib>

#include "platform/framework/text.h"

namespace dpx::host {

// A linear search over the header properties. The name is compared exactly, the first match wins,
// and null is returned when there is none.
const PropertyDef* ObjectTypeDef::findProperty(const std::string& property) const {
  for (const PropertyDef& p : properties)
    if (p.property == property) return &p;
  return nullptr;
}

// The column is compared ignoring ASCII case. Properties with no column are skipped, so an empty
// `column` never matches.
const PropertyDef* ObjectTypeDef::findByColumn(const std::string& column) const {
  for (const PropertyDef& p : properties)
    if (!p.column.empty() && EqualsIgnoreCase(p.column, column)) return &p;
  return nullptr;
}

// Returns "" when `i` is past the key properties or when the key property is not registered as a
// header property.
std::string ObjectTypeDef::keyColumn(size_t i) const {
  if (i >= keyProperties.size()) return "";
  const PropertyDef* p = findProperty(keyProperties[i]);
  return p ? p->column : "";
}

const ObjectRegistry& ObjectRegistry::Instance() {
  // A function-local static: it is built once, on the first call, and stays const afterwards. The
  // call order matters, because the extend* and hooksOf calls abort on a name that no earlier
  // function added.
  static const ObjectRegistry registry = [] {
    ObjectRegistry r;
    RegisterAdministration(r);
    RegisterUserTables(r);
    RegisterUserKeys(r);
    RegisterQueries(r);
    RegisterAddressSetup(r);
    RegisterCurrencies(r);
    RegisterSalesTax(r);
    RegisterCompanySettings(r);
    RegisterCustomization(r);
    RegisterNumbering(r);
    RegisterPostingPeriods(r);
    RegisterTaxDefinitions(r);
    RegisterMasterData(r);
    RegisterSetupFamilies(r);
    RegisterUserServices(r);
    RegisterChartOfAccounts(r);
    RegisterPrices(r);
    RegisterEntriesAndDefaults(r);
    RegisterRecordsThatNameRecords(r);
    RegisterAccountSettings(r);
    RegisterIdentities(r);
    return r;
  }();
  return registry;
}

// A table or type is defined once; the categories that share it extend that definition.
void ObjectRegistry::addTable(TableDef table) {
  // Names are compared exactly here, while findTable also falls back to ignoring case. Two names
  // that differ only in case are therefore both accepted.
  for (const TableDef& t : tables_)
    if (t.name == table.name) {
      std::fprintf(stderr, "host registry: table %s is defined twice; extend the first definition\n",
                   table.name.c_str());
      std::abort();
    }
  tables_.push_back(std::move(table));
}
void ObjectRegistry::addType(ObjectTypeDef type) {
  for (const ObjectTypeDef& t : types_)
    if (t.type == type.type) {
      std::fprintf(stderr, "host registry: object type %d is defined twice; extend the first definition\n", type.type);
      std::abort();
    }
  types_.push_back(std::move(type));
}
// No duplicate check is made. WriteDemoRows writes the entries in the order they were added.
void ObjectRegistry::addDemoRows(DemoRows rows) { demo_.push_back(std::move(rows)); }

void ObjectRegistry::extendTable(const std::string& table, std::vector<ColumnDef> columns) {
  for (TableDef& t : tables_)
    if (t.name == table) {
      // Added columns go after the existing ones, so they come last in the table's column order.
      for (ColumnDef& c : columns) t.columns.push_back(std::move(c));
      return;
    }
  std::fprintf(stderr, "host registry: extendTable of unknown table %s\n", table.c_str());
  std::abort();
}

void ObjectRegistry::extendType(int type, std::vector<PropertyDef> properties) {
  for (ObjectTypeDef& t : types_)
    if (t.type == type) {
      for (PropertyDef& p : properties) t.properties.push_back(std::move(p));
      return;
    }
  std::fprintf(stderr, "host registry: extendType of unknown type %d\n", type);
  std::abort();
}

void ObjectRegistry::extendReferences(int type, std::vector<ReferenceDef> references) {
  for (ObjectTypeDef& t : types_)
    if (t.type == type) {
      for (ReferenceDef& ref : references) t.references.push_back(std::move(ref));
      return;
    }
  std::fprintf(stderr, "host registry: extendReferences of unknown type %d\n", type);
  std::abort();
}

// Aborts unless the table is registered (findTable, so case is ignored), the identity names at
// least one column, and every column is one of the table's columns by exact name. It also aborts
// when the table already has an identity; that check ignores case.
void ObjectRegistry::addIdentity(IdentityDef identity) {
  const TableDef* table = findTable(identity.table);
  bool known = table != nullptr && !identity.columns.empty();
  for (const std::string& column : identity.columns) {
    bool found = false;
    // With no table, the loop runs over an empty vector, so `found` stays false and no null
    // pointer is dereferenced.
    for (const ColumnDef& c : table ? table->columns : std::vector<ColumnDef>{}) found = found || c.name == column;
    known = known && found;
  }
  if (!known || findIdentity(identity.table)) {
    std::fprintf(stderr, "host registry: identity of %s names no table or column, or is given twice\n",
                 identity.table.c_str());
    std::abort();
  }
  identities_.push_back(std::move(identity));
}

const IdentityDef* ObjectRegistry::findIdentity(const std::string& table) const {
  for (const IdentityDef& identity : identities_)
    if (EqualsIgnoreCase(identity.table, table)) return &identity;
  return nullptr;
}

// The returned reference points into types_, so a later addType can reallocate the vector and
// leave the reference dangling.
ObjectHooks& ObjectRegistry::hooksOf(int type) {
  for (ObjectTypeDef& t : types_)
    if (t.type == type) return t.hooks;
  std::fprintf(stderr, "host registry: hooksOf unknown type %d\n", type);
  std::abort();
}

const TableDef* ObjectRegistry::findTable(const std::string& name) const {
  // The exact pass comes first, so an exact match wins over a name that matches only when case is
  // ignored.
  for (const TableDef& t : tables_)
    if (t.name == name) return &t;
  for (const TableDef& t : tables_)
    if (EqualsIgnoreCase(t.name, name)) return &t;
  return nullptr;
}

const ObjectTypeDef* ObjectRegistry::findType(int type) const {
  for (const ObjectTypeDef& t : types_)
    if (t.type == type) return &t;
  return nullptr;
}

const ObjectTypeDef* ObjectRegistry::findTypeByTable(const std::string& mainTable) const {
  // Only positive type numbers are considered. The company-service types that share tables such as
  // CINF are never returned; of the rest, the first type registered over the table wins.
  for (const ObjectTypeDef& t : types_)
    if (t.type > 0 && EqualsIgnoreCase(t.mainTable, mainTable)) return &t;
  return nullptr;
}

std::string KindColumn(const ObjectTypeDef& type, const ReferenceDef& reference, const std::string& holdingTable) {
  if (reference.kindProperty.empty()) return "";
  const std::vector<PropertyDef>* properties = &type.properties;
  // The header's properties are searched unless `holdingTable` is one of the type's line tables.
  // If several lines share that table name, the last one wins.
  for (const LineDef& line : type.lines)
    if (EqualsIgnoreCase(line.table, holdingTable)) properties = &line.properties;
  for (const PropertyDef& p : *properties)
    if (p.property == reference.kindProperty) return p.column;
  std::fprintf(stderr, "host registry: %s has no kind property %s\n", type.name.c_str(),
               reference.kindProperty.c_str());
  std::abort();
}

const std::string& ReferenceSite::table(const ObjectTypeDef& type) const {
  return line ? line->table : type.mainTable;
}

std::vector<ReferenceSite> ReferenceSites(const ObjectTypeDef& type, const ReferenceDef& reference) {
  // A reference with no line named is held by the header property when the header has one; then
  // that is its only site. Otherwise every line property of that name is a site, limited to the
  // named line table when there is one. The result is empty when nothing matches.
  if (reference.line.empty())
    if (const PropertyDef* p = type.findProperty(reference.property)) return {{nullptr, p}};
  std::vector<ReferenceSite> out;
  for (const LineDef& line : type.lines) {
    if (!reference.line.empty() && !EqualsIgnoreCase(line.table, reference.line)) continue;
    for (const PropertyDef& p : line.properties)
      if (p.property == reference.property) out.push_back({&line, &p});
  }
  return out;
}

std::vector<ObjectRegistry::Inbound> ObjectRegistry::referencesTo(const std::string& table) const {
  std::vector<Inbound> out;
  for (const ObjectTypeDef& t : types_) {
    for (const ReferenceDef& ref : t.references) {
      if (!EqualsIgnoreCase(ref.table, table)) continue;
      // One Inbound is made per site. A reference held in two line tables gives two entries, each
      // with its own holding table and kind column.
      for (const ReferenceSite& site : ReferenceSites(t, ref)) {
        const std::string& from = site.table(t);
        out.push_back({&t, from, site.property->column, ref.column, KindColumn(t, ref, from), ref.kind});
      }
    }
  }
  return out;
}

}  // namespace dpx::host
