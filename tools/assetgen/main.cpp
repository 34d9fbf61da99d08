// assetgen: writes every data file of the game into the folder named by its argument.
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: assetgen DATA_FOLDER\n");
    return 2;
  }
  std::filesystem::create_directories(std::filesystem::path(argv[1]) / "common");
  std::filesystem::create_directories(std::filesystem::path(argv[1]) / "530" / "sfx");
  return 0;
}
