// All of a record's reference fields are resolved and mapped in one reading
// of it. Those steps taken together must leave exactly what each step taken
// in turn over the whole block leaves: the same record texts (a field moved
// to the end of its row, a left-out field gone, a refused row or record
// gone), the same fields named as left out, and the same "403" lines in the
// same order (step by step, not record by record). The reading itself must
// find what the text-walking functions find.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "categories/finance/bp_general_manager.h"
#include "engine/operation_args.h"
#include "engine/record_text.h"
#include "tests/support/copy_fixture.h"

namespace {

namespace rt = dpx::recordtext;
using dpx::test::CopyFixture;

// Checks the element tree of `text` against the walking functions, element by element.
void ExpectTreeAgrees(const std::string& text) {
  SCOPED_TRACE(text);
  const rt::ElementTree tree(text);
  const size_t root = rt::RootElement(text);
  if (root == rt::npos || rt::ElementEnd(text, root) == rt::npos) {
    EXPECT_TRUE(tree.empty());
    return;
  }
  ASSERT_FALSE(tree.empty());
  std::vector<std::string> names;
  for (uint32_t e = 0; e < tree.size(); ++e) names.emplace_back(tree.name(e));
  std::function<void(uint32_t, size_t)> check = [&](uint32_t e, size_t at) {
    ASSERT_EQ(tree[e].start, at);
    EXPECT_EQ(tree.name(e), rt::TagName(text, at));
    size_t begin = 0, end = 0, after = 0;
    ASSERT_TRUE(rt::ElementContent(text, at, begin, end, after));
    EXPECT_EQ(tree[e].after, after);
    EXPECT_EQ(tree.content(e), std::string_view(text).substr(begin, end - begin));
    EXPECT_EQ(tree.firstText(e), rt::FirstText(text, at));
    EXPECT_EQ(tree.hasChildElement(e), rt::HasChildElement(text, at));
    for (const std::string& name : names) {
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const uint32_t child = tree.findChild(e, lower);
      EXPECT_EQ(child == rt::ElementTree::kNone ? rt::npos : tree[child].start, rt::FindChild(text, at, lower));
      const uint32_t descendant = tree.findDescendant(e, name);
      EXPECT_EQ(descendant == rt::ElementTree::kNone ? rt::npos : tree[descendant].start,
                rt::FindDescendant(text, at, name));
    }
    uint32_t child = tree[e].firstChild;
    for (size_t c = rt::FirstChildElement(text, at); c != rt::npos; c = rt::NextSiblingElement(text, c)) {
      ASSERT_NE(child, rt::ElementTree::kNone);
      EXPECT_EQ(tree[child].parent, e);
      check(child, c);
      child = tree[child].nextSibling;
    }
    EXPECT_EQ(child, rt::ElementTree::kNone);
  };
  check(tree.root(), root);
}

TEST(ReferenceSteps, TheElementTreeFindsWhatTheWalkingFunctionsFind) {
  const std::vector<std::string> texts = {
      "<BOM><BO><AdmInfo><Object>2</Object></AdmInfo><BusinessPartners><row><CardCode>C&amp;1</CardCode>"
      "<GroupCode><dep><tableName>OCRG</tableName><fKeyValues><fValue>A &lt;b&gt;</fValue></fKeyValues></dep>"
      "</GroupCode><Currency nil=\"true\"/><ROW>x</ROW></row></BusinessPartners><BPAccountReceivablePayble><row>"
      "<AccountCode>_B1</AccountCode></row><row/><row><AccountCode/></row></BPAccountReceivablePayble></BO></BOM>",
      "<?xml version=\"1.0\"?><!-- a note --><a x=\"1\"><b>text<c/>more</b><B>upper</B></a>trailing<z/>",
      "<a/>",
      "<a></a>",
      "<a><b></b><b><!-- inside --></b><?pi here?><c>1</c></a>",
      "<a><b>unclosed</a>",  // any end tag closes the element open last
      "<a\n x=\"1\"><b\t/><c >t</c ><d>x</d</e></a>",  // an end tag runs to the first '>'
      "<a><b>1<</b></a>",
      // End tags near the name of the element open last: a longer or shorter
      // name, a name run on to another tag, a blank or a '/' before the '>'.
      "<a><bc>x</b></a>", "<a><b>x</bc></a>", "<a><b>x</b</a>", "<a><b>x</b/></a>", "<a><b>x</b\n></a>",
      "<a><b></b>",           // the root is not closed
      "no element at all",
      "",
  };
  for (const std::string& text : texts) ExpectTreeAgrees(text);
}

// A tree that reads dependency records whole holds every element the full
// reading holds but those inside a dependency record, at the same places,
// and a dependency record with the content the full reading gives it.
TEST(ReferenceSteps, ATreeThatReadsDependencyRecordsWholeKeepsEveryOtherElement) {
  const std::vector<std::string> texts = {
      "<BOM><BO><ITM1><row><Price>1.1</Price><PriceList><dep><tableName>OPLN</tableName><fKeyFields><fField>"
      "ListName</fField></fKeyFields><fKeyValues><fValue>L &amp; &lt;1&gt;</fValue></fKeyValues></dep></PriceList>"
      "<ItemCode><DEP><fValue>I1</fValue></DEP></ItemCode></row><row><PriceList><dep/></PriceList></row></ITM1>"
      "</BO></BOM>",
      "<a><b><dep><dep>x</dep><c/></dep><d>after</d></b></a>",      // a record inside a record
      "<a><b><dep><x></dep></b><c/></a>",                          // any end tag closes the element open last
      "<a><dep><!-- a > b --><?pi > ?><f>1</f></dep><e/></a>",     // special tags end at their first '>'
      "<a><dep>x</dep</b></a>",                                    // an end tag runs to the first '>'
      "<a><dep a=\"/\"><f/><g x='1'/></dep></a>",
      "<dep><f>1</f></dep>",                                       // the root itself
      "<a><dep><f>1</f></dep>",                                    // the root is not closed
      "<a><dep><f>1</f>",
  };
  auto insideDependency = [](const rt::ElementTree& tree, uint32_t e) {
    for (uint32_t p = tree[e].parent; p != rt::ElementTree::kNone; p = tree[p].parent)
      if (rt::SameNameIgnoringCase(tree.name(p), "dep")) return true;
    return false;
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const rt::ElementTree full(text);
    const rt::ElementTree whole(text, "dep");
    ASSERT_EQ(whole.empty(), full.empty());
    std::vector<uint32_t> kept;  // the full tree's elements the other must hold, in order
    for (uint32_t e = 0; e < full.size(); ++e)
      if (!insideDependency(full, e)) kept.push_back(e);
    ASSERT_EQ(whole.size(), kept.size());
    auto startOf = [](const rt::ElementTree& tree, uint32_t e) {
      return e == rt::ElementTree::kNone ? rt::npos : tree[e].start;
    };
    for (uint32_t w = 0; w < whole.size(); ++w) {
      const uint32_t f = kept[w];
      EXPECT_EQ(whole.name(w), full.name(f));
      EXPECT_EQ(whole[w].start, full[f].start);
      EXPECT_EQ(whole[w].tagEnd, full[f].tagEnd);
      EXPECT_EQ(whole[w].contentEnd, full[f].contentEnd);
      EXPECT_EQ(whole[w].after, full[f].after);
      EXPECT_EQ(startOf(whole, whole[w].parent), startOf(full, full[f].parent));
      EXPECT_EQ(startOf(whole, whole[w].nextSibling), startOf(full, full[f].nextSibling));
      const bool dependency = rt::SameNameIgnoringCase(full.name(f), "dep");
      EXPECT_EQ(startOf(whole, whole[w].firstChild), dependency ? rt::npos : startOf(full, full[f].firstChild));
      EXPECT_EQ(whole.firstText(w), full.firstText(f));
    }
  }
}

// Read strictly, a text that is not one well-formed element has no elements;
// one that is has the elements the lenient reading finds. A record edited by
// taking elements out keeps every other byte of its root.
TEST(ReferenceSteps, AStrictReadingRefusesWhatIsNotOneWellFormedElement) {
  struct Case {
    std::string text;
    bool wellFormed;
  } cases[] = {
      {"<?xml version=\"1.0\"?><a x=\"1\"><b>t</b ><c/></a>\n<!-- after --><?pi ?>", true},
      {"<?pi holds > inside?><a/>", true},
      {"<a><b>unclosed</a>", false},     // an end tag of another element
      {"<a><bc>x</b></a>", false},
      {"<a><b>x</bc></a>", false},
      {"<a><b></b>", false},             // the root is not closed
      {"<a></a><b/>", false},            // a second root
      {"<a></a>text", true},             // text after the root is no element
      {"<!DOCTYPE a><a/>", false},
      {"<a><!-- note --></a>", false},
      {"<a><![CDATA[x]]></a>", false},
      {"</x><a/>", false},
      {"<a></a/>", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const rt::ElementTree strict(c.text, rt::ElementTree::Reading::WellFormed);
    EXPECT_EQ(!strict.empty(), c.wellFormed);
    if (strict.empty()) continue;
    const rt::ElementTree lenient(c.text);
    ASSERT_EQ(strict.size(), lenient.size());
    for (uint32_t e = 0; e < strict.size(); ++e) EXPECT_EQ(strict[e].after, lenient[e].after);
  }

  const std::string text = "<?xml?><a><b><c/>x</b><d>&amp;</d><b>y</b></a>";
  const rt::ElementTree tree(text, rt::ElementTree::Reading::WellFormed);
  ASSERT_EQ(tree.size(), 5u);  // a, b, c, d, b
  struct Removal {
    std::vector<bool> leftOut;
    std::string expected;
  } removals[] = {
      {{false, false, false, false, false}, "<a><b><c/>x</b><d>&amp;</d><b>y</b></a>"},
      {{false, true, true, false, true}, "<a><d>&amp;</d></a>"},  // a marked descendant goes with its element
      {{false, false, true, true, false}, "<a><b>x</b><b>y</b></a>"},
      {{true, false, false, false, false}, ""},
  };
  for (const Removal& r : removals) {
    std::string out = "kept:";
    rt::AppendWithout(tree, r.leftOut, out);
    EXPECT_EQ(out, "kept:" + r.expected);
  }
}

std::string Partner(const std::string& code, const std::string& fields, const std::string& accountRows) {
  return "<BOM><BO><AdmInfo><Object>2</Object></AdmInfo><BusinessPartners><row><CardCode>" + code +
         "</CardCode><CardName>Name of " + code + "</CardName>" + fields +
         "<Notes>after the fields</Notes></row></BusinessPartners><BPAccountReceivablePayble>" + accountRows +
         "</BPAccountReceivablePayble></BO></BOM>";
}

DPX_OperationArgs Block(CopyFixture& fx, const std::vector<std::string>& records) {
  DPX_OperationArgs block;
  block.context = &fx.context;
  block.set("DPX_TRN_BPGENERALINFO_100", "OCRD", 0, 2);
  for (const std::string& xml : records) {
    DPX_OperationArgs::DataItem item;
    item.xml = xml;
    block.dataItems.push_back(item);
  }
  return block;
}

// What a block holds and what its mapping logged, for comparison.
std::vector<std::string> Outcome(const DPX_OperationArgs& block, CopyFixture& fx) {
  std::vector<std::string> out;
  for (const DPX_OperationArgs::DataItem& item : block.dataItems) {
    out.push_back(item.xml);
    for (const DPX_LeftOutField& f : item.leftOut)
      out.push_back("left out: " + std::to_string(f.row) + " " + f.field + " '" + f.value + "' " + f.reason);
  }
  for (const std::string& line : fx.logLines()) out.push_back("line: " + line);
  return out;
}

class ReferenceStepsCopy : public ::testing::TestWithParam<int> {};

TEST_P(ReferenceStepsCopy, StepsTakenTogetherLeaveWhatEachStepInTurnLeaves) {
  const std::vector<DPX_ResolveStep> resolve = {
      {"GroupCode", 2, "OCRG", "GroupCode", {"GroupName"}},
      {"PriceListNum", 2, "OPLN", "ListNum", {"ListName"}},
      {"DebitorAccount", 0, "OACT", "AcctCode", {"FormatCode"}, "row", "", true},
      {"DownPaymentClearAct", 0, "OACT", "AcctCode", {"FormatCode"}, "row", "", true},
      {"AccountCode", 0, "OACT", "AcctCode", {"FormatCode"}, "row", "BPAccountReceivablePayble", true},
  };
  const DPX_DeclaredReferences account = {{"OACT", "AcctCode", {"FormatCode"}}};
  const std::vector<DPX_MapStep> map = {
      {DPX_MapStep::kMap, "GroupCode", "row", {{"OCRG", "GroupCode", {"GroupName"}, "group"}}, "", "", true},
      {DPX_MapStep::kMap, "PriceListNum", "row", {{"OPLN", "ListNum", {"ListName"}}}},
      {DPX_MapStep::kMap, "DebitorAccount", "row", account},
      {DPX_MapStep::kKeepBaseKey, "DebitorAccount", "row", account, "", "", false, "named otherwise"},
      {DPX_MapStep::kKeepBaseKey, "DownPaymentClearAct", "row", account, "", "", false, "named otherwise"},
      {DPX_MapStep::kMap, "AccountCode", "row", account, "", "BPAccountReceivablePayble"},
      {DPX_MapStep::kKeepBaseKey, "AccountCode", "row", account, "", "BPAccountReceivablePayble", false,
       "named otherwise"},
  };
  const std::string lookups = "INSERT INTO OCRG (GroupCode, GroupName) VALUES (1, 'Customers'), (2, 'Nobody''s');"
                              "INSERT INTO OPLN (ListNum, ListName) VALUES (1, 'Retail & <co>'), (2, 'Wholesale');";
  const std::vector<std::string> base = {
      Partner("C1",
              "<GroupCode>1</GroupCode><PriceListNum>1</PriceListNum><DebitorAccount>B1</DebitorAccount>"
              "<DownPaymentClearAct>B2</DownPaymentClearAct>",
              "<row><AccountCode>B1</AccountCode></row><row><AccountCode>B3</AccountCode></row>"
              "<row><AccountCode>B1</AccountCode></row>"),
      // Its price list is named by a table the field does not refer to: refused by the second step.
      Partner("C2", "<PriceListNum>2</PriceListNum><GroupCode>1</GroupCode>", ""),
      // Its group is one the target lacks: refused by the first step.
      Partner("C3", "<GroupCode>2</GroupCode><PriceListNum>1</PriceListNum>",
              "<row><AccountCode>B1</AccountCode></row>"),
      Partner("C4",
              "<DownPaymentClearAct>B3</DownPaymentClearAct><GroupCode>1</GroupCode><PriceListNum>2</PriceListNum>"
              "<DebitorAccount>B3</DebitorAccount>",
              "<row><AccountCode>NOPE</AccountCode></row><row><AccountCode>B2</AccountCode></row>"),
      Partner("C5", "<GroupCode nil=\"true\"/><PriceListNum>NULL</PriceListNum>", "<row/>"),
  };

  std::vector<std::string> together, inTurn;
  for (bool allAtOnce : {true, false}) {
    CopyFixture fx(GetParam());
    CopyFixture::Exec(*fx.base, "DELETE FROM OCRG; DELETE FROM OPLN; DELETE FROM OACT;" + lookups +
                                    "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('B1', 'One', '1100'),"
                                    "('B2', 'Two', '2100'), ('B3', 'Three', '3100');");
    CopyFixture::Exec(*fx.target,
                      "DELETE FROM OCRG; DELETE FROM OPLN; DELETE FROM OACT;"
                      "INSERT INTO OCRG (GroupCode, GroupName) VALUES (5, 'Customers');"
                      "INSERT INTO OPLN (ListNum, ListName) VALUES (11, 'Retail & <co>'), (12, 'Wholesale');"
                      "INSERT INTO OACT (AcctCode, AcctName, FormatCode) VALUES ('T1', 'One', '1100'),"
                      "('B2', 'Two elsewhere', '9100');");
    DPX_BPGeneralManager manager(&fx.context, "DPX_TRN_BPGENERALINFO_100");
    DPX_OperationArgs block = Block(fx, base);
    if (allAtOnce) {
      manager.resolveReferenceSteps(block, resolve);
    } else {
      for (const DPX_ResolveStep& s : resolve)
        manager.resolveDependencies(block, s.field, s.fieldType, s.table, s.keyField, s.keyFields, s.rowName,
                                    s.parentName, s.keepsBaseKey);
    }
    std::vector<std::string>& outcome = allAtOnce ? together : inTurn;
    outcome = Outcome(block, fx);
    // A file may name what the field does not refer to.
    std::string& listed = block.dataItems[1].xml;
    const size_t table = listed.find("<tableName>OPLN</tableName>");
    ASSERT_NE(table, std::string::npos) << listed;
    listed.replace(table, 27, "<tableName>OSLP</tableName>");
    if (allAtOnce) {
      manager.mapReferenceSteps(block, map);
    } else {
      for (const DPX_MapStep& s : map) {
        if (s.kind == DPX_MapStep::kMap)
          manager.mapDependencyToTarget(block, s.field, s.rowName, s.declared, s.fallback, s.parentName, s.required);
        else
          manager.keepBaseKeysInTarget(block, s.field, s.rowName, s.declared.front(), s.reason, s.parentName);
      }
    }
    const std::vector<std::string> mapped = Outcome(block, fx);
    outcome.insert(outcome.end(), mapped.begin(), mapped.end());
  }
  EXPECT_EQ(together, inTurn);

  // The outcome itself, as each step in turn gives it.
  const std::string all = [&] {
    std::string s;
    for (const std::string& o : inTurn) s += o + "\n";
    return s;
  }();
  EXPECT_NE(all.find("<Notes>after the fields</Notes><GroupCode>5</GroupCode><PriceListNum>11</PriceListNum>"
                     "<DebitorAccount>T1</DebitorAccount><DownPaymentClearAct>B2</DownPaymentClearAct>"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("left out: 0 DownPaymentClearAct '3100' named otherwise"), std::string::npos) << all;
  EXPECT_NE(all.find("left out: 1 AccountCode '3100' the target has none"), std::string::npos) << all;
  // The lines come step by step: C3 (the first step) before C2 (the second).
  const size_t c3 = all.find("line: DPX_TRN_BPGENERALINFO_100|"), c2 = all.find("line:", c3 + 1);
  ASSERT_NE(c2, std::string::npos) << all;
  EXPECT_NE(all.substr(c3, all.find('\n', c3) - c3).find("C3"), std::string::npos) << all;
  EXPECT_NE(all.substr(c2, all.find('\n', c2) - c2).find("C2"), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(ReferenceStepsCopy, ReferenceStepsCopy, ::testing::ValuesIn(dpx::test::kServerTypes),
                         [](const auto& info) { return "server" + std::to_string(info.param); });

}  // namespace
