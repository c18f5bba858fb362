// The category manager base: the stored-record list from a configuration
// file, and the empty default operations.
#include "engine/di_interface.h"

#include <map>

#include <gtest/gtest.h>

#include "engine/configuration_source.h"

namespace {

// Stands in for a category manager. It sets its key and property names in the constructor, counts
// initialize calls and leaves reading and writing empty.
class CountingManager : public DPX_DIInterface {
 public:
  CountingManager() : DPX_DIInterface(nullptr, "DPX_TRN_TEST_100") {
    m_keyProperties = {"Code"};
    m_properties = {"Code", "Name"};
  }
  bool initialize() override {
    ++initialized;
    return true;
  }
  int32_t readFromDB(std::vector<DPX_OperationArgs>&, std::vector<DPX_DetailRecord>) override { return 0; }
  DPX_TableInfo* collectDetails() override { return &m_tableInfo; }
  void writeData(std::vector<DPX_OperationArgs>, uint8_t) override {}
  int initialized = 0;
};

// A configuration source backed by a map. getData clears the output first, then copies the blocks
// stored under the key or returns E_FAIL if the key is absent.
class StoredBlocks : public dpx::ConfigurationSource {
 public:
  int32_t getData(const std::string& key, std::vector<DPX_OperationArgs>& records) override {
    records.clear();
    auto it = blocks.find(key);
    if (it == blocks.end()) return dpx::E_FAIL;
    records = it->second;
    return 0;
  }
  std::map<std::string, std::vector<DPX_OperationArgs>> blocks;
};

// Each XML text becomes one data item of a block set for the test category, table OTST and type
// 300.
DPX_OperationArgs Block(std::vector<std::string> xmls) {
  DPX_OperationArgs block;
  block.set("DPX_TRN_TEST_100", "OTST", 1, 300);
  for (auto& xml : xmls) {
    DPX_OperationArgs::DataItem item;
    item.xml = xml;
    block.dataItems.push_back(item);
  }
  return block;
}

TEST(CategoryManagerBase, ReadFromFileListsTheLastStoredBlockOnly) {
  StoredBlocks file;
  CountingManager missing;
  // With nothing stored the manager still returns its own table info, but it never calls
  // initialize and lists no rows.
  EXPECT_EQ(missing.readFromFile(&file), &missing.getTableInfo());
  EXPECT_EQ(missing.initialized, 0);
  EXPECT_TRUE(missing.getTableInfo().getListRows().empty());

  // Two blocks are stored under the category key. Only the second block's rows are expected, so
  // the OLD row of the first must not appear.
  file.blocks["DPX_TRN_TEST_100"] = {
      Block({"<BOM><BO><OTST><row><Code>OLD</Code><Name>Old</Name></row></OTST></BO></BOM>"}),
      Block({"<BOM><BO><OTST><row><Code>A</Code><Name>Alpha</Name></row></OTST></BO></BOM>",
             "<BOM><BO><OTST><row><Code>B</Code><Name>Beta &amp; Co</Name></row></OTST></BO></BOM>"})};
  CountingManager manager;
  manager.readFromFile(&file);
  EXPECT_EQ(manager.initialized, 1);
  const auto& rows = manager.getTableInfo().getListRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"A", "Alpha"}));
  // The &amp; entity in the XML comes back decoded as a plain ampersand in the list cell.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"B", "Beta & Co"}));

  // The base adjustXml, mapReferences and prepareObject change nothing, so the text stays as
  // given.
  std::string xml = "<BOM/>";
  manager.adjustXml(1, xml);
  manager.mapReferences("OTST", xml, 2);
  manager.prepareObject(1, nullptr, 3);
  EXPECT_EQ(xml, "<BOM/>");
}

}  // namespace
