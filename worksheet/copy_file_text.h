// The text of a configuration file: what it cannot carry, and the reader of
// the file a copy writes, which keeps what the file reader would keep of it
// while the text is written, so that a copy need not parse its own file again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "worksheet/configuration_manager.h"

namespace dpx {

// What a value holds that a configuration file cannot carry.
struct Unwritable {
  enum Kind { kCharacter, kSurrogate, kNotUtf8 } kind = kCharacter;
  uint32_t codePoint = 0;  // of a character or a surrogate; the offending byte otherwise
};

// The first place of record text that XML 1.0 cannot carry: a control but
// tab, line feed and carriage return; U+FFFE or U+FFFF; a surrogate; bytes
// that are not UTF-8 (the base's text cannot be written as it is, and any
// stand-in would change it). npos when there is none.
size_t FindUnwritable(std::string_view text, size_t from, Unwritable& what);

// Reads a configuration file from the text its writer hands to the file, a
// piece at a time (UTF-8, carriage returns already carried as "&#13;"), and
// keeps what the file reader keeps of it: the header's fields, the categories
// with their tables, and each record as the reader rewrites it (layout
// between elements dropped, every value escaped one way, an empty element
// written open and closed), in a temporary file of its own.
//
// It knows only the shape this program writes. Anything else (a comment, an
// entity or a name it does not know, a category named twice, text a parser
// refuses, nesting deeper than the parser allows) and it gives up: the file
// is then read from disk like any other.
class WrittenFileReader {
 public:
  WrittenFileReader();
  ~WrittenFileReader();
  WrittenFileReader(const WrittenFileReader&) = delete;
  WrittenFileReader& operator=(const WrittenFileReader&) = delete;

  // The next piece of the file's text.
  void take(std::string_view piece);
  // After the last piece: whether the whole file was read, its records kept.
  bool finish();

  // The header's elements with their texts, in the file's order.
  const std::vector<std::pair<std::string, std::string>>& headerFields() const { return headerFields_; }
  DPX_ConfigurationManager::Objects& objects() { return objects_; }
  std::map<std::string, size_t>& stringIdIndex() { return stringIdIndex_; }
  // The temporary file of the records, which the caller then owns, and its size.
  std::FILE* releaseRecords();
  uint64_t recordsSize() const { return recordsSize_; }

 private:
  enum class State { kProlog, kHeaderStart, kHeader, kBodyStart, kBody, kObject, kTable, kAfterBody, kEnd, kGivenUp };
  enum class Step { kDone, kMore, kFail };

  void read();
  Step step();
  Step headerField();
  // The start tag `name` at the read position, with its attributes and the
  // value of `keyAttribute`, which it must have; the read position past it.
  Step startTag(std::string_view name, const char* keyAttribute, DPX_ConfigurationManager::Attributes& attributes,
                std::string& key);
  Step objectStart();
  Step tableStart();
  Step record();
  // 1 when the text at the read position starts with `text`, 0 when it does
  // not, -1 when it may once more text has come.
  int at(std::string_view text) const;
  // The read position past XML blanks; false at the end of the text so far.
  bool skipBlanks();

  struct Closer {
    void operator()(std::FILE* f) const;
  };
  std::unique_ptr<std::FILE, Closer> records_;
  uint64_t recordsSize_ = 0;
  State state_ = State::kProlog;
  std::string window_;   // the text not yet read
  size_t pos_ = 0;       // the read position in it
  struct Rewrite;
  std::unique_ptr<Rewrite> rewrite_;  // of the record being read
  std::vector<std::pair<std::string, std::string>> headerFields_;
  DPX_ConfigurationManager::Objects objects_;
  std::map<std::string, size_t> stringIdIndex_;
  DPX_ConfigurationManager::Object object_;
  std::string objectId_;
  DPX_ConfigurationManager::Table table_;
  std::string tableName_;
};

}  // namespace dpx
