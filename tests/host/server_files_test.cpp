// The server's own files are used only where they stand in its folder: a
// company database or the catalogue reached through a link out of the
// folder, or into its shared folder where the client users write, is
// neither opened nor written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/server_catalogue.h"
#include "tests/support/demo_server.h"

namespace dpx::host {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts `file` at `moved` and a link to it in its place.
void MoveBehindLink(const fs::path& file, const fs::path& moved) {
  fs::create_directories(moved.parent_path());
  fs::rename(file, moved);
  fs::create_symlink(moved, file);
}

void MoveBack(const fs::path& file, const fs::path& moved) {
  fs::remove(file);
  fs::rename(moved, file);
}

TEST(ServerFiles, AServerFileLinkedOutOfItsFolderIsNotOpened) {
  test::DemoServerFixture server(6, false);
  const fs::path company = server.serverDir() / "DEMO_TARGET.company";
  const fs::path catalogue = server.serverDir() / ServerCatalogue::kCatalogueFile;
  struct Case {
    const char* name;
    fs::path file, moved;
    bool used;
  };
  const std::vector<Case> cases = {
      {"a company out of the folder", company, server.root() / "elsewhere" / "t.company", false},
      {"a company in the shared folder", company, server.serverDir() / "Quillon_SHR" / "t.company", false},
      {"the catalogue out of the folder", catalogue, server.root() / "elsewhere" / "server.sqlite", false},
      {"a company in a folder of the server", company, server.serverDir() / "disk" / "t.company", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveBehindLink(c.file, c.moved);
    const std::string before = Bytes(c.moved);
    auto target = server.unconnected("DEMO_TARGET");
    target->SetUserName("manager");
    target->SetPassword("manager");
    const int code = target->Connect();
    if (c.used) {
      EXPECT_EQ(code, 0) << target->GetLastErrorDescription();
    } else {
      EXPECT_NE(code, 0);
      EXPECT_NE(target->GetLastErrorDescription().find("The server file '" + c.file.string() + "' is a link to '" +
                                                       fs::canonical(c.moved).string() +
                                                       "', out of the server's folder"),
                std::string::npos)
          << target->GetLastErrorDescription();
      EXPECT_EQ(Bytes(c.moved), before);
    }
    target.reset();
    MoveBack(c.file, c.moved);
  }
  // In its place again, the company opens.
  EXPECT_NO_THROW(server.target());
}

// A file a user saves never replaces one of the server's: every name inside
// the server's folder but outside its shared folder is the server's, however
// it is spelled; elsewhere nothing is refused.
TEST(ServerFiles, NamesInsideTheServersFolderAreTheServers) {
  test::DemoServerFixture server(6, false);
  fs::create_directory_symlink(server.serverDir(), server.root() / "link");
  const fs::path shared = server.serverDir() / "Quillon_SHR";
  const std::vector<std::pair<fs::path, bool>> cases = {
      {server.serverDir() / "DEMO_BASE.company", true},
      {server.serverDir() / "server.sqlite", true},
      {server.serverDir() / "Client" / "x.xml", true},
      {server.root() / "link" / "DEMO_BASE.company", true},
      {shared / ".." / "DEMO_BASE.company", true},
      {shared / "saved.xml", false},
      {shared / "Duplora" / "Worksheets" / "w.xml", false},
      {server.root() / "saved.xml", false},
      {"relative.xml", false},
  };
  for (const auto& [path, refused] : cases) {
    SCOPED_TRACE(path.string());
    const std::string why = ServerCatalogue::OwnedPathRefusal(path);
    EXPECT_EQ(!why.empty(), refused) << why;
    if (refused) {
      EXPECT_NE(why.find("'" + path.string() + "' is inside the folder of the server"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace dpx::host
