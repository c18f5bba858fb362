/*
 * Keeps a process-wide table from string ids to menu keys, which RegisterMenuKeys fills and
 * GetMenuUID reads. Also answers language questions from a fixed list of English and German.
 */
#include "platform/hostclient/add_on_util.h"

#include <filesystem>
#include <map>

#include "platform/framework/string_table.h"

namespace dpx::hostclient {

namespace {
std::map<uint32_t, std::string>& MenuKeys() {
  static std::map<uint32_t, std::string> keys;
  return keys;
}
}  // namespace

std::string AddOnUtil::GetMenuUID(const std::string& prefix, uint32_t id) {
  const auto& keys = MenuKeys();
  auto it = keys.find(id);
  return prefix + "@" + (it != keys.end() ? it->second : std::to_string(id));
}

void AddOnUtil::RegisterMenuKeys(const XmlMap& table) {
  // A later row for the same id replaces the earlier key.
  for (const auto& row : table) MenuKeys()[row.stringId] = row.key;
}

const std::vector<HostLanguage>& AddOnUtil::Languages() {
  static const std::vector<HostLanguage> languages = {
      {kHostLanguageEnglish, "EN", "English"},
      {kHostLanguageGerman, "DE", "Deutsch"},
  };
  return languages;
}

bool AddOnUtil::HasStringTable(int language) {
  const int table = StringTable::TableCode(language);
  // A language mapped to the English table would show only English texts, so it counts as having
  // none.
  if (table == StringTable::TableCode(kHostLanguageEnglish) && language != kHostLanguageEnglish) return false;
  std::error_code ec;
  // The error_code form makes a failing file check count as absent instead of throwing.
  return std::filesystem::exists(ProgramFolder() / "strings" / (std::to_string(table) + ".txt"), ec);
}

std::string AddOnUtil::ISOLangIDFromLanguage(int language) {
  for (const auto& l : Languages())
    if (l.value == language) return l.isoCode;
  return "EN";
}

}  // namespace dpx::hostclient
