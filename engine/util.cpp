// Status, messages, files, conversions and name comparisons of DPX_Util.
#include "engine/util.h"

#include <charconv>
#include <cmath>
#include <clocale>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "engine/ui_services.h"
#include "platform/framework/string_table.h"
#include "platform/framework/text.h"
#include "platform/host/server_catalogue.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kCaptionStringId = 2041;
constexpr uint32_t kOperationCompletedStringId = 10018;
constexpr uint32_t kFirstCopyMethodStringId = 350;
constexpr uint32_t kStatusTimeoutMs = 5000;

// Loads the string in the UI's current language at each call.
std::string Text(uint32_t id) { return dpx::StringTable::Load(id, dpx::Ui().getLanguage()); }

// A box gets the common caption and comes to the foreground. Otherwise the text goes to the status
// bar for kStatusTimeoutMs, with the negated bold flag as setStatusText's second argument.
void Show(const std::string& text, bool box, uint32_t icon, bool boldInStatusBar) {
  if (box) {
    dpx::Ui().messageBox(text, Text(kCaptionStringId), icon | dpx::mb::kSetForeground);
    return;
  }
  dpx::Ui().setStatusText(text, !boldInStatusBar, kStatusTimeoutMs);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Either separator counts, so "a\b/c" splits at the '/' and "a/b\c" at the '\'.
size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// A path as this machine's file system reads it: "\" of a path written on
// another machine becomes "/".
fs::path NativePath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return fs::path(p);
}

// Fields are zero-padded: year 5, month 3, day 7 gives "0005-03-07".
std::string DateText(const dpx::DateTime& d, bool dateOnly) {
  if (dateOnly) return fmt::format("{:04d}-{:02d}-{:02d}", d.year, d.month, d.day);
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}", d.year, d.month, d.day, d.hour, d.minute, d.second);
}

}  // namespace

// --- Status bar and progress ------------------------------------------------

void DPX_Util::SetStatusText() { dpx::Ui().setStatusText("", true, 0); }

void DPX_Util::SetProgress(const std::string& text, uint16_t lower, uint16_t upper) {
  dpx::Ui().setProgressRange(text, lower, upper);
}

void DPX_Util::SetProgressPosition(int32_t position) { dpx::Ui().setProgressPos(position); }

void DPX_Util::ResetProgress() {
  // The position goes back to 0 before the status text is cleared.
  dpx::Ui().setProgressPos(0);
  SetStatusText();
}

// --- Messages ---------------------------------------------------------------

void DPX_Util::ShowError(const std::string& text, bool box) { Show(text, box, dpx::mb::kIconError, true); }

void DPX_Util::ShowWarning(const std::string& text, bool box) { Show(text, box, dpx::mb::kIconWarning, false); }

void DPX_Util::ShowInformation(const std::string& text, bool box) {
  Show(text, box, dpx::mb::kIconInformation, false);
}

void DPX_Util::ShowOperationCompleted(bool box) { ShowInformation(Text(kOperationCompletedStringId), box); }

// Returns whatever the message box returns. A defaultButton other than 2 or 3 leaves the first
// button as the default.
int DPX_Util::AskQuestion(const std::string& text, bool withCancel, int32_t defaultButton) {
  uint32_t flags = dpx::mb::kIconQuestion | dpx::mb::kSetForeground;
  flags |= withCancel ? dpx::mb::kYesNoCancel : dpx::mb::kYesNo;
  if (defaultButton == 2) flags |= dpx::mb::kDefaultButton2;
  if (defaultButton == 3) flags |= dpx::mb::kDefaultButton3;
  return dpx::Ui().messageBox(text, Text(kCaptionStringId), flags);
}

std::string DPX_Util::GetCopyMethodText(int32_t copyMethod) {
  // Methods 1 to 4 map onto consecutive string ids from 350, so method 3 loads 352; anything else
  // gives an empty text.
  if (copyMethod < 1 || copyMethod > 4) return "";
  return Text(kFirstCopyMethodStringId + static_cast<uint32_t>(copyMethod) - 1);
}

// --- Files and folders --------------------------------------------------------

dpx::HRESULT DPX_Util::GetTempFolder(std::string& folder) {
  folder.clear();
  std::error_code ec;
  std::string temp = fs::temp_directory_path(ec).string();
  // When no temp folder can be found, folder stays empty and S_OK is still returned.
  if (ec) return dpx::S_OK;
  while (temp.size() > 1 && IsSeparator(temp.back())) temp.pop_back();
  folder = temp;
  return dpx::S_OK;
}

bool DPX_Util::FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  // An error from the file system counts as not existing.
  return fs::exists(NativePath(path), ec);
}

std::string DPX_Util::SaveRefusal(const std::string& path) {
  if (path.empty()) return "no file name is given";
  const fs::path file(NativePath(path));
  // The replace check runs first. Only when it returns an empty text is the server catalogue
  // asked, so the result is the first check's refusal or whatever the second returns.
  std::string why = dpx::ReplaceRefusal(file);
  if (why.empty()) why = dpx::host::ServerCatalogue::OwnedPathRefusal(file);
  return why;
}

bool DPX_Util::FolderExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::is_directory(NativePath(path), ec);
}

void DPX_Util::GetFileName(const std::string& path, std::string& name) {
  // No separator gives the whole path; "dir/file.txt" gives "file.txt", and "dir/" gives an empty
  // name.
  const size_t sep = LastSeparator(path);
  name = sep == std::string::npos ? path : path.substr(sep + 1);
}

void DPX_Util::GetFolderName(const std::string& path, std::string& folder) {
  // No separator gives an empty folder; "a/b/c.txt" gives "a/b", without the last separator.
  const size_t sep = LastSeparator(path);
  folder = sep == std::string::npos ? std::string() : path.substr(0, sep);
}

void DPX_Util::GetModuleFolder(std::string& folder) {
  folder = dpx::ProgramFolder().string();
  // Ensures one trailing separator so callers can append a name; an empty folder becomes "/".
  if (folder.empty() || !IsSeparator(folder.back())) folder += '/';
}

// Creates the folders of a path up to its last separator. The part after that separator is taken
// as a file name and is not created. Returns 0 when that folder exists afterwards and 1 otherwise.
dpx::HRESULT DPX_Util::CreateFolderPath(const std::string& path) {
  std::string full = path;
  // A bare name (no separator after its first character) lives in the
  // program folder.
  const size_t firstSep = path.size() > 1 ? path.find_first_of("/\\", 1) : std::string::npos;
  // For "x.log" the program folder is prefixed: "/opt/app/" gives "/opt/app/x.log" and the folder
  // "/opt/app". "logs/x.log" stays relative to the current folder. "/x.log" keeps its leading
  // separator and reaches the root case.
  if (firstSep == std::string::npos && !(path.size() > 0 && IsSeparator(path[0]))) {
    std::string module;
    GetModuleFolder(module);
    full = module + path;
  }
  const size_t last = LastSeparator(full);
  if (last == std::string::npos) return 1;
  const std::string folder = full.substr(0, last);
  if (folder.empty()) return 0;  // the root folder
  std::error_code ec;
  fs::create_directories(NativePath(folder), ec);  // an existing folder is fine
  // Success is judged by the folder existing afterwards, not by the error code of the create call.
  return FileExists(folder) ? 0 : 1;
}

dpx::HRESULT DPX_Util::CreateFolder(const std::string& folder) {
  // The added "/" makes the whole folder the part to create. CreateFolderPath's result is ignored,
  // and FolderExists decides the result.
  CreateFolderPath(folder + "/");
  return FolderExists(folder) ? 0 : 1;
}

// --- Conversions --------------------------------------------------------------

std::string DPX_Util::VariantToString(const dpx::Variant& value) {
  using dpx::VarType;
  // Whole numbers go through 64-bit text, and floating values get six decimals from %f, so 2.5
  // gives "2.500000". An I1 becomes the single character of its value. An unlisted type gives
  // "*ERR(vt n)" with its raw type number.
  switch (value.type()) {
    case VarType::I2: case VarType::UI2: case VarType::Int: case VarType::UInt:
    case VarType::I4: case VarType::UI4: case VarType::I8:
      return fmt::format("{}", value.toInt64());
    case VarType::R4: case VarType::R8:
      return fmt::sprintf("%f", value.toDouble());
    case VarType::Date:
      return DateText(value.toDate(), false);
    case VarType::Text:
      return value.toText();
    case VarType::Bool:
      return value.toBool() ? "Y" : "N";
    case VarType::I1:
      return std::string(1, static_cast<char>(value.toInt64()));
    default:
      return fmt::sprintf("*ERR(vt %d)", static_cast<int>(value.vt()));
  }
}

namespace {

// The text of `d` with two decimals, rounded as std::to_chars rounds. A value
// whose hundredths lie well inside one rounding step is written from them:
// the exact value rounds to the same step whatever the multiplication lost.
// A value near the half-way point of two steps, a huge one and "-0.00" are
// left to std::to_chars.
std::string TwoDecimals(double d) {
  const double hundredths = d * 100.0;
  // Below 1e14 hundredths, the rounded step fits in int64_t and the double still holds it exactly.
  if (std::fabs(hundredths) < 1e14) {
    const double step = std::nearbyint(hundredths);
    // A fraction under a quarter step from a whole number lies far from the half-way point. A zero
    // step is accepted only for positive d, so a negative value that rounds to zero goes to
    // std::to_chars and keeps its sign.
    if (std::fabs(hundredths - step) < 0.25 && (step != 0.0 || d > 0.0)) {
      const auto whole = static_cast<int64_t>(step);
      uint64_t left = whole < 0 ? static_cast<uint64_t>(-whole) : static_cast<uint64_t>(whole);
      char digits[24];
      char* at = digits + sizeof digits;
      *--at = static_cast<char>('0' + left % 10);
      left /= 10;
      *--at = static_cast<char>('0' + left % 10);
      left /= 10;
      *--at = '.';
      do {
        *--at = static_cast<char>('0' + left % 10);
        left /= 10;
      } while (left != 0);
      // The sign is added after the digits of the magnitude: -3.5 gives step -350 and "-3.50".
      if (whole < 0) *--at = '-';
      return std::string(at, digits + sizeof digits);
    }
  }
  char digits[400];  // the widest double with two decimals fits
  // Fixed format with precision 2 rounds the exact binary value, so 1.005, which is stored
  // slightly below 1.005, comes out as "1.00".
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, d, std::chars_format::fixed, 2).ptr);
}

}  // namespace

std::string DPX_Util::VariantToDisplayText(const dpx::Variant& value, bool dateOnly) {
  using dpx::VarType;
  switch (value.type()) {
    // A list of a million rows makes these texts a million times: written
    // straight into the text, with no format string to read each time.
    case VarType::I2: case VarType::I4: case VarType::I8:
      // Only I2, I4 and I8 are listed here; other whole-number types such as UI4 fall to the
      // default and show as empty.
      return std::to_string(value.toInt64());
    case VarType::R8: {
      const double d = value.toDouble();
      // A zero amount shows as an empty cell rather than "0.00".
      if (d == 0.0) return "";
      std::string text = TwoDecimals(d);
      char decimal = '.', thousands = ',';
      // Only the decimal separator is applied; the text has no thousands grouping.
      GetNumberSeparators(decimal, thousands);
      for (char& c : text)
        if (c == '.') c = decimal;
      return text;
    }
    case VarType::Date: {
      const dpx::DateTime d = value.toDate();
      // A zero date shows as empty, and dateOnly drops the time part.
      return d.isZero() ? std::string() : DateText(d, dateOnly);
    }
    case VarType::Text:
      return value.toText();
    case VarType::Bool:
      return value.toBool() ? "Y" : "N";
    default:
      return "";
  }
}

std::string DPX_Util::DbFieldTypeName(int32_t fieldType) {
  switch (fieldType) {
    case dpx::fieldtype::kAlpha: return "db_Alpha";
    case dpx::fieldtype::kMemo: return "db_Memo";
    case dpx::fieldtype::kNumeric: return "db_Numeric";
    case dpx::fieldtype::kDate: return "db_Date";
    case dpx::fieldtype::kFloat: return "db_Float";
    // An unknown field type gives an empty name.
    default: return "";
  }
}

// db_Numeric reads back in DbTypeNameToVariantType as I4, whatever whole-number type produced it.
// Any unlisted type, the unsigned ones included, is written as db_Alpha.
std::string DPX_Util::VariantTypeToDbTypeName(uint16_t vt) {
  switch (static_cast<dpx::VarType>(vt)) {
    case dpx::VarType::I2: case dpx::VarType::I4: case dpx::VarType::Int:
    case dpx::VarType::I8:  // the simulated host reads whole numbers as 64-bit values
      return "db_Numeric";
    case dpx::VarType::R8: return "db_Float";
    case dpx::VarType::Date: return "db_Date";
    case dpx::VarType::Blob: return "db_Memo";
    default: return "db_Alpha";
  }
}

// Names are compared exactly; an unknown or misspelled name gives Text.
uint16_t DPX_Util::DbTypeNameToVariantType(const std::string& typeName) {
  if (typeName == "db_Numeric") return static_cast<uint16_t>(dpx::VarType::I4);
  if (typeName == "db_Float") return static_cast<uint16_t>(dpx::VarType::R8);
  if (typeName == "db_Date") return static_cast<uint16_t>(dpx::VarType::Date);
  if (typeName == "db_Memo") return static_cast<uint16_t>(dpx::VarType::Blob);
  return static_cast<uint16_t>(dpx::VarType::Text);
}

void DPX_Util::GetNumberSeparators(char& decimal, char& thousands) {
  // The process locale is the user's once the desktop UI has set it; a
  // headless program keeps the C locale.
  const std::lconv* lc = std::localeconv();
  // Only the first character of each locale string is used; a null or empty string falls back to
  // '.' or ','.
  decimal = lc && lc->decimal_point && lc->decimal_point[0] ? lc->decimal_point[0] : '.';
  thousands = lc && lc->thousands_sep && lc->thousands_sep[0] ? lc->thousands_sep[0] : ',';
}

std::string DPX_Util::LongToBSTR(int32_t value) { return fmt::format("{}", value); }

// %f gives six decimals: 0.1 gives "0.100000".
std::string DPX_Util::DoubleToBSTR(double value) { return fmt::sprintf("%f", value); }

std::string DPX_Util::IntToBSTR(int32_t value) { return fmt::format("{}", value); }

int32_t DPX_Util::BSTRToInt(const std::string& text) { return static_cast<int32_t>(dpx::LeadingInt(text)); }

std::string DPX_Util::EscapeXML(const std::string& text) {
  std::string out;
  // Reserving the input size saves reallocation when little needs escaping.
  out.reserve(text.size());
  dpx::AppendEscapedXml(text, out);
  return out;
}

// Three modes, chosen by which arguments are empty. Element and outer together give the XML
// header, <BOM><outer> and the first element. An empty element with outer appends only
// </outer></BOM>. An empty outer appends just <element>value</element>. A document is built from
// one opening call, any number of element calls and one closing call.
void DPX_Util::WrapInBOM(std::string& out, const std::string& element, const std::string& value,
                         const std::string& outer) {
  if (!element.empty() && !outer.empty()) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-16\" ?><BOM><";
    out += outer;
    out += ">";
  } else if (element.empty() && !outer.empty()) {
    out += "</";
    out += outer;
    out += "></BOM>";
    return;
  }
  out += "<";
  out += element;
  out += ">";
  out += EscapeXML(value);
  out += "</";
  out += element;
  out += ">";
}

// Drops everything through the first "?>" and returns the length left: "<?xml ...?><BOM/>" becomes
// "<BOM/>", and 6 is returned. Without the marker the text is unchanged, and -1 is returned.
int32_t DPX_Util::RemoveUpToMarker(std::string& text) {
  const size_t pos = text.find("?>");
  if (pos == std::string::npos) return -1;
  text.erase(0, pos + 2);
  return static_cast<int32_t>(text.size());
}

// --- Server and database names -----------------------------------------------

bool DPX_Util::IsLocalServer(const std::string& server) {
  // "." must match exactly; the other two spellings ignore case.
  return server == "." || dpx::EqualsIgnoreCase(server, "(local)") || dpx::EqualsIgnoreCase(server, "localhost");
}

bool DPX_Util::SameServer(int32_t typeA, int32_t typeB, const std::string& serverA, const std::string& serverB) {
  if (typeA != typeB) return false;
  // Two local spellings count as one server, so "." and "LOCALHOST" match; a local spelling never
  // matches the machine's own name.
  if (IsLocalServer(serverA) && IsLocalServer(serverB)) return true;
  return dpx::EqualsIgnoreCase(serverA, serverB);
}

bool DPX_Util::CompareNames(int32_t typeA, int32_t typeB, const std::string& serverA, const std::string& serverB,
                            const std::string& databaseA, const std::string& databaseB) {
  if (!SameServer(typeA, typeB, serverA, serverB)) return false;
  // The server check comes first. Database names then compare case-sensitively for server types 2,
  // 3 and 5 and ignore case for every other type.
  if (typeA == 2 || typeA == 3 || typeA == 5) return databaseA == databaseB;
  return dpx::EqualsIgnoreCase(databaseA, databaseB);
}
