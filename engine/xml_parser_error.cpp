/*
 * Turns the XML library's reports into entries of the error list. Warnings go to their own text,
 * while errors and fatal errors alike are appended as Error entries, and the first of them is also
 * kept as a short location text. refuse adds an entry without line or column for a document that
 * was never read, and getErrors wraps the entries and can empty them.
 */
#include "engine/xml_parser_error.h"

#include <cstdint>

#include <fmt/printf.h>

#include "platform/framework/text.h"

namespace {

// A null string from the library, such as an absent system id, prints as empty.
std::string Utf8(const XMLCh* s) { return s ? dpx::Utf16ToUtf8(s) : std::string(); }

std::string Entry(const char* tag, const xercesc::SAXParseException& e) {
  return fmt::sprintf("<%s>System Id = %s, Line Number = %d, Column Number = %d, Description = %s</%s>", tag,
                      Utf8(e.getSystemId()), static_cast<int32_t>(e.getLineNumber()),
                      static_cast<int32_t>(e.getColumnNumber()), Utf8(e.getMessage()), tag);
}

std::string Where(const xercesc::SAXParseException& e) {
  return fmt::sprintf("line %d, column %d: %s", static_cast<int32_t>(e.getLineNumber()),
                      static_cast<int32_t>(e.getColumnNumber()), Utf8(e.getMessage()));
}

}  // namespace

void DPX_XmlParserError::warning(const xercesc::SAXParseException& e) { warnings_ += Entry("Warning", e); }

void DPX_XmlParserError::error(const xercesc::SAXParseException& e) {
  if (first_.empty()) first_ = Where(e);
  errors_ += Entry("Error", e);
}

void DPX_XmlParserError::fatalError(const xercesc::SAXParseException& e) {
  if (first_.empty()) first_ = Where(e);
  errors_ += Entry("Error", e);
}

void DPX_XmlParserError::refuse(const std::string& systemId, const std::string& why) {
  if (first_.empty()) first_ = why;
  errors_ += fmt::sprintf("<Error>System Id = %s, Description = %s</Error>", systemId, why);
}

std::string DPX_XmlParserError::getErrors(bool clear) {
  std::string list = "<ErrorList>" + errors_ + "</ErrorList>";
  if (clear) {
    errors_.clear();
    first_.clear();
  }
  return list;
}
