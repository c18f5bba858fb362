// The worksheet file: reading a file into the worksheet model and writing the
// model as the file's header and body. The category tree is a flat list in
// document order; the file nests it by the nodes' levels.
#include <stdexcept>
#include <vector>

#include <fmt/printf.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include "engine/dom_parser.h"
#include "engine/resource_manager.h"
#include "engine/ui_services.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/framework/string_table.h"
#include "platform/framework/variant.h"
#include "worksheet/worksheet_manager.h"

using dpx::DPX_LogScope;
using dpx::E_FAIL;
using dpx::HRESULT;
using dpx::S_OK;

namespace {

// The category tree has a handful of levels; a file nested far deeper is not
// a worksheet, and reading it must not exhaust the stack.
constexpr int kMaxTreeDepth = 64;

// The progress display of a read runs over a fixed range.
constexpr uint16_t kReadProgressRange = 123;

// Attribute of a keyObject element; written only when the table name is not empty, and read back
// only when present.
const char* const kTableNameAttribute = "tableName";


// Writes booleans as the texts the reader takes: exactly "true" is read as true, anything else as
// false.
const char* FlagText(bool v) { return v ? "true" : "false"; }

// Maps the one-letter data area format; any other text, including a lowercase letter or an empty
// text, gives kFormatNone.
int ReadDataAreaFormat(const std::string& v) {
  if (v == "T") return DPX_WorksheetNode::kFormatTable;
  if (v == "D") return DPX_WorksheetNode::kFormatDetail;
  if (v == "N") return DPX_WorksheetNode::kFormatNoRecords;
  return DPX_WorksheetNode::kFormatNone;
}

// The leading integer of the text, cast to int.
int Number(const std::string& text) { return static_cast<int>(dpx::LeadingInt(text)); }

// A node's selected state as the file writes it; any other text would be
// taken for a selection the user never made (the whole category, say).
int SelectedState(const std::string& text, const DPX_WorksheetNode& node) {
  // Compared with the decimal text of each of the three states, so a text like "01" or " 1"
  // matches none and throws; the message then becomes the read's failure reason.
  for (int state : {DPX_WorksheetNode::kNotSelected, DPX_WorksheetNode::kSelectedWhole,
                    DPX_WorksheetNode::kSelectedPartly})
    if (text == std::to_string(state)) return state;
  throw std::runtime_error(fmt::sprintf(
      "its node '%s' (leaf_id %s) is selected=\"%s\", which is none of 0 (not selected), 1 (the whole category) "
      "and 2 (the chosen records)",
      node.getElementName(), node.getLeafId(), text));
}

// "1,4" gives 4 then 1: the list is taken apart from its end.
void ReadProhibitedCopyMethods(std::string text, DPX_WorksheetNode& node) {
  // Each round takes the number after the last comma and cuts the text there; the part before the
  // first comma is added after the loop, so a text without a comma gives one entry.
  for (size_t comma = text.rfind(','); comma != std::string::npos; comma = text.rfind(',')) {
    node.addProhibitedCopyMethod(Number(text.substr(comma + 1)));
    text.erase(comma);
  }
  node.addProhibitedCopyMethod(Number(text));
}

// Puts the cursor on the root element, also when comments or processing
// instructions stand before it.
bool GotoRoot(DPX_DOMParser& dom) {
  // Fails only when the document or its root element is missing.
  xercesc::DOMDocument* document = dom.getDocument();
  if (document == nullptr || document->getDocumentElement() == nullptr) return false;
  dom.setCursor(document->getDocumentElement());
  return true;
}

// Walks the element children of the cursor's element: f runs with the cursor
// on each child; the cursor ends back on the parent.
template <class F>
void ForEachChildElement(DPX_DOMParser& dom, F&& f) {
  // For an element without element children f never runs; the final move returns from the last
  // child to the parent.
  if (!dom.move(0, true)) return;
  do {
    f();
  } while (dom.move(1, true));
  dom.move(0, false);
}

}  // namespace

// --- Reading ---------------------------------------------------------------

HRESULT DPX_WorksheetManager::readWorksheet(DPX_Worksheet& worksheet, const std::string& path) {
  // Fills the worksheet from the file: the header if there is one, then the body's tree. Each
  // failure sets failure_ to a reason phrased about the file, logs it and returns E_FAIL; only a
  // missing file is also shown to the user.
  DPX_LogScope log("DPX_WorksheetManager::readWorksheet");
  failure_.clear();
  if (!DPX_Util::FileExists(path)) {
    failure_ = "the file does not exist";
    log.LogError("File '%s' not found", path);
    DPX_Util::ShowError(fmt::sprintf(HostText(10008), path), false);
    return E_FAIL;
  }
  DPX_DOMParser dom;
  if (!dom.parseFile(path)) {
    failure_ = dom.firstError().empty() ? "it is not an XML file" : dom.firstError();
    log.LogError("Failed to load worksheet from file '%s'", path);
    log.LogError("%s", dom.getErrors());
    return E_FAIL;
  }
  GotoRoot(dom);
  // A file without a header is read all the same, and the worksheet keeps its current header
  // values.
  if (dom.findElement("header") > 0) {
    if (getHeaderDataFromXML(worksheet, dom) < 0) {
      failure_ = "its header cannot be read";
      log.LogError("Failed to read header data for worksheet from file '%s'", path);
      return E_FAIL;
    }
    // The header walk leaves the cursor on the header, so it goes back to the root before the body
    // is looked for.
    GotoRoot(dom);
  }
  // The cursor moves to the body's first child element, where readTreeLevel starts; a body without
  // element children counts as no tree.
  if (dom.findElement("body") == 0 || !dom.move(0, true)) {
    failure_ = "it holds no category tree (no body with nodes)";
    log.LogError("File '%s' doesn't contain selection data", path);
    return E_FAIL;
  }

  // The node count before reading, so a read that adds no node is told apart from one that does,
  // whatever the worksheet already held.
  const size_t before = worksheet.getNodes().size();
  HRESULT status = S_OK;
  {
    dpx::WaitCursor wait;
    // The range is fixed, while readTreeLevel sets the position to the growing node count.
    DPX_Util::SetProgress(HostText(10011), 0, kReadProgressRange);
    // Exceptions from the tree read, such as an unknown selected value or too deep a nesting,
    // become the failure reason.
    try {
      status = getTreeDataFromXML(worksheet, dom);
    } catch (const std::exception& e) {
      log.LogError("Exception occured while reading selection data");
      log.LogError("%s", e.what());
      failure_ = e.what();
      status = E_FAIL;
    }
    DPX_Util::ResetProgress();
  }
  // Elements without a leaf_id are skipped, so a body of only such elements ends here.
  if (status >= 0 && worksheet.getNodes().size() == before) {
    // Not one node could be identified: there is nothing to open.
    failure_ = "not one node of its category tree has a leaf_id";
    log.LogError("File '%s' doesn't contain selection data", path);
    status = E_FAIL;
  }
  if (status < 0) {
    log.LogError("Failed to read selection data for worksheet from file '%s'", path);
    return E_FAIL;
  }
  // Display names and note texts are loaded only after a successful read.
  updateStrings(worksheet);
  return status;
}

// Walks the header's child elements and sets the field each tag names; unknown tags are ignored
// and the order does not matter. Numbers take the leading integer of the text, flags are true only
// for exactly "true", and S_OK is the only result.
HRESULT DPX_WorksheetManager::getHeaderDataFromXML(DPX_Worksheet& ws, DPX_DOMParser& dom) {
  DPX_LogScope log("DPX_WorksheetManager::getHeaderDataFromXML");
  ForEachChildElement(dom, [&] {
    const std::string tag = dom.getNodeName();
    const std::string text = dom.getText();
    // An element whose text is ERROR leaves its field as it was.
    if (text == "ERROR") return;
    const bool flag = text == "true";
    if (tag == "worksheetName") ws.setWorksheetName(text);
    else if (tag == "sourceServer") ws.setSourceServer(text);
    else if (tag == "sourceServerType") ws.setSourceServerType(Number(text));
    else if (tag == "sourceServerUser") ws.setSourceServerUser(text);
    else if (tag == "sourceServerUseTrusted") ws.setSourceServerUseTrusted(flag);
    else if (tag == "sourceDB") ws.setSourceDB(text);
    else if (tag == "sourceCompanyName") ws.setSourceCompanyName(text);
    else if (tag == "sourceUser") ws.setSourceUser(text);
    else if (tag == "sourceFile") ws.setSourceFile(text);
    else if (tag == "targetServer") ws.setTargetServer(text);
    else if (tag == "targetServerType") ws.setTargetServerType(Number(text));
    else if (tag == "targetServerUser") ws.setTargetServerUser(text);
    else if (tag == "targetServerUseTrusted") ws.setTargetServerUseTrusted(flag);
    else if (tag == "targetDB") ws.setTargetDB(text);
    else if (tag == "targetCompanyName") ws.setTargetCompanyName(text);
    else if (tag == "targetUser") ws.setTargetUser(text);
    else if (tag == "targetFile") ws.setTargetFile(text);
    else if (tag == "creationUser") ws.setCreationUser(text);
    else if (tag == "additionalDescr") ws.setAdditionalDescription(text);
    else if (tag == "backup") ws.setBackup(flag);
    else if (tag == "approval") ws.setApproval(flag);
    else if (tag == "copyMethod") ws.setCopyMethod(Number(text));
    else if (tag == "RTCF") ws.setRTCF(Number(text));
    else if (tag == "FRFMUDF") ws.setFRFMUDF(flag);
  });
  return S_OK;
}

// The body's children are level 1 of the tree.
HRESULT DPX_WorksheetManager::getTreeDataFromXML(DPX_Worksheet& worksheet, DPX_DOMParser& dom) {
  DPX_LogScope log("DPX_WorksheetManager::getTreeDataFromXML");
  return readTreeLevel(worksheet, dom, 1);
}

// Reads the elements from the cursor's to its last sibling, and below them;
// returns with the cursor on their parent.
HRESULT DPX_WorksheetManager::readTreeLevel(DPX_Worksheet& worksheet, DPX_DOMParser& dom, int depth) {
  DPX_LogScope log("DPX_WorksheetManager::getTreeDataFromXML");
  // Each nested level adds one recursion, so the limit bounds the stack: a level deeper than
  // kMaxTreeDepth throws, and its message becomes the read's failure reason.
  if (depth > kMaxTreeDepth)
    throw std::runtime_error(fmt::sprintf("its category tree nests more than %d levels", kMaxTreeDepth));
  std::vector<DPX_WorksheetNode>& nodes = worksheet.getNodes();
  HRESULT status = S_OK;
  // A continue jumps to the loop condition, which moves on to the next sibling.
  do {
    const std::string tag = dom.getNodeName();
    if (tag == "dependencies" || tag == "selection") {
      // These belong to the node read most recently.
      if (nodes.empty()) throw std::runtime_error("'" + tag + "' before the first node");
      status = tag == "dependencies" ? getDependencies(dom, nodes.back()) : getSelection(dom, nodes.back());
      continue;
    }
    DPX_WorksheetNode node;
    std::string value;
    // An element without leaf_id is logged and skipped together with everything below it, since
    // the descent further down is never reached.
    if (!dom.getAttribute("leaf_id", value)) {
      log.LogError("Node '%s' could not be identified", tag);
      continue;
    }
    node.setElementName(tag);
    node.setLeafId(value);
    // The string key is kept as written for saving and also mapped to a string id for the display
    // name.
    if (dom.getAttribute("string_id", value)) {
      node.setStringKey(value);
      node.setStringId(keyTable_->getStringId(value));
    }
    // Only a positive note number is looked up in the company's database for a note string id.
    if (dom.getAttribute("note", value)) {
      node.setNoteNumber(Number(value));
      if (node.getNoteNumber() > 0) node.setNoteStringId(noteStringId(node.getNoteNumber()));
    }
    if (dom.getAttribute("selected", value)) node.setSelected(SelectedState(value, node));
    if (dom.getAttribute("data_area_format", value)) node.setDataAreaFormat(ReadDataAreaFormat(value));
    if (dom.getAttribute("allow_selection", value)) node.setAllowSelection(value == "true");
    if (dom.getAttribute("localization_transfer", value)) node.setLocalizationTransfer(value == "true");
    if (dom.getAttribute("prohibited_copyMethods", value)) ReadProhibitedCopyMethods(value, node);
    if (dom.getAttribute("substitute_copyMethod", value)) node.setSubstituteCopyMethod(Number(value));

    // The node goes in before its children, keeping the flat list in document order.
    nodes.push_back(std::move(node));
    // An index, not a reference, since pushes during the recursion can move the vector's storage.
    const size_t index = nodes.size() - 1;
    DPX_Util::SetProgressPosition(static_cast<int32_t>(nodes.size()));
    // The recursion reads the first child element and its siblings and returns with the cursor
    // back on this node.
    if (dom.move(0, true)) readTreeLevel(worksheet, dom, depth + 1);
    // A node that got no node below it is a leaf; dependencies and selection children add no node,
    // so a node with only those is still a leaf.
    if (nodes.size() == index + 1) nodes[index].setIsLeaf(true);
  } while (dom.move(1, true));
  // Back to the parent, so the caller's sibling walk goes on from this level's parent.
  dom.move(0, false);
  return status;
}

// Replaces the node's dependencies with the text of each leaf_id child; other children are
// ignored.
HRESULT DPX_WorksheetManager::getDependencies(DPX_DOMParser& dom, DPX_WorksheetNode& node) {
  DPX_LogScope log("DPX_WorksheetManager::getDependencies");
  node.clearDependencies();
  ForEachChildElement(dom, [&] {
    if (dom.getNodeName() == "leaf_id") node.addDependency(dom.getText());
  });
  return S_OK;
}

// Replaces the node's selection objects with one per keyObject child, in file order; other
// children are ignored.
HRESULT DPX_WorksheetManager::getSelection(DPX_DOMParser& dom, DPX_WorksheetNode& node) {
  DPX_LogScope log("DPX_WorksheetManager::getSelection");
  node.getSelectionObjects().clear();
  ForEachChildElement(dom, [&] {
    if (dom.getNodeName() != "keyObject") return;
    DPX_SelectionObject object;
    std::string tableName;
    if (dom.getAttribute(kTableNameAttribute, tableName)) object.setTableName(tableName);
    readSelectionObject(dom, object);
    node.addSelectionObject(std::move(object));
  });
  return S_OK;
}

// Clears the object's three field lists, then adds one field for each key, subsKey and
// additionalData child; other tags are skipped.
HRESULT DPX_WorksheetManager::readSelectionObject(DPX_DOMParser& dom, DPX_SelectionObject& object) {
  DPX_LogScope log("DPX_WorksheetManager::readSelectionObject");
  object.clearKey();
  object.clearSubsKey();
  object.clearAdditionalData();
  ForEachChildElement(dom, [&] {
    const std::string tag = dom.getNodeName();
    // A fresh field for each child, so no part carries over from the previous one.
    DPX_SelectionField field;
    if (tag == "key") {
      readSelectionField(dom, field);
      object.addKeyField(field);
    } else if (tag == "subsKey") {
      readSelectionField(dom, field);
      object.addSubsKeyField(field);
    } else if (tag == "additionalData") {
      readSelectionField(dom, field);
      object.addAdditionalDataField(field);
    }
  });
  return S_OK;
}

// Sets fieldName, value and type from the children of those names; a missing child leaves that
// part as it was, and a repeated one overwrites it.
HRESULT DPX_WorksheetManager::readSelectionField(DPX_DOMParser& dom, DPX_SelectionField& field) {
  DPX_LogScope log("DPX_WorksheetManager::readSelectionField");
  ForEachChildElement(dom, [&] {
    const std::string tag = dom.getNodeName();
    if (tag == "fieldName") field.setFieldName(dom.getText());
    else if (tag == "value") field.setValue(dom.getText());
    else if (tag == "type") field.setType(dom.getText());
  });
  return S_OK;
}

// A node keeps its display name or note text when loadString does not return 0 for the id.
HRESULT DPX_WorksheetManager::updateStrings(DPX_Worksheet& worksheet) {
  DPX_LogScope log("DPX_WorksheetManager::updateStrings");
  const int language = dpx::Ui().getLanguage();
  for (DPX_WorksheetNode& node : worksheet.getNodes()) {
    std::string text;
    if (DPX_ResourceManager::loadString(static_cast<int32_t>(node.getStringId()), language, text) == 0) {
      node.setDisplayName(text);
    }
    text.clear();
    if (DPX_ResourceManager::loadString(static_cast<int32_t>(node.getNoteStringId()), language, text) == 0) {
      node.setNoteText(text);
    }
  }
  return S_OK;
}

// --- Writing ---------------------------------------------------------------

HRESULT DPX_WorksheetManager::writeHeaderDataToXML(const DPX_Worksheet& ws, DPX_DOMParser& dom) {
  DPX_LogScope log("DPX_WorksheetManager::writeHeaderDataToXML");
  // A server type is written only when a server is named; without one the element is empty.
  auto serverType = [](const std::string& server, int type) {
    return server.empty() ? std::string() : fmt::sprintf("%d", type);
  };
  // Written in this order as children of the header; the reader matches them by name.
  const std::pair<const char*, std::string> elements[] = {
      {"worksheetName", ws.getWorksheetName()},
      {"sourceServer", ws.getSourceServer()},
      {"sourceServerType", serverType(ws.getSourceServer(), ws.getSourceServerType())},
      {"sourceServerUser", ws.getSourceServerUser()},
      {"sourceServerUseTrusted", FlagText(ws.isSourceServerUseTrusted())},
      {"sourceDB", ws.getSourceDB()},
      {"sourceCompanyName", ws.getSourceCompanyName()},
      {"sourceUser", ws.getSourceUser()},
      {"sourceFile", ws.getSourceFile()},
      {"targetServer", ws.getTargetServer()},
      {"targetServerType", serverType(ws.getTargetServer(), ws.getTargetServerType())},
      {"targetServerUser", ws.getTargetServerUser()},
      {"targetServerUseTrusted", FlagText(ws.isTargetServerUseTrusted())},
      {"targetDB", ws.getTargetDB()},
      {"targetCompanyName", ws.getTargetCompanyName()},
      {"targetUser", ws.getTargetUser()},
      {"targetFile", ws.getTargetFile()},
      {"creationUser", ws.getCreationUser()},
      {"additionalDescr", ws.getAdditionalDescription()},
      {"backup", FlagText(ws.isBackup())},
      {"approval", FlagText(ws.isApproval())},
      {"copyMethod", fmt::sprintf("%d", ws.getCopyMethod())},
      {"RTCF", fmt::sprintf("%d", ws.getRTCF())},
      {"FRFMUDF", FlagText(ws.isFRFMUDF())},
  };
  // Stops at the first element that cannot be added.
  for (const auto& [name, text] : elements) {
    const HRESULT hr = addXmlElement(dom, name, text, false);
    if (hr < 0) return hr;
  }
  return S_OK;
}

// Turns the flat node list into nested elements by each node's level; the cursor ends on the last
// node written, not on the body.
HRESULT DPX_WorksheetManager::writeTreeDataToXML(const DPX_Worksheet& worksheet, DPX_DOMParser& dom) {
  DPX_LogScope log("DPX_WorksheetManager::writeTreeDataToXML");
  // The levels of the node elements open above the cursor. A node closes
  // every open element of its own level or deeper and becomes the child of
  // the next one up (or of the body).
  std::vector<int> open;
  HRESULT status = S_OK;
  int count = 0;
  for (const DPX_WorksheetNode& node : worksheet.getNodes()) {
    ++count;
    const int level = node.getLevel();
    // For levels 1, 2, 2, 1: the first 2 goes under the 1, the second 2 closes the first and goes
    // under the same 1, and the last 1 closes both and goes under the body.
    while (!open.empty() && open.back() >= level) {
      dom.move(0, false);
      open.pop_back();
    }
    status = writeTreeNodeToXML(node, dom);
    if (status < 0) return status;
    open.push_back(level);
    // The position counts the nodes written, against the bound saveWorksheet set from the node
    // count.
    DPX_Util::SetProgressPosition(count);
  }
  return status;
}

// Adds the node's element with leaf_id, string_id and selected, plus a selection child when it has
// selection objects, and leaves the cursor on the node element so later nodes can nest in it.
HRESULT DPX_WorksheetManager::writeTreeNodeToXML(const DPX_WorksheetNode& node, DPX_DOMParser& dom) {
  DPX_LogScope log("DPX_WorksheetManager::writeTreeNodeToXML");
  HRESULT hr = addXmlElement(dom, node.getElementName(), "", true);
  if (hr < 0) return hr;
  const std::pair<const char*, std::string> attributes[] = {
      {"leaf_id", node.getLeafId()},
      {"string_id", node.getStringKey()},
      {"selected", fmt::sprintf("%d", node.getSelected())},
  };
  for (const auto& [name, value] : attributes) {
    hr = addXmlAttribute(dom, name, value);
    if (hr < 0) {
      log.LogError("Failed to add attribute '%s' with value '%s': '%s'", name, value, dom.getErrors());
      return hr;
    }
  }
  // Nodes without selection objects get no selection element.
  if (node.getSelectionObjects().empty()) return S_OK;
  hr = addXmlElement(dom, "selection", "", true);
  if (hr < 0) return hr;
  for (const DPX_SelectionObject& object : node.getSelectionObjects()) {
    hr = writeSelectionObjectToXML(object, dom);
    if (hr < 0) return hr;
  }
  // From the selection element back to the node element.
  dom.move(0, false);
  return S_OK;
}

// Writes a keyObject with its table name and one element per field of key, subsKey and
// additionalData, in that order, and returns the cursor to the element it started on.
HRESULT DPX_WorksheetManager::writeSelectionObjectToXML(const DPX_SelectionObject& object, DPX_DOMParser& dom) {
  DPX_LogScope log("DPX_WorksheetManager::writeSelectionObjectToXML");
  HRESULT hr = addXmlElement(dom, "keyObject", "", true);
  if (hr < 0) return hr;
  if (!object.getTableName().empty()) {
    hr = addXmlAttribute(dom, kTableNameAttribute, object.getTableName());
    if (hr < 0) return hr;
  }
  const std::pair<const char*, const DPX_SelectionObject::Fields*> parts[] = {
      {"key", &object.getKey()},
      {"subsKey", &object.getSubsKey()},
      {"additionalData", &object.getAdditionalData()},
  };
  for (const auto& [name, fields] : parts) {
    for (const DPX_SelectionField& field : *fields) {
      hr = addXmlElement(dom, name, "", true);
      // The field's three parts go into the element just added; the cursor then climbs back to the
      // keyObject.
      if (hr >= 0) hr = writeSelectionObjectToXML(field, dom);
      if (hr < 0) return hr;
      dom.move(0, false);
    }
  }
  // From the keyObject back to the selection element.
  dom.move(0, false);
  return S_OK;
}

// The three parts are added with the cursor staying put; the first failure ends the chain.
HRESULT DPX_WorksheetManager::writeSelectionObjectToXML(const DPX_SelectionField& field, DPX_DOMParser& dom) {
  HRESULT hr = addXmlElement(dom, "fieldName", field.getFieldName(), false);
  if (hr >= 0) hr = addXmlElement(dom, "value", field.getValue(), false);
  if (hr >= 0) hr = addXmlElement(dom, "type", field.getType(), false);
  return hr;
}

// Adds an element with the given text below the cursor's element, moving the cursor into it when
// moveToNew is set; a false result or a standard exception becomes E_FAIL.
HRESULT DPX_WorksheetManager::addXmlElement(DPX_DOMParser& dom, const std::string& name, const std::string& text,
                                            bool moveToNew) {
  DPX_LogScope log("DPX_WorksheetManager::addXmlElement");
  try {
    return dom.addElement(name, text, "", "", moveToNew) ? S_OK : E_FAIL;
  } catch (const std::exception& e) {
    log.LogError("Failed to add element '%s': %s", name, e.what());
    return E_FAIL;
  }
}

// Adds the attribute to the cursor's element; a false result or a standard exception becomes
// E_FAIL.
HRESULT DPX_WorksheetManager::addXmlAttribute(DPX_DOMParser& dom, const std::string& name, const std::string& value) {
  DPX_LogScope log("DPX_WorksheetManager::addXmlAttribute");
  try {
    return dom.addAttribute(name, value) ? S_OK : E_FAIL;
  } catch (const std::exception& e) {
    log.LogError("Failed to add attribute '%s': %s", name, e.what());
    return E_FAIL;
  }
}
