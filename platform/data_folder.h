// ============================================================================================
// data_folder.h — where the data files are: the search made once at start-up (data_folder.cpp).
//
// PURPOSE
//   The game runs from its build folder, from an install (cmake --install, the DEB under /usr)
//   and from an unpacked tarball, wherever it was put. The places, in order:
//     1. $CRUMBLEGUARD_DATA when set and not empty: that folder alone, a player's or a test's
//        choice, whether it exists or not;
//     2. <folder of the executable>/data: the build tree;
//     3. <folder of the executable>/../share/crumbleguard: an install or an unpacked package.
//   The first place that holds the data is the data folder: the first two when they are
//   folders (as the game has always taken them), the third only with the data's common/ folder
//   in it, since with the prefix ~/.local that place is also the player's state folder
//   ($XDG_DATA_HOME/crumbleguard), there as soon as a game was saved. When none holds the data,
//   the data folder is the first place, its files are all missing, and the one line that
//   reports it names every place looked at. The executable's folder comes from /proc/self/exe, which has its links resolved,
//   so a link to the program finds the data beside the program itself.
// ============================================================================================
#pragma once

#include <string>
#include <vector>

namespace platform {

// The environment variable that names the data folder.
constexpr char kDataVariable[] = "CRUMBLEGUARD_DATA";

struct DataSearch {
  std::vector<std::string> looked;  // every place, in the order of the search
  std::string folder;               // the first place that holds the data, else the first place
  bool found = false;               // whether `folder` holds the data
};

// The search over the places above. `override` is the value of CRUMBLEGUARD_DATA (nullptr or
// empty: not set); `exePath` the executable's path, empty when it is unknown (then the place
// is "data" in the working folder, as the only one).
DataSearch SearchDataFolder(const char* override, const std::string& exePath);

// The line that reports a data folder found nowhere, without the program's prefix: "no data
// folder at A or B: no pictures, font or sounds".
std::string NoDataFolderLine(const DataSearch& search);

}  // namespace platform
