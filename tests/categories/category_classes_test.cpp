// Every key of the factory's key table makes a manager of the class its row
// names (or, for a row of a definition table, the family base with that
// row's definition), for that key: a misspelt or unregistered class name
// would lose its categories quietly at run time.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "categories/category_classes.h"
#include "categories/finance/finance_category_tables.h"
#include "categories/setup/referenced_first_category.h"
#include "categories/setup/setup_category_tables.h"
#include "engine/category_factory.h"
#include "engine/connection_context.h"
#include "engine/di_interface.h"

namespace {

// Uses the Itanium ABI demangler to make a type name readable, falling back to the raw name when
// status is non-zero or no text comes back; the buffer is freed either way.
std::string Demangled(const char* name) {
  int status = 0;
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && text ? text : name;
  std::free(text);
  return out;
}

// The table of the definition-table row of a class, "" when no row has it.
template <class Rows>
std::string DefinitionTableOf(const Rows& rows, const std::string& className) {
  for (const auto& row : rows)
    if (row.className == className) return row.definition.table;
  return "";
}

// Setup rows are searched first and finance rows only when setup gives "", so a class listed in
// both gets the setup table.
std::string ObjectDefinitionTableOf(const std::string& className) {
  const std::string table = DefinitionTableOf(SetupObjectCategories(), className);
  return table.empty() ? DefinitionTableOf(FinanceObjectCategories(), className) : table;
}

// For each row of the factory's key table, the class must be registered and the factory must make
// a manager for the key; the manager is then checked against the row by its dynamic type.
TEST(CategoryClasses, EveryKeyOfTheKeyTableMakesItsClass) {
  RegisterCategoryClasses();
  DPX_ConnectionContext context;
  DPX_CategoryFactory factory(&context);
  for (const DPX_CategoryFactory::Category& row : DPX_CategoryFactory::categories()) {
    SCOPED_TRACE(row.key);
    ASSERT_TRUE(DPX_CategoryFactory::isRegistered(row.className)) << row.className;
    std::unique_ptr<DPX_DIInterface> manager = factory.createManager(row.key);
    ASSERT_NE(manager, nullptr);
    const DPX_DIInterface& object = *manager;
    // dynamic_cast also accepts subclasses, so the demangled exact name is compared as well; only
    // a manager that is the family base itself is checked against a definition row, and a subclass
    // falls through to the branches below.
    if (const auto* objects = dynamic_cast<const DPX_ObjectCategory*>(manager.get());
        objects && Demangled(typeid(object).name()) == "DPX_ObjectCategory") {
      EXPECT_EQ(objects->definition().table, ObjectDefinitionTableOf(row.className));
    } else if (const auto* tables = dynamic_cast<const DPX_TableCategory*>(manager.get());
               tables && Demangled(typeid(object).name()) == "DPX_TableCategory") {
      EXPECT_EQ(tables->definition().table, DefinitionTableOf(SetupTableCategories(), row.className));
    } else if (const auto* referenced = dynamic_cast<const DPX_ReferencedFirstCategory*>(manager.get())) {
      std::string table;
      for (const DPX_ReferencedFirstRow& first : ReferencedFirstCategories())
        if (first.className == std::string(row.className)) table = first.definition.records.table;
      EXPECT_EQ(referenced->definition().table, table);
    } else {
      // A concrete manager's class name must match the row, which catches a key mapped to the
      // wrong class.
      EXPECT_EQ(Demangled(typeid(object).name()), row.className);
    }
    EXPECT_EQ(manager->getCategoryKey(), row.key);
  }
}

TEST(CategoryClasses, EveryDefinitionTableRowIsTheFactorysCategory) {
  RegisterCategoryClasses();
  // The row count is checked as well, so adding or removing a definition row means changing its
  // expected count below.
  auto check = [](const auto& rows, size_t expected) {
    EXPECT_EQ(rows.size(), expected);
    for (const auto& row : rows) {
      SCOPED_TRACE(row.key);
      const DPX_CategoryFactory::Category* category = DPX_CategoryFactory::findCategory(row.key);
      ASSERT_NE(category, nullptr);
      EXPECT_STREQ(category->className, row.className);
      EXPECT_TRUE(DPX_CategoryFactory::isRegistered(row.className));
    }
  };
  check(SetupObjectCategories(), 16u);
  check(FinanceObjectCategories(), 3u);
  check(SetupTableCategories(), 11u);
  check(ReferencedFirstCategories(), 2u);
}

}  // namespace
