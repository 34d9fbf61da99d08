// The asset loaders and the 61-update loading sequence, on a small data folder of the test's
// own (a few pictures and one sound; everything else missing, as after a damaged install).
#include <gtest/gtest.h>
#include <stb_image_write.h>  // the encoder comes compiled in libstb

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/mygame.h"
#include "core/assets.h"
#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "platform/headless/headless.h"
#include "platform/openal/openal.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using platform::headless::Call;
using platform::headless::Calls;

void WritePng(const fs::path& file, int w, int h) {
  fs::create_directories(file.parent_path());
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 128);
  ASSERT_NE(stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4), 0) << file;
}

// A mono 8-bit WAV of a few samples.
void WriteWav(const fs::path& file) {
  fs::create_directories(file.parent_path());
  const unsigned char wav[] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E',
                               'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                               0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0,
                               'd', 'a', 't', 'a', 4, 0, 0, 0, 128, 200, 128, 56};
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(wav, 1, sizeof wav, f);
  std::fclose(f);
}

class Assets : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cg-assets-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* old = std::getenv("CRUMBLEGUARD_DATA");
    saved_ = old ? old : "";
    setenv("CRUMBLEGUARD_DATA", dir_.c_str(), 1);
    bbInit();
    platform::headless::Reset();
    QELO_GameNum = 530;
  }
  void TearDown() override {
    setenv("CRUMBLEGUARD_DATA", saved_.c_str(), 1);
    fs::remove_all(dir_);
  }

  // The pictures the loading picture needs, the logo, one particle sheet and the loading sound.
  void WriteLoadingData() {
    WritePng(dir_ / "common/QELOLogo.png", 1024, 1024);
    WritePng(dir_ / "common/bandwidth.png", 1024, 512);
    WritePng(dir_ / "530/logo.png", 1024, 512);
    WritePng(dir_ / "common/part-shapefull.png", 128, 128);
    WriteWav(dir_ / "common/096.wav");
  }

  std::vector<std::string> LoadedSounds() const {
    std::vector<std::string> out;
    for (const Call& c : Calls())
      if (c.op == "LoadSound") out.push_back(c.text);
    return out;
  }

  fs::path dir_;
  std::string saved_;
};

TEST_F(Assets, EffectFileNames) {
  WriteWav(dir_ / "stale.wav");  // the sound each slot holds before it is loaded again
  struct Case {
    int slot, file;
    const char* path;  // nullptr: nothing is loaded
  };
  const Case cases[] = {
      {5, -1, "530/sfx/005.wav"},  {96, -1, "common/096.wav"}, {10, -1, "530/sfx/010.wav"},
      {3, 9, "530/sfx/009.wav"},   {3, 69, "530/sfx/069.wav"}, {3, 70, "common/070.wav"},
      {3, 99, "common/099.wav"},   {3, 100, nullptr},          {3, 250, nullptr},
      {3, -7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LoadSFX(" << c.slot << ", " << c.file << ")");
    QELO_SFX[c.slot] = LoadSound(u"stale.wav");
    ASSERT_NE(QELO_SFX[c.slot], nullptr);
    const int live = platform::headless::LiveSounds();
    platform::headless::ClearCalls();
    LoadSFX(c.slot, c.file);
    EXPECT_EQ(QELO_SFX[c.slot], nullptr);  // emptied first; the file is missing here
    EXPECT_EQ(platform::headless::LiveSounds(), live - 1) << "the old sound was freed";
    if (c.path == nullptr) {
      EXPECT_TRUE(LoadedSounds().empty());
    } else {
      EXPECT_EQ(LoadedSounds(), std::vector<std::string>{c.path});
    }
  }
  // A file that is there fills the slot.
  WriteWav(dir_ / "530/sfx/005.wav");
  LoadSFX(5, -1);
  ASSERT_NE(QELO_SFX[5], nullptr);
  EXPECT_EQ(QELO_SFX[5]->frames, 4);
}

TEST_F(Assets, ImagesUpToSlot69ComeFromTheGamesFolder) {
  WriteLoadingData();
  struct Case {
    int slot;
    const char16_t* name;
    bool found;
  };
  const Case cases[] = {{69, u"logo", true},
                        {70, u"logo", false},  // common/logo.png does not exist
                        {70, u"part-shapefull", true},
                        {69, u"part-shapefull", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot);
    QELO_Img[c.slot] = nullptr;
    LoadImg(c.slot, c.name, 32, 16, 4);
    EXPECT_EQ(QELO_Img[c.slot] != nullptr, c.found);
    // The frame table is set whether or not the picture loaded.
    EXPECT_EQ(QELO_ImgD[c.slot], 4);
    EXPECT_EQ(QELO_ImgW[c.slot], 32.0f);
    EXPECT_EQ(QELO_ImgH[c.slot], 16.0f);
  }
  LoadImg(69, u"logo", 32, 16, 4);
  ASSERT_NE(QELO_Img[69], nullptr);
  EXPECT_EQ(ImageFrameCount(QELO_Img[69]), 4);
}

TEST_F(Assets, FontSlotIsSetEvenWithoutItsPicture) {
  QELO_ImgW[99] = 5.0f;
  LoadFont(99, u"bandwidth");
  EXPECT_EQ(QELO_Img[99], nullptr);
  EXPECT_EQ(QELO_Font, 99);
  EXPECT_EQ(QELO_ImgD[99], 128);
  EXPECT_EQ(QELO_ImgW[99], 5.0f);  // the font leaves the frame sizes alone

  WriteLoadingData();
  LoadFont(99, u"bandwidth");
  ASSERT_NE(QELO_Img[99], nullptr);
  EXPECT_EQ(ImageFrameCount(QELO_Img[99]), 128);
}

// ---- The loading sequence ------------------------------------------------------------------

struct Picture {
  int tiles = 0, glyphs = 0, other = 0;
  int firstTile = -1;  // record index of the first logo tile
};

Picture ReadPicture() {
  Picture p;
  for (int r = 0; r < Sprtup; ++r) {
    const float* rec = QELO_Draw + r * kDrawStride;
    const bool image = rec[kDrawType] == kRecImage;
    if (image && rec[kDrawSlot] == 95) {
      if (p.firstTile < 0) p.firstTile = r;
      ++p.tiles;
    } else if (image && rec[kDrawSlot] == 99) {
      ++p.glyphs;
    } else {
      ++p.other;
    }
  }
  return p;
}

TEST_F(Assets, LoadingRunsSixtyOneUpdates) {
  WriteLoadingData();
  MyGame game;
  ASSERT_EQ(QELO_Loader, 1);

  std::vector<std::pair<int, std::string>> sounds;  // (update, file) of every sound loaded
  int loadingSoundAt = 0;
  for (int update = 1; update <= 61; ++update) {
    SCOPED_TRACE(testing::Message() << "update " << update);
    platform::headless::ClearCalls();
    Sprtup = 0;
    ResetDraw();
    game.LoadScreen();

    const int L = update < 61 ? update + 1 : 0;
    ASSERT_EQ(QELO_Loader, L);
    EXPECT_EQ(QELO_MenuPos[10], -64);
    for (const std::string& s : LoadedSounds()) sounds.emplace_back(update, s);
    for (const Call& c : Calls()) {
      if (c.op != "PlaySound") continue;
      EXPECT_EQ(loadingSoundAt, 0);
      loadingSoundAt = update;
      EXPECT_EQ(c.ref, QELO_SFX[96]);
    }

    // The background first: the whole virtual screen and a margin, in sand.
    ASSERT_GE(Sprtup, 1);
    EXPECT_EQ(QELO_Draw[kDrawType], kRecRect);
    EXPECT_EQ(QELO_Draw[kDrawX], -128.0f);
    EXPECT_EQ(QELO_Draw[kDrawY], -128.0f);
    EXPECT_EQ(QELO_Draw[kDrawW], 800.0f + 256.0f);
    EXPECT_EQ(QELO_Draw[kDrawH], 600.0f + 256.0f);
    EXPECT_EQ(QELO_Draw[kDrawRed], 180.0f);
    EXPECT_EQ(QELO_Draw[kDrawGreen], 160.0f);
    EXPECT_EQ(QELO_Draw[kDrawBlue], 120.0f);

    const Picture p = ReadPicture();
    EXPECT_EQ(p.tiles, L > 2 ? 1024 : 0);
    // "Loading" between (L mod 4) + 1 dots each side: the font is there from the first update.
    EXPECT_EQ(p.glyphs, 7 + 2 * (L % 4 + 1));
    if (update == 1) {
      EXPECT_EQ(p.glyphs, 13);  // three dots on each side
    }
    if (update == 61) {
      EXPECT_EQ(p.glyphs, 9);  // one dot: loading has ended
    }
    if (p.tiles > 0) {
      // Tile (0, 0) falls into place 239.85 units left of and above the middle, at half size.
      const float* tile = QELO_Draw + p.firstTile * kDrawStride;
      const double t = 30.0 - L;
      const double drop = t > 0 ? 5 * t * t : 0;
      EXPECT_FLOAT_EQ(tile[kDrawX], static_cast<float>(400 - 239.85));
      EXPECT_FLOAT_EQ(tile[kDrawY], static_cast<float>(300 - 239.85 - drop));
      EXPECT_EQ(tile[kDrawFrame], 0.0f);
      EXPECT_EQ(tile[kDrawScaleX], 0.5f);
      // The last tile (31, 31) is frame 1023, in place from L = 33 on.
      const float* last = QELO_Draw + (p.firstTile + 1023) * kDrawStride;
      EXPECT_EQ(last[kDrawFrame], 1023.0f);
      if (L >= 33) {
        EXPECT_FLOAT_EQ(last[kDrawY], static_cast<float>(300 - 239.85 + 15.99 * 31));
      }
    }
  }

  EXPECT_EQ(loadingSoundAt, 5);
  const std::vector<std::pair<int, std::string>> want = {
      {1, "common/096.wav"},  {2, "common/096.wav"},  {30, "common/098.wav"},
      {31, "common/099.wav"}, {32, "common/095.wav"}, {45, "530/sfx/002.wav"},
      {46, "530/sfx/003.wav"}, {47, "530/sfx/010.wav"}, {48, "530/sfx/011.wav"},
      {49, "530/sfx/012.wav"}, {50, "530/sfx/013.wav"}, {51, "530/sfx/014.wav"},
      {52, "530/sfx/001.wav"}, {53, "530/sfx/004.wav"}, {54, "530/sfx/005.wav"}};
  EXPECT_EQ(sounds, want);

  // The tables: every slot's frames, whether its file was there or not.
  struct Slot {
    int slot, w, h, frames;
    bool loaded;
  };
  const Slot slots[] = {{1, 36, 36, 49, false},      {2, 12, 12, 25, false},
                        {68, 1024, 1024, 4, false},  {69, 1024, 512, 1, true},
                        {70, 32, 32, 16, true},      {71, 32, 32, 16, false},
                        {74, 32, 32, 16, false},     {80, 64, 64, 16, false},
                        {81, 68, 68, 49, false},     {82, 256, 256, 1, false},
                        {90, 128, 128, 16, false},   {91, 256, 256, 4, false},
                        {95, 32, 32, 1024, true},    {96, 1024, 1024, 1, true}};
  for (const Slot& s : slots) {
    SCOPED_TRACE(testing::Message() << "image slot " << s.slot);
    EXPECT_EQ(QELO_ImgD[s.slot], s.frames);
    EXPECT_EQ(QELO_ImgW[s.slot], static_cast<float>(s.w));
    EXPECT_EQ(QELO_ImgH[s.slot], static_cast<float>(s.h));
    EXPECT_EQ(QELO_Img[s.slot] != nullptr, s.loaded);
  }
  EXPECT_EQ(QELO_Font, 99);
  EXPECT_EQ(QELO_ImgD[99], 128);
  EXPECT_EQ(QELO_Set[100], 1);
  EXPECT_NE(QELO_SFX[96], nullptr);
  EXPECT_EQ(QELO_SFX[2], nullptr);
}

// Restarting the game in the same process (the title's Quit in a soak run, bbMain again) loads
// every slot again: what the slots held before is freed, so one set of assets stays loaded.
TEST_F(Assets, LoadingAgainKeepsOneSetOfAssets) {
  WriteLoadingData();
  MyGame game;
  // Loaded and not freed, counted from what is alive before this test's first load.
  const int imagesBefore = platform::headless::LiveImages();
  const int soundsBefore = platform::headless::LiveSounds();
  auto images = [&] { return platform::headless::LiveImages() - imagesBefore; };
  auto sounds = [&] { return platform::headless::LiveSounds() - soundsBefore; };
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(testing::Message() << "start " << start);
    if (start > 1) {
      bbInit();  // a fresh start: nothing of the last one stays loaded
      QELO_GameNum = 530;
      EXPECT_EQ(images(), 0);
      EXPECT_EQ(sounds(), 0);
    }
    for (int update = 1; update <= kLoaderLastStep; ++update) game.LoadScreen();
    ASSERT_EQ(QELO_Loader, 0);
    // Logo tiles, whole logo, font, game logo, one particle sheet; the loading sound, which the
    // first two steps both load.
    EXPECT_EQ(images(), 5);
    EXPECT_EQ(sounds(), 1);
  }
}

// A damaged install still loads to the title, but says what is wrong on standard error: one
// line per file it could not use, and a single line for a data folder that is not there at all.
TEST_F(Assets, MissingDataIsNamedOnStandardErrorOncePerPath) {
  auto loadAll = [] {
    MyGame game;
    testing::internal::CaptureStderr();
    for (int update = 1; update <= kLoaderLastStep; ++update) game.LoadScreen();
    std::vector<std::string> lines;
    std::string line;
    std::istringstream text(testing::internal::GetCapturedStderr());
    while (std::getline(text, line)) lines.push_back(line);
    return lines;
  };
  auto naming = [](const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos;
    return n;
  };

  // The loading pictures without the font: the font's line says it is missing.
  WriteLoadingData();
  fs::remove(dir_ / "common/bandwidth.png");
  std::vector<std::string> lines = loadAll();
  EXPECT_EQ(naming(lines, (dir_ / "common/bandwidth.png").string() + " is missing"), 1);
  EXPECT_EQ(naming(lines, "common/QELOLogo.png"), 0) << "a picture that loads says nothing";
  EXPECT_EQ(naming(lines, "common/096.wav"), 0);
  EXPECT_EQ(naming(lines, "530/sfx/002.wav"), 1) << "each missing file once";
  EXPECT_EQ(QELO_Font, 99);

  // No data folder at all: one line for the whole of it.
  const fs::path absent = dir_ / "absent";
  setenv("CRUMBLEGUARD_DATA", absent.c_str(), 1);
  bbInit();
  QELO_GameNum = 530;
  lines = loadAll();
  ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("no data folder at " + absent.string()), std::string::npos) << lines[0];
}

// With no data at all the loading still runs its 61 updates, then the title menu takes over in
// the same update, as in the whole game.
TEST_F(Assets, AnEmptyDataFolderStillLoadsToTheTitle) {
  bbMain();
  platform::headless::Create(TheGame());
  platform::headless::Turn(TheGame(), 60);
  EXPECT_EQ(QELO_Loader, 61);
  platform::headless::Turn(TheGame(), 1);
  EXPECT_EQ(QELO_Loader, 0);
  EXPECT_EQ(QELO_MenuPos[kMenuSlide], 768 - 32) << "the title's curtains began to close";
  EXPECT_EQ(QELO_Font, 99);
  for (int slot = 0; slot < kImgSlots; ++slot) EXPECT_EQ(QELO_Img[slot], nullptr) << slot;
  for (int n = 0; n < kSfxSlots; ++n) EXPECT_EQ(QELO_SFX[n], nullptr) << n;
  EXPECT_EQ(platform::headless::CountOps("PlaySound"), 0);
  // The title menu runs on empty slots: its curtains close and its artwork comes to rest.
  platform::headless::Turn(TheGame(), 120);
  EXPECT_EQ(QELO_GameMode, kModeTitle);
  EXPECT_EQ(QELO_MenuPos[kMenuSlide], 0);
  EXPECT_EQ(QELO_MenuPos[kMenuArtSlide], 140);
}

}  // namespace
