// The host client and add-on framework stand-ins: menu unique ids, menu batch
// localisation, the batch loader, connecting an add-on, the question before
// an unload, and the languages the client offers.
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "platform/framework/string_table.h"
#include "platform/host/company.h"
#include "platform/hostclient/add_on.h"
#include "platform/hostclient/add_on_util.h"
#include "platform/hostclient/host_client.h"
#include "platform/hostclient/resource_loader.h"
#include "tests/support/demo_server.h"
#include "tests/support/test_dir.h"

namespace dpx::hostclient {
namespace {

// Registering the key "DPX_MNU_MO_OPENAPPLICATION_100" for id 505 makes GetMenuUID join the prefix
// and that key with "@". An id with no registered key is joined as its decimal number instead, so
// 77777 gives "DPX_@77777".
TEST(AddOnUtilTest, MenuUidComesFromTheRegisteredKey) {
  AddOnUtil::RegisterMenuKeys({{"DPX_MNU_MO_OPENAPPLICATION_100", 505, ""}});
  EXPECT_EQ(AddOnUtil::GetMenuUID("DPX_", 505), "DPX_@DPX_MNU_MO_OPENAPPLICATION_100");
  EXPECT_EQ(AddOnUtil::GetMenuUID("DPX_", 77777), "DPX_@77777");
  EXPECT_EQ(AddOnUtil::ISOLangIDFromLanguage(kHostLanguageGerman), "DE");
  // A language with no code of its own falls back to "EN", as 12345 shows.
  EXPECT_EQ(AddOnUtil::ISOLangIDFromLanguage(12345), "EN");
}

// Resource 136 is read as text that declares ISO-8859-1. LoadXML then puts the host-language text
// in place of each key of the table, and sets the unique id to the one GetMenuUID gives for that
// key. Documents that declare an entity, close the wrong tag or nest forty elements deep come back
// as E_FAIL.
TEST(ResourceLoaderTest, LocalisesKeysInTheHostLanguageAndRefusesHostileDocuments) {
  ResourceLoader loader;
  std::string contents, document;
  ASSERT_EQ(loader.GetResourceFileContents(0, 136, contents), S_OK);
  EXPECT_NE(contents.find("encoding=\"ISO-8859-1\""), std::string::npos);
  const XmlMap table = {{"DPX_MNU_MO_OPENAPPLICATION_100", 505, ""}};
  ASSERT_EQ(loader.LoadXML(0, contents, document, table, kHostLanguageGerman), S_OK);
  EXPECT_NE(document.find("String=\"Duplora öffnen\""), std::string::npos) << document;
  EXPECT_NE(document.find("UniqueID=\"DPX_@DPX_MNU_MO_OPENAPPLICATION_100\""), std::string::npos);

  // An id with no resource behind it fails; it does not return empty contents.
  EXPECT_EQ(loader.GetResourceFileContents(0, 999, contents), E_FAIL);
  // These three documents are checked in that order: an entity declared in a DOCTYPE and used in
  // an attribute, a close tag that does not match, and forty nested elements.
  EXPECT_EQ(loader.LoadXML(0, "<!DOCTYPE a [<!ENTITY x 'y'>]><a b='&x;'/>", document, table, 3), E_FAIL);
  EXPECT_EQ(loader.LoadXML(0, "<a><b></a>", document, table, 3), E_FAIL);
  // Forty "<b>" and then forty "</b>" make a well-formed document whose only fault is its depth.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "<b>";
  for (int i = 0; i < 40; ++i) deep += "</b>";
  EXPECT_EQ(loader.LoadXML(0, deep, document, table, 3), E_FAIL);
}

// Each test starts logged on as manager to the demo server's DEMO_BASE database. A refused logon
// stops the test in SetUp and prints the client's error text.
class HostClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(client.logOn(server.serverDir().string(), "manager", "manager", "DEMO_BASE", error)) << error;
  }
  // Counts the actions of the QMenu whose object name is "4864", the father the batch documents
  // below add into. This shows whether a failed batch left an entry behind.
  int entries() { return static_cast<int>(client.findChild<QMenu*>("4864")->actions().size()); }

  // Declared before client, so the server is built first and destroyed last.
  test::DemoServerFixture server;
  HostClient client;
};

// An add under father 4864 creates X_1 with the document's text and its Enabled="0" state. Adding
// the same id again fails with "already exists" in lastBatchResults. Removing works once, then
// reports "not found".
TEST_F(HostClientTest, BatchLoaderAddsAndRemovesEntriesAndReportsWhatFailed) {
  const std::string add =
      "<Application><Menus><action type=\"add\"><Menu Type=\"1\" UniqueID=\"X_1\" String=\"One\" Checked=\"0\" "
      "Enabled=\"0\" Image=\"\" FatherUID=\"4864\" Position=\"\"/></action></Menus></Application>";
  const std::string remove =
      "<Application><Menus><action type=\"remove\"><Menu UniqueID=\"X_1\"/></action></Menus></Application>";
  ASSERT_EQ(client.loadBatchActions(add), S_OK);
  ASSERT_NE(client.menuItem("X_1"), nullptr);
  EXPECT_EQ(client.menuItem("X_1")->text(), "One");
  EXPECT_FALSE(client.menuItem("X_1")->isEnabled());

  // The duplicate fails as a whole batch, and entries() confirms that no second item was made.
  EXPECT_EQ(client.loadBatchActions(add), E_FAIL);
  EXPECT_NE(client.lastBatchResults().find("already exists"), std::string::npos);
  EXPECT_EQ(entries(), 1);

  EXPECT_EQ(client.loadBatchActions(remove), S_OK);
  EXPECT_EQ(client.menuItem("X_1"), nullptr);
  EXPECT_EQ(client.loadBatchActions(remove), E_FAIL);
  EXPECT_NE(client.lastBatchResults().find("not found"), std::string::npos);

  // 9999 names no menu, so this add fails and X_2 never appears.
  EXPECT_EQ(client.loadBatchActions("<Application><Menus><action type=\"add\"><Menu UniqueID=\"X_2\" "
                                    "FatherUID=\"9999\"/></action></Menus></Application>"),
            E_FAIL);
  // A DOCTYPE is refused even before an otherwise empty Application.
  EXPECT_EQ(client.loadBatchActions("<!DOCTYPE x><Application/>"), E_FAIL);
  // X_1 was removed above and X_2 was refused, so the father menu ends with no entries.
  EXPECT_EQ(entries(), 0);
}

// A second client, never logged on, gets a distinct message for each refusal: a folder with no
// server, a database name that is not there (quoted in the error), and a wrong password. None of
// the three leaves it with a company.
TEST_F(HostClientTest, LogOnRefusalsSayWhy) {
  HostClient other;
  std::string error;
  EXPECT_FALSE(other.logOn((server.root() / "nothing").string(), "manager", "manager", "DEMO_BASE", error));
  EXPECT_NE(error.find("No server"), std::string::npos) << error;
  EXPECT_FALSE(other.logOn(server.serverDir().string(), "manager", "manager", "NO_SUCH_DB", error));
  EXPECT_NE(error.find("NO_SUCH_DB"), std::string::npos) << error;
  EXPECT_FALSE(other.logOn(server.serverDir().string(), "manager", "wrong", "DEMO_BASE", error));
  EXPECT_NE(error.find("Cannot log on"), std::string::npos) << error;
  EXPECT_EQ(other.company(), nullptr);
}

// Records, in order, each event the client delivers to an add-on's sink. It also keeps the company
// handed over on load.
struct RecordingSink : EventSink {
  std::vector<std::string> events;
  std::shared_ptr<host::Company> company;
  bool keep = false;  // answers the unload question by keeping the client
  // proceed is left as the client set it unless keep is on. The sink can only refuse, never grant.
  HRESULT OnUnloadQuery(bool& proceed) override {
    events.push_back("asked");
    if (keep) proceed = false;
    return S_OK;
  }
  // Kept so the test can check that the add-on's company is a different object from the client's
  // own.
  HRESULT OnApplicationLoad(HostClient*, std::shared_ptr<host::Company> c) override {
    company = c;
    events.push_back("load");
    return S_OK;
  }
  HRESULT OnApplicationUnload() override {
    events.push_back("unload");
    return S_OK;
  }
  HRESULT OnChangeLanguage() override {
    events.push_back("language");
    return S_OK;
  }
};

struct RecordingAddOn : AddOn {
  using AddOn::AddOn;
  // The test casts sink() back to RecordingSink; that holds only because this method creates that
  // type.
  EventSink* createEventSink() override { return new RecordingSink; }
  ResourceLoader& getResourceLoader() override { return loader; }
  ResourceLoader loader;
};

// Connect returns 0 and delivers just "load". The company handed over is not the client's, so
// disconnecting it leaves the client's company connected. Changing the client's language delivers
// "language" last.
TEST_F(HostClientTest, ConnectDeliversLoadWithACompanyOfTheAddOnsOwn) {
  RecordingAddOn addOn(client.connectionString(), "DPX", "");
  ASSERT_EQ(addOn.Connect(0), 0);
  auto* sink = static_cast<RecordingSink*>(addOn.sink());
  ASSERT_EQ(sink->events, std::vector<std::string>{"load"});
  ASSERT_NE(sink->company, nullptr);
  EXPECT_NE(sink->company, client.company());
  sink->company->Disconnect();
  EXPECT_TRUE(client.company()->Connected());

  client.setLanguage(kHostLanguageGerman);
  EXPECT_EQ(sink->events.back(), "language");

  // "HostClient:none" names no client, so Connect throws HostError instead of returning a code.
  RecordingAddOn lost("HostClient:none", "DPX", "");
  EXPECT_THROW(lost.Connect(0), HostError);
}

// first (DPX) keeps the client. changeCompany and exitClient each ask it and stop there, so second
// is never asked and nothing unloads. error stays empty because staying was the user's answer, not
// a failure. Once first lets go, exit asks both and unloads both.
TEST_F(HostClientTest, AnAddOnThatKeepsTheClientStopsExitAndCompanyChangeBeforeAnyUnload) {
  RecordingAddOn first(client.connectionString(), "DPX", ""), second(client.connectionString(), "DPY", "");
  ASSERT_EQ(first.Connect(0), 0);
  ASSERT_EQ(second.Connect(0), 0);
  auto* keeper = static_cast<RecordingSink*>(first.sink());
  auto* other = static_cast<RecordingSink*>(second.sink());
  keeper->keep = true;
  std::string error;
  EXPECT_FALSE(client.changeCompany("DEMO_TARGET", error));
  EXPECT_EQ(error, "") << "the add-on's user chose to stay: nothing to report";
  EXPECT_EQ(client.company()->CompanyDB(), "DEMO_BASE");
  EXPECT_FALSE(client.exitClient());
  // One "asked" from changeCompany and one from exitClient, with the company still DEMO_BASE.
  EXPECT_EQ(keeper->events, (std::vector<std::string>{"load", "asked", "asked"}));
  EXPECT_EQ(other->events, (std::vector<std::string>{"load"})) << "the asking ends at the first add-on that stays";

  keeper->keep = false;
  EXPECT_TRUE(client.exitClient());
  // Each add-on is asked once more and then unloaded.
  EXPECT_EQ(keeper->events, (std::vector<std::string>{"load", "asked", "asked", "asked", "unload"}));
  EXPECT_EQ(other->events, (std::vector<std::string>{"load", "asked", "unload"}));
}

// The ids of a string table file, with each text's printf placeholders.
std::map<uint32_t, std::string> Placeholders(const std::filesystem::path& file) {
  // Maps each id to its placeholder marks joined without separators. For example, "%d of %s" gives
  // "%d%s".
  std::map<uint32_t, std::string> out;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Empty lines and lines starting with '#' carry no id.
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    // A line without a tab has no id and text to split, so it is skipped.
    if (tab == std::string::npos) continue;
    std::string marks;
    // Each '%' after the tab takes the one character that follows it, and the search resumes two
    // past it. So "%%" is one mark and not two, and "%5d" yields "%5".
    for (size_t at = line.find('%', tab); at != std::string::npos && at + 1 < line.size(); at = line.find('%', at + 2))
      marks += line.substr(at, 2);
    // stoul throws on an id that is not a number. An id that repeats keeps the marks of its last
    // line.
    out[static_cast<uint32_t>(std::stoul(line.substr(0, tab)))] = marks;
  }
  return out;
}

// Every English id needs a German text with the same marks in the same order, German may have no
// ids of its own, and every German text must load. The language menu must then list exactly the
// languages of AddOnUtil::Languages() that have a table, in that order.
TEST(StringTables, GermanHasEveryEnglishTextWithItsPlaceholdersAndOnlyLanguagesWithATableAreOffered) {
  const auto folder = ProgramFolder() / "strings";
  const auto english = Placeholders(folder / "1033.txt");
  const auto german = Placeholders(folder / "1031.txt");
  // Over 400 ids shows the English file was found and read. An empty map would make the
  // comparisons below pass with nothing checked.
  ASSERT_GT(english.size(), 400u);
  std::vector<uint32_t> missing, extra, differing;
  for (const auto& [id, marks] : english) {
    const auto it = german.find(id);
    if (it == german.end()) missing.push_back(id);
    else if (it->second != marks) differing.push_back(id);
  }
  for (const auto& [id, marks] : german)
    if (!english.count(id)) extra.push_back(id);
  EXPECT_TRUE(missing.empty()) << "without a German text: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(extra.empty()) << "German only: " << ::testing::PrintToString(extra);
  EXPECT_TRUE(differing.empty()) << "placeholders differ: " << ::testing::PrintToString(differing);
  // Loads each English id through StringTable in German, not from the file parsed here.
  for (const auto& [id, marks] : english)
    EXPECT_FALSE(StringTable::Load(id, kHostLanguageGerman).empty()) << id;

  // The client offers a language only with a table of its own.
  EXPECT_TRUE(AddOnUtil::HasStringTable(kHostLanguageEnglish));
  EXPECT_TRUE(AddOnUtil::HasStringTable(kHostLanguageGerman));
  EXPECT_FALSE(AddOnUtil::HasStringTable(12345)) << "a language that would read English";
  // A client that is not logged on still builds its "hostLanguage" menu.
  HostClient client;
  QStringList offered, expected;
  for (QAction* action : client.findChild<QMenu*>("hostLanguage")->actions()) offered << action->objectName();
  for (const auto& l : AddOnUtil::Languages())
    if (AddOnUtil::HasStringTable(l.value)) expected << QString("hostLanguage_") + l.isoCode;
  EXPECT_EQ(offered, expected);
  // Pins the list to English then German, so a table added without a menu entry shows up here.
  EXPECT_EQ(offered, (QStringList{"hostLanguage_EN", "hostLanguage_DE"}));
}

}  // namespace
}  // namespace dpx::hostclient
