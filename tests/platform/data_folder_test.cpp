// Where the game finds its data: CRUMBLEGUARD_DATA alone when set, else the build tree beside
// the program, then an install's share folder above it; and the line of a damaged install,
// which names every place looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// What stands on the disk around a program at <root>/bin/crumbleguard.
enum Tree : unsigned {
  kNothing = 0,
  kBuildData = 1,     // <root>/bin/data/
  kShareData = 2,     // <root>/share/crumbleguard/common/
  kDataIsAFile = 4,   // <root>/bin/data is a plain file
  kOwnFolder = 8,     // <root>/mine/, for CRUMBLEGUARD_DATA
  kStateOnly = 16,    // <root>/share/crumbleguard/state: the player's state folder, no data
};

struct Case {
  const char* what;
  unsigned tree;
  const char* override;  // CRUMBLEGUARD_DATA, relative to the root; nullptr: not set
  const char* folder;    // the data folder, relative to the root
  bool found;
  std::vector<const char*> looked;
};

TEST(DataFolder, SearchesTheSetFolderOrTheBuildTreeThenTheInstall) {
  const Case cases[] = {
      {"a build", kBuildData, nullptr, "bin/data", true, {"bin/data", "share/crumbleguard"}},
      {"an install", kShareData, nullptr, "share/crumbleguard", true, {"bin/data", "share/crumbleguard"}},
      {"the build tree before an install", kBuildData | kShareData, nullptr, "bin/data", true,
       {"bin/data", "share/crumbleguard"}},
      {"a file called data is no folder", kDataIsAFile | kShareData, nullptr, "share/crumbleguard", true,
       {"bin/data", "share/crumbleguard"}},
      {"nothing anywhere: the first place", kNothing, nullptr, "bin/data", false,
       {"bin/data", "share/crumbleguard"}},
      {"a state folder is no install", kStateOnly, nullptr, "bin/data", false,
       {"bin/data", "share/crumbleguard"}},
      {"the set folder before both", kBuildData | kShareData | kOwnFolder, "mine", "mine", true, {"mine"}},
      {"the set folder even when it is missing", kBuildData | kShareData, "mine", "mine", false, {"mine"}},
      {"an empty setting is no setting", kShareData | kOwnFolder, "", "share/crumbleguard", true,
       {"bin/data", "share/crumbleguard"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir("cg-data-search");
    ASSERT_FALSE(dir.path().empty());
    const fs::path root = dir.path();
    fs::create_directories(root / "bin");
    if (c.tree & kBuildData) fs::create_directories(root / "bin/data");
    if (c.tree & kShareData) fs::create_directories(root / "share/crumbleguard/common");
    if (c.tree & kStateOnly) {
      fs::create_directories(root / "share/crumbleguard");
      std::ofstream(root / "share/crumbleguard/state") << "a saved game";
    }
    if (c.tree & kDataIsAFile) std::ofstream(root / "bin/data") << "not a folder";
    if (c.tree & kOwnFolder) fs::create_directories(root / "mine");
    std::string set;
    if (c.override != nullptr && *c.override != '\0') set = (root / c.override).string();

    const platform::DataSearch search = platform::SearchDataFolder(
        c.override == nullptr ? nullptr : set.c_str(), (root / "bin/crumbleguard").string());

    EXPECT_EQ(search.folder, (root / c.folder).string());
    EXPECT_EQ(search.found, c.found);
    std::vector<std::string> looked;
    for (const char* place : c.looked) looked.push_back((root / place).string());
    EXPECT_EQ(search.looked, looked);
  }
}

// Without the program's path (no /proc), the working folder's "data" is the one place, as before.
TEST(DataFolder, UnknownProgramPathLooksInTheWorkingFolder) {
  const platform::DataSearch search = platform::SearchDataFolder(nullptr, "");
  EXPECT_EQ(search.folder, "data");
  EXPECT_EQ(search.looked, std::vector<std::string>{"data"});
}

TEST(DataFolder, TheDamagedInstallLineNamesEveryPlaceInOrder) {
  platform::DataSearch search;
  search.looked = {"/opt/cg/bin/data", "/opt/cg/share/crumbleguard"};
  EXPECT_EQ(platform::NoDataFolderLine(search),
            "no data folder at /opt/cg/bin/data or /opt/cg/share/crumbleguard: no pictures, font or sounds");
  search.looked = {"/somewhere"};
  EXPECT_EQ(platform::NoDataFolderLine(search), "no data folder at /somewhere: no pictures, font or sounds");
}

// The program itself, without CRUMBLEGUARD_DATA: this test program stands in the build's tests
// folder, where neither place holds the data, and a picture asked for names both on one line.
TEST(DataFolder, AProgramWithoutItsDataNamesBothPlacesOnce) {
  const char* old = std::getenv(platform::kDataVariable);
  const std::string saved = old != nullptr ? old : "";
  unsetenv(platform::kDataVariable);
  platform::headless::Reset();
  const fs::path tests = fs::canonical("/proc/self/exe").parent_path();
  const std::string build = (tests / "data").string(), install = (tests.parent_path() / "share/crumbleguard").string();
  ASSERT_FALSE(fs::exists(build)) << "this check needs a program without data beside it";
  ASSERT_FALSE(fs::exists(install)) << "this check needs a program without data above it";

  testing::internal::CaptureStderr();
  const std::string folder = platform::DataFolder();
  EXPECT_EQ(LoadImage(u"common/circle.png", 0, 0, 1, 0), nullptr);
  EXPECT_EQ(LoadImage(u"common/icons.png", 0, 0, 1, 0), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  setenv(platform::kDataVariable, saved.c_str(), 1);

  EXPECT_EQ(folder, build) << "the first place when none holds the data";
  EXPECT_EQ(err, "crumbleguard: no data folder at " + build + " or " + install +
                     ": no pictures, font or sounds\n");
}

}  // namespace
