// The configuration manager's reader side: the SAX handler that fills the
// in-memory file, opening a configuration file or the skeleton, the header
// preview, and what a parsed file tells the worksheet.
#include "worksheet/configuration_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>

#include <unistd.h>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>

#include "engine/connection_context.h"
#include "engine/sax_parser.h"
#include "engine/ui_services.h"
#include "engine/util.h"
#include "platform/framework/log_scope.h"
#include "platform/framework/string_table.h"
#include "platform/framework/text.h"
#include "platform/framework/variant.h"
#include "worksheet/component_logger.h"
#include "worksheet/copy_file_text.h"
#include "worksheet/worksheet.h"

namespace {

// String table ids for the progress caption, the invalid-path message and the prefix of a read
// error shown to the user; kLoadProgressSteps is the top of the progress range that startElement
// moves through with its running element count.
constexpr uint32_t kStrLoadingConfiguration = 10012;
constexpr uint32_t kStrInvalidPath = 10015;
constexpr uint32_t kStrXmlError = 10024;
constexpr uint16_t kLoadProgressSteps = 123;

// Xerces hands text over as null-terminated UTF-16 XMLCh; a null pointer gives an empty string
// instead of a view over nothing.
std::string ToUtf8(const XMLCh* text) {
  if (!text) return {};
  return dpx::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text)));
}

// True for an empty string too, since all_of holds over no characters; startElement and endElement
// use it to tell layout whitespace from a value.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Strips spaces, tabs, CR and LF at both ends: "  a b \n" gives "a b", and a string of blanks only
// gives "".
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The local name of an element or attribute; the qualified name when the
// reader gives no local name.
// The reader resolves no namespaces, so it names elements by their qualified
// name and leaves the local name empty: that one is converted only when given.
std::string NameOf(const XMLCh* localname, const XMLCh* qname) {
  const XMLCh* name = localname && *localname ? localname : qname;
  std::string out;
  if (name) dpx::AppendUtf16ToUtf8(reinterpret_cast<const char16_t*>(name), out);
  return out;
}

// Cuts a path at its last separator ("\" first, else "/"); false when it has none.
bool CutLastElement(std::string& path) {
  // "D:\w\x.xml" becomes "D:\w"; a path with no separator is left untouched.
  size_t pos = path.rfind('\\');
  if (pos == std::string::npos) pos = path.rfind('/');
  if (pos == std::string::npos) return false;
  path.erase(pos);
  return true;
}

// Why the records of a file cannot be kept, from the errno of the failed step.
std::string SpillFailure(const std::string& path) {
  // Reads errno, so it must be called right after the failing tmpfile, fwrite or fflush, before
  // anything else can change errno.
  return fmt::sprintf("the temporary folder has no room for the records of '%s': %s", path, std::strerror(errno));
}

// Only header elements named here are passed to setHeaderField, both while parsing and in
// adoptWritten; any other child of header is ignored.
const char* const kHeaderNames[] = {"configurationName", "dbVersion", "localization", "creationUser",
                                    "creationDate", "additionalDescr", "partialConfiguration", "backup",
                                    "approval", "copyMethod", "RTCF", "FRFMUDF"};

// The parser's position in the file, for messages; 0 when no locator is set, as before a parse
// starts or after parse clears it.
int Line(const xercesc::Locator* where) { return where ? static_cast<int>(where->getLineNumber()) : 0; }
int Column(const xercesc::Locator* where) { return where ? static_cast<int>(where->getColumnNumber()) : 0; }

}  // namespace

// The logger is made at once so that log works before any setLogger call replaces it.
DPX_ConfigurationManager::DPX_ConfigurationManager(DPX_ConnectionContext* context) : context_(context) {
  CreateLogger();
}

DPX_ConfigurationManager::~DPX_ConfigurationManager() = default;

dpx::HRESULT DPX_ConfigurationManager::CreateLogger() {
  logger_ = std::make_shared<dpx::ComponentLogger>();
  return dpx::S_OK;
}

void DPX_ConfigurationManager::setLogger(std::shared_ptr<dpx::ComponentLogger> logger) { logger_ = std::move(logger); }

// Writes nothing when setLogger was given an empty pointer; each message is tagged with the
// current UI language.
void DPX_ConfigurationManager::log(int level, const char* method, const std::string& message) const {
  if (logger_) logger_->Log(dpx::Ui().getLanguage(), "DPX", level, method, message);
}

// stringIdIndex_ maps a category's string_id to its position in objects_, so the lookup is one map
// search; null when the id was never read.
const DPX_ConfigurationManager::Object* DPX_ConfigurationManager::findObject(const std::string& stringId) const {
  const auto it = stringIdIndex_.find(stringId);
  return it == stringIdIndex_.end() ? nullptr : &objects_[it->second];
}

namespace {
// Returns the value of the first attribute named string_id; false, with out untouched, when the
// object has none.
bool StringIdOf(const DPX_ConfigurationManager::Object& object, std::string& out) {
  for (const auto& [name, value] : object.attributes) {
    if (name == "string_id") {
      out = value;
      return true;
    }
  }
  return false;
}
}  // namespace

bool DPX_ConfigurationManager::getObjectStringId(Objects::const_iterator position, std::string& out) const {
  return StringIdOf(*position, out);
}

bool DPX_ConfigurationManager::getObjectStringId(Objects::const_reverse_iterator position, std::string& out) const {
  return StringIdOf(*position, out);
}

// Deleter for the spill file handle; a null handle, as when tmpfile failed, is skipped.
void DPX_ConfigurationManager::SpillCloser::operator()(std::FILE* f) const {
  if (f) std::fclose(f);
}

namespace {

// Reads n bytes of the spill file from `offset`, in pieces of at most 1 GiB.
void ReadSpill(std::FILE* spill, char* into, size_t n, uint64_t offset) {
  // pread reads at an absolute offset and leaves the descriptor's file offset unchanged. An
  // interrupted read is retried; an error or an early end of file throws, since the records were
  // written there before.
  constexpr size_t kPiece = size_t{1} << 30;
  size_t done = 0;
  while (done < n) {
    const size_t want = std::min(kPiece, n - done);
    const ssize_t got = ::pread(::fileno(spill), into + done, want, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("The stored records cannot be read back");
    done += static_cast<size_t>(got);
  }
}

}  // namespace

// Gives one table's records as one string, read back from the spill at table.offset; an empty
// table or a manager with no spill gives "". The fflush is needed because fwrite may still hold
// the tail in the stream buffer, which pread, reading the descriptor directly, would not see.
std::string DPX_ConfigurationManager::tableXml(const Table& table) const {
  std::string xml;
  if (!spill_ || table.length == 0) return xml;
  if (std::fflush(spill_.get()) != 0) throw std::runtime_error(SpillFailure(parsePath_));
  if (table.length > xml.max_size())
    throw std::runtime_error(fmt::sprintf("The stored records of a table (%d bytes) are too large to be read back",
                                          static_cast<unsigned long long>(table.length)));
  try {
    xml.resize(static_cast<size_t>(table.length));
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(fmt::sprintf("The stored records of a table (%d bytes) do not fit in memory",
                                          static_cast<unsigned long long>(table.length)));
  }
  // Read in pieces: one read gives at most 2 GiB on this system, whatever it was asked for.
  ReadSpill(spill_.get(), xml.data(), xml.size(), table.offset);
  return xml;
}

// Streams a table in slices of at most `piece` bytes: each slice is appended after whatever `take`
// left in `window`, so a caller may consume whole records and keep a partial one for the next
// call. A 2.5 MiB table read with 1 MiB pieces calls `take` three times, after 1, 2 and 2.5 MiB.
// `window` is never cleared here.
void DPX_ConfigurationManager::readTablePieces(const Table& table, size_t piece, std::string& window,
                                               const std::function<void(std::string&)>& take) const {
  if (!spill_ || table.length == 0) return;
  if (std::fflush(spill_.get()) != 0) throw std::runtime_error(SpillFailure(parsePath_));
  uint64_t done = 0;
  while (done < table.length) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(piece, table.length - done));
    const size_t kept = window.size();
    window.resize(kept + want);
    ReadSpill(spill_.get(), window.data() + kept, want, table.offset + done);
    done += want;
    take(window);
  }
}

// --- Opening ---------------------------------------------------------------------

std::string DPX_ConfigurationManager::baseFilePath(const DPX_Worksheet& worksheet) const {
  // With no worksheet file or no source named in the worksheet, the context's base file is used; a
  // source not starting with ".." is used as given.
  const std::string worksheetFile = context_->getWorksheetFile();
  const std::string& source = worksheet.getSourceFile();
  if (worksheetFile.empty() || source.empty()) return context_->getBaseFile();
  if (source.rfind("..", 0) == 0) {
    // "..\Company configuration files\a.xml" beside "D:\Duplora\Worksheets\w.xml"
    // is "D:\Duplora\Company configuration files\a.xml".
    std::string path = worksheetFile;
    // Two cuts drop the file name and then its folder; if the first finds no separator the path
    // stays whole.
    if (CutLastElement(path)) CutLastElement(path);
    std::string rest = source.substr(2);
    // On a path without backslashes the relative rest is turned to slashes: "/home/u/ws/w.xml"
    // with "..\cfg\a.xml" gives "/home/u" plus "/cfg/a.xml".
    if (path.find('\\') == std::string::npos) std::replace(rest.begin(), rest.end(), '\\', '/');
    return path + rest;
  }
  return source;
}

// Parses one file into objects_, stringIdIndex_ and header_ through the SAX callbacks below, with
// records going to a fresh spill file. Each failure sets lastError_, is logged and shown to the
// user, and returns E_FAIL; the first failure text recorded by the handler is preferred over a
// generic one.
dpx::HRESULT DPX_ConfigurationManager::parse(const std::string& path) {
  dpx::DPX_LogScope scope("DPX_ConfigurationManager::parse");
  lastError_.clear();
  parsePath_ = path;
  // Looked at before the reader is made: a FIFO or a device is refused at
  // once instead of being waited on or read without end.
  std::string why;
  const int probe = dpx::OpenHandedFile(path, why);
  if (probe >= 0) ::close(probe);
  if (probe < 0) {
    std::error_code ec;
    // symlink_status does not follow a link and, given ec, does not throw: an existing path that
    // could not be opened keeps the reason OpenHandedFile gave, a missing one gets its own
    // message.
    lastError_ = std::filesystem::exists(std::filesystem::symlink_status(path, ec))
                     ? why
                     : fmt::sprintf("the configuration file '%s' does not exist", path);
    scope.LogError("%s", lastError_);
    DPX_Util::ShowError(lastError_, false);
    return dpx::E_FAIL;
  }
  // The previous spill is closed before the new one is made; spillSize_ restarts at 0 because
  // table offsets count from the start of this spill.
  spill_.reset(std::tmpfile());
  spillSize_ = 0;
  if (!spill_) {
    lastError_ = SpillFailure(path);
    scope.LogError("%s", lastError_);
    DPX_Util::ShowError(lastError_, false);
    return dpx::E_FAIL;
  }
  parser_ = std::make_unique<DPX_SAXParser>();
  parser_->setContentHandler(this);
  parser_->setErrorHandler(this);
  // Reader state from an earlier parse, such as an open BOM or a skip depth, must not carry into
  // this one.
  reader_ = Reader{};
  holdsCopyFile_ = false;
  bool ok = false;
  try {
    ok = parser_->parseFile(path);
  } catch (const std::exception& e) {
    scope.LogError("Exception while parsing '%s': %s", path, e.what());
    ok = false;
  }
  // error, fatalError and a failed record write only count; the parser may still return true, so
  // the count decides.
  if (reader_.errorCount > 0) ok = false;
  // The last records may still wait in the spill file's buffer: a file whose
  // records cannot all be kept is not read.
  if (ok && std::fflush(spill_.get()) != 0) {
    ok = false;
    reader_.failure = SpillFailure(path);
  }
  // The locator belongs to the parser and is only meaningful during the parse; refuseAt and Line
  // read it.
  locator_ = nullptr;
  // The records are in the spill file: the reader's buffers, as large as the
  // largest record, go.
  std::string().swap(reader_.collected);
  std::string().swap(reader_.pending);
  if (!ok) {
    lastError_ = reader_.failure.empty() ? fmt::sprintf("the configuration file '%s' cannot be read", path)
                                         : reader_.failure;
    scope.LogError("Failed to parse configuration file '%s': %s", path, lastError_);
    log(dpx::ComponentLogger::kError, "DPX_ConfigurationManager::openConfiguration", "Failed to parse configuration file");
    DPX_Util::ShowError(dpx::StringTable::Load(kStrXmlError, dpx::Ui().getLanguage()) + ": " + lastError_, false);
    return dpx::E_FAIL;
  }
  return dpx::S_OK;
}

// mode true opens the skeleton file from the program folder and takes the localization from the
// base company instead of touching the worksheet; mode false opens the worksheet's configuration
// file and copies what it found into the worksheet. The progress bar is reset on every path,
// failures included.
dpx::HRESULT DPX_ConfigurationManager::openConfiguration(DPX_Worksheet& worksheet, bool mode) {
  dpx::DPX_LogScope scope("DPX_ConfigurationManager::openConfiguration");
  headerOnly_ = false;
  DPX_Util::SetProgress(dpx::StringTable::Load(kStrLoadingConfiguration, dpx::Ui().getLanguage()), 0,
                        kLoadProgressSteps);
  dpx::WaitCursor wait;
  dpx::HRESULT result = dpx::S_OK;
  std::string path;
  if (mode) {
    std::string folder;
    result = getAppPath(folder);
    if (result == dpx::S_OK) path = folder + "/" + kSkeletonName;
  } else {
    path = baseFilePath(worksheet);
  }
  if (result == dpx::S_OK) {
    result = parse(path);
    if (result == dpx::S_OK) {
      if (mode) {
        std::string localization;
        if (context_->getBaseCompany()) {
          DPX_Util::GetLocalization(0, context_->getBaseCompany(), localization);
          header_.localization = localization;
        }
      } else {
        result = updateWorksheet(worksheet);
      }
    }
  }
  DPX_Util::ResetProgress();
  return result;
}

// Reads a file named by the caller and, only when the read succeeds, updates the worksheet from
// it.
dpx::HRESULT DPX_ConfigurationManager::readConfigurationFile(DPX_Worksheet& worksheet, const std::string& path) {
  dpx::DPX_LogScope scope("DPX_ConfigurationManager::readConfigurationFile");
  dpx::HRESULT result = readFile(path);
  if (result == dpx::S_OK) result = updateWorksheet(worksheet);
  return result;
}

dpx::HRESULT DPX_ConfigurationManager::readFile(const std::string& path) {
  headerOnly_ = false;
  DPX_Util::SetProgress(dpx::StringTable::Load(kStrLoadingConfiguration, dpx::Ui().getLanguage()), 0,
                        kLoadProgressSteps);
  dpx::HRESULT result;
  {
    dpx::WaitCursor wait;
    result = parse(path);
  }
  DPX_Util::ResetProgress();
  return result;
}

// Takes over what a writer produced instead of parsing: its spill handle, size, objects and index.
// The header starts from defaults and gets only the known fields, so a blank or unknown field
// leaves the default. Reader state is reset as parse would reset it.
void DPX_ConfigurationManager::adoptWritten(dpx::WrittenFileReader& written, const std::string& path) {
  lastError_.clear();
  parsePath_ = path;
  spill_.reset(written.releaseRecords());
  spillSize_ = written.recordsSize();
  objects_ = std::move(written.objects());
  stringIdIndex_ = std::move(written.stringIdIndex());
  header_ = Header{};
  for (const auto& [name, text] : written.headerFields())
    if (std::find(std::begin(kHeaderNames), std::end(kHeaderNames), name) != std::end(kHeaderNames))
      setHeaderField(name, text);
  reader_ = Reader{};
  holdsCopyFile_ = false;
}

// Header-only read of the base file: startElement returns before building objects, so only header_
// is filled. Afterwards the parser is dropped, and headerOnly_ and insideBOM are reset for the
// next full read.
dpx::HRESULT DPX_ConfigurationManager::previewConfiguration() {
  dpx::DPX_LogScope scope("DPX_ConfigurationManager::previewConfiguration");
  headerOnly_ = true;
  DPX_Util::SetProgress(dpx::StringTable::Load(kStrLoadingConfiguration, dpx::Ui().getLanguage()), 0,
                        kLoadProgressSteps);
  dpx::HRESULT result;
  {
    dpx::WaitCursor wait;
    result = parse(context_->getBaseFile());
  }
  DPX_Util::ResetProgress();
  parser_.reset();
  headerOnly_ = false;
  reader_.insideBOM = false;
  return result;
}

// Copies the parsed header into the worksheet, then marks node availability; leafMap lets a leaf
// reach its ancestors by id, and of two nodes with the same leaf id the later one stays in the
// map.
dpx::HRESULT DPX_ConfigurationManager::updateWorksheet(DPX_Worksheet& worksheet) {
  dpx::DPX_LogScope scope("DPX_ConfigurationManager::updateWorksheet");
  worksheet.setWorksheetName(header_.configurationName);
  worksheet.setAdditionalDescription(header_.additionalDescr);
  worksheet.setApproval(header_.approval);
  worksheet.setBackup(header_.backup);
  worksheet.setCopyMethod(header_.copyMethod);
  worksheet.setCreationUser(header_.creationUser);
  worksheet.setFRFMUDF(header_.FRFMUDF);
  auto& nodes = worksheet.getNodes();
  std::map<std::string, DPX_WorksheetNode*> leafMap;
  for (auto& node : nodes) leafMap[node.getLeafId()] = &node;
  for (size_t i = 0; i < nodes.size(); ++i) updateNodeAvailability(i, nodes, leafMap);
  return dpx::S_OK;
}

// A non-leaf is set unavailable; a leaf is available when the file has a category with its string
// key, and then each ancestor id found in leafMap is marked available too.
void DPX_ConfigurationManager::updateNodeAvailability(size_t index, std::vector<DPX_WorksheetNode>& nodes,
                                                      std::map<std::string, DPX_WorksheetNode*>& leafMap) {
  DPX_WorksheetNode& node = nodes.at(index);
  if (!node.isLeaf()) {
    node.setAvailable(false);
    return;
  }
  const bool available = stringIdIndex_.count(node.getStringKey()) > 0;
  node.setAvailable(available);
  if (!available) return;
  std::string id = node.getLeafId();
  // Walks up the dotted id: "1.2.3" marks "1.2" and then "1"; an id with no dot marks nothing.
  for (size_t dot = id.rfind('.'); dot != std::string::npos; dot = id.rfind('.')) {
    id.erase(dot);
    const auto it = leafMap.find(id);
    if (it != leafMap.end()) it->second->setAvailable(true);
  }
}

// The program folder without trailing slashes, so callers can add "/" and a name: "/opt/app/"
// gives "/opt/app", while "/" stays "/". An empty folder is shown, logged and returns E_FAIL.
dpx::HRESULT DPX_ConfigurationManager::getAppPath(std::string& path) {
  dpx::DPX_LogScope scope("DPX_ConfigurationManager::getAppPath");
  const std::string folder = dpx::ProgramFolder().string();
  if (folder.empty()) {
    DPX_Util::ShowError(fmt::sprintf(dpx::StringTable::Load(kStrInvalidPath, dpx::Ui().getLanguage()), ""), false);
    log(dpx::ComponentLogger::kError, "DPX_ConfigurationManager::getAppPath",
        "Failed to get application path -- invalid path");
    return dpx::E_FAIL;
  }
  path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return dpx::S_OK;
}

// --- SAX handler ---------------------------------------------------------------------

void DPX_ConfigurationManager::setDocumentLocator(const xercesc::Locator* const locator) { locator_ = locator; }

void DPX_ConfigurationManager::refuseAt(const std::string& what) {
  refuseFile(fmt::sprintf("the configuration file '%s' cannot be read: line %d, column %d: %s", parsePath_,
                          Line(locator_), Column(locator_), what));
}

// The failure is stored before throwing so parse reports it; error and fatalError keep only the
// first failure, so this text is not replaced. The throw stops the parse at this element.
void DPX_ConfigurationManager::refuseFile(const std::string& failure) {
  reader_.failure = failure;
  static const XMLCh kNone[] = {0};
  throw xercesc::SAXParseException(dpx::Utf8ToUtf16(failure).c_str(), kNone, kNone,
                                   locator_ ? locator_->getLineNumber() : 0,
                                   locator_ ? locator_->getColumnNumber() : 0);
}

// Runs at the start of each parse, so objects and their index describe only the current file.
void DPX_ConfigurationManager::startDocument() {
  objects_.clear();
  stringIdIndex_.clear();
  // Every file brings its own header: an element the file lacks must not
  // show the value of the file read before.
  header_ = Header{};
  reader_.elementCount = 0;
}

void DPX_ConfigurationManager::startElement(const XMLCh*, const XMLCh* localname, const XMLCh* qname,
                                            const xercesc::Attributes& attrs) {
  Reader& r = reader_;
  // Each element marks its parent as having children, which endElement uses to drop blanks between
  // child elements inside a BOM.
  if (!r.hadChild.empty()) r.hadChild.back() = true;
  r.path.push_back(NameOf(localname, qname));
  const std::string& name = r.path.back();
  r.hadChild.push_back(false);
  // Any other document would be read as a file of no categories.
  if (r.path.size() == 1 && name != "duploraConfigurationFile")
    refuseFile(fmt::sprintf("'%s' is not a configuration file (its root element is '%s')", parsePath_, name));
  // The running element count is the progress position.
  ++r.elementCount;
  DPX_Util::SetProgressPosition(static_cast<int32_t>(r.elementCount));
  // Header text is collected per element, so text from one header field cannot run into the next.
  r.headerText.clear();
  // In header-only mode, and below a skipped element, nothing else is built; the path stack and
  // progress above are still kept.
  if (headerOnly_ || r.skipDepth) return;

  // Attributes are converted only on the branches that need them, as name and value pairs in
  // document order.
  auto attributes = [&attrs]() {
    Attributes list;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
      list.emplace_back(NameOf(attrs.getLocalName(i), attrs.getQName(i)), ToUtf8(attrs.getValue(i)));
    return list;
  };

  if (r.insideBOM) {
    // Blank text between two elements is layout, not a value.
    if (!IsBlank(r.pending)) dpx::AppendEscapedXml(r.pending, r.collected);
    r.pending.clear();
    // Elements nested in a BOM are written back as XML text into collected, with attribute values
    // escaped, so each record keeps its inner markup.
    r.collected += '<';
    r.collected += name;
    for (const auto& [attrName, value] : attributes()) {
      r.collected += ' ';
      r.collected += attrName;
      r.collected += "=\"";
      dpx::AppendEscapedXml(value, r.collected);
      r.collected += '"';
    }
    r.collected += '>';
    return;
  }
  if (name == "OBJECT") {
    // A category inside another would cut the outer one short and read its
    // records as the inner one's: the file is not one this program wrote.
    if (r.objectOpen || r.tableOpen) refuseAt("an OBJECT inside another category");
    Attributes list = attributes();
    // A category without string_id cannot be found by findObject, so its whole element is skipped;
    // skipDepth holds its depth until endElement closes it.
    const auto id = std::find_if(list.begin(), list.end(), [](const auto& a) { return a.first == "string_id"; });
    if (id == list.end()) {
      log(dpx::ComponentLogger::kError, "DPX_ConfigurationManager::startElement", "string_id missing for object");
      r.skipDepth = r.path.size();
      return;
    }
    if (stringIdIndex_.count(id->second) > 0) {
      // The first element of a category is the category; a second would
      // copy its records twice.
      log(dpx::ComponentLogger::kWarning, "DPX_ConfigurationManager::startElement",
          fmt::sprintf("The category %s appears again in the file; only its first element is read", id->second));
      r.skipDepth = r.path.size();
      return;
    }
    // The attributes move into the open object; its tables are added as endElement closes them.
    r.objectOpen = true;
    r.objectStringId = id->second;
    r.object = Object{};
    r.object.attributes = std::move(list);
    return;
  }
  if (r.tableOpen && name != "BOM") {
    // A table holds records only; anything else in it is left out and the
    // category says so wherever it is used.
    if (r.objectOpen)
      r.object.strayElements.push_back(fmt::sprintf("line %d, column %d: the table %s holds the element '%s', which is "
                                                    "not a record; it is left out",
                                                    Line(locator_), Column(locator_), r.tableName, name));
    r.skipDepth = r.path.size();
    return;
  }
  if (name == "BOM") {
    // bomDepth tells endElement which close ends the record, since a BOM may hold nested elements
    // of any name.
    r.insideBOM = true;
    r.bomDepth = r.path.size();
    r.pending.clear();
    r.collected += "<BOM>";
    return;
  }
  // A table without a name is skipped like a category without string_id. A named one starts at the
  // current end of the spill: its records, written as each BOM closes, lie from tableOffset to the
  // spill size when the table ends.
  if (name == "table") {
    Attributes list = attributes();
    const auto tableName = std::find_if(list.begin(), list.end(), [](const auto& a) { return a.first == "name"; });
    if (tableName == list.end()) {
      log(dpx::ComponentLogger::kError, "DPX_ConfigurationManager::startElement", "tblname missing for table");
      r.skipDepth = r.path.size();
      return;
    }
    r.tableOpen = true;
    r.tableName = tableName->second;
    r.tableAttributes = std::move(list);
    r.collected.clear();
    r.tableOffset = spillSize_;
    r.tableRecords = 0;
  }
}

void DPX_ConfigurationManager::characters(const XMLCh* chars, const XMLSize_t length) {
  Reader& r = reader_;
  // Text is ignored outside any element, when empty, and below a skipped element.
  if (r.path.empty() || length == 0 || r.skipDepth) return;
  const std::u16string_view text(reinterpret_cast<const char16_t*>(chars), length);
  if (r.insideBOM && !headerOnly_) {
    dpx::AppendUtf16ToUtf8(text, r.pending);  // kept verbatim, blanks included
    return;
  }
  // Only the elements directly inside the file's header are header fields.
  if (r.path.size() == 3 && r.path[1] == "header") dpx::AppendUtf16ToUtf8(text, r.headerText);
}

void DPX_ConfigurationManager::setHeaderField(const std::string& name, const std::string& text) {
  // "  " keeps the earlier value. A flag is true for any text but "false" in any case: "FALSE " is
  // false, "0" and "no" are true. Text fields keep their blanks; only the flag test and the
  // numbers use the trimmed text.
  if (Trim(text).empty()) return;  // a blank value leaves the field as it was
  auto flag = [&text]() { return !dpx::EqualsIgnoreCase(Trim(text), "false"); };
  if (name == "configurationName") header_.configurationName = text;
  else if (name == "dbVersion") header_.dbVersion = text;
  else if (name == "localization") header_.localization = text;
  else if (name == "creationUser") header_.creationUser = text;
  else if (name == "creationDate") header_.creationDate = text;
  else if (name == "additionalDescr") header_.additionalDescr = text;
  else if (name == "partialConfiguration") header_.partialConfiguration = flag();
  else if (name == "backup") header_.backup = flag();
  else if (name == "approval") header_.approval = flag();
  else if (name == "copyMethod") header_.copyMethod = static_cast<int32_t>(dpx::LeadingInt(Trim(text)));
  else if (name == "RTCF") header_.RTCF = static_cast<int32_t>(dpx::LeadingInt(Trim(text)));
  else if (name == "FRFMUDF") header_.FRFMUDF = flag();
}

// Closes the element on top of the path stack, checked in this order: header field, header-only
// stop, skipped subtree, BOM content, then categories and tables.
void DPX_ConfigurationManager::endElement(const XMLCh*, const XMLCh* localname, const XMLCh* qname) {
  Reader& r = reader_;
  // The parser refuses an end tag that does not close the open element, so
  // its name is the one the start gave.
  std::string unopened;
  // When the stack is empty the name comes from the event itself.
  const std::string& name = r.path.empty() ? (unopened = NameOf(localname, qname)) : r.path.back();
  const size_t depth = r.path.size();
  const bool hadChild = !r.hadChild.empty() && r.hadChild.back();
  auto pop = [&r]() {
    if (!r.path.empty()) r.path.pop_back();
    if (!r.hadChild.empty()) r.hadChild.pop_back();
  };

  // Header fields take effect on close, in header-only mode as well.
  if (depth == 3 && r.path[1] == "header" && !r.insideBOM) {
    if (std::find(std::begin(kHeaderNames), std::end(kHeaderNames), name) != std::end(kHeaderNames))
      setHeaderField(name, r.headerText);
    r.headerText.clear();
  }
  if (headerOnly_) {
    pop();
    return;
  }
  if (r.skipDepth) {
    // Only the close of the element that started the skip ends it; closes at greater depth are
    // just popped.
    if (depth == r.skipDepth) r.skipDepth = 0;
    pop();
    return;
  }
  if (r.insideBOM) {
    // A value of blanks only is a value; blanks around child elements are layout.
    if (!(hadChild && IsBlank(r.pending))) dpx::AppendEscapedXml(r.pending, r.collected);
    r.pending.clear();
    if (depth == r.bomDepth) {
      r.insideBOM = false;
      r.collected += "</BOM>";
      // Each finished record goes to the spill file at once, so that memory
      // holds one record of the table at a time.
      if (r.tableOpen && r.objectOpen) {
        spillCollected();
        ++r.tableRecords;
      }
    } else {
      r.collected += "</";
      r.collected += name;
      r.collected += '>';
    }
    pop();
    return;
  }
  if (name == "OBJECT" && r.objectOpen) {
    objects_.push_back(std::move(r.object));
    // startElement already skips an OBJECT whose key is in the index; emplace would keep the first
    // position anyway.
    stringIdIndex_.emplace(r.objectStringId, objects_.size() - 1);  // the first of a key wins
    r.object = Object{};
    r.objectOpen = false;
  } else if (name == "table" && r.tableOpen) {
    if (r.objectOpen) {
      // Writes any text still collected, since records are normally spilled as each BOM closes. A
      // table starting at offset 1000 with records of 40 and 60 bytes ends at 1100, giving length
      // 100 and two records.
      spillCollected();
      Table table{std::move(r.tableAttributes), r.tableOffset, spillSize_ - r.tableOffset, r.tableRecords};
      r.object.tables.push_back(std::move(table));
      // emplace keeps the first table of a name when a category names a table twice.
      r.object.tableIndex.emplace(r.tableName, r.object.tables.size() - 1);
    }
    r.tableAttributes.clear();
    r.collected.clear();
    r.tableOpen = false;
  }
  pop();
}

// Appends collected to the spill and clears it. spillSize_ grows by the whole record even when the
// write falls short, so later offsets keep their place; the failed write counts as an error and
// fails the parse.
void DPX_ConfigurationManager::spillCollected() {
  Reader& r = reader_;
  if (r.collected.empty()) return;
  if (std::fwrite(r.collected.data(), 1, r.collected.size(), spill_.get()) != r.collected.size()) {
    ++r.errorCount;  // a record that cannot be kept fails the read
    if (r.failure.empty()) r.failure = SpillFailure(parsePath_);
  }
  spillSize_ += r.collected.size();
  r.collected.clear();
}

// Warnings are only logged; they never fail the read.
void DPX_ConfigurationManager::warning(const xercesc::SAXParseException& exc) {
  log(dpx::ComponentLogger::kWarning, "DPX_ConfigurationManager::warning",
      fmt::sprintf("Warning in SAX Parser: %s, line %d, col %d", ToUtf8(exc.getMessage()),
                   static_cast<int>(exc.getLineNumber()), static_cast<int>(exc.getColumnNumber())));
}

// Counts the error so parse fails, keeping the first failure text, which lastError_ later shows.
void DPX_ConfigurationManager::error(const xercesc::SAXParseException& exc) {
  ++reader_.errorCount;
  if (reader_.failure.empty())
    reader_.failure = fmt::sprintf("the configuration file '%s' cannot be read: line %d, column %d: %s", parsePath_,
                                   static_cast<int>(exc.getLineNumber()), static_cast<int>(exc.getColumnNumber()),
                                   ToUtf8(exc.getMessage()));
  log(dpx::ComponentLogger::kError, "DPX_ConfigurationManager::error",
      fmt::sprintf("Error in SAX Parser: %s, line %d, col %d", ToUtf8(exc.getMessage()),
                   static_cast<int>(exc.getLineNumber()), static_cast<int>(exc.getColumnNumber())));
}

// Same bookkeeping as error; whether parsing goes on afterward is up to the parser.
void DPX_ConfigurationManager::fatalError(const xercesc::SAXParseException& exc) {
  ++reader_.errorCount;
  if (reader_.failure.empty())
    reader_.failure = fmt::sprintf("the configuration file '%s' cannot be read: line %d, column %d: %s", parsePath_,
                                   static_cast<int>(exc.getLineNumber()), static_cast<int>(exc.getColumnNumber()),
                                   ToUtf8(exc.getMessage()));
  log(dpx::ComponentLogger::kError, "DPX_ConfigurationManager::fatalError",
      fmt::sprintf("Fatal error in SAX Parser: %s, line %d, col %d", ToUtf8(exc.getMessage()),
                   static_cast<int>(exc.getLineNumber()), static_cast<int>(exc.getColumnNumber())));
}
