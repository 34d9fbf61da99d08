// The saved state: round trip, checksums and their repairs, states cut short, number reading,
// and the player's name and identity.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/state_store.h"

namespace {

class SavedState : public testing::Test {
 protected:
  void SetUp() override { Fresh(); platform::ClearState(); }

  // A fresh run of the game as far as the saved state cares.
  static void Fresh() {
    bbInit();
    platform::headless::Reset();
    QELO_GameNum = 530;
  }

  // Fills everything that is saved with values that differ slot by slot, negatives included.
  static void FillEverything() {
    for (int i = 0; i < kSavedSettings; ++i) QELO_Set[i] = i * 37 - 900;
    QELO_Set[kSetOverscan] = 4;
    QELO_Set[kSetScreenshot] = 1;
    QELO_Set[kSetFpsOverlay] = 1;
    for (int i = 0; i < kUsernameLen; ++i) QELO_Username[i] = 33 + i * 3;
    QELO_UserIDA = 20240229;
    QELO_UserIDB = 235959999;
    const std::vector<int32_t> scores = FilledScores();
    for (int k = 0; k < kScoreLen; ++k) QELO_Score[k] = scores[k];
  }

  static std::vector<int32_t> FilledScores() {
    std::vector<int32_t> scores(kScoreLen);
    uint32_t r = 99;
    for (int32_t& score : scores) {
      r = r * 1664525u + 1013904223u;
      score = static_cast<int32_t>(r >> 8) - (1 << 22);
    }
    return scores;
  }

  static std::vector<String> StoredPieces() { return SplitText(LoadState(), u'|'); }

  // Stores the first `count` pieces: the state then splits into exactly `count` pieces.
  static void Store(const std::vector<String>& pieces, size_t count) {
    String text;
    for (size_t i = 0; i < count && i < pieces.size(); ++i) text += (i ? u"|" : u"") + pieces[i];
    ASSERT_EQ(SaveState(text), 0);
  }
  static void Store(const std::vector<String>& pieces) { Store(pieces, pieces.size()); }

  // Writes a full state of the filled values, lets `edit` change its pieces, then loads it
  // into a fresh run.
  template <typename Edit>
  static void LoadEdited(Edit edit) {
    FillEverything();
    Save();
    std::vector<String> pieces = StoredPieces();
    edit(pieces);
    Store(pieces);
    Fresh();
    Load();
  }

  static int32_t Filled(int k) { return FilledScores()[k]; }
};

std::vector<int32_t> Scores() { return std::vector<int32_t>(QELO_Score, QELO_Score + kScoreLen); }

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool DefaultsInPlace() {
  return QELO_Set[kSetMusicVolume] == 7 && QELO_Set[kSetSfxVolume] == 7 &&
         QELO_Set[kSetInvertLeft] == 1 && QELO_Set[kSetInvertRight] == 1 &&
         QELO_Set[kSetOverscan] == 0 && QELO_Set[kSetFpsOverlay] == 0;
}

}  // namespace

TEST_F(SavedState, RoundTripRestoresEverythingSaved) {
  FillEverything();
  const std::vector<int32_t> set(QELO_Set, QELO_Set + kSavedSettings);
  const std::vector<int32_t> name(QELO_Username, QELO_Username + kUsernameLen);
  const std::vector<int32_t> scores = Scores();
  Save();
  const String first = LoadState();
  Save();
  EXPECT_EQ(LoadState(), first) << "saving twice without a change writes the same string";
  EXPECT_EQ(StoredPieces().size(), 10535u);
  EXPECT_EQ(first.substr(0, 10), u"QELO_v2.0|");

  Fresh();
  QELO_Set[250] = 77;  // beyond the saved slots: untouched by Load
  Load();
  for (int i = 0; i < kSavedSettings; ++i) {
    if (i == kSetScreenshot || i == kSetOverscan || i == kSetGameNumber) continue;
    EXPECT_EQ(QELO_Set[i], set[i]) << "slot " << i;
  }
  EXPECT_EQ(QELO_Set[kSetGameNumber], 530);
  EXPECT_EQ(QELO_Set[kSetOverscan], 0) << "no overscan off the console";
  EXPECT_EQ(QELO_Set[kSetScreenshot], 0);
  EXPECT_EQ(QELO_DebugMode, 1) << "the frame-rate overlay comes back with its setting";
  EXPECT_EQ(QELO_Set[250], 77);
  EXPECT_EQ(std::vector<int32_t>(QELO_Username, QELO_Username + kUsernameLen), name);
  EXPECT_EQ(QELO_UserIDA, 20240229);
  EXPECT_EQ(QELO_UserIDB, 235959999);
  EXPECT_EQ(Scores(), scores);
}

TEST_F(SavedState, FirstStartGivesDefaultsNameAndFreshIdentity) {
  QELO_Set[5] = 3;
  Load();
  EXPECT_TRUE(DefaultsInPlace());
  EXPECT_EQ(QELO_Set[5], 3) << "no state read: the slot keeps its start value";
  EXPECT_EQ(MyName(), u"Enter Name   ");
  EXPECT_GT(QELO_UserIDA, 20000000);
  EXPECT_EQ(Scores(), std::vector<int32_t>(kScoreLen, 0));
}

TEST_F(SavedState, BrokenMagicOrGarbageLoadsNothing) {
  for (const String& text : {String(u"QELO_v2.1|7|"), String(u"|||||"), String(u"\xFFFD\x0001garbage"),
                             String(u"QELO_v2.0")}) {
    ASSERT_EQ(SaveState(text), 0);
    Fresh();
    Load();
    EXPECT_TRUE(DefaultsInPlace());
    EXPECT_EQ(QELO_Set[100], 0);
    EXPECT_EQ(MyName(), u"Enter Name   ");
    EXPECT_EQ(Scores(), std::vector<int32_t>(kScoreLen, 0));
  }
}

TEST_F(SavedState, RaisedScoreZeroesOnlyItsBlock) {
  LoadEdited([](std::vector<String>& p) {
    const int piece = kPieceScores + 40 + 40 / kScoreBlock;
    p[piece] = NumberText(NumberFromText(p[piece]) + 1);
  });
  std::vector<int32_t> expected = FilledScores();
  for (int k = 32; k <= 63; ++k) expected[k] = 0;
  EXPECT_EQ(Scores(), expected);
}

TEST_F(SavedState, LastSixteenEntriesGoUnchecked) {
  LoadEdited([](std::vector<String>& p) {
    p[kPieceScores + 9990 + 9990 / kScoreBlock] = u"123";
    p[10533] = u"-5";
  });
  const std::vector<int32_t> loaded = Scores();
  EXPECT_EQ(loaded[9990], 123);
  EXPECT_EQ(loaded[9999], -5);
  EXPECT_EQ(loaded[9983], Filled(9983));
}

TEST_F(SavedState, SettingsChecksumMismatchResetsOnlyTheDefaultedSlots) {
  LoadEdited([](std::vector<String>& p) { p[kPieceSettings + kSetGamesPlayed] = u"12"; });
  EXPECT_TRUE(DefaultsInPlace());
  EXPECT_EQ(QELO_Set[kSetGamesPlayed], 12);
  EXPECT_EQ(QELO_Set[100], 100 * 37 - 900);
  EXPECT_EQ(QELO_UserIDA, 20240229) << "name, identity and scores load normally";
  EXPECT_EQ(QELO_Score[500], Filled(500));
}

TEST_F(SavedState, StateOfAnotherGameKeepsOnlyItsSettings) {
  LoadEdited([](std::vector<String>& p) {
    p[kPieceSettings + kSetGameNumber] = u"529";
    p[kPieceSettingsSum] = NumberText(NumberFromText(p[kPieceSettingsSum]) - 1);
  });
  EXPECT_TRUE(DefaultsInPlace());
  EXPECT_EQ(QELO_Set[100], 100 * 37 - 900);
  EXPECT_EQ(QELO_Set[kSetScreenshot], 1) << "the adjustments are skipped";
  EXPECT_EQ(MyName(), u"Enter Name   ");
  EXPECT_NE(QELO_UserIDA, 20240229);
  EXPECT_EQ(Scores(), std::vector<int32_t>(kScoreLen, 0));
}

TEST_F(SavedState, IdentityChecksumMismatchMakesAFreshIdentity) {
  LoadEdited([](std::vector<String>& p) { p[kPieceIdB] = u"1"; });
  EXPECT_NE(QELO_UserIDA, 20240229);
  EXPECT_GT(QELO_UserIDA, 20000000);
  EXPECT_LT(QELO_UserIDB, 240000000) << "cleared before the new time part is added";
  EXPECT_EQ(MyName().substr(0, 4), u"Name");
  EXPECT_EQ(QELO_Username[4], 33 + 4 * 3) << "codes behind the first four keep what was read";
  EXPECT_EQ(QELO_Score[7], Filled(7));
}

TEST_F(SavedState, StoredDateOfZeroGetsANewIdentityOnTopOfTheStoredTime) {
  LoadEdited([](std::vector<String>& p) {
    p[kPieceIdA] = u"0";
    p[kPieceIdB] = u"1000000000";
    int32_t sum = 0;
    for (int i = kPieceName; i < kPieceIdSum; ++i) sum = (sum + NumberFromText(p[i])) % 1530;
    p[kPieceIdSum] = NumberText(sum);
  });
  EXPECT_GT(QELO_UserIDA, 20000000);
  EXPECT_GE(QELO_UserIDB, 1000000000);
  EXPECT_LT(QELO_UserIDB, 1000000000 + 240000000);
}

TEST_F(SavedState, StatesCutShortUseEveryPiecePresent) {
  FillEverything();
  Save();
  const std::vector<String> full = StoredPieces();
  const std::vector<int32_t> scores = Scores();

  // Ends after piece 220: the ids are taken without comparing them.
  std::vector<String> edited = full;
  edited[kPieceIdB] = u"777";
  Store(edited, kPieceIdB + 1);
  Fresh();
  Load();
  EXPECT_EQ(QELO_UserIDA, 20240229);
  EXPECT_EQ(QELO_UserIDB, 777);
  EXPECT_EQ(Scores(), std::vector<int32_t>(kScoreLen, 0));

  // Ends after piece 210: settings and the first eight name codes; a fresh identity.
  Store(full, 211);
  Fresh();
  Load();
  EXPECT_EQ(QELO_Set[100], 100 * 37 - 900);
  EXPECT_EQ(QELO_Username[7], 33 + 7 * 3);
  EXPECT_EQ(QELO_Username[8], 0);
  EXPECT_NE(QELO_UserIDA, 20240229);

  // Ends in the middle of block 2: blocks 0 and 1 checked, block 2 taken as read.
  const int cut = kPieceScores + 70 + 70 / kScoreBlock;  // piece of entry 70
  Store(full, cut);
  Fresh();
  Load();
  for (int k = 0; k < 70; ++k) ASSERT_EQ(QELO_Score[k], scores[k]) << "entry " << k;
  for (int k = 70; k < kScoreLen; ++k) ASSERT_EQ(QELO_Score[k], 0) << "entry " << k;

  // Ends after a few settings: fewer than 8 pieces cannot hold this game's number.
  Store(full, 5);
  Fresh();
  Load();
  EXPECT_TRUE(DefaultsInPlace());
  EXPECT_EQ(QELO_Set[3], 3 * 37 - 900);
  EXPECT_EQ(MyName(), u"Enter Name   ");

  // A state without its very last separator still reads entry 9999.
  Store(full, full.size() - 1);
  Fresh();
  Load();
  EXPECT_EQ(QELO_Score[9999], scores[9999]);
}

TEST_F(SavedState, PiecesThatAreNotNumbersReadTheirLeadingDigits) {
  LoadEdited([](std::vector<String>& p) {
    p[kPieceSettings + 150] = u"12abc";
    p[kPieceSettings + 151] = u"abc";
    int32_t sum = 0;
    for (int i = kPieceSettings; i < kPieceSettingsSum; ++i)
      sum = (sum + NumberFromText(p[i])) % 1530;
    p[kPieceSettingsSum] = NumberText(sum) + u" and words";
  });
  EXPECT_EQ(QELO_Set[150], 12);
  EXPECT_EQ(QELO_Set[151], 0);
  EXPECT_EQ(QELO_Set[kSetMusicVolume], 0 * 37 - 900) << "checksum with trailing text matched";
}

TEST(NumberFromText, AtoiRuleOnEightBitCharacters) {
  const String longDigits = String(62, u'0') + u"75";  // the 7 is character 63, the 5 is cut
  const struct {
    String text;
    int32_t value;
  } cases[] = {
      {u"", 0},
      {u"42", 42},
      {u"12abc", 12},
      {u"abc12", 0},
      {u"  \t\n-7", -7},
      {u"+5", 5},
      {u"- 4", 0},
      {u"--4", 0},
      {u"007", 7},
      {longDigits, 7},
      {u"\x0131\x0132", 12},    // low 8 bits of U+0131, U+0132 are "1", "2"
      {u"9\x0100" u"9", 9},     // a character whose low 8 bits are 0 ends the text
      {u"2147483647", INT32_MAX},
      {u"2147483648", INT32_MAX},
      {u"99999999999999999999999", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"-2147483649", INT32_MIN},
      {u"-99999999999999999999", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberFromText(c.text), c.value) << platform::ToUtf8(c.text);
}

TEST(NumberText, DecimalWithSignAndNoLeadingZeros) {
  EXPECT_EQ(NumberText(0), u"0");
  EXPECT_EQ(NumberText(-530), u"-530");
  EXPECT_EQ(NumberText(INT32_MIN), u"-2147483648");
  EXPECT_EQ(NumberText(INT64_MIN), u"-9223372036854775808");
  // Appending keeps what the text held: the pop-ups and panels reuse one string.
  String text = u"Ammo ";
  AppendNumber(text, 12);
  AppendNumber(text, -7);
  EXPECT_EQ(text, u"Ammo 12-7");
}

TEST(SplitText, KeepsEmptyPieces) {
  EXPECT_EQ(SplitText(u"", u'|'), std::vector<String>{u""});
  EXPECT_EQ(SplitText(u"a||b|", u'|'), (std::vector<String>{u"a", u"", u"b", u""}));
}

// ---- Identity -----------------------------------------------------------------------------

TEST(Identity, MyNameIsAlwaysThirteenCharacters) {
  bbInit();
  auto setName = [](const char16_t* text) {
    for (int i = 0; i < kUsernameLen; ++i) QELO_Username[i] = 0;
    for (int i = 0; text[i] != 0; ++i) QELO_Username[i] = text[i] - 32;
  };
  setName(u"Name");
  EXPECT_EQ(MyName(), u"Enter Name   ");
  setName(u"ABCDEFGHIJKLMNOP");
  EXPECT_EQ(MyName(), u"ABCDEFGHIJKLM") << "codes 13..15 never appear";
  setName(u"Name    x");
  EXPECT_EQ(MyName(), u"Name    x    ");
  setName(u"Name");
  QELO_Username[14] = 40;  // behind the name: does not make it a real one
  EXPECT_EQ(MyName(), u"Enter Name   ");
  setName(u"");
  EXPECT_EQ(MyName(), u"             ");
  QELO_Username[0] = INT32_MAX;  // from a hand-edited state: wraps, no overflow
  QELO_Username[1] = -32;
  EXPECT_EQ(MyName(), String(u"\x1f") + String(1, u'\0') + String(11, u' '));
}

TEST(Identity, MyUserIdPadsAndCutsBothParts) {
  bbInit();
  const struct {
    int32_t a, b;
    const char16_t* id;
  } cases[] = {
      {20240229, 5007, u"20240229000005007"},  // 00:00:05 with random part 7
      {20240229, 93015123, u"20240229093015123"},
      {120240229, 1234567890, u"20240229234567890"},
      {0, 0, u"00000000000000000"},
      {-5, -7, u"000000-50000000-7"},
  };
  for (const auto& c : cases) {
    QELO_UserIDA = c.a;
    QELO_UserIDB = c.b;
    EXPECT_EQ(MyUserID(), c.id);
  }
}

TEST(Identity, NewUserWritesTheDefaultNameAndAddsTheTimePart) {
  bbInit();
  for (int i = 0; i < kUsernameLen; ++i) QELO_Username[i] = 50;
  QELO_UserIDB = 1000000000;
  const DateTime before = GetDate();
  NewUser();
  const DateTime after = GetDate();
  EXPECT_EQ(MyName(), u"Name" + String(9, u'R'));
  const int32_t dateBefore = before.year * 10000 + before.month * 100 + before.day;
  const int32_t dateAfter = after.year * 10000 + after.month * 100 + after.day;
  EXPECT_TRUE(QELO_UserIDA == dateBefore || QELO_UserIDA == dateAfter) << QELO_UserIDA;
  const int32_t time = QELO_UserIDB - 1000000000;
  const int32_t earliest = before.hour * 10000000 + before.minute * 100000 + before.second * 1000;
  const int32_t latest = after.hour * 10000000 + after.minute * 100000 + after.second * 1000 + 999;
  if (dateBefore == dateAfter) {
    EXPECT_GE(time, earliest);
    EXPECT_LE(time, latest);
  }
  EXPECT_EQ(MyUserID().size(), 17u);
}

// The identity's last three digits are floor(u x 999.99) of the first draw u after seeding
// from the clock, so they run from 000 to 999 and are the same for the same millisecond.
TEST(Identity, RandomDigitsComeFromTheFirstDrawOfTheClockSeed) {
  const struct {
    int clock;
    int32_t digits;  // reference first draws of the clock seed
  } cases[] = {
      {0, 541},    // u = 0.54170537
      {445, 0},    // u = 0.00053793
      {63, 999},   // u = 0.99992210
      {45, 868},   // u = 0.86900306: 868.99 (times 1000 it would be 869)
  };
  for (const auto& c : cases) {
    bbInit();
    platform::headless::Reset();
    platform::headless::SetTime(c.clock);
    QELO_UserIDB = 0;
    NewUser();
    // The time part adds whole thousands: the random part is what is left.
    EXPECT_EQ(QELO_UserIDB % 1000, c.digits) << "clock " << c.clock;
    EXPECT_EQ(MyUserID().substr(14), NumberText(1000 + c.digits).substr(1)) << "clock " << c.clock;
  }
}

// The three checksums as written, worked out by hand for a small state (game number 530, so
// the moduli are 1530 and 23 x 530 + 1237 = 13427), and a block written by hand loaded back.
TEST_F(SavedState, ChecksumsWorkedOutByHand) {
  QELO_Set[kSetMusicVolume] = 7;
  QELO_Set[kSetSfxVolume] = 7;
  QELO_Set[100] = 1500;
  QELO_UserIDA = 1000;
  QELO_UserIDB = 600;
  QELO_Score[5] = 100;
  Save();
  const std::vector<String> p = StoredPieces();
  // 7 + 7 + 530 (slot 6, the game's number) + 1500 = 2044, less 1530.
  EXPECT_EQ(p[kPieceSettingsSum], u"514");
  // 1000 + 600 = 1600, less 1530.
  EXPECT_EQ(p[kPieceIdSum], u"70");
  // Block 0: (1 + 2 + ... + 32) + 32 x 530 + 100 = 528 + 16960 + 100 = 17588, less 13427.
  EXPECT_EQ(p[kPieceScores + 32], u"4161");
  // Block 1, an empty one: (33 + ... + 64) + 16960 = 1552 + 16960 = 18512, less 13427.
  EXPECT_EQ(p[kPieceScores + 65], u"5085");

  // Block 1 written by hand: entry 40 at 7 needs the checksum 5085 + 7 = 5092.
  for (const char16_t* check : {u"5092", u"5093"}) {
    std::vector<String> edited = p;
    edited[kPieceScores + 40 + 1] = u"7";
    edited[kPieceScores + 65] = check;
    Store(edited);
    Fresh();
    Load();
    EXPECT_EQ(QELO_Score[40], String(check) == u"5092" ? 7 : 0) << "check " << NumberFromText(check);
    EXPECT_EQ(QELO_Score[5], 100);
  }
}

// A state file this run cannot read (left by a run as another user, or grown past 1 MiB by junk
// behind a good state): the game starts on defaults with a fresh identity, and its saves leave
// the player's file exactly as it was, so the name, identity and scores are all there once the
// file can be read again.
TEST_F(SavedState, AStateThatCannotBeReadIsNeverSavedOver) {
  struct Case {
    const char* what;
    platform::StateOpener opener;  // nullptr: the real open(2)
    size_t junk;                   // bytes added behind the state
  };
  const Case cases[] = {
      {"a file this run may not open",
       [](const char*, int) {
         errno = EACCES;
         return -1;
       },
       0},
      {"a good state with 1 MiB of junk behind it", nullptr, size_t{1} << 20},
  };
  const std::string path = platform::StateFilePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearState();
    Fresh();
    FillEverything();
    const std::vector<int32_t> scores = Scores();
    Save();
    ASSERT_EQ(platform::FlushState(), 0);
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(c.junk, '\0');
    const std::string before = FileBytes(path);

    platform::SetStateOpener(c.opener);
    testing::internal::CaptureStderr();
    Fresh();
    Load();
    EXPECT_EQ(MyName(), u"Enter Name   ");
    EXPECT_NE(QELO_UserIDA, 20240229);
    QELO_Score[0] = 12345;
    Save();
    platform::FlushState();
    testing::internal::GetCapturedStderr();
    platform::SetStateOpener(nullptr);

    EXPECT_TRUE(FileBytes(path) == before) << "the file was saved over";
    // Readable again: the junk cut off.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(before.size() - c.junk)), 0);
    Fresh();
    Load();
    EXPECT_EQ(QELO_UserIDA, 20240229);
    EXPECT_EQ(QELO_UserIDB, 235959999);
    EXPECT_EQ(Scores(), scores);
  }
}
