// assetgen: writes every data file of the game into the folder named by its argument.
//
//   assetgen DATA_FOLDER
//
// The build runs it into build/data. Pictures, font, effects and the tune are made from code
// and fixed seeds, so two runs write the same bytes. The groups are independent and run on
// their own threads to keep the build quick; with ASSETGEN_TIMES set in the environment each
// group reports how long it took. Exit status 0 when every file was written, 1 otherwise.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "assetgen.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: assetgen DATA_FOLDER\n");
    return 2;
  }
  const std::string data = argv[1];
  try {
    std::filesystem::create_directories(std::filesystem::path(data) / "common");
    std::filesystem::create_directories(std::filesystem::path(data) / "530" / "sfx");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  using Maker = void (*)(const std::string&);
  const Maker makers[] = {assetgen::MakeMusic,     assetgen::MakeTitle,  assetgen::MakeFont,
                          assetgen::MakeSprites,   assetgen::MakeParticles, assetgen::MakeInterface,
                          assetgen::MakeSounds,    assetgen::MakeDesktopIcons};
  constexpr size_t kCount = sizeof(makers) / sizeof(makers[0]);
  std::vector<std::string> errors(kCount);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < kCount; ++i)
    workers.emplace_back([&, i] {
      try {
        auto t0 = std::chrono::steady_clock::now();
        makers[i](data);
        if (std::getenv("ASSETGEN_TIMES"))
          std::fprintf(stderr, "maker %zu: %.2f s\n", i,
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
    });
  for (auto& w : workers) w.join();
  int status = 0;
  for (const auto& e : errors)
    if (!e.empty()) {
      std::fprintf(stderr, "assetgen: %s\n", e.c_str());
      status = 1;
    }
  return status;
}
