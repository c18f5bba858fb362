// Shared by the category copy tests: a case of the copy-method tables; a
// copy of a whole category (or chosen records) by two managers from the
// factory, one reading the base and a fresh one writing the target, as the
// copy driver does, whole or in its two halves; and the blocks of a
// configuration file as the record list reads them back
// (tests/support/stored_blocks.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "categories/category_classes.h"
#include "engine/category_factory.h"
#include "engine/di_interface.h"
#include "tests/support/copy_fixture.h"
#include "tests/support/stored_blocks.h"
#include "tests/support/test_dir.h"
#include "worksheet/configuration_manager.h"
#include "worksheet/worksheet.h"

namespace dpx::test {

struct MethodCase {
  uint8_t method;
  std::string rows;                // the target's rows afterwards, as the case's query renders them
  std::vector<std::string> lines;  // the copy-log lines, in order
};

// The blocks the reader gave; nothing is written when the factory makes
// another class than Manager for the key.
template <class Manager = DPX_DIInterface>
std::vector<DPX_OperationArgs> CopyCategory(CopyFixture& fx, const std::string& key, uint8_t method,
                                            std::vector<DPX_DetailRecord> chosen = {}) {
  RegisterCategoryClasses();
  DPX_CategoryFactory factory(&fx.context);
  std::vector<DPX_OperationArgs> blocks;
  auto reader = factory.createManager(key);
  EXPECT_NE(dynamic_cast<Manager*>(reader.get()), nullptr) << key;
  if (!dynamic_cast<Manager*>(reader.get())) return blocks;
  reader->readFromDB(blocks, std::move(chosen));
  reader.reset();
  factory.createManager(key)->writeData(blocks, method);
  return blocks;
}

// Reads the category from the base with one manager and writes it with a
// fresh one, both made by the category factory, as the copy driver does; for
// a case that changes the configuration file between the two.
inline std::vector<DPX_OperationArgs> ReadCategory(CopyFixture& fx, const std::string& key) {
  RegisterCategoryClasses();
  std::vector<DPX_OperationArgs> blocks;
  DPX_CategoryFactory(&fx.context).createManager(key)->readFromDB(blocks, {});
  return blocks;
}

inline void WriteCategory(CopyFixture& fx, const std::string& key, std::vector<DPX_OperationArgs> blocks,
                          uint8_t method) {
  RegisterCategoryClasses();
  DPX_CategoryFactory(&fx.context).createManager(key)->writeData(std::move(blocks), method);
}

// A worksheet that copies whole categories by `method`, its nodes in the
// order given.
inline DPX_Worksheet WholeCategoryWorksheet(const std::vector<std::string>& keys, uint8_t method) {
  DPX_Worksheet worksheet;
  worksheet.setCopyMethod(method);
  for (const std::string& key : keys) {
    DPX_WorksheetNode node;
    node.setLeafId(std::to_string(worksheet.getNodes().size() + 1));
    node.setStringKey(key);
    node.setIsLeaf(true);
    node.setSelected(DPX_WorksheetNode::kSelectedWhole);
    worksheet.getNodes().push_back(node);
  }
  return worksheet;
}
inline DPX_Worksheet WholeCategoryWorksheet(const std::string& key, uint8_t method) {
  return WholeCategoryWorksheet(std::vector<std::string>{key}, method);
}

// Copies whole categories from the base company by `method` as the copy
// driver does: a slice at a time where the manager takes slices.
inline dpx::HRESULT CopyThroughDriver(CopyFixture& fx, const std::vector<std::string>& keys, uint8_t method) {
  RegisterCategoryClasses();
  TestDir dir;
  fx.context.setTargetFile((dir / "DPX_Config.xml").string());
  fx.context.setCopyMethod(method);
  DPX_Worksheet worksheet = WholeCategoryWorksheet(keys, method);
  return DPX_ConfigurationManager(&fx.context).writeConfiguration(worksheet, false);
}
inline dpx::HRESULT CopyThroughDriver(CopyFixture& fx, const std::string& key, uint8_t method) {
  return CopyThroughDriver(fx, std::vector<std::string>{key}, method);
}

}  // namespace dpx::test
